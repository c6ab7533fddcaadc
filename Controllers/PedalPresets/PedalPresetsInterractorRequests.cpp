// The list's requests to the current pedal: READ of every slot or of one,
// WRITE of the changed slots, the whole-pedal backup with its cancel, export
// of chosen slots and import of a file.

#include "BackupManager/BackupManager.h"
#include "Controllers/PedalPresets/PedalPresetsInterractor.h"
#include "DeviceManager/DeviceManager.h"

void PedalPresetsInterractor::pedalPresetReadRequest() { readPedalPresetRequest(); }

void PedalPresetsInterractor::readPedalPresetRequest()
{
    if (const auto device = currentDevice())
        device->readAndUpdatePresetList();
}

void PedalPresetsInterractor::readPedalPresetRequest(int row)
{
    if (const auto device = currentDevice())
        device->readPreset(row);
}

void PedalPresetsInterractor::writePedalPresetRequest()
{
    const auto device = currentDevice();
    if (!device)
        return;
    device->writeAndUpdatePresetList();
    DTO::PresetChangedBadgeDTO record;
    record.isChanged = false;
    publish<DC::Events::EventName::PresetChangedBadgeUpdated>(std::move(record));
}

void PedalPresetsInterractor::createBackupPedalPresetRequest(const std::string& name, const std::string& description)
{
    queue.async([this, name, description] { runBackup(name, description); });
}

void PedalPresetsInterractor::runBackup(const std::string& name, const std::string& description)
{
    const auto device = currentDevice();
    if (!device) {
        if (presenter)
            presenter->backupCreated(false);
        return;
    }
    {
        std::lock_guard lock(backupMutex);
        backupCancelHandle.reset();
        backupRunning = true;
    }
    // The device's own slot for its handle. Only this thread writes it; it is
    // copied into backupCancelHandle, which the main thread reads, under the lock.
    std::shared_ptr<CancelHandle> handle;

    // A pedal that leaves mid-backup would be asked for each remaining slot
    // until every try timed out: its disconnection cancels the backup.
    const auto devices = deviceManager();
    const std::weak_ptr<DC::Pedal> watched = device;
    DC::Events::Subscription disconnectWatch;
    if (devices)
        disconnectWatch = DC::Events::subscribe<DC::Events::EventName::DeviceConnectionUpdated>(
            devices->eventBus,
            [this, watched](const DTO::DeviceConnectionUpdatedDTO& record) {
                const auto device = watched.lock();
                if (device && record.device == device && !device->isHardwareConnected())
                    requestCancel([] {});
            },
            DC::Events::Delivery::BusQueue);
    if (!device->isVirtual() && !device->isHardwareConnected())
        requestCancel([] {});

    const auto backup = device->createBackup(
        [this, &handle](const std::string& message, float fraction) {
            takeCancelHandle(handle);
            if (presenter)
                presenter->backupProgressUpdated(fraction, message);
        },
        handle);
    disconnectWatch.reset();
    takeCancelHandle(handle);
    std::function<void()> unanswered;
    {
        std::lock_guard lock(backupMutex);
        backupRunning = false;
        unanswered = std::move(pendingCancel);
        pendingCancel = nullptr;
    }
    // A cancel that never found a handle is answered now that the backup is over.
    if (unanswered)
        unanswered();

    bool stored = false;
    if (backup) {
        backup->name = name;
        backup->description = description;
        stored = BackupManager::shared().addBackup(backup);
    }
    // A backup cut short by the pedal's leaving says so.
    if (!backup && presenter && !device->isVirtual() && !device->isHardwareConnected())
        presenter->backupProgressUpdated(0.0f, "Backup failed: the pedal was disconnected");
    if (presenter)
        presenter->backupCreated(stored);
}

void PedalPresetsInterractor::takeCancelHandle(const std::shared_ptr<CancelHandle>& handle)
{
    std::function<void()> pending;
    {
        std::lock_guard lock(backupMutex);
        backupCancelHandle = handle;
        if (handle && pendingCancel) {
            pending = std::move(pendingCancel);
            pendingCancel = nullptr;
        }
    }
    if (pending)
        handle->cancel([pending = std::move(pending)](bool) { pending(); });
}

void PedalPresetsInterractor::requestCancel(std::function<void()> completion)
{
    std::shared_ptr<CancelHandle> handle;
    {
        std::lock_guard lock(backupMutex);
        handle = backupCancelHandle;
        if (!handle) {
            if (!backupRunning)
                return; // nothing to cancel: the completion is never called
            if (pendingCancel) {
                // Two cancels before the first report: both are answered.
                pendingCancel = [first = std::move(pendingCancel), second = std::move(completion)] {
                    first();
                    second();
                };
            } else {
                pendingCancel = std::move(completion);
            }
            return;
        }
    }
    handle->cancel([completion = std::move(completion)](bool) {
        if (completion)
            completion();
    });
}

void PedalPresetsInterractor::interruptBackupPedalPresetRequest()
{
    if (presenter)
        presenter->backupCreated(false);
}

void PedalPresetsInterractor::cancelBackup(std::function<void()> completion)
{
    requestCancel(completion ? std::move(completion) : [] {});
}

void PedalPresetsInterractor::readPedalPresetsToVectorRequest(const std::vector<int>& rows)
{
    if (const auto device = currentDevice())
        device->readPresetsToVector(rows);
}

bool PedalPresetsInterractor::savePedalPresetVectorToFile(const std::string& path)
{
    const auto device = currentDevice();
    return device && device->savePatchOrBackupVectorToFile(path);
}

void PedalPresetsInterractor::importPresetsFromFile(const std::string& path)
{
    if (const auto device = currentDevice())
        device->importPresetsFromFile(path);
}
