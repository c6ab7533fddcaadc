/*
 * Creates the process's one folder provider on first use, from the registered maker or else the
 * base class, whose folders are empty text.
 */
#include "DefaultFolderProvider.h"

#include <mutex>

namespace {
std::mutex& makerMutex()
{
    static std::mutex mutex;
    return mutex;
}

DefaultFolderProvider::Maker& platformMaker()
{
    static DefaultFolderProvider::Maker maker;
    return maker;
}
} // namespace

std::string DefaultFolderProvider::getTemporaryFolder() { return {}; }
std::string DefaultFolderProvider::getDocumentsFolder() { return {}; }
std::string DefaultFolderProvider::getLocalFolder() { return {}; }

// Must run before the first getInstance(), as the instance is never rebuilt.
void DefaultFolderProvider::setPlatformMaker(Maker maker)
{
    std::lock_guard lock(makerMutex());
    platformMaker() = std::move(maker);
}

DefaultFolderProvider* DefaultFolderProvider::getInstance()
{
    static const std::unique_ptr<DefaultFolderProvider> instance = [] {
        Maker maker;
        {
            // The maker is copied under the lock but called outside it, so it may itself call
            // setPlatformMaker() without deadlock.
            std::lock_guard lock(makerMutex());
            maker = platformMaker();
        }
        std::unique_ptr<DefaultFolderProvider> made = maker ? maker() : nullptr;
        return made ? std::move(made) : std::make_unique<DefaultFolderProvider>();
    }();
    return instance.get();
}
