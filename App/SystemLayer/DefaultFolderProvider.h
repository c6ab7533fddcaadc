#pragma once

#include "Core/DefaultFolderProvider.h"

#include <memory>
#include <mutex>
#include <string>

// The platform folders of this system. The data folder is $XDG_DATA_HOME/Orvel
// (default ~/.local/share/Orvel); the former container folder is where builds
// of the earlier sandboxed application kept their data; the temporary folder
// is a folder of this user's own under the system's temporary folder.
class LinuxDefaultFolderProvider : public DefaultFolderProvider {
public:
    static constexpr const char* kBundleIdentifier = "com.velmora.Orvel";

    // Folders from the environment.
    LinuxDefaultFolderProvider();
    LinuxDefaultFolderProvider(std::string dataFolder, std::string formerContainerFolder, std::string temporaryBase);

    // Ends with "/"; made with mode 0700 on first use. Empty when no private
    // folder can be had.
    std::string getTemporaryFolder() override;

    // The application-support folder, made on first use; empty when it cannot be made.
    std::string getApplicationSupportFolder() const;
    // Not made and not checked.
    std::string getFormerContainerFolder() const { return formerContainerFolder; }

    // The provider the process's store and migration use.
    static std::shared_ptr<LinuxDefaultFolderProvider> shared();
    // Makes the core's DefaultFolderProvider::getInstance answer with this kind.
    static void install();

private:
    std::string dataFolder;
    std::string formerContainerFolder;
    std::string temporaryBase;
    std::mutex temporaryMutex;
    std::string temporaryFolder;
};
