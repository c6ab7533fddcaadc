/*
 * Shows a close mark over a chip while the pointer is on it and turns a left click into a call of
 * the removal handler. Entering creates the mark; leaving, or destroying the chip, takes it away.
 * The QPointer to the mark both records that it is shown and prevents a second one. The content
 * widget is kept at the chip's full size and lets the mouse through, so press and release arrive
 * at the chip itself.
 */
#include "UI/Common/Widgets/TagView.h"

#include "UI/Common/Style/ColorExtensions.h"
#include "UI/Common/Style/Images.h"
#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Widgets/OrvelImageView.h"

#include <QMouseEvent>

#include <cmath>

namespace {

// The close control: a dark rounded square with the close mark; a click on it
// reaches the chip. Real presses pass through it to the chip below, so the
// pointer never leaves the chip for it.
class CloseControl : public QWidget {
public:
    CloseControl(TagView* owner, QWidget* host) : QWidget(host), tag(owner)
    {
        setObjectName(QStringLiteral("tagCloseControl"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAccessibleName(QStringLiteral("Remove"));
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (tag && rect().contains(event->position().toPoint()))
            tag->clickOnTag();
    }
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }

private:
    // The control belongs to the host and is deleted late, so it can outlast its chip; the pointer
    // then reads null.
    QPointer<TagView> tag;
};

} // namespace

TagView::TagView(QWidget* parent) : QWidget(parent) { commonInit(); }

TagView::~TagView()
{
    // The control lives in the host, not in the chip.
    removeHoverCloseImage();
}

void TagView::commonInit()
{
    setObjectName(QStringLiteral("TagView"));
    contentView = new QWidget(this);
    contentView->setObjectName(QStringLiteral("tagContent"));
    // Clicks anywhere on the chip, its content included, are the chip's.
    contentView->setAttribute(Qt::WA_TransparentForMouseEvents);
    contentView->setGeometry(rect());
}

double TagView::prefferedWidth() const { return prefWidth ? *prefWidth : width(); }

void TagView::addSubviewToContent(QWidget* view)
{
    if (!view)
        return;
    view->setParent(contentView);
    // setParent hides a widget, even one that was visible, so it has to be shown again.
    view->show();
}

void TagView::clickOnTag()
{
    if (removeTagHandler)
        removeTagHandler(this);
}

void TagView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    contentView->setGeometry(rect());
}

void TagView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    addHoverCloseImage();
}

void TagView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    removeHoverCloseImage();
}

void TagView::mousePressEvent(QMouseEvent* event)
{
    pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void TagView::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt sends the release to the widget that took the press, wherever the pointer is by then, so
    // dragging off the chip before letting go cancels the click.
    const bool click = pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed = false;
    event->accept();
    // The click comes last because the handler may take this chip out of its area; nothing here
    // touches the chip's state afterwards.
    if (click)
        clickOnTag();
}

void TagView::addHoverCloseImage()
{
    // The control is hosted two levels up, which for a chip in a TagViewCollection is the
    // collection itself. A chip without a grandparent shows no control.
    QWidget* superview = parentWidget();
    QWidget* host = superview ? superview->parentWidget() : nullptr;
    if (!host || closeIconImageView)
        return;
    const QRect chip(contentView->mapTo(host, QPoint(0, 0)), contentView->size());
    const int side = static_cast<int>(closeSide);
    // A chip at (10, 8) sized 100 by 20 gives x = 10 + 100 - 14 - 4 = 92 and y = 8 + 10 - 7 = 11,
    // in the host's coordinates. This is worked out once, when the control is made.
    const int x = static_cast<int>(std::lround(chip.x() + chip.width() - closeSide - closeRightGap));
    const int y = static_cast<int>(std::lround(chip.y() + chip.height() / 2.0 - closeSide / 2));

    auto* control = new CloseControl(this, host);
    control->setGeometry(x, y, side, side);
    setIbBackgroundColor(control, QColor::fromRgbF(41 / 255.0f, 42 / 255.0f, 45 / 255.0f, 1));
    setIbBorderColor(control, QColor::fromRgbF(88 / 255.0f, 88 / 255.0f, 88 / 255.0f, 1));
    setIbBorderWidth(control, 1);
    setIbCornerRadius(control, 3);
    auto* image = new OrvelImageView(imageNamed(QStringLiteral("icon-close")), QSize(8, 8), control);
    image->setObjectName(QStringLiteral("tagCloseImage"));
    // 3 + 8 + 3 fills the 14 pixel side, which centres the mark.
    image->setGeometry(3, 3, 8, 8);
    control->raise();
    control->show();
    closeIconImageView = control;
}

void TagView::removeHoverCloseImage()
{
    if (closeIconImageView) {
        // Hidden first, since a visible widget without a parent would become a window. Deletion is
        // deferred because this can run inside the control's own release event, by way of
        // clickOnTag and the handler.
        closeIconImageView->hide();
        closeIconImageView->deleteLater();
        closeIconImageView->setParent(nullptr);
    }
    closeIconImageView = nullptr;
}
