/*
 * Draws an icon turned and scaled about an anchor point held by the view's layer. Changing the
 * image, rotation or scale asks for a repaint, but a new anchor waits: resizeEvent makes the layer
 * take it, and anchorInView then turns it into widget coordinates for painting.
 */
#include "UI/Common/Widgets/AnchoredView.h"

#include <QPainter>
#include <QTransform>

namespace AnchorPoints {
const QPointF& topLeftAnchor()
{
    static const QPointF point(0, 1);
    return point;
}
const QPointF& bottomLeftAnchor()
{
    static const QPointF point(0, 0);
    return point;
}
const QPointF& topRightAnchor()
{
    static const QPointF point(1, 1);
    return point;
}
const QPointF& bottomRightAnchor()
{
    static const QPointF point(1, 0);
    return point;
}
const QPointF& centerAnchor()
{
    static const QPointF point(0.5, 0.5);
    return point;
}
} // namespace AnchorPoints

AnchoredView::AnchoredView(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TranslucentBackground); }

AnchoredView* AnchoredView::anchoredTo(const QPointF& anchor, QWidget* parent)
{
    auto* view = new AnchoredView(parent);
    view->setGeometry(0, 0, 0, 0);
    view->setAnchorPoint(anchor);
    return view;
}

void AnchoredView::setImage(const QIcon& image)
{
    image_ = image;
    update();
}

void AnchoredView::setRotation(double degrees)
{
    rotation_ = degrees;
    update();
}

void AnchoredView::setScale(double scale)
{
    scale_ = scale;
    update();
}

QPointF AnchoredView::anchorInView() const
{
    const QPointF unit = layer_.realAnchorPoint();
    // Flips y, since the anchor's y points up and the widget's down: in a 40 by 20 view the top
    // left (0, 1) gives (0, 0) and the bottom right (1, 0) gives (40, 20).
    return {unit.x() * width(), (1.0 - unit.y()) * height()};
}

void AnchoredView::resizeEvent(QResizeEvent* event)
{
    // Layout places the layer with the bottom-left anchor of the view system;
    // the layer keeps its chosen one.
    layer_.setAnchorPoint(AnchorPoints::bottomLeftAnchor());
    QWidget::resizeEvent(event);
}

void AnchoredView::paintEvent(QPaintEvent*)
{
    if (image_.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF anchor = anchorInView();
    QTransform transform;
    // Points go through these steps from the last call to the first: the anchor moves to the
    // origin, scaling and rotation happen there, and it moves back, so it stays in place.
    transform.translate(anchor.x(), anchor.y());
    transform.rotate(rotation_);
    transform.scale(scale_, scale_);
    transform.translate(-anchor.x(), -anchor.y());
    painter.setTransform(transform);
    image_.paint(&painter, rect());
}
