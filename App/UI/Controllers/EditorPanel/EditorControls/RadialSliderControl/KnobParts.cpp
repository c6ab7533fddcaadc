/*
 * Paints the layers of a knob as widgets that let mouse events through to what lies beneath.
 * RotatingView keeps the angle asked for apart from the angle drawn, so a rotation set before
 * layout can wait for the owner to run it. RadialProgressView works out its arcs in
 * updateSubviews() and only draws them in paintEvent(), so a batch of writes costs a single
 * recomputation.
 */
#include "UI/Controllers/EditorPanel/EditorControls/RadialSliderControl/KnobParts.h"

#include "UI/Common/Style/OrvelColors.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace {

double degreesOf(double radians) { return radians * 180.0 / std::numbers::pi; }

} // namespace

// ---- NonClippingView

NonClippingView::NonClippingView(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

// ---- KnobDisc

KnobDisc::KnobDisc(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void KnobDisc::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc = QRectF(rect());
    QPainterPath circle;
    circle.addEllipse(disc);
    if (kind_ == Kind::bottom) {
        // Grey edge, light, grey edge around the disc, from straight down.
        QConicalGradient gradient(disc.center(), 270);
        gradient.setColorAt(0, OrvelColors::knobBottomEdge());
        gradient.setColorAt(0.5, OrvelColors::knobBottomLight());
        gradient.setColorAt(1, OrvelColors::knobBottomEdge());
        painter.fillPath(circle, gradient);
        return;
    }
    // Dark from below the disc up to light at the top of the gradient's
    // square (unit points (0.5, -0.43) to (0.5, 1), y up).
    const QSizeF span = gradientSize.isEmpty() ? disc.size() : gradientSize;
    // Qt's y runs downward, so unit y -0.43 lies 1.43 heights below the top. With a span of 100
    // the gradient runs from y = 143 to y = 0, and the disc's lower edge at 100 is already about
    // 30% of the way to the light colour.
    QLinearGradient gradient(span.width() / 2, span.height() * 1.43, span.width() / 2, 0);
    gradient.setColorAt(0, OrvelColors::knobTopDark());
    gradient.setColorAt(1, OrvelColors::knobTopLight());
    painter.fillPath(circle, gradient);
    if (strokeWidth <= 0)
        return;
    // The ring: white at 0.2 on top fading out to the bottom.
    QLinearGradient stroke(disc.width() / 2, 0, disc.width() / 2, disc.height());
    stroke.setColorAt(0, OrvelColors::knobStroke());
    QColor clear = OrvelColors::knobStroke();
    clear.setAlphaF(0);
    stroke.setColorAt(1, clear);
    painter.setPen(QPen(QBrush(stroke), strokeWidth));
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so half its width of inset keeps the ring inside the disc.
    const double inset = strokeWidth / 2;
    painter.drawEllipse(disc.adjusted(inset, inset, -inset, -inset));
}

// ---- RotatingView

RotatingView::RotatingView(QWidget* parent) : NonClippingView(parent) {}

void RotatingView::setRotationAngle(double radians)
{
    rotationAngle_ = radians;
    updateRotationTransform();
}

void RotatingView::updateRotationTransform()
{
    if (!isInited) {
        // The closure reads rotationAngle_ when it runs, not when it is stored, so after angles 1
        // and 2 it applies 2. The owner must both set isInited and run it; setting the flag alone
        // does not apply the waiting angle.
        pendedTransform = [this] {
            appliedAngle_ = rotationAngle_;
            update();
        };
        return;
    }
    appliedAngle_ = rotationAngle_;
    update();
}

void RotatingView::setDotOpacity(double opacity)
{
    dotOpacity_ = opacity;
    update();
}

void RotatingView::paintEvent(QPaintEvent*)
{
    if (dotDiameter <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(dotOpacity_);
    // With the origin at the centre, the rotation turns the dot around the view's middle. An angle
    // of pi/2 carries it from the top to the left.
    painter.translate(QRectF(rect()).center());
    // Counter-clockwise positive on screen.
    painter.rotate(-degreesOf(appliedAngle_));
    painter.setPen(dotBorder.isValid() ? QPen(dotBorder, 1) : Qt::NoPen);
    painter.setBrush(dotColor);
    const double radius = dotDiameter / 2;
    // Negative y is upward, so the unturned dot sits above the centre.
    painter.drawEllipse(QPointF(0, -dotDistance), radius, radius);
}

// ---- RadialProgressView

RadialProgressView::RadialProgressView(QWidget* parent)
    : QWidget(parent), backgroundColor_(OrvelColors::knobTrack()), valueColor_(Qt::red)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The track is the full circle less the gap between the two angles: 360 - (330 - 210) = 240
    // degrees. It must be known before updateSubviews() places the value arc.
    rangeRad_ = 2 * std::numbers::pi - (endRad() - startRad());
    updateSubviews();
}

double RadialProgressView::startRad() const { return startAngle_ / 360.0 * 2 * std::numbers::pi; }
double RadialProgressView::endRad() const { return endAngle_ / 360.0 * 2 * std::numbers::pi; }
// The track runs clockwise, so a fraction is subtracted from the start angle: 0.2 gives 210 - 48 =
// 162 degrees and 0.5 gives 90, the top.
double RadialProgressView::valueStartRad() const { return startRad() - rangeRad_ * valueStart_; }
double RadialProgressView::valueEndRad() const { return startRad() - rangeRad_ * valueEnd_; }

void RadialProgressView::setBackgroundColor(const QColor& color)
{
    backgroundColor_ = color;
    changed();
}

void RadialProgressView::setValueColor(const QColor& color)
{
    valueColor_ = color;
    changed();
}

void RadialProgressView::setValueStart(double fraction)
{
    valueStart_ = fraction;
    changed();
}

void RadialProgressView::setValueEnd(double fraction)
{
    valueEnd_ = fraction;
    changed();
}

void RadialProgressView::setStartAngle(double degrees)
{
    startAngle_ = degrees;
    // Only the range is recomputed here; the stored value arc follows at the next
    // updateSubviews().
    rangeRad_ = 2 * std::numbers::pi - (endRad() - startRad());
}

void RadialProgressView::setEndAngle(double degrees)
{
    endAngle_ = degrees;
    rangeRad_ = 2 * std::numbers::pi - (endRad() - startRad());
}

// A plain flag, so batches do not nest: the first commit ends them and redraws, even if nothing
// was written.
void RadialProgressView::startButchUpdate() { realtimeUpdate_ = false; }

void RadialProgressView::commitButchUpdate()
{
    realtimeUpdate_ = true;
    updateSubviews();
}

void RadialProgressView::setOpacity(double opacity)
{
    opacity_ = opacity;
    // Opacity changes no geometry, so it repaints directly and ignores an open batch.
    update();
}

void RadialProgressView::changed()
{
    if (realtimeUpdate_)
        updateSubviews();
}

void RadialProgressView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The arcs depend on the width, so a resize recomputes them even while a batch is open.
    updateSubviews();
}

void RadialProgressView::updateSubviews()
{
    ++redraws_;
    // Sizes come from the width alone. At 64 the line is 2 wide and the radius 31, so the stroke's
    // outer edge lands on 32, the widget's edge.
    lineWidth = width() * 0.03125;
    radius_ = width() * 0.5 - lineWidth * 0.5;
    // With the default fractions the arc starts at 162 degrees and sweeps 90 - 162 = -72.
    valueArcStart_ = degreesOf(valueStartRad());
    // Clockwise (negative) while the end lies past the start along the track.
    valueArcSweep_ = degreesOf(valueEndRad() - valueStartRad());
    update();
}

void RadialProgressView::paintEvent(QPaintEvent*)
{
    if (radius_ <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity_);
    const QPointF centre = QRectF(rect()).center();
    const QRectF box(centre.x() - radius_, centre.y() - radius_, 2 * radius_, 2 * radius_);
    QPen pen(backgroundColor_, lineWidth, Qt::SolidLine, Qt::RoundCap);
    painter.setBrush(Qt::NoBrush);

    QPainterPath track;
    // Without this move, arcTo() would first draw a line from the path's origin to the start of
    // the arc.
    track.arcMoveTo(box, startAngle_);
    // Qt counts sweeps counter-clockwise, so the minus sign sends the track clockwise from 210
    // over the top.
    track.arcTo(box, startAngle_, -degreesOf(rangeRad_));
    painter.setPen(pen);
    painter.drawPath(track);

    // Equal start and end fractions leave the track bare.
    if (valueArcSweep_ == 0)
        return;
    QPainterPath value;
    value.arcMoveTo(box, valueArcStart_);
    value.arcTo(box, valueArcStart_, valueArcSweep_);
    pen.setColor(valueColor_);
    painter.setPen(pen);
    painter.drawPath(value);
}
