#pragma once

#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/Device/IMidiInputDevice.h"
#include "DeviceManager/MidiComand.h"
#include "ParameterTables/StatesTables.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

class DispatchQueue;
class GetPresetCommand;
class GetStateCommand;
class PedalPreset;
class Preset;
class SetParameterJQDeviceMidiCommand;
class MidiDevice;
enum class FileComandType : std::int32_t;
class PresetListRequest;
class Process;
class Request;

// Serialises the start of polling with the comparison phase of every JSON-protocol pedal.
extern std::mutex readPresetsJQ;

namespace DC {

// The parameters assigned to P1 and P2 of each channel of a JQ pedal, each
// with its channel prefix ("[1]" or "[2]").
struct ParametersAssignment2Ch {
    std::string p1Channel1;
    std::string p2Channel1;
    std::string p1Channel2;
    std::string p2Channel2;
};

// Whether two presets differ for change detection: names, parameter values
// 4 or more apart ("Bypass" at any distance), enabled expression assignments
// and impulse responses.
bool operator!=(const Preset& a, const Preset& b);

// The pedal object of the JSON-over-SysEx protocol, bound to one connection
// (or, offline, to a model alone).
class DCDevice : public BaseDevice, public IMidiInputDevice, public PedalFiles {
public:
    enum class PolingState : int { INITIAL = 0, RUNNING = 1, WAIT_PAUSE = 2, PAUSED = 3, WAIT_STOP = 4, STOPPED = 5 };
    // "INITIAL" ... "STOPPED", with "POLL::" in front when asked; "UNKNOWN" for other values.
    static std::string polingStateName(PolingState state, bool prefixed = false);
    // "DCDevice::poling(" + the model code in four upper-case hexadecimal digits + ")".
    static std::string polingThreadName(unsigned fidpid);

    DCDevice(std::shared_ptr<MidiDevice> connection, std::shared_ptr<Process> process);
    explicit DCDevice(std::shared_ptr<MidiDevice> connection);
    // A virtual pedal of the model: no connection, no polling thread.
    explicit DCDevice(DeviceType type);
    ~DCDevice() override;

    // A new virtual pedal of this kind, handed `host` as the device manager
    // it reports to; empty for None. The index is not used.
    static std::shared_ptr<DCDevice> createVirtualPedal(DeviceType type, int index,
                                                        std::weak_ptr<DeviceHost> host = {});

    // ---- operations of the device base ----
    void collectLogData(MidiLog::MidiLogEntry& entry) const override;
    bool isHardwareConnected() const override;
    void stopInteractions() override;
    bool runsOnThisThread() const override;
    std::shared_ptr<MidiDeviceInfo> getConnectionInfo() override;
    std::shared_ptr<MidiDevice> getMidiDevice() override;
    DeviceConnectionState getState() override;
    // Reads the slots from `first` up to, not including, `end`.
    void loadPresets(std::uint16_t first, std::uint16_t end,
                     std::function<void(std::shared_ptr<Request>)> done) override;
    void setCurrentPreset(std::shared_ptr<Preset> preset, bool byUser, Source source, bool silent) override;
    void startListenCurrentState() override { startPolling(); }
    void stopListenCurrentState() override { stopPolling(); }
    bool isUpdateRequired() override;
    std::string getParameterName(const std::string& id) override;
    std::unique_ptr<Updater::UpdaterSetup> getUpdaterSetup() override;
    void updateActiveControlValueFromCurrentState() override;
    void importPresetsFromFile(const std::string&) override {}
    void loadInitialDataIfNeed() override { loadCurrentState(); }
    std::optional<KnobAssignment> jqKnobAssignment() const override;

    // ---- input from the connection ----
    std::shared_ptr<MidiCommand> processInput(std::shared_ptr<MidiCommand> command) override;
    void connectionStateChanged(DeviceConnectionState state) override;
    void connectionSettingsChanged(const MidiDeviceInfo&) override {}
    void setVersion(const Version& version) override { mVersion = version; }

    // ---- this kind's own ----
    // Every assignable expression parameter of the model, disabled, with the
    // model's default range.
    std::map<std::string, ExpressionParam> getDefaultExpressionMap() const;
    // The unit text of a parameter for the value editor.
    std::string getTimeUnits(const std::string& name) override;
    CurrentState::ImpulseFullPath getImpulsePath(bool current) const override;
    void setIRManagerCoreViewModelClosed(bool closed) override { mIRManagerClosed = closed; }
    bool getIRManagerCoreViewModelClosed() const override { return mIRManagerClosed.load(); }
    PedalFiles* files() override { return this; }
    void setParametersAssignment(const ParametersAssignment2Ch& assignment);
    ParametersAssignment2Ch parametersAssignment() const;
    // Whether the model has an action behind the named footswitch or button.
    bool hasInterfaceFunction(const std::string& name) const;
    // Runs the named footswitch or button action; false when there is none.
    bool runInterfaceFunction(const std::string& name, std::int32_t value);

    // Polling: the thread starts in INITIAL with a connected device.
    PolingState polingState() const { return mPolingState.load(); }
    void startPolling();
    void stopPolling();
    // Asks the thread to end and joins it (unless called on it).
    void deconstructPolingSystem();
    void markLastPollingTime();
    MidiLog::LogTimePoint getLastPollingTime() const;

    std::vector<std::shared_ptr<Request>> runningRequests() const;

    // ---- reports from the pedal and polling for changes ----
    // Creates the polling thread; called once the device is held by a shared
    // pointer (the device factory does it). Only with a connection, once.
    void startPolingThread();
    // Applies live values the pedal reported, unless a preset selection is
    // being processed.
    void setPresetParamsToCurrentState(const Values& values, Source source) override;
    // Lays the reported assignments over the model's defaults and announces
    // them all when any differs (or a notification is forced).
    void updateExpressionFromDevice(const Expressions& received);
    // The entries of `current` whose assignment differs from the one of the
    // same name in `previous`; names in only one map are left out.
    static Expressions checkDiff(const Expressions& previous, const Expressions& current);
    // Applies settings; a non-empty restriction limits which names reach the
    // current state ("MIDI Channel" and "FOOTSW MODE" are always taken).
    void updateStateWithConfig(const Values& values, const std::map<std::string, bool>& restriction);
    // The "Current Preset" of a user report: a selection made on the pedal.
    void updatePresetSelectionFromPedal(const Values& values);
    // Makes the slot the current preset again after a selection on the pedal.
    void updatePresetFromDevice(int number);
    // Whether the pedal's live state is not a stored preset. Blocks up to 2 s.
    bool checkIfManualMode();

    // One request per polled target of the model, in order: each maker
    // sends a new request with the given completion and returns it.
    using PollingRequestMaker = std::function<std::shared_ptr<MidiCommand>(MidiCommand::Callback)>;
    void pollingSystemAddRequests(std::vector<PollingRequestMaker>& makers) const;
    // A Parrow JQ time in microseconds rounded as the pedal shows it (tempo mode 1: in BPM).
    static std::int32_t quantizePrjqTime(std::int32_t value, std::int32_t tempoMode);
    // Names that never count as changes on the model.
    static std::set<std::string> getIgnoredListOfPollingParameters(DeviceType type);
    // Compare the live values with the slot's, copy differing values into the
    // slot and set `changed` when the preset differs.
    void pollingSystemDC(const Values& state, const std::shared_ptr<PedalPreset>& slot, const Values& slotValues,
                         bool& changed);
    void pollingSystemJQ(const std::shared_ptr<Preset>& current, const Values& state, bool& impulseChanged,
                         const std::shared_ptr<PedalPreset>& slot, const Values& slotValues, bool& changed);
    // The late comparison of the current preset with its slot; true (and the
    // slot takes the preset's content) when they differ.
    bool checkIfCurrentPresetChanged();
    // Whether the live values differ from the last snapshot, which is then replaced.
    bool isPolingResultHasChanges();
    // Takes over at most one reported impulse path that differs from the applied one.
    bool isChannelImpulsePathHasChanges();
    std::int32_t awaitedSelectionCount() const { return mAwaitedSelectionCount.load(); }
    // True while a selection holds the detection of changes made on the pedal
    // off: one awaited, or one made less than the hold-off ago.
    bool isSelectionSettling() const;
    // The preset number the pedal's last user report named; -1 before any.
    std::int32_t reportedPresetNumber() const { return mReportedPresetNumber.load(); }
    bool isConfigReceived() const { return mConfigReceived.load(); }
    // One pass (requests and comparison, without the pause after it) on the
    // calling thread; for measurements of a device whose thread was not started.
    void runPollingPass();
    // Runs at the start of every comparison phase of a pass; for tests.
    void setPollingPassProbe(std::function<void()> probe);
    // The comparisons made so far: the passes that did not skip theirs.
    std::uint64_t pollingComparisons() const { return mPollingComparisons.load(); }

private:
    using InterfaceFunction = std::function<void(std::int32_t)>;

    void initialise(bool withProcessParts);
    DCDeviceParameters addInterfaceParameters(DCDeviceParameters records) const;
    std::map<std::string, InterfaceFunction> setupInterfaceFunctions();
    void loadInfo();
    void subscribeToUpdates() {}
    void unsubscribeToUpdates() {}
    std::shared_ptr<MidiDevice> connection() const;
    void sendControlChange(int cc, int value);
    void setupPolingSystem();
    void polingLoop();
    // Moves the polling state from any of `from` to `to`; false when the state was none of them.
    bool changePolingState(std::initializer_list<PolingState> from, PolingState to);
    // Logs `state`, the state its caller has just set: never the state read
    // again, which another thread may have changed since, so that each
    // change is logged once, by the thread that made it.
    void logPolingState(PolingState state);

    mutable std::mutex mMidiDeviceMutex;
    std::shared_ptr<MidiDevice> mMidiDevice;
    std::vector<std::string> mFolderNames;
    std::int32_t mFolderCounter = 0;
    mutable std::mutex mAssignmentMutex;
    ParametersAssignment2Ch mParametersAssignment;
    mutable std::mutex mRequestsMutex;
    std::vector<std::shared_ptr<Request>> mPendingRequests;
    std::shared_ptr<DispatchQueue> mRequestQueue;
    std::shared_ptr<DispatchQueue> mFileSystemQueue;
    std::shared_ptr<DispatchQueue> mCurrentPresetQueue;
    std::atomic<std::int32_t> mSelectedPresetNumber{-1};
    // The preset number of the last user report, whatever the storage state:
    // only a report that names another preset starts a hold-off.
    std::atomic<std::int32_t> mReportedPresetNumber{-1};
    // Whether the last report of a JQ pedal named each channel's effect in a
    // word the engine knows: only then does the live state hold the pedal's
    // effect, and a write of a channel's parameter carry it.
    std::atomic<bool> mChannelTypeReported[2]{false, false};
    std::atomic<std::int32_t> mBank{-1};
    std::atomic<bool> mWriteAvailable{false};
    std::atomic<bool> mCurrentPresetReceived{false};
    // Whole-list reads that have ended (their slots stored), counted so that
    // a READ asked for before one of them ended is answered by it.
    std::atomic<std::uint64_t> mListReadsEnded{0};
    std::thread mPolingThread;
    std::int32_t mPolingInterval = 200;
    std::atomic<PolingState> mPolingState{PolingState::INITIAL};
    std::map<std::string, std::int32_t> mLastPolledState;
    // The live values the last comparison read, refreshed in place by the
    // next one (under mPresetReadMutex).
    std::map<std::string, std::int32_t> mPolledLiveValues;
    // What a comparison of the polling reads: a pass that finds all of it as
    // a comparison that found nothing to do left it compares nothing.
    struct PollingInputs {
        std::uint64_t reports = 0; // the reports read afresh so far
        CurrentState::Revision state;
        std::vector<std::int32_t> values;
        std::int32_t number = -1;
        std::shared_ptr<PedalPreset> slot; // the preset compared with
        std::uint64_t slotRevision = 0;
        bool dirty = false;
        bool operator==(const PollingInputs&) const = default;
    };
    void readPollingInputs(PollingInputs& inputs);
    // Under mPresetReadMutex.
    PollingInputs mPolledInputs;
    PollingInputs mUnchangedInputs;
    std::atomic<bool> mUnchangedInputsHeld{false};
    std::atomic<std::uint64_t> mPollingComparisons{0};
    // Reports read from their text (not repeats of the last of their
    // target), counted once applied.
    std::atomic<std::uint64_t> mFreshReports{0};
    std::map<std::string, InterfaceFunction> mInterfaceFunctions;
    // The last report of each target (live state, settings, misc and user
    // values) as read from its text: one that repeats it byte for byte, as
    // most answers to a poll do, is not read again. What a report is read
    // into depends on its bytes and the model alone.
    struct ReadReport {
        Bytes payload;
        std::shared_ptr<MidiCommand> reply;
    };
    std::shared_ptr<MidiCommand> repeatedReport(const MidiCommand& command);
    void rememberReport(const MidiCommand& command, std::shared_ptr<MidiCommand> reply);
    std::mutex mReadReportsMutex;
    std::map<std::uint8_t, ReadReport> mReadReports; // guarded by mReadReportsMutex
    // How many flows under way keep the pedal's reports from the live state.
    std::atomic<std::int32_t> mSuspendStateUpdates{0};
    std::atomic<bool> mConfigReceived{false};
    std::atomic<std::int32_t> mAwaitedSelectionCount{0};
    std::atomic<std::int32_t> mAwaitedPresetNumber{-1};
    std::atomic<bool> mCheckPresetLater{false};
    std::mutex mPolingMutex;
    std::atomic<std::chrono::steady_clock::time_point> mLastPresetChangeTime{std::chrono::steady_clock::now()};
    std::atomic<std::int32_t> mFootswitchMode{0};
    std::atomic<bool> mForceExpressionNotify{false};
    std::atomic<bool> mIRManagerClosed{false};
    // Microseconds of the system clock since its epoch.
    std::atomic<std::int64_t> mLastPollingTime{0};
    // Wakes the polling thread's pause when it is asked to end.
    std::mutex mPolingWakeMutex;
    std::condition_variable mPolingWake;
    std::mutex mPolingJoinMutex;
    struct PollingWait;
    // The slot to make current again after a selection on the pedal; empty when none.
    mutable std::mutex mPresetToRefreshMutex;
    std::shared_ptr<PedalPreset> mPresetToRefresh;
    // The wait of the polling request in flight, ended early when the thread is asked to end.
    std::shared_ptr<PollingWait> mPolingRequestWait;
    std::mutex mPassProbeMutex;
    std::function<void()> mPassProbe;

    // One request and its answer within `limit`; empty (and logged "timeout! "
    // + operation) without one. The connection makes no further attempt.
    std::shared_ptr<MidiCommand> readOnce(const std::shared_ptr<MidiDevice>& midi,
                                          const std::shared_ptr<MidiCommand>& request, const std::string& operation,
                                          std::chrono::milliseconds limit);
    // What a state report, a settings report and a current-preset reply apply.
    void applyStateReport(const std::shared_ptr<GetStateCommand>& reply);
    // The state report whose last application set nothing, and the state's
    // writes then: the same report again, with nothing written since, would
    // set nothing either (under mSettledReportMutex).
    std::mutex mSettledReportMutex;
    std::shared_ptr<GetStateCommand> mSettledReport;
    std::uint64_t mSettledWrites = 0;
    void applyCurrentPresetReply(GetPresetCommand& reply);
    // Notes which channels' effects the report's values name (a JQ pedal).
    void noteReportedChannelTypes(const Values& values);
    // Lowers the count when it is above 0; false when it was 0 already.
    static bool consumeSkipRound(std::atomic<std::int32_t>& count);
    void setPresetToRefresh(std::shared_ptr<PedalPreset> slot);
    std::shared_ptr<PedalPreset> takePresetToRefresh();
    MidiCommand::Callback pollingCompletion(const std::shared_ptr<PollingWait>& wait);
    void runPollingRequests(const std::vector<PollingRequestMaker>& makers);
    void runPollingComparison(std::int32_t awaited);
    // Within the hold-off after the last selection, at `now`.
    bool inHoldOff(std::chrono::steady_clock::time_point now) const;
    void pollingPass(const std::vector<PollingRequestMaker>& makers);
    // Ends the thread's pause and its request wait early once it is to end.
    void wakePolingThread();
    // Sets WAIT_STOP (logged once) and wakes the thread, without joining it.
    void askPolingThreadToEnd();
    // Waits the polling interval, or less when the thread is asked to end.
    void pollingPause();

    // ---- parameter writes, the JQ footswitch LEDs and the footswitch functions ----
public:
    // Writes one live parameter, setting or footswitch to the pedal, without waiting.
    void setParameterHardware(const std::string& name, int value) override;
    // Writes the expression assignments and waits up to 400 ms for the pedal's answer.
    void setExpressionParameterHardware(const Expressions& assignments, bool flag) override;
    // Assigns a channel parameter of a JQ pedal to P1 (which = 1) or P2 (any other value).
    void sendParameterAssignment(const std::string& name, int which) override;
    // The parameters the current preset assigns to P1 and P2.
    std::vector<std::string> initialAssignedFromPreset() override;
    // Sets the impulse response of a channel ("[1]IMPULSE" or "[2]IMPULSE") to a pedal path.
    void setImpulse(const std::string& name, const std::string& path) override;
    void inputCC(std::shared_ptr<MidiCC> change) override;
    // The write of one live parameter of a JQ model; empty when there is nothing to send.
    std::shared_ptr<SetParameterJQDeviceMidiCommand> createSetParameterJQMidiCommand(const std::string& name,
                                                                                     std::int32_t value);
    // The pedal's word for the current value of prefix + name; empty when the
    // table, the value or its word is missing.
    static std::string valueGetter(const std::string& name, const std::string& prefix, const StatesReverseMap& words,
                                   const Values& values);

    // What one applied state reply of a JQ pedal means beyond its values: the
    // footswitch LEDs, the reported preset name, the latch mode and a preset
    // change made on the pedal. Called by the input processing.
    void processJQStateResponse(const GetStateCommand& reply);
    void processJQPresetModeLEDs(const Values& state, std::int32_t colour);
    void processJQDualModeLEDs(const Values& state, std::int32_t colour);
    void updateJQInfiniteLatch(const Values& state);
    void processJQPresetChange(const Values& state);
    // The pedal moved to another slot: the infinite hold ends and the selection is announced.
    void syncPatch(int slot);

private:
    InterfaceFunction createButtonFunction(int cc);
    InterfaceFunction createCNJQButtonFunction(int cc);
    // Sends `cc` with `first`, then `second` no sooner than 200 ms after the first went out.
    void pressFootswitch(int cc, int first, int second);
    void setLED(const char* name, std::int32_t value);
    // Sends a write made by setParameterHardware or setImpulse, without waiting for it.
    bool sendWrite(const std::shared_ptr<PortTask>& write);

    // ---- reading, selecting, writing and exporting presets ----
public:
    // Whether the model takes streamed auditions and raw JSON writes with this firmware.
    static bool jqDeviceMinVersionOk(DeviceType type, const Version& firmware);
    // Makes the pedal play the preset as if it were in the slot, without
    // storing it; true when every frame was acknowledged. Blocks.
    bool auditionPreset(std::shared_ptr<Preset> preset, int slot);
    // Stores the JSON text in the slot; true when every frame was acknowledged. Blocks.
    bool setRawJSONPreset(const std::string& json, int slot);
    // Sends a copy of the preset, numbered for the slot, into the slot; true
    // when the pedal acknowledged it. Blocks.
    bool setPreset(std::shared_ptr<Preset> preset, int slot);
    void writeChangedPresets() override;
    void savePreset(int slot, std::shared_ptr<Preset> preset) override;
    void currentPresetRename(std::shared_ptr<PedalPreset> slot) override;
    // Where the count of presets a WRITE sent is reported: the analytics
    // client unless a test installs another. Returns the one it replaces.
    using WriteReport = std::function<void(int)>;
    static WriteReport setWriteReport(WriteReport report);

    void loadAllPresets() override;
    // READ of the whole pedal: the list is discarded and read again.
    void readAndUpdatePresetList() override;
    void readPreset(int slot) override;
    void readPresetsToVector(const std::vector<int>& slots) override;
    // Makes the pedal drop its edits of the slot and reads the slot back into the current preset.
    void reloadPreset(int slot);
    // True when the names are the same once blanks at both ends are gone and letters are lowered.
    static bool comparePresetNames(const Preset& a, const Preset& b);
    void selectPresetOnDevice(std::uint16_t slot, std::shared_ptr<Preset> preset) override;
    void setCurrentPresetMidiDevice(std::shared_ptr<Preset> preset, bool skipLoad) override;
    void inputPatch(int program) override;
    void inputBank(int bank) override;

private:
    // What one exchange of a request with the pedal brought within its wait.
    struct Exchange {
        bool inTime = false;
        std::shared_ptr<MidiCommand> reply;
        bool acknowledged() const;
    };
    // Sends the command and waits up to `limit` for its completion, or until
    // the handle (if one is given) is cancelled. On expiry logs "timeout! "
    // and the operation with the command, and the connection makes no
    // further attempt with it; a completion after that changes nothing.
    Exchange exchange(const std::shared_ptr<MidiDevice>& midi, const std::shared_ptr<MidiCommand>& command,
                      const std::string& operation, std::chrono::milliseconds limit,
                      const std::shared_ptr<CancelHandle>& cancel = nullptr);
    // BEGIN, the document's 7-bit text (sevenBitJson) in chunks of
    // `chunkCommand` frames, END, each acknowledged before the next. False,
    // with nothing sent, for a document that cannot be made 7-bit.
    // `endUnanswered`, when given, tells whether every frame went, each
    // acknowledged, and only the END's answer did not come (in time, or
    // before the connection gave up on it): the pedal holds the whole stream.
    bool streamPreset(const std::shared_ptr<MidiDevice>& midi, const std::string& document, int slot, CMD chunkCommand,
                      const std::string& operation, bool* endUnanswered = nullptr);
    // The firmware the pedal reported on this connection.
    Version firmware() const;
    // Re-evaluates whether WRITE may be used.
    void recheckWriteAvailability();

    // ---- backup, restore and the pedal's file system ----
public:
    // Reads every slot, the configuration and the store object; empty when
    // cancelled or when a slot could not be read.
    std::shared_ptr<Backup> createBackup(std::function<void(const std::string&, float)> progress,
                                         std::shared_ptr<CancelHandle>& cancel) override;
    // Writes the chosen groups of a backup back and reads the pedal again;
    // the outcome is reported through `progress` ("Done:" when all of it
    // was written).
    void applyBackup(std::shared_ptr<Backup> backup, const RestoreOptions& options,
                     std::function<void(const std::string&, float, bool)> progress,
                     std::shared_ptr<CancelHandle>& cancel) override;
    // The file system is the Cendral JQ's; every other model throws
    // "<operation> not supported for this device". The jobs run one at a
    // time on the file-system queue.
    void getFileTree(std::function<void(std::shared_ptr<PresetList::Node>, std::optional<std::string>)> done,
                     std::shared_ptr<std::atomic<bool>> cancel) override;
    std::shared_ptr<CancelHandle> loadFile(const std::string& source, const std::string& target,
                                           const KorverbMeta& meta,
                                           std::function<void(float, bool, bool)> progress) override;
    std::shared_ptr<CancelHandle> createFolder(const std::string& path, const std::string& name,
                                               std::function<void(bool, const std::string&)> done) override;
    std::shared_ptr<CancelHandle> remove(const std::string& path, std::function<void(bool)> done) override;
    std::shared_ptr<CancelHandle> move(const std::string& from, const std::string& to,
                                       std::function<void(bool)> done) override;
    // How long an upload waits for the pedal to take each of its steps: the
    // opening, the metadata block, every data block and the end mark. Each
    // step is sent once, since the pedal appends every block it receives; a
    // step not answered in this time ends the upload as failed and takes the
    // partial file off the pedal. Tests may shorten it.
    void setUploadStepWait(std::chrono::milliseconds wait);
    std::chrono::milliseconds uploadStepWait() const;
    // Reads the folder at `path` into the node's children, on the calling
    // thread; false, with the reason appended to `error`, when the listing
    // failed or did not end.
    bool getFolder(const std::string& path, const std::shared_ptr<PresetList::Node>& node, std::string& error);

private:
    class PolingPause;
    class ListeningPause;
    class FileSystemSession;
    // After presets were restored: the slots are forgotten and read again,
    // with the current state, and the edit history starts anew.
    void reloadAfterRestore();
    // Makes the pedal load its current preset again, on the work queue.
    void reselectAfterRestore();
    void requireFileSystem(const char* operation) const;
    // Runs `job` on the file-system queue with the pedal's ports kept from
    // the scanner and polling stopped, then what the job returned (its
    // report to the caller) once both are back; `unavailable` instead when
    // the device has no connection by then.
    void runFileSystemJob(std::function<std::function<void()>(DCDevice&, MidiDevice&)> job,
                          std::function<void()> unavailable);
    // Queues one make, remove or move of an entry; `finish` hears whether
    // the pedal acknowledged it. A path or name found not valid is refused
    // without sending anything.
    void queueFolderOperation(FileComandType type, const std::string& source, const std::string& destination,
                              bool valid, std::function<void(bool)> finish);
    // Uploads one file; false when it failed or was cancelled, after the
    // partial file was taken off the pedal.
    std::atomic<std::int64_t> mUploadStepWaitMs{10000};
    bool uploadFile(const std::shared_ptr<MidiDevice>& midi, const std::string& source, const std::string& target,
                    const KorverbMeta& meta, const std::function<void(float, bool, bool)>& progress,
                    const std::shared_ptr<CancelHandle>& handle);
    void publishWriteAvailable(bool available);
    // One user read (a READ, a slot read or an export) at a time on every pedal of this kind.
    static bool beginUserRead();
    static void endUserRead();
    bool isReservedSlot(std::int64_t slot) const;
    // The pedal's answer for one slot within `limit`; empty without one.
    std::shared_ptr<GetPresetCommand> readSlot(const std::shared_ptr<MidiDevice>& midi, int slot,
                                               const std::string& operation, std::chrono::milliseconds limit);
    void storeReadSlots(const PresetListRequest& request);
    void readSlotAgain(const std::shared_ptr<MidiDevice>& midi, int slot);
    void exportSlots(const std::shared_ptr<MidiDevice>& midi, const std::vector<int>& slots);
    // The slot presets marked changed and their numbers in slot order, taken from a copy of the list.
    std::pair<Slots, std::vector<std::uint16_t>> changedSlotPresets() const;
    // Records a selection in the edit history (not on the JQ models).
    void recordSelection(std::int32_t number, const std::shared_ptr<Preset>& preset);
    void suspendStateUpdates();
    // The selection that stood before one was asked for.
    struct Selection {
        std::int32_t number = -1;
        bool reserved = false;
        bool changed = false;
    };
    void selectTask(std::uint16_t slot, const std::shared_ptr<PedalPreset>& slotPreset, bool readBack,
                    const std::shared_ptr<Preset>& given, const Selection& before);
    // A selection whose preset the pedal did not take: the one before it
    // stands again (unless another was made since) and is announced.
    void keepSelection(std::uint16_t slot, const Selection& before);
    // The current preset a preset sent to a JQ pedal replaced, with the
    // changed mark of that moment.
    struct Replaced {
        std::shared_ptr<Preset> preset;
        bool changed = false;
    };
    // A preset sent that the pedal did not take: the one it replaced is
    // current again, with its mark.
    void keepReplacedPreset(const std::optional<Replaced>& before);
    std::mutex mReplacedMutex;
    // Set by setCurrentPreset for the setCurrentPresetMidiDevice it calls.
    std::optional<Replaced> mReplaced;
    void patchTask(int slot, const std::shared_ptr<PedalPreset>& slotPreset, bool reserved);

    // ---- current-state loading, write availability and the MIDI channel ----
public:
    // Queue the read of the pedal's current state on the work queue and return at once.
    void loadCurrentState() override;
    void loadCurrentStateSync() override;
    // Recomputes whether WRITE may be used and announces it (event 503): on
    // every call while the device is marked changed, else when it changes.
    void checkReadWriteAwailability();
    bool isWriteButtonEnabled() override { return mWriteAvailable.load(); }
    void updateWriteAwailability() override { checkReadWriteAwailability(); }
    // Asks the pedal for its settings and returns its MIDI channel (the one
    // known before when no answer comes in time); 0 without a connection.
    int updateChannel() override;

private:
    void loadCurrentStateTask();
    void loadCurrentStateSyncTask();
    // The replies of the load: the working copy of the current preset, and a JQ pedal's live state.
    void currentPresetLoaded(const GetPresetCommand& reply);
    void liveStateLoaded(const GetStateCommand& reply);
    // The current preset or live state was asked for and no readable reply
    // came (none, every try of it, a preset that could not be read, or another
    // request's answer): it is asked again, up to `kCurrentStateReads` reads
    // in all, then the slots are read without it, so that the list is not left
    // empty. With the slots read already, polling goes on.
    void currentStateNotLoaded();
    static constexpr int kCurrentStateReads = 3;
    // Polling paused for the load goes on once the load ends, if the pedal is the current one.
    void resumePollingOfTheCurrentPedal();
    // The reads of the current state since the connection came up that got no reply.
    std::atomic<int> mCurrentStateFailures{0};
    // Stores the channel; announces it (event 700, counted from 1) when it changed.
    void storeChannel(std::int32_t channel);

    // Keeps the handlers of two loads from taking the first current state both.
    std::mutex mStateLoadMutex;
};

} // namespace DC
