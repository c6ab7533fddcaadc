// Drags out of the library panel and drops into its main table: the drag
// item, the drop rules and their marker, and what a drop sends.

#include "App/UI/GuiApplicationScope.h"
#include "LibraryPanelTestSupport.h"
#include "SystemLayer/AppSettings.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryDragAndDrop.h"
#include "UI/Common/Widgets/LibraryCells/NodeTableCellView.h"

#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace librarytest;
using Strings = std::vector<std::string>;
using Drop = OrvelDropPosition;

namespace {

struct LibraryDragTest : ::testing::Test {
    LibraryDragTest()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        AppSettings::LeftPanel::saveSelectedTab(AppSettings::LeftPanel::SelectedTab::library);
        // 0 Osmuth  1 A  2 F  3 G  4 B  5 Parrow  6 P
        rows = {pedalFolder(UIPedalType::osmuth, 0, 2, true),
                preset("A", 1),
                folder("F", 2),
                folder("G", 3),
                preset(nullptr, 4),
                pedalFolder(UIPedalType::parrow, 5, 1, true),
                preset("P", 6, UIPedalType::parrow)};
    }
    Strings take()
    {
        Strings calls = std::move(logic.calls);
        logic.calls.clear();
        return calls;
    }
    NodeTableCellView* cellAt(int row)
    {
        if (row < 0 || row >= static_cast<int>(rows.size()))
            return nullptr;
        auto& cell = cells[row];
        if (!cell)
            cell = std::make_unique<NodeTableCellView>();
        return cell.get();
    }
    PresetLibraryDragAndDrop::CellAt cellLookup()
    {
        return [this](int row) { return cellAt(row); };
    }
    // Which marks the cells show, e.g. "2:frame 3:gap".
    std::string marks()
    {
        std::string text;
        for (auto& [row, cell] : cells) {
            if (!cell->selectorFrameView()->isHidden())
                text += (text.empty() ? "" : " ") + std::to_string(row) + ":frame";
            if (!cell->selectorView()->isHidden())
                text += (text.empty() ? "" : " ") + std::to_string(row) + ":gap";
        }
        return text;
    }
    // The drag the pedal preset list makes of its slots of a model.
    static std::unique_ptr<QMimeData> pedalDrag(UIPedalType pedal)
    {
        return std::unique_ptr<QMimeData>(PasteboardWriter::mimeData(
            {PasteboardWriter(static_cast<std::int64_t>(pedal), QStringLiteral("Slot"), 3, 1)}));
    }
    Qt::DropAction validate(const QMimeData& data, int row, Drop position, bool filter = false)
    {
        return dnd.validateDrop(rows, data, row, position, filter, cellLookup());
    }

    GuiApplicationScope app;
    QTemporaryDir settings;
    RecordingBridge logic;
    Panel panel{&logic};
    PresetLibraryDragAndDrop dnd{panel};
    Rows rows;
    std::map<int, std::unique_ptr<NodeTableCellView>> cells;
};

} // namespace

TEST_F(LibraryDragTest, OnlyPresetsAndBackupsAreDraggedAndTheLogicHearsWhich)
{
    panel.library.set(rows, LibraryModelType::main);
    for (const int row : {0, 2, 5})
        EXPECT_FALSE(dnd.pasteboardWriterForRow(rows, {}, row));
    EXPECT_FALSE(dnd.pasteboardWriterForRow({bin(0)}, {}, 0));
    EXPECT_FALSE(dnd.pasteboardWriterForRow(rows, {}, 9));
    EXPECT_TRUE(take().empty());
    EXPECT_FALSE(dnd.draggedNode());

    // An unselected preset goes alone; the size counts the selected presets.
    panel.selection = SelectedNodesSet(TableViewType::main, {1, 2, 6});
    auto item = dnd.pasteboardWriterForRow(rows, {1, 2, 6}, 4);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->presetName, QStringLiteral("EMPTY"));
    EXPECT_EQ(item->pedalType, static_cast<std::int64_t>(UIPedalType::osmuth));
    EXPECT_EQ(item->index, 4);
    EXPECT_EQ(item->selectionSize, 2);
    EXPECT_FALSE(item->isFolder);
    EXPECT_FALSE(item->isBackup);
    EXPECT_TRUE(item->fromLeftPanel);
    EXPECT_EQ(dnd.draggedNode(), rows[4]);
    // A selected one drags the selection.
    item = dnd.pasteboardWriterForRow(rows, {1, 2, 6}, 1);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->presetName, QStringLiteral("A"));
    EXPECT_EQ(take(), (Strings{"startDragSessionSingle 4 library", "startDragSession 1,2,6 library"}));

    // Nothing selected: a size of one; a backup says so.
    item = dnd.pasteboardWriterForRow({backup("Gig", 0)}, {}, 0);
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isBackup);
    EXPECT_EQ(item->selectionSize, 1);
    dnd.draggingEnded();
    EXPECT_FALSE(dnd.draggedNode());
    EXPECT_EQ(take(), (Strings{"startDragSessionSingle 0 library", "endDragSession"}));
}

TEST_F(LibraryDragTest, DropsAreTakenOnFoldersAndGapsOfTheDraggedModel)
{
    const auto osmuth = pedalDrag(UIPedalType::osmuth);
    const auto any = pedalDrag(UIPedalType::undefined);
    const auto parrow = pedalDrag(UIPedalType::parrow);
    const auto ruvenna = pedalDrag(UIPedalType::ruvenna);
    const struct {
        const char* what;
        const QMimeData* data;
        int row;
        Drop position;
        Qt::DropAction action;
        int anchor;
        const char* marks;
    } cases[] = {
        {"on a user folder", osmuth.get(), 2, Drop::on, Qt::CopyAction, 2, "2:frame"},
        {"on a preset keeps the folder marked", osmuth.get(), 1, Drop::on, Qt::CopyAction, 2, "2:frame"},
        {"on the model's pedal folder", osmuth.get(), 0, Drop::on, Qt::CopyAction, 0, "0:frame"},
        {"in the gap under a preset", osmuth.get(), 2, Drop::above, Qt::CopyAction, 1, "1:gap"},
        {"between two user folders", osmuth.get(), 3, Drop::above, Qt::IgnoreAction, 1, ""},
        {"between the pedal folder and a user folder", osmuth.get(), 1, Drop::above, Qt::CopyAction, 0, "0:gap"},
        {"on a row of another model", osmuth.get(), 6, Drop::on, Qt::IgnoreAction, 0, ""},
        {"in a gap under another model's row", osmuth.get(), 7, Drop::above, Qt::IgnoreAction, 0, ""},
        {"above the first row", osmuth.get(), 0, Drop::above, Qt::IgnoreAction, 0, ""},
        {"of no model: into the model's folder", any.get(), 5, Drop::on, Qt::CopyAction, -1, ""},
        {"a model without a row here, below the rows: into its folder", ruvenna.get(), 7, Drop::above, Qt::CopyAction,
         -1, ""},
        {"a model without a row here, in a gap: into its folder", ruvenna.get(), 2, Drop::above, Qt::CopyAction, -1,
         ""},
        {"a model with one row here: into its folder", parrow.get(), 6, Drop::on, Qt::CopyAction, 6, "5:frame"},
    };
    // The Parrow has two rows here; with one it goes into its folder alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.data == parrow.get())
            rows.pop_back();
        EXPECT_EQ(validate(*c.data, c.row, c.position), c.action);
        if (c.data == parrow.get()) {
            EXPECT_EQ(dnd.anchorNodeIndex(), -1);
            EXPECT_EQ(marks(), "");
            continue;
        }
        EXPECT_EQ(dnd.anchorNodeIndex(), c.anchor);
        EXPECT_EQ(marks(), c.marks);
    }
}

TEST_F(LibraryDragTest, TheGapAfterAUserFolderAtTheEndAndEmptyOrRefusingTablesAreDecidedAtOnce)
{
    const auto osmuth = pedalDrag(UIPedalType::osmuth);
    rows.resize(4); // ... 3 G, the last row
    EXPECT_EQ(validate(*osmuth, 4, Drop::above), Qt::IgnoreAction);
    rows.resize(2); // ... 1 A, the last row
    EXPECT_EQ(validate(*osmuth, 2, Drop::above), Qt::CopyAction);
    EXPECT_EQ(dnd.anchorNodeIndex(), 1);

    // An empty table takes the drop into the model's folder.
    EXPECT_EQ(dnd.validateDrop({}, *osmuth, 0, Drop::above, false, {}), Qt::CopyAction);
    EXPECT_EQ(dnd.anchorNodeIndex(), -1);

    // A filter, the backups tab, an empty drag or one without a model refuse.
    EXPECT_EQ(validate(*osmuth, 1, Drop::on, true), Qt::IgnoreAction);
    QMimeData nothing;
    EXPECT_EQ(validate(nothing, 1, Drop::on), Qt::IgnoreAction);
    QMimeData noModel;
    noModel.setData(PasteboardTypes::tableViewIndex, "1");
    EXPECT_EQ(validate(noModel, 1, Drop::on), Qt::IgnoreAction);
    AppSettings::LeftPanel::saveSelectedTab(AppSettings::LeftPanel::SelectedTab::backups);
    EXPECT_EQ(validate(*osmuth, 1, Drop::on), Qt::IgnoreAction);
    EXPECT_FALSE(PresetLibraryDragAndDrop::dragSessionBorderShown(true));
    AppSettings::LeftPanel::saveSelectedTab(AppSettings::LeftPanel::SelectedTab::library);
    EXPECT_TRUE(PresetLibraryDragAndDrop::dragSessionBorderShown(true));
    EXPECT_FALSE(PresetLibraryDragAndDrop::dragSessionBorderShown(false));
}

TEST_F(LibraryDragTest, APanelDragMovesByItsOwnModelAndTheDropSendsWhereTheAnchorIs)
{
    panel.library.set(rows, LibraryModelType::main);
    // An Osmuth preset dragged from here: its model decides, whatever the drag says.
    auto item = dnd.pasteboardWriterForRow(rows, {}, 1);
    ASSERT_TRUE(item);
    const std::unique_ptr<QMimeData> own(PasteboardWriter::mimeData({*item}));
    const auto parrowDrag = pedalDrag(UIPedalType::parrow);
    EXPECT_EQ(validate(*own, 3, Drop::on), Qt::MoveAction);
    EXPECT_EQ(validate(*parrowDrag, 5, Drop::on), Qt::IgnoreAction) << "the dragged node's model";
    EXPECT_EQ(dnd.anchorNodeIndex(), 3);
    take();
    EXPECT_TRUE(dnd.acceptDrop(*own, cellLookup()));
    EXPECT_EQ(take(), (Strings{"reorderNodesList 3", "endDragSession"}));
    EXPECT_EQ(dnd.anchorNodeIndex(), -1);
    EXPECT_FALSE(dnd.draggedNode());
    EXPECT_EQ(marks(), "");

    // A panel drag whose anchor is none moves nothing, but still ends.
    dnd.pasteboardWriterForRow(rows, {}, 1);
    take();
    EXPECT_TRUE(dnd.acceptDrop(*own, cellLookup()));
    EXPECT_EQ(take(), (Strings{"endDragSession"}));

    // From the pedal list: copied into the marked folder, or the model's own.
    const auto osmuth = pedalDrag(UIPedalType::osmuth);
    EXPECT_EQ(validate(*osmuth, 2, Drop::on), Qt::CopyAction);
    EXPECT_TRUE(dnd.acceptDrop(*osmuth, cellLookup()));
    EXPECT_TRUE(dnd.acceptDrop(*osmuth, cellLookup()));
    QMimeData nothing;
    EXPECT_FALSE(dnd.acceptDrop(nothing, cellLookup()));
    EXPECT_EQ(take(),
              (Strings{"copyFromPedalPresets 2", "endDragSession", "copyFromPedalPresets -1", "endDragSession"}));
}

TEST_F(LibraryDragTest, TheMarkerMovesOnlyWhenItsRowChanges)
{
    const auto osmuth = pedalDrag(UIPedalType::osmuth);
    validate(*osmuth, 2, Drop::on);
    cells[2]->setDragOverFrame(false); // a cell changed behind the marker's back is not touched again
    validate(*osmuth, 2, Drop::on);
    EXPECT_EQ(marks(), "");
    validate(*osmuth, 4, Drop::above);
    EXPECT_EQ(marks(), "3:gap");
    EXPECT_EQ(dnd.prevDragOverIndex(), 3);
    // A marked row without a cell now keeps its mark until it has one.
    dnd.hideSelector({});
    EXPECT_EQ(dnd.prevDragOverIndex(), 3);
    dnd.hideSelector(cellLookup());
    EXPECT_EQ(dnd.prevDragOverIndex(), -1);
    EXPECT_EQ(marks(), "");
}
