/*
 * Reduces mouse, wheel and two-finger touch events to points and deltas and passes them to the
 * delegate, which is looked up for each event; without one, nothing is reported. A left press
 * stores its point, moves are measured against it, and the release clears it. Touches take their
 * own path through event() and handleTouches() and leave the stored press alone.
 */
#include "UI/Common/Widgets/GestureView.h"

#include <QMouseEvent>
#include <QTouchEvent>
#include <QWheelEvent>

namespace {

// A wheel reports eighths of a degree, 120 to a notch; the board counts notches.
constexpr double angleUnitsPerNotch = 120.0;

} // namespace

GestureView::GestureView(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TranslucentBackground); }

QPointF GestureView::windowPointYUp(const QWidget* inWindow, const QPointF& scenePosition)
{
    // Flips y against the height of the top-level window: in a window 600 high, y 150 becomes 450.
    // Without a widget the height counts as 0, so y is merely negated.
    const QWidget* window = inWindow ? inWindow->window() : nullptr;
    const double height = window ? window->height() : 0;
    return {scenePosition.x(), height - scenePosition.y()};
}

void GestureView::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF point = windowPointYUp(this, event->scenePosition());
    if (auto* receiver = delegate())
        receiver->mouseDown(point);
    // Set after mouseDown, so startPoint() does not show this press while the delegate handles it.
    pressPoint = point;
    // QWidget's handler ignores the event, so accepting must come after it; an ignored press would
    // go on to the parent.
    event->accept();
}

void GestureView::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    if (!pressPoint || !(event->buttons() & Qt::LeftButton))
        return;
    event->accept();
    const QPointF start = *pressPoint;
    const QPointF current = windowPointYUp(this, event->scenePosition());
    // Start minus current: from (100, 200) to (130, 180) gives x -30 and y 20, so dragging right
    // or up is negative.
    if (auto* receiver = delegate())
        receiver->translation(start, start.x() - current.x(), start.y() - current.y());
}

void GestureView::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    event->accept();
    // Cleared before mouseUp, so startPoint() is already empty when the delegate hears of the
    // release.
    pressPoint.reset();
    if (auto* receiver = delegate())
        receiver->mouseUp(windowPointYUp(this, event->scenePosition()));
}

void GestureView::wheelEvent(QWheelEvent* event)
{
    QWidget::wheelEvent(event);
    const bool precise = !event->pixelDelta().isNull();
    const ScrollSource source = precise ? ScrollSource::TOUCHPAD : ScrollSource::MOUSE;
    // Pixel deltas pass through unscaled from the horizontal axis; a wheel uses its vertical
    // angle, so -240 becomes -2 notches. The event stays ignored, as QWidget left it, and goes on
    // to the parent.
    const double delta = precise ? event->pixelDelta().x() : event->angleDelta().y() / angleUnitsPerNotch;
    if (auto* receiver = delegate())
        receiver->scrollWheel(source, delta);
}

bool GestureView::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        handleTouches(static_cast<QTouchEvent*>(event));
        return true;
    case QEvent::TouchCancel:
        event->accept();
        return true;
    default:
        break;
    }
    return QWidget::event(event);
}

void GestureView::handleTouches(QTouchEvent* event)
{
    event->accept();
    const auto& points = event->points();
    // One finger, or three and more, is accepted but not reported.
    if (points.size() != 2)
        return;
    // A finger that lands begins a touch, one that lifts ends it; the event
    // holds every finger down, the landing and lifting ones included.
    const QEventPoint::States states = event->touchPointStates();
    TouchPhase phase = TouchPhase::moved;
    // A landing finger outranks a lifting one when a single event holds both.
    if (states.testFlag(QEventPoint::Pressed))
        phase = TouchPhase::began;
    else if (states.testFlag(QEventPoint::Released))
        phase = TouchPhase::ended;
    if (phase == TouchPhase::began)
        pb3d = dynamic_cast<QWidget*>(delegate());
    auto* receiver = delegate();
    if (!receiver)
        return;
    // Only the first of the two fingers gives the point.
    const auto& touch = points.first();
    QPointF point;
    if (pb3d) {
        // In the board's own coordinates, y growing upward.
        const QPointF local = pb3d->mapFromGlobal(touch.globalPosition());
        point = QPointF(local.x(), pb3d->height() - local.y());
    } else {
        point = windowPointYUp(this, mapTo(window(), touch.position()));
    }
    switch (phase) {
    case TouchPhase::began:
        receiver->touchesBegan(point);
        break;
    case TouchPhase::moved:
        receiver->touchesMoved(point);
        break;
    case TouchPhase::ended:
        receiver->touchesEnded(point);
        break;
    }
}
