/*
 * Converts between two scales: the model's value, 0 to maxV, and the handle's position in points,
 * 0 to maxSliderV. positionOf turns a value into a position; setValue takes a position and cuts
 * the value it stands for to a whole number, so callers that know the exact value store it again
 * afterwards. The travel is measured from the width by updateUIFromState, which has to run before
 * either conversion is of use. The mouse works in positions, keys and the accessible interface in
 * values through sendValue.
 */
#include "UI/Controllers/EditorPanel/EditorControls/Slider/Slider.h"

#include "UI/Controllers/EditorPanel/NibLoadable.h"
#include "UI/Controllers/EditorPanel/NibLoadableRegistrations.h"

#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Controllers/EditorPanel/EditorControls/ControlParts.h"
#include "UI/Controllers/EditorPanel/UIEditorControl.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

QWidget* makePart(QWidget* parent, const char* objectName, const QColor& color)
{
    auto* part = new QWidget(parent);
    part->setObjectName(QString::fromLatin1(objectName));
    // Presses pass through the parts to the slider, which tests them against the dot and the track
    // itself.
    part->setAttribute(Qt::WA_TransparentForMouseEvents);
    setIbBackgroundColor(part, color);
    return part;
}

} // namespace

Slider::Slider(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    nameLabel = new QLabel(this);
    nameLabel->setObjectName(QStringLiteral("nameLabel"));
    nameLabel->setAlignment(Qt::AlignCenter);
    nameLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette palette = nameLabel->palette();
    palette.setColor(QPalette::WindowText, OrvelColors::defaultTextColor());
    nameLabel->setPalette(palette);
    background = makePart(this, "background", OrvelColors::borderGray());
    progress = makePart(this, "progress", OrvelColors::knobValueArc());
    dot = makePart(this, "dot", OrvelColors::defaultTextColor());
    // Before the first layout the parts take the design's own size.
    resize(70, 38);
}

void Slider::setup(const std::shared_ptr<UIEditorView>& model)
{
    setup(std::dynamic_pointer_cast<UISliderControl>(model));
}

void Slider::setup(const std::shared_ptr<UISliderControl>& model)
{
    model_ = model;
    QFont font = OrvelFont::getFont(OrvelFontType::regular, 12);
    font.setPixelSize(12);
    nameLabel->setFont(font);
    if (model) {
        nameLabel->setText(model->getName().toUpper());
        // The model may keep the observer longer than the slider lives; the guarded pointer then
        // reads null.
        QPointer<Slider> self(this);
        // Values come on the main thread.
        model->registerValueObserver([self](std::int32_t value, std::int32_t, std::int32_t) {
            if (self)
                self->setValue(self->positionOf(value));
        });
    }
    updateUIFromState();
}

// The track is centred in what the caption leaves. At a height of 38 that is 24 points, so its top
// is 14 + 12 - 2 = 24. A view lower than the caption counts as 0 left, not less.
QRectF Slider::trackRect() const
{
    const double below = std::max(0.0, static_cast<double>(height() - captionHeight));
    return QRectF(0, captionHeight + below / 2 - trackHeight / 2.0, width(), trackHeight);
}

double Slider::positionOf(double value) const { return maxSliderV > 0 ? value / (maxV / maxSliderV) : 0; }

// Besides measuring, this puts the handle at the left end and leaves `values` alone, so
// resizeEvent has to place the handle again.
void Slider::updateUIFromState()
{
    background->setGeometry(trackRect().toRect());
    // Half the travel is half the track less half the dot and one point: at a width of 70 it is 35
    // - 5 - 1 = 29, and the travel 58. Below a width of 12 it turns negative, which the maxSliderV
    // > 0 checks treat as no travel.
    constConstant = background->width() / 2.0 - dotSide / 2.0 - 1;
    maxSliderV = 2 * constConstant;
    progressRightConstraint = constConstant;
    progressLeftConstraint = 0;
    switchFlag = false;
    placeParts();
}

void Slider::setValue(double x, bool send)
{
    const double c = constConstant;
    // The fill's one end stays near the middle and the other follows the handle. With c = 29 on a
    // track 70 wide, x = 40 gives a right inset of 18, so the fill runs from 29 to 52 with the dot
    // at its right end; x = 10 gives 10 to 41 with the dot at its left.
    if (x >= c) {
        switchFlag = true;
        progressRightConstraint = c - (x - c);
        progressLeftConstraint = c;
    } else {
        switchFlag = false;
        progressLeftConstraint = x;
        progressRightConstraint = c;
    }
    // Cut, not rounded: x = 29 of 58 stands for 127.5 and reads 127.
    values = maxSliderV > 0 ? static_cast<std::int32_t>(std::trunc(maxV / maxSliderV * x)) : 0;
    placeParts();
    // The model's observer calls this without `send`, so a change that came from the model is not
    // written back to it.
    if (send && model_)
        model_->setValue(values);
    if (QAccessible::isActive())
        notifyValueChanged(this, values);
}

void Slider::sendValue(std::int32_t value)
{
    // The handle's position for a value may read back one below it.
    setValue(positionOf(value));
    values = value;
    if (model_)
        model_->setValue(values);
    if (QAccessible::isActive())
        notifyValueChanged(this, values);
}

void Slider::placeParts()
{
    nameLabel->setGeometry(0, 0, width(), captionHeight);
    const QRectF track = trackRect();
    background->setGeometry(track.toRect());
    const double fillLeft = track.left() + progressLeftConstraint;
    const double fillRight = track.right() - progressRightConstraint;
    // On a very narrow track the two ends can cross; the width then stays at 0.
    progress->setGeometry(QRectF(fillLeft, track.top(), std::max(0.0, fillRight - fillLeft), trackHeight).toRect());
    const double dotLeft = switchFlag ? fillRight - dotSide : fillLeft;
    dot->setGeometry(QRectF(dotLeft, track.center().y() - dotSide / 2.0, dotSide, dotSide).toRect());
    // The radii are half the heights, so they follow the geometry set above.
    for (QWidget* part : {background, progress, dot})
        setIbCornerRadius(part, part->height() / 2.0);
}

void Slider::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The travel follows the width; the handle keeps its value.
    const std::int32_t kept = values;
    // The value is kept aside because setValue may read back one less; without restoring it,
    // repeated resizing could creep downwards.
    updateUIFromState();
    setValue(positionOf(kept));
    values = kept;
}

void Slider::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF at = event->position();
    if (dot->geometry().contains(at.toPoint())) {
        isTrackingEvent = true;
        startX = event->scenePosition().x();
        startValue = model_ ? model_->getValue() : 0;
        return;
    }
    // The track answers over the dot's height, so a press need not hit its four points.
    const QRectF track = trackRect();
    const QRectF band(track.left(), track.center().y() - dotSide / 2.0, track.width(), dotSide);
    if (!band.contains(at))
        return;
    isTrackingEvent = true;
    const double span = maxSliderV - minSliderV;
    // The press is scaled by its share of the track's width: on a track 70 wide, 35 gives half of
    // 58, so 29, and 70 gives the full 58. Clamping then holds x within the travel.
    double x = track.width() > 0 ? (at.x() - track.left()) / track.width() * span + minSliderV : 0;
    x = std::max(std::min(x, maxSliderV), minSliderV);
    setValue(x, true);
    startX = event->scenePosition().x();
    startValue = values;
}

void Slider::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!isTrackingEvent)
        return;
    // Counted from the value and pointer at the press, not from the last move, so the cuts to
    // whole values do not add up during a drag.
    double x = positionOf(static_cast<double>(startValue)) + (event->scenePosition().x() - startX);
    x = std::max(std::min(x, maxSliderV), minSliderV);
    setValue(x, true);
}

void Slider::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    isTrackingEvent = false;
}

void Slider::keyPressEvent(QKeyEvent* event)
{
    // A key that yields no step goes on to the base class, as does any key while the track is too
    // narrow for travel.
    const auto wanted = ControlParts::steppedPosition(event, values, 0, static_cast<std::int64_t>(std::trunc(maxV)));
    if (!wanted || maxSliderV <= 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    sendValue(static_cast<std::int32_t>(*wanted));
}

QString Slider::accessibleText() const { return nameLabel->text(); }

void Slider::setAccessibleValue(double value)
{
    // Clamped to the range, then rounded: 127.5 becomes 128.
    sendValue(static_cast<std::int32_t>(std::lround(std::clamp(value, 0.0, maxV))));
}

const bool NibLoadable::Registered::slider = NibLoadable::registerClass<Slider>();
