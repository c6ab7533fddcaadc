#pragma once

#include "UI/Common/Widgets/Popups/OrvelHoverMenuView.h"

#include <QColor>
#include <QWidget>

#include <memory>
#include <optional>

class OrvelImageView;
class QLabel;

// The right-hand end of a context menu row: the key text, a modifier text
// right-aligned and the key character in the last 16 points (the two overlap
// by 4), or an icon in place of both.
class OrvelMenuItemRightSideView : public QWidget {
    Q_OBJECT
public:
    explicit OrvelMenuItemRightSideView(QWidget* parent = nullptr);

    // The icon shown instead of a key text.
    OrvelImageView* imageView = nullptr;
    QLabel* textFieldKeyModificator = nullptr;
    QLabel* textFieldKey = nullptr;
    // The width the area needs; only a key text area has one.
    std::optional<double> estimatedWidth;

    // The colour of both texts and the tint of the icon; absent parts are skipped.
    void setContentColor(const QColor& color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeParts();
};

// A row of the context menu: an action row (title, right-hand key text or
// icon, a click surface over all of it) or a thin separator. The menu's
// factories build them; the row adds to the hover colouring of its base the
// colouring of its right-hand end.
class OrvelMenuItem : public OrvelHoverMenuView {
    Q_OBJECT
public:
    // A separator is one to a screen reader too: nothing to press or name.
    QAccessible::Role accessibleRole() const override
    {
        return isSeparator ? QAccessible::Separator : OrvelHoverMenuView::accessibleRole();
    }
    QStringList accessibleActions() const override
    {
        return isSeparator ? QStringList{} : OrvelHoverMenuView::accessibleActions();
    }

    OrvelMenuItem(OrvelTextField* titleLabel, std::shared_ptr<IconViewContainer> leftView, OrvelButton* button,
                  std::optional<QColor> titleColorMouseExited, std::optional<QColor> titleColorMouseEntered,
                  std::optional<QColor> selectingColor, QWidget* parent = nullptr);

    bool isSeparator = false;
    // The row's right area, which holds at most the right-side view; none
    // until the menu's factory makes one.
    QWidget* rightSideContainer = nullptr;
    // The width the row needs, the menu's two insets included.
    double estimatedWidth = 0;

    OrvelMenuItemRightSideView* rightSideView() const { return rightSide; }
    // Puts `view` into the right area when there is one, and keeps it either way.
    void insertRightSideContainer(OrvelMenuItemRightSideView* view);

    void mouseEntered() override;
    void mouseExited() override;

    // Whether the row watches the pointer: set the first time it is shown or
    // resized while active, and kept from then on. A row inactive when it was
    // laid out never follows the pointer.
    bool tracksPointer() const { return tracking; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    OrvelMenuItemRightSideView* rightSide = nullptr;
    bool tracking = false;
};

// The text colour of a key text label.
void setKeyTextColor(QLabel* label, const QColor& color);
QColor keyTextColor(const QLabel* label);
