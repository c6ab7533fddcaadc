/*
 * Gives locked access to a preset's fields and builds presets and slots from one another.
 * Operations take the field mutex, the pedal-preset mutex for the marks, or both, and then work
 * through the preset's own methods or the shared copy helper. Where both are held the field mutex
 * is taken first; new code must keep that order, or two threads can deadlock. The field mutex is
 * not recursive, so a function holding it must not call another one here that locks it.
 */
#include "Models/PresetOperations.h"

#include "Parsers/JSON_Parser.h"
#include "Json/RapidJson.h"
#include "Utils/DroppedException.h"
#include "Models/PedalPreset.h"

#include <algorithm>
#include <cctype>
#include <functional>

namespace PresetOps {

namespace {

// One mutex for all presets, created on first use. Copying between two presets therefore needs a
// single lock, and no order between presets has to be kept.
std::mutex& fieldMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Field copies; callers hold fieldMutex.
void copyFields(Preset& target, const Preset& source)
{
    target.setName(source.getName(), false); // also sets the has-name flag
    target.engine = source.engine;
    target.shareDocumentOf(source);
    // The number is loaded and then stored because an atomic cannot be copied directly. Identifier
    // and marks are left to the callers, which differ in what they take over.
    target.number = source.number.load();
    target.deviceType = source.deviceType;
    target.setMembersFilledIn(source.membersFilledIn());
}

// Edits the top-level "time" member of a document; false when there is none.
bool editTime(std::string& text, const std::function<void(rapidjson::Value&)>& edit, double* read)
{
    rapidjson::Document document;
    JsonDepth::parse(document, text.c_str());
    if (document.HasParseError() || !document.IsObject())
        return false;
    const auto member = document.FindMember("time");
    if (member == document.MemberEnd() || !member->value.IsNumber())
        return false;
    if (read)
        *read = member->value.GetDouble();
    // The text is written back only when an edit was given, so a plain read leaves its formatting
    // alone. With an edit that sets 1, {"time":0} becomes {"time":1}; on a false return the text
    // is unchanged.
    if (edit) {
        edit(member->value);
        text = writeCompactJson(document);
    }
    return true;
}

} // namespace

std::shared_ptr<Preset> copy(const Preset& preset)
{
    auto out = std::make_shared<Preset>();
    std::lock_guard lock(fieldMutex());
    copyFields(*out, preset);
    std::lock_guard flags(pedalPresetMutex);
    out->isBlank = preset.isBlank;
    out->isReserved = preset.isReserved;
    return out;
}

std::shared_ptr<Preset> copyWithUUID(const Preset& preset)
{
    auto out = std::make_shared<Preset>();
    std::lock_guard lock(fieldMutex());
    copyFields(*out, preset);
    out->uuid = preset.uuid;
    return out;
}

std::shared_ptr<PedalPreset> makeSlot(const Preset& preset)
{
    auto out = std::make_shared<PedalPreset>();
    std::lock_guard lock(fieldMutex());
    copyFields(*out, preset);
    out->uuid = preset.uuid;
    std::lock_guard flags(pedalPresetMutex);
    out->isBlank = preset.isBlank;
    return out;
}

// makeSlot has released both mutexes by the time it returns, so the lock can be taken again here.
// The copy is marked as not blank even when the source slot is blank. The inner block ends before
// setIsChanged, which uses the same mutex and would otherwise wait on its own thread.
std::shared_ptr<PedalPreset> copySlot(const PedalPreset& slot)
{
    auto out = makeSlot(slot);
    {
        std::lock_guard flags(pedalPresetMutex);
        out->isBlank = false;
    }
    if (slot.getIsSlotEdit())
        out->markSlotEdit("PresetOps::copySlot");
    else
        out->setIsChanged(slot.getIsChanged(), "PresetOps::copySlot");
    return out;
}

void fill(Preset& target, const Preset& source)
{
    if (&target == &source)
        return;
    std::lock_guard lock(fieldMutex());
    copyFields(target, source);
    target.uuid = source.uuid;
    std::lock_guard flags(pedalPresetMutex);
    target.isBlank = source.isBlank;
    target.isReserved = source.isReserved;
}

// The returned string is the caller's own, usable after the lock is gone. Calling json, editing
// the text and then calling setJson takes the lock twice, so a change made by another thread in
// between would be overwritten.
std::string json(const Preset& preset)
{
    std::lock_guard lock(fieldMutex());
    return preset.getJsonParameters();
}
void setJson(Preset& preset, const std::string& text)
{
    std::lock_guard lock(fieldMutex());
    preset.setJsonParametersUnsafe(text);
}
std::int32_t number(const Preset& preset)
{
    std::lock_guard lock(fieldMutex());
    return preset.number;
}
void setNumber(Preset& preset, std::int32_t value)
{
    std::lock_guard lock(fieldMutex());
    preset.number = value;
}
std::int32_t engine(const Preset& preset)
{
    std::lock_guard lock(fieldMutex());
    return preset.engine;
}
void setEngine(Preset& preset, std::int32_t value)
{
    std::lock_guard lock(fieldMutex());
    preset.engine = value;
    // Noted under the same lock as the new value. The setters for number and identifier do not
    // call noteChange.
    preset.noteChange();
}
std::int32_t deviceType(const Preset& preset)
{
    std::lock_guard lock(fieldMutex());
    return preset.deviceType;
}
void setDeviceType(Preset& preset, std::int32_t type)
{
    std::lock_guard lock(fieldMutex());
    preset.deviceType = type;
    preset.noteChange();
}
std::string uuid(const Preset& preset)
{
    std::lock_guard lock(fieldMutex());
    return preset.uuid.getString();
}
void setUuid(Preset& preset, const CoreTypes::UUID& id)
{
    std::lock_guard lock(fieldMutex());
    preset.uuid = id;
}
bool isBlank(const Preset& preset)
{
    // The marks are guarded by the pedal-preset mutex alone, so a mark and a field read through
    // two calls need not belong to the same moment.
    std::lock_guard flags(pedalPresetMutex);
    return preset.isBlank;
}
void setBlank(Preset& preset, bool blank)
{
    std::lock_guard flags(pedalPresetMutex);
    preset.isBlank = blank;
}
bool isReserved(const Preset& preset)
{
    std::lock_guard flags(pedalPresetMutex);
    return preset.isReserved;
}
void setReserved(Preset& preset, bool reserved)
{
    std::lock_guard flags(pedalPresetMutex);
    preset.isReserved = reserved;
}

bool isChanged(const std::shared_ptr<Preset>& preset)
{
    // A null pointer also casts to null and so reports false.
    const auto slot = std::dynamic_pointer_cast<PedalPreset>(preset);
    return slot && slot->getIsChanged();
}

Values getParameters(const Preset& preset)
{
    std::lock_guard lock(fieldMutex());
    // A failed read is logged and becomes an empty map, so callers cannot tell it from a preset
    // without values.
    try {
        return preset.getParameters();
    } catch (...) {
        logDroppedException();
        return {};
    }
}

void updateParameters(Preset& preset, const Values& values)
{
    // Nothing is caught here, unlike in getParameters: an exception would reach the caller, with
    // the lock released on the way.
    std::lock_guard lock(fieldMutex());
    preset.updateParameters(values);
}

Expressions getExpressionParameters(const Preset& preset)
{
    std::lock_guard lock(fieldMutex());
    try {
        return preset.getExpressionParameters();
    } catch (...) {
        logDroppedException();
        return {};
    }
}

void updateExpressionList(Preset& preset, const Expressions& expressions)
{
    std::lock_guard lock(fieldMutex());
    preset.updateExpressionList(expressions);
}

void updateAssignement(Preset& preset, std::int32_t knob, std::int32_t offset)
{
    std::lock_guard lock(fieldMutex());
    preset.updateAssignement(knob, offset);
}

void updateImpulses(Preset& preset, const std::string& first, const std::string& second)
{
    std::lock_guard lock(fieldMutex());
    preset.updateImpulses(first, second);
}

// Holds the lock over reading, editing and storing, so no other operation here can slip in
// between. The time is cut to a whole number before the test: 0.4 counts as 0, the document gets 1
// and the caller gets 0, while 350 is returned with the document untouched.
std::optional<std::uint16_t> repairKavrinthTime(Preset& preset)
{
    std::lock_guard lock(fieldMutex());
    auto text = preset.getJsonParameters();
    double read = 0;
    if (!editTime(text, {}, &read))
        return std::nullopt;
    const auto time = static_cast<std::uint16_t>(read);
    if (time == 0) {
        editTime(
            text, [](rapidjson::Value& value) { value.SetInt(1); }, nullptr);
        preset.setJsonParameters(text);
    }
    return time;
}

float getTime(const Preset& preset)
{
    std::lock_guard lock(fieldMutex());
    return preset.getTime();
}

void setTime(Preset& preset, float time)
{
    std::lock_guard lock(fieldMutex());
    preset.setTime(time);
}

} // namespace PresetOps
