/*
 * Runs the updater window's logic: a scan thread keeps the device list and selection current, a
 * task queue looks up versions and runs update jobs, and registered callbacks report to the
 * window. Selecting a pedal starts a repository look-up whose answer sets the availability. An
 * update stages checked copies of its files, stops the scan, writes the boot code if needed, runs
 * the flow of the pedal's family, shows the result and resumes scanning. These threads share
 * selection, versions and job flags under mutex_; the callbacks run after that lock is released.
 * updateStarted_ keeps a second job from starting beside the first.
 */
#include "CoreViewModel.h"

#include "Updater/DFUProgressController.h"
#include "DefaultFolderProvider.h"
#include "Updater/DeviceInfo.h"
#include "Updater/DeviceScanner.h"
#include "DispatchQueue/DispatchQueue.h"
#include "Updater/FirmwareRepository.h"
#include "ModeControllerInfrastructure.h"
#include "Updater/Network.h"
#include "PlatformServices.h"
#include "Profiles/ModelProfile.h"
#include "Updater/Timing.h"
#include "Utils/DroppedException.h"
#include "Utils/ThreadPool.h"
#include "Updater/import/DfuFile.h"
#include "Updater/import/MidiFile.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

namespace Updater {

using ms = std::chrono::milliseconds;

namespace {

constexpr int kRuvennaBootSwitch = 1019; // major * 1000 + minor from which the 1.20 boot code fits

constexpr const char* kInterruptedText = "The update was interrupted. Connect the pedal again to finish it.";
constexpr const char* kCancelledText = "The update was cancelled.";
constexpr const char* kCancelledInBootloaderText =
    "The update was cancelled; the pedal waits in its bootloader: install the update to finish it.";
constexpr const char* kBootloaderNote = "The pedal is waiting in its bootloader: install the update to finish it.";
constexpr const char* kLookingUpText = "Looking for the newest firmware...";
// What a pedal in its bootloader shows as its installed firmware: what it
// reports is the firmware it had before, of which part may be overwritten.
constexpr const char* kBootloaderVersionText = "BOOTLOADER";

// Why the newest firmware could not be looked up, from the server lookup's last outcome.
std::string lookupFault()
{
    // Reports on the last look-up made, so it has a meaning right after an answer without a
    // version; latestVersionFound() calls it there.
    const auto lookup = Network::lastIndexLookup();
    switch (lookup.outcome) {
    case Network::IndexOutcome::NoServer:
        return "No update server is set.";
    case Network::IndexOutcome::Unreachable:
        return "The update server could not be reached: " + lookup.server;
    case Network::IndexOutcome::Missing:
        return "The update server gave no firmware for this pedal: " + lookup.server;
    case Network::IndexOutcome::FileNotFetched:
        return "The update server's file for this pedal could not be downloaded: " + lookup.file;
    case Network::IndexOutcome::NotForThisPedal:
        return "The update server's file is not firmware for this pedal: " + lookup.file;
    // Neither outcome names a fault of the server, so both end at the general sentence below.
    case Network::IndexOutcome::NotAsked:
    case Network::IndexOutcome::Read:
        break;
    }
    return "No firmware was found for this pedal.";
}

// "the user code", "the root file system and the impulse responses".
std::string partList(const std::vector<std::string>& parts)
{
    std::string text;
    // The first part gets "the ", the last " and the ", those between ", the ": parts a, b and c
    // give "the a, the b and the c". An empty list gives an empty text.
    for (std::size_t i = 0; i < parts.size(); ++i)
        text += (i == 0 ? "the " : i + 1 == parts.size() ? " and the " : ", the ") + parts[i];
    return text;
}

// The parts of an update a pedal did not get whole, by its serial number: the
// pedal runs what it took, and the update is offered until it is finished.
// Kept for the process's life, so that an updater opened again offers it too.
struct UnfinishedUpdates {
    // The map belongs to the process, not to one view model, so mutex_ cannot protect it. Callers
    // may hold mutex_ when they take this lock; nothing here takes mutex_ in turn, which keeps the
    // order of the two fixed.
    std::mutex mutex;
    std::map<std::vector<std::uint8_t>, std::vector<std::string>> parts;
};
UnfinishedUpdates& unfinished()
{
    // Allocated once and left undestroyed, so that a thread still running while the process exits
    // cannot meet a destroyed map or mutex.
    static auto& updates = *new UnfinishedUpdates;
    return updates;
}
std::vector<std::string> unfinishedParts(const std::vector<std::uint8_t>& esn)
{
    auto& updates = unfinished();
    std::lock_guard lock(updates.mutex);
    const auto found = updates.parts.find(esn);
    // Returned by value, because the lock ends with this function and the entry may change after
    // it.
    return found == updates.parts.end() ? std::vector<std::string>{} : found->second;
}
void setUnfinishedParts(const std::vector<std::uint8_t>& esn, std::vector<std::string> parts)
{
    auto& updates = unfinished();
    std::lock_guard lock(updates.mutex);
    // An empty list removes the entry, so a serial number found in the map has at least one part
    // missing.
    if (parts.empty())
        updates.parts.erase(esn);
    else
        updates.parts[esn] = std::move(parts);
}

// The version fields hold ASCII digits, not numbers: '1' gives 1.
int deviceMajor(const DeviceInfo& d) { return d.versionMajor - '0'; }
// Tens '1' and units '9' give 19.
int deviceMinor(const DeviceInfo& d) { return (d.versionMinorTens - '0') * 10 + (d.versionMinorUnits - '0'); }

std::int64_t nowMs()
{
    return std::chrono::duration_cast<ms>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string baseName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// True when the ".syx" file's messages may go to a device of the family and product.
bool firmwareFits(const std::string& path, std::uint8_t family, std::uint8_t product)
{
    // checkFirmwareFile() answers with the fault it found; an empty answer means the file fits.
    return checkFirmwareFile(path, {family, product}).empty();
}

// An empty path answers false. stage() leaves the loader's path empty when there is no loader to
// write, and this answer then skips the boot step.
bool canOpen(const std::string& path)
{
    if (path.empty())
        return false;
    std::ifstream in(path, std::ios::binary);
    return static_cast<bool>(in);
}

// A folder of the job's own for the checked copies of its files, removed with it.
struct StagingFolder {
    // path stays empty when no folder could be made; stage() then refuses the job at its first
    // file instead of copying to a wrong place.
    StagingFolder()
    {
        std::string base;
        if (const auto folders = Platform::folders())
            base = folders->getTemporaryFolder();
        // The system's temporary folder stands in when the platform gives none. The error_code
        // form reports a failure without an exception.
        if (base.empty()) {
            std::error_code error;
            base = std::filesystem::temp_directory_path(error).string();
        }
        // mkdtemp() replaces the six X in place with a unique ending and creates the folder, so
        // the pattern has to be a writable string and two jobs get different folders.
        std::string pattern = base + "/firmware-XXXXXX";
        if (char* made = ::mkdtemp(pattern.data()))
            path = made;
    }
    ~StagingFolder()
    {
        // Nothing is removed when no folder was made. The error_code form of remove_all() matters
        // here: an exception leaving a destructor would end the process.
        if (!path.empty()) {
            std::error_code error;
            std::filesystem::remove_all(path, error);
        }
    }
    // A copy would remove the folder on its own end while the first owner still uses it.
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;
    std::string path;
};

} // namespace

// ---------------------------------------------------------------- helpers

std::uint16_t displayModelCode(const DeviceInfo& device)
{
    // A model that shares its recovery loader shows its own code, whichever of its codes it reports.
    if (DC::profileOf(device.type).firmware.sharedRecoveryLoader != 0)
        return static_cast<std::uint16_t>(DC::DeviceTypes::FidPidFromType(device.type));
    // The mask clears the upper half of the low byte, so variants of a model share one code:
    // 0x1324 becomes 0x1304.
    return static_cast<std::uint16_t>(device.getFidPid2Bytes() & 0xFF0F);
}

// Differs from displayModelCode() for a model with a shared recovery loader: the model's own code
// is put in just while the pedal reports the loader's code. Otherwise the reported code is looked
// up, masked as above.
std::uint16_t lookupModelCode(const DeviceInfo& device)
{
    const auto loader = DC::profileOf(device.type).firmware.sharedRecoveryLoader;
    if (loader != 0 && device.getFidPid2Bytes() == loader)
        return static_cast<std::uint16_t>(DC::DeviceTypes::FidPidFromType(device.type));
    return static_cast<std::uint16_t>(device.getFidPid2Bytes() & 0xFF0F);
}

namespace Mappers {
UpdaterDevice updaterDevice(const DeviceInfo& device) { return UpdaterDevice{displayModelCode(device), false, {}}; }
} // namespace Mappers

bool endsWith(const std::string& text, const std::string& suffix)
{
    // The sizes are compared first: with a text shorter than the suffix the unsigned subtraction
    // would wrap to a huge position.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool isFirmwareFile(const std::string& name) { return endsWith(name, "syx"); }
bool isDFUFile(const std::string& name) { return endsWith(name, "dfu"); }

// Finds the last complete message from the back: first the last 0xF7, then the nearest 0xF0 before
// it. The bytes F0 01 F7 F0 02 F7 00 give F0 02 F7. The answer is empty when either mark is
// missing. The stream's position is moved, so a caller that reads on has to seek again.
std::vector<std::uint8_t> getLastMessage(std::istream& file)
{
    if (!file)
        return {};
    file.clear();
    file.seekg(0);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::size_t end = bytes.size();
    while (end > 0 && bytes[end - 1] != 0xF7)
        --end;
    if (end == 0)
        return {};
    std::size_t start = end - 1;
    while (start > 0 && bytes[start] != 0xF0)
        --start;
    // The loop also stops at index 0 without a match, so the byte found there still has to be
    // checked.
    if (bytes[start] != 0xF0)
        return {};
    return {bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.begin() + static_cast<std::ptrdiff_t>(end)};
}

// Leaves the release with at most one loader file, the one that fits its application version, and
// fills it in from the local store when the release brought none. It changes the version object in
// place.
void addBootVersionIfNeed(const std::shared_ptr<Version>& version)
{
    if (!version)
        return;
    // Version 1.19 gives 1019 and takes the 0120 file; 1.18 gives 1018 and takes the 0108 file.
    const int n = version->appRevision.major * 1000 + version->appRevision.minor;
    // An application version that was not read counts as 0.0 and gives nothing to choose by, so
    // the files stay as they are.
    if (n <= 0)
        return;
    const bool late = n >= kRuvennaBootSwitch;
    const std::string chosen = late ? "1304_0120_fwb.dfu" : "1304_0108_fwb.dfu";
    // erase() returns the next valid entry; advancing the erased iterator would be undefined.
    for (auto it = version->firmwareFiles.begin(); it != version->firmwareFiles.end();) {
        if (endsWith(it->first, ".dfu") && it->first != chosen)
            it = version->firmwareFiles.erase(it);
        else
            ++it;
    }
    // A fitting loader that came with the release keeps the bootRevision it came with.
    if (version->firmwareFiles.count(chosen))
        return;
    // 1.20 for the later loader, 1.8 for the earlier one. serverJob() hands this revision to the
    // controller to ask whether the pedal needs the boot code.
    version->bootRevision = Version::Revision{1, late ? 20 : 8, 0, false};
    // Without a local copy no entry is added, and the update then goes on without a loader.
    if (const auto path = Network::Infrastructure::getLocalPath(chosen); path && !path->empty())
        version->firmwareFiles[chosen] = *path;
}

std::function<void()> getRemoteVersion(std::uint16_t modelCode, std::function<void(std::shared_ptr<Version>)> callback)
{
    // Shared by the queued answer and the returned canceller, as either may outlive this call.
    // Cancelling does not stop the repository's work; it makes a later answer drop silently.
    const auto cancelled = std::make_shared<std::atomic<bool>>(false);
    FirmwareRepository::Instance()->getVersion(modelCode, [cancelled, callback](std::shared_ptr<Version> version) {
        if (!*cancelled && callback)
            callback(std::move(version));
    });
    return [cancelled] { *cancelled = true; };
}

// ---------------------------------------------------------------- construction

// Whether the view model still takes answers of the repository; held while
// one is handled, so the destructor waits for it.
struct CoreViewModel::Life {
    std::mutex mutex;
    bool alive = true;
};

// Everything an update needs, gathered under the lock when it starts and then moved into the
// queued task. The job thus does not depend on latestVersion_, which a look-up may replace
// meanwhile.
struct CoreViewModel::Job {
    struct File {
        std::string name;
        std::string path;
    };
    std::vector<std::uint8_t> esn;
    std::vector<File> files;
    // Empty when the job brings no loader file; stage() and performUpdateToFile() test it for
    // that.
    std::string dfuName;
    DFUData dfu;
    // The update carries the pedal's bootloader too.
    bool updatesLoader = false;
    // The checked copies the flows program.
    std::vector<std::string> staged;
    std::shared_ptr<FinishConditionBase> guard;
};

CoreViewModel::CoreViewModel(const UpdaterSetup* setup, DeviceScanner* scanner)
    : scanner_(scanner), controller_(std::make_shared<FwUpdateViewController>(scanner)), life_(std::make_shared<Life>())
{
    // A null setup keeps the member's default values.
    if (setup)
        setup_ = *setup;
    if (setup_.allDevices)
        Network::startNetwork();
    // Made before the scan thread starts, since that thread queues its version look-ups here.
    queue_ = std::make_unique<DispatchQueue>();
    releaseServer_ = !ModeControllerInfrastructure::isDebugServerChosen();
    ready_ = true;
    setState(ViewState::Scan);
    startScanner();
    // The constructor's parameter hides the member function of the same name, hence this->. The
    // member function also covers a null parameter by using the shared scanner.
    this->scanner().startDemon();
}

CoreViewModel::~CoreViewModel()
{
    // The order matters: the queue goes first, then answers of the repository are shut out, then
    // the scan thread is joined, and the members they use are destroyed after that.
    queue_->stop();
    ready_ = false;
    {
        // Taking this lock waits for an answer being handled. One that comes later finds alive
        // false and leaves the view model alone. mutex_ is taken after this block, not inside it,
        // because a handler takes mutex_ while it holds this one.
        std::lock_guard lock(life_->mutex);
        life_->alive = false;
    }
    {
        std::lock_guard lock(mutex_);
        selectedDevice_.reset();
    }
    killScanner();
    scanner().release();
    FirmwareRepository::Instance()->cancel();
    // These callbacks capture this. The controller is shared and may outlive the view model, so
    // they are emptied here.
    controller_->setProgrammerStatusCallback({});
    controller_->setCancleCallback({});
    // This slot is shared by the process and its function captures this too.
    DFUProgressController::shared() = nullptr;
}

DeviceScanner& CoreViewModel::scanner() const { return scanner_ ? *scanner_ : DeviceScanner::Instance(); }

DeviceInfo CoreViewModel::snapshot(const DeviceInfo& device) const
{
    // Asks the scanner by serial number for its present record, so that flags and version are up
    // to date. A pedal the scanner no longer lists is described by the record passed in.
    if (auto copy = scanner().deviceCopy(std::string(device.esn.begin(), device.esn.end())))
        return *copy;
    return device;
}

void CoreViewModel::registerStateCallback(StateCallback callback) { replaceSlot(stateCallback_, std::move(callback)); }

void CoreViewModel::registerModelCallback(ModelCallback callback) { replaceSlot(modelCallback_, std::move(callback)); }

void CoreViewModel::registerListCallback(ListCallback callback) { replaceSlot(listCallback_, std::move(callback)); }

void CoreViewModel::registerUpdateAwailabilityCallback(AvailabilityCallback callback)
{
    replaceSlot(availabilityCallback_, std::move(callback));
}

void CoreViewModel::registerUpdateCallback(UpdateCallback callback)
{
    replaceSlot(updateCallback_, std::move(callback));
}

void CoreViewModel::registerDfuUpdateCallback(DfuCallback callback)
{
    replaceSlot(dfuUpdateCallback_, std::move(callback));
}

void CoreViewModel::registerUpdatedCallback(UpdatedCallback callback)
{
    replaceSlot(updatedCallback_, std::move(callback));
}

void CoreViewModel::close()
{
    // During an update the request is just noted: stopping now would cut off the programming.
    // endJob() acts on it when the job is over.
    if (jobRunning()) {
        std::lock_guard lock(mutex_);
        if (updateStarted_) {
            closeRequested_ = true;
            return;
        }
    }
    killScanner();
    scanner().release();
    // A closed view model runs nothing more: its queue's thread ends here, not
    // whenever the window that holds it goes.
    queue_->stop();
}

void CoreViewModel::afterQueued(std::function<void()> task) { queue_->async(std::move(task)); }

void CoreViewModel::setState(ViewState state)
{
    {
        // The lock covers the assignment alone. The callback runs after it, so the window may call
        // the getters from there, which take the same mutex.
        std::lock_guard lock(mutex_);
        state_ = state;
    }
    if (const auto callback = slot(stateCallback_))
        callback(state);
}

// ---------------------------------------------------------------- queries

ViewState CoreViewModel::getState() const
{
    std::lock_guard lock(mutex_);
    return state_;
}

std::string CoreViewModel::getName() const
{
    std::lock_guard lock(mutex_);
    if (!selectedDevice_)
        return "Not connected";
    return DC::DeviceTypes::getName(DC::DeviceTypes::DeviceTypeFromFidpid(displayModelCode(*selectedDevice_)), false);
}

std::string CoreViewModel::getDeviceVersion() const
{
    std::lock_guard lock(mutex_);
    if (!selectedDevice_)
        return "...";
    const DeviceInfo d = snapshot(*selectedDevice_);
    if (d.isBootloader())
        return kBootloaderVersionText;
    char minor[8];
    // Two digits with a leading zero: minor 8 is shown as "08". The remainder keeps the number
    // within the two places.
    std::snprintf(minor, sizeof minor, "%02d", deviceMinor(d) % 100);
    const auto& dsp = d.dspVersion;
    const bool matching = dsp[1] == static_cast<std::uint8_t>(d.versionMajor) &&
                          dsp[2] == static_cast<std::uint8_t>(d.versionMinorTens) &&
                          dsp[3] == static_cast<std::uint8_t>(d.versionMinorUnits) && d.isBeta == (dsp[0] == 1);
    // Three zero bytes count as an unreported DSP version, and the main version is then shown by
    // itself, for example "1.19".
    const bool known = dsp[1] != 0 || dsp[2] != 0 || dsp[3] != 0;
    if (!known || matching)
        return std::string(1, d.versionMajor) + "." + minor + (d.isBeta ? "(beta)" : "");
    // The two processors run different versions, so both are shown: main 1.19 with the DSP bytes
    // '0', '1', '1', '8' gives "U119-D118". A beta main version puts a 9 after the U.
    std::string text = "U";
    if (d.isBeta)
        text += "9";
    text += std::string(1, d.versionMajor) + minor + "-D";
    if (dsp[0] != '0')
        text += static_cast<char>(dsp[0]);
    text += static_cast<char>(dsp[1]);
    text += static_cast<char>(dsp[2]);
    text += static_cast<char>(dsp[3]);
    return text;
}

std::string CoreViewModel::getLatestVersion() const
{
    std::lock_guard lock(mutex_);
    // State 1 means the look-up found a version, 2 that it found none, and 0 that its answer is
    // awaited.
    switch (latestVersionState_) {
    case 1:
        // A release whose application version could not be read shows none.
        return latestVersion_ && (latestVersion_->appRevision.major != 0 || latestVersion_->appRevision.minor != 0)
                   ? latestVersion_->toString()
                   : "-";
    case 2:
        return "-";
    default:
        return "...";
    }
}

std::uint16_t CoreViewModel::getDeviceType() const
{
    std::lock_guard lock(mutex_);
    // 0xFFFF tells the caller that no pedal is selected.
    return selectedDevice_ ? displayModelCode(*selectedDevice_) : 0xFFFF;
}

int CoreViewModel::isUpdateAvailable() const
{
    std::lock_guard lock(mutex_);
    return updateAvailability_;
}

bool CoreViewModel::isLocalUpdateAvailable() const
{
    std::lock_guard lock(mutex_);
    if (!selectedDevice_ || jobRunning())
        return false;
    const DeviceInfo d = snapshot(*selectedDevice_);
    return d.plugin || d.family == 0x12;
}

bool CoreViewModel::isRightPanelAvailable() const { return setup_.allDevices; }

bool CoreViewModel::isInapropriateConnection() const
{
    std::lock_guard lock(mutex_);
    return selectedDevice_ && snapshot(*selectedDevice_).isChained;
}

bool CoreViewModel::isDeviceChained(int index) const
{
    std::lock_guard lock(mutex_);
    // The scan thread may have shortened the list since the window read its index, so an index out
    // of range is an expected case and answers false.
    if (index < 0 || index >= static_cast<int>(deviceList_.size()))
        return false;
    return snapshot(*deviceList_[index]).isChained;
}

bool CoreViewModel::isConnectionUnsuported(int index) const
{
    std::lock_guard lock(mutex_);
    if (index < 0 || index >= static_cast<int>(deviceList_.size()))
        return false;
    return snapshot(*deviceList_[index]).isConnectionUnsupported;
}

std::vector<std::shared_ptr<DeviceInfo>> CoreViewModel::getDevices() const
{
    std::lock_guard lock(mutex_);
    return deviceList_;
}

bool CoreViewModel::isInBootloader() const
{
    std::lock_guard lock(mutex_);
    return selectedDevice_ && snapshot(*selectedDevice_).isBootloader();
}

std::string CoreViewModel::failureReason() const
{
    std::lock_guard lock(mutex_);
    return failureReason_;
}

std::string CoreViewModel::lookupFailureReason() const
{
    std::lock_guard lock(mutex_);
    return lookupFailureReason_;
}

std::string CoreViewModel::installUnavailableReason() const
{
    std::lock_guard lock(mutex_);
    // An empty text means that there is nothing to explain: no pedal is selected or an install is
    // offered.
    if (!selectedDevice_ || updateAvailability_ >= AvailabilityNewer)
        return {};
    // A version known from before the selection waits for its look-up too.
    if (latestVersionState_ == 0 || latestVersion_)
        return kLookingUpText;
    return lookupFailureReason_.empty() ? "No firmware was found for this pedal." : lookupFailureReason_;
}

std::string CoreViewModel::finishNote() const
{
    std::lock_guard lock(mutex_);
    if (!selectedDevice_)
        return {};
    // Tested first, as a pedal in its bootloader needs the update whatever parts are on record for
    // it.
    if (snapshot(*selectedDevice_).isBootloader())
        return kBootloaderNote;
    const auto parts = unfinishedParts(selectedDevice_->esn);
    if (parts.empty())
        return {};
    return "The last update did not send " + partList(parts) + ": install the update to finish it.";
}

bool CoreViewModel::isPedalAway() const
{
    std::lock_guard lock(mutex_);
    // The mark is left until a scan finds the pedal again, so it counts together with the Scan
    // page alone.
    return pedalAway_ && state_ == ViewState::Scan;
}

std::string CoreViewModel::cancelUnavailableReason() const
{
    std::lock_guard lock(mutex_);
    if (state_ == ViewState::DFUUpdate || state_ == ViewState::Reconnect)
        return "The boot code is being written: it cannot be stopped.";
    if (updateStarted_ && runningFamily_ == 0x12)
        return "This pedal's update cannot be stopped once it has begun.";
    return {};
}

int CoreViewModel::selectedIndex() const
{
    std::lock_guard lock(mutex_);
    return selectedIndex_;
}

std::shared_ptr<DeviceInfo> CoreViewModel::selectedDevice() const
{
    std::lock_guard lock(mutex_);
    // The shared pointer keeps the record alive for the caller even when the selection changes
    // right after.
    return selectedDevice_;
}

// ---------------------------------------------------------------- selection and versions

void CoreViewModel::connectToDevice(int index)
{
    try {
        std::shared_ptr<DeviceInfo> device;
        {
            std::lock_guard lock(mutex_);
            // A selection made while an update or its result is shown is ignored; it would change
            // the pedal under the running job.
            if (state_ != ViewState::Scan && state_ != ViewState::Reserved && state_ != ViewState::DeviceInfo)
                return;
            selectedIndex_ = index;
            if (index < 0 || index >= static_cast<int>(deviceList_.size()))
                return;
            const auto& entry = deviceList_[index];
            const DeviceInfo flags = snapshot(*entry);
            // The pedal stays unselected when it is chained or its connection is unsupported.
            // selectedIndex_ keeps the row, so the window can ask about it by index.
            if (flags.isChained || flags.isConnectionUnsupported)
                return;
            selectedDevice_ = entry;
            // The stored value is provisional: a result above 1 is lowered by 2, so 3 becomes 1
            // and 2 becomes 0. latestVersionFound() stores the plain result once the look-up
            // answers.
            const int a = checkUpdateAvailabilityLocked();
            updateAvailability_ = a > 1 ? a - 2 : a;
            // Kept apart from selectedDevice_, so that the scan loop can recognise the pedal by
            // its serial number when it comes back with a new record.
            selectedEsn_ = entry->esn;
            device = entry;
        }
        if (const auto model = slot(modelCallback_))
            model(device);
        setState(ViewState::DeviceInfo);
        if (const auto state = slot(stateCallback_))
            state(ViewState::DeviceInfo);
        // With false the known version is shown as pending until the new look-up answers.
        updateLatestVerison(false);
    } catch (...) {
    }
}

void CoreViewModel::reinstall()
{
    scanner().reset();
    setState(ViewState::Scan);
}

// The caller holds mutex_, since the selection and latestVersion_ have to belong together while
// they are compared.
int CoreViewModel::checkUpdateAvailabilityLocked() const
{
    if (!latestVersion_ || !selectedDevice_)
        return AvailabilityUnknown;
    const DeviceInfo d = snapshot(*selectedDevice_);
    // A bootloader holds no working firmware, whatever version it reports;
    // a pedal that did not get every part of the last update lacks them.
    if (d.isBootloader() || !unfinishedParts(d.esn).empty())
        return AvailabilityNewer;
    // The major number goes above the 16 bits of the minor one, so versions compare as plain
    // numbers: 1.19 is 65555, 1.20 is 65556, and 2.0 is above 1.99.
    const auto device = static_cast<unsigned>(deviceMajor(d) * 65536 + deviceMinor(d));
    const auto& newest = latestVersion_->appRevision;
    const auto latest = static_cast<unsigned>(newest.major * 65536 + newest.minor);
    // A pedal with a beta is also offered a release of the same number, which the numbers alone
    // would call current.
    const bool needed = device < latest || (d.isBeta && !newest.beta);
    return needed ? AvailabilityNewer : AvailabilityCurrent;
}

// Queues a look-up for the selected pedal. keep is true for the periodic re-check, which leaves
// the shown version in place while it waits.
void CoreViewModel::updateLatestVerison(bool keep)
{
    std::uint16_t code = 0;
    std::shared_ptr<DeviceInfo> device;
    bool switched = false;
    const bool release = !ModeControllerInfrastructure::isDebugServerChosen();
    {
        std::lock_guard lock(mutex_);
        if (!selectedDevice_)
            return;
        code = lookupModelCode(*selectedDevice_);
        // After a change of server the old answers no longer apply. This call clears the
        // repository, passes on the choice and tells the window. The look-up itself is left to the
        // next call, which finds the choice unchanged; the scan loop makes such calls.
        if (release != releaseServer_) {
            switched = true;
            latestVersionState_ = 0;
            updateAvailability_ = AvailabilityUnknown;
            releaseServer_ = release;
            device = selectedDevice_;
        }
    }
    if (switched) {
        const auto repository = FirmwareRepository::Instance();
        repository->clearCahce();
        repository->setServerChoice(release);
        if (const auto model = slot(modelCallback_))
            model(device);
        return;
    }
    queue_->async([this, keep, code] {
        std::shared_ptr<DeviceInfo> held;
        std::function<void()> previous;
        bool errorState = false;
        {
            std::lock_guard lock(mutex_);
            if (!selectedDevice_)
                return;
            if (!keep)
                latestVersionState_ = 0;
            // The selection may have changed while the task waited in the queue; a look-up for the
            // former model would show a wrong version.
            if (lookupModelCode(*selectedDevice_) != code)
                return;
            held = selectedDevice_;
            // Taken out under the lock and called after it, so that cancelling does not run while
            // mutex_ is held.
            previous = std::exchange(cancelVersionLookup_, {});
            // Only the look-up of a selection shows the error page, or the
            // re-check that replaced it before it answered: one that fails
            // later leaves the page as it is, saying why on it.
            errorState = latestVersionState_ == 0;
        }
        // Without this a slow earlier answer could arrive after the new one and overwrite it.
        if (previous)
            previous();
        // Called without mutex_, because latestVersionFound() takes it and would block if the
        // answer came within this very call.
        auto canceller = getRemoteVersion(code, whileAlive([this, held, errorState](std::shared_ptr<Version> version) {
                                              latestVersionFound(held, std::move(version), errorState);
                                          }));
        std::lock_guard lock(mutex_);
        cancelVersionLookup_ = std::move(canceller);
    });
}

std::function<void(std::shared_ptr<Version>)>
CoreViewModel::whileAlive(std::function<void(std::shared_ptr<Version>)> handler) const
{
    // Holds the life record weakly: a pending answer does not keep it, and finds nothing once the
    // view model is gone. The handler runs with the life mutex held, so the destructor cannot pass
    // that point while the handler uses the view model.
    return [life = std::weak_ptr<Life>(life_), handler = std::move(handler)](std::shared_ptr<Version> version) {
        const auto alive = life.lock();
        if (!alive)
            return;
        std::lock_guard living(alive->mutex);
        if (alive->alive)
            handler(std::move(version));
    };
}

void CoreViewModel::latestVersionFound(const std::shared_ptr<DeviceInfo>& held, std::shared_ptr<Version> version,
                                       bool errorState)
{
    // A null version is the repository's way of saying that none was found.
    const bool found = static_cast<bool>(version);
    std::string fault = found ? std::string() : lookupFault();
    {
        std::lock_guard lock(mutex_);
        lookupFailureReason_ = std::move(fault);
        latestVersion_ = std::move(version);
        // Comes after latestVersion_ is replaced, since the check compares the pedal with that
        // member. All four values change under one lock, so a getter sees no mixture of old and
        // new.
        updateAvailability_ = checkUpdateAvailabilityLocked();
        latestVersionState_ = found ? 1 : 2;
    }
    if (!found && errorState)
        setState(ViewState::Error);
    if (const auto model = slot(modelCallback_))
        model(held);
}

// ---------------------------------------------------------------- the scan thread

void CoreViewModel::startScanner()
{
    std::lock_guard lock(threadMutex_);
    if (scannerRunning_)
        return;
    // Set before the thread starts, because the loop ends as soon as it reads false.
    scannerRunning_ = true;
    // A loop that has ended still leaves a joinable thread, and assigning to a joinable
    // std::thread would end the process.
    if (scanThread_.joinable())
        scanThread_.join();
    scanThread_ = DC::ThreadFactory::start("Updater model", [this] { scanLoop(); });
}

void CoreViewModel::killScanner()
{
    std::lock_guard lock(threadMutex_);
    {
        // The flags change under the mutex of the wait. Otherwise the scan thread could test them,
        // find no request, and go to sleep just after the notification had passed.
        std::lock_guard wait(waitMutex_);
        stopRequested_ = true;
        scannerRunning_ = false;
    }
    waitCondition_.notify_all();
    // A callback on the scan thread may lead here, and a thread cannot join itself. In that case
    // the loop ends by itself at its next test of scannerRunning_.
    if (scanThread_.joinable() && scanThread_.get_id() != std::this_thread::get_id())
        scanThread_.join();
}

void CoreViewModel::pauseScaner()
{
    // Stops the thread and then withdraws the request. A request left standing would make later
    // waits in pauseScanThread() return at once.
    killScanner();
    std::lock_guard wait(waitMutex_);
    stopRequested_ = false;
}

void CoreViewModel::resumScaner()
{
    {
        std::lock_guard wait(waitMutex_);
        // Cleared before the thread starts, or the new loop would run without its pauses.
        stopRequested_ = false;
    }
    startScanner();
}

void CoreViewModel::pauseScanThread(ms wait)
{
    std::unique_lock lock(waitMutex_);
    // Ends early on a stop request, which keeps killScanner() from waiting out the pause. The
    // condition is tested again after a wake-up without cause.
    waitCondition_.wait_for(lock, wait, [this] { return stopRequested_; });
}

std::shared_ptr<DeviceInfo> CoreViewModel::findWhileRunning(const std::vector<std::uint8_t>& esn)
{
    const auto timing = Timing::current();
    // The starting count for the test below: begun at round 5, the search gives up once the
    // scanner has reached round 8. It also ends when the attempts run out or the scan is stopped,
    // and answers null in each of these cases.
    const int from = scanner().rounds();
    for (int attempt = 0; attempt < timing.findAttempts && scannerRunning_; ++attempt) {
        for (const auto& device : scanner().doScan(1))
            if (device->esn == esn)
                return device;
        // Missing from two whole rounds of the scanner: the first may have
        // begun before a bus reset dropped every record, the second lists
        // every device that answers.
        if (scanner().rounds() - from >= 3)
            return nullptr;
        pauseScanThread(timing.roundPause);
    }
    return nullptr;
}

void CoreViewModel::scanLoop()
{
    std::int64_t lastVersionCheck = 0;
    while (scannerRunning_) {
        std::vector<std::shared_ptr<DeviceInfo>> round;
        // Without allDevices the round has exactly one entry: the pedal of the setup's serial
        // number, or null when it did not answer. The code below therefore tests entries for null.
        if (setup_.allDevices)
            round = scanner().doScan(1);
        else
            round = {findWhileRunning(setup_.serialNumber)};
        // A round cut short by a stop may be incomplete, so it is dropped rather than shown as
        // pedals gone missing.
        if (!scannerRunning_)
            break;

        // What has to happen is noted in these variables under the lock and done after it, since
        // connectToDevice(), setState() and the window's callbacks may take mutex_ themselves.
        bool changed = false;
        bool autoSelect = false;
        std::shared_ptr<DeviceInfo> selected;
        std::vector<UpdaterDevice> rows;
        std::vector<std::shared_ptr<DeviceInfo>> devices;
        int connectIndex = -1;
        bool tellModel = false;
        bool lost = false;
        {
            std::lock_guard lock(mutex_);
            // The list is compared by serial number and position, so the same pedals in another
            // order count as a change too.
            changed = round.size() != deviceList_.size();
            for (std::size_t i = 0; !changed && i < round.size(); ++i)
                changed = !round[i] || round[i]->esn != deviceList_[i]->esn;
            if (changed) {
                deviceRows_.clear();
                deviceList_.clear();
                for (const auto& entry : round)
                    if (entry) {
                        deviceList_.push_back(entry);
                        deviceRows_.push_back(Mappers::updaterDevice(*entry));
                    }
                rows = deviceRows_;
                devices = deviceList_;
                autoSelect = !selectedDevice_ && !deviceList_.empty();
            }
            selected = selectedDevice_;

            // While an update runs or its result is shown, the pedal comes and goes as part of the
            // job and is not judged. A failed result that waits for the pedal's return is the
            // exception, because finding the pedal here is what ends it.
            const bool updating = (state_ == ViewState::UpdateProcess || state_ == ViewState::UpdateResultOk ||
                                   state_ == ViewState::UpdateResultFailed) &&
                                  !(awaitingReturn_ && state_ == ViewState::UpdateResultFailed);
            if (!selectedEsn_.empty() && !updating) {
                // Counts the entries that are not null, as deviceList_ holds just those. The
                // number is later passed to connectToDevice(), which takes it as an index into
                // that list.
                int k = -1;
                int index = 0;
                for (const auto& entry : round) {
                    if (!entry)
                        continue;
                    if (entry->esn == selectedEsn_) {
                        k = index;
                        const DeviceInfo now = snapshot(*entry);
                        const int major = deviceMajor(now);
                        const int minor = deviceMinor(now);
                        // True on the first sight of the selected pedal and whenever its version
                        // differs from the one last seen. The fresh record then replaces the
                        // selected one.
                        const bool moved = !seenVersionKnown_ || seenMajor_ != major || seenMinor_ != minor;
                        if (moved) {
                            seenVersionKnown_ = true;
                            seenMajor_ = major;
                            seenMinor_ = minor;
                            selectedDevice_ = entry;
                        }
                        if (awaitingReturn_) {
                            // Back after an update that lost it: shown afresh.
                            awaitingReturn_ = false;
                            state_ = ViewState::Scan;
                        }
                        pedalAway_ = false;
                        // From the Scan page the pedal is selected anew, which tells the window
                        // about the model too. On another page the model is told just when the
                        // version moved.
                        if (state_ == ViewState::Scan)
                            connectIndex = k;
                        else
                            tellModel = moved;
                        break;
                    }
                    ++index;
                }
                // A pedal awaited after an interrupted update is not reported lost again, so that
                // its result page stays.
                lost = k < 0 && !awaitingReturn_;
                if (lost)
                    pedalAway_ = true;
            }
        }

        const auto list = slot(listCallback_);
        const auto model = slot(modelCallback_);
        if (changed) {
            if (list)
                list(rows, devices);
            if (autoSelect)
                connectToDevice(0);
        } else if (selected && model) {
            // Re-checks the version when more than two seconds have passed since the last check.
            // The starting value 0 makes the first one due at once.
            const auto now = nowMs();
            if (now > lastVersionCheck + 2000) {
                lastVersionCheck = now;
                updateLatestVerison(true);
            }
            model(selectedDevice());
        }
        if (connectIndex >= 0)
            connectToDevice(connectIndex);
        else if (tellModel && model)
            model(selectedDevice());
        if (lost)
            setState(ViewState::Scan);

        pauseScanThread(ms(80));
        std::this_thread::sleep_for(ms(5));
    }
}

// ---------------------------------------------------------------- update jobs

bool CoreViewModel::performUpdateToLatestVersion()
{
    auto guard = std::make_shared<FinishConditionBase>(&jobGuards_);
    Job job;
    job.guard = guard;
    {
        std::lock_guard lock(mutex_);
        // Nothing to do leaves the window where it was.
        if (!selectedDevice_ || updateStarted_ || !latestVersion_)
            return false;
        const int fidpid = selectedDevice_->getFidPid2Bytes();
        job.esn = selectedDevice_->esn;
        job.updatesLoader = DC::profileOfFidpid(static_cast<std::uint32_t>(fidpid)).firmware.updatesLoader;
        // Has to come before the loop, which copies the file list this call may change.
        if (job.updatesLoader)
            addBootVersionIfNeed(latestVersion_);
        for (const auto& [name, path] : latestVersion_->firmwareFiles) {
            if (isFirmwareFile(name)) {
                job.files.push_back({name, path});
            } else if (isDFUFile(name)) {
                job.dfuName = name;
                job.dfu.revision = latestVersion_->bootRevision;
                job.dfu.path = path;
            }
        }
        // A loader file alone starts no server update; performUpdateToFile() does accept one.
        if (job.files.empty())
            return false;
        // Set under the same lock as the test above, so of two starts at the same time just one
        // goes through.
        updateStarted_ = true;
        runningFamily_ = selectedDevice_->family;
        failureReason_.clear();
        awaitingReturn_ = false;
        lostDevice_ = false;
    }
    setState(ViewState::UpdateProcess);
    installJobCallbacks();
    forwardUpdate("Preparing", 0);
    // The job is moved into the task and from there into serverJob(), which is why the lambda is
    // mutable.
    queue_->async([this, job = std::move(job)]() mutable { guardedJob(true, [&] { serverJob(std::move(job)); }); });
    return true;
}

void CoreViewModel::performUpdateToFile(const std::vector<std::string>& paths)
{
    auto guard = std::make_shared<FinishConditionBase>(&jobGuards_);
    Job job;
    job.guard = guard;
    {
        std::lock_guard lock(mutex_);
        if (!selectedDevice_ || updateStarted_)
            return;
        job.esn = selectedDevice_->esn;
        for (const auto& path : paths) {
            if (isFirmwareFile(path)) {
                job.files.push_back({baseName(path), path});
            } else if (isDFUFile(path)) {
                // A later loader path replaces an earlier one, so the last in the list is used.
                job.dfuName = baseName(path);
                // This revision is not read from the file. localJob() writes a chosen loader
                // without the revision test that serverJob() makes.
                job.dfu.revision = Version::Revision{255, 255, 0, false};
                job.dfu.path = path;
            }
        }
        if (job.files.empty() && job.dfuName.empty())
            return;
        updateStarted_ = true;
        runningFamily_ = selectedDevice_->family;
        failureReason_.clear();
        awaitingReturn_ = false;
        lostDevice_ = false;
    }
    setState(ViewState::UpdateProcess);
    installJobCallbacks();
    forwardUpdate("Preparing", 0);
    queue_->async([this, job = std::move(job)]() mutable { guardedJob(false, [&] { localJob(std::move(job)); }); });
}

void CoreViewModel::installJobCallbacks()
{
    // A cancel left from the last job would otherwise stop this one and colour its result text.
    // This runs before the job is queued.
    cancelReported_ = false;
    controller_->_cancelled = false;
    controller_->setProgrammerStatusCallback(
        [this](const std::string& text, float fraction) { forwardUpdate(text, fraction); });
    // cancelUpdate() has already told the window by the time cancelReported_ is set, so the
    // controller's own text is passed on just for a cancel that did not come from there.
    controller_->setCancleCallback([this](const std::string& text) {
        if (!cancelReported_)
            forwardUpdate(text, progressFraction_);
    });
    DFUProgressController::shared() = [this](float fraction) {
        if (const auto callback = slot(dfuUpdateCallback_))
            callback(fraction);
    };
}

void CoreViewModel::forwardUpdate(const std::string& text, float fraction)
{
    if (const auto callback = slot(updateCallback_))
        callback(text, fraction);
}

void CoreViewModel::cancelUpdate()
{
    if (slot(updateCallback_)) {
        std::string text;
        {
            std::lock_guard lock(mutex_);
            progressText_ = "Canceling...";
            text = progressText_;
        }
        forwardUpdate(text, progressFraction_);
    }
    // Set before cancel(), so that a text the controller sends from within that call does not
    // follow "Canceling...". resultPhase() also reads it to word the result.
    cancelReported_ = true;
    // Reaches the state machine's flows and the JQ flow alike.
    controller_->cancel();
}

// Copies and checks the files before anything touches the pedal. An empty answer means they are
// ready; otherwise it is the text to show, and the job stops there.
std::string CoreViewModel::stage(Job& job, const std::string& folder, bool useDfu) const
{
    std::shared_ptr<DeviceInfo> device = selectedDevice();
    const std::uint8_t family = device ? device->family : 0x7F;
    const std::uint8_t product = device ? device->product : 0;

    // An empty source path is a file that was not downloaded and gets a text of its own; a missing
    // folder and a failed copy are both reported as a failed check.
    const auto copy = [&](const std::string& name, const std::string& path, std::string& staged) -> std::string {
        if (path.empty())
            return "Firmware download failed: " + name;
        if (folder.empty())
            return "Firmware file check failed: " + name;
        staged = folder + "/" + name;
        std::error_code error;
        if (!std::filesystem::copy_file(path, staged, std::filesystem::copy_options::overwrite_existing, error))
            return "Firmware file check failed: " + name;
        return {};
    };

    job.staged.clear();
    for (const auto& file : job.files) {
        std::string staged;
        if (auto fault = copy(file.name, file.path, staged); !fault.empty())
            return fault;
        // The check reads the copy, not the source, so what was checked is what gets sent, even if
        // the source changes meanwhile.
        if (!firmwareFits(staged, family, product))
            return "Firmware file check failed: " + file.name;
        job.staged.push_back(staged);
    }
    if (useDfu && !job.dfuName.empty()) {
        std::string staged;
        if (auto fault = copy(job.dfuName, job.dfu.path, staged); !fault.empty())
            return fault;
        if (!checkDfuFile(staged).empty())
            return "Firmware file check failed: " + job.dfuName;
        job.dfu.path = staged;
    } else {
        // An empty path makes canOpen() answer false, so the flows skip the boot step.
        job.dfu.path.clear();
    }
    return {};
}

// Runs on the queue before the scan is stopped, so there is no scan to resume. updateStarted_
// stays true while the text is shown, which holds back a new start for those 3.2 seconds.
void CoreViewModel::refuse(const std::string& text)
{
    forwardUpdate(text, 0);
    {
        std::lock_guard lock(mutex_);
        failureReason_ = text;
    }
    // The refusal stays as long as a result does: it is the user's answer.
    setState(ViewState::UpdateResultFailed);
    Timing::sleep(ms(3200));
    {
        std::lock_guard lock(mutex_);
        updateStarted_ = false;
    }
    setState(ViewState::DeviceInfo);
}

void CoreViewModel::guardedJob(bool server, const std::function<void()>& job)
{
    try {
        // A job that returns normally has already ended itself through refuse() or endJob(); the
        // code below is for one that threw.
        job();
        return;
    } catch (...) {
        logDroppedException(server ? "firmware update job" : "firmware file update job");
    }
    // Whatever was left half done, the update has failed: the window is told
    // so, the pedal is looked for again and a new start is taken.
    try {
        forwardUpdate("Firmware update failed", 0);
        // Reporting can throw as well, hence the second try. A server job shows no result once
        // ready_ is false, when the view model is being destroyed.
        if (!server || ready_)
            resultPhase(false, server);
    } catch (...) {
        logDroppedException("firmware update job's end");
        setState(ViewState::UpdateResultFailed);
    }
    // Needed after a throw in either place: it clears updateStarted_ and resumes the scan, without
    // which no new update could start.
    endJob();
}

void CoreViewModel::serverJob(Job job)
{
    // Lives until the function returns, as the flows read the staged copies from it.
    StagingFolder folder;
    if (auto fault = stage(job, folder.path, job.updatesLoader); !fault.empty()) {
        refuse(fault);
        return;
    }
    // The scan thread is stopped before the lists are cleared, or a round under way would fill
    // them again.
    pauseScaner();
    {
        std::lock_guard lock(mutex_);
        deviceRows_.clear();
        deviceList_.clear();
    }
    scanner().pause();

    // The tests run from left to right and each needs the one before: the model takes a loader,
    // its file can be read, and the pedal's boot code needs the revision. When bootStep() answers
    // false the pedal has not come back, so there is nothing to program.
    if (job.updatesLoader && canOpen(job.dfu.path) &&
        controller_->checkIsBootUpdateNeed(selectedDevice(), job.dfu.revision) && !bootStep(job, false)) {
        endJob();
        return;
    }
    forwardUpdate("Preparing", 0);
    const bool ok = runFlow(job, false);
    if (ready_)
        resultPhase(ok, true);
    endJob();
}

void CoreViewModel::localJob(Job job)
{
    StagingFolder folder;
    if (auto fault = stage(job, folder.path, true); !fault.empty()) {
        refuse(fault);
        return;
    }
    pauseScaner();
    {
        std::lock_guard lock(mutex_);
        deviceRows_.clear();
        deviceList_.clear();
    }
    scanner().pause();

    if (canOpen(job.dfu.path) && !bootStep(job, true)) {
        endJob();
        return;
    }
    forwardUpdate("Preparing", 0);
    const bool ok = runFlow(job, true);
    resultPhase(ok, false);
    endJob();
}

// Writes the boot code, resets the bus and looks for the pedal by serial number. The answer tells
// whether the pedal came back.
bool CoreViewModel::bootStep(Job& job, bool local)
{
    if (const auto& progress = DFUProgressController::shared())
        progress(-1);
    setState(ViewState::DFUUpdate);
    const bool ok = controller_->doDFUUpdate(job.esn, job.dfu);
    // A failure after the memory was erased shows the Error page, one before it the failed result.
    setState(ok ? ViewState::Reconnect
                : (dfu_global::memoryWasErased ? ViewState::Error : ViewState::UpdateResultFailed));
    scanner().reset();
    USBBusManager::Shared().resetUSBBus();

    const auto timing = Timing::current();
    std::shared_ptr<DeviceInfo> found;
    for (int attempt = 0; attempt < timing.deviceReturnAttempts && !found; ++attempt) {
        for (const auto& device : scanner().doScan(1))
            if (device->esn == job.esn)
                found = device;
        // A file update goes on with the record found after the restart, as the flow reads family
        // and version from the selected pedal.
        if (found && local) {
            std::lock_guard lock(mutex_);
            selectedDevice_ = found;
        }
        if (!found)
            std::this_thread::sleep_for(timing.deviceReturnPause);
    }
    // Without the pedal the selection is dropped and a new start allowed; selectedEsn_ stays, so
    // the scan can still recognise it.
    if (!found) {
        {
            std::lock_guard lock(mutex_);
            updateStarted_ = false;
            selectedDevice_.reset();
        }
        setState(ViewState::Error);
        return false;
    }
    setState(ViewState::UpdateProcess);
    return true;
}

bool CoreViewModel::runFlow(Job& job, bool local)
{
    const auto device = selectedDevice();
    if (!device)
        return false;
    const FwUpdateViewController::FlowProgress progress = [this](float fraction, const std::string& text, bool) {
        forwardUpdate(text, fraction);
    };
    // A flow that lost its pedal leaves the result saying so until it is back.
    const auto noteLoss = [this](bool ok) {
        // The note is kept for resultPhase(), which then words the failure as an interruption and
        // waits for the pedal.
        if (!ok && controller_->deviceWentAway()) {
            std::lock_guard lock(mutex_);
            lostDevice_ = true;
        }
        return ok;
    };
    switch (device->family) {
    case 0x12:
        // A file update may consist of a loader alone, which bootStep() has written by now, so
        // having no other file counts as success there. For a server update it is a failure.
        if (job.staged.empty())
            return local;
        return noteLoss(controller_->doKavrinthUpdate(job.staged.front(), job.esn, progress));
    case 0x18: {
        controller_->_jqFidpid = 0x1801;
        const DeviceInfo now = snapshot(*device);
        // Read from the scanner's present record, so that the flow starts from the version the
        // pedal reports now.
        controller_->_revisions[0] = Version::Revision{deviceMajor(now), deviceMinor(now), 0, false};
        std::function<void()> jqCancelCallback;
        return noteLoss(controller_->doJQUpdate(job.staged, job.esn, progress, jqCancelCallback));
    }
    default: {
        if (job.staged.empty())
            return local;
        bool ok = noteLoss(local ? controller_->doLocalUpdate(job.esn, job.staged, job.dfu)
                                 : controller_->doServerUpdate(job.esn, job.staged, job.dfu));
        const auto last = controller_->_deviceInfo;
        // These pedals need a further step back to their user mode. It reports through _errorText:
        // a text turns success into failure, and it is cleared so that the next job does not find
        // it.
        if (last && last->family == 0x13 && (last->product & 0x0F) == 4) {
            controller_->LocalUpdate_GotoUser(last);
            ok = ok && controller_->_errorText.empty();
            controller_->_errorText.clear();
        }
        return ok;
    }
    }
}

void CoreViewModel::resultPhase(bool ok, bool server)
{
    const ViewState result = ok ? ViewState::UpdateResultOk : ViewState::UpdateResultFailed;
    bool lost = false;
    {
        std::lock_guard lock(mutex_);
        lost = !ok && lostDevice_;
        const auto unsent = ok ? std::vector<std::string>{} : controller_->unsentParts();
        // Success stores an empty list, which clears the pedal's record. A failure that names no
        // unsent part leaves an earlier record standing, so that update is still offered.
        if (selectedDevice_ && (ok || !unsent.empty()))
            setUnfinishedParts(selectedDevice_->esn, unsent);
        std::string reason;
        // A lost pedal goes before a cancel, since its text tells the user to connect the pedal
        // again.
        if (lost)
            reason = kInterruptedText;
        else if (!ok && cancelReported_)
            reason = controller_->leftInBootloader() ? kCancelledInBootloaderText : kCancelledText;
        if (!unsent.empty()) {
            std::string parts = partList(unsent);
            // partList() starts with "the" for a list that is not empty, so there is a first
            // letter to raise. The cast avoids passing a negative char to toupper().
            parts[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(parts[0])));
            // One part ending in s counts as plural: "The impulse responses were not sent.", but
            // "The user code was not sent."
            const bool plural = unsent.size() > 1 || unsent.front().back() == 's';
            reason += (reason.empty() ? "" : " ") + parts + (plural ? " were" : " was") + " not sent.";
        }
        if (!ok)
            failureReason_ = reason;
    }
    setState(result);
    Timing::sleep(ms(200));
    scanner().reset();
    USBBusManager::Shared().resetUSBBus();
    setState(result);
    Timing::sleep(ms(3000));

    std::vector<std::uint8_t> esn;
    {
        std::lock_guard lock(mutex_);
        updateStarted_ = false;
        if (server && !selectedDevice_)
            return;
        if (selectedDevice_)
            esn = selectedDevice_->esn;
    }
    // The view model may have begun to close during the pause above; the window is then told
    // nothing more.
    if (server && !ready_)
        return;
    const auto found = scanner().doScan(1);
    std::shared_ptr<DeviceInfo> selected;
    {
        std::lock_guard lock(mutex_);
        bool back = false;
        for (std::size_t i = 0; i < found.size(); ++i)
            if (!esn.empty() && found[i]->esn == esn) {
                // The record found now replaces the one from before the update, which may still
                // carry the old version.
                selectedDevice_ = found[i];
                selectedIndex_ = static_cast<int>(i);
                back = true;
            }
        if (lost && !back) {
            // The result stays, saying what to do, until the pedal is back.
            awaitingReturn_ = true;
            return;
        }
        // A finished server update counts as current without a comparison. After a file update or
        // a failure the pedal is compared with the newest known version.
        updateAvailability_ = server && ok ? AvailabilityCurrent : checkUpdateAvailabilityLocked();
        selected = selectedDevice_;
    }
    if (const auto model = slot(modelCallback_))
        model(selected);
    setState(ViewState::DeviceInfo);
    if (!selected)
        return;
    // In the bootloader getDeviceVersion() would give "BOOTLOADER", which is no version to
    // announce as installed.
    if (const auto updated = slot(updatedCallback_); updated && ok && !isInBootloader())
        updated(getDeviceVersion());
    getRemoteVersion(static_cast<std::uint16_t>(selected->getFidPid2Bytes() & 0xFF0F),
                     whileAlive([this, selected](std::shared_ptr<Version> version) {
                         latestVersionFound(selected, std::move(version), false);
                     }));
}

void CoreViewModel::endJob()
{
    bool closing = false;
    {
        std::lock_guard lock(mutex_);
        updateStarted_ = false;
        // close() may have been called during the job. Then the scan is ended and the scanner
        // released here instead of being resumed.
        closing = closeRequested_;
    }
    if (closing) {
        killScanner();
        scanner().release();
        return;
    }
    resumScaner();
}

// ---------------------------------------------------------------- local files

bool CoreViewModel::isCompatibleToCurrentDevice(const std::vector<std::string>& paths) const
{
    const auto device = selectedDevice();
    // With no pedal selected there is nothing to compare with, so no file is turned down.
    if (!device)
        return true;
    bool ok = true;
    std::size_t other = 0;
    for (const auto& path : paths) {
        if (isDFUFile(path)) {
            // A loader file suits just family 0x13 with 4 in the low half of the product, the
            // pedals that runFlow() also treats apart. Its contents are not read here.
            if (device->family != 0x13 || (device->product & 0x0F) != 4)
                return false;
            continue;
        }
        if (!isFirmwareFile(path)) {
            // Files of other kinds are counted and passed over; they do not spoil a list that also
            // holds firmware.
            ++other;
            continue;
        }
        std::ifstream file(path, std::ios::binary);
        // A file that cannot be read belongs to no device; nor does one
        // whose messages the update would refuse to send.
        if (!file || !firmwareFits(path, device->family, device->product))
            return false;
        const auto last = getLastMessage(file);
        // Bytes 4, 5 and 6 are read as family, product and command, hence the length test first.
        // Products are compared by their low half: a pedal with product 0x24 matches 0x04. Command
        // 0x42 matches by family alone.
        const bool lastMatches = last.size() >= 7 && last[4] == device->family &&
                                 (last[6] == 0x42 || (last[5] & 0x0F) == (device->product & 0x0F));
        // getLastMessage() has read to the end, so the stream goes back to the same three bytes of
        // the first message.
        file.clear();
        file.seekg(4);
        char head[3] = {0, 0, 0};
        if (!file.read(head, 3))
            return false;
        const auto firstFamily = static_cast<std::uint8_t>(head[0]);
        const auto firstProduct = static_cast<std::uint8_t>(head[1]);
        const auto command = static_cast<std::uint8_t>(head[2]);
        // The first message is judged just for these three commands. A file that begins with
        // another one rests on the check by firmwareFits() above.
        if (command == 0x43 || command == 0x42 || command == 0x1B) {
            const bool firstMatches =
                firstFamily == device->family && (firstProduct & 0x0F) == (device->product & 0x0F);
            // Either end of the file may show that it belongs to the pedal; it is turned down when
            // neither does.
            ok = ok && (firstMatches || lastMatches);
            if (!ok)
                return false;
        }
    }
    // True when the list held nothing but other kinds of files, and also for an empty list, where
    // both counts are 0.
    if (other == paths.size())
        return false;
    return ok;
}

} // namespace Updater
