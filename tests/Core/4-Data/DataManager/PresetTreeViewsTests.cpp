/*
 * Builds small trees of folder, preset, bin and backup nodes and checks what is derived from them:
 * the flat list, the columns, the bin listing, deep copies and ancestor chains. raw() reduces a
 * result to addresses, so a list matches only if it holds the very same nodes in the same order.
 * The tests change fold and deleted flags between calls and ask again, so a result must reflect
 * the flags at the time of the call.
 */
#include "BackupRecord/Backup.h"
#include "DataManager/PresetList/PresetList.h"
#include "Models/DCPreset.h"

#include <gtest/gtest.h>

using namespace PresetList;

namespace {

std::shared_ptr<PresetNode> preset(const std::string& name, DC::DeviceType type = DC::None)
{
    auto held = std::make_shared<Preset>();
    held->deviceType = type;
    held->setName(name, false);
    return std::make_shared<PresetNode>(held);
}

std::shared_ptr<FolderNode> folder(const std::string& name, bool folded = true)
{
    auto node = std::make_shared<FolderNode>(name);
    node->isFolded = folded;
    return node;
}

// Made from a device type instead of a name, which gives a pedal folder; deepCopy() returns null
// for this kind.
std::shared_ptr<FolderNode> pedal(DC::DeviceType type, bool folded = true)
{
    auto node = std::make_shared<FolderNode>(type);
    node->isFolded = folded;
    return node;
}

// The pointers own nothing: they stay valid only while the test or the tree holds the nodes.
std::vector<Node*> raw(const std::vector<std::shared_ptr<Node>>& list)
{
    std::vector<Node*> out;
    for (const auto& node : list)
        out.push_back(node.get());
    return out;
}

// Root: Cendral (unfolded, one unfolded user folder with two presets), Parrow (empty).
struct Library {
    std::shared_ptr<Node> root = std::make_shared<Node>();
    std::shared_ptr<FolderNode> cendral = pedal(DC::Cendral, false);
    std::shared_ptr<FolderNode> parrow = pedal(DC::Parrow, false);
    std::shared_ptr<FolderNode> user = folder("Live", false);
    std::shared_ptr<PresetNode> one = preset("one");
    std::shared_ptr<PresetNode> two = preset("two");

    Library()
    {
        root->addChild(cendral);
        root->addChild(parrow);
        cendral->addChild(user);
        user->addChild(one);
        user->addChild(two);
    }
};

} // namespace

// The arguments of getFlatPresentation() are, in turn, whether the head is included, whether folds
// are ignored, whether empty folders are kept, and a flag set only when the bin is listed. Parrow
// is open but has no children, so it makes the difference between four entries and five.
TEST(FlatPresentation, FollowsFoldsHeadsAndEmptyFolders)
{
    Library lib;
    struct Case {
        const char* what;
        bool cendralFolded;
        bool ignoreFolds;
        bool keepEmpty;
        std::vector<Node*> expected;
    };
    const std::vector<Case> cases{
        {"open", false, false, false, {lib.cendral.get(), lib.user.get(), lib.one.get(), lib.two.get()}},
        {"keep empty",
         false,
         false,
         true,
         {lib.cendral.get(), lib.user.get(), lib.one.get(), lib.two.get(), lib.parrow.get()}},
        {"folded", true, false, false, {lib.cendral.get()}},
        {"folds ignored", true, true, false, {lib.cendral.get(), lib.user.get(), lib.one.get(), lib.two.get()}},
    };
    for (const auto& c : cases) {
        lib.cendral->isFolded = c.cendralFolded;
        EXPECT_EQ(raw(lib.root->getFlatPresentation(true, c.ignoreFolds, c.keepEmpty, false)), c.expected) << c.what;
    }
}

// With a head, a preset marked as deleted stays in the list as long as no bin holds it; the next
// test adds the bin.
TEST(FlatPresentation, DeletedItemsOnlyWithHead)
{
    Library lib;
    lib.one->setDeleted(true);
    auto withHead = raw(lib.root->getFlatPresentation(true, false, false, false));
    EXPECT_NE(std::find(withHead.begin(), withHead.end(), lib.one.get()), withHead.end());
    // The export form: the folder's presets without the folder.
    EXPECT_EQ(raw(lib.user->getFlatPresentation(false, true, true, false)), std::vector<Node*>{lib.two.get()});
    // A deleted folder hides its subtree without head.
    lib.user->setDeleted(true);
    EXPECT_TRUE(lib.cendral->getFlatPresentation(false, true, true, false).empty());

    // With head on a folded folder: that folder alone; a root is never listed.
    auto closed = folder("closed");
    // The child matters: with empty folders not kept, a folder without children would be left out
    // for that reason.
    closed->addChild(preset("x"));
    EXPECT_EQ(raw(closed->getFlatPresentation(true, false, false, false)), std::vector<Node*>{closed.get()});
    auto root = std::make_shared<Node>();
    root->isFolded = true;
    EXPECT_TRUE(root->getFlatPresentation(true, false, true, false).empty());
}

TEST(FlatPresentation, ItemsListedInTheBinAreShownThereOnly)
{
    Library lib;
    auto bin = std::make_shared<BinNode>();
    lib.one->setDeleted(true);
    // The preset does not become a direct child of the bin: it lands in a folder between them,
    // here children[0]. Both levels must be open before the preset is listed.
    bin->addChild(lib.one);
    auto library = raw(lib.root->getFlatPresentation(true, false, false, false));
    EXPECT_EQ(std::find(library.begin(), library.end(), lib.one.get()), library.end());
    // Below the library the bin lists its folders and their items.
    bin->isFolded = false;
    bin->children[0]->isFolded = false;
    EXPECT_EQ(raw(bin->getFlatPresentation(true, false, true, true)),
              (std::vector<Node*>{bin.get(), bin->children[0].get(), lib.one.get()}));
}

// Column 0 holds the pedal folders and column 1 the children of the open one, a. There f1 and f2
// are both open and the later wins, so column 2 shows only what f2 holds; once f2 is deleted, f1
// is the last open folder and its preset appears instead.
TEST(LeveledPresentation, EachColumnShowsTheLastOpenFolderOfTheOneBefore)
{
    auto root = std::make_shared<Node>();
    auto a = pedal(DC::Osmuth, false), b = pedal(DC::Quor, true);
    auto f1 = folder("F1", false), f2 = folder("F2", false);
    auto p = preset("P"), inF2 = preset("in F2"), inF1 = preset("in F1");
    root->addChild(a);
    root->addChild(b);
    a->addChild(f1);
    a->addChild(f2);
    a->addChild(p);
    f1->addChild(inF1);
    f2->addChild(inF2);
    auto columns = root->getLeveledPresentation(false, false);
    EXPECT_EQ(raw(columns[0]), (std::vector<Node*>{a.get(), b.get()}));
    EXPECT_EQ(raw(columns[1]), (std::vector<Node*>{f1.get(), f2.get(), p.get()}));
    EXPECT_EQ(raw(columns[2]), std::vector<Node*>{inF2.get()});

    // A deleted folder is left out outside bin mode.
    f2->isDeleted = true;
    columns = root->getLeveledPresentation(false, false);
    EXPECT_EQ(raw(columns[1]), (std::vector<Node*>{f1.get(), p.get()}));
    EXPECT_EQ(raw(columns[2]), std::vector<Node*>{inF1.get()});

    auto bin = std::make_shared<BinNode>();
    bin->addChild(preset("gone", DC::Osmuth));
    // The first argument selects bin mode. With the second false only the bin itself shows; with
    // it true the bin's folder appears in column 1.
    auto binColumns = bin->getLeveledPresentation(true, false);
    EXPECT_EQ(raw(binColumns[0]), std::vector<Node*>{bin.get()});
    EXPECT_TRUE(binColumns[1].empty());
    EXPECT_TRUE(binColumns[2].empty());
    binColumns = bin->getLeveledPresentation(true, true);
    EXPECT_EQ(binColumns[1].size(), 1u);
    // From column 2 on, items the bin lists through their bin link are left out.
    EXPECT_TRUE(binColumns[2].empty());
    for (const auto& column : root->getLeveledBin())
        EXPECT_TRUE(column.empty());
}

TEST(BinListing, FindsDeletedItemsAtAnyDepth)
{
    Library lib;
    // With nothing deleted the result is still one entry, a bin node that serves as the heading.
    // The static form used below starts at a given node and returns the deleted items without it.
    auto list = lib.root->getBin();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->nodeType, NodeType::Bin);
    EXPECT_EQ(list[0]->getName(), "RECENTLY DELETED");

    lib.two->setDeleted(true);
    // Folds count here too: two, itself deleted, is listed after its folder while that is open and
    // disappears when it is folded.
    lib.user->isDeleted = true;
    lib.user->isFolded = false;
    EXPECT_EQ(raw(Node::getBin(lib.cendral)), (std::vector<Node*>{lib.user.get(), lib.two.get()}));
    lib.user->isFolded = true;
    EXPECT_EQ(raw(Node::getBin(lib.cendral)), std::vector<Node*>{lib.user.get()});
}

TEST(DeepCopy, CopiesUserFoldersPresetsAndBackupsOnly)
{
    auto live = folder("Live", false);
    live->pedalType = DC::Wexley;
    auto kept = preset("kept", DC::Wexley);
    auto dropped = preset("dropped", DC::Wexley);
    live->addChild(kept);
    live->addChild(dropped);
    // Marked after it was added, so the copy must skip it by its flag: one child of two remains.
    dropped->isDeleted = true;
    kept->sortIndex = 9;

    auto copy = live->deepCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getName(), "Live copy");
    EXPECT_EQ(copy->nodeType, NodeType::UserFolder);
    EXPECT_EQ(copy->pedalType, DC::Wexley);
    EXPECT_TRUE(copy->isFolded);
    EXPECT_TRUE(copy->isParentNull());
    EXPECT_NE(copy->uuid, live->uuid);
    ASSERT_EQ(copy->children.size(), 1u);
    auto presetCopy = copy->children[0]->castIntoPresetNode();
    EXPECT_EQ(presetCopy->parent.lock(), copy);
    EXPECT_EQ(presetCopy->getName(), "kept");
    // The copied node holds a new Preset with a new identifier instead of sharing the old one, and
    // the sort index 9 falls back to 0.
    EXPECT_NE(presetCopy->preset, kept->preset);
    EXPECT_NE(presetCopy->preset->uuid, kept->preset->uuid);
    EXPECT_EQ(presetCopy->sortIndex, 0);
    ASSERT_EQ(kept->copies.size(), 1u);
    EXPECT_EQ(kept->copies[0], presetCopy);

    // Pedal folders, bins and plain nodes are not copied, so a caller has to expect null.
    EXPECT_EQ(pedal(DC::Wexley)->deepCopy(), nullptr);
    EXPECT_EQ(std::make_shared<BinNode>()->deepCopy(), nullptr);
    EXPECT_EQ(std::make_shared<Node>()->deepCopy(), nullptr);

    auto backup = std::make_shared<Backup>("Gig", "");
    backup->deviceType = DC::Wexley;
    std::shared_ptr<Node> backupNode = std::make_shared<BackupNode>(backup);
    auto backupCopy = backupNode->deepCopy();
    ASSERT_NE(backupCopy, nullptr);
    EXPECT_EQ(backupCopy->nodeType, NodeType::BackupFolder);
    EXPECT_EQ(backupNode->copies.size(), 1u);
}

// Once the preset is in the bin, its chain leads through the bin's folder and the bin, no longer
// through Live and Cendral.
TEST(Ancestors, NearestFirstWithoutRootsAndThroughTheBin)
{
    Library lib;
    EXPECT_EQ(raw(lib.one->getAllParents()), (std::vector<Node*>{lib.user.get(), lib.cendral.get()}));
    EXPECT_TRUE(lib.cendral->getAllParents().empty());

    auto bin = std::make_shared<BinNode>();
    lib.one->setDeleted(true);
    bin->addChild(lib.one);
    EXPECT_EQ(raw(lib.one->getAllParents()), (std::vector<Node*>{bin->children[0].get(), bin.get()}));
}
