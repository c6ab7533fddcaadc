// Drags out of the library through the shared drag store, and drops of
// pedal slots into it.

#include "PresetLibraryRig.h"

#include "BackupRecord/Backup.h"

using namespace LibraryTest;

TEST(LibraryDrags, PresetsAndFoldersFillTheStoreAndStartTheSession)
{
    Rig rig;
    const auto folder = pedalFolder(rig.root, DC::Osmuth);
    const auto live = userFolder(folder, "Live");
    const auto lead = presetIn(folder, "Lead");
    const auto clean = presetIn(folder, "Clean");
    const auto empty = presetIn(folder, "Empty");
    empty->preset->isBlank = true;
    rig.load();
    bool accepting = false;
    rig.presenter->registerDragSessionUpdatedCallback([&](bool value) { accepting = value; });

    rig.interactor->startDragSession({lead, live, empty, clean});
    EXPECT_EQ(rig.data->getDraggedPresets(), (DataManager::Presets{lead->preset, clean->preset}));
    ASSERT_EQ(rig.data->getDraggedFolders().size(), 1u);
    EXPECT_EQ(rig.data->getDraggedFolders()[0], live);
    const auto started = rig.publishedOf<EventName::DragSessionStarted>(1);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_TRUE(started[0].hasFolders);
    EXPECT_FALSE(started[0].hasBackup);
    EXPECT_TRUE(rig.pumpUntil([&] { return accepting; }));

    rig.interactor->endDragSession();
    EXPECT_TRUE(rig.pumpUntil([&] { return !accepting; }));
    EXPECT_EQ(rig.data->getDraggedPresets().size(), 2u);
}

TEST(LibraryDrags, ABackupWithoutItsPedalStartsNoSession)
{
    Rig rig;
    rig.load();
    auto backup = std::make_shared<Backup>("Gig", "");
    backup->deviceType = DC::Tessaly;
    auto node = std::make_shared<BackupNode>(backup);
    rig.pedal(DC::Osmuth, 4, "OSMUTH1");
    rig.interactor->startDragSession({node});
    EXPECT_EQ(rig.data->getDraggedBackup(), nullptr);
    rig.flushBus();
    EXPECT_TRUE(rig.publishedOf<EventName::DragSessionStarted>(0).empty());

    // With a Tessaly listed it starts, and the library takes no drop of it.
    rig.pedal(DC::Tessaly, 4, "TESSALY1");
    rig.interactor->startDragSession({node});
    EXPECT_EQ(rig.data->getDraggedBackup(), node);
    const auto started = rig.publishedOf<EventName::DragSessionStarted>(1);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_TRUE(started[0].hasBackup);
}

TEST(LibraryDrops, SlotsDroppedOutsideAnyRowOpenTheirModelsFolder)
{
    Rig rig;
    const auto parrow = pedalFolder(rig.root, DC::Parrow);
    presetIn(parrow, "Other");
    rig.load();
    auto lead = makePreset(DC::Osmuth, "Lead");
    lead->number = 3;
    auto clean = makePreset(DC::Osmuth, "Clean");
    clean->number = 4;
    rig.data->setDraggedPresets({lead, clean});
    NodeList selected;
    rig.presenter->registerSelectedNodesUpdatedCallback([&](NodeList nodes) { selected = nodes; });

    rig.presenter->copyFromPedalPresets(-1);
    ASSERT_EQ(rig.root->children.size(), 2u);
    const auto made = rig.root->children.back();
    EXPECT_EQ(made->nodeType, PedalFolder);
    EXPECT_EQ(made->getPedalType(), DC::Osmuth);
    EXPECT_FALSE(made->isFolded);
    EXPECT_EQ(childNames(made), (std::vector<std::string>{"Lead", "Clean"}));
    for (const auto& child : made->children) {
        const auto preset = child->castIntoPresetNode()->preset;
        EXPECT_EQ(preset->number, -1);
        EXPECT_NE(preset, lead);
        EXPECT_NE(preset, clean);
    }
    EXPECT_TRUE(rig.data->getDraggedPresets().empty());
    EXPECT_FALSE(selected.empty());
    // Presets are stored before the nodes that hold them.
    ASSERT_TRUE(rig.store->waitFor("saveNodes"));
    {
        std::lock_guard lock(rig.store->mutex);
        const auto& calls = rig.store->calls;
        const auto presets = std::find(calls.begin(), calls.end(), "savePresets");
        const auto nodes = std::find(calls.begin(), calls.end(), "saveNodes");
        EXPECT_LT(presets - calls.begin(), nodes - calls.begin());
    }
}

TEST(LibraryDrops, DropsTakeUniqueNamesOnlyTheirFoldersModelAndSurviveAStaleRow)
{
    Rig rig;
    const auto osmuth = pedalFolder(rig.root, DC::Osmuth);
    const auto live = userFolder(osmuth, "Live");
    const auto sub = userFolder(live, "Sub");
    presetIn(sub, "Deep");
    presetIn(live, "Lead");
    const auto row = presetIn(osmuth, "Row");
    rig.load();

    // Onto a folder that holds Lead: Lead (1), at the top of its presets.
    rig.data->setDraggedPresets({makePreset(DC::Osmuth, "Lead"), makePreset(DC::Parrow, "Parrow")});
    rig.interactor->copyFromPedalPresets(live, false);
    EXPECT_EQ(childNames(live), (std::vector<std::string>{"Sub", "Lead (1)", "Lead"}));
    EXPECT_FALSE(live->isFolded);

    // A row that left its folder since: the copy still lands, at the top.
    row->parent.lock()->remove(row);
    row->parent = osmuth;
    rig.data->setDraggedPresets({makePreset(DC::Osmuth, "Late")});
    rig.interactor->copyFromPedalPresets(row, false);
    EXPECT_EQ(childNames(osmuth), (std::vector<std::string>{"Live", "Late"}));
}

TEST(LibraryDrops, ADropTheStoreRefusesIsSaidOnceAndTheLibraryIsReadAgain)
{
    Rig rig;
    pedalFolder(rig.root, DC::Osmuth);
    rig.load();
    std::vector<std::string> reasons;
    rig.presenter->registerLibraryNotSavedCallback([&](std::string reason) { reasons.push_back(reason); });
    rig.settled();
    const int presetReads = rig.store->count("getPresetList");
    const int treeReads = rig.store->count("getNodeList");
    // Both writes of the drop refused, as on a full disk.
    rig.store->presetsError = DCErrorMakeWithDetail(DCErrorUndefined, "SQLite: database or disk is full");
    rig.store->nodesError = rig.store->presetsError;
    rig.data->setDraggedPresets({makePreset(DC::Osmuth, "Lead")});

    rig.presenter->copyFromPedalPresets(-1);
    ASSERT_TRUE(rig.pumpUntil([&] { return !reasons.empty() && rig.store->count("getNodeList") > treeReads; }));
    EXPECT_EQ(rig.store->count("getPresetList"), presetReads + 1);
    rig.settled();
    rig.main.pumpOnce();
    // The store's own words, once for the drop.
    EXPECT_EQ(reasons, std::vector<std::string>{"SQLite: database or disk is full"});
    EXPECT_EQ(rig.store->count("getNodeList"), treeReads + 1);

    // A drop the store takes says nothing and reads nothing again.
    rig.store->presetsError = librarytest::ok();
    rig.store->nodesError = librarytest::ok();
    rig.data->setDraggedPresets({makePreset(DC::Osmuth, "Clean")});
    rig.presenter->copyFromPedalPresets(-1);
    rig.settled();
    rig.main.pumpOnce();
    EXPECT_EQ(reasons.size(), 1u);
    EXPECT_EQ(rig.store->count("getNodeList"), treeReads + 1);
}

// With no open file, the store holds nothing: a drop it refuses leaves no
// row behind once the library is read again.
TEST(LibraryDrops, ADropOnAStoreWithoutItsFileLeavesNoRow)
{
    Rig rig;
    pedalFolder(rig.root, DC::Osmuth);
    rig.load();
    std::vector<std::string> reasons;
    rig.presenter->registerLibraryNotSavedCallback([&](std::string reason) { reasons.push_back(reason); });
    rig.settled();
    const DCError closed = DCErrorMake(DCErrorNoDatabase);
    rig.store->presetsError = rig.store->nodesError = rig.store->presetError = closed;
    rig.data->setDraggedPresets({makePreset(DC::Osmuth, "Lead")});
    rig.presenter->copyFromPedalPresets(-1);
    ASSERT_TRUE(rig.pumpUntil([&] { return !reasons.empty() && !rig.library().reloadPending(); }));
    EXPECT_TRUE(rig.library().getRoot()->children.empty());
    EXPECT_TRUE(rig.pumpUntil([&] { return rig.output->shownRows().empty(); }));
}

// While the tree is read again after a refused write, an edit would be lost
// when the tree lands: a folder made then is refused with the same alert,
// nothing is stored for it, and once the tree is in place the next one is made.
TEST(LibraryDrops, AnEditWhileTheLibraryIsReadAgainIsRefusedAndTheNextIsKept)
{
    Rig rig;
    const auto osmuth = pedalFolder(rig.root, DC::Osmuth);
    rig.load();
    std::vector<std::string> reasons;
    rig.presenter->registerLibraryNotSavedCallback([&](std::string reason) { reasons.push_back(reason); });
    rig.settled();
    const int treeReads = rig.store->count("getNodeList");
    std::promise<void> release;
    rig.store->treeGate = release.get_future().share();
    rig.store->presetsError = DCErrorMakeWithDetail(DCErrorUndefined, "SQLite: database or disk is full");
    rig.store->nodesError = rig.store->presetsError;
    rig.data->setDraggedPresets({makePreset(DC::Osmuth, "Lead")});
    rig.presenter->copyFromPedalPresets(-1);
    // The refusal is said and the tree's read waits at the store.
    ASSERT_TRUE(rig.pumpUntil([&] { return !reasons.empty() && rig.store->count("getNodeList") > treeReads; }));

    rig.interactor->newEmptyFolder(osmuth);
    EXPECT_EQ(reasons.size(), 2u);
    EXPECT_EQ(reasons.back(), "The library is being read again after a change it could not save. Try again in a "
                              "moment.");
    EXPECT_EQ(childNames(osmuth), std::vector<std::string>{"Lead"});

    release.set_value();
    ASSERT_TRUE(rig.pumpUntil([&] { return !rig.library().reloadPending(); }));
    const auto from = rig.settled();
    rig.store->presetsError = librarytest::ok();
    rig.store->nodesError = librarytest::ok();
    rig.interactor->newEmptyFolder(osmuth);
    ASSERT_EQ(childNames(osmuth).front(), "New folder");
    const auto folder = osmuth->children.front()->uuid.getString();
    const auto saved = rig.savesSince(from);
    EXPECT_TRUE(std::any_of(saved.begin(), saved.end(), [&](const std::vector<std::string>& ids) {
        return std::find(ids.begin(), ids.end(), folder) != ids.end();
    }));
    rig.main.pumpOnce();
    EXPECT_EQ(reasons.size(), 2u);
}
