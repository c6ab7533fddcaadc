#pragma once

#include "UI/Common/Widgets/Accessibility.h"
#include "UI/Common/Widgets/OrvelButton.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <optional>

class TabButtonOutletCollection;

// One tab of a side panel's row: a filled rounded rectangle in the selection
// colour with a dark title when selected, transparent with a dim title when
// not. The panel connects its click to a handler of its own. A screen reader
// finds it as a page tab named by its title, selected while it is, whose
// press action is a click.
class TabButton : public OrvelButton, public AccessibleControl {
    Q_OBJECT
public:
    explicit TabButton(QWidget* parent = nullptr);

    QColor selectColor() const { return selectionColor_; }
    void setSelectColor(const QColor& color);
    bool selected() const { return isSelected_; }
    void setSelected(bool selected);
    int id() const { return index_; }
    void setId(int id);

    TabButtonOutletCollection* container() const { return container_; }
    // Joins that collection's set; leaving a collection takes nobody out of it.
    void setContainer(TabButtonOutletCollection* collection);

    QAccessible::Role accessibleRole() const override { return QAccessible::PageTab; }
    QString accessibleText() const override { return text(); }
    void addAccessibleStates(QAccessible::State& state) const override;
    QStringList accessibleActions() const override { return {QAccessibleActionInterface::pressAction()}; }
    void doAccessibleAction(const QString& action) override;

private:
    void commonInit();
    void updateUI();
    void setupNotSelectedButton();
    void setupSelectedButton();

    QColor selectionColor_;
    bool isSelected_ = false;
    int index_ = 0;
    QPointer<TabButtonOutletCollection> container_;
};

// The buttons of one tab row. Members count by identity; a button that is
// destroyed leaves the set.
class TabButtonOutletCollection : public QObject {
    Q_OBJECT
public:
    explicit TabButtonOutletCollection(QObject* parent = nullptr) : QObject(parent) {}

    const QSet<TabButton*>& tabButtons() const { return tabButtons_; }
    void insert(TabButton* button);

    // Selects the buttons with that id and deselects every other.
    void selectButton(int id);
    // Enables or disables the first button met with that id.
    void setEnable(int id, bool enabled);
    // The id of the first selected button met; none when none is selected.
    std::optional<int> getSelectedId() const;

private:
    QSet<TabButton*> tabButtons_;
};
