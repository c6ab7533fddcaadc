// The P1 and P2 assignments of the Tessaly and the Cendral: the pedal and its
// presets name an assigned parameter by its offset in the engine's list of
// assignable parameters. Expression settings reach the pedal with the whole
// current preset.

#include "DeviceManager/Legacy/LegacyPedal.h"
#include "Parsers/JSON_Parser.h"
#include "Models/DCPreset.h"
#include "Utils/DroppedException.h"

namespace DC {

namespace {

using OffsetMap = std::map<int, std::vector<std::string>>;

const OffsetMap TessalyOffsetMap{
    {0, {"48", "49", "52", "50", "51", "69", "21", "22"}},
    {1, {"65", "66", "67", "115", "21", "22"}},
    {2, {"31", "32", "21", "22"}},
    {3, {"113", "105", "106", "107", "108", "109", "110", "111", "112", "114", "21", "22"}},
    {4, {"57", "58", "21", "22"}},
    {5, {"59", "61", "62", "63", "64", "21", "22"}},
    {6, {"53", "54", "56", "55", "21", "22"}},
    {7, {"28", "29", "30", "21", "22"}},
    {8, {"24", "25", "26", "21", "22"}},
    {9, {"34", "35", "36", "37", "39", "21", "22"}},
    {10, {"40", "41", "42", "43", "21", "22"}},
    {11, {"44", "45", "46", "68", "47", "21", "22"}},
};

const OffsetMap CendralOffsetMap{
    {0, {"31", "32", "30", "23", "22", "70"}},
    {1, {"38", "37", "23", "22", "70"}},
    {2, {"33", "34", "23", "22", "70"}},
    {3, {"25", "26", "27", "28", "24", "23", "22", "70"}},
    {4, {"55", "56", "57", "54", "23", "22", "70"}},
    {5, {"44", "46", "45", "47", "48", "43", "23", "22", "70"}},
    {6, {"52", "50", "49", "51", "23", "22", "70"}},
    {7, {"61", "59", "58", "23", "22", "70"}},
    {8, {"39", "42", "40", "23", "22", "70"}},
    {9, {"69", "68", "23", "22", "70"}},
    {10, {"64", "63", "62", "23", "22", "70"}},
    {11, {"65", "66", "67", "23", "22", "70"}},
};

const OffsetMap* offsetMapOf(DeviceType type)
{
    if (type == Tessaly)
        return &TessalyOffsetMap;
    if (type == Cendral)
        return &CendralOffsetMap;
    return nullptr;
}

const std::vector<std::string>* assignableOf(DeviceType type, int selector)
{
    const OffsetMap* map = offsetMapOf(type);
    if (!map)
        return nullptr;
    const auto it = map->find(selector);
    return it == map->end() ? nullptr : &it->second;
}

} // namespace

std::string LegacyPedal::getIDFromEffectAndOffset(int selector, int offset) const
{
    const auto* list = assignableOf(mDeviceType.load(), selector);
    if (!list || offset < 0 || static_cast<std::size_t>(offset) >= list->size())
        return {};
    return (*list)[static_cast<std::size_t>(offset)];
}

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
    if (selector < 0)
        return {};
    return {getIDFromEffectAndOffset(selector, static_cast<int>(p1)),
            getIDFromEffectAndOffset(selector, static_cast<int>(p2))};
}

ParametersAssignment LegacyPedal::getAssignment() const
{
    std::lock_guard lock(assignmentMutex);
    return assignment;
}

std::optional<std::pair<std::string, std::string>> LegacyPedal::legacyKnobAssignment() const
{
    const auto current = getAssignment();
    return std::make_pair(current.p1, current.p2);
}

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
        std::lock_guard lock(assignmentMutex);
        assignment.selector = selector;
        assignment.p1 = assigned[0];
        assignment.p2 = assigned[1];
    } catch (...) {
        log.opError_Info(droppedExceptionText("DC::LegacyPedal::initialAssignedFromPreset"));
    }
    return assigned;
}

void LegacyPedal::potAssignedFromPedal(int pot, int offset)
{
    try {
        if (mDeviceType.load() == Parrow || !mCurrentState)
            return;
        const auto cell = mCurrentState->getParameterValue("19");
        if (!cell)
            return;
        const std::string parameter = getIDFromEffectAndOffset(cell->load(), offset);
        {
            std::lock_guard lock(assignmentMutex);
            (pot == 0 ? assignment.p1 : assignment.p2) = parameter;
        }
        mCurrentState->setAssignment(pot, offset);
        notifyCurrentState("DC::LegacyPedal::potAssignedFromPedal", false, false);
    } catch (...) {
        log.opError_Receive(droppedExceptionText("DC::LegacyPedal::potAssignedFromPedal"));
    }
}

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

void LegacyPedal::setExpressionParameterHardware(const Expressions&, bool)
{
    if (!mCurrentState)
        return;
    mCurrentState->updatePresetFromCurrentState();
    if (const auto copy = mCurrentState->currentPresetCopy())
        setCurrentPresetMidiDevice(copy, false);
    markChanged(true);
    checkReadWriteAwailability();
}

} // namespace DC
