/*
 * Carries a control's value to the controls that follow it. A value enters through
 * `setCurrentValue`, or through `valueUpdated` when a followed control sends it. The base stores
 * it and runs the `currentValueDidSet` hook; a subclass such as `Knob3D` then calls
 * `updateObservables`, which sends either the value or a state per key. Followers are held weakly,
 * so one that has been destroyed is passed over.
 */
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Control3D.h"

#include "UI/Common/Models/LedColor.h"

#include <cmath>
#include <limits>

namespace {

const QString indicatorKey = QStringLiteral("KnobValueIndicator");

// The key as a number; none when it does not read as one.
std::optional<double> keyValue(const QString& key)
{
    bool ok = false;
    const double value = key.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace

void Control3DObserver::updateObservables(float value, float value2, bool flag)
{
    if (observables().isEmpty())
        return;
    if (udateObsStyle() == UpdateObservablesStyle::Default)
        updateDefaultObs(value, flag);
    else
        updateIfChoiceTypeObs(value, value2, flag);
}

void Control3DObserver::updateIfChoiceTypeObs(float value, float value2, bool flag)
{
    // A copy: a follower may change the lists it is reached through.
    const auto lists = observables();
    for (auto it = lists.cbegin(); it != lists.cend(); ++it) {
        if (it.key() == indicatorKey)
            continue;
        const auto key = keyValue(it.key());
        // With value 3 and second value 5, key "3" gets 1, key "5" gets 2, and "4" or a key that
        // is no number gets 0. If both values are equal, the first test wins and the state is 1.
        float state = 0;
        if (key && *key == static_cast<double>(value))
            state = 1;
        else if (key && *key == static_cast<double>(value2))
            state = 2;
        // The locked pointer keeps the follower alive for the length of the call.
        for (const auto& weak : it.value())
            if (const auto observer = weak.lock())
                observer->valueUpdated(state, flag);
    }
}

void Control3DObserver::updateDefaultObs(float value, bool flag)
{
    // Copied for the same reason as in `updateIfChoiceTypeObs`. Qt containers share their data, so
    // this costs little unless a list is changed meanwhile.
    const auto lists = observables();
    for (auto it = lists.cbegin(); it != lists.cend(); ++it) {
        if (it.key() == indicatorKey)
            continue;
        for (const auto& weak : it.value())
            if (const auto observer = weak.lock())
                observer->valueUpdated(value, flag);
    }
}

Control3DObject::Control3DObject(const std::string& name) : ShapeObject(name) {}

void Control3DObject::setCurrentValueField(qint64 value)
{
    // Stored before the hook runs, so an override reads the new value. The hook runs even when the
    // value is unchanged.
    currentValue_ = value;
    currentValueDidSet();
}

void Control3DObject::valueUpdated(float value, bool flag)
{
    // Only whole numbers arrive here; anything else is brought into range first.
    const double truncated = std::trunc(static_cast<double>(value));
    qint64 integer = 0;
    // Casting a float beyond the 64-bit range is undefined, so the limits, about 9.22e18, are cut
    // off slightly early at 9.2e18. NaN and the infinities give 0.
    if (std::isfinite(truncated))
        integer = truncated >= 9.2e18    ? std::numeric_limits<qint64>::max()
                  : truncated <= -9.2e18 ? std::numeric_limits<qint64>::min()
                                         : static_cast<qint64>(truncated);
    setCurrentValue(integer, true, flag);
}

void Control3DObject::setCurrentValue(qint64 value, bool, bool) { setCurrentValueField(value); }

void Control3DObject::addObserver(const QString& key, const std::shared_ptr<Control3DObject>& observer)
{
    // The list is created on the first use of a key. Adding the same observer twice makes it hear
    // each value twice.
    observables_[key].append(std::weak_ptr<Control3DObserver>(observer));
}

G3D::Material litLampMaterial(qint64 index)
{
    G3D::Material material = G3D::CustomMaterialLib::greenLightMat();
    // Cleared first, so an index that finds no colour stays black instead of keeping the green
    // lamp's emission.
    material.emissionColor = {0, 0, 0};
    // Checked before the cast to int: 4294967297 would otherwise wrap to 1 and light up in that
    // index's colour.
    if (index >= std::numeric_limits<int>::min() && index <= std::numeric_limits<int>::max())
        if (const auto color = LedColor::getColor(static_cast<int>(index)))
            material.emissionColor = {static_cast<float>(color->redF()), static_cast<float>(color->greenF()),
                                      static_cast<float>(color->blueF())};
    return material;
}
