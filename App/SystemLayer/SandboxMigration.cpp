#include "SystemLayer/SandboxMigration.h"

#include "Json/RapidJson.h"
#include "SystemLayer/DataBase.h"
#include "SystemLayer/DefaultFolderProvider.h"
#include "Utils/SafeWrite.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool present(const std::string& path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

std::optional<std::string> readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return text.str();
}

bool renameItem(const std::string& from, const std::string& to)
{
    std::error_code error;
    fs::rename(from, to, error);
    return !error;
}

bool copyItem(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    const auto status = fs::symlink_status(from, error);
    if (error)
        return false;
    if (fs::is_symlink(status))
        fs::copy_symlink(from, to, error);
    else
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    return !error;
}

// The path of `child` when it lies directly inside `folder`.
bool directlyInside(const fs::path& child, const fs::path& folder)
{
    const auto normal = child.lexically_normal();
    return normal.has_filename() && normal.parent_path() == folder.lexically_normal();
}

bool parseObject(const std::string& text, rapidjson::Document& document)
{
    JsonDepth::parse(document, text.c_str(), text.size());
    return !document.HasParseError() && document.IsObject();
}

} // namespace

SandboxMigration::SandboxMigration() : SandboxMigration(DataBase::shared(), LinuxDefaultFolderProvider::shared()) {}

SandboxMigration::SandboxMigration(DataBase& store, std::shared_ptr<LinuxDefaultFolderProvider> platformFolders)
    : dataBase(store), folders(std::move(platformFolders))
{
}

void SandboxMigration::migrate()
{
    if (!folders)
        return;
    const std::string former = folders->getFormerContainerFolder();
    std::error_code error;
    if (former.empty() || !fs::is_directory(former, error))
        return;
    const std::string current = folders->getApplicationSupportFolder();
    if (current.empty())
        return;
    copyDefaultStorageRealmFile(former + "/defaultStorage.realm", current + "/defaultStorage.realm", former);
    copyBackupIndexFile(former + "/backup.vbki", current + "/backup.vbki", former);
    copyBackupDataFolder(former + "/data", current + "/data", former);
}

void SandboxMigration::copyDefaultStorageRealmFile(const std::string& sandboxPath, const std::string& globalPath,
                                                   const std::string& rootSandboxPath)
{
    if (!present(sandboxPath))
        return;
    const std::string migrated = rootSandboxPath + "/defaultStorage_migrated.realm";
    if (present(globalPath)) {
        // Read the former file's records, write them into the current file, and
        // let the former file go only once they are stored.
        if (dataBase.start(DatabaseStartOption::Sandbox).code != DCErrorNone)
            return;
        if (dataBase.start(DatabaseStartOption::Default).code != DCErrorNone)
            return;
        if (!dataBase.sandboxDataSaved())
            return;
    } else {
        const std::string partial = globalPath + ".partial";
        std::error_code error;
        fs::copy_file(sandboxPath, partial, fs::copy_options::overwrite_existing, error);
        if (!error && present(sandboxPath + "-wal"))
            fs::copy_file(sandboxPath + "-wal", globalPath + "-wal", fs::copy_options::overwrite_existing, error);
        if (error || !renameItem(partial, globalPath)) {
            fs::remove(partial, error);
            return;
        }
    }
    if (!renameItem(sandboxPath, migrated))
        return;
    for (const char* suffix : {"-wal", "-shm"})
        if (present(sandboxPath + suffix))
            renameItem(sandboxPath + suffix, migrated + suffix);
}

void SandboxMigration::copyBackupIndexFile(const std::string& sandboxPath, const std::string& globalPath,
                                           const std::string& rootSandboxPath)
{
    if (!present(sandboxPath))
        return;
    const auto formerText = readText(sandboxPath);
    rapidjson::Document former;
    if (!formerText || !parseObject(*formerText, former))
        return;

    const fs::path formerData = fs::path(rootSandboxPath) / "data";
    const fs::path currentData = fs::path(globalPath).parent_path() / "data";

    rapidjson::Document merged;
    merged.SetObject();
    auto& allocator = merged.GetAllocator();
    if (present(globalPath)) {
        const auto currentText = readText(globalPath);
        rapidjson::Document current;
        if (!currentText || !parseObject(*currentText, current))
            return;
        for (auto& member : current.GetObject())
            merged.AddMember(rapidjson::Value(member.name, allocator), rapidjson::Value(member.value, allocator),
                             allocator);
    }
    for (auto& member : former.GetObject()) {
        if (merged.HasMember(member.name))
            continue;
        rapidjson::Value entry(member.value, allocator);
        if (entry.IsObject() && entry.HasMember("dataPath")) {
            auto& dataPath = entry["dataPath"];
            if (!dataPath.IsString())
                continue;
            const fs::path path(std::string(dataPath.GetString(), dataPath.GetStringLength()));
            if (directlyInside(path, formerData)) {
                const std::string moved = (currentData / path.lexically_normal().filename()).string();
                dataPath.SetString(moved.c_str(), static_cast<rapidjson::SizeType>(moved.size()), allocator);
            } else if (!directlyInside(path, currentData)) {
                // An entry pointing anywhere else is not taken over.
                continue;
            }
        }
        merged.AddMember(rapidjson::Value(member.name, allocator), entry, allocator);
    }

    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    merged.Accept(writer);
    if (!FileUtils::writeFileSafely(globalPath, std::string(buffer.GetString(), buffer.GetSize())))
        return;
    renameItem(sandboxPath, rootSandboxPath + "/backup_migrated.vbki");
}

void SandboxMigration::copyBackupDataFolder(const std::string& sandboxPath, const std::string& globalPath,
                                            const std::string& rootSandboxPath)
{
    if (!present(sandboxPath))
        return;
    bool failed = false;
    if (present(globalPath)) {
        std::error_code error;
        fs::directory_iterator items(sandboxPath, fs::directory_options::skip_permission_denied, error);
        if (error)
            return;
        for (auto it = fs::begin(items); it != fs::end(items); it.increment(error)) {
            if (error)
                break;
            const auto name = it->path().filename();
            if (name.string().starts_with("."))
                continue;
            const auto target = fs::path(globalPath) / name;
            // The current file of that name stays.
            if (present(target.string()) || !copyItem(it->path(), target))
                failed = true;
        }
        if (error)
            failed = true;
    } else {
        failed = !copyItem(sandboxPath, globalPath);
    }
    if (!failed)
        renameItem(sandboxPath, rootSandboxPath + "/data_migrated");
}
