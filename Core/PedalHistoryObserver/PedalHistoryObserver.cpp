#include "PedalHistoryObserver/PedalHistoryObserver.h"

#include "Models/PresetOperations.h"
#include "Utils/DCChrono.h"

using Snapshot = PedalHistoryObserver::Snapshot;
using Slots = PedalHistoryObserver::Slots;

namespace {
bool sameEvent(const PedalHistoryModel& a, const PedalHistoryModel& b)
{
    return a.type == b.type && a.presetNumber == b.presetNumber && a.name == b.name;
}
} // namespace

HistorySaveResult PedalHistoryObserver::saveHistoryEvent(PedalHistoryModel entry, const Snapshot& parameters)
{
    std::lock_guard lock(mMutex);
    return saveLocked(std::move(entry), parameters);
}

HistorySaveResult PedalHistoryObserver::saveLocked(PedalHistoryModel entry, const Snapshot& parameters)
{
    bool dropped = false;
    if (mSelectedIndex >= 0 && static_cast<std::size_t>(mSelectedIndex) + 1 < mEntries.size()) {
        for (auto i = static_cast<std::size_t>(mSelectedIndex) + 1; i < mEntries.size(); ++i)
            mSnapshots.erase(mEntries[i].uuid.getString());
        mEntries.resize(static_cast<std::size_t>(mSelectedIndex) + 1);
        dropped = true;
    }
    mSelectedIndex = -1;
    entry.uuid = CoreTypes::generateUUID();
    mSnapshots[entry.uuid.getString()] = parameters;

    HistorySaveResult result;
    if (!dropped && mLastAdded && !mEntries.empty() && sameEvent(*mLastAdded, entry)) {
        const auto last = mEntries.size() - 1;
        mSnapshots.erase(mEntries[last].uuid.getString());
        mEntries[last] = entry;
        mLastAdded = entry;
        mSelectedIndex = static_cast<std::int32_t>(last);
        result.kind = HistorySaveResult::REWRITTEN;
        result.index = static_cast<std::int32_t>(last);
        result.entry = entry;
        return result;
    }
    for (std::size_t i = 0; i < mEntries.size(); ++i) {
        auto& old = mEntries[i];
        if (old.name == entry.name && old.presetNumber == entry.presetNumber && entry.date - old.date <= 1 &&
            entry.date >= old.date) {
            mSnapshots.erase(old.uuid.getString());
            old = entry;
            result.kind = HistorySaveResult::REWRITTEN;
            result.index = static_cast<std::int32_t>(i);
            result.entry = entry;
            return result;
        }
    }
    mEntries.push_back(entry);
    mLastAdded = entry;
    result.kind = dropped ? HistorySaveResult::APPENDED_AFTER_DROP : HistorySaveResult::APPENDED;
    result.index = static_cast<std::int32_t>(mEntries.size() - 1);
    result.entry = entry;
    return result;
}

std::optional<HistorySaveResult> PedalHistoryObserver::addValueEvent(
    PedalHistoryType type, const std::string& name, const std::string& startText, const std::string& finalText,
    std::int32_t previous, std::int32_t value, std::int32_t presetNumber, const Snapshot& parameters,
    const Slots& slots, const std::vector<std::uint16_t>& changed, bool force)
{
    if (previous == value && !force)
        return std::nullopt;
    std::lock_guard lock(mMutex);
    PedalHistoryModel entry;
    entry.name = name;
    entry.type = type;
    entry.presetNumber = presetNumber;
    entry.presetNumberText = std::to_string(presetNumber);
    entry.date = DCChrono::timeNow();
    entry.finalValue = value;
    entry.finalValueText = finalText;
    entry.presets = slots;
    entry.changedPresets = changed;
    if (mLastAdded && sameEvent(*mLastAdded, entry)) {
        entry.startValue = mLastAdded->startValue;
        entry.startValueText = mLastAdded->startValueText;
        entry.startTime = mLastAdded->startTime;
    } else {
        entry.startValue = previous;
        entry.startValueText = startText;
    }
    return saveLocked(std::move(entry), parameters);
}

PedalHistoryModel PedalHistoryObserver::textEntry(PedalHistoryType type, const std::string& name,
                                                  const std::string& text, std::int32_t presetNumber,
                                                  const Slots& slots, const std::vector<std::uint16_t>& changed) const
{
    PedalHistoryModel entry;
    entry.name = name;
    entry.type = type;
    entry.stringValue = text;
    entry.isStringParameter = true;
    entry.presetNumber = presetNumber;
    entry.presetNumberText = std::to_string(presetNumber);
    entry.date = DCChrono::timeNow();
    entry.presets = slots;
    entry.changedPresets = changed;
    return entry;
}

std::optional<HistorySaveResult> PedalHistoryObserver::addEventParameterChanged(
    const std::string& name, const std::string& startText, const std::string& finalText, std::int32_t previous,
    std::int32_t value, std::int32_t presetNumber, const Snapshot& parameters, const Slots& slots,
    const std::vector<std::uint16_t>& changed, bool force)
{
    return addValueEvent(PedalHistoryType::PARAMETER, name, startText, finalText, previous, value, presetNumber,
                         parameters, slots, changed, force);
}

std::optional<HistorySaveResult> PedalHistoryObserver::addEventParameterChanged(
    const std::string& name, const std::string& text, std::int32_t presetNumber, const Snapshot& parameters,
    const Slots& slots, const std::vector<std::uint16_t>& changed, bool)
{
    return saveHistoryEvent(textEntry(PedalHistoryType::PARAMETER, name, text, presetNumber, slots, changed),
                            parameters);
}

std::optional<HistorySaveResult> PedalHistoryObserver::addEventConfigChanged(const std::string& name,
                                                                             const std::string& text,
                                                                             std::int32_t presetNumber,
                                                                             const Snapshot& parameters)
{
    return saveHistoryEvent(textEntry(PedalHistoryType::CONFIG, name, text, presetNumber, {}, {}), parameters);
}

std::optional<HistorySaveResult> PedalHistoryObserver::addEventConfigChanged(
    const std::string& name, const std::string& startText, const std::string& finalText, std::int32_t previous,
    std::int32_t value, std::int32_t presetNumber, const Snapshot& parameters)
{
    return addValueEvent(PedalHistoryType::CONFIG, name, startText, finalText, previous, value, presetNumber,
                         parameters, {}, {}, false);
}

std::optional<HistorySaveResult> PedalHistoryObserver::addEventMiscChanged(const std::string& name,
                                                                           const std::string& text,
                                                                           std::int32_t presetNumber,
                                                                           const Snapshot& parameters)
{
    return saveHistoryEvent(textEntry(PedalHistoryType::MISC, name, text, presetNumber, {}, {}), parameters);
}

std::optional<HistorySaveResult> PedalHistoryObserver::addEventMiscChanged(
    const std::string& name, const std::string& startText, const std::string& finalText, std::int32_t previous,
    std::int32_t value, std::int32_t presetNumber, const Snapshot& parameters)
{
    return addValueEvent(PedalHistoryType::MISC, name, startText, finalText, previous, value, presetNumber,
                         parameters, {}, {}, false);
}

HistorySaveResult PedalHistoryObserver::addEvent(PedalHistoryType type, const Slots& slots,
                                                 const std::vector<std::uint16_t>& changed, float time)
{
    PedalHistoryModel entry;
    entry.name = "SWAP PRESETS";
    entry.type = type;
    entry.date = DCChrono::timeNow();
    entry.presets = slots;
    entry.changedPresets = changed;
    entry.startTime = time;
    entry.finalTime = time;
    return saveHistoryEvent(std::move(entry), {});
}

HistorySaveResult PedalHistoryObserver::addPresetSelected(std::int32_t number, const std::shared_ptr<Preset>& preset,
                                                          const Snapshot& parameters, const Slots& slots,
                                                          const std::vector<std::uint16_t>& changed)
{
    PedalHistoryModel entry;
    entry.name = "APPLY PRESET";
    entry.type = PedalHistoryType::PRESET_APPLIED;
    entry.presetNumber = number;
    entry.presetNumberText = std::to_string(number);
    entry.date = DCChrono::timeNow();
    if (preset) {
        const auto time = PresetOps::getTime(*preset);
        entry.startTime = time;
        entry.finalTime = time;
    }
    entry.presets = slots;
    entry.changedPresets = changed;
    return saveHistoryEvent(std::move(entry), parameters);
}

void PedalHistoryObserver::setZeroPoint(const std::shared_ptr<Preset>& preset)
{
    std::lock_guard lock(mMutex);
    mZeroPoint = preset;
}
void PedalHistoryObserver::updateZeroPoint(const std::shared_ptr<PedalPreset>&) {}
void PedalHistoryObserver::updateZeroPoint(const Slots&) {}

std::vector<PedalHistoryModel> PedalHistoryObserver::entries() const
{
    std::lock_guard lock(mMutex);
    return mEntries;
}

std::size_t PedalHistoryObserver::size() const
{
    std::lock_guard lock(mMutex);
    return mEntries.size();
}

std::optional<PedalHistoryModel> PedalHistoryObserver::entry(std::size_t index) const
{
    std::lock_guard lock(mMutex);
    if (index >= mEntries.size())
        return std::nullopt;
    return mEntries[index];
}

bool PedalHistoryObserver::updateEntry(std::size_t index, const std::function<void(PedalHistoryModel&)>& change)
{
    std::lock_guard lock(mMutex);
    if (index >= mEntries.size())
        return false;
    change(mEntries[index]);
    return true;
}

Snapshot PedalHistoryObserver::getParameters(const CoreTypes::UUID& id) const
{
    std::lock_guard lock(mMutex);
    const auto it = mSnapshots.find(id.getString());
    return it == mSnapshots.end() ? Snapshot() : it->second;
}

void PedalHistoryObserver::setSelectedIndex(std::int32_t index)
{
    std::lock_guard lock(mMutex);
    mSelectedIndex = index;
}

std::int32_t PedalHistoryObserver::getSelectedHistoryIndex() const
{
    std::lock_guard lock(mMutex);
    return mSelectedIndex;
}
