#pragma once

#include "SystemLayer/AppSettings.h"
#include "UI/Controllers/EditorPanel/EditorCache.h"
#include "UI/Controllers/EditorPanel/EditorPanelProtocols.h"
#include "UI/Controllers/EditorPanel/EditorView.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>

struct AppNotification;
class QLabel;

enum class PresentationAnimationDirection { fromLeft = 0, fromRight = 1 };

// The editor panel in the bottom panel of the main window: the current
// pedal's editor, centred and 784 wide, as high as the panel. Each device's
// editor view is built the first time it is shown and kept for later; the
// panel's state (collapsed, default, full screen) goes to the editor shown.
class EditorPanelViewController : public QWidget, public EditorInput {
    Q_OBJECT
public:
    explicit EditorPanelViewController(QWidget* parent = nullptr);
    ~EditorPanelViewController() override;

    void setOutput(EditorOutput* output) override;
    EditorOutput* output() const { return presenter_; }
    // An empty key empties the panel.
    void showEditor(const QString& key) override;
    // Forgets the cached view; a view of that id in the panel stays there.
    void removeEditor(const QString& key) override;
    // The editor of an unplugged pedal takes no edit: its controls are
    // disabled until the pedal is back.
    void setEditorConnected(const QString& key, bool connected) override;
    // Puts the editor in front, centred; none takes the current one out.
    void presentEditor(EditorView* editor, std::optional<PresentationAnimationDirection> direction);

    EditorView* currentEditor() const { return currentEditor_; }
    ResizableCustomViewState state() const { return state_; }
    const EditorCache& cache() const { return cache_; }
    QLabel* placeholderText() const { return placeholderText_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void viewDidLoad();
    // The placeholder says why there is no pedal when the MIDI service
    // cannot be reached (`line`), and "No pedal connected" otherwise.
    void showServiceLine(const QString& line);
    void placePlaceholder();
    static constexpr int placeholderMargin = 16;
    void panelDidResize(const AppNotification& notification);

    QPointer<QLabel> placeholderText_;
    EditorOutput* presenter_ = nullptr;
    EditorCache cache_;
    QPointer<EditorView> currentEditor_;
    // The ids of the pedals that are unplugged.
    QSet<QString> offline_;
    ResizableCustomViewState state_ = ResizableCustomViewState::defaultState;
};
