/*
 * Checks the values and row models that the library tables are built from, mostly with plain calls
 * and no widget. Conversions, kind predicates and selections come first: numbers become enums or
 * are refused, lists of kinds are classed, and a set of selected rows is reduced to one. The row
 * models follow, with their defaults and then the comparison that decides whether two rows count
 * as the same. The last test makes a GUI application, because it asks rows for cells of a real
 * table view.
 */
#include "App/UI/GuiApplicationScope.h"
#include "UI/Common/Widgets/ViewUtilities.h"
#include "UI/Common/Models/LibraryStructs.h"
#include "UI/Common/Models/UINode.h"

#include <QTableView>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace LibraryStructs;
using K = UINodeType;

TEST(LibraryStructs, ConversionsAcceptExactlyTheirValues)
{
    // The result tests as false when a number is refused and equals the enumerator when it is
    // taken. That keeps a refusal apart from an enumerator numbered 0, such as plainFolder below.
    EXPECT_FALSE(makeUINodeType(-2));
    EXPECT_FALSE(makeUINodeType(8));
    EXPECT_EQ(makeUINodeType(-1), UINodeType::bin);
    EXPECT_EQ(makeUINodeType(6), UINodeType::spare);
    EXPECT_FALSE(makeUIFolderType(5));
    EXPECT_FALSE(makeUIFolderType(-1));
    EXPECT_EQ(makeUIFolderType(4), UIFolderType::pedalFolder);
    EXPECT_EQ(makeUIFolderType(0), UIFolderType::plainFolder);
    EXPECT_FALSE(makeSelectedTab(2));
    EXPECT_EQ(makeSelectedTab(1), SelectedTab::backups);
    EXPECT_FALSE(makeTableViewType(3));
}

TEST(LibraryStructs, KindPredicatesLookAtTheDistinctKinds)
{
    // A row gives the kinds, then the six expected answers in the order of the bool fields. They
    // are filled by position, so a new predicate needs its column at the same place in the struct
    // and in the rows.
    const struct {
        std::vector<UINodeType> kinds;
        bool pedalOnly, foldersOnly, presetsOnly, backupOnly, foldersAndPresets, pedalAndOther;
    } cases[] = {
        {{}, false, false, false, false, false, false},
        {{K::preset, K::preset, K::preset}, false, false, true, false, false, false},
        {{K::folder, K::preset, K::folder}, false, false, false, false, true, false},
        {{K::pedal, K::pedal}, true, false, false, false, false, false},
        {{K::pedal, K::bin}, false, false, false, false, false, true},
        {{K::folder, K::preset, K::backup}, false, false, false, false, false, false},
        {{K::backup}, false, false, false, true, false, false},
        {{K::folder}, false, true, false, false, false, false},
    };
    // An empty list answers false throughout, so the "only" predicates do not hold for nothing at
    // all. A third kind spoils a pair: folder, preset and backup together match none of the six.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(isContainsPedalOnly(c.kinds), c.pedalOnly);
        EXPECT_EQ(isContainsFoldersOnly(c.kinds), c.foldersOnly);
        EXPECT_EQ(isContainsPresetsOnly(c.kinds), c.presetsOnly);
        EXPECT_EQ(isContainsBackupOnly(c.kinds), c.backupOnly);
        EXPECT_EQ(isContainsFoldersAndPresets(c.kinds), c.foldersAndPresets);
        EXPECT_EQ(isContainsPedalAndSomeOther(c.kinds), c.pedalAndOther);
    }
}

TEST(LibraryStructs, DeletionPredicatesAndSelections)
{
    auto kept = std::make_shared<UIFolderModel>();
    auto gone = std::make_shared<UIPresetModel>();
    gone->isDeleted = true;
    EXPECT_FALSE(isContainsDeletedNodesOnly({}));
    EXPECT_FALSE(isContainsDeletedAndNotDeletedNodes({}));
    EXPECT_TRUE(isContainsDeletedNodesOnly({gone, gone}));
    EXPECT_FALSE(isContainsDeletedNodesOnly({gone, kept}));
    EXPECT_TRUE(isContainsDeletedAndNotDeletedNodes({gone, kept}));
    EXPECT_FALSE(isContainsDeletedAndNotDeletedNodes({kept}));

    SelectedNodesSet set(TableViewType::main);
    // The node belongs to another table than the set, so its row 3 is dropped: row numbers of two
    // tables must not mix in one set.
    set.addIndex(SelectedNode(TableViewType::second, 3));
    EXPECT_TRUE(set.indexes.empty());
    const auto third = SelectedNodesSet::initFrom(SelectedNode(TableViewType::third, 4));
    EXPECT_EQ(third.tableViewType, TableViewType::third);
    EXPECT_EQ(third.indexes, (std::set<int>{4}));
    // The rows are kept sorted, so {7, 3, 9} gives row 3, the smallest, and not the 7 listed
    // first.
    EXPECT_EQ(SelectedNodesSet(TableViewType::main, {7, 3, 9}).convertToSelectedNode(),
              SelectedNode(TableViewType::main, 3, false));
    // An empty set gives row 0, so the result cannot tell "nothing selected" from "first row
    // selected".
    EXPECT_EQ(SelectedNodesSet(TableViewType::second).convertToSelectedNode(), SelectedNode(TableViewType::second, 0));
}

TEST(LibraryRowModels, FreshModelsCarryTheirDefaults)
{
    const UIPresetModel preset;
    EXPECT_EQ(preset.order, 0);
    EXPECT_EQ(preset.number, -1);
    EXPECT_EQ(preset.levelNode, 0);
    EXPECT_EQ(preset.nodeType(), UINodeType::preset);
    EXPECT_EQ(preset.pedalType, UIPedalType::undefined);
    // The name is optional: a fresh row has none at all, which the comparison of rows keeps apart
    // from an empty text.
    EXPECT_FALSE(preset.name);
    EXPECT_EQ(preset.color, QColor(Qt::green));
    EXPECT_EQ(preset.engine, "-");
    EXPECT_TRUE(preset.engineName.isEmpty());
    EXPECT_EQ(preset.engineRawValue, 0);
    EXPECT_FALSE(preset.isDeleted);

    const UIBackupModel backup;
    EXPECT_EQ(backup.date, "-");
    EXPECT_FALSE(backup.descriptionBackup);
    EXPECT_EQ(backup.nodeType(), UINodeType::backup);
    const UIPedalModel pedal(UIPedalType::osmuth);
    EXPECT_EQ(pedal.color, QColor(Qt::transparent));
    EXPECT_FALSE(pedal.logo);
    EXPECT_EQ(pedal.folderType, UIFolderType::pedalFolder);
    EXPECT_EQ(pedal.pedalType, UIPedalType::osmuth);
    EXPECT_EQ(pedal.number, -1);
    EXPECT_EQ(UIFolderModel().folderType, UIFolderType::namedFolder);
    const UIBinModel bin;
    EXPECT_EQ(bin.folderType, UIFolderType::namedFolder);
    EXPECT_EQ(bin.nodeType(), UINodeType::bin);
    // The bin is a folder by class and shares the folder's cell, so a cast to UIFolderModel does
    // not tell them apart; nodeType() does.
    EXPECT_NE(dynamic_cast<const UIFolderModel*>(&bin), nullptr);
    EXPECT_EQ(bin.cellIdentifier(), "FolderTableCellView");
    EXPECT_EQ(pedal.cellIdentifier(), "PedalTableCellView");
    EXPECT_EQ(preset.cellIdentifier(), "PresetTableCellView");
    EXPECT_EQ(backup.cellIdentifier(), "BackupTableCellView");
}

TEST(LibraryRowModels, EqualityGoesByDeletionNameKindOrderAndModel)
{
    const auto folder = [](std::optional<QString> name) {
        auto made = std::make_shared<UIFolderModel>();
        made->name = std::move(name);
        made->order = 2;
        made->pedalType = UIPedalType::osmuth;
        return made;
    };
    auto a = folder(QStringLiteral("Leads"));
    auto bin = std::make_shared<UIBinModel>();
    // Name, order and pedal type are copied from the folder, which leaves the kind as the
    // difference that counts.
    bin->name = a->name;
    bin->order = a->order;
    bin->pedalType = a->pedalType;
    EXPECT_FALSE(a->isNodeEqual(*bin));
    UIPedalModel pedal(UIPedalType::osmuth);
    pedal.name = a->name;
    pedal.order = 2;
    EXPECT_FALSE(pedal.isNodeEqual(*a));

    EXPECT_TRUE(folder(std::nullopt)->isNodeEqual(*folder(std::nullopt)));
    // An optional holding a null QString still holds a value, so it is not equal to no name.
    EXPECT_FALSE(folder(std::nullopt)->isNodeEqual(*folder(QString())));
    EXPECT_FALSE(folder(QStringLiteral("leads"))->isNodeEqual(*a));
    // Folding, counting and indenting keep a row's identity; so do parents.
    auto open = folder(QStringLiteral("Leads"));
    open->isOpen = true;
    open->count = 9;
    open->levelNode = 3;
    open->number = 4;
    EXPECT_TRUE(open->isNodeEqual(*a));
    auto deleted = folder(QStringLiteral("Leads"));
    deleted->isDeleted = true;
    EXPECT_FALSE(deleted->isNodeEqual(*a));
    auto moved = folder(QStringLiteral("Leads"));
    moved->order = 3;
    EXPECT_FALSE(moved->isNodeEqual(*a));
}

TEST(LibraryRowModels, ATableWithoutTheRowsCellGivesNone)
{
    // Qt needs the application before the first widget, and as the first local it is destroyed
    // after the table.
    GuiApplicationScope app;
    QTableView table;
    EXPECT_EQ(UIPresetModel().initPedalCell(&table), nullptr);
    // A cell that is not of the row's class is refused.
    addCellMaker(QStringLiteral("BackupTableCellView"), [](QWidget* parent) { return new QWidget(parent); });
    // With the identifier registered the table has a cell to offer, a plain QWidget, so this
    // nullptr comes about differently from the one above, where nothing was registered.
    registerCell(&table, QStringLiteral("BackupTableCellView"));
    EXPECT_EQ(UIBackupModel().initPedalCell(&table), nullptr);
}
