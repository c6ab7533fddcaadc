#pragma once

#include "Core/0-Base/DefaultFolderProvider.h"

#include <memory>
#include <mutex>
#include <string>

// The platform folders of this system. The data folder is $XDG_DATA_HOME/Orvel
// (default ~/.local/share/Orvel); the former container folder is where builds
// of the earlier sandboxed application kept their data; the temporary folder
// is a folder of this user's own under the system's temporary folder; the
// downloads folder is $XDG_DOWNLOAD_DIR (default ~/Downloads).
class LinuxDefaultFolderProvider : public DefaultFolderProvider {
public:
    static constexpr const char* kBundleIdentifier = "com.velmora.Orvel";

    // Folders from the environment.
    LinuxDefaultFolderProvider();
    LinuxDefaultFolderProvider(std::string dataFolder, std::string formerContainerFolder, std::string temporaryBase,
                               std::string downloadsFolder = {});

    // Ends with "/"; made with mode 0700 on first use. Empty when no private
    // folder can be had.
    std::string getTemporaryFolder() override;
    // The application-support folder (see below).
    std::string getLocalFolder() override { return getApplicationSupportFolder(); }
    std::string getDownloadsFolder() override { return downloadsFolder; }
    // $XDG_CACHE_HOME, default ~/.cache.
    std::string getCacheFolder() override { return cacheFolder; }
    // The built-in firmware index: ../share/orvel/firmware from the program's
    // folder when it exists (installed), else resources/firmware beside it.
    std::string getFirmwareResourceFolder() override;

    // The application-support folder, made on first use; empty when it cannot be made.
    std::string getApplicationSupportFolder() const;
    // Why getApplicationSupportFolder gives none, in words ("the data folder
    // /home/me/.local/share/Orvel could not be made: Permission denied");
    // empty when it gives one.
    std::string applicationSupportFolderProblem() const;
    // Not made and not checked.
    std::string getFormerContainerFolder() const { return formerContainerFolder; }

    // The provider of the process's platform services, store and migration.
    static std::shared_ptr<LinuxDefaultFolderProvider> shared();

private:
    std::string dataFolder;
    std::string formerContainerFolder;
    std::string temporaryBase;
    std::string downloadsFolder;
    std::string cacheFolder;
    std::mutex temporaryMutex;
    std::string temporaryFolder;
};
