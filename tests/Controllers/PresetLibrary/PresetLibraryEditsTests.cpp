// The library's tree edits: unique names, paste, duplicate, new folder,
// moves inside the library, removal and the recycle bin.

#include "PresetLibraryRig.h"

using namespace LibraryTest;

namespace {

std::vector<std::string> presetNames(const NodePtr& folder)
{
    std::vector<std::string> names;
    for (const auto& child : folder->children)
        if (child->nodeType == PresetLeaf)
            names.push_back(child->getName());
    return names;
}

} // namespace

TEST(LibraryEdits, APastedPresetTakesTheFirstFreeNameInItsModelsStyle)
{
    // The siblings are added in order, and the last one is the row pasted onto.
    struct Case {
        DC::DeviceType type;
        std::vector<std::string> siblings;
        std::string expected;
    };
    // The buffer holds "Lead" each time. Osmuth counts in brackets, so "Lead" and "Lead (1)" give
    // "Lead (2)"; Parrow counts with a bare number. A Parrow "Lead (1)" therefore does not use up
    // "Lead 1". Beside "Clean" alone, "Lead" is free and stays unchanged.
    const std::vector<Case> cases{
        {DC::Osmuth, {"Lead", "Lead (1)"}, "Lead (2)"},
        {DC::Parrow, {"Lead", "Lead 1"}, "Lead 2"},
        {DC::Parrow, {"Lead", "Lead (1)"}, "Lead 1"},
        {DC::Osmuth, {"Clean"}, "Lead"},
    };
    for (const auto& test : cases) {
        // Each case gets its own rig, so the announcements counted at the end are not mixed with
        // those of the case before.
        Rig rig;
        const auto folder = pedalFolder(rig.root, test.type);
        for (const auto& name : test.siblings)
            presetIn(folder, name);
        rig.load();
        rig.data->setDraggedPresets({makePreset(test.type, "Lead")});
        // Onto the last row: the paste follows it.
        rig.interactor->paste(folder->children.back());
        EXPECT_TRUE(rig.data->getDraggedPresets().empty());
        auto names = presetNames(folder);
        ASSERT_EQ(names.size(), test.siblings.size() + 1);
        EXPECT_EQ(names.back(), test.expected) << test.siblings.back();
        const auto pasted = folder->children.back()->castIntoPresetNode()->preset;
        EXPECT_EQ(pasted->getName(), test.expected);
        EXPECT_EQ(pasted->number, -1);
        // The announcement comes from the paste, which empties the buffer, so it must report
        // notEmpty as false.
        const auto stored = rig.publishedOf<EventName::CopyBufferUpdated>(1);
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_FALSE(stored[0].notEmpty);
    }
}

TEST(LibraryEdits, DuplicateGoesRightAfterItsSourceWithASuffix)
{
    Rig rig;
    const auto folder = pedalFolder(rig.root, DC::Osmuth);
    const auto lead = presetIn(folder, "Lead");
    presetIn(folder, "Clean");
    rig.load();
    rig.interactor->dublicate({lead});
    // The copy goes to index 1, between its source and "Clean", not to the end of the folder.
    EXPECT_EQ(presetNames(folder), (std::vector<std::string>{"Lead", "Lead (1)", "Clean"}));
    // The copy needs an identity of its own: with the same uuid, the two rows would stand for one
    // preset.
    EXPECT_NE(folder->children[1]->castIntoPresetNode()->preset->uuid, lead->preset->uuid);
    ASSERT_TRUE(rig.store->waitFor("savePresets"));
}

TEST(LibraryEdits, PastedPresetsLandBeforeTheTargetOrAfterTheLast)
{
    struct Case {
        int target;
        bool deletedFirst;
        std::vector<std::string> expected;
    };
    // With P0 to P4 and target 2, A and B go in before P2 as a block, in buffer order. Target 4 is
    // the last child, so there they follow P4 instead of going before it.
    const std::vector<Case> cases{
        {2, false, {"P0", "P1", "A", "B", "P2", "P3", "P4"}},
        {4, false, {"P0", "P1", "P2", "P3", "P4", "A", "B"}},
        // A deleted child before the target moves them one further on.
        {2, true, {"P0", "P1", "P2", "A", "B", "P3", "P4"}},
    };
    for (const auto& test : cases) {
        Rig rig;
        const auto folder = pedalFolder(rig.root, DC::Osmuth);
        for (int i = 0; i < 5; ++i)
            presetIn(folder, "P" + std::to_string(i));
        // The flag is set before the load and P0 stays among the children, which is why it is
        // still in the third expected list.
        if (test.deletedFirst)
            folder->children[0]->isDeleted = true;
        rig.load();
        rig.data->setDraggedPresets({makePreset(DC::Osmuth, "A"), makePreset(DC::Osmuth, "B")});
        rig.interactor->paste(folder->children[static_cast<std::size_t>(test.target)]);
        EXPECT_EQ(presetNames(folder), test.expected) << test.target << test.deletedFirst;
    }
}

TEST(LibraryEdits, APasteOfAnotherModelOnlyEmptiesTheBuffer)
{
    Rig rig;
    const auto parrow = pedalFolder(rig.root, DC::Parrow);
    presetIn(parrow, "Lead");
    rig.load();
    rig.data->setDraggedPresets({makePreset(DC::Cendral, "Hall")});
    const auto before = rig.savedCount();
    rig.interactor->paste(parrow);
    // Nothing lands in the Parrow folder, yet the buffer is emptied, so the same presets cannot be
    // pasted again elsewhere.
    EXPECT_TRUE(rig.data->getDraggedPresets().empty());
    EXPECT_EQ(childNames(parrow), (std::vector<std::string>{"Lead"}));
    EXPECT_TRUE(rig.savesSince(before).empty());
    // Pending events must be delivered first, or an empty list would only show that none had
    // arrived yet.
    rig.flushBus();
    EXPECT_TRUE(rig.publishedOf<EventName::CopyBufferUpdated>(0).empty());
}

TEST(LibraryEdits, CopyFillsTheBufferWithNewCopiesAndAlwaysAnnouncesIt)
{
    Rig rig;
    const auto folder = pedalFolder(rig.root, DC::Osmuth);
    const auto live = userFolder(folder, "Live");
    const auto lead = presetIn(folder, "Lead");
    rig.load();

    rig.interactor->copy({live});
    // Folders are not copied: with only one selected, the buffer stays empty.
    EXPECT_TRUE(rig.data->getDraggedPresets().empty());
    rig.interactor->copy({live, lead});
    ASSERT_EQ(rig.data->getDraggedPresets().size(), 1u);
    EXPECT_EQ(rig.data->getDraggedPresets()[0]->getName(), "Lead");
    // The buffer holds another object than the library's, so a later change to the row's preset
    // does not alter what will be pasted.
    EXPECT_NE(rig.data->getDraggedPresets()[0], lead->preset);
    const auto announced = rig.publishedOf<EventName::CopyBufferUpdated>(2);
    // One announcement for each copy call, the one with only a folder included.
    ASSERT_EQ(announced.size(), 2u);
    EXPECT_TRUE(announced[0].notEmpty);
    EXPECT_TRUE(announced[1].notEmpty);
}

TEST(LibraryEdits, ANewFolderComesFirstAndItsRenameIsAsked)
{
    Rig rig;
    const auto folder = pedalFolder(rig.root, DC::Osmuth);
    presetIn(folder, "Lead");
    rig.load();
    std::vector<std::pair<int, int>> renames;
    rig.presenter->registerRequestRenameAtIndexUpdatedCallback(
        [&](int row, int table) { renames.emplace_back(row, table); });

    const auto before = rig.savedCount();
    rig.interactor->newEmptyFolder(folder);
    ASSERT_EQ(folder->children.size(), 2u);
    const auto created = folder->children.front();
    EXPECT_EQ(created->nodeType, UserFolder);
    EXPECT_EQ(created->getName(), "New folder");
    EXPECT_FALSE(folder->isFolded);
    // One save carries both nodes: the new folder itself and its parent, whose list of children
    // changed.
    EXPECT_EQ(rig.savesSince(before), (std::vector<std::vector<std::string>>{idsOf({folder, created})}));
    // The pedal folder is row 0, the new folder row 1.
    EXPECT_EQ(renames, (std::vector<std::pair<int, int>>{{1, 0}}));

    // In the three-table layout the folder is in the second table.
    rig.presenter->isTripleTable = true;
    // Rows count from 0 within each table. The second new folder is again the first child, so it
    // is row 0 of table 1, without the pedal folder's row above it.
    renames.clear();
    rig.interactor->newEmptyFolder(folder);
    EXPECT_EQ(renames, (std::vector<std::pair<int, int>>{{0, 1}}));
}

TEST(LibraryEdits, DraggedPresetsFollowTheTargetInTheirOrder)
{
    Rig rig;
    const auto folder = pedalFolder(rig.root, DC::Osmuth);
    const auto a = presetIn(folder, "A");
    const auto t = presetIn(folder, "T");
    const auto b = presetIn(folder, "B");
    const auto c = presetIn(folder, "C");
    presetIn(folder, "Z");
    // The folder has to be open, so that its presets are among the flat nodes handed to reorder.
    folder->isFolded = false;
    rig.load();
    rig.data->setDraggedPresets({a->preset, b->preset, c->preset});
    rig.interactor->reorder(rig.presenter->getFlatNodes(), t);
    // A starts above T while B and C start below it, and all three end up right after T. Once A is
    // taken out, T moves from index 1 to 0; a position worked out before that would put the block
    // after Z.
    EXPECT_EQ(presetNames(folder), (std::vector<std::string>{"T", "A", "B", "C", "Z"}));
    EXPECT_TRUE(rig.data->getDraggedPresets().empty());
    // Onto a pedal folder nothing moves.
    rig.data->setDraggedPresets({c->preset});
    rig.interactor->reorder(rig.presenter->getFlatNodes(), folder);
    EXPECT_EQ(presetNames(folder), (std::vector<std::string>{"T", "A", "B", "C", "Z"}));
}

TEST(LibraryEdits, RemovalTakesTheNodesAndAllBelowThemAndStoresTheParents)
{
    Rig rig;
    const auto folder = pedalFolder(rig.root, DC::Osmuth);
    const auto live = userFolder(folder, "Live");
    const auto inside = presetIn(live, "Inside");
    const auto kept = presetIn(folder, "Kept");
    rig.load();
    const auto before = rig.savedCount();
    rig.interactor->moveToDeleted({live});
    EXPECT_EQ(childNames(folder), (std::vector<std::string>{"Kept"}));
    EXPECT_TRUE(rig.store->waitFor("removeObjects"));
    ASSERT_TRUE(rig.pumpUntil([&] { return rig.savedCount() > before; }));
    // Only the parent is stored, since its list of children changed; the removed nodes must not be
    // written back.
    EXPECT_EQ(rig.savesSince(before), (std::vector<std::vector<std::string>>{idsOf({folder})}));
    // Despite its name, moveToDeleted does not fill the bin: the nodes are gone for good.
    EXPECT_TRUE(rig.interactor->getModel().bin->children.empty());
    (void)inside;
    (void)kept;
}

TEST(LibraryBin, RestoreAndEmptyingReachTheBinsContent)
{
    Rig rig;
    const auto folder = pedalFolder(rig.root, DC::Osmuth);
    presetIn(folder, "Kept");
    const auto gone = presetIn(folder, "Gone");
    const auto dropped = userFolder(folder, "Dropped");
    presetIn(dropped, "Inside");
    folder->isFolded = false;
    rig.load();
    const auto bin = rig.interactor->getModel().bin;
    // The bin is filled by hand, because moveToDeleted removes nodes instead of putting them
    // there. Nothing here takes them out of their folder's children.
    for (const auto& node : NodeList{gone, dropped}) {
        node->setDeleted(true);
        bin->addChild(node);
    }
    // The bin and its first child are both opened, so that the nodes below them get rows to look
    // up.
    bin->isFolded = false;
    bin->children.front()->isFolded = false;

    // The bin's row and content follow the library's rows.
    const int rebuilt = rig.output->treeCount();
    rig.interactor->updatePresenterModel();
    ASSERT_TRUE(rig.waitRebuild(rebuilt));
    const auto rows = rig.output->shownRows();
    const int binRow = rig.presenter->getBinIndex();
    ASSERT_GE(binRow, 0);
    EXPECT_EQ(rows[static_cast<std::size_t>(binRow)], bin);
    const auto at = [&](const NodePtr& node) {
        return static_cast<int>(std::find(rows.begin(), rows.end(), node) - rows.begin());
    };
    EXPECT_GT(at(gone), binRow);
    EXPECT_GT(at(dropped), binRow);
    // For a node without a row, at gives rows.size(), which also passes as greater than binRow.
    // This bound proves that gone is really shown.
    EXPECT_LT(at(gone), static_cast<int>(rows.size()));

    const auto before = rig.savedCount();
    // restore takes row indices, so they must come from the rows now shown; no rebuild has
    // happened since they were read.
    rig.presenter->restore({at(gone)});
    EXPECT_FALSE(gone->isDeleted);
    EXPECT_TRUE(gone->binFolder.expired());
    EXPECT_EQ(gone->parent.lock(), folder);
    // Restoring stores only the node itself; its folder is not written.
    EXPECT_EQ(rig.savesSince(before), (std::vector<std::vector<std::string>>{idsOf({gone})}));

    const auto emptied = rig.savedCount();
    rig.interactor->deleteAll(nullptr);
    EXPECT_TRUE(bin->children.empty());
    EXPECT_EQ(std::find(folder->children.begin(), folder->children.end(), dropped), folder->children.end());
    ASSERT_TRUE(rig.pumpUntil([&] { return rig.savedCount() > emptied; }));
    const auto stored = rig.savesSince(emptied);
    ASSERT_EQ(stored.size(), 1u);
    // dropped has left its original folder as well as the bin, so that folder must be in the save,
    // or the stored tree would still list it.
    EXPECT_NE(std::find(stored[0].begin(), stored[0].end(), folder->uuid.getString()), stored[0].end());

    // An empty bin gives no row.
    const int after = rig.output->treeCount();
    rig.interactor->updatePresenterModel();
    ASSERT_TRUE(rig.waitRebuild(after));
    EXPECT_EQ(rig.presenter->getBinIndex(), -1);
}
