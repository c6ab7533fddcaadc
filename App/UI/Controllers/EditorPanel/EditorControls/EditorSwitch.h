#pragma once

#include "UI/Common/Widgets/Accessibility.h"
#include "UI/Controllers/EditorPanel/NibLoadable.h"

#include <QList>
#include <QWidget>

#include <memory>

class EditorImage;
class QLabel;
class UIEditorSwitcher;
struct UIEditorSwitcherItem;

class SwitchItemDelegate {
public:
    virtual ~SwitchItemDelegate() = default;
    virtual void itemSelected(int index) = 0;
};

// One entry of a switcher: its icon and name, and a bar under them shown
// while the entry is selected. A click, or Space or Return while it has the
// focus (it takes it with Tab), reports the entry's index.
class SwitchItem : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    static QString nibName() { return QStringLiteral("SwitchItem"); }

    explicit SwitchItem(QWidget* parent = nullptr);

    void setup(const UIEditorSwitcherItem& model);
    void setSelected(bool isSelected);
    void onClick();

    SwitchItemDelegate* delegate = nullptr;
    qint64 index = 0;

    bool isSelected() const { return selected_; }
    EditorImage* icon() const { return icon_; }
    QLabel* label() const { return label_; }
    QWidget* selectionIndicator() const { return selectionIndicator_; }

    QAccessible::Role accessibleRole() const override { return QAccessible::RadioButton; }
    QString accessibleText() const override;
    void addAccessibleStates(QAccessible::State& state) const override;
    QStringList accessibleActions() const override { return {QAccessibleActionInterface::pressAction()}; }
    void doAccessibleAction(const QString& action) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    EditorImage* icon_ = nullptr;
    QLabel* label_ = nullptr;
    QWidget* selectionIndicator_ = nullptr;
    bool selected_ = false;
};

// The view of a switcher node: a row of its entries; the entry of the
// control's value is marked, and a click writes the entry's position.
class EditorSwitch : public QWidget, public SwitchItemDelegate, public EditorNodeView {
    Q_OBJECT
public:
    static QString nibName() { return QStringLiteral("EditorSwitch"); }

    explicit EditorSwitch(QWidget* parent = nullptr);

    void setup(const std::shared_ptr<UIEditorView>& model) override;
    void updateSelectedUI(int index);
    void itemSelected(int index) override;

    QList<SwitchItem*> items() const;
    QWidget* itemsContainer() const { return itemsContainer_; }

private:
    QWidget* itemsContainer_ = nullptr;
    std::weak_ptr<UIEditorSwitcher> model_;
};
