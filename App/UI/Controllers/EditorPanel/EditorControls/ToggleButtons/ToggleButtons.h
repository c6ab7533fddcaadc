#pragma once

#include "UI/Controllers/EditorPanel/NibLoadable.h"

#include <QWidget>

#include <memory>

class ControlFace;
class EditorImage;
class QLabel;
class UIEditorToggleButton;

// The editor's two-button toggle: the heel/toe pair (kind 0, two icons) or
// the P1/P2 pair (any other kind, two captions). A button's click enters its
// mode, a second click returns the editor to normal; a mode entered through
// another toggle, or the normal mode, turns this one off.
class ToggleButtons : public QWidget, public EditorNodeView {
    Q_OBJECT
public:
    static QString nibName() { return QStringLiteral("ToggleButtons"); }

    static constexpr int spacing = 4;
    static constexpr int iconSide = 16;

    explicit ToggleButtons(QWidget* parent = nullptr);

    void setup(const std::shared_ptr<UIEditorView>& model) override;
    void setup(const std::shared_ptr<UIEditorToggleButton>& model);
    void clickLeft();
    void clickRight();
    void setupAccordingType(std::int32_t type);
    // Queued: the faces' opacities follow `state`.
    void updateStateUI();

    // The outlets.
    ControlFace* leftButton = nullptr;
    QLabel* leftLabel = nullptr;
    EditorImage* leftIcon = nullptr;
    ControlFace* rightButton = nullptr;
    QLabel* rightLabel = nullptr;
    EditorImage* rightIcon = nullptr;

    // 0 none active, 1 the left button, 2 the right one.
    int state = 0;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void stateFromEditor(int mode);

    std::shared_ptr<UIEditorToggleButton> model_;
};
