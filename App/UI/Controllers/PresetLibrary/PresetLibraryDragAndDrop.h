#pragma once

#include "UI/Common/Widgets/EventFilteringViews.h"
#include "UI/Common/Models/PasteboardTypes.h"
#include "UI/Common/Models/UINode.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class NodeTableCellView;
class PresetLibraryPanelCommands;
class QMimeData;

// The library panel's side of drag and drop: the drag item of a row, which
// proposed drops its main table takes (a folder row or the gap under a row,
// within the dragged model's rows), the drop marker on the row concerned,
// and the drop, which moves the panel's own dragged rows or copies presets
// dragged in from the pedal preset list. The library logic keeps what is
// being dragged; this keeps the row a drop would go to. Main thread.
class PresetLibraryDragAndDrop {
public:
    using Rows = std::vector<std::shared_ptr<UINode>>;
    // The cell a table shows at that row; none when it shows none.
    using CellAt = std::function<NodeTableCellView*(int row)>;

    explicit PresetLibraryDragAndDrop(PresetLibraryPanelCommands& adapter) : adapter_(adapter) {}

    // The drag of row `row` of a table showing `rows` with `selectedRows`
    // selected; none for a row that is not a preset or a backup. The library
    // logic hears what is dragged: the row alone when it is not selected,
    // else the selection.
    std::optional<PasteboardWriter> pasteboardWriterForRow(const Rows& rows, const std::set<int>& selectedRows,
                                                           int row);

    // What a drop of `data` on (or above) row `row` of a table showing
    // `rows` would do: move (a drag from this panel), copy (from elsewhere)
    // or nothing. Marks the target row's cell and keeps the row the drop
    // would go to. `filterActive`: a search or filter narrows the rows.
    Qt::DropAction validateDrop(const Rows& rows, const QMimeData& data, int row, OrvelDropPosition position,
                                bool filterActive, const CellAt& cellAt);
    // The drop; true when it was taken. The table's selection is the
    // caller's to clear afterwards.
    bool acceptDrop(const QMimeData& data, const CellAt& cellAt);
    // Takes the drop marker off its cell.
    void hideSelector(const CellAt& cellAt);
    // Any drag a table took part in has ended.
    void draggingEnded();

    const std::shared_ptr<UINode>& draggedNode() const { return draggedNode_; }
    int anchorNodeIndex() const { return anchorNodeIndex_; }
    int prevDragOverIndex() const { return prevDragOverIndex_; }

    // Whether the drag-session border shows for a session that is active or not.
    static bool dragSessionBorderShown(bool dragSessionIsActive);

private:
    Qt::DropAction accepted() const { return draggedNode_ ? Qt::MoveAction : Qt::CopyAction; }
    void mark(int row, bool asFolder, const CellAt& cellAt);

    PresetLibraryPanelCommands& adapter_;
    std::shared_ptr<UINode> draggedNode_;
    int anchorNodeIndex_ = -1;
    int prevDragOverIndex_ = -1;
};
