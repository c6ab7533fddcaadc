/*
 * Carries a row drag from its start to the drop. pasteboardWriterForRow opens the session and
 * remembers the dragged node, validateDrop judges a place and notes the anchor row, and acceptDrop
 * acts on that anchor without looking at the place again, so validateDrop has to run first. A set
 * draggedNode_ marks a drag that began in this table; without it the drop is a copy from the
 * pedal's presets. prevDragOverIndex_ remembers the one row whose cell is marked, so that the mark
 * can be taken off later.
 */
#include "UI/Controllers/PresetLibrary/PresetLibraryDragAndDrop.h"

#include "SystemLayer/AppSettings.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryPanelCommands.h"
#include "UI/Common/Widgets/LibraryCells/NodeTableCellView.h"

#include <QMimeData>

#include <algorithm>

namespace {

bool backupsTabSaved()
{
    return AppSettings::LeftPanel::getSelectedTab() == AppSettings::LeftPanel::SelectedTab::backups;
}

bool isFolderLike(const UINode& row)
{
    return row.nodeType() == UINodeType::pedal || row.nodeType() == UINodeType::folder;
}

} // namespace

// Only presets and backups can be dragged; other rows give nullopt. This is more than a query: a
// successful call also starts the adapter's drag session.
std::optional<PasteboardWriter>
PresetLibraryDragAndDrop::pasteboardWriterForRow(const Rows& rows, const std::set<int>& selectedRows, int row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size() || !rows[static_cast<std::size_t>(row)])
        return std::nullopt;
    const auto& node = rows[static_cast<std::size_t>(row)];
    const bool backup = node->nodeType() == UINodeType::backup;
    if (node->nodeType() != UINodeType::preset && !backup)
        return std::nullopt;
    const auto presets = std::count_if(selectedRows.begin(), selectedRows.end(), [&rows](int selected) {
        return selected >= 0 && static_cast<std::size_t>(selected) < rows.size() &&
               rows[static_cast<std::size_t>(selected)] &&
               rows[static_cast<std::size_t>(selected)]->nodeType() == UINodeType::preset;
    });
    // A row outside the selection is dragged by itself, named by its `order`; a row inside it
    // starts the session without naming a row.
    if (!selectedRows.contains(row))
        adapter_.startDragSession(static_cast<int>(node->order));
    else
        adapter_.startDragSession();
    draggedNode_ = node;
    // The count covers selected presets only, so two presets and a folder give 2. With no preset
    // selected, as when a lone backup is dragged, it is raised to 1.
    return PasteboardWriter(static_cast<std::int64_t>(node->pedalType), node->name.value_or(QStringLiteral("EMPTY")),
                            row, false, backup, presets == 0 ? 1 : presets, true);
}

Qt::DropAction PresetLibraryDragAndDrop::validateDrop(const Rows& rows, const QMimeData& data, int row,
                                                      OrvelDropPosition position, bool filterActive,
                                                      const CellAt& cellAt)
{
    const int items = PasteboardTypes::itemCount(data);
    if (items == 0 || filterActive || backupsTabSaved())
        return Qt::IgnoreAction;
    std::optional<std::int64_t> dragged;
    // The first item that carries a pedal type decides the model for the whole drag.
    for (int item = 0; item < items && !dragged; ++item)
        dragged = PasteboardTypes::integer(data, PasteboardTypes::pedalType, item);
    if (!dragged)
        return Qt::IgnoreAction;
    const std::int64_t model = *dragged;
    // A row of another model than the dragged node's, or than the drag's.
    const auto differs = [this, model](const UINode& node) {
        // A model of -1 switches the second test off, leaving only the comparison with the dragged
        // node.
        return (draggedNode_ && node.pedalType != draggedNode_->pedalType) ||
               (model != -1 && model != static_cast<std::int64_t>(node.pedalType));
    };
    const auto at = [&rows](int index) -> std::shared_ptr<UINode> {
        if (index < 0 || static_cast<std::size_t>(index) >= rows.size())
            return nullptr;
        return rows[static_cast<std::size_t>(index)];
    };

    int ofModel = 0;
    // Only "fewer than two" matters, so counting stops at the second match. A pedal folder with
    // one visible preset already makes two.
    for (const auto& node : rows)
        if (node && static_cast<std::int64_t>(node->pedalType) == model && ++ofModel == 2)
            break;
    if (ofModel < 2) {
        // The model shows as its closed folder alone, or has no folder yet:
        // wherever it is dropped, into its pedal folder, which the drop makes
        // when there is none.
        hideSelector(cellAt);
        // With -1, acceptDrop asks for a copy into the pedal folder, or leaves the order alone if
        // the drag began here.
        anchorNodeIndex_ = -1;
        return Qt::CopyAction;
    }

    if (position == OrvelDropPosition::on) {
        const auto target = at(row);
        if (!target || differs(*target)) {
            hideSelector(cellAt);
            return Qt::IgnoreAction;
        }
        // Only a pedal or folder row becomes the anchor; on another row the earlier mark and
        // anchor stay.
        if (isFolderLike(*target)) {
            mark(row, true, cellAt);
            anchorNodeIndex_ = row;
        }
        return accepted();
    }

    // The gap above `row`: the row above it takes the items. Above the first
    // row there is none, and the drop is refused.
    const auto above = at(row - 1);
    if (!above || differs(*above)) {
        hideSelector(cellAt);
        return Qt::IgnoreAction;
    }
    // Past the last row, the row above stands in for the missing one below. With ten rows and row
    // 10, both are row 9, so the gap after a closing folder is refused by the next test.
    const auto below = static_cast<std::size_t>(row) == rows.size() ? above : at(row);
    if (below && below->nodeType() == UINodeType::folder && isFolderLike(*above)) {
        hideSelector(cellAt);
        return Qt::IgnoreAction;
    }
    // The gap above row 5 marks row 4 and anchors there.
    mark(row - 1, false, cellAt);
    anchorNodeIndex_ = row - 1;
    return accepted();
}

// Keeps at most one row marked by clearing the old mark first. The index is stored only if there
// was a cell to mark, so it always names a row that hideSelector has to undo.
void PresetLibraryDragAndDrop::mark(int row, bool asFolder, const CellAt& cellAt)
{
    if (row == prevDragOverIndex_)
        return;
    hideSelector(cellAt);
    if (NodeTableCellView* cell = cellAt ? cellAt(row) : nullptr) {
        if (asFolder)
            cell->setDragOverFrame(true);
        else
            cell->setDragOver(true);
        prevDragOverIndex_ = row;
    }
}

bool PresetLibraryDragAndDrop::acceptDrop(const QMimeData& data, const CellAt& cellAt)
{
    if (PasteboardTypes::itemCount(data) == 0)
        return false;
    if (draggedNode_) {
        draggedNode_.reset();
        // An anchor of -1 means nothing is to be moved, yet the session is still closed and the
        // drop reported as taken.
        if (anchorNodeIndex_ >= 0)
            adapter_.reorderNodesList(anchorNodeIndex_);
    } else {
        adapter_.copyFromPedalPresets(anchorNodeIndex_);
    }
    adapter_.endDragSession();
    hideSelector(cellAt);
    // Cleared so that the next drop cannot land on this one's row.
    anchorNodeIndex_ = -1;
    return true;
}

void PresetLibraryDragAndDrop::hideSelector(const CellAt& cellAt)
{
    if (prevDragOverIndex_ == -1)
        return;
    NodeTableCellView* cell = cellAt ? cellAt(prevDragOverIndex_) : nullptr;
    // Without a cell the index is kept, so a later call can still remove the mark.
    if (!cell)
        return;
    // The index does not tell which of the two looks was set, so both are cleared.
    cell->setDragOver(false);
    cell->setDragOverFrame(false);
    prevDragOverIndex_ = -1;
}

void PresetLibraryDragAndDrop::draggingEnded()
{
    // Were the node kept, the next drop from elsewhere would be taken for a reorder.
    draggedNode_.reset();
    adapter_.endDragSession();
}

bool PresetLibraryDragAndDrop::dragSessionBorderShown(bool dragSessionIsActive)
{
    return dragSessionIsActive && !backupsTabSaved();
}
