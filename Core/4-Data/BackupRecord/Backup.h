#pragma once

#include "Registry/DeviceType.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Content of one backup. Format 0: presets, meta and globals as JSON texts;
// format 1: presets and globals as hexadecimal byte texts.
struct BackupData {
    std::int32_t format = 0;
    std::map<std::int32_t, std::string> presets;
    std::string meta;
    std::string globals;

    std::shared_ptr<BackupData> copy() const;
};

// One whole-pedal backup; always held by shared pointer.
class Backup {
public:
    Backup(std::string name, std::string description);

    // Local date as "%m/%d/%Y" followed by a line feed.
    static std::string getTimeString(std::int64_t millisecondsSinceEpoch);
    void rename(const std::string& newName, const std::string& newDescription);
    // New identifier and date; device type, serial number, preset names and a
    // deep copy of the content.
    std::shared_ptr<Backup> copy() const;

    // Content of a stored backup, read from its data file. fillBackupData:
    // true when a data file was read; a format other than 0 and 1 throws
    // std::invalid_argument.
    static bool fillBackupData(const std::shared_ptr<Backup>& backup);
    static std::vector<std::string> getGlobalsList(const std::shared_ptr<Backup>& backup);
    static std::vector<std::string> getMetaList(const std::shared_ptr<Backup>& backup);
    // A stored file of the backups (a data file, the store's index) whole;
    // empty when it cannot be read.
    static std::string readStoredFile(const std::string& path);

    std::string id;
    std::string name;
    std::string description;
    std::string creationDate;
    DC::DeviceType deviceType = DC::None;
    std::string esn;
    std::string dataPath;
    std::shared_ptr<BackupData> data;
    std::map<std::int32_t, std::string> presetsList;
    std::map<std::int32_t, std::string> presetKeys;
    std::string backupVersion;
};
