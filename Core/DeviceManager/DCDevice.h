#pragma once

#include "DeviceManager/BaseDevice.h"
#include "DeviceManager/IMidiInputDevice.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class DispatchQueue;
class MidiDevice;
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

// The pedal object of the JSON-over-SysEx protocol, bound to one connection
// (or, offline, to a model alone).
class DCDevice : public BaseDevice, public IMidiInputDevice {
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

    // A new virtual pedal of this kind; empty for None. The index is not used.
    static std::shared_ptr<DCDevice> createVirtualPedal(DeviceType type, int index);

    // ---- operations of the device base ----
    void collectLogData(MidiLog::MidiLogEntry& entry) const override;
    bool isHardwareConnected() const override;
    void stopInteractions() override;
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
    void getFileTree(std::function<void(std::shared_ptr<PresetList::Node>, std::optional<std::string>)> done,
                     std::shared_ptr<std::atomic<bool>> cancel) override;
    void loadFile(const std::string& source, const std::string& target, const KorverbMeta& meta,
                  std::function<void(float, bool, bool)> progress) override;
    void createFolder(const std::string& path, const std::string& name,
                      std::function<void(bool, const std::string&)> done) override;
    void remove(const std::string& path, std::function<void(bool)> done) override;
    void move(const std::string& from, const std::string& to, std::function<void(bool)> done) override;
    void updateActiveControlValueFromCurrentState() override;
    int updateChannel() override { return mChannel.load(); }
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
    std::string getTimeUnits(const std::string& name);
    CurrentState::ImpulseFullPath getImpulsePath(bool current) const;
    void setIRManagerCoreViewModelClosed(bool closed) { mIRManagerClosed = closed; }
    bool getIRManagerCoreViewModelClosed() const { return mIRManagerClosed.load(); }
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

private:
    using InterfaceFunction = std::function<void(std::int32_t)>;

    void initialise(bool withProcessParts);
    DCDeviceParameters addInterfaceParameters(DCDeviceParameters records) const;
    std::map<std::string, InterfaceFunction> setupInterfaceFunctions();
    InterfaceFunction createButtonFunction(int cc);
    InterfaceFunction createCNJQButtonFunction(int cc);
    void loadInfo();
    void subscribeToUpdates() {}
    void unsubscribeToUpdates() {}
    std::shared_ptr<MidiDevice> connection() const;
    void sendControlChange(int cc, int value);
    void setupPolingSystem();
    void polingLoop();
    // Moves the polling state from any of `from` to `to`; false when the state was none of them.
    bool changePolingState(std::initializer_list<PolingState> from, PolingState to);
    void logPolingState();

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
    std::atomic<std::int32_t> mBank{-1};
    std::atomic<bool> mWriteAvailable{false};
    std::atomic<bool> mCurrentPresetReceived{false};
    std::thread mPolingThread;
    std::int32_t mPolingInterval = 200;
    std::atomic<PolingState> mPolingState{PolingState::INITIAL};
    std::map<std::string, std::int32_t> mLastPolledState;
    std::map<std::string, InterfaceFunction> mInterfaceFunctions;
    std::atomic<bool> mSuspendStateUpdates{false};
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
};

} // namespace DC
