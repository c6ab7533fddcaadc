// The value path of an editor control: device values in, user values out, the
// edit lock against echoes, and the knob's typed entry.

#include "Registry/ValueFormat.h"
#include "Registry/ValueMapper.h"
#include "Editor/EditorModelViews.h"
#include "Utils/ThreadPool.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Editor {

namespace {

// The page buttons of the JQ layouts switch the central view through onPressed.
bool isPageButton(const std::string& controlId)
{
    return controlId == "EFFECT 1" || controlId == "EFFECT 2" || controlId == "DUAL/MIXER" || controlId == "Globals";
}

} // namespace

Control::Control(std::string viewId, ViewType viewType)
    : View(std::move(viewId), viewType), mappingStrategy(std::make_shared<DirectMappingStrategy>()),
      lockedUntil(Editor::now())
{
}

std::shared_ptr<Control> Control::sharedControl() { return lockControl(weak_from_this()); }

std::shared_ptr<Control> Control::lockControl(const std::weak_ptr<View>& weak)
{
    return std::static_pointer_cast<Control>(weak.lock());
}

bool Control::acceptsDeviceValues() const { return isUnlocked && Editor::now() >= lockedUntil.load(); }

std::string Control::valueText(std::int32_t v, std::int32_t t) const
{
    if (param && param->displayMapper)
        return param->displayMapper->map(v, t);
    return ValueFormat::decimal(v);
}

std::int32_t Control::positionOf(std::int32_t v, std::int32_t t) const
{
    return mappingStrategy ? mappingStrategy->mapToControlValue(t, v) : v;
}

void Control::showValueText(std::int32_t v, std::int32_t t)
{
    if (!param || valueObserver)
        return;
    const std::string text = valueText(v, t);
    storeText(text);
    if (onStringValueChanged)
        onStringValueChanged(text);
}

void Control::showDeviceValue(std::int32_t v, std::int32_t t)
{
    showValueText(v, t);
    if (onValueChanged)
        onValueChanged(positionOf(v, t), min, max);
}

bool Control::storeText(const std::string& text)
{
    std::lock_guard lock(stringValue_->mutex);
    if (stringValue_->text == text)
        return false;
    stringValue_->text = text;
    return true;
}

std::string Control::getStringValue() const
{
    std::lock_guard lock(stringValue_->mutex);
    return stringValue_->text;
}

void Control::setValue(std::int32_t v, bool notify)
{
    if (!acceptsDeviceValues())
        return;
    if (notify && onDeviceChange)
        onDeviceChange();
    storeAndShow(v);
}

void Control::storeAndShow(std::int32_t v)
{
    value = v;
    performOnMainThread([weak = weak_from_this(), v] {
        const auto self = lockControl(weak);
        if (!self)
            return;
        self->showDeviceValue(v, self->effectType);
        if (self->onValueUpdated)
            self->onValueUpdated(self);
    });
}

void Control::setStringValue(const std::string& text)
{
    if (!acceptsDeviceValues())
        return;
    if (!storeText(text))
        return;
    performOnMainThread([weak = weak_from_this(), text] {
        const auto self = lockControl(weak);
        if (self && self->param && !self->valueObserver && self->onStringValueChanged)
            self->onStringValueChanged(text);
    });
}

void Control::setEffectType(std::int32_t t)
{
    effectType = t;
    if (mappingStrategy && t >= 0) {
        const auto [low, high] = mappingStrategy->getRange(t);
        setMinMax(low, high);
    }
    performOnMainThread([weak = weak_from_this(), t] {
        if (const auto self = lockControl(weak))
            self->showDeviceValue(self->value, t);
    });
}

void Control::setMinMax(std::int32_t low, std::int32_t high)
{
    min = low;
    max = high;
}

void Control::setMappingStrategy(std::shared_ptr<IValueMappingStrategy> strategy)
{
    mappingStrategy = std::move(strategy);
    const std::int32_t t = effectType;
    if (mappingStrategy && t >= 0) {
        const auto [low, high] = mappingStrategy->getRange(t);
        setMinMax(low, high);
    }
}

void Control::setLayoutMappingStrategy(std::shared_ptr<IValueMappingStrategy> strategy)
{
    mappingStrategy = std::move(strategy);
    layoutMapping_ = mappingStrategy != nullptr;
    if (layoutMapping_) {
        const auto [low, high] = mappingStrategy->getRange(effectType);
        setMinMax(low, high);
    }
}

std::shared_ptr<IValueMappingStrategy> Control::getMappingStrategy() const { return mappingStrategy; }

std::int32_t Control::getValue() const { return positionOf(value, effectType); }

void Control::setValueToDevice(std::int32_t position, bool updateValue)
{
    lastSentToDevice = Editor::now();
    const std::int32_t t = effectType;
    const std::int32_t sent =
        updateValue ? (mappingStrategy ? mappingStrategy->mapToDeviceValue(t, position) : position) : value.load();
    if (updateValue)
        value = sent;
    send(sent, t);
}

void Control::send(std::int32_t sent, std::int32_t t)
{
    showValueText(sent, t);
    const auto self = sharedControl();
    if (onSendToDevice)
        onSendToDevice(self, sent);
    if (onValueUpdated)
        onValueUpdated(self);
    if (isPageButton(controlId) && onPressed)
        onPressed(self);
}

void Control::lock() { isUnlocked = false; }

void Control::unlock(std::int32_t milliseconds)
{
    // The new deadline first, so a device value arriving in between never
    // slips through under the old one.
    lockedUntil = Editor::now() + std::chrono::milliseconds(milliseconds);
    isUnlocked = true;
}

bool Control::hasRecentlySentToDevice(std::int32_t milliseconds) const
{
    const TimePoint sent = lastSentToDevice;
    if (sent == TimePoint::min())
        return false;
    return Editor::now() < sent + std::chrono::milliseconds(milliseconds);
}

void Control::setAssignement(std::int32_t slot)
{
    if (onAssignement)
        onAssignement(controlId, slot);
}

State Control::setExpressionToDevice(ExpressionParam e)
{
    if (!param)
        return State::Normal;
    auto& expression = param->expression;
    expression.name = controlId;
    expression.enabled = e.enabled;
    expression.toe = e.toe;
    expression.heel = e.heel;
    if (onExpressionToDevice)
        return onExpressionToDevice(controlId, expression);
    return State::Normal;
}

bool Control::isExpressionAssignable() const { return param && param->expressionAssignable; }

void Control::setName(const std::string& caption)
{
    const bool changed = caption != name;
    name = caption;
    if (changed && onSettingsChanged)
        onSettingsChanged();
}

// ---- Typed entry on a knob -------------------------------------------------------------

void Knob::startEdit()
{
    if (valueEditorFactory)
        valueEditor = valueEditorFactory();
}

void Knob::setText(const std::string& text)
{
    if (!valueEditor || !valueEditor->setValue)
        return;
    const auto deviceValue = valueEditor->setValue(text).second;
    // A value no int holds is not a value: nothing is stored or sent.
    if (!std::isfinite(deviceValue))
        return;
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    const auto truncated =
        static_cast<std::int32_t>(std::clamp(std::trunc(static_cast<double>(deviceValue)), lowest, highest));
    // The typed value is the one sent, held here: a pedal's report that
    // lands on the control meanwhile, or a lock that keeps its shown value,
    // changes what the knob shows next, never what goes out.
    isUnlocked = true;
    lastSentToDevice = Editor::now();
    storeAndShow(truncated);
    send(truncated, effectType);
}

std::string Knob::getText() const
{
    return valueEditor && valueEditor->getText ? valueEditor->getText() : std::string();
}

std::string Knob::getUnits() const
{
    return valueEditor && valueEditor->getUnits ? valueEditor->getUnits() : std::string();
}

} // namespace Editor
