/*
 * Creates, renames and copies backup records in memory.
 */
#include "BackupRecord/Backup.h"

#include "Registry/UUID.h"

#include <chrono>
#include <ctime>

std::shared_ptr<BackupData> BackupData::copy() const { return std::make_shared<BackupData>(*this); }

Backup::Backup(std::string backupName, std::string backupDescription)
    : id(CoreTypes::generateUUID().getString()), name(std::move(backupName)), description(std::move(backupDescription))
{
    using namespace std::chrono;
    creationDate = getTimeString(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

// Whole seconds are enough for a date, so 1500 ms counts as second 1. The day follows the time
// zone of the process, so one moment can give different dates on two machines.
std::string Backup::getTimeString(std::int64_t millisecondsSinceEpoch)
{
    const std::time_t seconds = static_cast<std::time_t>(millisecondsSinceEpoch / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char buffer[32];
    const std::size_t length = std::strftime(buffer, sizeof buffer, "%m/%d/%Y", &local);
    return std::string(buffer, length) + "\n";
}

void Backup::rename(const std::string& newName, const std::string& newDescription)
{
    name = newName;
    description = newDescription;
}

std::shared_ptr<Backup> Backup::copy() const
{
    // The constructor supplies the new identifier and date. Data path, preset keys and version
    // stay empty, so the copy's content lives only in its data object.
    auto out = std::make_shared<Backup>(name, description);
    out->deviceType = deviceType;
    out->esn = esn;
    out->presetsList = presetsList;
    out->data = data ? data->copy() : nullptr;
    return out;
}
