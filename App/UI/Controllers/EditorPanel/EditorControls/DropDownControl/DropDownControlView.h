#pragma once

#include "UI/Common/Widgets/Accessibility.h"
#include "UI/Common/Widgets/Popups/DropDownMenu.h"
#include "UI/Controllers/EditorPanel/EditorControls/ControlParts.h"
#include "UI/Controllers/EditorPanel/EditorControls/RadialSliderControl/AssignType.h"
#include "UI/Controllers/EditorPanel/NibLoadable.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class AssignBadge;
class QLabel;
class UIEditorList;

// The list's body: the previous, current and next value's texts in three
// rows, the outer two tilted, on a grey gradient with a dark band along the
// bottom and an inner shadow along the top. Takes focus with Tab; a press,
// Space or Return clicks.
class DropDownBody : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    explicit DropDownBody(QWidget* parent = nullptr);

    QString topText;
    QString middleText;
    QString bottomText;
    // The body's own opacity (the assignment mode dims it to 0.2).
    double opacity = 1;
    std::function<void()> clicked;
    QString accessibleName;

    QAccessible::Role accessibleRole() const override { return QAccessible::ComboBox; }
    // The list's name, or its panel's heading for a list shown without one.
    QString accessibleText() const override;
    QStringList accessibleActions() const override { return {QAccessibleActionInterface::pressAction()}; }
    void doAccessibleAction(const QString& action) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// The editor's drop-down list: the current value between its neighbours, the
// name with its P1/P2 tag under them; a click opens the menu of every value,
// a chosen one is written. While the editor collects an assignment the body
// dims and the badge assigns the list.
class DropDownControlView : public QWidget, public EditorNodeView, public DropDownMenuDelegate {
    Q_OBJECT
public:
    static QString nibName() { return QStringLiteral("DropDownControlView"); }

    static constexpr int nameRowHeight = 16;
    static constexpr int nameSpacing = 4;

    explicit DropDownControlView(QWidget* parent = nullptr);
    ~DropDownControlView() override;

    void setup(const std::shared_ptr<UIEditorView>& model) override;
    void setup(const std::shared_ptr<UIEditorList>& model);
    void updateUIFromModel();
    // Queued: opacity and input.
    void updateEnabledSettings(bool isEnabled);
    void updateVisibilitySettings(bool isVisible);
    void updateName(const QString& name);
    // Queued: the badge and the body's dimming.
    void setAssignType(AssignType type);
    void click();
    // Where the menu of `menuHeight` opens in `content`: its lower left corner.
    QPointF menuAnchor(double menuHeight, QWidget* content, QWidget* window) const;
    void assignClick();
    void newValueSelected(int position, PopupWindowView* popup) override;

    // The outlets.
    DropDownBody* mainContainer = nullptr;
    QLabel* name = nullptr;
    QLabel* assignTag = nullptr;
    AssignBadge* assignContainer = nullptr;
    // The name row's spacing under the body; off for good once the name was empty.
    bool containerBotomConstraint = true;
    bool controlBottomConstraint = true;

    int assignInProcess = 0;
    QMap<int, QString> values;
    bool dropdownOpened() const { return dropdownOpened_; }
    bool isEnabled() const { return isEnabled_; }
    bool isShown() const { return isShown_; }
    std::shared_ptr<UIEditorList> model() const { return model_; }
    DropDownMenu* menu() const { return menu_; }
    // The rows the last menu marked, by position.
    std::set<int> menuSelection;

Q_SIGNALS:
    void dropdownOpenedChanged(bool opened);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutParts();
    void applyEditorState(int mode);
    void applyOpacity();
    void setDropdownOpened(bool opened);
    DropDownMenu::Choices choices() const;

    std::shared_ptr<UIEditorList> model_;
    bool isEnabled_ = true;
    bool isShown_ = true;
    bool dropdownOpened_ = false;
    QPointer<DropDownMenu> menu_;
};

// Holds a drop-down list made by the editor's registry, filling its rect.
class ContainerDrop : public ControlHost {
    Q_OBJECT
public:
    explicit ContainerDrop(QWidget* parent = nullptr);
    DropDownControlView* control() const { return static_cast<DropDownControlView*>(hosted()); }
};
