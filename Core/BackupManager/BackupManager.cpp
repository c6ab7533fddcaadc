#include "BackupManager/BackupManager.h"

BackupManager& BackupManager::shared()
{
    static BackupManager manager;
    return manager;
}

void BackupManager::cancellAllProcess()
{
    // The flag goes up before the wait, so polling jobs can stop early.
    cancelled = true;
    std::lock_guard lock(dataMutex);
}
