/*
 * Fills a ring by a knob's value and keeps it placed round that knob. The setters only store what
 * they are given; `update()` writes colours and angles into the node and then follows the target.
 * `setCurrentValue` computes the filled fraction and calls `update()` itself, while after another
 * setter the caller must do so for the change to show.
 */
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/KnobValueIndicator3D.h"

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Looks/PedalLook3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Pedal3DObject.h"

#include "SystemLayer/AppSettings.h"

KnobValueIndicator3D::KnobValueIndicator3D(qint64 min, qint64 max, const std::string& name)
    : Control3DObject(name), minValue_(min), maxValue_(max)
{
}

void KnobValueIndicator3D::setMinMax(qint64 min, qint64 max)
{
    // The filled fraction is not recomputed here; it follows the new range at the next
    // `setCurrentValue`.
    minValue_ = min;
    maxValue_ = max;
}

void KnobValueIndicator3D::setColors(const glm::vec4& foreground, const glm::vec4& background)
{
    foregroundColor_ = foreground;
    backgroundColor_ = background;
}

void KnobValueIndicator3D::setAngles(float startAngle, float rotationAngle)
{
    startAngle_ = startAngle;
    rotationAngle_ = rotationAngle;
}

void KnobValueIndicator3D::setPedalType3D(PedalType3D type)
{
    pedalType3D_ = type;
    // Replaces any colours given earlier through `setColors`. The getters are virtual, so a
    // subclass can choose its own.
    foregroundColor_ = getForegroundColor(type);
    backgroundColor_ = getBackgroundColor(type);
}

glm::vec4 KnobValueIndicator3D::getForegroundColor(PedalType3D) const
{
    // The same for all models; only the background depends on the type.
    return {235.0f / 255, 205.0f / 255, 87.0f / 255, 1};
}

glm::vec4 KnobValueIndicator3D::getBackgroundColor(PedalType3D type) const
{
    return pedalLook3D(type).indicatorBackground;
}

void KnobValueIndicator3D::setCurrentValue(qint64 value, bool, bool)
{
    setCurrentValueField(value);
    const float span = static_cast<float>(static_cast<double>(maxValue_) - static_cast<double>(minValue_));
    // In a range of 0 to 255, value 51 fills 0.2 of the arc. The fraction is not clamped, so a
    // value outside the range gives one below 0 or above 1.
    progress.progressValue =
        span == 0 ? 0 : static_cast<float>(static_cast<double>(value) - static_cast<double>(minValue_)) / span;
    update();
}

void KnobValueIndicator3D::update()
{
    if (colors.progressForegroundColor != foregroundColor_)
        colors.progressForegroundColor = foregroundColor_;
    if (colors.progressBackgroundColor != backgroundColor_)
        colors.progressBackgroundColor = backgroundColor_;
    if (angles.startAngle != startAngle_)
        angles.startAngle = startAngle_;
    if (angles.rotationAngle != rotationAngle_)
        angles.rotationAngle = rotationAngle_;
    // Colours and angles are already written at this point, so a parked ring has them too.
    if (!target_) {
        setPosition({-1000, 0, 0});
        return;
    }
    const auto style = AppSettings::centralPanel::getPedalPresentationStyle();
    // Divides the ring's sizes: its scale is 0.0005 when all pedals are shown and 0.001 otherwise.
    const float w = style == PedalPresentationStyle::allPedals ? 2.0f : 1.0f;

    // Remembers one control per pedal, the latest replacing the one before. A target that is no
    // control, or whose parent is no pedal, leaves the map as it was.
    if (const auto control = std::dynamic_pointer_cast<Control3DObject>(target_))
        if (const auto pedal = std::dynamic_pointer_cast<Pedal3DObject>(control->parent.lock()))
            lastSelectedControlId_[pedal->pedalID()] = control->controlId();

    angles.outerRadius = 0.37f;
    if (target_->modelName == "LegacyKnob" || target_->modelName == "HalvornKnob")
        angles.outerRadius = 0.3f;
    // This model is used at more than one scale, so the radius depends on it. The limit shrinks
    // with the view: 0.00055 with all pedals shown, 0.0011 otherwise.
    if (target_->modelName == "7AngleKnob2")
        angles.outerRadius = target_->scale().x > 0.0011f / w ? 0.425f : 0.34f;

    const glm::vec3 at = target_->position();
    // Lifted slightly above the target's origin along y, by 0.00001 at full size and half that
    // with all pedals shown.
    const glm::vec3 place{at.x, at.y + (0.001f / w) * 0.01f, at.z};
    if (position() != place)
        setPosition(place);
    const float s = 0.001f / w;
    if (scale() != glm::vec3(s))
        setScale(glm::vec3(s));
    // Only the tilt about x is taken over: a knob turns about y to show its value, and the ring
    // must not turn with it.
    if (rotation().x != target_->rotation().x)
        setRotation({target_->rotation().x, 0, 0});
}
