#include "DefaultFolderProvider.h"

#include "PlatformServices.h"

std::string DefaultFolderProvider::getTemporaryFolder() { return {}; }
std::string DefaultFolderProvider::getDocumentsFolder() { return {}; }
std::string DefaultFolderProvider::getLocalFolder() { return {}; }
std::string DefaultFolderProvider::getDownloadsFolder() { return {}; }
std::string DefaultFolderProvider::getCacheFolder() { return {}; }
std::string DefaultFolderProvider::getFirmwareResourceFolder() { return {}; }

std::shared_ptr<DefaultFolderProvider> DefaultFolderProvider::getInstance()
{
    if (auto installed = Platform::folders())
        return installed;
    static const auto& none = *new std::shared_ptr<DefaultFolderProvider>(std::make_shared<DefaultFolderProvider>());
    return none;
}
