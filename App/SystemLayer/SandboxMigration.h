#pragma once

#include <memory>
#include <string>

class DataBase;
class LinuxDefaultFolderProvider;

// Moves the data of earlier sandboxed builds out of their container folder into
// the application-support folder: the database (merged record by record when a
// current one exists), the backup index (merged as JSON) and the backup data
// files. Each former item is renamed with "_migrated" once it has been taken
// over; an item whose takeover failed keeps its name and is tried again at the
// next launch. Runs on the main thread before the store is started.
class SandboxMigration {
public:
    SandboxMigration();
    SandboxMigration(DataBase& dataBase, std::shared_ptr<LinuxDefaultFolderProvider> folders);

    void migrate();

    void copyDefaultStorageRealmFile(const std::string& sandboxPath, const std::string& globalPath,
                                     const std::string& rootSandboxPath);
    void copyBackupIndexFile(const std::string& sandboxPath, const std::string& globalPath,
                             const std::string& rootSandboxPath);
    void copyBackupDataFolder(const std::string& sandboxPath, const std::string& globalPath,
                              const std::string& rootSandboxPath);

private:
    DataBase& dataBase;
    std::shared_ptr<LinuxDefaultFolderProvider> folders;
};
