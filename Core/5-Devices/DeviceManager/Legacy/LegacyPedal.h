#pragma once

#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/Device/Globals.h"
#include "DeviceManager/Device/IMidiInputDevice.h"
#include "DispatchQueue/DispatchQueue.h"
#include "Timer/Timer.h"

#include <chrono>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

class MidiDevice;
class MidiCommand;
class Process;
class PortTask;
class ValueObserverCore;
class DataBaseInterface;
struct PedalPresetCache;
struct PresetCacheEntry;

namespace DC {

class KavrinthDisplayObserver;

// The P1 and P2 parameters of the Tessaly and the Cendral.
struct ParametersAssignment {
    int selector = -1;
    std::string p1;
    std::string p2;
};

// The pedal object of the three Kavrinth-platform models (Parrow, Tessaly,
// Cendral) and of every virtual pedal. A connected pedal runs two threads of
// its own from the end of its construction: the parameter sender, which sends
// the latest value of each edited parameter at most every 40 ms, and the
// time-history thread, which files time changes in the edit history. A
// virtual pedal has no connection, no display emulation and no threads.
//
// Always held by shared pointer. Call stopInteractions before letting the
// last reference go; destruction stops whatever still runs all the same.
class LegacyPedal : public BaseDevice, public IMidiInputDevice, public PedalDisplay {
public:
    struct PendedParameter {
        std::string name;
        int value = 0;
    };
    using InterfaceFunction = std::function<void(int)>;

    // Footswitch codes of the '0' frames.
    static constexpr std::uint8_t FootswitchA = 0x50;
    static constexpr std::uint8_t FootswitchB = 0x52;
    static constexpr std::uint8_t FootswitchC = 0x51;
    static constexpr std::uint8_t NameButton = 0x53;

    LegacyPedal(std::shared_ptr<MidiDevice> connection, std::shared_ptr<Process> process);
    // A virtual pedal of the model.
    explicit LegacyPedal(DeviceType type);
    ~LegacyPedal() override;

    // Binds the time parameter's text to this pedal's time read-out; called
    // once the pedal is held by its shared pointer.
    void attachTimeMapper();

    // ---- device operations ----
    bool isHardwareConnected() const override;
    void workingCopyRestored() override;
    void stopInteractions() override;
    bool runsOnThisThread() const override;
    std::shared_ptr<MidiDeviceInfo> getConnectionInfo() override;
    std::shared_ptr<MidiDevice> getMidiDevice() override;
    void setParameterHardware(const std::string& name, int value) override;
    bool holdChangeForStartingPoint(const std::string& id, std::int32_t previous) override;
    DeviceConnectionState getState() override;
    void setPresetParamsToCurrentState(const Values& values, Source source) override;
    void loadPreset(std::uint16_t index) override;
    void startListenCurrentState() override;
    void stopListenCurrentState() override;
    bool isUpdateRequired() override;
    ValueObserverCore* getTimeValueObserver() override;
    std::string getParameterName(const std::string& id) override;
    void updateActiveControlValueFromCurrentState() override;
    int updateChannel() override { return mChannel.load(); }
    void deviceBecomeCurrent() override;
    void loadInitialDataIfNeed() override;
    bool isLegacyPedal() const override { return true; }
    PedalDisplay* display() override { return this; }
    const PedalDisplay* display() const override { return this; }
    void storeTimeHistoryStart(std::int32_t previous) override;
    float currentTime() const override { return timeValue.load(); }
    std::string mapTimeStraight(float time) const override;

    // ---- input from the connection ----
    std::shared_ptr<MidiCommand> processInput(std::shared_ptr<MidiCommand> command) override;
    void inputPatch(int program) override;
    void inputBank(int bank) override;
    void inputCC(std::shared_ptr<MidiCC> change) override;
    void connectionStateChanged(DeviceConnectionState state) override;
    void setVersion(const Version& version) override;
    // Display name, footswitch LEDs and the selection announcements of a slot.
    void syncPatch(int slot);

    // ---- display and time ----
    std::shared_ptr<KavrinthDisplayObserver> getDisplayObserver() const override { return displayObserver; }
    const std::vector<std::string>& getDisplayModes() const override { return displayModes; }
    int getDisplayModeIndex() const override { return displayModeIndex.load(); }
    void setTime(float time, bool updatePreset);
    // The same, filing no edit-history entry for it: a time that follows
    // from another change (an engine picked, a working copy read back) is
    // no change of its own.
    void setTimeWithoutHistory(float time, bool updatePreset);
    // The 128-step time list of the current engine, in ms (raw) or in the
    // display unit; throws std::out_of_range for a model or engine without one.
    std::vector<float> getTimeMapper(bool converted) const override;
    // The text of the time a knob position stands for (the pedal's current
    // time when the table has no such position), in the display's unit.
    std::string mapTime(std::int32_t value) const;
    // The time of a knob position in the current engine's raw table, when it has one.
    std::optional<float> timeAt(std::int32_t position) const;
    // The text of the pedal's current time.
    std::string currentTimeText() const;
    std::string getTimeUnits(const std::string& name) const override;
    void setTimeFormatObserver(const void* key, std::function<void(int)> callback);
    void removeTimeObserver(const void* key);
    void updateTimeFormatFromGlobals();
    void getGlobals();
    void setDisplayMode(int index, bool fromPedal) override;
    void changeDisplayModeHardware(const std::string& mode);
    int getTimeFormatOffset() const;
    void updateTimeModeRepresentation();
    // The pedal's engine number for the selector position in "19".
    int engineNumber() const;
    Globals globals() const { return mGlobals; }
    const std::string& timeParameter() const { return mTimeParameter; }

    // ---- small pedal operations ----
    void setEditorMode();
    void engagePedal();
    void enablePCNotifications();
    void updateBypassState(bool bypassed);
    const std::map<std::string, InterfaceFunction>& getInterfaceFunctions() const { return interfaceFunctions; }

    // While paused, edits wait in the list and keep coalescing by name.
    void setSenderPaused(bool paused)
    {
        {
            std::lock_guard wake(senderWakeMutex);
            senderPaused = paused;
        }
        senderWake.notify_all();
    }

    // A full preset read runs from begin to end; stopInteractions waits for its end.
    void beginPresetRead();
    void endPresetRead();
    // Waits until no full preset read runs; false when one still runs at the limit.
    bool waitForPresetReadEnd(std::chrono::milliseconds limit);

    // Whether another pedal's program change has opened this pedal's window.
    int skipCount() const { return mSkipCount.load(); }

    // ---- developer's time sweep ----
    // Control change 19 to 4, then the control's values 0 to 127, 500 ms
    // apart, on a thread the pedal owns. A new sweep ends the one running;
    // stopInteractions and destruction end it too.
    void testTime(int control);

    // ---- preset list and cache ----
    void restoreCacheFromDB() override;
    void loadAllPresets() override;
    void loadPresets(std::uint16_t first, std::uint16_t count,
                     std::function<void(std::shared_ptr<Request>)> done) override;
    void actualizeStorageState();
    void readAndUpdatePresetList() override;
    // A copy of the cache as it stands: its entries are copied too.
    std::shared_ptr<PedalPresetCache> presetCacheCopy() const;
    // How a batch-value request waits for its answer; tests put in a clock of
    // their own. The default waits for the semaphore up to the limit.
    using ReplyWait = std::function<bool(Semaphore& answered, std::chrono::milliseconds limit)>;
    void setBatchValueWait(ReplyWait wait);

    // ---- writing and selecting presets ----
    void writeChangedPresets() override;
    void savePreset(int slot, std::shared_ptr<Preset> preset) override;
    void setCurrentPresetMidiDevice(std::shared_ptr<Preset> preset, bool flag) override;
    void selectPresetOnDevice(std::uint16_t slot, std::shared_ptr<Preset> preset) override;
    void currentPresetRename(std::shared_ptr<PedalPreset> slot) override;
    void checkReadWriteAwailability();
    bool isWriteButtonEnabled() override { return writeAvailable.load(); }
    void updateWriteAwailability() override { checkReadWriteAwailability(); }

    // ---- current state, single reads, export, updater ----
    void loadCurrentState() override;
    void receiveCurrentState();
    // Reads the edit state again `delayMs` after the last of a burst of calls
    // (and of engine changes the pedal reports); earlier pending reads go.
    void rereadCurrentStateAfter(int delayMs) override;
    void readPreset(int slot) override;
    void readPresetsToVector(const std::vector<int>& slots) override;
    std::unique_ptr<Updater::UpdaterSetup> getUpdaterSetup() override;
    // The export frame of one preset image reply for slot number n.
    static std::vector<unsigned char> exportFrame(std::uint16_t fidpid, std::uint16_t number,
                                                  const std::vector<unsigned char>& image);
    // The same frame put at the end of `out`.
    static void appendExportFrame(std::vector<unsigned char>& out, std::uint16_t fidpid, std::uint16_t number,
                                  const std::vector<unsigned char>& image);

    // ---- P1/P2 assignments ----
    std::string getIDFromEffectAndOffset(int selector, int offset) const;
    int getOffsetFromEffectAndID(int selector, const std::string& parameter) const;
    std::pair<std::string, std::string> getAssignedIDsFromConditions(int selector, unsigned p1, unsigned p2) const;
    std::vector<std::string> initialAssignedFromPreset() override;
    void sendParameterAssignment(const std::string& parameter, int slot) override;
    void setExpressionParameterHardware(const Expressions& expressions, bool flag) override;
    ParametersAssignment getAssignment() const;
    std::optional<std::pair<std::string, std::string>> legacyKnobAssignment() const override;

    // ---- backup and restore ----
    // Reads every slot and the globals block; empty when cancelled, without a
    // connection, or when a slot could not be read (the other slots are still
    // read, and the failure names how many were missed).
    std::shared_ptr<Backup> createBackup(std::function<void(const std::string&, float)> progress,
                                         std::shared_ptr<CancelHandle>& cancel) override;
    void applyBackup(std::shared_ptr<Backup> backup, const RestoreOptions& options,
                     std::function<void(const std::string&, float, bool)> progress,
                     std::shared_ptr<CancelHandle>& cancel) override;

private:
    void setupDisplayModes(std::uint16_t fidpid);
    std::map<std::string, InterfaceFunction> setupInterfaceFunctions();
    InterfaceFunction createButtonFunction(std::uint8_t code);
    static void addInterfaceParameters(DCDeviceParameters& records);
    std::shared_ptr<MidiDevice> connection() const;
    void sendTask(const std::shared_ptr<PortTask>& task);

    // Parameter streaming and the time history.
    void startParameterUpdate();
    void senderLoop();
    bool sendPended(const PendedParameter& entry);
    void stopSender();
    void startHistoryUpdateThread();
    void historyLoop();
    void updateTimeHistory();
    void stopHistoryUpdateThread();
    void countTimeEdit();

    // Display modes.
    void set_showName_state(unsigned state, std::vector<std::shared_ptr<PortTask>>& sequence);
    void setTimeMode(int value, bool flag, std::vector<std::shared_ptr<PortTask>>& sequence);
    int timeFormat() const;
    std::string formatTime(float time) const;
    void storeTime(float time, bool updatePreset, bool recordHistory);
    // The time the time knob's position stands for in the current engine's
    // table, set once a change picked another table.
    void followTimeTable();

    // Input.
    void applyCurrentStateImage(const std::shared_ptr<MidiCommand>& reply);
    void takeStartingPoint(Values start, const std::map<std::string, std::int32_t>& newer);
    // As the pedal comes back after its connection ended (startAnew, and
    // this kind's own bookkeeping of the earlier connection).
    void startAnewOnConnection();
    void applyGlobals(const std::vector<unsigned char>& payload);
    void lightFootswitch(int footswitch);
    int slotsPerBank() const;
    void potAssignedFromPedal(int pot, int offset);

    // Connection; empty for virtual pedals and after stopInteractions.
    mutable std::mutex mConnectionMutex;
    std::shared_ptr<MidiDevice> midiDevice;

    std::atomic<int> pendingCacheSaves{0};
    std::vector<std::string> displayModes;
    std::atomic<int> displayModeIndex{0};
    std::atomic<float> timeValue{0.0f};
    Globals mGlobals;
    std::unique_ptr<ValueObserverCore> timeValueObserver;
    std::string mTimeParameter;

    // Time history.
    std::thread historyThread;
    std::atomic<bool> historyRunning{false};
    std::condition_variable historyCondition;
    std::mutex historyConditionMutex;
    mutable std::mutex timeMutex;
    std::atomic<bool> timeChanged{false};
    int previousTimeValue = -1; // under timeMutex

    ParametersAssignment assignment;
    std::shared_ptr<KavrinthDisplayObserver> displayObserver;
    std::uint16_t uuidBatchSize = 20;
    std::atomic<bool> listening{true};

    // Edits the pedal has not confirmed: the values of the parameter frames
    // sent to it, by parameter number, oldest first, until it echoes each
    // as a control change (it takes them in order). A report of the pedal
    // older than such an edit does not undo it.
    bool takeEcho(int number, int value);
    // The edits an image of the working copy being applied does not hold
    // yet: those still waiting to go, and the frames sent after the read
    // it answers was asked for. A frame sent before that read reached the
    // pedal first: the image holds its value, or what the pedal's own
    // knob made of it since.
    // Empty, with `stale` set, for an image asked for before the working copy
    // was last restored from the history: it holds nothing newer than that.
    std::map<std::string, std::int32_t> editsNewerThanImage(bool& stale);
    // Just before a read of the working copy goes out (and again before each
    // try of it repeated).
    void noteWorkingCopyAsked(MidiCommand& request);
    // How many frames had been sent so far (a restore of the working copy
    // from the history counts as one), and whether an edit went, or waits to
    // go, since `before` of them had.
    std::uint64_t framesSent() const;
    bool editedSince(std::uint64_t before) const;
    void noteWorkingCopyRead(std::uint64_t framesBefore); // under mUnconfirmedMutex
    mutable std::mutex mUnconfirmedMutex;
    struct SentValue {
        int value;
        std::chrono::steady_clock::time_point at;
        std::uint64_t frame; // the frame's place among all frames sent
    };
    std::uint64_t mFramesSent = 0; // under mUnconfirmedMutex
    // The place among frames sent of the last restore of the working copy
    // from the history (a write of the whole copy), 0 before any.
    std::uint64_t mRestoredAt = 0; // under mUnconfirmedMutex
    // The reads of the working copy not answered yet, oldest first: how many
    // frames had been sent when each went out, and when (an answer that
    // never came is given up on after as long as an echo).
    std::deque<std::pair<std::uint64_t, std::chrono::steady_clock::time_point>>
        mWorkingCopyReads; // under mUnconfirmedMutex
    // Drops what waited longer than an echo ever takes: a frame the pedal
    // never echoed (a control change it skipped) is awaited no longer.
    static void dropUnechoed(std::deque<SentValue>& sent);
    mutable std::map<int, std::deque<SentValue>> mUnconfirmed; // under mUnconfirmedMutex
    std::map<std::string, std::int32_t> mHeldForStart; // under mUnconfirmedMutex: id -> value before the user's change

    std::vector<PendedParameter> pendedParameters; // under pendedMutex
    std::atomic<bool> senderRunning{false};
    std::atomic<bool> senderPaused{false};
    std::thread senderThread;
    std::mutex senderWakeMutex;
    std::condition_variable senderWake;
    int editCounter = 0; // only on parameterQueue
    mutable std::mutex pendedMutex;
    std::map<std::string, InterfaceFunction> interfaceFunctions;

    // Stop and the preset read it waits for.
    std::atomic<bool> stopRequested{false};
    std::mutex presetReadMutex;
    std::condition_variable presetReadEnded;
    bool presetReadRunning = false; // under presetReadMutex
    std::mutex stopMutex;           // one stopInteractions at a time

    // Display bookkeeping.
    std::atomic<bool> nameShown{false};
    std::atomic<bool> timeShown{false};
    std::atomic<bool> currentStateLoaded{false};
    std::atomic<bool> timeFormatKnown{false};
    mutable std::mutex timeFormatObserversMutex;
    std::map<const void*, std::function<void(int)>> timeFormatObservers;

    std::atomic<bool> firstStateApplied{false};
    std::mutex lastCCMutex; // lastCCText, lastCCValue
    std::string lastCCText;
    int lastCCValue = -1;
    std::atomic<int> ignoredModeEchoes{0};
    std::atomic<int> activeFootswitch{0};
    std::atomic<int> currentBank{0};
    std::atomic<int> bypassed{0};
    std::atomic<bool> initialDataNeeded{true};
    std::atomic<bool> writeAvailable{false};

    // The control changes dropped after this pedal's own program change.
    std::atomic<int> mSkipCount{0};
    std::atomic<int> mPrevMidiCommandIndex{-1};
    std::atomic<std::uint64_t> engineRereadGeneration{0};

    // The time sweep.
    std::mutex sweepControlMutex; // one start or stop at a time
    std::mutex sweepMutex;
    std::condition_variable sweepWake;
    bool sweepStop = false; // under sweepMutex
    std::thread sweepThread;
    void stopTimeSweep();

    // Preset list and cache.
    mutable std::mutex cacheMutex; // presetCache and its entries
    std::shared_ptr<PedalPresetCache> presetCache;
    std::mutex cacheSaveMutex;
    std::condition_variable cacheSaved;
    ReplyWait batchValueWait;
    // The slots a running batch read got an answer for.
    std::mutex answeredSlotsMutex;
    std::set<std::uint16_t> answeredSlots;
    std::shared_ptr<DataBaseInterface> cacheStore();
    void readBatchValues(const std::shared_ptr<CancelHandle>& cancel, bool& stopped);
    // `asked`: the frames sent (framesSent) before the slots were asked for.
    bool loadSlotsFromCache(const std::shared_ptr<CancelHandle>& cancel, std::uint64_t asked);
    void applyReadSlot(std::uint16_t slot, const std::shared_ptr<Preset>& preset, std::uint64_t asked);
    void endPresetListRead(const std::shared_ptr<CancelHandle>& cancel);
    bool loadingTurn();

    // Current state.
    void currentStateReceived();

    // Assignments.
    mutable std::mutex assignmentMutex; // assignment

    // Backup and restore.
    class FlowHold;

    // Destroyed first: their tasks use the members above.
    DispatchQueue presetQueue;
    DispatchQueue parameterQueue;
    Timer ccTimer;
};

} // namespace DC
