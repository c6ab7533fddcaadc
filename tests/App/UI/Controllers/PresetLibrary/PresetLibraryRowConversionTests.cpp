// Library tree nodes as the rows of the library panel.

#include "App/UI/GuiApplicationScope.h"
#include "BackupRecord/Backup.h"
#include "Models/DCPreset.h"
#include "UI/Common/Style/ColorExtensions.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryPresenterWrapper.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using PresetList::FolderNode;
using PresetList::NodePtr;
using W = PresetLibraryPresenterWrapper;

// Builds a leaf over a fresh Osmuth record. The default number of -1 reaches the row unchanged, as
// the check on the unnamed preset shows, so a test that cares about the number has to pass one.
NodePtr preset(const std::string& name, std::int32_t engine = 0, std::int32_t number = -1)
{
    auto record = std::make_shared<Preset>();
    record->setName(name, false);
    record->deviceType = DC::Osmuth;
    record->engine = engine;
    record->number = number;
    return std::make_shared<PresetList::PresetNode>(record);
}

// A wrong row type is only an EXPECT failure, because gtest's ASSERT macros cannot be used in a
// function that returns a value. The caller then gets null and has to ASSERT on it before reading
// any field.
template <class Row>
std::shared_ptr<Row> as(const std::shared_ptr<UINode>& row)
{
    auto typed = std::dynamic_pointer_cast<Row>(row);
    EXPECT_TRUE(typed) << "the row is of another kind";
    return typed;
}

// root ─ Osmuth folder (open, sort index 4)
//          ├ user folder "Live" (folded): "A" (Chime, number 7), "" , deleted "Gone"
//          ├ deleted user folder "Old": deleted "X", deleted "Y"
//          └ "Solo"
struct Tree {
    // The member initialisers below have already made every named node when this body runs; it
    // only links and marks them. Old gets X and Y before setDeleted(true), so both are in place
    // when the folder is marked, while Gone is marked alone through its own flag.
    Tree()
    {
        root->addChild(pedal);
        // Live is left as constructed and its row comes out closed, so a folder starts folded and
        // the open state has to be set here.
        pedal->isFolded = false;
        pedal->sortIndex = 4;
        pedal->addChild(live);
        live->addChild(a);
        live->addChild(unnamed);
        live->addChild(gone);
        gone->isDeleted = true;
        pedal->addChild(old);
        old->addChild(preset("X"));
        old->addChild(preset("Y"));
        old->setDeleted(true);
        pedal->addChild(solo);
    }
    NodePtr root = std::make_shared<PresetList::Node>();
    NodePtr pedal = std::make_shared<FolderNode>(DC::Osmuth);
    NodePtr live = std::make_shared<FolderNode>("Live");
    NodePtr a = preset("A", 1, 7);
    NodePtr unnamed = preset("");
    NodePtr gone = preset("Gone");
    NodePtr old = std::make_shared<FolderNode>("Old");
    NodePtr solo = preset("Solo");
};

} // namespace

TEST(PresetLibraryRows, FoldersPresetsAndTheirLevelsCountsAndLooks)
{
    // Declared first and therefore destroyed last, after the tree and all rows made from it.
    GuiApplicationScope app;
    Tree tree;

    const auto pedal = as<UIPedalModel>(W::convertCPPNode(tree.pedal));
    ASSERT_TRUE(pedal);
    // The level is the number of ancestors less one: the pedal folder has only the root above it
    // and gets 0, Live gets 1, and A, under Live, gets 2.
    EXPECT_EQ(pedal->levelNode, 0);
    EXPECT_TRUE(pedal->isOpen);
    EXPECT_EQ(pedal->order, 4);
    EXPECT_EQ(pedal->pedalType, UIPedalType::osmuth);
    EXPECT_EQ(pedal->folderType, UIFolderType::pedalFolder);
    // A, the unnamed preset and Solo: neither the deleted preset nor the deleted folder's.
    EXPECT_EQ(pedal->count, 3);
    EXPECT_FALSE(pedal->name);
    // The expected colour comes from the same lookup by device type, so the test checks which
    // colour the row takes and keeps passing when the palette changes.
    EXPECT_EQ(pedal->color, ColorConversion::createColor(DC::DeviceTypes::getPedalLogoColor(DC::Osmuth)));
    EXPECT_EQ(pedal->lightContent, UIPedalTypeHelper::isLightContent(UIPedalType::osmuth));
    // Holds with or without a logo image: the row must have a logo exactly when the image for this
    // pedal is not null.
    EXPECT_EQ(pedal->logo.has_value(), !UIPedalTypeHelper::getLogoImage(UIPedalType::osmuth).isNull());

    const auto live = as<UIFolderModel>(W::convertCPPNode(tree.live));
    ASSERT_TRUE(live);
    EXPECT_EQ(live->nodeType(), UINodeType::folder);
    EXPECT_EQ(live->levelNode, 1);
    EXPECT_FALSE(live->isOpen);
    // A and the unnamed preset; Gone is deleted and left out because Live itself is not deleted.
    EXPECT_EQ(live->count, 2);
    EXPECT_EQ(live->name, QStringLiteral("Live"));
    EXPECT_EQ(live->folderType, UIFolderType::namedFolder);

    // A deleted folder counts its deleted children too.
    const auto old = as<UIFolderModel>(W::convertCPPNode(tree.old));
    ASSERT_TRUE(old);
    EXPECT_EQ(old->count, 2);
    EXPECT_TRUE(old->isDeleted);

    const auto a = as<UIPresetModel>(W::convertCPPNode(tree.a));
    ASSERT_TRUE(a);
    // Engine 1 is the value given to A in the tree. The row's letter, name and colour all have to
    // come from this entry, looked up by engine and device type together.
    const PresetEngine chime = Engine::getEngine(1, DC::Osmuth);
    EXPECT_EQ(a->levelNode, 2);
    EXPECT_EQ(a->number, 7);
    EXPECT_EQ(a->name, QStringLiteral("A"));
    EXPECT_EQ(a->engine, QString::fromStdString(chime.letter));
    EXPECT_EQ(a->engineName, QString::fromStdString(chime.name));
    EXPECT_EQ(a->color, ColorConversion::createColor(chime.color));

    const auto unnamed = W::convertCPPNode(tree.unnamed);
    ASSERT_TRUE(unnamed);
    // An empty preset name becomes a row with no name at all, unlike the unnamed backup in the
    // next test, whose row keeps an empty string.
    EXPECT_FALSE(unnamed->name);
    EXPECT_EQ(unnamed->number, -1);

    const auto solo = W::convertCPPNode(tree.solo);
    ASSERT_TRUE(solo);
    EXPECT_EQ(solo->levelNode, 1);

    // The root has no row of its own, so converting it gives null, just as a null node does.
    // Callers have to expect a null result.
    EXPECT_FALSE(W::convertCPPNode(tree.root));
    EXPECT_FALSE(W::convertCPPNode(nullptr));
}

TEST(PresetLibraryRows, TheBinItsContentAndBackups)
{
    GuiApplicationScope app;
    Tree tree;
    // The bin holds a pedal folder with a preset put straight into it and a
    // deleted folder with a preset.
    auto bin = std::make_shared<PresetList::BinNode>();
    tree.root->addChild(bin);
    auto binPedal = std::make_shared<FolderNode>(DC::Osmuth);
    // The bin's lists are filled by hand instead of with addChild, so that a node's parent can be
    // set separately from the list that holds it.
    bin->children.push_back(binPedal);
    binPedal->parent = bin;
    auto thrown = preset("Thrown");
    binPedal->children.push_back(thrown);
    // The preset is listed under the bin's pedal folder but still has Live as its parent, with
    // binFolder naming the bin side. Counted through its parent it would be at level 2 like A; the
    // check below expects 1.
    thrown->parent = tree.live;
    thrown->binFolder = binPedal;
    thrown->isDeleted = true;
    auto folder = std::make_shared<FolderNode>("Binned");
    binPedal->children.push_back(folder);
    folder->parent = binPedal;
    folder->addChild(preset("Inside"));
    folder->setDeleted(true);

    const auto binRow = as<UIBinModel>(W::convertCPPNode(bin));
    ASSERT_TRUE(binRow);
    EXPECT_EQ(binRow->nodeType(), UINodeType::bin);
    EXPECT_EQ(binRow->folderType, UIFolderType::binFolder);
    // The bin hangs from the root like the Osmuth folder, yet its level is 1 and not 0: it does
    // not follow from the depth.
    EXPECT_EQ(binRow->levelNode, 1);
    EXPECT_EQ(binRow->name, QStringLiteral("RECENTLY DELETED"));
    // The walk counts deleted content, but from the bin's pedal folders down
    // what sits straight in the bin is left out: only the folder's preset.
    EXPECT_EQ(binRow->count, 1);

    // Put straight into the bin: level 1 whatever its depth.
    const auto thrownRow = W::convertCPPNode(thrown);
    ASSERT_TRUE(thrownRow);
    EXPECT_EQ(thrownRow->levelNode, 1);
    EXPECT_TRUE(thrownRow->isDeleted);

    // The three escaped bytes are the UTF-8 form of U+266A. The row's name has to be decoded as
    // UTF-8; read as Latin-1 it would end in three characters instead of one note.
    auto backup = std::make_shared<Backup>("Gig \xE2\x99\xAA", "before the tour");
    // The trailing newline is expected in the row too: the date is passed on as text, neither
    // parsed nor trimmed.
    backup->creationDate = "03/14/2026\n";
    backup->deviceType = DC::Parrow;
    auto backupNode = std::make_shared<PresetList::BackupNode>(backup);
    auto backupsRoot = std::make_shared<FolderNode>(DC::Osmuth);
    backupsRoot->addChild(backupNode);
    backupNode->addChild(preset("one"));
    backupNode->addChild(preset("two"));
    backupNode->sortIndex = 2;
    const auto backupRow = as<UIBackupModel>(W::convertCPPNode(backupNode));
    ASSERT_TRUE(backupRow);
    EXPECT_EQ(backupRow->name, QStringLiteral("Gig \u266A"));
    EXPECT_EQ(backupRow->descriptionBackup, QStringLiteral("before the tour"));
    EXPECT_EQ(backupRow->date, QStringLiteral("03/14/2026\n"));
    EXPECT_EQ(backupRow->count, 2);
    EXPECT_EQ(backupRow->order, 2);
    // The node's model, not the one the backup was made from.
    EXPECT_EQ(backupRow->pedalType, UIPedalType::osmuth);
    EXPECT_EQ(backupRow->levelNode, 0);

    // An unnamed backup still shows its own (empty) name.
    auto unnamed = std::make_shared<PresetList::BackupNode>(std::make_shared<Backup>("", ""));
    const auto unnamedRow = W::convertCPPNode(unnamed);
    ASSERT_TRUE(unnamedRow);
    EXPECT_EQ(unnamedRow->name, QString());
}

TEST(PresetLibraryRows, SelectionsKeepOnlyFoldersAndPresetsAndSuggestionsTheirLook)
{
    GuiApplicationScope app;
    Tree tree;
    auto backup = std::make_shared<PresetList::BackupNode>(std::make_shared<Backup>("b", ""));
    // Five nodes go in and three rows come out: the pedal folder and the backup are dropped, and
    // the rest keep their order. A row's index is therefore not the index of its node in the
    // input.
    const auto rows = W::convertCPPNodes({tree.pedal, tree.a, backup, tree.live, tree.solo});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->name, QStringLiteral("A"));
    EXPECT_EQ(rows[1]->name, QStringLiteral("Live"));
    EXPECT_EQ(rows[2]->name, QStringLiteral("Solo"));

    // A suggestion is made from the device type alone, with no node behind it, and must look the
    // same as a pedal folder's row: same colour, same light content, no name.
    const auto pedal = W::pedalSuggestion(DC::Parrow);
    EXPECT_EQ(pedal->pedalType, UIPedalType::parrow);
    EXPECT_EQ(pedal->color, ColorConversion::createColor(DC::DeviceTypes::getPedalLogoColor(DC::Parrow)));
    EXPECT_EQ(pedal->lightContent, UIPedalTypeHelper::isLightContent(UIPedalType::parrow));
    EXPECT_FALSE(pedal->name);

    const PresetEngine ice = Engine::getEngine(1, DC::Parrow);
    const auto effect = W::effectSuggestion(ice);
    EXPECT_EQ(effect->engine, QString::fromStdString(ice.letter));
    EXPECT_EQ(effect->engineName, QString::fromStdString(ice.name));
    EXPECT_EQ(effect->color, ColorConversion::createColor(ice.color));
    // No preset stands behind an effect suggestion, so its number is -1, the same as for a preset
    // without one.
    EXPECT_EQ(effect->number, -1);
}
