#pragma once

#include "UI/Controllers/EditorPanel/EditorControls/RadialSliderControl/AssignType.h"
#include "UI/Controllers/EditorPanel/NibLoadable.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <memory>

class AssignBadge;
class ControlFace;
class QLabel;
class UIEditorButton;

// The editor's on/off button: a face in the on or off look of its node (the
// look of the raw value, turned round for an inverted node) over the node's
// name and P1/P2 tag. A click flips the value and sends it; while the editor
// collects an assignment the face dims and the badge assigns the node.
class ButtonControl : public QWidget, public EditorNodeView {
    Q_OBJECT
public:
    static QString nibName() { return QStringLiteral("ButtonControl"); }

    static constexpr int captionFontSize = 12;

    explicit ButtonControl(QWidget* parent = nullptr);

    void setup(const std::shared_ptr<UIEditorView>& model) override;
    void setup(const std::shared_ptr<UIEditorButton>& model);
    void updateUIFromState();
    void onClick();
    // Queued: the badge's look and the face's dimming.
    void setAssignType(AssignType type);
    void assignClick();

    // The outlets.
    QLabel* nameLabel = nullptr;
    QLabel* assignTag = nullptr;
    QLabel* stateLabel = nullptr;
    ControlFace* buttonBackground = nullptr;
    AssignBadge* assignContainer = nullptr;
    // The name row's height under the face; off once the name was empty.
    double bottomOffset = 24;
    bool bottomConstraintActive = true;

    int assignInProcess = 0;
    QString onText = QStringLiteral("ON");
    QString offText = QStringLiteral("OFF");
    bool isInverted = false;
    QColor onTextColor;
    QColor offTextColor;
    QColor onColor;
    QColor offColor;
    bool value = false;
    std::shared_ptr<UIEditorButton> model() const { return model_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutParts();
    void applyEditorState(int mode);

    std::shared_ptr<UIEditorButton> model_;
};
