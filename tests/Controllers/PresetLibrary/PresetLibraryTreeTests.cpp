// The library interactor's tree state: folding, the accordion, the recycle
// bin's double click and loading a library preset into its pedal.

#include "PresetLibraryRig.h"

#include "Controllers/Common/LibraryWrites.h"

#include "DeviceManager/Device/BaseDevice.h"
#include "Models/PedalPreset.h"
#include "Models/PresetOperations.h"

using namespace LibraryTest;

namespace {

// Depth-first check of the node itself and then its whole subtree, stopping at the first open one.
// Presets count as well as folders, so a single unfolded leaf makes the result false.
bool allFolded(const NodePtr& node)
{
    if (!node->isFolded)
        return false;
    for (const auto& child : node->children)
        if (!allFolded(child))
            return false;
    return true;
}

} // namespace

TEST(LibraryFolding, UnfoldingAPedalFolderFoldsTheOpenOneInTheSameStore)
{
    Rig rig;
    const auto a = pedalFolder(rig.root, DC::Osmuth);
    const auto b = pedalFolder(rig.root, DC::Parrow);
    presetIn(a, "Lead");
    presetIn(b, "Clean");
    rig.load();

    rig.interactor->setFolded(a, false);
    // Taken after the first unfold, so the save made for a alone stays out of the comparison
    // below.
    const auto before = rig.settled();
    rig.interactor->setFolded(b, false);
    // The outer list holds one entry per save and the inner list the ids in that save. Here one
    // save carries a, now folded, and then b, now open; two saves of one node each would fail.
    EXPECT_EQ(rig.savesSince(before), (std::vector<std::vector<std::string>>{idsOf({a, b})}));
    EXPECT_TRUE(a->isFolded);
    EXPECT_FALSE(b->isFolded);
    EXPECT_EQ(rig.library().getOpenedFolder(), b);

    // Unfolding the open one again stores it twice and leaves it open.
    const auto again = rig.settled();
    rig.interactor->setFolded(b, false);
    EXPECT_EQ(rig.savesSince(again), (std::vector<std::vector<std::string>>{idsOf({b, b})}));
    EXPECT_FALSE(b->isFolded);

    rig.interactor->setFolded(b, true);
    // Folding the open folder leaves no opened folder at all, so the getter gives null and not the
    // folder last used.
    EXPECT_EQ(rig.library().getOpenedFolder(), nullptr);
}

TEST(LibraryFolding, FoldAllThenUnfoldingAPathStoresNothing)
{
    Rig rig;
    const auto folder = pedalFolder(rig.root, DC::Osmuth);
    const auto inner = userFolder(folder, "Live");
    const auto deep = presetIn(inner, "Lead");
    rig.load();

    const auto before = rig.savedCount();
    rig.interactor->foldAll();
    rig.interactor->unfoldAllPathNode(deep);
    EXPECT_FALSE(inner->isFolded);
    EXPECT_FALSE(folder->isFolded);
    // The path opens only what lies between the root and the target. For root, folder, inner,
    // deep, that is folder and inner; the root and the preset itself stay folded.
    EXPECT_TRUE(rig.root->isFolded);
    EXPECT_TRUE(deep->isFolded);
    EXPECT_TRUE(rig.savesSince(before).empty());
}

TEST(LibraryFolding, TheFolderAccordionFoldsSiblingsAndTheBinAndStoresTheFolderOnly)
{
    Rig rig;
    const auto pedal = pedalFolder(rig.root, DC::Osmuth);
    const auto one = userFolder(pedal, "One");
    const auto two = userFolder(pedal, "Two");
    const auto inside = userFolder(two, "Inside");
    const auto three = userFolder(pedal, "Three");
    presetIn(inside, "Lead");
    presetIn(one, "Clean");
    rig.load();
    const auto bin = rig.interactor->getModel().bin;
    ASSERT_TRUE(bin);
    // Made after the load and put into the bin by hand. The bin is then opened, since a bin that
    // was folded from the start would pass the check below without having been touched.
    const auto gone = presetIn(pedal, "Gone");
    gone->setDeleted(true);
    bin->addChild(gone);
    bin->isFolded = false;
    // Both two and the folder inside it start open, so allFolded(two) proves that the accordion
    // folds below the siblings and not just the siblings themselves.
    for (const auto& folder : {two, inside, three})
        folder->isFolded = false;

    const auto before = rig.savedCount();
    rig.interactor->openNode(one, true);
    EXPECT_FALSE(one->isFolded);
    EXPECT_TRUE(allFolded(two));
    EXPECT_TRUE(allFolded(three));
    EXPECT_TRUE(allFolded(bin));
    // The siblings and the bin change in memory only: the one save made names just the opened
    // folder.
    EXPECT_EQ(rig.savesSince(before), (std::vector<std::vector<std::string>>{idsOf({one})}));

    // Unsaved when asked so.
    const auto quiet = rig.savedCount();
    rig.interactor->openNode(two, false);
    EXPECT_FALSE(two->isFolded);
    EXPECT_TRUE(one->isFolded);
    EXPECT_TRUE(rig.savesSince(quiet).empty());
}

TEST(LibraryFolding, AFolderInTheBinFoldsTheLibraryAndTheBinsDoubleClickStoresTheBin)
{
    Rig rig;
    const auto pedal = pedalFolder(rig.root, DC::Osmuth);
    const auto kept = userFolder(pedal, "Kept");
    const auto gone = userFolder(pedal, "Gone");
    presetIn(kept, "Lead");
    presetIn(gone, "Clean");
    rig.load();
    const auto bin = rig.interactor->getModel().bin;
    // Marked as deleted and moved after the load, so the folder is opened as a child of the bin.
    gone->setDeleted(true);
    bin->addChild(gone);
    pedal->isFolded = false;
    kept->isFolded = false;

    // Opening a folder inside the bin folds the library side from the pedal folder down, not just
    // the folder's former sibling.
    rig.interactor->openNode(gone, false);
    EXPECT_TRUE(kept->isFolded);
    EXPECT_TRUE(pedal->isFolded);
    EXPECT_FALSE(gone->isFolded);

    // The step before left the pedal folder folded. It is opened again so that the allFolded check
    // on the root has something to prove.
    pedal->isFolded = false;
    const auto before = rig.savedCount();
    // The false that kept an ordinary folder from being stored does not do so for the bin, which
    // is saved all the same.
    rig.interactor->openNode(bin, false);
    EXPECT_FALSE(bin->isFolded);
    EXPECT_TRUE(allFolded(rig.root));
    EXPECT_EQ(rig.savesSince(before), (std::vector<std::vector<std::string>>{idsOf({bin})}));
}

// A fold is stored as an edit is: one the store refuses is told and has the
// library read again, and while it is read again every way of folding is
// refused, told once, and stores nothing.
TEST(LibraryFolding, FoldsAreRefusedWhileTheLibraryIsReadAgainAndOneTheStoreRefusesIsTold)
{
    Rig rig;
    const auto pedal = pedalFolder(rig.root, DC::Osmuth);
    const auto live = userFolder(pedal, "Live");
    presetIn(live, "Lead");
    rig.load();
    const auto bin = rig.interactor->getModel().bin;
    ASSERT_TRUE(bin);
    std::vector<std::string> reasons;
    rig.presenter->registerLibraryNotSavedCallback([&](std::string reason) { reasons.push_back(reason); });
    rig.settled();
    const int treeReads = rig.store->count("getNodeList");

    rig.store->nodesError = DCErrorMakeWithDetail(DCErrorUndefined, "SQLite: database or disk is full");
    rig.interactor->setFolded(pedal, false);
    // All three conditions are needed: the refusal was told, a new tree read was counted, and the
    // reload has ended. The pending flag alone could read false before the reload had even begun.
    ASSERT_TRUE(rig.pumpUntil([&] {
        return !reasons.empty() && rig.store->count("getNodeList") > treeReads && !rig.library().reloadPending();
    }));
    EXPECT_EQ(reasons, std::vector<std::string>{"SQLite: database or disk is full"});
    // The store accepts writes again, so the refusals below come from the reload in progress and
    // not from this error.
    rig.store->nodesError = librarytest::ok();

    // The gate holds the tree read back until the promise is fulfilled, which keeps the reload
    // pending through the whole loop.
    std::promise<void> release;
    rig.store->treeGate = release.get_future().share();
    rig.library().reloadFromStore();
    const auto before = rig.savedCount();
    // Looks the row up at the moment of the call, as the presenter takes a position in the flat
    // list and not a node.
    const auto pedalRow = [&] {
        const auto& rows = rig.presenter->getFlatNodes();
        return static_cast<int>(std::find(rows.begin(), rows.end(), NodePtr(pedal)) - rows.begin());
    };
    const struct {
        const char* what;
        std::function<void()> fold;
    } ways[] = {
        {"a fold", [&] { rig.interactor->setFolded(live, false); }},
        {"the bin's", [&] { rig.interactor->setFoldBin(false); }},
        {"opening a folder", [&] { rig.interactor->openNode(live, true); }},
        {"opening the bin", [&] { rig.interactor->openNode(bin, false); }},
        {"one row's path only", [&] { rig.presenter->setFoldedOnly(pedalRow()); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        // Each way starts from the same state: both nodes folded, so a fold that slipped through
        // shows as open, and no reasons, so exactly one must be told per way.
        live->isFolded = true;
        bin->isFolded = true;
        reasons.clear();
        way.fold();
        EXPECT_EQ(reasons, std::vector<std::string>{LibraryWrites::kWhileReloading});
        EXPECT_TRUE(live->isFolded);
        EXPECT_TRUE(bin->isFolded);
    }
    release.set_value();
    ASSERT_TRUE(rig.pumpUntil([&] { return !rig.library().reloadPending(); }));
    // Checked only after the reload has ended, so a fold that was held back and stored late would
    // be caught too.
    EXPECT_TRUE(rig.savesSince(before).empty());
}

TEST(LibraryOpenPreset, NoPedalOfItsModelOrAReservedSlotLoadsNothing)
{
    Rig rig;
    const auto osmuth = pedalFolder(rig.root, DC::Osmuth);
    const auto parrow = pedalFolder(rig.root, DC::Parrow);
    const auto lead = presetIn(osmuth, "Lead");
    const auto clean = presetIn(parrow, "Clean");
    rig.load();
    const auto device = rig.pedal(DC::Osmuth, 20, "OSMUTH1");
    rig.recorder.manager->setCurrentDevice(device);
    const auto info = device->DeviceInfo();
    ASSERT_TRUE(info && !info->reservedSlots.empty());
    device->getCurrentStatePtr()->mCurrentPresetNumber = info->reservedSlots.front();
    // Drops what the pedal was asked during the setup, so the empty check below covers the two
    // openNode calls alone.
    device->takeAsked();

    rig.interactor->openNode(clean, true); // no Parrow listed
    rig.interactor->openNode(lead, true);  // the Osmuth sits on a reserved slot
    rig.flushBus();
    EXPECT_TRUE(rig.publishedOf<EventName::LRPanelGotFocus>(0).empty());
    EXPECT_TRUE(device->takeAsked().empty());
    // Zero means that no load took place; the test below sees 1 after a successful one.
    EXPECT_EQ(device->getCurrentStatePtr()->loadedPresetOrigin.load(), 0);
}

TEST(LibraryOpenPreset, APresetReplacesTheCurrentSlotAndAnnouncesItself)
{
    Rig rig;
    const auto osmuth = pedalFolder(rig.root, DC::Osmuth);
    const auto lead = presetIn(osmuth, "Lead");
    rig.load();
    const auto device = rig.pedal(DC::Osmuth, 20, "OSMUTH1");
    rig.recorder.manager->setCurrentDevice(device);
    device->getCurrentStatePtr()->mCurrentPresetNumber = 12;

    rig.interactor->openNode(lead, true);
    const auto slot = device->getPresetList().at(12);
    EXPECT_EQ(slot->getName(), "Lead");
    EXPECT_EQ(PresetOps::number(*slot), 12);
    EXPECT_TRUE(slot->getIsChanged());
    // The slot gets a preset with an id of its own, numbered 12 after the slot. The link back to
    // the library is kept in the device state, as the source preset id.
    EXPECT_NE(PresetOps::uuid(*slot), lead->preset->uuid.getString());
    EXPECT_TRUE(device->called("load:Lead"));
    const auto state = device->getCurrentStatePtr();
    EXPECT_EQ(state->loadedPresetOrigin.load(), 1);
    EXPECT_EQ(state->getSourcePresetId(), lead->preset->uuid.getString());
    const auto focus = rig.publishedOf<EventName::LRPanelGotFocus>(1);
    ASSERT_EQ(focus.size(), 1u);
    EXPECT_EQ(focus[0].panel, "left");
    // No row number is given: the index is -1 and the node id alone says which preset to select.
    EXPECT_EQ(focus[0].index, -1);
    EXPECT_EQ(focus[0].nodeId, lead->preset->uuid.getString());

    // The library's own handler selects the preset's row.
    std::shared_ptr<Node> selected;
    rig.presenter->registerSelectedNodeUpdatedCallback([&](NodePtr node) { selected = node; });
    // The folder is opened and the presenter's model refreshed first, so that the preset has a
    // visible row to select.
    osmuth->isFolded = false;
    rig.interactor->updatePresenterModel();
    // The callback was registered after the first announcement, so the recorded event is published
    // once more for it.
    DC::Events::publish<EventName::LRPanelGotFocus>(rig.bus(), focus[0]);
    EXPECT_TRUE(rig.pumpUntil([&] { return selected == lead; }));
}
