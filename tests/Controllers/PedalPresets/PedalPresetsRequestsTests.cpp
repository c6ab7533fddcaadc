// The pedal preset list's requests to the pedal: READ, WRITE, backup with
// its cancel, export and import.

#include "PedalPresetsRig.h"

#include "Controllers/Common/FileSizeLimit.h"
#include "Controllers/Common/FolderOf.h"

#include "BackupRecord/Backup.h"
#include "BackupManager/BackupManager.h"
#include "DefaultFolderProvider.h"
#include "PlatformServices.h"
#include "DeviceManager/Discovery/DeviceFactory.h"

#include <filesystem>
#include <fstream>
#include <future>
#include <csignal>
#include <sys/resource.h>

namespace {

using namespace PresetsTest;

TEST(PedalPresetsRequests, ReadAndWritePassToTheCurrentPedal)
{
    Rig rig;
    // With no current pedal both requests must simply return; the pedal made current afterwards
    // starts with its own empty record.
    rig.interactor.writePedalPresetRequest();
    rig.interactor.readPedalPresetRequest();
    auto device = rig.current(DC::Osmuth, 3);
    rig.clear();
    // Making the pedal current can itself log lines and ask things of it, so both records are
    // emptied before the calls under test.
    device->takeAsked();
    rig.interactor.pedalPresetReadRequest();
    rig.interactor.readPedalPresetRequest(2);
    rig.interactor.readPedalPresetsToVectorRequest({2, 0});
    rig.interactor.writePedalPresetRequest();
    // The slots {2, 0} reach the pedal in the order given, unsorted, and the comma after the last
    // one comes from how the test pedal writes its text.
    EXPECT_EQ(device->takeAsked(), (std::vector<std::string>{"readAll", "read:2", "export:2,0,", "write"}));
    // Badge events come through the bus queue, so this waits for the first one instead of reading
    // the list at once.
    const auto badges = rig.publishedOf<EventName::PresetChangedBadgeUpdated>(1);
    ASSERT_FALSE(badges.empty());
    EXPECT_FALSE(badges.back().isChanged);
    EXPECT_FALSE(badges.back().device);
}

TEST(PedalPresetsRequests, ABackupWithoutAPedalFailsOnTheWorkerThread)
{
    Rig rig;
    rig.interactor.createBackupPedalPresetRequest("Name", "Text");
    ASSERT_TRUE(rig.waitLogged("backup:false"));
    // Reading backupThread here is ordered after its write: the callback sets it before it logs
    // the line just waited for, and both sides of the log take the rig's mutex.
    EXPECT_NE(rig.backupThread, std::this_thread::get_id());

    // A cancel with no backup ever started never answers.
    bool answered = false;
    rig.interactor.cancelBackup([&] { answered = true; });
    EXPECT_FALSE(answered);
}

TEST(PedalPresetsRequests, ACancelBeforeTheFirstReportIsAppliedThere)
{
    Rig rig;
    auto device = rig.current(DC::Osmuth, 3);
    // The two promises fix the order: started tells the test that the worker is inside the script,
    // and release holds the worker there until the cancel was requested.
    std::promise<void> started, release;
    auto releasing = release.get_future().share();
    device->backupScript = [&](auto& progress, std::shared_ptr<CancelHandle>& cancel) -> std::shared_ptr<Backup> {
        cancel = std::make_shared<CancelHandle>();
        started.set_value();
        releasing.wait();
        // The waiting cancel is applied during this first report, so isCanceled must be read after
        // it; read earlier, it would still be false and the script would return a backup.
        progress("Backup presets: 10%", 0.1f);
        const bool cancelled = cancel->isCanceled();
        cancel->markAsFinished();
        return cancelled ? nullptr : std::make_shared<Backup>("x", "y");
    };
    rig.interactor.createBackupPedalPresetRequest("Name", "Text");
    started.get_future().wait();
    std::atomic<bool> answered{false};
    rig.interactor.cancelBackup([&] { answered = true; });
    // The worker is still held in the script, so an answer now would mean that the cancel was
    // confirmed before the backup had stopped.
    EXPECT_FALSE(answered.load());
    release.set_value();
    ASSERT_TRUE(rig.waitLogged("backup:false"));
    EXPECT_TRUE(rig.logged("progress:10"));
    EXPECT_TRUE(answered.load());
}

TEST(PedalPresetsRequests, ADisconnectionMidBackupCancelsIt)
{
    Rig rig;
    auto device = rig.current(DC::Osmuth, 3);
    device->backupScript = [&](auto& progress, std::shared_ptr<CancelHandle>& cancel) -> std::shared_ptr<Backup> {
        cancel = std::make_shared<CancelHandle>();
        std::promise<void> woken;
        // The unlock must be in place before the disconnection is published, or the cancel would
        // have nothing to wake. The promise lives on the script's stack, which is left only after
        // it was fulfilled.
        cancel->setUnlock([&] { woken.set_value(); });
        // The list takes up the cancel handle at a report, as the test above shows, so one report
        // has to come before the disconnection.
        progress("Backup presets: 1%", 0.01f);
        // Set before the event goes out, so a handler that asks the pedal for its connection
        // already sees it as lost.
        device->connected = false;
        DC::Events::publish<EventName::DeviceConnectionUpdated>(rig.bus(), DTO::DeviceConnectionUpdatedDTO{device});
        woken.get_future().wait(); // the pedal's reply never comes; only the cancel wakes it
        cancel->markAsFinished();
        return nullptr;
    };
    rig.interactor.createBackupPedalPresetRequest("Name", "Text");
    EXPECT_TRUE(rig.waitLogged("backup:false"));
}

TEST(PedalPresetsRequests, ABackupTheStoreCannotWriteIsReportedAsFailed)
{
    Rig rig;
    // The process id keeps test processes running side by side out of each other's folder, and the
    // removal clears what an earlier process with the same id left.
    const auto folder = std::filesystem::path(testing::TempDir()) / ("presets-store-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The folder provider is replaced for the rest of this test, so the shared backup manager
    // writes its index and data under the temporary folder.
    Platform::ScopedServices platform(
        [&](PlatformServices& services) { services.folders = std::make_shared<FolderOf>(folder.string()); });
    auto device = rig.current(DC::Osmuth, 3);
    device->backupScript = [](auto& progress, std::shared_ptr<CancelHandle>& cancel) -> std::shared_ptr<Backup> {
        cancel = std::make_shared<CancelHandle>();
        progress("Done: 100%", 1.0f);
        auto backup = std::make_shared<Backup>("x", "y");
        backup->deviceType = DC::Osmuth;
        backup->data = std::make_shared<BackupData>();
        // A slot's JSON and its name in presetsList go under the same key, 0.
        backup->data->presets[0] = R"({"0":{"info":{"name":"Preset 0"}}})";
        backup->presetsList[0] = "Preset 0";
        cancel->markAsFinished();
        return backup;
    };
    rig.interactor.createBackupPedalPresetRequest("Kept", "");
    ASSERT_TRUE(rig.waitLogged("backup:true"));
    const std::string index = BackupManager::shared().getIndexPath();
    ASSERT_TRUE(std::filesystem::exists(index));
    const auto dataFiles = [&] { return std::distance(std::filesystem::directory_iterator(folder / "data"), {}); };
    const auto before = dataFiles();
    // One stored backup makes one data file; this count is the mark the failed backup must return
    // to.
    ASSERT_EQ(before, 1);

    // The index cannot be written (a folder stands in its place): false, and no data file is left.
    const auto kept = index + ".kept";
    std::filesystem::rename(index, kept);
    // A folder at the index path makes opening or replacing it as a file fail, even for a user
    // whom file permissions would not stop.
    std::filesystem::create_directory(index);
    // The first backup's "backup:true" is still in the log and would fail the check below that no
    // success was reported.
    rig.clear();
    rig.interactor.createBackupPedalPresetRequest("Lost", "");
    EXPECT_TRUE(rig.waitLogged("backup:false"));
    EXPECT_FALSE(rig.logged("backup:true"));
    EXPECT_EQ(dataFiles(), before) << "a data file of the failed backup was left";
    std::filesystem::remove_all(folder);
}

TEST(PedalPresetsRequests, SavingTheExportKeepsTheOldFileOnFailure)
{
    Rig rig;
    auto device = rig.current(DC::Osmuth, 3);
    const auto folder = std::filesystem::path(testing::TempDir()) / ("presets-export-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto path = (folder / "out.syx").string();

    device->notifyPatchOrBackupLoadedToVector("Slot 1", {0xF0, 0x01, 0xF7});
    ASSERT_TRUE(rig.waitLogged("exported:Slot 1"));
    EXPECT_TRUE(rig.interactor.savePedalPresetVectorToFile(path));
    EXPECT_EQ(std::filesystem::file_size(path), 3u);
    // The second save still succeeds, but with no bytes left it replaces the three-byte file with
    // an empty one.
    EXPECT_TRUE(rig.interactor.savePedalPresetVectorToFile(path));
    EXPECT_EQ(std::filesystem::file_size(path), 0u) << "the bytes go with the first save";

    // A write that fails midway (a full disk, here a file size limit): the old
    // file stays whole, no temporary file is left, and the bytes are kept.
    device->notifyPatchOrBackupLoadedToVector("Slot 2", {0xF0, 0x02, 0x03, 0x04, 0xF7});
    ASSERT_TRUE(rig.waitLogged("exported:Slot 2"));
    {
        // The unnamed stream closes at the end of this statement, so "old" is on disk before the
        // limit starts.
        std::ofstream(path, std::ios::binary) << "old";
    }
    {
        // Two bytes are fewer than the five to be saved, so the write breaks off partway. The
        // inner scope lifts the limit before the file is read back and the save is tried again.
        FileSizeLimit limit(2);
        EXPECT_FALSE(rig.interactor.savePedalPresetVectorToFile(path));
    }
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
    // The single entry is out.syx itself; a temporary file left behind would make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
    // The five bytes survived the failed save, so the same export can be saved without asking the
    // pedal again.
    EXPECT_TRUE(rig.interactor.savePedalPresetVectorToFile(path));
    EXPECT_EQ(std::filesystem::file_size(path), 5u);
    std::filesystem::remove_all(folder);
}

TEST(PedalPresetsRequests, AnImportOnAByteOpcodeOrVirtualPedalChangesNothing)
{
    for (const auto type : {DC::Parrow, DC::Osmuth}) {
        SCOPED_TRACE(type);
        // A new rig for each type, so neither the log nor the current pedal of one round reaches
        // the next.
        Rig rig;
        auto device = DeviceFactory::createVirtualPedal(type, 0);
        ASSERT_TRUE(device);
        device->setSharedPtr(device);
        // This pedal does not come from rig.current, so it is added by hand; the rig's destructor
        // stops the interactions of the devices in this list only.
        rig.devices.push_back(device);
        rig.makeCurrent(device);
        const auto before = device->getPresetList();
        rig.clear();
        const auto file = std::filesystem::path(testing::TempDir()) / "import.syx";
        // The length 5 is given because the second byte is zero and would otherwise end the string
        // after one character. The stream closes with the statement, so the import finds the whole
        // file.
        std::ofstream(file, std::ios::binary) << std::string("\xF0\x00\x01\x55\xF7", 5);
        rig.interactor.importPresetsFromFile(file.string());
        EXPECT_EQ(device->getPresetList(), before);
        EXPECT_TRUE(rig.log().empty());
    }
}

} // namespace
