#pragma once

#include <atomic>
#include <mutex>

// The process-wide backup store.
class BackupManager {
public:
    static BackupManager& shared();

    BackupManager(const BackupManager&) = delete;
    BackupManager& operator=(const BackupManager&) = delete;

    // Raises the cancel flag that running backup and restore jobs poll, then
    // waits for a data access in progress to end.
    void cancellAllProcess();
    bool isCancelled() const { return cancelled; }

private:
    BackupManager() = default;

    std::atomic<bool> cancelled{false};
    std::mutex dataMutex; // held by every access to the backup files
};
