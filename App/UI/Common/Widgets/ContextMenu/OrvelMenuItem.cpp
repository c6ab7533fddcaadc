/*
 * Lays out and colours the right-hand end of a context menu row and ties its colour to the
 * pointer. The base class handles the hover first; the row then hands a colour to its right-side
 * view, which passes it to whichever parts exist. That second step depends on a flag which showing
 * or resizing an active row sets and nothing here clears.
 */
#include "UI/Common/Widgets/ContextMenu/OrvelMenuItem.h"

#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Widgets/OrvelImageView.h"

#include <QLabel>

#include <algorithm>
#include <cmath>

namespace {
// The key character's share of the key text area, from its right edge, and
// how far the modifier text reaches into it.
constexpr int kKeyWidth = 16;
constexpr int kKeyOverlap = 4;
} // namespace

// Changes only the text role of the label's own palette. A null label is skipped, so callers can
// pass parts that were never made.
void setKeyTextColor(QLabel* label, const QColor& color)
{
    if (!label)
        return;
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, color);
    label->setPalette(colours);
}

// A null label gives an invalid QColor.
QColor keyTextColor(const QLabel* label) { return label ? label->palette().color(QPalette::WindowText) : QColor(); }

// --- the right-hand end -------------------------------------------------------------

OrvelMenuItemRightSideView::OrvelMenuItemRightSideView(QWidget* parent) : QWidget(parent) {}

void OrvelMenuItemRightSideView::setContentColor(const QColor& color)
{
    setKeyTextColor(textFieldKey, color);
    setKeyTextColor(textFieldKeyModificator, color);
    if (imageView)
        imageView->setContentTintColor(color);
}

QSize OrvelMenuItemRightSideView::sizeHint() const
{
    // An icon alone decides the size. Otherwise the taller label gives the height and the width is
    // rounded up: 41.2 becomes 42, and no width set gives 0.
    if (imageView)
        return imageView->sizeHint();
    int height = 0;
    for (const QLabel* label : {textFieldKeyModificator, textFieldKey})
        if (label)
            height = std::max(height, label->sizeHint().height());
    return QSize(static_cast<int>(std::ceil(estimatedWidth.value_or(0))), height);
}

void OrvelMenuItemRightSideView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeParts();
}

void OrvelMenuItemRightSideView::placeParts()
{
    if (imageView)
        imageView->setGeometry(rect());
    const auto centred = [this](QLabel* label, int left, int right) {
        const int height = label->sizeHint().height();
        label->setGeometry(left, (this->height() - height) / 2, std::max(0, right - left), height);
    };
    // At a width of 60 the key takes 44 to 60 and the modifier text 0 to 48. Below a width of 12
    // the modifier's right edge turns negative, so its width is held at 0.
    const int keyRight = width();
    const int keyLeft = keyRight - kKeyWidth;
    if (textFieldKeyModificator)
        centred(textFieldKeyModificator, 0, keyLeft + kKeyOverlap);
    if (textFieldKey)
        centred(textFieldKey, keyLeft, keyRight);
}

// --- the row ------------------------------------------------------------------------

OrvelMenuItem::OrvelMenuItem(OrvelTextField* titleLabel, std::shared_ptr<IconViewContainer> leftView,
                             OrvelButton* button, std::optional<QColor> titleColorMouseExited,
                             std::optional<QColor> titleColorMouseEntered, std::optional<QColor> selectingColor,
                             QWidget* parent)
    : OrvelHoverMenuView(titleLabel, std::move(leftView), button, titleColorMouseExited, titleColorMouseEntered,
                         selectingColor, parent)
{
}

void OrvelMenuItem::insertRightSideContainer(OrvelMenuItemRightSideView* view)
{
    if (rightSideContainer && rightSideContainer->layout())
        rightSideContainer->layout()->addWidget(view);
    rightSide = view;
}

void OrvelMenuItem::mouseEntered()
{
    OrvelHoverMenuView::mouseEntered();
    if (tracking && rightSide)
        rightSide->setContentColor(titleColorMouseEntered);
}

// The right-hand end goes back to the disabled text colour, not to the title's own exit colour.
void OrvelMenuItem::mouseExited()
{
    OrvelHoverMenuView::mouseExited();
    if (tracking && rightSide)
        rightSide->setContentColor(OrvelColors::disabledTextColor());
}

void OrvelMenuItem::showEvent(QShowEvent* event)
{
    if (isActive)
        tracking = true;
    OrvelHoverMenuView::showEvent(event);
}

void OrvelMenuItem::resizeEvent(QResizeEvent* event)
{
    // A resize while the row is hidden does not start the tracking.
    if (isActive && isVisible())
        tracking = true;
    OrvelHoverMenuView::resizeEvent(event);
}
