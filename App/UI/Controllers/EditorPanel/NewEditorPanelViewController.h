#pragma once

#include "UI/Common/PlaceholderView.h"
#include "UI/Controllers/EditorPanel/EditorPanelProtocols.h"

// The editor panel under the pedal. Its own views come with the screen itself;
// until then it is an empty panel that shows where it sits and remembers which
// device's editor it was asked to show.
class NewEditorPanelViewController : public PlaceholderView, public EditorInput {
public:
    explicit NewEditorPanelViewController(QWidget* parent = nullptr)
        : PlaceholderView(QStringLiteral("NewEditorPanelViewController"), parent)
    {
    }

    // The panel's bridge, which hands itself over when it is linked.
    void setOutput(EditorOutput* output) override { output_ = output; }
    EditorOutput* output() const { return output_; }

    void showEditor(const QString& deviceId) override { shownDeviceId_ = deviceId; }
    void removeEditor(const QString&) override {}
    QString shownDeviceId() const { return shownDeviceId_; }

private:
    EditorOutput* output_ = nullptr;
    QString shownDeviceId_;
};
