#pragma once

#include "Registry/DeviceType.h"
#include "Registry/UUID.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class Preset;
class PedalPreset;

enum class PedalHistoryType : std::int32_t {
    PARAMETER = 0,
    PRESET_APPLIED = 3,
    CONFIG = 4,
    MISC = 5,
    PRESETS_COPIED = 6,
};

// One entry of a pedal's edit history.
struct PedalHistoryModel {
    std::string name;
    std::string stringValue;
    bool isStringParameter = false;
    std::int32_t presetNumber = -1;
    std::string presetNumberText;
    std::string startValueText;
    std::string finalValueText;
    std::int32_t startValue = 0;
    std::int32_t finalValue = 0;
    std::int64_t date = 0;
    PedalHistoryType type = PedalHistoryType::PARAMETER;
    CoreTypes::UUID uuid;
    float startTime = 0.0f;
    float finalTime = 0.0f;
    bool isClean = false;
    std::map<std::uint16_t, std::shared_ptr<PedalPreset>> presets;
    std::vector<std::uint16_t> changedPresets;
};

struct HistorySaveResult {
    enum Kind : std::int32_t { APPENDED = 0, REWRITTEN = 1, APPENDED_AFTER_DROP = 2 };
    std::int32_t kind = APPENDED;
    std::int32_t index = -1;
    PedalHistoryModel entry;
};

// The undo history of the edits made on one pedal. Every operation holds the
// history's lock for its own duration. Entries are labelled, and the zero
// point protected, by the model and virtual flag of the history's own pedal.
class PedalHistoryObserver {
public:
    using Snapshot = std::map<std::string, std::int32_t>;
    using Slots = std::map<std::uint16_t, std::shared_ptr<PedalPreset>>;

    // The pedal this history belongs to.
    void setDevice(DC::DeviceType type, bool isVirtual);
    // Slot label of an entry for this history's model: "#--" without a model.
    std::string presetNumberToString(std::int32_t number) const;

    HistorySaveResult saveHistoryEvent(PedalHistoryModel entry, const Snapshot& parameters);

    std::optional<HistorySaveResult> addEventParameterChanged(const std::string& name, const std::string& startText,
                                                              const std::string& finalText, std::int32_t previous,
                                                              std::int32_t value, std::int32_t presetNumber,
                                                              const Snapshot& parameters, const Slots& slots,
                                                              const std::vector<std::uint16_t>& changed, bool force);
    std::optional<HistorySaveResult> addEventParameterChanged(const std::string& name, const std::string& text,
                                                              std::int32_t presetNumber, const Snapshot& parameters,
                                                              const Slots& slots,
                                                              const std::vector<std::uint16_t>& changed, bool force);
    std::optional<HistorySaveResult> addEventConfigChanged(const std::string& name, const std::string& text,
                                                           std::int32_t presetNumber, const Snapshot& parameters);
    std::optional<HistorySaveResult> addEventConfigChanged(const std::string& name, const std::string& startText,
                                                           const std::string& finalText, std::int32_t previous,
                                                           std::int32_t value, std::int32_t presetNumber,
                                                           const Snapshot& parameters);
    std::optional<HistorySaveResult> addEventMiscChanged(const std::string& name, const std::string& text,
                                                         std::int32_t presetNumber, const Snapshot& parameters);
    std::optional<HistorySaveResult> addEventMiscChanged(const std::string& name, const std::string& startText,
                                                         const std::string& finalText, std::int32_t previous,
                                                         std::int32_t value, std::int32_t presetNumber,
                                                         const Snapshot& parameters);
    HistorySaveResult addEvent(PedalHistoryType type, const Slots& slots, const std::vector<std::uint16_t>& changed,
                               float time);
    HistorySaveResult addEvent(PedalHistoryType type, std::int32_t presetNumber, const Snapshot& parameters);
    HistorySaveResult addPresetSelected(std::int32_t number, const std::shared_ptr<Preset>& preset,
                                        const Snapshot& parameters, const Slots& slots,
                                        const std::vector<std::uint16_t>& changed);

    // The first entry, recorded only while the history is empty.
    void setZeroPoint(const std::shared_ptr<Preset>& preset);
    void setZeroPoint(const Snapshot& parameters);
    // Change the zero point only while it has no preset list.
    void updateZeroPoint(const Slots& slots);
    void updateZeroPoint(std::int32_t presetNumber);
    void updateZeroPoint(float time);
    void clearHistory();

    bool isParameterHistoryLastAdded(const std::string& name, std::int32_t presetNumber) const;
    static bool isHistoryEqual(const PedalHistoryModel& a, const PedalHistoryModel& b);
    static PedalHistoryModel getSafeObjectFromPointer(const std::shared_ptr<PedalHistoryModel>& entry);

    // Copies of the entries, under the lock.
    std::vector<PedalHistoryModel> entries() const;
    std::size_t size() const;
    std::optional<PedalHistoryModel> entry(std::size_t index) const;
    // Changes one entry under the lock; false for an index out of range.
    bool updateEntry(std::size_t index, const std::function<void(PedalHistoryModel&)>& change);

    Snapshot getParameters(const CoreTypes::UUID& id) const;
    void setSelectedIndex(std::int32_t index);
    std::int32_t getSelectedHistoryIndex() const;

private:
    std::optional<HistorySaveResult> addValueEvent(PedalHistoryType type, const std::string& name,
                                                   const std::string& startText, const std::string& finalText,
                                                   std::int32_t previous, std::int32_t value, std::int32_t presetNumber,
                                                   const Snapshot& parameters, const Slots& slots,
                                                   const std::vector<std::uint16_t>& changed, bool force);
    PedalHistoryModel textEntry(PedalHistoryType type, const std::string& name, const std::string& text,
                                std::int32_t presetNumber, const Slots& slots,
                                const std::vector<std::uint16_t>& changed) const;
    HistorySaveResult saveLocked(PedalHistoryModel entry, const Snapshot& parameters);
    // Stores at `position`, or at the end when that position may not be overwritten.
    std::size_t storeLocked(PedalHistoryModel& entry, const Snapshot& parameters, std::int64_t position);
    PedalHistoryModel makeEntry(PedalHistoryType type, const std::string& name, std::int32_t presetNumber) const;

    mutable std::recursive_mutex mMutex;
    std::vector<PedalHistoryModel> mEntries;
    std::map<std::string, Snapshot> mSnapshots; // by entry identifier text
    std::optional<PedalHistoryModel> mLastAdded;
    std::int32_t mSelectedIndex = -1;
    DC::DeviceType mDeviceType = DC::None;
    bool mIsVirtual = false;
};
