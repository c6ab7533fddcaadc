#pragma once

#include "Registry/DeviceType.h"
#include "DeviceManager/Device/CancelHandle.h"
#include "DeviceManager/Device/CurrentState.h"
#include "DeviceManager/Device/DeviceInfo.h"
#include "DeviceManager/Device/DeviceRecords.h"
#include "DeviceManager/Device/IMidiInputDevice.h"
#include "DeviceManager/Device/InterfaceObserver.h"
#include "DeviceManager/Device/LEDBlincker.h"
#include "DeviceManager/Device/Pedal.h"
#include "DeviceManager/MidiDevice/Version.h"
#include "DeviceManager/Device/ThreadSafeMap.h"
#include "DispatchQueue/DispatchQueue.h"
#include "EventCenter/Events.h"
#include "Parsers/DCDeviceParameter.h"
#include "Parsers/EditorInfo.h"
#include "MidiLogger/MidiLogger.h"
#include "Parsers/ExpressionParam.h"
#include "PedalHistoryObserver/PedalHistoryObserver.h"
#include "UpdaterSetup/UpdaterSetup.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

class Preset;
class PedalPreset;
class MidiDevice;
class Process;
class PresetLoadingHandler;
class Request;
class Backup;
class ValueObserverCore;
class DeviceFactory;
namespace PresetList {
class Node;
}
namespace DTO {
struct CurrentStateUpdatedDTO;
}

// Serialises every expression-assignment change of any device.
extern std::mutex expressionMutex;

namespace DC {

struct MidiDeviceInfo;
class DeviceHost;

// How a parameter is named in the edit history.
struct HistoryRemapEntry {
    std::string historyName;
    std::optional<NameVariations> nameVariations;
    bool inverted = false;
};

// The one object per pedal, connected or virtual. Every virtual operation has
// a base behaviour, mostly nothing or a neutral result, so that a device kind
// overrides only what its protocol supports. Always created inside a shared
// pointer. What a kind can do beyond the base, a screen asks through the
// capabilities of Pedal.
//
// A kind's destructor must call shutdownQueues() first, so that no queued
// work of the base runs while the kind's members go.
class BaseDevice : public Pedal,
                   public MidiLog::LogContext<MidiLog::Context::Device>,
                   public std::enable_shared_from_this<BaseDevice> {
public:
    using Slots = std::map<std::uint16_t, std::shared_ptr<PedalPreset>>;
    using Values = std::map<std::string, std::int32_t>;
    using Expressions = std::map<std::string, ExpressionParam>;

    BaseDevice();
    explicit BaseDevice(DeviceType type);
    BaseDevice(DeviceType type, std::shared_ptr<Process> process);
    ~BaseDevice() override;
    BaseDevice(const BaseDevice&) = delete;
    BaseDevice& operator=(const BaseDevice&) = delete;
    // The factory makes the virtual pedals and marks them as such.
    friend class ::DeviceFactory;

    // ---- virtual operations ----
    void collectLogData(MidiLog::MidiLogEntry& entry) const override;
    MidiLog::Context getContext() const override { return MidiLog::Context::Device; }
    virtual bool isHardwareConnected() const { return false; }
    // The working copy was just remade from a history entry (under
    // mWorkingCopyMutex), before it goes to the pedal.
    virtual void workingCopyRestored() {}
    // Ends all the device does: its connection, its threads and its queues
    // (a task that runs finishes first; queued ones are dropped). Call it
    // before letting the device go: a task of its own holds the device while
    // it runs, so a device let go without it may end later, on that task's
    // thread. The base ends the two queues. Safe to call more than once,
    // never from one of the device's own threads.
    virtual void stopInteractions();
    // True on the thread of one of the device's own queues: a stop that waits
    // for its queues, called for it from here, would wait for this thread.
    virtual bool runsOnThisThread() const;
    virtual std::shared_ptr<MidiDeviceInfo> getConnectionInfo() { return nullptr; }
    virtual std::shared_ptr<MidiDevice> getMidiDevice() { return nullptr; }
    virtual void setParameterHardware(const std::string& /*name*/, int /*value*/) {}
    // A change the user made before the edit history has its starting point:
    // true when the device files it once the starting point is taken (from
    // the value it had before, `previous`), false to file it now.
    virtual bool holdChangeForStartingPoint(const std::string& /*id*/, std::int32_t /*previous*/) { return false; }
    virtual void setExpressionParameterHardware(const Expressions& /*assignments*/, bool /*flag*/) {}
    virtual DeviceConnectionState getState() { return DeviceConnectionState::Disconnected; }
    virtual void setPresetParamsToCurrentState(const Values& values, Source source);
    virtual void loadPresets(std::uint16_t /*first*/, std::uint16_t /*count*/,
                             std::function<void(std::shared_ptr<Request>)> /*done*/)
    {
    }
    virtual void loadPreset(std::uint16_t /*slot*/) {}
    virtual void selectPresetOnDevice(std::uint16_t /*slot*/, std::shared_ptr<Preset> /*preset*/) {}
    virtual void loadAllPresets() {}
    virtual void writeChangedPresets() {}
    virtual void setCurrentPresetMidiDevice(std::shared_ptr<Preset> /*preset*/, bool /*flag*/) {}
    virtual void setGlobalsMidiDevice(const Values& /*values*/) {}
    virtual void setCurrentPreset(std::shared_ptr<Preset> preset, bool byUser, Source source, bool silent);
    virtual void loadCurrentState() {}
    virtual void loadCurrentStateSync() {}
    virtual void savePreset(int /*slot*/, std::shared_ptr<Preset> /*preset*/) {}
    virtual void startListenCurrentState() {}
    virtual void stopListenCurrentState() {}
    virtual void currentPresetRename(std::shared_ptr<PedalPreset> /*slot*/) {}
    virtual bool isUpdateRequired() { return false; }
    virtual ValueObserverCore* getTimeValueObserver() { return nullptr; }
    virtual void restoreCacheFromDB() {}
    virtual std::vector<std::string> initialAssignedFromPreset() { return {}; }
    virtual void sendParameterAssignment(const std::string& /*name*/, int /*value*/) {}
    virtual std::shared_ptr<Backup> createBackup(std::function<void(const std::string&, float)> /*progress*/,
                                                 std::shared_ptr<CancelHandle>& /*cancel*/)
    {
        return nullptr;
    }
    virtual void applyBackup(std::shared_ptr<Backup> /*backup*/, const RestoreOptions& /*options*/,
                             std::function<void(const std::string&, float, bool)> /*progress*/,
                             std::shared_ptr<CancelHandle>& /*cancel*/)
    {
    }
    virtual std::string getParameterName(const std::string& id) { return id; }
    // A new record for the firmware updater, owned by the caller; none by default.
    virtual std::unique_ptr<Updater::UpdaterSetup> getUpdaterSetup() { return nullptr; }
    virtual void getFileTree(std::function<void(std::shared_ptr<PresetList::Node>, std::optional<std::string>)> done,
                             std::shared_ptr<std::atomic<bool>> cancel);
    // The file-system operations return the handle through which the caller
    // may cancel them.
    virtual std::shared_ptr<CancelHandle> loadFile(const std::string& source, const std::string& target,
                                                   const KorverbMeta& meta,
                                                   std::function<void(float, bool, bool)> progress);
    virtual std::shared_ptr<CancelHandle> createFolder(const std::string& path, const std::string& name,
                                                       std::function<void(bool, const std::string&)> done);
    virtual std::shared_ptr<CancelHandle> remove(const std::string& path, std::function<void(bool)> done);
    virtual std::shared_ptr<CancelHandle> move(const std::string& from, const std::string& to,
                                               std::function<void(bool)> done);
    virtual void setImpulse(const std::string& first, const std::string& second);
    virtual bool isWriteButtonEnabled() { return true; }
    virtual void updateWriteAwailability() {}
    virtual void readAndUpdatePresetList() {}
    virtual void readPreset(int /*slot*/) {}
    virtual void readPresetsToVector(const std::vector<int>& /*slots*/) {}
    virtual DCDeviceParameters getParameterStruct();
    virtual void updateActiveControlValueFromCurrentState() {}
    virtual int updateChannel() { return 0; }
    virtual void importPresetsFromFile(const std::string& /*path*/) {}
    virtual void deviceBecomeCurrent();
    virtual void loadInitialDataIfNeed() {}

    // ---- identity ----
    std::uint32_t fidpid() const { return mFidpid.load(); }
    void fidpid(unsigned value) { mFidpid = value; }
    bool isVirtual() const { return mIsVirtual.load(); }
    std::int64_t getCreationDate() const { return mCreationDate; }
    std::shared_ptr<DC::DeviceInfo> DeviceInfo() const { return mInfo; }
    DeviceType deviceType() const { return mDeviceType.load(); }
    void setSharedPtr(const std::shared_ptr<BaseDevice>& owner) { mSelf = owner; }
    std::shared_ptr<BaseDevice> getSharedPtr() const { return mSelf.lock(); }
    // The device manager the device reports to: the bus it publishes its
    // records on and the pedal the user has chosen. Whoever makes the device
    // hands it over (the device factory, with the manager that asked for the
    // device), held weakly: empty when none was handed or it has gone, and the
    // device then publishes nothing.
    std::shared_ptr<DeviceHost> host() const;
    void setHost(std::weak_ptr<DeviceHost> host);
    std::shared_ptr<CurrentState> getCurrentStatePtr() const { return mCurrentState; }
    std::map<std::int32_t, DCFavoriteSlot> getFavoritePresetSlots() const;
    DCDeviceParameters getCleanParameterStruct();
    void fillValueMapper(const DCDeviceParameters& records);
    std::shared_ptr<LEDBlincker> getLEDBlincker() const { return mLEDBlincker; }
    std::shared_ptr<InterfaceObserver> getInterfaceObserver() const { return mInterfaceObserver; }
    std::string getName() const;
    void setName(const std::string& name);
    std::string getSerialNumber() const;
    void setSerialNumber(const std::string& serial);
    // The text the device manager lists the device under: its serial number.
    std::string getKey() const { return getSerialNumber(); }
    Version version() const { return mVersion; }
    DeviceStorageState storageState() const { return mStorageState.load(); }

    // ---- slot lists and changed flag ----
    Slots getPresetList() const { return mPresetList.snapshot(); }
    Slots getStoredPresetList() const { return mStoredPresetList.snapshot(); }
    void updatePresetInList(int slot, const std::shared_ptr<Preset>& preset, bool changed);
    void notifyPresets();
    void markChanged(bool changed);
    bool isChanged() const { return mChanged.load(); }
    void writeAndUpdatePresetList() { writeChangedPresets(); }
    void notifyPatchOrBackupLoadedToVector(const std::string& name, std::vector<std::uint8_t> data);
    // False (and the bytes are kept for another try) when the file cannot be written.
    bool savePatchOrBackupVectorToFile(const std::string& path);
    void printCurrentState(const std::string& label);

    // ---- a pedal that comes back ----
    // True from the pedal's first connection on; a kind asks it as its
    // connection is made: a pedal connected before is one that came back.
    bool connectedBefore() { return mConnectedBefore.exchange(true); }
    // A kind calls it as its pedal comes back after its connection ended
    // (a re-plug, a restart): the pedal may hold anything now, so it is read
    // as when it first came. The working copy's edits, the changed marks
    // they made and the edit history end with the connection they were made
    // on; the slots' own edits not yet written (PedalPreset::getIsSlotEdit)
    // stay, marked, and are laid over the slots as they are read afresh
    // (keptSlotEdit).
    void startAnew();
    // The slot the list is to hold once `read` comes from the pedal for it:
    // the slot's own edit, still marked, when the list holds one that the
    // pedal does not hold already; else the slot as read.
    std::shared_ptr<PedalPreset> keptSlotEdit(std::uint16_t slot, const std::shared_ptr<PedalPreset>& read) const;
    // Whether the slot holds its own edit made on an earlier connection, which
    // the pedal back since then does not play: it plays what it stores there,
    // so what it reports of its working copy is not taken into the edit. Ends
    // as the edit is written (its mark goes) or the slot is chosen again.
    bool holdsEditThePedalDoesNotPlay(std::int32_t slot) const;
    void editPlayedAgain(std::int32_t slot);

    // ---- parameter updates ----
    void setCurrentStateParameter(const std::string& id, std::int32_t value, Source source);
    void setCurrentStateParameter(const std::string& id, std::int32_t value);
    // How many values the editor has set here: read before a state is copied
    // for an announcement, it tells which changes the copy holds.
    std::uint64_t changesTaken() const { return mChangesTaken.load(); }
    void handleJQParameterUpdate(const std::string& id, std::int32_t value, bool knob, Source source,
                                 const std::shared_ptr<Preset>& preset);
    void handleNonJQParameterUpdate(const std::string& id, std::int32_t value, Source source,
                                    const std::shared_ptr<Preset>& preset);
    void handleLegacyAssignableParameters(const std::string& id, std::int32_t value, Source source,
                                          const std::shared_ptr<Preset>& preset);
    std::int32_t getMaxParam(const std::string& id, const std::string& assigned,
                             const DCDeviceParameters& records) const;
    bool isParameterInverted(const std::string& id) const;
    void updateExpressionParameter(const std::string& id, ExpressionParam assignment, Source source);
    Values getCurrentState() const;
    Values getCurrentStateIDs() const;

    // ---- current preset ----
    // Marks the slot changed when the live preset differs from it, or when
    // `editedSince` tells of an edit the slot's read cannot have seen.
    void detectInitialChanges(const std::shared_ptr<Preset>& live, const std::shared_ptr<PedalPreset>& slot,
                              bool takeSlotName, bool editedSince = false);
    void saveCurrentStateToCurrentPreset();
    std::shared_ptr<Preset> getCurrentPreset() const;
    Source getCurrentPresetSource() const;
    void fillFromCurrentState(std::shared_ptr<PedalPreset>& slot);
    void setActiveControl(const std::string& id);
    std::string getActiveControl() const;

    // ---- events ----
    // `recordsHistory` false: changes this announcement detects on the pedal
    // move the detection's base but are not history entries. The choice goes
    // with the request, so an announcement already queued or running keeps
    // its own.
    void notifyCurrentState(const std::string& tag, bool needReload, bool ignoreEditor, bool recordsHistory = true);
    void notifyCurrentPreset(const std::string& tag);
    void notifyCurrentPreset(const std::string& tag, bool isChanged);
    void notifyCurrentPreset(const std::string& tag, std::int32_t engineRawValue);
    void notifySingleParameterUpdated(const std::string& name, std::int32_t value, bool isMirrored, Source source,
                                      const std::shared_ptr<Preset>& preset);
    void notifySingleExpressionParameterUpdated(const std::string& name, const ExpressionParam& assignment);
    void notifyMultiExpressionParameterUpdated(const Expressions& assignments);
    void notifyEditorInfo(const EditorInfo& info);
    void notifyInterfaceInfoUpdated();
    void notifyDevicePresetSelected(std::int32_t number);
    void notifyState(PresetState state, const std::vector<std::int32_t>& numbers);
    // Slots a write did not store (the pedal refused them, or went before it
    // took them): the user is told, naming them; they keep their marks.
    void notifyPresetsNotWritten(const std::vector<std::int32_t>& numbers);
    // The display text of the JQ models: bank, A or B, one blank, the name.
    static std::string displayText(std::int32_t presetNumber, const std::string& name);

    // ---- edit history ----
    void notifyHistoryAfterParameterChanged(const std::string& id, std::int32_t value, std::int32_t previous);
    void notifyHistoryAfterParameterChanged(const std::string& id, std::int32_t value);
    void notifyHistorySaved(const std::optional<HistorySaveResult>& result);
    std::optional<HistorySaveResult> addParameterHistoryEvent(std::int32_t value, std::int32_t previous,
                                                              const std::string& name,
                                                              const std::shared_ptr<DCParameterType>& type,
                                                              const Values& snapshot, const std::string& id);
    void notifyPedalHistoryAdded(const PedalHistoryModel& entry);
    void notifyPedalHistoryRewrited(std::int32_t index, const PedalHistoryModel& entry);
    void notifyPedalHistoryUpdated(std::function<void()> completion);
    void pedalHistoryChanged() { notifyPedalHistoryUpdated(nullptr); }
    void addPresetsToHistory();
    void fillHistoryRenameTable();
    std::int32_t getSelectedHistoryIndex() const { return mHistory.getSelectedHistoryIndex(); }
    void resetHistoryChanges();
    void checkHistoryChanged();
    PedalHistoryObserver& history() { return mHistory; }
    void selectHistory(int index);
    void selectNextHistory();
    void selectPreviousHistory();

    // ---- what the device kinds add to the shared behaviour ----
    virtual std::optional<KnobAssignment> jqKnobAssignment() const { return std::nullopt; }
    // Parameter numbers assigned to knobs "9" and "16"; only the byte-opcode kind.
    virtual std::optional<std::pair<std::string, std::string>> legacyKnobAssignment() const { return std::nullopt; }
    virtual bool isLegacyPedal() const { return false; }
    // Time-history bookkeeping of the byte-opcode kind.
    virtual void storeTimeHistoryStart(std::int32_t /*previous*/) {}
    virtual void setCurrentPresetTime(float /*time*/) {}
    virtual float historyTime() const { return 0.0f; }
    virtual void setHistoryTime(float /*time*/) {}
    virtual float currentTime() const { return 0.0f; }
    virtual std::string mapTimeStraight(float time) const { return std::to_string(static_cast<int>(time)); }

    // ---- members the kinds share (declared order as documented) ----
    std::atomic<bool> mIsVirtual{false};
    std::int64_t mCreationDate = 0;
    std::shared_ptr<DC::DeviceInfo> mInfo;
    std::weak_ptr<BaseDevice> mSelf;
    std::atomic<std::uint32_t> mFidpid{0};
    std::map<std::string, HistoryRemapEntry> mHistoryRenameTable;
    DCDeviceParameters mParameterStruct;
    std::shared_ptr<Process> mProcess;
    std::atomic<std::int32_t> mPresetNumber{-1};
    Version mVersion;
    std::atomic<bool> mIsCurrent{false};
    std::atomic<bool> mHistoryFromThread{false};
    std::atomic<std::int32_t> mChannel{0};
    std::atomic<DeviceType> mDeviceType{None};
    std::atomic<DeviceStorageState> mStorageState{DeviceStorageState::UNDEFINED};
    std::atomic<bool> mConnectionChanged{false};
    std::shared_ptr<PresetLoadingHandler> mPresetLoadingHandler;
    DispatchQueue mCommandQueue;
    std::shared_ptr<CurrentState> mCurrentState;
    ts_map<std::uint16_t, std::shared_ptr<PedalPreset>> mPresetList;
    ts_map<std::uint16_t, std::shared_ptr<PedalPreset>> mStoredPresetList;
    EditorInfo mEditorInfo;
    std::atomic<bool> mAllPresetsLoaded{false};
    std::atomic<bool> mConnectedBefore{false};
    mutable std::mutex mEditsNotPlayedMutex;
    std::set<std::int32_t> mEditsNotPlayed;
    std::atomic<bool> mHistoryZeroPointSet{false};
    std::atomic<bool> mInitialLoadStarted{false};
    std::shared_ptr<InterfaceObserver> mInterfaceObserver;
    std::shared_ptr<LEDBlincker> mLEDBlincker;
    PedalHistoryObserver mHistory;
    DCDeviceParameters mParameters;
    std::map<std::string, std::shared_ptr<DCDeviceParameter>> mParametersByName;
    std::atomic<bool> mHistoryTracking{false};
    std::mutex mNotifyMutex;
    std::set<std::string> mHistoryFilter;
    std::atomic<std::int32_t> mSelectedHistoryIndex{-5};
    std::mutex mPresetReadMutex;
    // Held while the working copy is remade from a history entry, or from an
    // image the pedal sent: neither lands in the middle of the other.
    std::mutex mWorkingCopyMutex;
    std::atomic<std::int32_t> mPollSkipRounds{0};
    std::atomic<std::uint64_t> mChangesTaken{0};
    std::atomic<std::int32_t> mExpressionSkipRounds{0};
    ts_map<std::string, std::int32_t> mLastParameterValues;
    ts_map<std::string, std::int32_t> mPendingChanges;
    std::mutex mHistoryChangesMutex;
    DispatchQueue mWorkQueue;
    std::mutex mPresetListLoadMutex;
    std::shared_ptr<CancelHandle> mPresetLoadCancel;
    std::atomic<bool> mChanged{false};
    std::atomic<bool> mRecordTimeHistory{true};
    std::mutex mChangeDetectionMutex;

protected:
    // Stops both queues; queued work is dropped, running work finishes first.
    void shutdownQueues();
    // Publishes on the bus of the device's manager (host), if it has one.
    template <Events::EventName E>
    void publish(std::shared_ptr<Events::RecordOf<E>> record)
    {
        pushToManager(E, Events::payloadOf<E>(std::move(record)));
    }
    std::shared_ptr<BaseDevice> self();
    // The model's parameter list, with the keys of its first sample preset
    // bound as preset parameter identifiers.
    static ParameterList makeParameterList(const DCDeviceParameters& records, DeviceType type);

private:
    void pushToManager(Events::EventName name, Events::Payload payload);
    void constructFromModel(DeviceType type, bool attachMappers, bool keepStruct);
    void runCurrentStateAnnouncement(bool needReload, bool ignoreEditor, bool recordsHistory);
    void detectPedalChanges(const std::shared_ptr<Preset>& preset, bool recordsHistory);
    void restoreHistory(int index);
    bool currentSlot(std::shared_ptr<PedalPreset>& slot) const;
    void refreshCurrentSlotValues();
    Slots changedSlots(std::vector<std::uint16_t>& numbers) const;
    void refreshInterface();
    void publishCurrentPreset(std::shared_ptr<Preset> copy, bool changed);

    mutable std::mutex mHostMutex; // mHost
    std::weak_ptr<DeviceHost> mHost;
    mutable std::mutex mTextMutex; // mName, mSerialNumber, mActiveControl, mExportBuffer
    std::string mName = "Undefined pedal";
    std::string mSerialNumber;
    std::string mActiveControl;
    std::vector<std::uint8_t> mExportBuffer;
    std::mutex mStructMutex; // fills of mParameterStruct
};

// The device a pedal is: BaseDevice is the one implementation of the face.
// For the engine's own code, which works on the device, never for a screen.
inline std::shared_ptr<BaseDevice> deviceOf(const std::shared_ptr<Pedal>& pedal)
{
    return std::static_pointer_cast<BaseDevice>(pedal);
}

} // namespace DC

// Applies the per-model LED overrides to an announced live state.
void overrideLEDs(const std::shared_ptr<DTO::CurrentStateUpdatedDTO>& record);
