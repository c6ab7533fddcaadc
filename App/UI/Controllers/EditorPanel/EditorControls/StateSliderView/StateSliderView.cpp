/*
 * Draws a rotary selector whose named positions stand round a ring, and keeps the chosen index in
 * step with the model. The geometry starts from the last index and the list of names: labelAngles
 * spreads them along the arc, layoutParts looks for the largest ring they fit round, and
 * setLabelPoint turns them into text layers for paintEvent. Drags, clicks on a name, keys and the
 * accessible interface end in choose, which shows the index and writes it to the model. Changes
 * made by the model come in through setValue, which does not write back.
 */
#include "UI/Controllers/EditorPanel/EditorControls/StateSliderView/StateSliderView.h"

#include "UI/Controllers/EditorPanel/NibLoadable.h"
#include "UI/Controllers/EditorPanel/NibLoadableRegistrations.h"

#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Controllers/EditorPanel/EditorControls/ControlParts.h"
#include "UI/Controllers/EditorPanel/EditorControls/RadialSliderControl/KnobParts.h"
#include "UI/Controllers/EditorPanel/EditorControls/RadialSliderControl/RadialSliderControlView.h"
#include "UI/Controllers/EditorPanel/UIEditorControl.h"
#include "UI/Common/Widgets/ViewUtilities.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Measuring and painting both take the font from here; if they differed, the label frames would no
// longer fit the drawn text.
QFont stateFont(OrvelFontType type, double size) { return ControlParts::font(type, size); }

} // namespace

// ---- GradientRadialProgressView

GradientRadialProgressView::GradientRadialProgressView(QWidget* parent)
    : QWidget(parent), backgroundColor(OrvelColors::knobTrack())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    updateSubviews();
}

// Degrees to radians: 240 becomes 4π/3, the angle at which labelAngles starts.
double GradientRadialProgressView::startRad() const { return startAngle / 360 * 2 * std::numbers::pi; }
double GradientRadialProgressView::endRad() const { return endAngle / 360 * 2 * std::numbers::pi; }

void GradientRadialProgressView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateSubviews();
}

void GradientRadialProgressView::updateSubviews()
{
    // The stroke is 1/32 of the width, and the radius runs to the stroke's middle so that its
    // outer edge stays inside the widget: a width of 64 gives a line of 2 and a radius of 31.
    lineWidth = width() * 0.03125;
    radius_ = width() / 2.0 - lineWidth / 2;
    update();
}

void GradientRadialProgressView::paintEvent(QPaintEvent*)
{
    if (radius_ <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const QRectF box(centre.x() - radius_, centre.y() - radius_, 2 * radius_, 2 * radius_);
    // From 240 degrees clockwise over the top to 300 (-60).
    const double sweep = -(startAngle - (endAngle - 360));
    // For 240 and 300 the sweep is -(240 - (300 - 360)) = -300; Qt counts counterclockwise as
    // positive, so this turns clockwise. The path must first move to the arc's start, or arcTo
    // would join it to the origin with a line.
    QPainterPath arc;
    arc.arcMoveTo(box, startAngle);
    arc.arcTo(box, startAngle, sweep);
    QLinearGradient fade(0, 0, 0, height());
    fade.setColorAt(0, backgroundColor);
    // The same colour at zero alpha, so that only the opacity fades towards the bottom and the hue
    // does not shift.
    QColor clear = backgroundColor;
    clear.setAlphaF(0);
    fade.setColorAt(1, clear);
    painter.setPen(QPen(QBrush(fade), lineWidth, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(arc);
}

// ---- StateSliderView

StateSliderView::StateSliderView(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Siblings created later lie on top, so this order puts the discs over the ring and the
    // pointer over the discs.
    radialIndicator = new GradientRadialProgressView(this);
    radialIndicator->setObjectName(QStringLiteral("radialIndicator"));
    knobBottom = new KnobDisc(KnobDisc::Kind::bottom, this);
    knobBottom->setObjectName(QStringLiteral("knobBottom"));
    knobTop = new KnobDisc(KnobDisc::Kind::top, this);
    knobTop->setObjectName(QStringLiteral("knobTop"));
    needleContainerView = new RotatingView(this);
    needleContainerView->setObjectName(QStringLiteral("needleContainerView"));
    name = new QLabel(this);
    name->setObjectName(QStringLiteral("name"));
    name->setAlignment(Qt::AlignCenter);
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette palette = name->palette();
    palette.setColor(QPalette::WindowText, OrvelColors::defaultTextColor());
    name->setPalette(palette);
    name->setFont(stateFont(OrvelFontType::regular, 12));
    assignTag = new QLabel(this);
    assignTag->setObjectName(QStringLiteral("assignTag"));
    assignTag->hide();
}

void StateSliderView::setup(const std::shared_ptr<UIEditorView>& model)
{
    setup(std::dynamic_pointer_cast<UIEditorStateKnob>(model));
}

void StateSliderView::setup(const std::shared_ptr<UIEditorStateKnob>& model)
{
    sliderType = RadialSliterType::DEFAULT;
    if (!model)
        return;
    minV = model->min;
    // The model's max is one past the last index: a max of 5 gives the positions up to 4. The
    // range has to be set before setValue, which divides by it.
    maxV = model->max - 1;
    // A negative value from the model is shown as index 0.
    setValue(std::max(model->getValue(), 0));
    model_ = model;
    values = model->getValueList();
    name->setText(model->getName());
    updateEnabledSettings(model->getIsEnabled());
    QPointer<StateSliderView> self(this);
    model->registerValueObserver([self](std::int32_t value, std::int32_t, std::int32_t) {
        if (self)
            self->setValue(value);
    });
    // This observer brings no arguments, so it reads the state back from model_ and needs that
    // pointer as well as the view.
    model->registerSettingsObserver([self] {
        if (!self || !self->model_)
            return;
        self->updateEnabledSettings(self->model_->getIsEnabled());
        self->updateName(self->model_->getName());
    });
}

void StateSliderView::setValue(std::int32_t value)
{
    for (auto& label : textLeyers)
        label.opacity = 0.3;
    // Looked up with find, so a value that has no label adds no entry; all names then stay dim.
    if (auto found = textLeyers.find(value); found != textLeyers.end())
        found->opacity = 1.0;
    // Compared before value_ is overwritten, so that a repeated value sends no accessibility
    // notice.
    const bool changed = value != value_;
    value_ = value;
    const double span = maxV - minV;
    // A single entry stands upright.
    normalValue = span == 0 ? 0.5 : (value_ - minV) / span;
    updateSliderDefault();
    update();
    if (changed && QAccessible::isActive())
        notifyValueChanged(this, value_);
}

void StateSliderView::updateSliderDefault()
{
    // The factor is 300/360 of a turn. The first entry gives 150 degrees, the middle 0 and the
    // last -150, the same spread over which labelAngles sets the names.
    needleContainerView->setRotationAngle((0.5 - normalValue) * 0.8333333333333334 * 2 * std::numbers::pi);
}

void StateSliderView::updateEnabledSettings(bool isEnabled)
{
    if (isEnabled == isEnabled_)
        return;
    isEnabled_ = isEnabled;
    setViewAlpha(this, isEnabled ? 1.0 : 0.4);
    setFocusPolicy(isEnabled ? Qt::StrongFocus : Qt::NoFocus);
    // Changing the focus policy does not take away a focus already held, so it is handed on here.
    if (!isEnabled && hasFocus())
        focusNextChild();
}

void StateSliderView::updateName(const QString& text) { name->setText(text); }

QString StateSliderView::accessibleText() const { return name->text(); }

void StateSliderView::setAccessibleValue(double value)
{
    // std::clamp needs its lower bound not to exceed the upper one. A model with min 0 and max 0
    // gives a maxV of -1, and the inner max keeps the bounds in order.
    choose(static_cast<std::int32_t>(std::lround(std::clamp(value, minV, std::max(minV, maxV)))));
}

// Shown first, written second: if the model calls the observer back with the same index, setValue
// finds nothing changed.
void StateSliderView::choose(std::int32_t index)
{
    setValue(index);
    if (model_)
        model_->setValue(index);
}

// ---- geometry

void StateSliderView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void StateSliderView::layoutParts()
{
    const double w = width();
    const double h = height();
    name->setGeometry(0, 0, width(), captionHeight);
    // The largest ring whose names still fit inside the view.
    const QFontMetricsF metrics(stateFont(OrvelFontType::regular, labelFontSize));
    const double labelHeight = std::ceil(metrics.height());
    const auto angles = labelAngles();
    // `half` is the middle index and `last` the final one. They decide which side of its arc point
    // a name takes, so the rule has to match the one in setLabelPoint.
    const int half = static_cast<int>(std::trunc(maxV / 2));
    const int last = static_cast<int>(std::trunc(maxV));
    const double available = h - captionHeight;
    // How far the ring and its names reach above and below the centre.
    auto extents = [&](double side, double& above, double& below) {
        above = below = side / 2;
        const double r = side / 2 + labelGap;
        for (std::size_t i = 0; i < angles.size(); ++i) {
            // With an even last index one name stands centred over the top: for five names last is
            // 4 and half is 2. For four names last is 3 and none stands.
            const bool standing = static_cast<int>(i) == half && last % 2 == 0;
            const double y = std::sin(angles[i]) * r;
            // The y here grows upward. A standing name rises its full height above its arc point,
            // the others reach half a line either way.
            above = std::max(above, y + (standing ? labelHeight : labelHeight / 2));
            below = std::max(below, -y + (standing ? 0 : labelHeight / 2));
        }
    };
    auto fits = [&](double side) {
        const double r = side / 2 + labelGap;
        for (std::size_t i = 0; i < angles.size(); ++i) {
            const double textWidth = std::ceil(metrics.horizontalAdvance(values.value(static_cast<int>(i))));
            const bool standing = static_cast<int>(i) == half && last % 2 == 0;
            // A name at the side starts at its arc point and runs outward by its whole width; the
            // standing one spreads half its width to each side.
            const double reach = standing ? textWidth / 2 : std::abs(std::cos(angles[i])) * r + textWidth;
            // A point to spare for the ring's rounding to whole pixels.
            if (reach > w / 2 - 1)
                return false;
        }
        double above = 0;
        double below = 0;
        extents(side, above, below);
        return above + below <= available - 2;
    };
    // Starts from the largest square that fits and shrinks point by point. When no size will hold
    // the names, side ends at 0 or just below.
    double side = std::floor(std::max(0.0, std::min(w, available)));
    while (side > 0 && !fits(side))
        side -= 1;
    double above = 0;
    double below = 0;
    extents(side, above, below);
    // The ring and its names are centred as one block, as the names may reach further up than
    // down. With 100 available, 50 above and 40 below, the centre lies 5 + 50 = 55 under the
    // caption.
    const double centreY = captionHeight + above + (available - above - below) / 2;
    const QRectF ring((w - side) / 2, centreY - side / 2, side, side);
    const QPointF centre = ring.center();
    radialIndicator->setGeometry(ring.toRect());
    knobBottom->setGeometry(
        QRectF(centre.x() - side * 0.35, centre.y() - side * 0.35, side * 0.7, side * 0.7).toRect());
    knobTop->setGeometry(QRectF(centre.x() - side * 0.28, centre.y() - side * 0.28, side * 0.56, side * 0.56).toRect());
    knobTop->gradientSize = knobBottom->size();
    knobTop->strokeWidth = knobTop->width() * 0.02941;
    needleContainerView->setGeometry(ring.toRect());
    needleContainerView->dotDiameter = std::max(3.0, knobBottom->width() * 0.08);
    // Puts the dot's outer edge 2 points inside the top disc's rim. For a ring of 100 the discs
    // are about 70 and 56 wide, the dot 5.6, and the distance 28 - 2.8 - 2 = 23.2.
    needleContainerView->dotDistance = knobTop->width() / 2.0 - needleContainerView->dotDiameter / 2 - 2;
    needleContainerView->isInited = true;
    // Runs a transform left waiting, now that the geometry is set. It is moved out and cleared
    // before the call, so it runs once and one stored during the call is not wiped.
    if (needleContainerView->pendedTransform) {
        auto pending = std::move(needleContainerView->pendedTransform);
        needleContainerView->pendedTransform = nullptr;
        pending();
    }
    // Without a ring there is nothing to place names round, and a call now would set skipFlag with
    // empty positions.
    if (side > 0)
        setLabelPoint();
}

std::vector<double> StateSliderView::labelAngles() const
{
    std::vector<double> angles;
    const int last = static_cast<int>(std::trunc(maxV));
    if (last < 0)
        return angles;
    // The names share 300 degrees: five of them stand 75 apart, at 240, 165, 90, 15 and -60. A
    // single name goes straight to the top at 90, which also avoids a division by zero.
    const double step = last == 0 ? 0 : (5 * std::numbers::pi / 3) / maxV;
    double angle = last == 0 ? std::numbers::pi / 2 : 4 * std::numbers::pi / 3;
    for (int i = 0; i <= last; ++i, angle -= step)
        angles.push_back(angle);
    return angles;
}

void StateSliderView::setLabelPoint()
{
    if (skipFlag)
        return;
    skipFlag = true;
    // Taken from the ring's geometry after rounding to whole pixels, so that the names follow the
    // ring as drawn.
    const QRectF frame = radialIndicator->geometry();
    const QPointF centre = frame.center();
    const double rx = frame.width() / 2 + labelGap;
    const double ry = frame.height() / 2 + labelGap;
    const auto angles = labelAngles();
    const int last = static_cast<int>(angles.size()) - 1;
    const int half = static_cast<int>(std::trunc(maxV / 2));
    const QFontMetricsF metrics(stateFont(OrvelFontType::regular, labelFontSize));
    for (int i = 0; i <= last; ++i) {
        const double angle = angles[static_cast<std::size_t>(i)];
        TextLayer label;
        label.text = values.value(i);
        label.angle = angle;
        label.opacity = i == value_ ? 1.0 : 0.3;
        const double lw = std::ceil(metrics.horizontalAdvance(label.text));
        const double lh = std::ceil(metrics.height());
        // The arc point; the view's y grows downward.
        const QPointF at(centre.x() + std::cos(angle) * rx, centre.y() - std::sin(angle) * ry);
        label.arcPoint = at;
        QPointF origin;
        // Names up to the middle end at their arc point and later ones begin there, so the text
        // runs away from the ring.
        if (i <= half)
            origin = QPointF(at.x() - lw, at.y() - lh / 2);
        // Has to come after the test above, which also matches the middle index; this replaces its
        // origin with one centred over the point.
        if (i == half && last % 2 == 0)
            origin = QPointF(at.x() - lw / 2, at.y() - lh);
        if (i > half)
            origin = QPointF(at.x(), at.y() - lh / 2);
        label.frame = QRectF(origin, QSizeF(lw, lh));
        // The key is the entry's index, which setValue uses to light a name and backgroundClick to
        // choose it.
        textLeyers.insert(i, label);
    }
    update();
}

void StateSliderView::paintEvent(QPaintEvent*)
{
    if (textLeyers.isEmpty())
        return;
    QPainter painter(this);
    painter.setFont(stateFont(OrvelFontType::regular, labelFontSize));
    painter.setPen(Qt::white);
    for (const auto& label : std::as_const(textLeyers)) {
        painter.setOpacity(label.opacity);
        painter.drawText(label.frame, Qt::AlignCenter, label.text);
    }
}

// ---- pointer input

void StateSliderView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    // Paired with the unLock in mouseReleaseEvent, so the model stays locked for the whole drag.
    if (model_)
        model_->lock();
    isTrackingEvent = true;
    startY = windowYUp(this, event);
    startValue = model_ ? model_->getValue() : 0;
    pressAt_ = event->position();
    moved_ = false;
}

void StateSliderView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!isTrackingEvent)
        return;
    // Movement up to 3 points still counts as a click. Once passed, the flag stays set even if the
    // pointer returns to its start.
    if ((event->position() - pressAt_).manhattanLength() > 3)
        moved_ = true;
    // Ten points of travel make one step, cut towards zero: from index 1, 25 points up gives 3,
    // while 9 points either way changes nothing. Counting from the press keeps the remainders from
    // being lost between moves.
    auto n = startValue + static_cast<std::int64_t>(std::trunc((windowYUp(this, event) - startY) / 10));
    if (n > static_cast<std::int64_t>(std::trunc(maxV)))
        n = static_cast<std::int64_t>(std::trunc(maxV));
    if (n < static_cast<std::int64_t>(std::trunc(minV)))
        n = static_cast<std::int64_t>(std::trunc(minV));
    choose(static_cast<std::int32_t>(n));
}

void StateSliderView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    isTrackingEvent = false;
    // Unlocked before the click is handled, so a choice made by clicking a name is written after
    // the lock has ended.
    if (model_)
        model_->unLock();
    if (!moved_)
        backgroundClick(event->position());
}

void StateSliderView::keyPressEvent(QKeyEvent* event)
{
    const auto last = static_cast<std::int64_t>(std::trunc(maxV));
    // Keeps the lower bound from passing the upper one when the model has no entries.
    const auto first = std::min(static_cast<std::int64_t>(std::trunc(minV)), last);
    // A disabled knob or one without a model takes no step, and the key goes on to the base class.
    // Past this test model_ is known to be set.
    const auto wanted = isEnabled_ && model_ ? ControlParts::steppedPosition(event, value_, first, last) : std::nullopt;
    if (!wanted) {
        QWidget::keyPressEvent(event);
        return;
    }
    model_->lock();
    choose(static_cast<std::int32_t>(*wanted));
    model_->unLock();
}

void StateSliderView::backgroundClick(const QPointF& point)
{
    // The first frame that holds the point wins and ends the search; a click beside the names
    // changes nothing.
    for (auto label = textLeyers.cbegin(); label != textLeyers.cend(); ++label) {
        // Edges included.
        const QRectF& box = label->frame;
        if (point.x() >= box.left() && point.x() <= box.right() && point.y() >= box.top() &&
            point.y() <= box.bottom()) {
            choose(label.key());
            return;
        }
    }
}

const bool NibLoadable::Registered::stateSliderView = NibLoadable::registerClass<StateSliderView>();
