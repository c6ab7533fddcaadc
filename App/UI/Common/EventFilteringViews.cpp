#include "UI/Common/EventFilteringViews.h"

#include "UI/Common/OrvelColors.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

MouseIgnoreView::MouseIgnoreView(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
}

void MouseIgnoreView::mousePressEvent(QMouseEvent* event) { event->accept(); }
void MouseIgnoreView::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void MouseIgnoreView::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
void MouseIgnoreView::mouseMoveEvent(QMouseEvent* event) { event->accept(); }
void MouseIgnoreView::enterEvent(QEnterEvent* event) { event->accept(); }
void MouseIgnoreView::leaveEvent(QEvent* event) { event->accept(); }

void BlockUserInteractionView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        QWidget::mousePressEvent(event);
}

InterractionTransparentView::InterractionTransparentView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

CollectionViewWithoutScroll::CollectionViewWithoutScroll(QWidget* parent) : QListView(parent)
{
    setViewMode(QListView::IconMode);
}

void CollectionViewWithoutScroll::wheelEvent(QWheelEvent* event)
{
    event->accept();
}

void OrvelTableView::mousePressEvent(QMouseEvent* event)
{
    const int row = rowAt(static_cast<int>(event->position().y()));
    if (row >= 0 && (event->modifiers() & Qt::ControlModifier)) {
        if (OrvelTableViewDelegate* delegate = delegate_.get())
            delegate->rightClick(this, row, event);
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void OrvelTableView::dragEnterEvent(QDragEnterEvent* event)
{
    if (OrvelTableViewDelegate* delegate = delegate_.get())
        (void)delegate->draggingEntered(event);
    event->setDropAction(Qt::IgnoreAction);
    event->ignore();
}

void OrvelTableView::dragLeaveEvent(QDragLeaveEvent* event)
{
    if (OrvelTableViewDelegate* delegate = delegate_.get())
        delegate->draggingExited(event);
}

void OrvelTableView::dropEvent(QDropEvent* event)
{
    if (OrvelTableViewDelegate* delegate = delegate_.get())
        delegate->draggingEnded(event);
    event->ignore();
}

void OutletCollection::insert(QWidget* view)
{
    if (!view)
        return;
    views_.removeIf([](const QPointer<QWidget>& held) { return held.isNull(); });
    for (const auto& held : views_)
        if (held == view)
            return;
    views_.append(view);
}

VLView::VLView(QWidget* parent) : QWidget(parent), bgColor_(OrvelColors::accent2()) {}

void VLView::setContainer(OutletCollection* container)
{
    container_ = container;
    if (container)
        container->insert(this);
}

void VLView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), bgColor_);
}
