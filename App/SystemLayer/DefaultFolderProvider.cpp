/*
 * Works out this user's folders from environment variables once, at construction, and later hands
 * out the stored paths. The data folder and the temporary folder are created on demand, while the
 * others are returned without being made. The temporary folder has to pass an ownership and mode
 * check on each request, under a mutex, because it is the one path that changes after
 * construction. An empty string means that no such folder is available, so callers must test for
 * it before appending to a path.
 */
#include "SystemLayer/DefaultFolderProvider.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// An unset variable and one set to nothing both give an empty string, so either leads to the
// fallback in the constructor.
std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string homeFolder() { return environment("HOME"); }

// True when `path` is a real folder (not a link) of this user with mode 0700,
// after tightening the mode of a folder of ours.
bool isPrivateFolder(const std::string& path)
{
    struct stat info {};
    // lstat looks at the link itself where stat would follow it, so a link to a folder fails the
    // directory test below.
    if (lstat(path.c_str(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid())
        return false;
    // Ownership is settled before this point, so chmod touches only a folder of this user. A mode
    // of 0755 is tightened to 0700 and passes if chmod succeeds.
    if ((info.st_mode & 0777) != 0700 && chmod(path.c_str(), 0700) != 0)
        return false;
    return true;
}

} // namespace

LinuxDefaultFolderProvider::LinuxDefaultFolderProvider()
{
    std::string dataHome = environment("XDG_DATA_HOME");
    if (dataHome.empty() && !homeFolder().empty())
        dataHome = homeFolder() + "/.local/share";
    dataFolder = dataHome.empty() ? std::string() : dataHome + "/Orvel";
    if (!homeFolder().empty())
        formerContainerFolder =
            homeFolder() + "/Library/Containers/" + kBundleIdentifier + "/Data/Library/Application Support";
    temporaryBase = environment("TMPDIR");
    if (temporaryBase.empty())
        temporaryBase = "/tmp";
    cacheFolder = environment("XDG_CACHE_HOME");
    if (cacheFolder.empty() && !homeFolder().empty())
        cacheFolder = homeFolder() + "/.cache";
    downloadsFolder = environment("XDG_DOWNLOAD_DIR");
    if (downloadsFolder.empty() && !homeFolder().empty())
        downloadsFolder = homeFolder() + "/Downloads";
}

// Takes the folders as given, without reading the environment; cacheFolder stays empty. An empty
// tmpBase gets no "/tmp" fallback here, so getTemporaryFolder then returns an empty string.
LinuxDefaultFolderProvider::LinuxDefaultFolderProvider(std::string data, std::string former, std::string tmpBase,
                                                       std::string downloads)
    : dataFolder(std::move(data)), formerContainerFolder(std::move(former)), temporaryBase(std::move(tmpBase)),
      downloadsFolder(std::move(downloads))
{
}

std::string LinuxDefaultFolderProvider::getFirmwareResourceFolder()
{
    // Installed: <prefix>/bin/orvel reads <prefix>/share/orvel/firmware; in a
    // build tree the folder is beside the program.
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    const std::filesystem::path folder = program.parent_path();
    const std::filesystem::path installed = folder.parent_path() / "share" / "orvel" / "firmware";
    if (std::filesystem::is_directory(installed, error))
        return installed.string();
    // This fallback is returned without a check that it exists.
    return (folder / "resources" / "firmware").string();
}

std::string LinuxDefaultFolderProvider::getTemporaryFolder()
{
    std::lock_guard lock(temporaryMutex);
    // The remembered folder is tested again on each call, since it may have been deleted or
    // replaced in the meantime.
    if (!temporaryFolder.empty() && isPrivateFolder(temporaryFolder))
        return temporaryFolder + "/";
    temporaryFolder.clear();
    if (temporaryBase.empty())
        return {};
    const std::string wanted = temporaryBase + "/orvel-" + std::to_string(geteuid());
    // For user id 1000 and base "/tmp" this is "/tmp/orvel-1000". A folder left by an earlier run
    // gives EEXIST and is reused, but only after the same check as a new one.
    if (mkdir(wanted.c_str(), 0700) == 0 || errno == EEXIST) {
        if (isPrivateFolder(wanted)) {
            temporaryFolder = wanted;
            return temporaryFolder + "/";
        }
    }
    // The usual name is taken by something that is not ours: make a fresh one.
    std::string pattern = temporaryBase + "/orvel-XXXXXX";
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer with its own
    // terminating NUL.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        return {};
    temporaryFolder = buffer.data();
    return temporaryFolder + "/";
}

std::string LinuxDefaultFolderProvider::getApplicationSupportFolder() const
{
    if (dataFolder.empty())
        return {};
    std::error_code error;
    // The error is not examined here; the directory test below decides, whether the folder was
    // just made or was there before.
    std::filesystem::create_directories(dataFolder, error);
    if (!std::filesystem::is_directory(dataFolder, error))
        return {};
    return dataFolder;
}

std::string LinuxDefaultFolderProvider::applicationSupportFolderProblem() const
{
    if (dataFolder.empty())
        return "there is no data folder: neither HOME nor XDG_DATA_HOME is set";
    std::error_code error;
    std::filesystem::create_directories(dataFolder, error);
    // Called without `error`, so that the cause recorded by create_directories is still there for
    // the message below.
    if (std::filesystem::is_directory(dataFolder))
        return {};
    if (!error)
        return "the data folder " + dataFolder + " is not a folder";
    return "the data folder " + dataFolder + " could not be made: " + error.message();
}

std::shared_ptr<LinuxDefaultFolderProvider> LinuxDefaultFolderProvider::shared()
{
    // Built on the first call, and by one thread only even when several arrive together. Later
    // changes to the environment have no effect on it.
    static const auto instance = std::make_shared<LinuxDefaultFolderProvider>();
    return instance;
}
