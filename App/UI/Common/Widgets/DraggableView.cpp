/*
 * Turns left-button presses on a handle into either a click or a drag, and reports both to the
 * delegate. A press sets clickPended, the first move swaps it for dragStart, and the release
 * clears both, so the two flags carry the gesture from event to event. Clicks are also emitted as
 * a signal, which the accessible press action shares.
 */
#include "UI/Common/Widgets/DraggableView.h"

#include <QMouseEvent>

DraggableView::DraggableView(QWidget* parent) : QWidget(parent) {}

void DraggableView::setAlternativeCursor(ResizeCursor cursor) { alternativeCursor = cursor; }

void DraggableView::setSecondAlternativeCursor(ResizeCursor cursor) { secondAlternativeCursor = cursor; }

void DraggableView::removeSecondAlternativeCursor() { secondAlternativeCursor.reset(); }

// Qt's global y grows downward, so only its sign is flipped: (100, 250) becomes (100, -250).
QPointF DraggableView::screenPointYUp(const QPointF& globalPosition)
{
    return {globalPosition.x(), -globalPosition.y()};
}

void DraggableView::makeCurrent(ResizeCursor cursor)
{
    shown = cursor;
    setCursor(makeCursor(cursor));
}

void DraggableView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    makeCurrent(activeCursor());
}

void DraggableView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // With the button held the pointer may leave the handle, and the drag keeps its cursor.
    if (!dragStart)
        makeCurrent(ResizeCursor::arrow);
}

void DraggableView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    pressPoint = screenPointYUp(event->globalPosition());
    clickPended = true;
}

void DraggableView::mouseMoveEvent(QMouseEvent* event)
{
    if (!clickPended && !dragStart) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    if (!dragStart) {
        clickPended = false;
        if (auto* receiver = delegate())
            receiver->dragSessionStart(this);
    }
    dragStart = true;
    const QPointF current = screenPointYUp(event->globalPosition());
    // Measured from the press, not from the previous step, so receivers must not add the offsets
    // up. A press at screen y 300 moved to 280 gives -300 - (-280) = -20.
    const QPointF offset = pressPoint - current;
    makeCurrent(activeCursor());
    if (auto* receiver = delegate())
        receiver->draggableViewDidDragged(offset, this);
}

void DraggableView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    if (dragStart) {
        if (auto* receiver = delegate())
            receiver->dragSessionEnd(this);
    }
    // Copied because the flags are cleared before the signal: a slot finds the handle idle, while
    // the delegate is called earlier.
    const bool wasClick = clickPended;
    if (wasClick) {
        if (auto* receiver = delegate())
            receiver->clicked(this);
        pressPoint = {};
    }
    dragStart = false;
    clickPended = false;
    if (wasClick)
        Q_EMIT clicked();
}

QStringList DraggableView::accessibleActions() const { return {QAccessibleActionInterface::pressAction()}; }

void DraggableView::doAccessibleAction(const QString& action)
{
    // A press from a screen reader is a click, unless a drag is under way.
    if (action != QAccessibleActionInterface::pressAction() || dragStart || clickPended)
        return;
    if (auto* receiver = delegate())
        receiver->clicked(this);
    Q_EMIT clicked();
}
