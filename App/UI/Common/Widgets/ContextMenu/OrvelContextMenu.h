#pragma once

#include "UI/Common/Widgets/Popups/OrvelHoverMenuView.h"
#include "UI/Common/Widgets/Popups/PopupWindowView.h"
#include "UI/Common/Widgets/ContextMenu/OrvelContextMenuDelegate.h"

#include <QColor>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class OrvelMenuItem;
class OrvelMenuItemRightSideView;
class OrvelImageView;
class QVBoxLayout;

// The application's own context menu: a popup holding a column of rows,
// action rows (a title and, on the right, a key text or an icon) and thin
// separators. It takes its size from its rows and opens with its top left
// corner at the click point, to the left of it when its estimated width does
// not fit to the container's right edge. Choosing a row closes it and then
// sends the row's action to the row's target. While open it has the keys, as
// every popup with rows does: the arrows move over the active rows, Return
// chooses, Escape closes; the key texts are labels only. Main thread.
class OrvelContextMenu : public PopupWindowView, public OrvelHoverMenuViewDelegate, public AccessibleControl {
    Q_OBJECT
public:
    QAccessible::Role accessibleRole() const override { return QAccessible::PopupMenu; }

    // Points.
    static constexpr double offsetMenuItem = 4;
    static constexpr double offsetForRightIcon = 8;
    static constexpr double offsetContentMenuItem = 12;
    static constexpr double offsetKeyModificator = 12;
    static constexpr double menuItemHeight = 32;

    using Action = OrvelContextMenuDelegate::Action;

    explicit OrvelContextMenu(QWidget* parent = nullptr);

    // The column of rows.
    QVBoxLayout* stackView() const { return stack; }
    // Appends `row` across the column's full width; the menu becomes its delegate.
    void addItem(OrvelMenuItem* row);
    // The rows, top to bottom.
    std::vector<OrvelMenuItem*> items() const;

    // A new action row: `with` is sent to `target` (held weakly) with the row
    // when the row is chosen; a key text equal to the backspace sign shows the
    // backspace icon. An inactive row is drawn grey and ignores the pointer.
    static OrvelMenuItem* createMenuItem(Action with, QObject* target, const QString& title, const QColor& titleColor,
                                         const QColor& selectingColor, const QString& keyEquivalent, bool isActive);
    // The same in the default colours.
    static OrvelMenuItem* createMenuItem(Action with, QObject* target, const QString& title,
                                         const QString& keyEquivalent, bool isActive);
    static OrvelMenuItem* createSeparator();

    // A key text as the modifier text and the key character: the key is what
    // follows the last "+", the modifier the rest with that "+" ("Ctrl+R" gives
    // "Ctrl+" and "R"; a text without "+" is all key).
    static std::pair<QString, QString> splitKeyEquivalent(const QString& keyEquivalent);

    // The size the rows need, computed without laying them out: the widest
    // row's estimate (0 without rows), and the insets plus 32 per action row
    // and 1 per separator.
    double getEstimatedWidth() const override;
    double getEstimatedHeight() const override;

    // A row was chosen: no row reacts any more while the menu closes.
    void itemDidClicked() override;

    // The active action rows.
    std::vector<QWidget*> keyboardRows() const override;

protected:
    void lightRow(QWidget* row, bool lit) override { lightMenuRow(row, lit); }
    void chooseRow(QWidget* row) override { chooseMenuRow(row); }

public:
    // Shows the menu at `point` as every popup is shown, then gives it the
    // size of its rows. It grows downward; one that would pass the container's
    // bottom edge ends at the point instead.
    void showMenu(QPointF point, QWidget* container = nullptr, bool limitToPoint = false) override;
    using PopupWindowView::showMenu;

private:
    void commonInit();
    void addMainStackView();

    static OrvelMenuItem* createBaseMenuItem(const QString& title, const QColor& titleColor,
                                             const QColor& selectingColor, bool isActive,
                                             std::shared_ptr<IconViewContainer> leftView);
    static OrvelMenuItemRightSideView* createKeyEquivalentPlaceholdeContainer(const QString& keyEquivalent);
    static OrvelMenuItemRightSideView* addIconContainer(OrvelImageView* imageView);

    QVBoxLayout* stack = nullptr;
};
