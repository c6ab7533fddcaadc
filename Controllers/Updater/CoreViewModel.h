#pragma once

// The updater window's view model: the devices that can be updated and the
// one selected, its versions and the newest firmware of its model, the view
// state the window shows, and the two update jobs (the newest release from
// the firmware server, or files the user chose) with the boot-code step.
//
// It calls its callbacks on the thread that causes them: its scan thread, its
// update queue, the firmware repository's thread, or the caller's. One mutex
// guards its lists, selection, versions, availability, state and flags, and
// is never held while a callback runs; the callback slots have a mutex of
// their own and are called from a copy taken under it.

#include "Updater/FwUpdateViewController.h"
#include "UpdaterSetup/UpdaterSetup.h"
#include "Updater/Version.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class DispatchQueue;

namespace Updater {

class DeviceInfo;
class DeviceScanner;

// The screen the window shows.
enum class ViewState : int {
    Scan = 0,
    Reserved = 1, // shown like Scan; never set
    DeviceInfo = 2,
    UpdateProcess = 3,
    UpdateResultOk = 4,
    UpdateResultFailed = 5,
    DFUUpdate = 6,
    Reconnect = 7,
    Error = 8,
};

// The update availability the window reads.
enum UpdateAvailability : int {
    AvailabilityUnknown = 0,
    // Up to date against the last newest version known, not yet confirmed.
    AvailabilityCurrentUnconfirmed = 1,
    AvailabilityNewer = 2,
    AvailabilityCurrent = 3,
};

// A row of the device list.
struct UpdaterDevice {
    std::uint16_t fidpid = 0;
    bool flag = false;
    std::function<void(UpdaterDevice)> callback;
};

namespace Mappers {
UpdaterDevice updaterDevice(const DeviceInfo& device);
} // namespace Mappers

// The model code the window shows for a device: 0x1302 for a device of the
// Tindle type, else its fidpid with the bootloader's bit cleared.
std::uint16_t displayModelCode(const DeviceInfo& device);
// The code whose newest firmware is looked up: 0x1302 only for the shared
// recovery loader (0x1341) serving a Tindle, else as displayed.
std::uint16_t lookupModelCode(const DeviceInfo& device);

// Counts itself on the counter while it lives: a start call and its job
// each hold one, so the counter is above 0 while either is alive.
class FinishConditionBase {
public:
    explicit FinishConditionBase(std::atomic<int>* running) : running_(running) { ++*running_; }
    ~FinishConditionBase() { --*running_; }
    FinishConditionBase(const FinishConditionBase&) = delete;
    FinishConditionBase& operator=(const FinishConditionBase&) = delete;

private:
    std::atomic<int>* running_;
};

bool endsWith(const std::string& text, const std::string& suffix);
// By the last three characters of the name.
bool isFirmwareFile(const std::string& name);
bool isDFUFile(const std::string& name);
// The last whole message (F0 ... F7) of the stream's bytes; empty without one.
std::vector<std::uint8_t> getLastMessage(std::istream& file);
// For a Ruvenna's newest release: keeps only the boot-code file that fits
// its application version, taken from the built-in files when the release
// lacks it.
void addBootVersionIfNeed(const std::shared_ptr<Version>& version);
// Calls back with the newest firmware of the model unless the returned
// canceller was called first.
std::function<void()> getRemoteVersion(std::uint16_t modelCode, std::function<void(std::shared_ptr<Version>)> callback);

class CoreViewModel {
public:
    using StateCallback = std::function<void(ViewState)>;
    using ModelCallback = std::function<void(std::shared_ptr<DeviceInfo>)>;
    using ListCallback = std::function<void(std::vector<UpdaterDevice>, std::vector<std::shared_ptr<DeviceInfo>>)>;
    using AvailabilityCallback = std::function<void()>;
    using UpdateCallback = std::function<void(const std::string& text, float fraction)>;
    using DfuCallback = std::function<void(float fraction)>;
    // An update ended well and the device is back: the version it now runs.
    using UpdatedCallback = std::function<void(const std::string& version)>;

    // Keeps a copy of the setup and starts scanning at once. Devices are
    // looked up through `scanner` (the application's by default).
    explicit CoreViewModel(const UpdaterSetup* setup, DeviceScanner* scanner = nullptr);
    ~CoreViewModel();
    CoreViewModel(const CoreViewModel&) = delete;
    CoreViewModel& operator=(const CoreViewModel&) = delete;

    void registerStateCallback(StateCallback callback);
    void registerModelCallback(ModelCallback callback);
    void registerListCallback(ListCallback callback);
    void registerUpdateAwailabilityCallback(AvailabilityCallback callback);
    void registerUpdateCallback(UpdateCallback callback);
    void registerDfuUpdateCallback(DfuCallback callback);
    void registerUpdatedCallback(UpdatedCallback callback);

    // Stops the scan thread and the scanner; during a job, once the job has ended.
    void close();

    // ---- queries ----
    ViewState getState() const;
    std::string getName() const;
    std::string getDeviceVersion() const;
    std::string getLatestVersion() const;
    std::uint16_t getDeviceType() const;
    void getUserCodeVersion() const {}
    int isUpdateAvailable() const;
    bool isLocalUpdateAvailable() const;
    bool isRightPanelAvailable() const;
    bool isInapropriateConnection() const;
    bool isDeviceChained(int index) const;
    bool isConnectionUnsuported(int index) const;
    std::vector<std::shared_ptr<DeviceInfo>> getDevices() const;
    // The selected device runs its bootloader: it holds no working firmware
    // (an update that did not end left it there) until one is installed.
    bool isInBootloader() const;
    // What the last failed update ended on, for the user: empty when it
    // failed for no reason the user can act on, or has not failed.
    std::string failureReason() const;
    // Why the newest firmware could not be looked up (shown with the error
    // state); empty while nothing went wrong.
    std::string lookupFailureReason() const;
    // Why the install button cannot act now (the newest firmware is still
    // looked for, or could not be); empty while it can.
    std::string installUnavailableReason() const;
    // What the selected pedal still needs of an update that did not end: it
    // waits in its bootloader, or lacks parts of a JQ release; empty without.
    std::string finishNote() const;
    // The pedal the window shows went: it is searched for until it is back.
    bool isPedalAway() const;
    // Why the update under way cannot be cancelled; empty when it can.
    std::string cancelUnavailableReason() const;

    // ---- actions ----
    void viewBecameVisible() {}
    void connectToDevice(int index);
    void reinstall();

    // Starts a server update of the selected device; true when a job was queued.
    bool performUpdateToLatestVersion();
    bool isCompatibleToCurrentDevice(const std::vector<std::string>& paths) const;
    void performUpdateToFile(const std::vector<std::string>& paths);
    void cancelUpdate();

    // ---- for the window's helpers and diagnostics ----
    // The device's fields as the scanner holds them, read under its lock;
    // the record itself once the scanner has let go of it.
    DeviceInfo snapshot(const DeviceInfo& device) const;
    const UpdaterSetup& setup() const { return setup_; }
    std::int32_t viewState() const { return static_cast<std::int32_t>(getState()); }
    int selectedIndex() const;
    std::shared_ptr<DeviceInfo> selectedDevice() const;
    // True while the view model's scan thread is wanted.
    bool scanning() const { return scannerRunning_; }
    // True while a start call or a job runs.
    bool jobRunning() const { return jobGuards_ > 0; }
    FwUpdateViewController& controller() { return *controller_; }
    // Runs `task` on the update queue after everything queued before it.
    void afterQueued(std::function<void()> task);

private:
    struct Job;
    struct Life;

    DeviceScanner& scanner() const;
    void setState(ViewState state);
    // With the mutex held.
    int checkUpdateAvailabilityLocked() const;
    void updateLatestVerison(bool keep);
    // A look-up's answer; without one, `errorState` shows the error screen.
    void latestVersionFound(const std::shared_ptr<DeviceInfo>& held, std::shared_ptr<Version> version, bool errorState);
    // The handler, run only while the view model lives.
    std::function<void(std::shared_ptr<Version>)>
    whileAlive(std::function<void(std::shared_ptr<Version>)> handler) const;

    template <class Callback>
    void replaceSlot(Callback& slot, Callback callback)
    {
        std::lock_guard lock(callbacksMutex_);
        slot = std::move(callback);
    }
    // A copy of the callback slot, taken under its mutex.
    template <class Callback>
    Callback slot(const Callback& slot) const
    {
        std::lock_guard lock(callbacksMutex_);
        return slot;
    }

    void startScanner();
    void killScanner();
    void pauseScaner();
    void resumScaner();
    void scanLoop();
    // The device with the serial number, looked for as findDeviceByESN does,
    // ending early when the thread is stopped.
    std::shared_ptr<DeviceInfo> findWhileRunning(const std::vector<std::uint8_t>& esn);
    // Waits up to `wait`, or until the scan thread is stopped.
    void pauseScanThread(std::chrono::milliseconds wait);

    void installJobCallbacks();
    void forwardUpdate(const std::string& text, float fraction);
    // Copies and checks the job's files; the fault's text, or empty.
    std::string stage(Job& job, const std::string& folder, bool useDfu) const;
    void refuse(const std::string& text);
    // Runs a job; one that throws ends as a failed update, and its result
    // phase and end run all the same.
    void guardedJob(bool server, const std::function<void()>& job);
    void serverJob(Job job);
    void localJob(Job job);
    bool bootStep(Job& job, bool local);
    bool runFlow(Job& job, bool local);
    void resultPhase(bool ok, bool server);
    // A job's last step: the scan thread runs again, unless the window was
    // closed meanwhile, when both scanners stop.
    void endJob();

    UpdaterSetup setup_;
    DeviceScanner* scanner_;

    mutable std::mutex mutex_;
    ViewState state_ = ViewState::Scan;
    std::vector<UpdaterDevice> deviceRows_;
    std::vector<std::shared_ptr<DeviceInfo>> deviceList_;
    std::shared_ptr<DeviceInfo> selectedDevice_;
    int selectedIndex_ = -1;
    int updateAvailability_ = AvailabilityUnknown;
    std::vector<std::uint8_t> selectedEsn_;
    bool seenVersionKnown_ = false;
    int seenMajor_ = 0;
    int seenMinor_ = 0;
    int latestVersionState_ = 0;
    std::shared_ptr<Version> latestVersion_;
    std::function<void()> cancelVersionLookup_;
    bool updateStarted_ = false;
    bool releaseServer_ = true;
    bool closeRequested_ = false;
    std::string progressText_ = "Programming 0%";
    std::string failureReason_;
    std::string lookupFailureReason_;
    // An update lost its device: the result stays on screen until the device
    // is back, which is then selected again.
    bool awaitingReturn_ = false;
    // The update job's flow lost its device.
    bool lostDevice_ = false;
    // The selected pedal is missing from the scanner's rounds.
    bool pedalAway_ = false;
    // The family byte of the pedal the update under way was started for.
    std::uint8_t runningFamily_ = 0;
    const float progressFraction_ = 0;

    mutable std::mutex callbacksMutex_;
    StateCallback stateCallback_;
    ModelCallback modelCallback_;
    ListCallback listCallback_;
    AvailabilityCallback availabilityCallback_;
    UpdateCallback updateCallback_;
    DfuCallback dfuUpdateCallback_;
    UpdatedCallback updatedCallback_;

    std::atomic<int> jobGuards_{0};
    std::atomic<bool> ready_{false};
    // Set by cancelUpdate: later cancel reports of the programmer are not passed on.
    std::atomic<bool> cancelReported_{false};

    std::mutex threadMutex_; // scanThread_
    std::thread scanThread_;
    std::atomic<bool> scannerRunning_{false};
    std::mutex waitMutex_;
    std::condition_variable waitCondition_;
    bool stopRequested_ = false; // guarded by waitMutex_

    std::shared_ptr<FwUpdateViewController> controller_;
    std::shared_ptr<Life> life_;
    std::unique_ptr<DispatchQueue> queue_;
};

} // namespace Updater
