/*
 * Spreads a map of parameter values over a pedal's controls and tells whether that changed what
 * they show. updateCurrentState reads the values before and after applyCurrentState and compares
 * the two lists, so a caller can leave out a redraw when nothing moved. The pedal type's look
 * picks the special cases for cabinets, tap lamps and engine knobs.
 */
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Pedal3DObject.h"

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Looks/PedalLook3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/AltLabel3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Knob3D.h"

#include <vector>

Pedal3DObject::Pedal3DObject(const std::string& name, int id, PedalType3D pedaType)
    : ShapeObject(name), pedalType_(pedaType), pedalID_(id)
{
}

namespace {

// Every value the controls show, in the order of the table.
std::vector<qint64> shownValues(const QMap<QString, Control3DPtr>& controls)
{
    // Two slots per control, with 0 where there is no second value, keep both lists aligned for
    // the comparison: the map is read in key order, and applying a state adds or removes no
    // control.
    std::vector<qint64> values;
    values.reserve(static_cast<std::size_t>(controls.size()) * 2);
    for (const auto& control : controls) {
        values.push_back(control ? control->getCurrentValue() : 0);
        const auto engine = std::dynamic_pointer_cast<Knob3DEngine>(control);
        values.push_back(engine ? engine->currentValue2() : 0);
    }
    return values;
}

} // namespace

bool Pedal3DObject::updateCurrentState(const QMap<QString, qint64>& state)
{
    const auto before = shownValues(controls_);
    applyCurrentState(state);
    return shownValues(controls_) != before;
}

void Pedal3DObject::applyCurrentState(const QMap<QString, qint64>& state)
{
    const PedalLook3D& look = pedalLook3D(pedalType_);
    for (auto it = controls_.cbegin(); it != controls_.cend(); ++it) {
        const QString& id = it.key();
        const Control3DPtr& control = it.value();
        const QString key = id.toLower();
        if (const auto value = state.constFind(key); value != state.cend()) {
            if (look.cabPositions > 0 && key == QLatin1String("cab")) {
                // Wraps the value into the model's positions: 7 with 3 positions shows 1.
                control->setCurrentValue(*value % look.cabPositions, false, false);
                continue;
            }
            if (look.ignoresTapLedState && key == QLatin1String("tap led"))
                continue;
            if (look.engineKnobShowsSecondType && key == QLatin1String("type"))
                if (const auto engine = std::dynamic_pointer_cast<Knob3DEngine>(control)) {
                    // Without a "_type" entry the second type is -1, and a "dual" of 0 forces it
                    // back to -1; without a "dual" entry it stays as set.
                    engine->setCurrentValue2(state.value(QStringLiteral("_type"), -1));
                    if (const auto dual = state.constFind(QStringLiteral("dual")); dual != state.cend() && *dual == 0)
                        engine->setCurrentValue2(-1);
                }
            control->setCurrentValue(*value, false, false);
            if (const auto glow = controls_.constFind(id + QStringLiteral(" GLOW")); glow != controls_.cend())
                (*glow)->setCurrentValue(*value, false, false);
        }
        // Comes last, so a lamp state overrides the value just set; this step does not touch the
        // glow.
        if (const auto lamp = state.constFind(key + QStringLiteral(" led")); lamp != state.cend())
            control->setCurrentValue(*lamp, false, false);
    }
}

void Pedal3DObject::updateParam12(const QStringList& captions)
{
    const auto label = [this](const char* id) {
        return std::dynamic_pointer_cast<AltLabel3D>(controls_.value(QLatin1String(id)));
    };
    // A missing label or a short caption list leaves the old text in place.
    if (const auto first = label("AltLabel1"); first && !captions.isEmpty())
        first->setAltLabelText(captions[0].toStdString());
    if (const auto second = label("AltLabel2"); second && captions.size() >= 2)
        second->setAltLabelText(captions[1].toStdString());
}
