// The library presenter: rebuilds, row commands, queries and the backups
// tab's folding.

#include "PresetLibraryRig.h"

#include "BackupRecord/Backup.h"

using namespace LibraryTest;

namespace {

// Nodes are matched by pointer, so two rows of the same name stay apart; a node without a row
// gives -1.
int rowOf(const NodeList& rows, const NodePtr& node)
{
    const auto at = std::find(rows.begin(), rows.end(), node);
    return at == rows.end() ? -1 : static_cast<int>(at - rows.begin());
}

} // namespace

// The tree is Osmuth with Live (holding Inside) and Lead, next to an empty Parrow folder. Osmuth
// is opened, so its children get rows; Live stays folded and hides Inside, which leaves rows 0 to
// 2.
TEST(LibraryPresenter, ARebuildNumbersTheRowsAndListsChildlessFoldersInTheFirstTableOnly)
{
    Rig rig;
    const auto osmuth = pedalFolder(rig.root, DC::Osmuth);
    const auto empty = pedalFolder(rig.root, DC::Parrow);
    const auto live = userFolder(osmuth, "Live");
    presetIn(live, "Inside");
    presetIn(osmuth, "Lead");
    osmuth->isFolded = false;
    std::vector<std::string> filters;
    // Registered ahead of the load, so the first rebuild's report is caught too. Null indexes with
    // the filter off read none:off.
    rig.presenter->registerFilterUpdatedCallback(
        [&](std::shared_ptr<const PresetLibraryPresenter::Indexes> indexes, bool on) {
            filters.push_back(std::string(indexes ? "some" : "none") + (on ? ":on" : ":off"));
        });
    rig.load();

    const auto rows = rig.output->shownRows();
    ASSERT_EQ(rows.size(), 3u); // the Osmuth folder, Live (folded), Lead
    EXPECT_EQ(rowOf(rows, empty), -1);
    std::vector<std::uint16_t> expected{0, 1, 2};
    EXPECT_EQ(rig.output->sortIndexes, expected);
    EXPECT_EQ(rig.output->indexes, nullptr);
    EXPECT_EQ(filters.back(), "none:off");
    EXPECT_NE(rowOf(rig.output->tables[0], empty), -1);
    EXPECT_EQ(rig.output->tables[1].size(), 2u);
    EXPECT_EQ(rig.presenter->getBinIndex(), -1);
    {
        // The braces end this lock before the presenter is called again: Output's methods take the
        // same mutex, which one thread can't lock twice.
        std::lock_guard lock(rig.output->mutex);
        const auto& lines = rig.output->lines;
        // With fewer than two lines, size() - 2 would wrap round, so the test has to stop here.
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[lines.size() - 2], "presetsLoader:off");
        EXPECT_EQ(lines.back(), "presetsPlaceholder:off");
    }

    // Presets count at any depth: Inside, hidden in the folded Live, and Lead make 2. Row 2 is a
    // preset and row 9 doesn't exist; both give -1.
    EXPECT_EQ(rig.presenter->getCounter(0), 2);
    EXPECT_EQ(rig.presenter->getCounter(2), -1);
    EXPECT_EQ(rig.presenter->getCounter(9), -1);
}

// Rows start as 0 Osmuth, 1 Live, 2 Lead and 3 Kept. The steps build on one another: Kept outlives
// the deletion and is the target of the paste and the restore, and the preset buffered for the
// paste is what the last step drops.
TEST(LibraryPresenter, RowCommandsPassOnlyTheNodesTheirRulesAllow)
{
    Rig rig;
    const auto osmuth = pedalFolder(rig.root, DC::Osmuth);
    const auto live = userFolder(osmuth, "Live");
    presetIn(live, "Inside");
    const auto lead = presetIn(osmuth, "Lead");
    const auto kept = presetIn(osmuth, "Kept");
    osmuth->isFolded = false;
    rig.load();
    const auto& rows = rig.presenter->getFlatNodes();

    // moveToDeleted: the user folder and the preset go, the pedal folder stays.
    rig.presenter->moveToDeleted({rowOf(rows, osmuth), rowOf(rows, live), rowOf(rows, lead), 40});
    EXPECT_EQ(childNames(osmuth), (std::vector<std::string>{"Kept"}));
    EXPECT_EQ(rig.root->children.size(), 1u);

    // paste with another row kind passes no node: the buffer stays.
    rig.data->setDraggedPresets({makePreset(DC::Osmuth, "Buffered")});
    rig.presenter->paste(rowOf(rows, kept), 5);
    EXPECT_EQ(rig.data->getDraggedPresets().size(), 1u);
    // Without a bin row restore takes every row in range (and removePermanently alike).
    const auto before = rig.savedCount();
    // Row 99 doesn't exist and is dropped, so one list with Kept's id is stored.
    rig.presenter->restore({rowOf(rows, kept), 99});
    EXPECT_EQ(rig.savesSince(before), (std::vector<std::vector<std::string>>{idsOf({kept})}));

    // copyFromPedalPresets(-1) is a drop outside any row.
    rig.presenter->copyFromPedalPresets(-1);
    EXPECT_EQ(childNames(osmuth), (std::vector<std::string>{"Buffered", "Kept"}));
}

// Once the bin is shown, restore takes rows below its row and leaves those above alone. Osmuth is
// 0, Kept 1 and the bin 2, so of the two rows passed Kept (1 < 2) is dropped and Gone is restored.
TEST(LibraryPresenter, TheBinRowLimitsRestore)
{
    Rig rig;
    const auto osmuth = pedalFolder(rig.root, DC::Osmuth);
    const auto kept = presetIn(osmuth, "Kept");
    const auto gone = presetIn(osmuth, "Gone");
    osmuth->isFolded = false;
    rig.load();
    const auto bin = rig.interactor->getModel().bin;
    gone->setDeleted(true);
    // addChild also takes Gone out of Osmuth: were it still there, the bin would be row 3, not 2.
    bin->addChild(gone);
    bin->isFolded = false;
    bin->children.front()->isFolded = false;
    // Read before the update: the rebuild can run inside updatePresenterModel(), and a count read
    // afterwards would make the wait look for one more.
    const int rebuilt = rig.output->treeCount();
    rig.interactor->updatePresenterModel();
    ASSERT_TRUE(rig.waitRebuild(rebuilt));
    const auto& rows = rig.presenter->getFlatNodes();
    ASSERT_EQ(rig.presenter->getBinIndex(), 2);

    const auto before = rig.savedCount();
    rig.presenter->restore({rowOf(rows, kept), rowOf(rows, gone)});
    EXPECT_EQ(rig.savesSince(before), (std::vector<std::vector<std::string>>{idsOf({gone})}));
    EXPECT_FALSE(gone->isDeleted);
}

// The flag of startDragSession picks the list its row numbers refer to: false for library rows,
// true for backup rows. Folder rows passed along add no preset, and the second session's presets
// replace the first's.
TEST(LibraryPresenter, DraggedRowsAreMarkedWithTheirOrigin)
{
    Rig rig;
    const auto osmuth = pedalFolder(rig.root, DC::Osmuth);
    const auto lead = presetIn(osmuth, "Lead");
    osmuth->isFolded = false;
    rig.load();
    rig.presenter->startDragSession({rowOf(rig.presenter->getFlatNodes(), lead), 0}, false);
    EXPECT_EQ(lead->preset->source, PresetSource::LIBRARY);
    EXPECT_EQ(rig.data->getDraggedPresets(), (DataManager::Presets{lead->preset}));

    auto backup = std::make_shared<Backup>("Gig", "");
    backup->deviceType = DC::Osmuth;
    // Backups form a tree of their own: pedal folder, backup, presets. Both upper levels are
    // opened below, which puts Saved at row 2.
    auto backupRoot = std::make_shared<Node>();
    const auto folder = pedalFolder(backupRoot, DC::Osmuth);
    auto node = std::make_shared<BackupNode>(backup);
    folder->addChild(node);
    const auto inBackup = presetIn(node, "Saved");
    folder->isFolded = false;
    node->isFolded = false;
    rig.presenter->backupLibraryUpdated(backupRoot);
    const auto& rows = rig.presenter->getBackupNodes();
    rig.presenter->startDragSession({rowOf(rows, inBackup), rowOf(rows, folder)}, true);
    EXPECT_EQ(inBackup->preset->source, PresetSource::BACKUP);
    EXPECT_EQ(rig.data->getDraggedPresets(), (DataManager::Presets{inBackup->preset}));
}

// Opening a backup folds the one open before and so moves the rows; each number holds only for the
// list at that moment. With One open the rows are folder 0, One 1, its preset 2, Two 3. Switching
// row 3 folds One, and Two is then row 2.
TEST(LibraryPresenter, TheBackupsTabOpensOneBackupAtATime)
{
    Rig rig;
    auto backupRoot = std::make_shared<Node>();
    const auto folder = pedalFolder(backupRoot, DC::Osmuth);
    std::vector<std::shared_ptr<BackupNode>> backups;
    for (const char* name : {"One", "Two"}) {
        auto backup = std::make_shared<Backup>(name, "");
        backup->deviceType = DC::Osmuth;
        backups.push_back(std::make_shared<BackupNode>(backup));
        folder->addChild(backups.back());
        presetIn(backups.back(), std::string(name) + " preset");
    }
    rig.presenter->backupLibraryUpdated(backupRoot);
    ASSERT_EQ(rig.output->backups, (NodeList{folder}));
    EXPECT_EQ(rig.output->lines.back(), "backupsPlaceholder:off");

    rig.presenter->switchFoldedBackup(0);
    ASSERT_EQ(rig.output->backups, (NodeList{folder, backups[0], backups[1]}));
    rig.presenter->switchFoldedBackup(1);
    EXPECT_FALSE(backups[0]->isFolded);
    rig.presenter->switchFoldedBackup(3); // the second backup, below the first one's preset
    EXPECT_TRUE(backups[0]->isFolded);
    EXPECT_FALSE(backups[1]->isFolded);
    EXPECT_EQ(rig.presenter->getBackupPtr(2), backups[1]->getBackup());
    // Row 0 is the pedal folder, which has no backup to give; row 7 below is past the end and
    // gives an empty list.
    EXPECT_EQ(rig.presenter->getBackupPtr(0), nullptr);
    EXPECT_TRUE(rig.presenter->getPedalList(7).empty());
    rig.presenter->switchFoldedBackup(2);
    EXPECT_TRUE(backups[1]->isFolded);
    EXPECT_EQ(rig.output->backups.size(), 3u);
}

TEST(LibraryPresenter, EventsReachTheirSlots)
{
    Rig rig;
    // Loaded before the callbacks are set, so reports made during the load stay out of the
    // comparison.
    rig.load();
    std::vector<std::string> seen;
    rig.presenter->registerSelectionUpdatedCallback(
        [&](bool v) { seen.push_back(std::string("selection:") + (v ? "1" : "0")); });
    rig.presenter->registerCopyBufferNotEmptyUpdatedCallback(
        [&](bool v) { seen.push_back(std::string("buffer:") + (v ? "1" : "0")); });
    rig.presenter->registerDragSessionUpdatedCallback(
        [&](bool v) { seen.push_back(std::string("drag:") + (v ? "1" : "0")); });
    rig.presenter->registerPresetLoadedToVectorCallback([&](std::string name) { seen.push_back("export:" + name); });
    rig.presenter->registerCurrentDeviceConnectionUpdatedCallback(
        [&](bool v) { seen.push_back(std::string("connected:") + (v ? "1" : "0")); });

    auto& bus = rig.bus();
    DC::Events::publish<EventName::LRPanelGotFocus>(bus, DTO::LRGotFocusDTO{"right", 3, ""});
    DC::Events::publish<EventName::CopyBufferUpdated>(bus, DTO::CopyBufferUpdatedDTO{true});
    DC::Events::publish<EventName::DragSessionStarted>(bus, DTO::DragSessionDTO{false, true});
    DC::Events::publish<EventName::DragSessionEnded>(bus, DTO::DragSessionDTO{});
    DC::Events::publish<EventName::PresetLoadedToVector>(bus, DTO::PatchOrBackupLoadedToVectorDTO{"Lead"});
    // Another device than the current one: nothing.
    const auto other = rig.pedal(DC::Osmuth, 2, "OTHER");
    DC::Events::publish<EventName::DeviceConnectionUpdated>(bus, DTO::DeviceConnectionUpdatedDTO{other});
    const auto current = rig.pedal(DC::Parrow, 2, "CURRENT");
    // The presenter goes by the manager's current device, so this has to come before the second
    // event.
    rig.recorder.manager->setCurrentDevice(current);
    DC::Events::publish<EventName::DeviceConnectionUpdated>(bus, DTO::DeviceConnectionUpdatedDTO{current});
    const std::vector<std::string> expected{"selection:0", "buffer:1",    "drag:0",
                                            "drag:0",      "export:Lead", "connected:1"};
    EXPECT_TRUE(rig.pumpUntil([&] { return seen.size() >= expected.size(); }));
    // Whole vectors are compared, so order and repeats count: drag:0 is due twice, for the start
    // and for the end.
    EXPECT_EQ(seen, expected);
}
