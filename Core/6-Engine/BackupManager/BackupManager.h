#pragma once

#include "BackupRecord/Backup.h"
#include "DataManager/PresetList/PresetList.h"
#include "DispatchQueue/DispatchQueue.h"
#include "Json/RapidJson.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The process-wide backup store: an index file "backup.vbki" with one record
// per backup, one data file "data/<id>.vbkd" per backup, and the tree of
// backups that the library's backups tab shows. The index is read once, on
// the store's own queue; writers run on their callers' threads under the
// store's lock.
class BackupManager {
public:
    struct Hooks {
        // The list on disk changed (event 19 on the application bus by default).
        std::function<void()> listChanged;
        // Number of index records seen at start-up (analytics by default).
        std::function<void(int)> backupCount;
    };
    struct Timing {
        std::chrono::milliseconds listPollInterval{40};
        int listPollAttempts = 100;
    };

    static BackupManager& shared();

    // What a store without a data folder says, once when it is made and at
    // each backup it refuses to store.
    static constexpr const char* NoFolderError = "backups cannot be kept: no data folder is available";

    // A store over `folder` (the application-support folder for the shared
    // one). An empty folder, or the root of the file system, is no folder:
    // such a store lists no backups, reads and writes no file, and refuses
    // every backup with NoFolderError.
    explicit BackupManager(std::string folder);
    BackupManager(std::string folder, Hooks hooks);
    BackupManager(std::string folder, Hooks hooks, Timing timing);
    ~BackupManager();
    BackupManager(const BackupManager&) = delete;
    BackupManager& operator=(const BackupManager&) = delete;

    // Waits for the start-up read; the live tree, or null when it never came.
    std::shared_ptr<PresetList::Node> getBackupList();
    // Runs `read` while no backup is added, renamed or removed: the tree it
    // walks is not changed under it. `read` must not call back into the manager.
    void readHeld(const std::function<void()>& read);
    // Stores a new backup: its data file, its index record and its node in the
    // tree. False when either file could not be written; nothing of it stays then.
    bool addBackup(const std::shared_ptr<Backup>& backup);
    // Writes the data file and the index record; the data file path, empty on failure.
    std::string addToIndex(const std::shared_ptr<Backup>& backup);
    // Rewrites name, description, preset list and version of the backup's record.
    void update(const std::shared_ptr<Backup>& backup);
    void removeBackup(const std::vector<std::string>& ids);
    // Reads the index and the data files into a fresh tree; the temporary
    // files that writes killed before their end left behind go first.
    void restoreFromDB();
    void migrateBackup(const std::shared_ptr<Backup>& backup);

    // Stops a running start-up read before its next record and waits for it.
    void cancellAllProcess();
    bool isCancelled() const { return cancelled; }

    // Content of a backup: the record's readers (Backup).
    static bool fillBackupData(const std::shared_ptr<Backup>& backup) { return Backup::fillBackupData(backup); }
    static std::vector<std::string> getGlobalsList(const std::shared_ptr<Backup>& backup)
    {
        return Backup::getGlobalsList(backup);
    }
    static std::vector<std::string> getMetaList(const std::shared_ptr<Backup>& backup)
    {
        return Backup::getMetaList(backup);
    }
    static void addPresetsToBackupNode(const std::shared_ptr<Backup>& backup,
                                       const std::shared_ptr<PresetList::Node>& node);

    // Empty while the store has its folder, else NoFolderError.
    std::string folderError() const;
    // Both empty when the store has no folder.
    std::string getIndexPath() const;
    // The data folder, ending in a slash; made with its parents on each call.
    std::string getStoragePath() const;
    // The whole file, empty when it cannot be read.
    static std::string loadIndex(const std::string& path);
    // Where an index that could not be read (malformed, not an object, or
    // nested past the JSON depth limit) was kept when the store set it aside
    // and started an empty list, once; none otherwise.
    std::optional<std::string> takeSetAsideIndex();

    const std::string version = "1.0";

private:
    void ensureIndexLocked();
    // Parses a non-empty index text; an unreadable one is moved aside, said
    // on standard error and noted for takeSetAsideIndex.
    void adoptIndexTextLocked(const std::string& text);
    bool writeIndexLocked();
    // Removes the store's own temporary files: "backup.vbki.tmp-*" and
    // "data/*.vbkd.tmp-*". Only while no write can be under way.
    void removeStaleTemporaryFilesLocked();
    std::string addToIndexLocked(const std::shared_ptr<Backup>& backup);
    void updateLocked(const std::shared_ptr<Backup>& backup);
    std::shared_ptr<PresetList::Node> pedalFolderLocked(DC::DeviceType type);
    void placeLocked(const std::shared_ptr<PresetList::Node>& node, const std::shared_ptr<Backup>& backup);
    void publish();

    // Says NoFolderError for the refused action when the store has no folder.
    bool hasFolderFor(const char* action) const;

    std::string folder;
    bool folderGiven = false;
    Hooks hooks;
    Timing timing;

    std::shared_ptr<PresetList::Node> backupRoot;
    std::map<std::string, std::shared_ptr<PresetList::Node>> backupNodes;
    std::map<DC::DeviceType, std::shared_ptr<PresetList::FolderNode>> pedalFolders;

    std::mutex dataAccessMutex;
    std::atomic<bool> cancelled{false};
    std::shared_ptr<rapidjson::Document> index;
    std::optional<std::string> indexSetAside;
    // Last, so that it stops before the state the start-up read uses goes.
    DispatchQueue queue;
};

// Removes members whose name occurred before; the first of each name stays.
void RemoveDuplicates(const std::shared_ptr<rapidjson::Document>& document);
