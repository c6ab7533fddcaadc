/*
 * Checks the preset list's node tree by itself, with no library or store: placing and stamping
 * children, grouping deleted nodes in the bin, and the counts, positions, names and change marks
 * that follow from the tree. A node can be listed in two places, under its parent and in a folder
 * of the bin, and has a separate link back for each, parent and binFolder. Lists own their nodes
 * through shared pointers while the links back are weak, so tests keep the nodes they look at in
 * local variables. Several results turn on which of the two links is set and on whether it can
 * still be followed.
 */
#include "DataManager/PresetList/PresetList.h"
#include "Models/DCPreset.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace PresetList;

namespace {
// The node takes its pedal type from the preset's device type when it is made, so the type has to
// be set on the preset first.
std::shared_ptr<PresetNode> presetNode(DC::DeviceType type)
{
    auto preset = std::make_shared<Preset>();
    preset->deviceType = type;
    return std::make_shared<PresetNode>(preset);
}
} // namespace

TEST(BinNode, GroupsDeletedItemsInOneDeletedFolderPerPedalType)
{
    auto bin = std::make_shared<BinNode>();
    EXPECT_EQ(bin->getName(), "RECENTLY DELETED");
    EXPECT_EQ(bin->nodeType, NodeType::Bin);

    auto first = presetNode(DC::DeviceType::Cendral);
    auto second = presetNode(DC::DeviceType::Cendral);
    auto other = presetNode(DC::DeviceType::Osmuth);
    bin->addChild(first);
    bin->addChild(second);
    bin->addChild(other);

    // The bin makes a folder for the first node of a pedal type and uses it again for the next one
    // of that type, so three nodes give two folders.
    ASSERT_EQ(bin->children.size(), 2u);
    // A reference into the bin's list, good only as long as the bin gets no further children.
    const auto& folder = bin->children[0];
    EXPECT_EQ(folder->nodeType, NodeType::PedalFolder);
    EXPECT_EQ(folder->pedalType, DC::DeviceType::Cendral);
    EXPECT_TRUE(folder->isDeleted);
    EXPECT_EQ(folder->parent.lock(), bin);
    // The folder that the bin makes has the bin at the end of both links. The nodes listed in it
    // get only the bin link.
    EXPECT_EQ(folder->binFolder.lock(), bin);
    ASSERT_EQ(folder->children.size(), 2u);
    EXPECT_EQ(first->binFolder.lock(), folder);
    EXPECT_EQ(second->binFolder.lock(), folder);
    // The item stays where it was in the library.
    EXPECT_TRUE(first->parent.expired());
    EXPECT_EQ(bin->children[1]->pedalType, DC::DeviceType::Osmuth);
}

TEST(Node, SetDeletedSkipsANodeListedInTheBinButMarksItsChildren)
{
    auto bin = std::make_shared<BinNode>();
    auto folder = std::make_shared<FolderNode>(std::string("Mine"));
    auto child = presetNode(DC::DeviceType::None);
    folder->addChild(child);
    // Listing the folder gives it a bin link, and that link makes setDeleted pass over it. The
    // child gets no such link, since only the folder was added to the bin.
    bin->addChild(folder);
    folder->setDeleted(true);
    EXPECT_FALSE(folder->isDeleted);
    EXPECT_TRUE(child->isDeleted);
}

TEST(Node, AddChildStampsThePedalTypeOfAFolder)
{
    auto pedalFolder = std::make_shared<FolderNode>(DC::DeviceType::Cendral);
    auto root = std::make_shared<Node>();
    auto a = presetNode(DC::DeviceType::Osmuth);
    auto b = presetNode(DC::DeviceType::Osmuth);
    pedalFolder->addChild(a);
    root->addChild(b);
    // The folder's type replaces the Osmuth that the node took from its preset. The root has no
    // pedal type to give, so b keeps its own.
    EXPECT_EQ(a->pedalType, DC::DeviceType::Cendral);
    EXPECT_EQ(a->parent.lock(), pedalFolder);
    EXPECT_EQ(b->pedalType, DC::DeviceType::Osmuth);
    // The preset's own device type is not touched.
    EXPECT_EQ(a->preset->deviceType, DC::DeviceType::Osmuth);
}

namespace {

std::shared_ptr<FolderNode> folder(const std::string& name) { return std::make_shared<FolderNode>(name); }

// Turns a list into bare pointers, so that order and identity can be compared with one written out
// by hand. It owns nothing; the nodes must be held elsewhere.
std::vector<Node*> raw(const std::vector<std::shared_ptr<Node>>& list)
{
    std::vector<Node*> out;
    for (const auto& node : list)
        out.push_back(node.get());
    return out;
}

} // namespace

TEST(Node, AddChildAtAPositionCountsOnlyVisibleChildren)
{
    struct Case {
        int position;
        std::vector<int> expected; // indices into [A, D, B, C]; 4 is x
    };
    // Position 2 counts A and B and skips the deleted D, so x comes after B, at index 3 of the
    // full list. Position 0 is the front, and 1 puts x right behind A, ahead of D. Only three
    // children are visible, so 3 and 7 both append, and so does -1.
    const std::vector<Case> cases{
        {2, {0, 1, 2, 4, 3}}, {0, {4, 0, 1, 2, 3}}, {1, {0, 4, 1, 2, 3}},
        {3, {0, 1, 2, 3, 4}}, {7, {0, 1, 2, 3, 4}}, {-1, {0, 1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        auto parent = std::make_shared<FolderNode>(DC::DeviceType::Cendral);
        std::vector<std::shared_ptr<Node>> all{presetNode(DC::None), presetNode(DC::None), presetNode(DC::None),
                                               presetNode(DC::None), presetNode(DC::Osmuth)};
        for (int i = 0; i < 4; ++i)
            parent->addChild(all[i]);
        // Marked but not removed: D keeps its place in the list and is only left out when
        // positions are counted.
        all[1]->isDeleted = true;
        parent->addChild(all[4], c.position);
        std::vector<Node*> expected;
        for (int i : c.expected)
            expected.push_back(all[i].get());
        EXPECT_EQ(raw(parent->children), expected) << "position " << c.position;
        EXPECT_EQ(all[4]->parent.lock(), parent);
        EXPECT_EQ(all[4]->pedalType, DC::DeviceType::Cendral);
    }
}

TEST(Node, AddChildPresetPlacesAfterTheTargetOrAtTheTopOfThePresets)
{
    auto f1 = folder("F1"), f2 = folder("F2");
    auto p1 = presetNode(DC::None), x = presetNode(DC::None);
    auto parent = std::make_shared<FolderNode>(DC::DeviceType::Parrow);
    for (const auto& n : std::vector<std::shared_ptr<Node>>{f1, f2, p1})
        parent->addChild(n);
    // Giving the parent itself as the target means the top of the presets: x goes before p1, the
    // first preset, and so behind both folders.
    parent->addChildPreset(x, parent);
    EXPECT_EQ(raw(parent->children), (std::vector<Node*>{f1.get(), f2.get(), x.get(), p1.get()}));
    EXPECT_EQ(x->parent.lock(), parent);
    // Not stamped with the folder's pedal type.
    EXPECT_EQ(x->pedalType, DC::None);

    auto other = std::make_shared<Node>();
    auto y = presetNode(DC::None), z = presetNode(DC::None);
    other->addChild(p1);
    other->addChild(f1);
    // Here a preset leads the list, so the top of the presets is index 0 and the folder behind it
    // plays no part.
    other->addChildPreset(y, other);
    EXPECT_EQ(raw(other->children), (std::vector<Node*>{y.get(), p1.get(), f1.get()}));
    // After a given child.
    other->addChild(z, p1);
    EXPECT_EQ(raw(other->children), (std::vector<Node*>{y.get(), p1.get(), z.get(), f1.get()}));

    // A target that is not a child changes nothing, not even the parent link.
    auto stranger = presetNode(DC::None), moved = presetNode(DC::None);
    // Gives the node a parent first, so that the check below can tell an untouched link from one
    // that was never set.
    parent->addChild(moved);
    const auto before = other->children;
    other->addChildPreset(moved, stranger);
    EXPECT_EQ(other->children, before);
    EXPECT_EQ(moved->parent.lock(), parent);
    // With a sibling, only presets are placed.
    auto folderChild = folder("G");
    other->addChild(folderChild, p1);
    EXPECT_EQ(other->children, before);
    EXPECT_TRUE(folderChild->isParentNull());
}

TEST(Node, AddChildAfterFoldersPutsAPresetBeforeTheFirstPreset)
{
    auto f1 = folder("F1"), f2 = folder("F2");
    auto p1 = presetNode(DC::None), p2 = presetNode(DC::None), x = presetNode(DC::None);
    auto parent = std::make_shared<Node>();
    for (const auto& n : std::vector<std::shared_ptr<Node>>{f1, p1, f2, p2})
        parent->addChild(n);
    // The place is before the first preset, even when more folders follow it: F2 stays behind p1.
    parent->addChildAfterFolders(x);
    EXPECT_EQ(raw(parent->children), (std::vector<Node*>{f1.get(), x.get(), p1.get(), f2.get(), p2.get()}));

    auto onlyFolders = std::make_shared<Node>();
    onlyFolders->addChild(f1);
    onlyFolders->addChild(f2);
    auto y = presetNode(DC::None);
    onlyFolders->addChildAfterFolders(y);
    auto f3 = folder("F3");
    onlyFolders->addChildAfterFolders(f3);
    // A list without presets takes the new node at the front, so y comes before F1. F3 then goes
    // in ahead of y, which by now is both the first preset and the first entry.
    EXPECT_EQ(raw(onlyFolders->children), (std::vector<Node*>{f3.get(), y.get(), f1.get(), f2.get()}));
    EXPECT_EQ(f3->parent.lock(), onlyFolders);
}

TEST(BinNode, AThirdModelGetsASecondDeletedFolderAfterTheFirst)
{
    auto bin = std::make_shared<BinNode>();
    bin->addChild(presetNode(DC::Cendral));
    bin->addChild(presetNode(DC::Cendral));
    bin->addChild(presetNode(DC::Tessaly));
    ASSERT_EQ(bin->children.size(), 2u);
    EXPECT_EQ(bin->children[0]->children.size(), 2u);
    EXPECT_EQ(bin->children[1]->pedalType, DC::Tessaly);
    EXPECT_TRUE(bin->children[1]->isDeleted);
    // What the bin makes is a full FolderNode of the pedal kind, so code that casts the bin's
    // children can treat it like a folder of the library.
    EXPECT_EQ(bin->children[1]->castIntoFolderNode()->getFolderType(), FolderType::Pedal);
}

TEST(Node, RemoveAndRemovePermanentlyUnhookFromBothLists)
{
    auto parent = folder("F");
    auto child = presetNode(DC::Osmuth);
    auto bin = std::make_shared<BinNode>();
    parent->addChild(child);
    // Marked before it is listed: once the node has a bin link, setDeleted passes over it.
    child->setDeleted(true);
    bin->addChild(child);
    // A copy of the pointer and not a reference, so the folder can be examined whatever happens to
    // the bin's list.
    auto binFolder = bin->children[0];
    ASSERT_EQ(binFolder->children.size(), 1u);

    child->removePermanently();
    EXPECT_TRUE(parent->children.empty());
    EXPECT_TRUE(binFolder->children.empty());
    EXPECT_TRUE(child->isParentNull());
    EXPECT_TRUE(Node::isNull(child->binFolder));

    // Without a parent nothing changes, even when the bin lists the node.
    auto orphan = presetNode(DC::Osmuth);
    bin->addChild(orphan);
    orphan->removePermanently();
    // The one entry is the orphan, which went into the same Osmuth folder that the first child has
    // just left. Having no parent makes removePermanently stop before it touches the bin.
    EXPECT_EQ(binFolder->children.size(), 1u);
    EXPECT_EQ(orphan->binFolder.lock(), binFolder);

    auto a = presetNode(DC::None), b = presetNode(DC::None);
    parent->addChild(a);
    parent->remove(b); // absent: nothing
    EXPECT_EQ(parent->children.size(), 1u);
    parent->remove(a);
    EXPECT_TRUE(parent->children.empty());
    EXPECT_TRUE(a->isParentNull());
}

TEST(Node, SetDeletedMarksDescendantsWithoutABinLinkOfTheirOwn)
{
    auto bin = std::make_shared<BinNode>();
    auto top = folder("Top");
    auto listed = presetNode(DC::None);
    auto plain = presetNode(DC::None);
    top->addChild(listed);
    top->addChild(plain);
    bin->addChild(top);
    bin->addChild(listed);
    // The walk goes on below top although top itself is passed over. The one node here without a
    // bin link is plain, so it alone gets the mark.
    top->setDeleted(true);
    EXPECT_FALSE(top->isDeleted);
    EXPECT_FALSE(listed->isDeleted);
    EXPECT_TRUE(plain->isDeleted);
    // Once the bin folder is gone the mark is set again.
    bin->children.clear();
    // The bin's list was the only owner of the folder it made, so top's weak link has expired.
    // What holds the mark back is a link that can still be followed, not one that was set at some
    // time.
    top->setDeleted(true);
    EXPECT_TRUE(top->isDeleted);
}

TEST(Node, ContentSizeCountsPresetsAndBackupsOnly)
{
    auto pedal = std::make_shared<FolderNode>(DC::Osmuth);
    pedal->addChild(presetNode(DC::None));
    pedal->addChild(presetNode(DC::None));
    auto user = folder("U");
    pedal->addChild(user);
    for (int i = 0; i < 3; ++i)
        user->addChild(presetNode(DC::None));
    user->children[1]->isDeleted = true;
    // Two presets lie directly in the pedal folder and two undeleted ones in U, which makes 4; U
    // itself is not counted. With true the deleted preset counts too, giving 5.
    EXPECT_EQ(pedal->getContentSize(false, 0), 4);
    EXPECT_EQ(pedal->getContentSize(true, 0), 5);

    // A backup counts once however many presets it holds.
    auto backups = std::make_shared<FolderNode>(DC::Osmuth);
    auto backup = std::make_shared<Node>();
    // A plain node becomes a backup through its kind alone, which is what the count goes by.
    backup->nodeType = NodeType::BackupFolder;
    backup->addChild(presetNode(DC::None));
    backup->addChild(presetNode(DC::None));
    backups->addChild(backup);
    EXPECT_EQ(backups->getContentSize(false, 0), 1);

    // Counting deleted items below the top level skips those the bin lists.
    auto bin = std::make_shared<BinNode>();
    auto deletedFolder = folder("D");
    auto inBin = presetNode(DC::None);
    deletedFolder->addChild(inBin);
    deletedFolder->addChild(presetNode(DC::None));
    // Marked first and listed afterwards, so inBin gets both the mark and a bin link. In the other
    // order setDeleted would have passed over it.
    deletedFolder->setDeleted(true);
    bin->addChild(inBin);
    // The second argument is the level at which the count starts. At 1 the deleted preset with a
    // bin link is left out, which gives 1; at 0 both presets count, which gives 2.
    EXPECT_EQ(deletedFolder->getContentSize(true, 1), 1);
    EXPECT_EQ(deletedFolder->getContentSize(true, 0), 2);
}

// A folder's count, kept once asked, follows every change of the tree below
// it: each step changes the tree of a pedal folder whose counts (its own and
// its user folders') were just asked, then asks again and compares with a
// count walked from scratch.
TEST(Node, AKeptContentSizeFollowsEveryChangeBelow)
{
    // The yardstick, which keeps nothing between calls. A deleted node is skipped with all that
    // lies below it, presets and backups count one each, and a backup is not entered. It is a
    // std::function because the lambda has to call itself by name.
    std::function<std::int64_t(const Node&)> walked = [&](const Node& node) {
        std::int64_t count = 0;
        for (const auto& child : node.children) {
            if (!child || child->isDeleted)
                continue;
            if (child->nodeType == NodeType::PresetLeaf || child->nodeType == NodeType::BackupFolder)
                ++count;
            if (child->nodeType != NodeType::BackupFolder)
                count += walked(*child);
        }
        return count;
    };
    auto root = std::make_shared<Node>();
    auto pedal = std::make_shared<FolderNode>(DC::Osmuth);
    root->addChild(pedal);
    auto a = folder("A");
    auto b = folder("B");
    pedal->addChild(a);
    pedal->addChild(b);
    for (int i = 0; i < 3; ++i) {
        a->addChild(presetNode(DC::Osmuth));
        b->addChild(presetNode(DC::Osmuth));
    }
    pedal->addChild(presetNode(DC::Osmuth));
    auto bin = std::make_shared<BinNode>();
    // The steps run in order on one tree that is never reset, so moving one changes what later
    // ones test. Folder b, for instance, lies inside a by the time it is marked deleted. That mark
    // takes a from 6 to 3 and the pedal folder from 7 to 4, so the change has to reach both
    // folders above it.
    const std::vector<std::pair<const char*, std::function<void()>>> steps{
        {"nothing changed", [] {}},
        {"a preset added deep", [&] { a->addChild(presetNode(DC::Osmuth)); }},
        {"a preset added at the front", [&] { b->addChild(presetNode(DC::Osmuth), 0); }},
        {"a preset removed", [&] { a->remove(a->children.front()); }},
        {"a preset moved between folders",
         [&] {
             // The copy keeps the node alive between leaving one list and joining the other.
             const NodePtr moved = b->children.back();
             b->remove(moved);
             a->addChild(moved);
         }},
        {"a folder moved into another",
         [&] {
             pedal->remove(b);
             a->addChild(b);
         }},
        {"a preset put in the bin",
         [&] {
             // Held by copy here as well. The mark is set before the bin link exists, since
             // setDeleted would otherwise pass the node over, and the node stays listed in a,
             // where the count has to skip it.
             const NodePtr binned = a->children.front();
             binned->setDeleted(true);
             bin->addChild(binned);
         }},
        {"a folder marked deleted", [&] { b->isDeleted = true; }},
        {"its mark taken back", [&] { b->isDeleted = false; }},
        {"a folder folded", [&] { a->isFolded = true; }},
        {"a preset made a backup", [&] { b->children.front()->nodeType = NodeType::BackupFolder; }},
        {"a folder emptied", [&] { b->children.clear(); }},
        {"a preset gone for good", [&] { pedal->children.back()->removePermanently(); }},
    };
    for (const auto& [what, change] : steps) {
        // Without these three calls there would be no kept count that could go stale, and the
        // comparison after the change would show nothing.
        pedal->getContentSize(false, 0);
        a->getContentSize(false, 1);
        b->getContentSize(false, 1);
        change();
        EXPECT_EQ(pedal->getContentSize(false, 0), walked(*pedal)) << what;
        EXPECT_EQ(a->getContentSize(false, 1), walked(*a)) << what;
        EXPECT_EQ(b->getContentSize(false, 1), walked(*b)) << what;
    }
}

TEST(Node, NestingLevelPositionAndNullLinks)
{
    auto root = std::make_shared<Node>();
    auto pedal = std::make_shared<FolderNode>(DC::Cendral);
    auto user = folder("U");
    auto preset = presetNode(DC::None);
    root->addChild(pedal);
    pedal->addChild(presetNode(DC::None));
    pedal->addChild(user);
    user->addChild(preset);
    EXPECT_EQ(root->getNestingLevel(), 0);
    EXPECT_EQ(pedal->getNestingLevel(), 1);
    EXPECT_EQ(user->getNestingLevel(), 2);
    EXPECT_EQ(preset->getNestingLevel(), 3);
    EXPECT_EQ(user->getPositionInParent(), 1);
    // Positions start at 0, so U, added second, is at 1. A node without a parent answers -1, which
    // callers must not use as an index.
    EXPECT_EQ(root->getPositionInParent(), -1);
    EXPECT_TRUE(root->isParentNull());

    // A parent that has been dropped: the link is dead but not null.
    auto lone = presetNode(DC::None);
    {
        auto gone = folder("gone");
        gone->addChild(lone);
        // Takes lone out of the list but leaves its parent link as it is. The folder then dies
        // with the block, while lone lives on in its local variable.
        gone->children.clear();
    }
    // A null test on the link alone does not prove that there is a parent. It says the link is
    // set, while position and nesting level, which need the parent itself, answer as for a node
    // without one.
    EXPECT_FALSE(lone->isParentNull());
    EXPECT_EQ(lone->getPositionInParent(), -1);
    EXPECT_EQ(lone->getNestingLevel(), 0);
    // A parent that no longer lists the node.
    auto stray = presetNode(DC::None);
    // The link is written directly and not through addChild, so pedal never lists this node, and
    // the search for its position finds nothing.
    stray->parent = pedal;
    EXPECT_EQ(stray->getPositionInParent(), -1);
}

TEST(Node, FlatArrayIsDepthFirstPreOrder)
{
    auto root = std::make_shared<Node>();
    auto a = folder("A"), b = folder("B");
    auto a1 = presetNode(DC::None), a2 = presetNode(DC::None);
    root->addChild(a);
    root->addChild(b);
    a->addChild(a1);
    a->addChild(a2);
    EXPECT_EQ(raw(Node::getFlatArrayAllChilds(root)),
              (std::vector<Node*>{root.get(), a.get(), a1.get(), a2.get(), b.get()}));
    auto list = std::make_shared<std::vector<std::shared_ptr<Node>>>();
    Node::storeChildsOfChild(list, root);
    // The node passed in is left out: four descendants here, where the flat array has five entries
    // with the root.
    EXPECT_EQ(list->size(), 4u);

    root->deepFold();
    // Everything is folded after the first call, so this gives the second one an open node below
    // the root that it has to reach.
    a->isFolded = false;
    root->deepFold();
    for (const auto& node : Node::getFlatArrayAllChilds(root))
        EXPECT_TRUE(node->isFolded);
}

TEST(Node, KindsAndTheirNames)
{
    auto pedal = std::make_shared<FolderNode>(DC::Lirra);
    EXPECT_EQ(pedal->nodeType, NodeType::PedalFolder);
    EXPECT_EQ(pedal->getFolderType(), FolderType::Pedal);
    EXPECT_EQ(pedal->getName(), "");
    auto user = folder("Live");
    // The constructor's argument decides the kind: a device type makes a pedal folder with an
    // empty name, a string makes a user folder with that name and no pedal type.
    EXPECT_EQ(user->nodeType, NodeType::UserFolder);
    EXPECT_EQ(user->getFolderType(), FolderType::User);
    EXPECT_EQ(user->pedalType, DC::None);
    EXPECT_TRUE(user->isFolded);
    EXPECT_FALSE(user->isDeleted);
    // 36 characters is a UUID in its usual text form, 32 hex digits and four hyphens.
    EXPECT_EQ(user->uuid.getString().size(), 36u);
    EXPECT_NE(user->uuid, pedal->uuid);

    auto root = std::make_shared<Node>();
    // A plain node accepts a name and drops it, so code that renames through the base type gets no
    // sign that nothing happened.
    root->setName("ignored");
    EXPECT_EQ(root->getName(), "");
    EXPECT_EQ(root->nodeType, NodeType::Root);

    auto preset = std::make_shared<Preset>();
    preset->deviceType = DC::Lirra;
    preset->engine = 6;
    // The name is held in this text as well as in the preset. The rename through the node below
    // must reach both, so the new name is later looked for here, quotes included.
    preset->setJsonParameters("{\"0\":{\"info\":{\"product\":\"Lirra\",\"name\":\"Old\",\"format\":1},\"state\":{}}}");
    preset->setName("Old", false);
    auto node = std::make_shared<PresetNode>(preset);
    EXPECT_EQ(node->pedalType, DC::Lirra);
    EXPECT_EQ(node->getEngine(), 6);
    EXPECT_EQ(node->getUUID(), node->uuid.getString());
    node->setName("New");
    EXPECT_EQ(node->getName(), "New");
    EXPECT_NE(preset->getJsonParameters().find("\"New\""), std::string::npos);
    std::shared_ptr<Node> asNode = node;
    // The cast gives back the same object and not a copy, so changes made through either pointer
    // meet.
    EXPECT_EQ(asNode->castIntoPresetNode(), node);
}

// Every change of what a tree's rows are made of is told, through the
// node's operations or written into its fields; what changes nothing of
// them, or writes the same value again, is not.
TEST(Node, ChangesOfATreesShapeAreTold)
{
    auto root = std::make_shared<Node>();
    auto folder = std::make_shared<FolderNode>(DC::Osmuth);
    root->addChild(folder);
    auto preset = std::make_shared<PresetNode>(std::make_shared<Preset>());
    folder->addChild(preset);
    NodePtr spare = std::make_shared<FolderNode>("Spare");
    struct Case {
        const char* what;
        std::function<void()> act;
        bool counted;
    };
    // The cases share one tree and depend on their order. The list is replaced before spare is
    // reset, which makes the local variable its last owner, so that the node really dies at that
    // step. No later case may use spare.
    const std::vector<Case> cases{
        {"fold", [&] { folder->isFolded = !folder->isFolded; }, true},
        {"the same fold again", [&] { folder->isFolded = static_cast<bool>(folder->isFolded); }, false},
        {"row number", [&] { preset->sortIndex = 7; }, true},
        {"the same row number", [&] { preset->sortIndex = 7; }, false},
        {"kind", [&] { spare->nodeType = NodeType::PedalFolder; }, true},
        {"bin link", [&] { preset->binFolder = spare; }, true},
        {"bin link cleared", [&] { preset->binFolder.reset(); }, true},
        {"child appended", [&] { folder->children.push_back(spare); }, true},
        {"child removed", [&] { folder->children.erase(folder->children.end() - 1); }, true},
        {"child inserted", [&] { folder->children.insert(folder->children.begin(), spare); }, true},
        {"list replaced", [&] { folder->children = NodeList{preset}; }, true},
        {"list cleared", [&] { spare->children.clear(); }, true},
        {"child through the node", [&] { spare->addChild(std::make_shared<FolderNode>("Inner")); }, true},
        {"a node gone", [&] { spare.reset(); }, true},
        {"deleted mark", [&] { preset->isDeleted = true; }, true},
        {"the same deleted mark", [&] { preset->isDeleted = true; }, false},
        {"name and filter stamp",
         [&] {
             folder->setName("Other");
             preset->filterSessionId = 3;
             // Copying the list only reads it, so this must not count as a change either.
             const NodeList read = folder->children;
             EXPECT_EQ(read.size(), 1u);
         },
         false},
    };
    for (const Case& c : cases) {
        // No tree is named when a mark is taken or compared. A change to spare counts even while
        // it hangs under no parent, as in the step that changes its kind.
        const std::uint64_t mark = ShapeChanges::mark();
        // Nothing has happened since the mark, so a true answer after the act can only come from
        // the act itself.
        EXPECT_FALSE(ShapeChanges::changedSince(mark));
        c.act();
        EXPECT_EQ(ShapeChanges::changedSince(mark), c.counted) << c.what;
        // A change after a later mark is that mark's.
        if (c.counted) {
            const std::uint64_t later = ShapeChanges::mark();
            EXPECT_FALSE(ShapeChanges::changedSince(later)) << c.what;
            // Asking does not use a mark up: the earlier one still sees the change after a later
            // one has been taken, so several readers can each keep their own.
            EXPECT_TRUE(ShapeChanges::changedSince(mark)) << c.what;
        }
    }
    // The fields read as the values they hold.
    preset->sortIndex = 12;
    const std::uint16_t row = preset->sortIndex;
    EXPECT_EQ(row, 12);
    EXPECT_FALSE(preset->binFolder.lock());
    // The list was replaced by preset alone, and no later step added to it or took from it.
    EXPECT_EQ(folder->children.size(), 1u);
}
