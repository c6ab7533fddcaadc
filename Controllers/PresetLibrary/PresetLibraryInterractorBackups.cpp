// The library's backups tab.
#include "Controllers/PresetLibrary/PresetLibraryInterractor.h"

#include "BackupManager/BackupManager.h"
#include "Controllers/PresetLibrary/PresetLibraryPresenter.h"
#include "Utils/ThreadPool.h"

void PresetLibraryInterractor::loadBackups() { reloadBackups(); }

void PresetLibraryInterractor::reloadBackups()
{
    // The store may still be reading its index: the list is waited for on the
    // queue and handed to the presenter on the main thread.
    queue.async([weak = weak_from_this()] {
        auto list = BackupManager::shared().getBackupList();
        performOnMainThread([weak, list = std::move(list)] {
            const auto self = weak.lock();
            if (!self)
                return;
            if (const auto shown = self->presenter.lock())
                shown->backupLibraryUpdated(list);
        });
    });
}

std::vector<std::string> PresetLibraryInterractor::getActiveDevices(DC::DeviceType /*type*/) { return {}; }

void PresetLibraryInterractor::uploadSelectedBackup(const std::shared_ptr<Backup>& /*backup*/, int /*n*/,
                                                    bool /*presets*/, bool /*globals*/)
{
}

void PresetLibraryInterractor::renameSelectedBackup(const std::shared_ptr<Backup>& /*backup*/,
                                                    const std::string& /*name*/, const std::string& /*description*/)
{
}

void PresetLibraryInterractor::removeBackup(const NodeList& /*nodes*/) {}

void PresetLibraryInterractor::cancelBackup(std::function<void()> /*done*/) {}
