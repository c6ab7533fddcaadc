#include "PedalHistoryObserver/PedalHistoryObserver.h"

#include "Models/DCPreset.h"
#include "Models/PedalPreset.h"
#include "Profiles/ModelProfile.h"
#include "Utils/DCChrono.h"

#include <cstdlib>

using Snapshot = PedalHistoryObserver::Snapshot;
using Slots = PedalHistoryObserver::Slots;

void PedalHistoryObserver::setDevice(DC::DeviceType type, bool isVirtual)
{
    std::lock_guard lock(mMutex);
    mDeviceType = type;
    mIsVirtual = isVirtual;
}

std::string PedalHistoryObserver::presetNumberToString(std::int32_t number) const
{
    std::lock_guard lock(mMutex);
    if (mDeviceType == DC::None)
        return "#--";
    if (const int k = DC::profileOf(mDeviceType).presets.presetsPerBank; k > 0) {
        if (number < 0)
            return "-";
        return "#" + std::to_string(number / k) + static_cast<char>('A' + number % k);
    }
    return std::string("#") + (number < 10 ? "0" : "") + std::to_string(number);
}

bool PedalHistoryObserver::isHistoryEqual(const PedalHistoryModel& a, const PedalHistoryModel& b)
{
    return a.type == b.type && a.presetNumber == b.presetNumber && a.name == b.name;
}

PedalHistoryModel PedalHistoryObserver::getSafeObjectFromPointer(const std::shared_ptr<PedalHistoryModel>& entry)
{
    return entry ? *entry : PedalHistoryModel{};
}

PedalHistoryModel PedalHistoryObserver::makeEntry(PedalHistoryType type, const std::string& name,
                                                  std::int32_t presetNumber) const
{
    PedalHistoryModel entry;
    entry.name = name;
    entry.type = type;
    entry.presetNumber = presetNumber;
    entry.presetNumberText = presetNumberToString(presetNumber);
    entry.date = DCChrono::timeNow();
    return entry;
}

bool PedalHistoryObserver::isParameterHistoryLastAdded(const std::string& name, std::int32_t presetNumber) const
{
    std::lock_guard lock(mMutex);
    return mLastAdded && isHistoryEqual(*mLastAdded, makeEntry(PedalHistoryType::PARAMETER, name, presetNumber));
}

HistorySaveResult PedalHistoryObserver::saveHistoryEvent(PedalHistoryModel entry, const Snapshot& parameters)
{
    std::lock_guard lock(mMutex);
    return saveLocked(std::move(entry), parameters);
}

std::size_t PedalHistoryObserver::storeLocked(PedalHistoryModel& entry, const Snapshot& parameters,
                                              std::int64_t position)
{
    entry.uuid = CoreTypes::generateUUID();
    mSnapshots[entry.uuid.getString()] = parameters;
    // A JSON-protocol pedal's zero point is never overwritten.
    const std::int64_t lowest = mIsVirtual || DC::DeviceTypes::isKavrinthDevice(mDeviceType) ? 0 : 1;
    if (position >= lowest && position < static_cast<std::int64_t>(mEntries.size())) {
        auto& old = mEntries[static_cast<std::size_t>(position)];
        mSnapshots.erase(old.uuid.getString());
        old = entry;
        return static_cast<std::size_t>(position);
    }
    mEntries.push_back(entry);
    return mEntries.size() - 1;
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

    HistorySaveResult result;
    if (!dropped && mLastAdded && isHistoryEqual(*mLastAdded, entry)) {
        const auto last = static_cast<std::int64_t>(mEntries.size()) - 1;
        const std::size_t before = mEntries.size();
        storeLocked(entry, parameters, last);
        result.index = static_cast<std::int32_t>(mEntries.size()) - 1;
        if (mEntries.size() == before) {
            result.kind = HistorySaveResult::REWRITTEN;
            mSelectedIndex = static_cast<std::int32_t>(last);
        } else {
            // The protected zero point was not rewritten: the entry was added.
            result.kind = HistorySaveResult::APPENDED;
            mLastAdded = entry;
        }
        result.entry = entry;
        return result;
    }
    std::int64_t found = -1;
    for (std::size_t i = 0; i < mEntries.size(); ++i) {
        const auto& old = mEntries[i];
        if (old.name == entry.name && old.presetNumber == entry.presetNumber &&
            std::llabs(entry.date - old.date) <= 1) {
            found = static_cast<std::int64_t>(i);
            break;
        }
    }
    const std::size_t before = mEntries.size();
    const std::size_t at = storeLocked(entry, parameters, found);
    if (found >= 0 && mEntries.size() == before) {
        result.kind = HistorySaveResult::REWRITTEN;
        result.index = static_cast<std::int32_t>(at);
    } else {
        result.kind = dropped ? HistorySaveResult::APPENDED_AFTER_DROP : HistorySaveResult::APPENDED;
        result.index = static_cast<std::int32_t>(at);
        mLastAdded = entry;
    }
    result.entry = entry;
    return result;
}

std::optional<HistorySaveResult>
PedalHistoryObserver::addValueEvent(PedalHistoryType type, const std::string& name, const std::string& startText,
                                    const std::string& finalText, std::int32_t previous, std::int32_t value,
                                    std::int32_t presetNumber, const Snapshot& parameters, const Slots& slots,
                                    const std::vector<std::uint16_t>& changed, bool force)
{
    if (previous == value && !force)
        return std::nullopt;
    std::lock_guard lock(mMutex);
    PedalHistoryModel entry = makeEntry(type, name, presetNumber);
    entry.finalValue = value;
    entry.finalValueText = finalText;
    if (type == PedalHistoryType::PARAMETER) {
        entry.presets = slots;
        entry.changedPresets = changed;
    }
    if (mLastAdded && isHistoryEqual(*mLastAdded, entry) && !mEntries.empty()) {
        // Turning one control again and again keeps one entry from its first start value.
        const auto& newest = mEntries.back();
        entry.startValue = newest.startValue;
        entry.startValueText = newest.startValueText;
        if (type == PedalHistoryType::PARAMETER)
            entry.startTime = newest.startTime;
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
    PedalHistoryModel entry = makeEntry(type, name, presetNumber);
    entry.stringValue = text;
    entry.isStringParameter = true;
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

std::optional<HistorySaveResult>
PedalHistoryObserver::addEventParameterChanged(const std::string& name, const std::string& text,
                                               std::int32_t presetNumber, const Snapshot& parameters,
                                               const Slots& slots, const std::vector<std::uint16_t>& changed, bool)
{
    std::lock_guard lock(mMutex);
    return saveLocked(textEntry(PedalHistoryType::PARAMETER, name, text, presetNumber, slots, changed), parameters);
}

std::optional<HistorySaveResult> PedalHistoryObserver::addEventConfigChanged(const std::string& name,
                                                                             const std::string& text,
                                                                             std::int32_t presetNumber,
                                                                             const Snapshot& parameters)
{
    std::lock_guard lock(mMutex);
    return saveLocked(textEntry(PedalHistoryType::CONFIG, name, text, presetNumber, {}, {}), parameters);
}

std::optional<HistorySaveResult>
PedalHistoryObserver::addEventConfigChanged(const std::string& name, const std::string& startText,
                                            const std::string& finalText, std::int32_t previous, std::int32_t value,
                                            std::int32_t presetNumber, const Snapshot& parameters)
{
    return addValueEvent(PedalHistoryType::CONFIG, name, startText, finalText, previous, value, presetNumber,
                         parameters, {}, {}, false);
}

std::optional<HistorySaveResult> PedalHistoryObserver::addEventMiscChanged(const std::string& name,
                                                                           const std::string& text,
                                                                           std::int32_t presetNumber,
                                                                           const Snapshot& parameters)
{
    std::lock_guard lock(mMutex);
    return saveLocked(textEntry(PedalHistoryType::MISC, name, text, presetNumber, {}, {}), parameters);
}

std::optional<HistorySaveResult>
PedalHistoryObserver::addEventMiscChanged(const std::string& name, const std::string& startText,
                                          const std::string& finalText, std::int32_t previous, std::int32_t value,
                                          std::int32_t presetNumber, const Snapshot& parameters)
{
    return addValueEvent(PedalHistoryType::MISC, name, startText, finalText, previous, value, presetNumber, parameters,
                         {}, {}, false);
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

HistorySaveResult PedalHistoryObserver::addEvent(PedalHistoryType type, std::int32_t presetNumber,
                                                 const Snapshot& parameters)
{
    std::lock_guard lock(mMutex);
    PedalHistoryModel entry = makeEntry(type, "", presetNumber);
    if (type == PedalHistoryType::PRESET_APPLIED) {
        entry.name = "APPLY PRESET";
        entry.isStringParameter = true;
        entry.stringValue = entry.presetNumberText;
    }
    return saveLocked(std::move(entry), parameters);
}

HistorySaveResult PedalHistoryObserver::addPresetSelected(std::int32_t number, const std::shared_ptr<Preset>& preset,
                                                          const Snapshot& parameters, const Slots& slots,
                                                          const std::vector<std::uint16_t>& changed)
{
    std::lock_guard lock(mMutex);
    PedalHistoryModel entry = makeEntry(PedalHistoryType::PRESET_APPLIED, "APPLY PRESET", number);
    entry.isStringParameter = true;
    entry.stringValue = entry.presetNumberText;
    if (preset) {
        const float time = preset->getTime();
        entry.startTime = time;
        entry.finalTime = time;
    }
    entry.presets = slots;
    entry.changedPresets = changed;
    return saveLocked(std::move(entry), parameters);
}

void PedalHistoryObserver::setZeroPoint(const std::shared_ptr<Preset>& preset)
{
    std::lock_guard lock(mMutex);
    if (!mEntries.empty())
        return;
    PedalHistoryModel zero;
    zero.isClean = true;
    saveLocked(std::move(zero), preset ? preset->getParameters() : Snapshot{});
}

void PedalHistoryObserver::setZeroPoint(const Snapshot& parameters)
{
    std::lock_guard lock(mMutex);
    if (!mEntries.empty())
        return;
    PedalHistoryModel zero;
    zero.isClean = true;
    saveLocked(std::move(zero), parameters);
}

void PedalHistoryObserver::updateZeroPoint(const Slots& slots)
{
    std::lock_guard lock(mMutex);
    if (!mEntries.empty() && mEntries.front().presets.empty())
        mEntries.front().presets = slots;
}

void PedalHistoryObserver::updateZeroPoint(std::int32_t presetNumber)
{
    std::lock_guard lock(mMutex);
    if (!mEntries.empty() && mEntries.front().presets.empty())
        mEntries.front().presetNumber = presetNumber;
}

void PedalHistoryObserver::updateZeroPoint(float time)
{
    std::lock_guard lock(mMutex);
    if (!mEntries.empty() && mEntries.front().presets.empty()) {
        mEntries.front().startTime = time;
        mEntries.front().finalTime = time;
    }
}

void PedalHistoryObserver::clearHistory()
{
    std::lock_guard lock(mMutex);
    mEntries.clear();
    mSnapshots.clear();
    // The next entry is the first of a history of its own: it folds into none.
    mLastAdded.reset();
    mSelectedIndex = -1;
}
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
