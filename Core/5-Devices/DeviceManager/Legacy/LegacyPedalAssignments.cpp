// The P1 and P2 assignments of the Tessaly and the Cendral: the pedal and its
// presets name an assigned parameter by its offset in the engine's list of
// assignable parameters. Expression settings reach the pedal with the whole
// current preset.

#include "DeviceManager/Legacy/LegacyPedal.h"
#include "Profiles/ModelProfile.h"
#include "Parsers/JSON_Parser.h"
#include "Models/DCPreset.h"
#include "Utils/DroppedException.h"

namespace DC {

namespace {

// The assignable parameters of an engine, by its selector; none when the model has no such list.
const std::vector<std::string_view>* assignableOf(DeviceType type, int selector)
{
    // The pointer handed back points into the profile's own map; the caller reads through it and
    // owns nothing.
    const auto& assignments = profileOf(type).protocol.knobAssignments;
    const auto it = assignments.find(selector);
    return it == assignments.end() ? nullptr : &it->second;
}

} // namespace

// Offsets count from 0, so a list of five parameters answers 0 to 4. A negative offset, one past
// the end, or an engine without a list gives an empty string, which the callers store as the id.
std::string LegacyPedal::getIDFromEffectAndOffset(int selector, int offset) const
{
    const auto* list = assignableOf(mDeviceType.load(), selector);
    // The sign is tested before the cast because size() is unsigned and the comparison is made in
    // that type.
    if (!list || offset < 0 || static_cast<std::size_t>(offset) >= list->size())
        return {};
    return std::string((*list)[static_cast<std::size_t>(offset)]);
}

// The inverse of getIDFromEffectAndOffset. It gives -1 when the engine has no list or the list
// lacks the name, so a caller must test the sign before using the result as an offset.
int LegacyPedal::getOffsetFromEffectAndID(int selector, const std::string& parameter) const
{
    const auto* list = assignableOf(mDeviceType.load(), selector);
    if (!list)
        return -1;
    const auto it = std::find(list->begin(), list->end(), parameter);
    return it == list->end() ? -1 : static_cast<int>(it - list->begin());
}

std::pair<std::string, std::string> LegacyPedal::getAssignedIDsFromConditions(int selector, unsigned p1,
                                                                              unsigned p2) const
{
    // A negative selector, such as the -1 a fresh ParametersAssignment holds, gives two empty ids
    // without a lookup.
    if (selector < 0)
        return {};
    return {getIDFromEffectAndOffset(selector, static_cast<int>(p1)),
            getIDFromEffectAndOffset(selector, static_cast<int>(p2))};
}

// Copies the whole struct under the lock, so the selector and both ids are read as one and the
// caller needs no lock afterwards.
ParametersAssignment LegacyPedal::getAssignment() const
{
    std::lock_guard lock(assignmentMutex);
    return assignment;
}

// The optional is filled on every call; before an assignment is known, the pair holds two empty
// strings.
std::optional<std::pair<std::string, std::string>> LegacyPedal::legacyKnobAssignment() const
{
    const auto current = getAssignment();
    return std::make_pair(current.p1, current.p2);
}

// Parameter "19" gives the engine, and the preset's JSON gives two offsets that are turned into
// ids with that engine's list. The result is empty without a current state or that parameter;
// otherwise P1 comes first and P2 second, either of which may be an empty id.
std::vector<std::string> LegacyPedal::initialAssignedFromPreset()
{
    std::vector<std::string> assigned;
    try {
        if (!mCurrentState)
            return assigned;
        const auto cell = mCurrentState->getParameterValue("19");
        if (!cell)
            return assigned;
        const int selector = cell->load();
        const auto preset = mCurrentState->currentPresetCopy();
        const auto [o1, o2] = JSON_Parser::parseAssignedParamsOffsets(preset ? preset->getJsonParameters() : "");
        assigned.push_back(getIDFromEffectAndOffset(selector, o1));
        assigned.push_back(getIDFromEffectAndOffset(selector, o2));
        // The lookups are finished before the lock is taken, and the three fields change under one
        // lock, so getAssignment cannot pair the new selector with the old ids.
        std::lock_guard lock(assignmentMutex);
        assignment.selector = selector;
        assignment.p1 = assigned[0];
        assignment.p2 = assigned[1];
    } catch (...) {
        log.opError_Info(droppedExceptionText("DC::LegacyPedal::initialAssignedFromPreset"));
    }
    return assigned;
}

// Here pot 0 is P1 and any other number is P2, whereas sendParameterAssignment numbers the two
// slots 1 and 2.
void LegacyPedal::potAssignedFromPedal(int pot, int offset)
{
    try {
        if (profileOf(mDeviceType.load()).protocol.ignoresKnobReports || !mCurrentState)
            return;
        const auto cell = mCurrentState->getParameterValue("19");
        if (!cell)
            return;
        const std::string parameter = getIDFromEffectAndOffset(cell->load(), offset);
        {
            // The lock covers just this store. It is not recursive, so a listener that called
            // getAssignment during the notification below would deadlock if it were still held.
            std::lock_guard lock(assignmentMutex);
            (pot == 0 ? assignment.p1 : assignment.p2) = parameter;
        }
        mCurrentState->setAssignment(pot, offset);
        notifyCurrentState("DC::LegacyPedal::potAssignedFromPedal", false, false);
    } catch (...) {
        log.opError_Receive(droppedExceptionText("DC::LegacyPedal::potAssignedFromPedal"));
    }
}

// The choice travels inside the preset: the id becomes an offset in the current engine's list, the
// offset is written into the JSON parameters, and the changed preset is set as the current one.
// Slots other than 1 and 2 are ignored.
void LegacyPedal::sendParameterAssignment(const std::string& parameter, int slot)
{
    if ((slot != 1 && slot != 2) || !mCurrentState)
        return;
    try {
        const auto cell = mCurrentState->getParameterValue("19");
        if (!cell)
            return;
        {
            std::lock_guard lock(assignmentMutex);
            (slot == 1 ? assignment.p1 : assignment.p2) = parameter;
        }
        const int offset = getOffsetFromEffectAndID(cell->load(), parameter);
        // Leaving here keeps a -1 from reaching the unsigned cast below, where it would turn into
        // 4294967295.
        if (offset < 0)
            return;
        const auto copy = mCurrentState->currentPresetCopy();
        if (!copy)
            return;
        std::string text = copy->getJsonParameters();
        JSON_Parser::updateAssignedParams(text, static_cast<std::uint32_t>(offset), slot);
        copy->setJsonParameters(text);
        mCurrentState->setCurrentPreset(copy, Source::APP);
    } catch (...) {
        log.opError_Info(droppedExceptionText("DC::LegacyPedal::sendParameterAssignment"));
    }
}

// Neither argument is read: what goes out is built from the current state, so the expression
// settings must already be in it.
void LegacyPedal::setExpressionParameterHardware(const Expressions&, bool)
{
    if (!mCurrentState)
        return;
    // This has to come before the copy is taken, or the preset sent would lack the latest edits of
    // the current state.
    mCurrentState->updatePresetFromCurrentState();
    if (const auto copy = mCurrentState->currentPresetCopy())
        setCurrentPresetMidiDevice(copy, false);
    markChanged(true);
    checkReadWriteAwailability();
}

} // namespace DC
