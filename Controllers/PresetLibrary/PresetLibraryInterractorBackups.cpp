// The library's backups tab: the list, uploads to a chosen pedal with
// progress and cancel, renames and removals.
#include "Controllers/PresetLibrary/PresetLibraryInterractor.h"

#include "BackupManager/BackupManager.h"
#include "Controllers/Common/PresetLibraryConverterHelper.h"
#include "DeviceManager/Device/Pedal.h"
#include "DeviceManager/Device/CancelHandle.h"
#include "DeviceManager/DeviceManager.h"
#include "Utils/ThreadPool.h"

#include <algorithm>

namespace {

constexpr const char* kNotConnected = "DEVICE NOT CONNECTED";

// The pedals of the model that are not virtual, in the device table's order.
std::vector<std::shared_ptr<DC::Pedal>> candidatesOf(const std::shared_ptr<DeviceManager>& devices, DC::DeviceType type)
{
    std::vector<std::shared_ptr<DC::Pedal>> found;
    if (!devices)
        return found;
    auto listed = devices->pedals();
    // The table lists them by key.
    std::stable_sort(listed.begin(), listed.end(),
                     [](const auto& a, const auto& b) { return a->getKey() < b->getKey(); });
    for (const auto& device : listed)
        if (device && !device->isVirtual() && device->deviceType() == type)
            found.push_back(device);
    return found;
}

} // namespace

void PresetLibraryInterractor::loadBackups() { reloadBackups(); }

void PresetLibraryInterractor::reloadBackups()
{
    // The store may still be reading its index: the list is waited for on the
    // queue and handed to the presenter on the main thread.
    queue.async([weak = weak_from_this()] {
        auto& manager = BackupManager::shared();
        auto list = manager.getBackupList();
        // The rows are taken here, with the tree held still: the store's
        // queue changes it while the main thread would walk it.
        PresetList::NodeList rows;
        manager.readHeld([&] { rows = PresetLibraryConverterHelper::parseBackupFlatModel(list); });
        // An index the store could not read is said once, with the list it
        // started in its place.
        auto keptAs = manager.takeSetAsideIndex();
        performOnMainThread(
            [weak, list = std::move(list), rows = std::move(rows), keptAs = std::move(keptAs)]() mutable {
                const auto self = weak.lock();
                if (!self)
                    return;
                if (const auto shown = self->presenter.lock()) {
                    shown->backupLibraryUpdated(list, std::move(rows));
                    if (keptAs)
                        shown->backupIndexSetAside(*keptAs);
                }
            });
    });
}

std::vector<std::string> PresetLibraryInterractor::getActiveDevices(DC::DeviceType type)
{
    std::vector<std::string> labels;
    const auto candidates = candidatesOf(deviceManager(), type);
    for (std::size_t k = 0; k < candidates.size(); ++k)
        labels.push_back(std::to_string(k + 1) + " - " + DC::DeviceTypes::getName(type, false));
    return labels;
}

void PresetLibraryInterractor::uploadSelectedBackup(const std::shared_ptr<Backup>& backup, int n, bool presets,
                                                    bool globals)
{
    if (!backup)
        return;
    const auto devices = deviceManager();
    const auto candidates = candidatesOf(devices, backup->deviceType);
    // A pedal that left after the sheet opened is reported as one that is not connected.
    if (n < 1 || n > static_cast<int>(candidates.size()) ||
        !candidates[static_cast<std::size_t>(n - 1)]->isHardwareConnected()) {
        if (const auto shown = presenter.lock())
            shown->updateBackupRogress(kNotConnected, 0.0f, true);
        return;
    }
    const auto device = candidates[static_cast<std::size_t>(n - 1)];
    devices->setCurrentPedal(device);
    {
        std::lock_guard lock(uploadMutex);
        ++uploadsWaiting;
    }
    queue.async([weak = weak_from_this(), device, backup, presets, globals] {
        const auto self = weak.lock();
        if (self)
            self->runUpload(device, backup, RestoreOptions{presets, globals});
    });
}

void PresetLibraryInterractor::runUpload(const std::shared_ptr<DC::Pedal>& device,
                                         const std::shared_ptr<Backup>& backup, const RestoreOptions& options)
{
    {
        std::lock_guard lock(uploadMutex);
        uploadCancelHandle.reset();
        --uploadsWaiting;
        uploadRunning = true;
    }
    // The device's own slot for its handle; only this thread writes it, and it
    // is copied into uploadCancelHandle, which the main thread reads, under the lock.
    std::shared_ptr<CancelHandle> handle;
    const std::weak_ptr<PresetLibraryInterractorOutput> shown = presenter;
    std::string lastMessage;
    float lastFraction = 0.0f;
    bool ended = false;
    device->applyBackup(
        backup, options,
        [&](const std::string& message, float fraction, bool finished) {
            takeUploadCancelHandle(handle);
            lastMessage = message;
            lastFraction = fraction;
            ended = finished;
            if (const auto out = shown.lock())
                out->updateBackupRogress(message, fraction, finished);
        },
        handle);
    takeUploadCancelHandle(handle);
    // An upload that stopped without saying so (a cancel) still ends for the sheet.
    if (!ended)
        if (const auto out = shown.lock())
            out->updateBackupRogress(lastMessage, lastFraction, true);
    std::function<void()> unanswered;
    {
        std::lock_guard lock(uploadMutex);
        uploadRunning = false;
        // A later cancel is not this upload's.
        uploadCancelHandle.reset();
        unanswered = std::exchange(pendingUploadCancel, nullptr);
    }
    // A cancel that never found a handle is answered now that the upload is over.
    if (unanswered)
        unanswered();
}

void PresetLibraryInterractor::takeUploadCancelHandle(const std::shared_ptr<CancelHandle>& handle)
{
    std::function<void()> pending;
    {
        std::lock_guard lock(uploadMutex);
        uploadCancelHandle = handle;
        if (handle && pendingUploadCancel)
            pending = std::exchange(pendingUploadCancel, nullptr);
    }
    if (pending)
        handle->cancel([pending = std::move(pending)](bool) { pending(); });
}

void PresetLibraryInterractor::cancelBackup(std::function<void()> done)
{
    if (!done)
        done = [] {};
    std::shared_ptr<CancelHandle> handle;
    {
        std::lock_guard lock(uploadMutex);
        handle = uploadCancelHandle;
        if (!handle) {
            // Nothing runs or waits: done is never called.
            if (!uploadRunning && uploadsWaiting == 0)
                return;
            // Applied at the upload's first report.
            pendingUploadCancel = pendingUploadCancel ? [first = std::move(pendingUploadCancel),
                                                         second = std::move(done)] {
                first();
                second();
            }
                                                      : std::move(done);
            return;
        }
    }
    handle->cancel([done = std::move(done)](bool) { done(); });
}

void PresetLibraryInterractor::renameSelectedBackup(const std::shared_ptr<Backup>& backup, const std::string& name,
                                                    const std::string& description)
{
    if (!backup)
        return;
    // Renamed here, where the rows read it; only the store's write waits on the queue.
    backup->rename(name, description);
    queue.async([weak = weak_from_this(), backup] {
        BackupManager::shared().update(backup);
        if (const auto self = weak.lock())
            self->loadBackups();
    });
}

void PresetLibraryInterractor::removeBackup(const NodeList& nodes)
{
    std::vector<std::string> ids;
    for (const auto& node : nodes)
        if (node && node->nodeType == PresetList::NodeType::BackupFolder)
            if (const auto backup = node->castIntoBackupNode()->getBackup())
                ids.push_back(backup->id);
    if (ids.empty())
        return;
    queue.async([ids] { BackupManager::shared().removeBackup(ids); });
}
