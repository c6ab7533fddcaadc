// The backups tab: pedal labels, uploads with progress and cancel, renames
// and removals.

#include "PresetLibraryRig.h"

#include "BackupRecord/Backup.h"
#include "BackupManager/BackupManager.h"
#include "Controllers/Common/FolderOf.h"
#include "DeviceManager/Device/CancelHandle.h"
#include "PlatformServices.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace LibraryTest;

namespace {

// A pedal whose restore reports once, then waits for a cancel when asked to.
class UploadPedal : public PresetsTest::Pedal {
public:
    // The pedal starts with both switches off and then runs a restore through without waiting: one
    // report at half, then "DONE".
    explicit UploadPedal(DC::DeviceType type) : Pedal(type) {}

    void applyBackup(std::shared_ptr<Backup> backup, const RestoreOptions& options,
                     std::function<void(const std::string&, float, bool)> progress,
                     std::shared_ptr<CancelHandle>& cancel) override
    {
        // The note records which options arrived, for example "apply:Gig:presets" for presets
        // without globals, so a test can tell both which pedal was asked and for what.
        note("apply:" + backup->name + (options.loadPresets ? ":presets" : "") +
             (options.loadGlobals ? ":globals" : ""));
        auto handle = std::make_shared<CancelHandle>();
        // The promise is shared with the unlock callback, which may outlive this call. It takes a
        // value only once, so the callback may run at most once for each restore.
        auto cancelled = std::make_shared<std::promise<void>>();
        handle->setUnlock([cancelled] { cancelled->set_value(); });
        // The handle is handed out before the first report and with its unlock already set. A
        // cancel asked for earlier is applied at that report and needs both; otherwise the wait
        // below would run to its limit.
        cancel = handle;
        progress("RESTORING", 0.5f, false);
        if (waitForCancel)
            cancelled->get_future().wait_for(kWait);
        // As the JSON-protocol pedal does, a cancelled restore may end without a last report.
        if (!(silentOnCancel && handle->isCanceled()))
            progress(handle->isCanceled() ? "CANCELLED" : "DONE", 1.0f, true);
        handle->markAsFinished();
    }

    bool waitForCancel = false;
    // Only matters together with a cancel: a restore that was not cancelled still sends its last
    // report. Tests set both switches while no upload is running, as they are plain bools read
    // during the restore.
    bool silentOnCancel = false;
};

// The pedal is marked as loaded and connected to the manager under its serial number, which
// therefore has to differ between the pedals of one test.
std::shared_ptr<UploadPedal> uploadPedal(Rig& rig, DC::DeviceType type, const std::string& serial,
                                         bool isVirtual = false)
{
    auto device = std::make_shared<UploadPedal>(type);
    device->setSharedPtr(device);
    device->setSerialNumber(serial);
    device->mIsVirtual = isVirtual;
    device->mStorageState = DC::DeviceStorageState::LOADED;
    rig.devices.push_back(device);
    rig.recorder.manager->addDeviceToList(serial, device);
    return device;
}

// No data is attached, which is enough for uploads here because the test pedal notes only the name
// and the options. A backup that goes into the store gets its data in StoredBackup.
std::shared_ptr<Backup> osmuthBackup(const std::string& name)
{
    auto backup = std::make_shared<Backup>(name, "");
    backup->deviceType = DC::Osmuth;
    return backup;
}

// The shared backup store over a folder of the tests' own (the store keeps
// the folder it was first made over), and one Osmuth backup with one preset.
struct StoredBackup {
    // The process id in the folder and in the backup's name keeps test processes running side by
    // side apart. Two of these in one process share the folder, which create_directories accepts.
    explicit StoredBackup(const std::string& name)
        : folder(std::filesystem::path(testing::TempDir()) / ("library-backups-" + std::to_string(getpid()))),
          platform([this](PlatformServices& services) {
              std::filesystem::create_directories(folder);
              services.folders = std::make_shared<FolderOf>(folder.string());
          })
    {
        backup = osmuthBackup(name + " " + std::to_string(getpid()));
        backup->data = std::make_shared<BackupData>();
        // The same preset is entered twice, as a document under slot 0 and as a name in the list,
        // and the two names agree.
        backup->data->presets[0] = R"({"0":{"info":{"name":"Preset 0"}}})";
        backup->presetsList[0] = "Preset 0";
    }
    ~StoredBackup()
    {
        // The store is shared by the whole process and outlives this object, so a backup left in
        // it would show up in the rows of later tests. This body runs before the members go, so
        // the platform services are still in place.
        store.removeBackup({backup->id});
        std::filesystem::remove_all(folder);
    }
    // Once the store has read its index.
    bool add() { return store.getBackupList() && store.addBackup(backup); }

    // The order of these fields matters. The folder is made first because the platform's setup
    // uses it, and the services stand before the store is asked for, since the store keeps the
    // folder it is first made over.
    std::filesystem::path folder;
    Platform::ScopedServices platform;
    BackupManager& store = BackupManager::shared();
    std::shared_ptr<Backup> backup;
};

bool hasLine(Output& output, const std::string& line)
{
    // The lines are read under the output's lock and compared whole, so
    // "progress:RESTORING:0.500000" does not match the same line with ":finished" after it.
    std::lock_guard lock(output.mutex);
    return std::find(output.lines.begin(), output.lines.end(), line) != output.lines.end();
}

} // namespace

TEST(LibraryBackups, LabelsCountTheConnectedPedalsOfTheModelAndTheChosenOneIsUploaded)
{
    Rig rig;
    EXPECT_TRUE(rig.interactor->getActiveDevices(DC::Osmuth).empty());
    uploadPedal(rig, DC::Osmuth, "VIRTUAL", true);
    // A virtual pedal gets no label, and it does not use up a number either: the first real one
    // below is still number 1.
    EXPECT_TRUE(rig.interactor->getActiveDevices(DC::Osmuth).empty());
    const auto a = uploadPedal(rig, DC::Osmuth, "A-PEDAL");
    const auto b = uploadPedal(rig, DC::Osmuth, "B-PEDAL");
    uploadPedal(rig, DC::Parrow, "C-PARROW");
    EXPECT_EQ(rig.interactor->getActiveDevices(DC::Osmuth), (std::vector<std::string>{"1 - Osmuth", "2 - Osmuth"}));

    // The key is the number in the label, counted from 1 within the model, so 2 means "2 -
    // Osmuth". The Parrow takes no part in the count.
    rig.interactor->uploadSelectedBackup(osmuthBackup("Gig"), 2, true, false);
    // The chosen pedal becomes the current one at once, before anything is pumped, while the
    // reports have to be waited for.
    EXPECT_EQ(rig.recorder.manager->getCurrentDevice(), b);
    ASSERT_TRUE(rig.pumpUntil([&] { return hasLine(*rig.output, "progress:DONE:1.000000:finished"); }));
    EXPECT_TRUE(hasLine(*rig.output, "progress:RESTORING:0.500000"));
    EXPECT_EQ(b->takeAsked(), (std::vector<std::string>{"apply:Gig:presets"}));
    EXPECT_TRUE(a->takeAsked().empty());
}

TEST(LibraryBackups, AGonePedalOrAKeyOutsideTheListIsNotConnected)
{
    Rig rig;
    const auto a = uploadPedal(rig, DC::Osmuth, "A-PEDAL");
    const auto b = uploadPedal(rig, DC::Osmuth, "B-PEDAL");
    rig.recorder.manager->setCurrentDevice(a);
    // The pedal stays in the manager's list and is only marked as gone, as when it is unplugged
    // after the labels were shown.
    b->connected = false;
    // Key 2 was the pedal now gone, 3 lies past the end of the list, and 0 below the first label.
    // All three must end alike and must not fall back on the pedal still connected.
    for (const int key : {2, 3, 0}) {
        {
            // The old lines are cleared so that each key has to produce its own report. The inner
            // block lets go of the lock before the upload, which writes to the same list.
            std::lock_guard lock(rig.output->mutex);
            rig.output->lines.clear();
        }
        rig.interactor->uploadSelectedBackup(osmuthBackup("Gig"), key, true, true);
        // Checked without pumping: the refusal is reported during the call itself, already marked
        // as finished so that the progress does not stay open.
        EXPECT_TRUE(hasLine(*rig.output, "progress:DEVICE NOT CONNECTED:0.000000:finished")) << key;
        EXPECT_EQ(rig.recorder.manager->getCurrentDevice(), a);
    }
    EXPECT_TRUE(b->takeAsked().empty());
}

TEST(LibraryBackups, ACancelEndsTheRunningUploadAndAnswersOnlyThen)
{
    Rig rig;
    bool early = false;
    // No upload is running yet, so there is nothing to cancel and the callback must not be called,
    // neither now nor when a later upload is cancelled.
    rig.interactor->cancelBackup([&] { early = true; });
    const auto pedal = uploadPedal(rig, DC::Osmuth, "A-PEDAL");
    // The pedal now holds the restore open until the cancel reaches it, so the upload cannot
    // finish by itself first and make the test depend on timing.
    pedal->waitForCancel = true;
    rig.interactor->uploadSelectedBackup(osmuthBackup("Gig"), 1, true, true);
    // Asked before the upload's first report: applied there.
    std::atomic<bool> done{false};
    rig.interactor->cancelBackup([&] { done = true; });
    ASSERT_TRUE(
        rig.pumpUntil([&] { return done.load() && hasLine(*rig.output, "progress:CANCELLED:1.000000:finished"); }));
    // Looked at only now, after a real cancel was answered: a callback kept from the first call
    // would have been run by then.
    EXPECT_FALSE(early);

    // One that stops without a last report still ends finished.
    pedal->silentOnCancel = true;
    done = false;
    rig.interactor->uploadSelectedBackup(osmuthBackup("Gig"), 1, true, true);
    rig.interactor->cancelBackup([&] { done = true; });
    // With no last report from the pedal, the last one known is repeated with the finished mark.
    // The line cannot be left over from the first upload, which ended with "CANCELLED".
    ASSERT_TRUE(
        rig.pumpUntil([&] { return done.load() && hasLine(*rig.output, "progress:RESTORING:0.500000:finished"); }));
}

TEST(LibraryBackups, RenamedAndRemovedBackupsShowInTheRows)
{
    StoredBackup stored("Library rename");
    ASSERT_TRUE(stored.add());
    Rig rig;
    const auto& backup = stored.backup;
    // The id is compared as well as the name, so a row of some other backup cannot pass for this
    // one.
    const auto shownNamed = [&](const std::string& name) {
        std::lock_guard lock(rig.output->mutex);
        return std::any_of(rig.output->backups.begin(), rig.output->backups.end(), [&](const NodePtr& node) {
            return node->nodeType == BackupFolder && node->castIntoBackupNode()->getBackup()->id == backup->id &&
                   node->getName() == name;
        });
    };
    const auto open = [&] {
        // The backup's pedal folder opened, so that its row shows.
        const auto rows = rig.presenter->getBackupNodes();
        // Switching is a toggle, so only a folded folder is touched. That makes it harmless to
        // call this on each turn of a wait; without the check every second turn would close the
        // folder again.
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i]->nodeType == PedalFolder && rows[i]->getPedalType() == DC::Osmuth && rows[i]->isFolded)
                rig.presenter->switchFoldedBackup(static_cast<int>(i));
    };
    rig.interactor->loadBackups();
    // The rows arrive some time after the load is asked for, so the folder is opened inside the
    // wait, whenever it first appears.
    ASSERT_TRUE(rig.pumpUntil([&] {
        open();
        return shownNamed(backup->name);
    }));

    rig.interactor->renameSelectedBackup(backup, "Renamed " + std::to_string(getpid()), "new");
    ASSERT_TRUE(rig.pumpUntil([&] { return shownNamed("Renamed " + std::to_string(getpid())); }));
    // Read from the test's own pointer: the rename changes the shared backup object and does not
    // put a copy in its place.
    EXPECT_EQ(backup->description, "new");

    const auto rows = rig.presenter->getBackupNodes();
    // The presenter removes by row, so the backup's place is looked up again after the rename, as
    // the rows may have been rebuilt.
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const NodePtr& node) {
        return node->nodeType == BackupFolder && node->castIntoBackupNode()->getBackup()->id == backup->id;
    });
    ASSERT_NE(row, rows.end());
    rig.presenter->removeBackup({static_cast<int>(row - rows.begin())});
    ASSERT_TRUE(rig.pumpUntil([&] {
        std::lock_guard lock(rig.output->mutex);
        return std::none_of(rig.output->backups.begin(), rig.output->backups.end(), [&](const NodePtr& node) {
            return node->nodeType == BackupFolder && node->castIntoBackupNode()->getBackup()->id == backup->id;
        });
    }));
}

// An index that cannot be read (here one nested far past what any reader may
// descend) leaves the tab's list empty and is said once, with where it was kept.
TEST(LibraryBackups, AnIndexThatCannotBeReadIsSaidOnceWithWhereItWasKept)
{
    StoredBackup stored("Unread index");
    ASSERT_TRUE(stored.add());
    Rig rig;
    std::vector<std::string> kept;
    rig.presenter->registerBackupIndexSetAsideCallback([&](std::string path) { kept.push_back(std::move(path)); });
    const std::string damaged = std::string(200000, '[') + std::string(200000, ']');
    // The stream is a temporary that closes at the end of this statement, so the whole text is on
    // disk before restoreFromDB has the store turn to it.
    std::ofstream(stored.store.getIndexPath()) << damaged;
    stored.store.restoreFromDB();

    // Counts how often the tab was given a tree. An empty list looks the same before and after a
    // load, so only a higher count shows that the load has answered.
    const auto trees = [&] {
        std::lock_guard lock(rig.output->mutex);
        return rig.output->backupTrees;
    };
    const int before = trees();
    rig.interactor->loadBackups();
    // Both are awaited, since the message about the kept file and the new tree need not arrive in
    // a fixed order.
    ASSERT_TRUE(rig.pumpUntil([&] { return !kept.empty() && trees() > before; }));
    ASSERT_EQ(kept.size(), 1u);
    // Searching backwards from position 0 can only match at the start, so this tests for a prefix.
    // What follows ".unreadable-" is left open.
    EXPECT_EQ(kept[0].rfind(stored.store.getIndexPath() + ".unreadable-", 0), 0u) << kept[0];
    // The kept file must hold the damaged text in full, so nothing of the user's index is lost by
    // setting it aside.
    EXPECT_EQ(BackupManager::loadIndex(kept[0]), damaged);
    {
        std::lock_guard lock(rig.output->mutex);
        EXPECT_TRUE(rig.output->backups.empty());
    }
    const int shown = trees();
    rig.interactor->loadBackups();
    ASSERT_TRUE(rig.pumpUntil([&] { return trees() > shown; }));
    // One more turn after the second tree gives a message that was already queued the chance to
    // arrive, so the count of 1 is not just taken too early.
    rig.main.pumpOnce();
    EXPECT_EQ(kept.size(), 1u);
}

TEST(LibraryBackups, TheContentResetOfAFirstStartLoadsTheBackupsTab)
{
    // Stored before the panel's logic listens: its list event reaches nobody.
    StoredBackup stored("First start");
    ASSERT_TRUE(stored.add());
    Rig rig;
    // The reset runs in place of the first load: no backup-list event follows it.
    rig.presenter->resetDataBase();
    ASSERT_TRUE(rig.pumpUntil([&] {
        std::lock_guard lock(rig.output->mutex);
        return std::any_of(rig.output->backups.begin(), rig.output->backups.end(), [](const NodePtr& node) {
            return node->nodeType == PedalFolder && node->getPedalType() == DC::Osmuth;
        });
    }));
    // The loading sign must go away as well, or the tab would seem to be loading still although
    // its rows are there.
    EXPECT_TRUE(hasLine(*rig.output, "backupsLoader:off"));
}

namespace {

// Two Osmuth backups in the shared store, its pedal folder opened in the
// presenter's rows.
struct TwoBackups {
    // A backup that cannot be stored ends the constructor early with shown still false. A
    // constructor cannot use the ASSERT macros, so the tests check that flag before they go on.
    explicit TwoBackups(Rig& rig) : first("Held A"), second("Held B")
    {
        if (!first.add() || !second.store.addBackup(second.backup))
            return;
        rig.interactor->loadBackups();
        shown = rig.pumpUntil([&] {
            const auto rows = rig.presenter->getBackupNodes();
            for (std::size_t i = 0; i < rows.size(); ++i)
                if (rows[i]->nodeType == PedalFolder && rows[i]->getPedalType() == DC::Osmuth && rows[i]->isFolded)
                    rig.presenter->switchFoldedBackup(static_cast<int>(i));
            return rowOf(rig, second.backup) >= 0 && rowOf(rig, first.backup) >= 0;
        });
    }
    // The answer is -1 when the backup has no visible row, which is so both when it is gone and
    // when its pedal folder is folded. An index holds only until the rows next change.
    static int rowOf(Rig& rig, const std::shared_ptr<Backup>& backup)
    {
        const auto rows = rig.presenter->getBackupNodes();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i]->nodeType == BackupFolder && rows[i]->castIntoBackupNode()->getBackup()->id == backup->id)
                return static_cast<int>(i);
        return -1;
    }
    StoredBackup first;
    StoredBackup second;
    bool shown = false;
};

} // namespace

TEST(LibraryBackups, ABackupDroppedOnAPedalIsTheOneUploadedWhenTheStoreChangedItsRowsMeanwhile)
{
    Rig rig;
    TwoBackups backups(rig);
    ASSERT_TRUE(backups.shown);
    int told = -1;
    rig.presenter->registerDropBackupOnPedalCallback([&](int row) { told = row; });
    const auto rows = rig.presenter->getBackupNodes();
    // The node is taken while both backups are still shown. It identifies the dragged backup by
    // itself, so it stays right when its row number does not.
    const auto dragged = rows[static_cast<std::size_t>(TwoBackups::rowOf(rig, backups.second.backup))];
    rig.data->setDraggedBackup(dragged->castIntoBackupNode());

    // The store removes the first backup; the rows' update is still on its way
    // when the second one is dropped on the pedal.
    backups.first.store.removeBackup({backups.first.backup->id});
    // Nothing is pumped between the removal and the drop, so the presenter's rows are still the
    // old ones at this point. A row number counted in them could be off by one in the new rows.
    rig.interactor->dropBackupOnPedalEventSelector();
    ASSERT_GE(told, 0);
    // The row told is looked up in the rows as they are after the drop, the way the receiver of
    // the callback would do it.
    const auto uploaded = rig.presenter->getBackupPtr(told);
    ASSERT_TRUE(uploaded);
    EXPECT_EQ(uploaded->id, backups.second.backup->id) << "the row told is another backup's";
    EXPECT_EQ(TwoBackups::rowOf(rig, backups.first.backup), -1) << "the rows are the store's as they are now";
}

TEST(LibraryBackups, ChevronsAndOpeningReadTheTreeWhileTheStoreAddsAndRemovesBackups)
{
    Rig rig;
    TwoBackups backups(rig);
    ASSERT_TRUE(backups.shown);
    // The store's work: backups of the model come and go in the lists the rows are read from.
    std::atomic<bool> done{false};
    std::thread store([&] {
        // Sixty rounds of four backups each put the pedal's list through 240 additions and
        // removals while the loop below reads it.
        for (int round = 0; round < 60; ++round) {
            std::vector<std::shared_ptr<Backup>> added;
            for (int n = 0; n < 4; ++n) {
                auto backup = osmuthBackup("Churn " + std::to_string(round) + "." + std::to_string(n));
                backup->data = std::make_shared<BackupData>();
                backup->data->presets[0] = R"({"0":{"info":{"name":"Preset 0"}}})";
                backup->presetsList[0] = "Preset 0";
                // Only backups the store accepted are removed again, so each round leaves the list
                // as it found it.
                if (backups.first.store.addBackup(backup))
                    added.push_back(backup);
            }
            std::vector<std::string> ids;
            for (const auto& backup : added)
                ids.push_back(backup->id);
            backups.first.store.removeBackup(ids);
        }
        done = true;
    });
    // Meanwhile the user opens and closes the pedal folder and a backup.
    int turns = 0;
    // The main thread goes on for as long as the store works, so the two meet at many different
    // moments. No result is checked in the loop: what counts is that neither side breaks the
    // other.
    while (!done) {
        const auto rows = rig.presenter->getBackupNodes();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i]->nodeType == PedalFolder) {
                rig.presenter->switchFoldedBackup(static_cast<int>(i));
                break;
            }
        // The rows are fetched again because the switch above has just changed them. After a turn
        // that closed the folder there may be no backup row, and then nothing is opened.
        for (const auto& row : rig.presenter->getBackupNodes())
            if (row->nodeType == BackupFolder) {
                rig.interactor->openNode(row, false);
                break;
            }
        ++turns;
    }
    // The thread uses this function's locals by reference, so it has to end before they go out of
    // scope.
    store.join();
    EXPECT_GT(turns, 0);
    // The rows end as the store's tree is: the two backups, nothing of the churn.
    ASSERT_TRUE(rig.pumpUntil([&] {
        // The loop may have stopped with the folder open or closed, depending on its number of
        // turns, so it is opened again first. Rows of presets under an opened backup have another
        // type and do not add to the count of two.
        const auto rows = rig.presenter->getBackupNodes();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i]->nodeType == PedalFolder && rows[i]->isFolded)
                rig.presenter->switchFoldedBackup(static_cast<int>(i));
        const auto shown = rig.presenter->getBackupNodes();
        return std::count_if(shown.begin(), shown.end(),
                             [](const NodePtr& node) { return node->nodeType == BackupFolder; }) == 2;
    }));
}
