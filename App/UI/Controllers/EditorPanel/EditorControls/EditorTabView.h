#pragma once

#include "UI/Common/Widgets/Accessibility.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
struct UIEditorTab;
class EditorImage;

// Told of a click on a tab button, with the button's index.
class EditorTabViewDelegate {
public:
    virtual ~EditorTabViewDelegate() = default;
    virtual void tabSelected(int index) = 0;
};

// One tab button of the editor: the tab's icon and name over a rounded
// selection view. The chosen button shows icon and name at full opacity, the
// others at 0.4; a click reports the button's index to its delegate. A screen
// reader finds it as a page tab named by the tab's name.
class EditorTabView : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    static QString nibName() { return QStringLiteral("EditorTabView"); }

    explicit EditorTabView(QWidget* parent = nullptr);

    // Icon, name and index (the tab's tag) from the tab.
    void fill(const UIEditorTab& model);
    void selected(bool isSelected);
    void onClick();

    int index = 0;
    EditorTabViewDelegate* delegate = nullptr;

    bool isSelected() const { return selected_; }
    QString name() const;
    QWidget* iconView() const;
    QLabel* nameField() const { return name_; }
    QWidget* selectionView() const { return selectionView_; }

    QAccessible::Role accessibleRole() const override { return QAccessible::PageTab; }
    QString accessibleText() const override { return name(); }
    void addAccessibleStates(QAccessible::State& state) const override;
    QStringList accessibleActions() const override { return {QAccessibleActionInterface::pressAction()}; }
    void doAccessibleAction(const QString& action) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    EditorImage* icon_ = nullptr;
    QLabel* name_ = nullptr;
    QWidget* selectionView_ = nullptr;
    bool selected_ = false;
};
