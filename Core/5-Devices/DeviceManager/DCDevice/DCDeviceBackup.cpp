// Backup of a JSON-protocol pedal: every slot, the configuration and the
// store object, read one request at a time.

#include "DeviceManager/DCDevice/DCDevice.h"

#include "BackupRecord/Backup.h"
#include "DeviceManager/DCDevice/Commands.h"
#include "DeviceManager/DCDevice/StoreCommands.h"
#include "DeviceManager/Device/BackupProgress.h"
#include "Models/DCPreset.h"

namespace DC {

namespace {

using std::chrono::milliseconds;

constexpr milliseconds kSlotWait{2000};
constexpr milliseconds kStepWait{1000};

} // namespace

// Holds polling in PAUSED while a backup reads the pedal. PAUSED is entered
// only from INITIAL, RUNNING or WAIT_PAUSE, and the state found then comes
// back at the end only when nothing else changed the state meanwhile, so a
// request to stop the polling thread is never overwritten.
class DCDevice::PolingPause {
public:
    explicit PolingPause(DCDevice& device) : device_(device)
    {
        PolingState current = device_.mPolingState.load();
        while (current == PolingState::INITIAL || current == PolingState::RUNNING ||
               current == PolingState::WAIT_PAUSE) {
            if (device_.mPolingState.compare_exchange_weak(current, PolingState::PAUSED)) {
                saved_ = current;
                paused_ = true;
                break;
            }
        }
    }
    ~PolingPause()
    {
        PolingState expected = PolingState::PAUSED;
        if (paused_)
            device_.mPolingState.compare_exchange_strong(expected, saved_);
    }
    PolingPause(const PolingPause&) = delete;
    PolingPause& operator=(const PolingPause&) = delete;

private:
    DCDevice& device_;
    PolingState saved_ = PolingState::INITIAL;
    bool paused_ = false;
};

std::shared_ptr<Backup> DCDevice::createBackup(std::function<void(const std::string&, float)> progress,
                                               std::shared_ptr<CancelHandle>& cancel)
{
    auto backup = std::make_shared<Backup>("", "");
    backup->deviceType = mDeviceType.load();
    backup->esn = getSerialNumber();
    backup->data = std::make_shared<BackupData>();
    auto& data = *backup->data;

    PolingPause pause(*this);
    // The pedal's own selection: it is loaded again once the slots are read.
    const std::int32_t reselect = mSelectedPresetNumber.load();
    const auto handle = std::make_shared<CancelHandle>();
    cancel = handle;
    const auto midi = connection();
    const auto ask = [&](std::shared_ptr<MidiCommand> command, milliseconds limit, bool cancellable) {
        return midi ? exchange(midi, command, "createBackup", limit, cancellable ? handle : nullptr).reply : nullptr;
    };

    const auto info = mInfo ? mInfo : CreateDeviceInfo(mDeviceType.load());
    const int slots = info->slotCount;
    const int total = slots + 2;
    int count = 0;
    const auto report = [&](const std::string& label) {
        if (progress)
            progress(BackupProgress::percentText(label, count, total), BackupProgress::fraction(count, total));
    };
    const auto cancelled = [&] {
        if (!handle->isCanceled())
            return false;
        handle->markAsFinished();
        return true;
    };

    int missing = 0;
    for (int slot = 0; slot < slots; ++slot) {
        if (info->isReservedSlot(slot))
            continue;
        bool read = false;
        for (int attempt = 0; attempt < BackupProgress::SlotAttempts && !read; ++attempt) {
            if (cancelled())
                return nullptr;
            const auto reply = std::dynamic_pointer_cast<GetPresetCommand>(
                ask(std::make_shared<GetPresetCommand>(slot), kSlotWait, true));
            if (cancelled())
                return nullptr;
            if (!reply || !reply->preset)
                continue;
            std::string name = reply->preset->getName();
            if (name.empty()) {
                // The pedal initialises a blank slot once it has been loaded.
                ask(std::make_shared<LoadPresetCommand>(slot), kStepWait, true);
                if (cancelled())
                    return nullptr;
                ask(std::make_shared<GetPresetCommand>(info->curentStateIndex), kStepWait, true);
                if (cancelled())
                    return nullptr;
                name = "EMPTY";
            }
            // Kept under the slot that was asked for, whatever number its text carries.
            backup->presetsList[slot] = name;
            data.presets[slot] = reply->replyText;
            backup->presetKeys[slot] = std::to_string(slot);
            ++count;
            report("Backup presets: ");
            read = true;
        }
        if (!read) {
            ++missing;
            log.opError_Info("Backup: slot " + std::to_string(slot) + " not read");
        }
    }

    if (reselect >= 0)
        ask(std::make_shared<LoadPresetCommand>(reselect), kStepWait, false);

    if (missing > 0) {
        if (progress)
            progress(BackupProgress::failed(missing), BackupProgress::fraction(count, total));
        return nullptr;
    }

    if (const auto config =
            std::dynamic_pointer_cast<GetConfigCommand>(ask(std::make_shared<GetConfigCommand>(), kStepWait, false))) {
        data.globals = config->getJson();
        ++count;
        report("Backup globals: ");
    }
    if (const auto store =
            std::dynamic_pointer_cast<GetPOSCommand>(ask(std::make_shared<GetPOSCommand>(), kStepWait, false))) {
        data.meta = store->text;
        ++count;
        report("Backup meta: ");
    }
    if (progress)
        progress(BackupProgress::Done, 1.0f);
    return backup;
}

} // namespace DC
