/*
 * Tests how ScopedServices installs a record of platform services and puts the earlier one back
 * when it goes, and what callers get where a member is empty. Lookups such as
 * DefaultFolderProvider::getInstance, MidiIO::backend and BackupLocations follow the record
 * installed at the time of the call. Installs are held by local objects, so they end in reverse
 * order with their blocks.
 */
#include "BackupManager/BackupLocations.h"
#include "DefaultFolderProvider.h"
#include "DeviceManager/MidiDevice/MidiIO.h"
#include "PlatformServices.h"
#include "Utils/ThreadPool.h"
#include "Utils/USBWatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class Folders final : public DefaultFolderProvider {
public:
    Folders(std::string local, std::string downloads) : local_(std::move(local)), downloads_(std::move(downloads)) {}
    std::string getLocalFolder() override { return local_; }
    std::string getDownloadsFolder() override { return downloads_; }

private:
    std::string local_, downloads_;
};

} // namespace

TEST(PlatformServices, GuardsNestAndPutBackWhatTheyReplaced)
{
    std::vector<std::string> hops;
    // The hook notes its name and drops the work it is given, so hops tells which hook was in
    // force at a call.
    auto hopNamed = [&hops](std::string name) {
        return [&hops, name](std::function<void()>) { hops.push_back(name); };
    };
    Platform::ScopedServices outer(PlatformServices{.mainThread = hopNamed("outer")});
    {
        auto folders = std::make_shared<Folders>("/data/Orvel", "");
        // The changing form keeps what it does not change.
        Platform::ScopedServices inner([&](PlatformServices& services) { services.folders = folders; });
        EXPECT_EQ(DefaultFolderProvider::getInstance(), folders);
        performOnMainThread([] {});
        {
            // A whole record replaces the installed one instead of changing it, so neither the
            // outer hook nor the folders show through.
            Platform::ScopedServices none(PlatformServices{});
            EXPECT_FALSE(hasMainThreadHook());
            performOnMainThread([] {}); // dropped
            EXPECT_EQ(DefaultFolderProvider::getInstance()->getLocalFolder(), "");
        }
        EXPECT_EQ(DefaultFolderProvider::getInstance(), folders);
    }
    EXPECT_NE(DefaultFolderProvider::getInstance(), nullptr) << "an empty provider stands in";
    EXPECT_EQ(DefaultFolderProvider::getInstance()->getLocalFolder(), "");
    performOnMainThread([] {});
    // One hop comes from inside the inner scope, which kept the outer hook, and one from after it;
    // the call under the empty record left none.
    EXPECT_EQ(hops, (std::vector<std::string>{"outer", "outer"}));
}

TEST(PlatformServices, EmptyMembersGiveTheStandIns)
{
    Platform::ScopedServices none(PlatformServices{});
    auto midi = MidiIO::backend();
    EXPECT_EQ(midi->name(), "none");
    EXPECT_EQ(MidiIO::backend(), midi) << "one dummy per installed record";
    EXPECT_NE(USBWatcher::create(), nullptr);
    {
        Platform::ScopedServices again(PlatformServices{});
        // This record is just as empty, yet it brings a dummy of its own.
        EXPECT_NE(MidiIO::backend(), midi);
    }
}

TEST(BackupLocations, FoldersComeFromThePlatformOnly)
{
    {
        Platform::ScopedServices none(PlatformServices{});
        EXPECT_EQ(BackupLocations::applicationSupportFolder(), "");
        // Without a downloads folder the result stays empty; the subfolder name is not returned on
        // its own.
        EXPECT_EQ(BackupLocations::getDownloadsFolder(), "");
    }
    Platform::ScopedServices platform(
        PlatformServices{.folders = std::make_shared<Folders>("/home/u/.local/share/Orvel/", "/home/u/Downloads/")});
    // The closing slash is cut here, and below it does not double when the subfolder is joined on.
    EXPECT_EQ(BackupLocations::applicationSupportFolder(), "/home/u/.local/share/Orvel");
    EXPECT_EQ(BackupLocations::getDownloadsFolder(), "/home/u/Downloads/PRJQ_presets");
}
