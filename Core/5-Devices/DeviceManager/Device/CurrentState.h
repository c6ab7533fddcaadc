#pragma once

#include "DeviceManager/Device/ParameterList.h"
#include "DeviceManager/Device/Source.h"
#include "MidiLogger/MidiLogger.h"
#include "Parsers/ExpressionParam.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

class Preset;

// A pedal's live state: the value of every parameter, a private copy of the
// loaded preset, where it came from, whether the live values differ from it,
// the expression assignments and the impulse-response paths. It publishes
// nothing itself. Lock order: the preset lock before the assignment lock.
class CurrentState : public MidiLog::LogContext<MidiLog::Context::DeviceManager> {
public:
    using Values = std::map<std::string, std::int32_t>;
    using Expressions = std::map<std::string, ExpressionParam>;

    struct ImpulseFullPath {
        std::string channel1;
        std::string channel2;
    };

    CurrentState() = default;
    CurrentState(ParameterList list, std::shared_ptr<Preset> preset);
    ~CurrentState() override;
    CurrentState(const CurrentState&) = delete;
    CurrentState& operator=(const CurrentState&) = delete;

    // Parameter values.
    bool setParameterValue(const std::string& id, std::int32_t value, bool changed);
    bool setGlobalValue(const std::string& id, std::int32_t value);
    ParameterList::Cell getParameterValue(const std::string& id) const;
    ParameterList::Cell getPointerCurrentValue(const std::string& id) const;
    Values getCurrentStateIDMap() const;
    Values getCurrentStateNameMap() const;
    // True when `values` equals getCurrentStateIDMap (nothing is built).
    bool equalsCurrentStateIDMap(const Values& values) const;
    // The live value of the parameter with this name; empty for an unknown name.
    std::optional<std::int32_t> valueByName(const std::string& name) const;
    Values getCurrentStatePresetIDMap() const;
    // `values` made getCurrentStatePresetIDMap's result, in place when it
    // holds its identifiers already (ParameterList::refreshPresetIDMap).
    void refreshCurrentStatePresetIDMap(Values& values) const;
    // Replaces the parameter list; only while the device is being built.
    void parameterList(ParameterList list);
    void updateDeviceState(const Values& values);
    // The live values back to their parameters' defaults, as before the
    // pedal was first read; the current preset stays until one is read.
    void restoreDefaults();
    bool setParametersByPresetParams(const Values& values, Values* changes = nullptr);
    std::optional<std::string> nameForIndex(const std::string& id) const;
    // The identifier a preset parameter identifier (or an identifier) names.
    std::optional<std::string> actualId(const std::string& key) const { return mParameterList.getActualId(key); }
    std::optional<std::string> identifierForKey(const std::string& key) const
    {
        return mParameterList.identifierForKey(key);
    }
    std::shared_ptr<DCParameterType> parameterType(const std::string& id) const;
    std::optional<DCParamTarget> parameterTarget(const std::string& id) const;
    std::optional<std::int32_t> parameterCCId(const std::string& id) const;
    std::string presetParameterId(const std::string& id) const;
    Values getDiffFromCurrentState(const std::shared_ptr<Preset>& preset) const;

    // Change flag.
    void hasUnsavedChanges(bool flag, const std::string& reason = {});
    bool isChanged() const { return mHasChanges.load(); }
    void translateHasChangesToPreset(bool flag);

    // Current preset.
    void setCurrentPreset(const std::shared_ptr<Preset>& preset, Source source);
    void updateCurrentPresetAsBlank(const std::shared_ptr<Preset>& preset, const std::string& name,
                                    std::int32_t number);
    std::shared_ptr<Preset> currentPresetCopy();
    std::shared_ptr<Preset> currentPresetCopyWithUUID() const;
    bool isCurrentPresetEmpty() const;
    bool isCurrentPresetReserved() const;
    bool isCurrentPresetBlank() const;
    void setCurrentPresetNotEmpty();
    void setAssignment(std::int32_t index, std::int32_t value);
    void setPresetName(const std::string& name);
    std::string getPresetName() const;
    void setTime(float time);
    float getTime() const { return mTime.load(); }
    void updatePresetFromCurrentState();
    void updateImpulses(const std::string& first, const std::string& second);
    Source getPresetSource() const { return mPresetSource.load(); }

    // Expression assignments.
    void setExpressionParameterList(const Expressions& list);
    void setExpressionParameterValue(const ExpressionParam& param);
    void removeExpressionParameter(const ExpressionParam& param);
    Expressions getExpressionParameters() const;
    void setDefaultExpression(const Expressions& defaults);

    // Impulse-response paths: reported (true) or applied (false).
    ImpulseFullPath getImpulsePath(bool reported) const;
    void setCh1ImpulsePath(const std::string& path, bool reported);
    void setCh2ImpulsePath(const std::string& path, bool reported);

    void collectLogData(MidiLog::MidiLogEntry& entry) const override;

    // Moves on after every change of what the state holds besides its
    // parameters' values (the current preset, its name and paths, the
    // parameter list): with the values read as they are, a reader that
    // compared the state can tell that nothing changed since.
    struct Revision {
        std::uint64_t own = 0;
        std::uint64_t preset = 0;
        bool operator==(const Revision&) const = default;
    };
    Revision revision() const;
    // Moves on after every write of a live value or of the expression
    // assignments that changes one (through this state's calls).
    std::uint64_t writes() const { return mWrites.load(std::memory_order_acquire); }
    // True when setParametersByPresetParams(values) would change nothing.
    bool holdsPresetParams(const Values& values) const { return mParameterList.holdsByPresetIds(values); }
    // The live values in the order of their identifiers, into `values`.
    void valuesInto(std::vector<std::int32_t>& values) const { mParameterList.valuesInto(values); }

    std::atomic<std::int32_t> mCurrentPresetNumber{0};
    // Where the loaded preset came from: 0 a pedal slot, 1 a library preset.
    std::atomic<std::int32_t> loadedPresetOrigin{0};
    std::atomic<std::int32_t> mInfiniteLatchMode{0};
    std::atomic<std::int32_t> mInfiniteHold{0};
    std::atomic<bool> mLastPresetDirty{false};
    std::atomic<bool> mCurrentSlotReserved{false};
    std::mutex mSelectionMutex;

    std::string getPedalPresetName() const;
    void setPedalPresetName(const std::string& name);
    std::string getSourcePresetId() const;
    void setSourcePresetId(const std::string& id);

private:
    void setExpressionsLocked(const Expressions& list);
    void noteChange() { mRevision.fetch_add(1, std::memory_order_release); }
    std::atomic<std::uint64_t> mRevision{0};
    void noteWrite() { mWrites.fetch_add(1, std::memory_order_release); }
    std::atomic<std::uint64_t> mWrites{0};

    ParameterList mParameterList;
    Expressions mExpressionParameters;
    std::shared_ptr<Preset> mCurrentPreset;
    mutable std::mutex mPresetMutex;
    mutable std::mutex mAssignmentMutex;
    std::atomic<bool> mHasChanges{false};
    std::atomic<Source> mPresetSource{Source::UNKNOWN};
    std::atomic<float> mTime{-1.0f};
    Expressions mDefaultExpression;
    // Texts and paths read and written from several threads.
    mutable std::mutex mTextMutex;
    std::string mPedalPresetName;
    std::string mSourcePresetId;
    ImpulseFullPath mReportedImpulses;
    ImpulseFullPath mAppliedImpulses;
};
