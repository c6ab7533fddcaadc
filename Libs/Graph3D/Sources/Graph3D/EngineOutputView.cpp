/*
 * Shows an image that the engine fills through frame() and whose changed pixels it reports through
 * frameChanged(). Each paint first lets the engine draw what is pending, then copies the image to
 * the widget. The engine works in pixels and the widget in points, so sizes and rectangles are
 * converted by the device pixel ratio on the way.
 */
#include "Graph3D/EngineOutputView.h"

#include "Graph3D/ViewEngine.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

namespace G3D {

EngineOutputView::EngineOutputView(QWidget* parent) : QWidget(parent)
{
    // The frame covers every pixel: nothing is drawn under it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

EngineOutputView::~EngineOutputView()
{
    if (engine_)
        engine_->outputGone(this);
}

QImage EngineOutputView::grabFrame()
{
    if (engine_)
        engine_->draw();
    return frame_;
}

QImage& EngineOutputView::frame(const QSize& size)
{
    const qreal ratio = devicePixelRatioF();
    // A new size discards the old picture. The ratio is set separately below, since it can change
    // while the pixel size stays the same.
    if (frame_.size() != size) {
        frame_ = QImage(size, QImage::Format_RGB32);
        frame_.fill(Qt::black);
    }
    if (frame_.devicePixelRatio() != ratio)
        frame_.setDevicePixelRatio(ratio);
    return frame_;
}

QRect EngineOutputView::pointsOf(const QRect& pixels) const
{
    const qreal ratio = devicePixelRatioF();
    if (ratio == 1.0)
        return pixels;
    // Rounded outward so that no changed pixel is missed: at ratio 1.5, x 8 and width 8 span
    // points 5.33 to 10.67 and become 5 to 11.
    return QRectF(pixels.x() / ratio, pixels.y() / ratio, pixels.width() / ratio, pixels.height() / ratio)
        .toAlignedRect();
}

void EngineOutputView::frameChanged(const QRect& pixels)
{
    const QRegion points(pointsOf(pixels));
    // What the paint under way shows needs no paint of its own.
    const QRegion rest = painting_ ? points - paintedRegion_ : points;
    if (!rest.isEmpty())
        update(rest);
}

void EngineOutputView::paintEvent(QPaintEvent* event)
{
    // Set before draw(), so that a frameChanged() call made during it does not schedule a second
    // paint for the region this one already covers.
    painting_ = true;
    paintedRegion_ = event->region();
    if (engine_)
        engine_->draw();
    painting_ = false;
    paintedRegion_ = QRegion();

    QPainter painter(this);
    // A null frame counts as size zero. Qt clears nothing under an opaque widget, so whatever the
    // frame does not reach has to be filled here.
    const QSizeF shown = QSizeF(frame_.size()) / (frame_.isNull() ? 1.0 : frame_.devicePixelRatio());
    if (shown.width() < width() || shown.height() < height())
        painter.fillRect(rect(), Qt::black);
    if (!frame_.isNull())
        painter.drawImage(QPointF(0, 0), frame_);
    painter.end();
    Q_EMIT frameShown();
}

void EngineOutputView::resizeEvent(QResizeEvent*)
{
    if (engine_)
        engine_->drawableSizeWillChange(QSizeF(size()) * devicePixelRatioF());
}

bool EngineOutputView::event(QEvent* event)
{
    // On a screen of another scale the drawable has another size in pixels.
    if (event->type() == QEvent::ScreenChangeInternal && engine_) {
        // The size in points may be unchanged, in which case no resizeEvent() tells the engine.
        engine_->drawableSizeWillChange(QSizeF(size()) * devicePixelRatioF());
        update();
    }
    return QWidget::event(event);
}

void EngineOutputView::mousePressEvent(QMouseEvent* event) { event->ignore(); }

void EngineOutputView::mouseMoveEvent(QMouseEvent* event) { event->accept(); }

void EngineOutputView::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

} // namespace G3D
