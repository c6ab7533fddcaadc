/*
 * Checks the links and marks that nodes of the preset tree receive when children are added or
 * deleted. An ordinary folder becomes the parent of its child, while the bin files the child under
 * a folder for its pedal type and leaves its parent alone. Parent and bin links are weak, so each
 * test keeps its nodes in shared pointers while it follows them.
 */
#include "DataManager/PresetList/PresetList.h"
#include "Models/DCPreset.h"

#include <gtest/gtest.h>

using namespace PresetList;

namespace {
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

    // Three items of two types give two folders, in the order in which the types first arrived:
    // Cendral, then Osmuth.
    ASSERT_EQ(bin->children.size(), 2u);
    const auto& folder = bin->children[0];
    EXPECT_EQ(folder->nodeType, NodeType::PedalFolder);
    EXPECT_EQ(folder->pedalType, DC::DeviceType::Cendral);
    EXPECT_TRUE(folder->isDeleted);
    EXPECT_EQ(folder->parent.lock(), bin);
    EXPECT_EQ(folder->binFolder.lock(), bin);
    ASSERT_EQ(folder->children.size(), 2u);
    // The bin links form a chain: an item points to its type folder, and that folder points to the
    // bin.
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
    bin->addChild(folder);
    folder->setDeleted(true);
    // The bin lists the folder itself, so its own mark stays off. The child has no bin entry of
    // its own and is marked.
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
    // The typed folder overrides the child's Osmuth with Cendral; the plain root has no type to
    // give, so the other node keeps Osmuth.
    EXPECT_EQ(a->pedalType, DC::DeviceType::Cendral);
    EXPECT_EQ(a->parent.lock(), pedalFolder);
    EXPECT_EQ(b->pedalType, DC::DeviceType::Osmuth);
    // The preset's own device type is not touched.
    EXPECT_EQ(a->preset->deviceType, DC::DeviceType::Osmuth);
}
