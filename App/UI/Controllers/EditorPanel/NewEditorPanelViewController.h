#pragma once

#include "UI/Common/PlaceholderView.h"

class NewEditorPanelPresenter;

// The editor panel under the pedal. Its own views come with the screen itself;
// until then it is an empty panel that shows where it sits.
class NewEditorPanelViewController : public PlaceholderView {
public:
    explicit NewEditorPanelViewController(QWidget* parent = nullptr)
        : PlaceholderView(QStringLiteral("NewEditorPanelViewController"), parent)
    {
    }

    // The panel's bridge, which hands itself over when it is linked.
    void setOutput(NewEditorPanelPresenter* output) { output_ = output; }
    NewEditorPanelPresenter* output() const { return output_; }

private:
    NewEditorPanelPresenter* output_ = nullptr;
};
