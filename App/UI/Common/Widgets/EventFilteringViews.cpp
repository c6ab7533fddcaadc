/*
 * Holds small widgets that swallow or pass on pointer events, a colour-filled view that enters
 * itself in a collection, and a one-column table whose rows are drawn by widgets from a data
 * source. The table leaves selection, scrolling and row geometry to QTableView, while layoutCells
 * places widgets over the rows in view and recycle keeps the departed ones for makeView. The first
 * setDataSource creates the model, and reloading, scrolling and resizing then lead to layoutCells.
 * Mouse, key and drag events become calls on the data source and the delegate, with buttonHeld_
 * and pressSelection_ deciding when a selection counts as settled.
 */
#include "UI/Common/Widgets/EventFilteringViews.h"

#include "UI/Common/Widgets/ContextMenu/ContextMenuKeys.h"

#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Widgets/ViewUtilities.h"

#include <QAbstractTableModel>
#include <QCursor>
#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <limits>

MouseIgnoreView::MouseIgnoreView(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

// An accepted mouse event is not passed on to the parent widget, so nothing behind this view
// reacts to it.
void MouseIgnoreView::mousePressEvent(QMouseEvent* event) { event->accept(); }
void MouseIgnoreView::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void MouseIgnoreView::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
void MouseIgnoreView::mouseMoveEvent(QMouseEvent* event) { event->accept(); }
void MouseIgnoreView::enterEvent(QEnterEvent* event) { event->accept(); }
void MouseIgnoreView::leaveEvent(QEvent* event) { event->accept(); }

// Only the left button stops here. The base handler ignores the others, which lets them travel on
// to the parent.
void BlockUserInteractionView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        QWidget::mousePressEvent(event);
}

InterractionTransparentView::InterractionTransparentView(QWidget* parent) : QWidget(parent)
{
    // Mouse events go to whatever lies beneath, for this widget and its children alike.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

CollectionViewWithoutScroll::CollectionViewWithoutScroll(QWidget* parent) : QListView(parent)
{
    setViewMode(QListView::IconMode);
}

// Accepted but not acted on: the wheel neither moves this list nor reaches a scroll area around
// it.
void CollectionViewWithoutScroll::wheelEvent(QWheelEvent* event) { event->accept(); }

// ---- OrvelTableView

std::optional<PasteboardWriter> OrvelTableViewDataSource::pasteboardWriterForRow(OrvelTableView*, int)
{
    // A row without a writer cannot start a drag, and dragData leaves it out of a dragged
    // selection.
    return std::nullopt;
}
Qt::DropAction OrvelTableViewDataSource::validateDrop(OrvelTableView*, const QMimeData&, int, OrvelDropPosition)
{
    return Qt::IgnoreAction;
}
bool OrvelTableViewDataSource::acceptDrop(OrvelTableView*, const QMimeData&, int, OrvelDropPosition) { return false; }
// A negative height means no opinion: reloadData then leaves the row at the height its section
// already has.
int OrvelTableViewDataSource::heightOfRow(OrvelTableView*, int) { return -1; }
// Null makes reloadData ask heightOfRow for each row instead of heightOfKind for each kind.
const std::vector<std::uint8_t>* OrvelTableViewDataSource::rowKinds(OrvelTableView*) { return nullptr; }
int OrvelTableViewDataSource::heightOfKind(OrvelTableView*, std::uint8_t) { return -1; }
// A row without an identity gives up its cell at a reload; the cell goes back to the kept ones.
const void* OrvelTableViewDataSource::rowIdentity(OrvelTableView*, int) { return nullptr; }
// False means the held cell was not brought up to date, so heldCellFor puts it away and viewForRow
// is asked instead.
bool OrvelTableViewDataSource::refreshViewForRow(OrvelTableView*, int, QWidget*) { return false; }
void OrvelTableViewDataSource::selectionDidChange(OrvelTableView*) {}
void OrvelTableViewDataSource::selectionIsChanging(OrvelTableView*) {}
void OrvelTableViewDataSource::doubleAction(OrvelTableView*, int) {}
QString OrvelTableViewDataSource::accessibleText(OrvelTableView*, int) { return {}; }

// The one-column rows of a data source; the cells draw everything.
class OrvelTableView::Rows : public QAbstractTableModel {
public:
    explicit Rows(OrvelTableView* table) : QAbstractTableModel(table), table_(table) {}
    // A model reset also makes the view drop its selection and current row, so a caller who wants
    // them back must select again after a reload.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        OrvelTableViewDataSource* source = table_->dataSource();
        // The count is asked of the source at each call and never stored. Without a source, or
        // below a row, there are no rows, and a negative answer counts as zero.
        return parent.isValid() || !source ? 0 : std::max(0, source->numberOfRows(table_));
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        OrvelTableViewDataSource* source = table_->dataSource();
        if (role != Qt::AccessibleTextRole || !source || !index.isValid())
            return {};
        return source->accessibleText(table_, index.row());
    }
    QVariant headerData(int, Qt::Orientation, int) const override { return {}; }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled : Qt::NoItemFlags;
    }

private:
    OrvelTableView* table_;
};

namespace {
// How close to a row's top or bottom edge a drop counts as between rows.
constexpr int kDropEdge = 4;
} // namespace

// Tab and Backtab leave the table for the next control; the arrow keys walk its rows.
OrvelTableView::OrvelTableView(QWidget* parent) : QTableView(parent) { setTabKeyNavigation(false); }

OrvelTableView::~OrvelTableView() = default;

void OrvelTableView::setDataSource(OrvelTableViewDataSource* source)
{
    dataSource_.set(source);
    placedKinds_.clear();
    if (!rows_) {
        // Made once and kept when the source changes, as it reads the source through the table.
        // The source must already be set here, since setModel asks for the row count.
        rows_ = new Rows(this);
        setModel(rows_);
        horizontalHeader()->hide();
        verticalHeader()->hide();
        horizontalHeader()->setStretchLastSection(true);
        // Fixed stops the user from resizing rows; resizeSection still works from code.
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        verticalHeader()->setDefaultSectionSize(rowHeight_);
        // Held as a number: left to the style, every resizeSection would
        // measure the header's font again.
        verticalHeader()->setMinimumSectionSize(verticalHeader()->minimumSectionSize());
        setShowGrid(false);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        setDragEnabled(true);
        setDragDropMode(QAbstractItemView::DragDrop);
        setDropIndicatorShown(false);
    }
    reloadData();
}

// Heights placed for single rows or kinds are lost here until the next reloadData. The remembered
// kinds are dropped because they would make that reload skip rows whose height has just been
// overwritten.
void OrvelTableView::setRowHeight(int height)
{
    // The header sets every section to the new height.
    placedKinds_.clear();
    rowHeight_ = height;
    // resizeSection never goes below the minimum, so it must come down for low rows: with a
    // minimum of 20, a height of 16 lowers it to 16, while a height of 40 leaves it at 20.
    verticalHeader()->setMinimumSectionSize(std::min(height, verticalHeader()->minimumSectionSize()));
    verticalHeader()->setDefaultSectionSize(height);
    layoutCells();
}

// Reuse depends on the object name: recycle files a cell under its objectName, so a cell is found
// again only if that equals the identifier. Cells destroyed in the meantime are dropped on the
// way. A reused cell comes back hidden and with its old content, which the caller has to replace.
QWidget* OrvelTableView::makeView(const QString& identifier)
{
    auto& kept = kept_[identifier];
    while (!kept.isEmpty()) {
        QPointer<QWidget> cell = kept.takeLast();
        if (cell)
            return cell;
    }
    return makeViewWithIdentifier(this, identifier, viewport());
}

QWidget* OrvelTableView::viewAtRow(int row) const
{
    const auto found = shown_.constFind(row);
    return found == shown_.constEnd() ? nullptr : found->data();
}

// Searches the shown cells only, so a cell that is held or put away gives -1.
int OrvelTableView::rowForView(const QWidget* cell) const
{
    if (!cell)
        return -1;
    for (auto it = shown_.constBegin(); it != shown_.constEnd(); ++it)
        if (it->data() == cell)
            return it.key();
    return -1;
}

// Hides the cell without deleting it. The identity goes first, so that a later user of the same
// widget does not inherit the old row's identity.
void OrvelTableView::recycle(QWidget* cell)
{
    if (!cell)
        return;
    identities_.remove(cell);
    cell->hide();
    kept_[cell->objectName()].append(cell);
}

void OrvelTableView::reloadData()
{
    // The shown cells of rows with an identity are held for the rows of the
    // same identity after the reload; the others are put away.
    held_.clear();
    for (const auto& cell : std::as_const(shown_)) {
        const auto identity = cell ? identities_.constFind(cell.data()) : identities_.constEnd();
        // Of two shown cells with the same identity only the first met is held; the other is put
        // away.
        if (identity != identities_.constEnd() && !held_.contains(*identity))
            held_.insert(*identity, cell);
        else
            recycle(cell);
    }
    // Emptied before the reset, so that a layout run during it cannot find a cell under an
    // outdated row number.
    shown_.clear();
    if (rows_)
        rows_->reset();
    if (OrvelTableViewDataSource* source = dataSource_.get(); source && rows_) {
        // With its updates off the header only records each height: a shown
        // header would place every section again at each one. A reset keeps
        // the heights of the rows it keeps: a height is set where it differs.
        QHeaderView* header = verticalHeader();
        const bool updating = header->updatesEnabled();
        header->setUpdatesEnabled(false);
        const int count = numberOfRows();
        const auto place = [header](int row, int height) {
            if (height >= 0 && header->sectionSize(row) != height)
                header->resizeSection(row, height);
        };
        int row = 0;
        if (const std::vector<std::uint8_t>* kinds = source->rowKinds(this)) {
            std::array<int, 256> heights;
            heights.fill(unasked);
            // The list of kinds may be shorter or longer than the table. With 10 rows and 7 kinds,
            // rows 0 to 6 are placed by kind and rows 7 to 9 by heightOfRow; surplus kinds are
            // ignored.
            const int known = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(count), kinds->size()));
            // A reset keeps the sections of the rows it keeps, with the
            // heights placed at the last reload: a row of the kind placed
            // there, that kind's height unchanged, needs no look at all.
            const int kept =
                static_cast<int>(std::min<std::size_t>(placedKinds_.size(), static_cast<std::size_t>(known)));
            for (; row < known; ++row) {
                const std::uint8_t kind = (*kinds)[static_cast<std::size_t>(row)];
                int& height = heights[kind];
                // The source is asked once for a kind in a reload: thousands of rows of three
                // kinds take three calls.
                if (height == unasked)
                    height = source->heightOfKind(this, kind);
                // If the kinds were 0, 1, 1 and are now 0, 1, 0, with unchanged heights, rows 0
                // and 1 are skipped and only row 2 is placed.
                if (row < kept && placedKinds_[static_cast<std::size_t>(row)] == kind && placedHeights_[kind] == height)
                    continue;
                place(row, height);
            }
            // Must describe exactly the heights now in the header, since the next reload trusts
            // it. Rows placed by heightOfRow are left out and so are compared again.
            placedKinds_.assign(kinds->begin(), kinds->begin() + known);
            placedHeights_ = heights;
        } else {
            placedKinds_.clear();
        }
        for (; row < count; ++row)
            place(row, source->heightOfRow(this, row));
        header->setUpdatesEnabled(updating);
    }
    // Rows in view claim their held cells here. Whatever is still held afterwards belongs to rows
    // that are gone or out of view, and is put away.
    layoutCells();
    for (const auto& cell : std::as_const(held_))
        recycle(cell);
    held_.clear();
}

// Replaces the cell of one row without resetting the model, so selection and scroll position stay.
// The row's height is not asked again, and a row out of view needs no work.
void OrvelTableView::reloadData(int row)
{
    if (QWidget* cell = viewAtRow(row)) {
        shown_.remove(row);
        recycle(cell);
    }
    layoutCells();
}

int OrvelTableView::numberOfRows() const { return rows_ ? rows_->rowCount() : model() ? model()->rowCount() : 0; }

void OrvelTableView::layoutCells()
{
    OrvelTableViewDataSource* source = dataSource_.get();
    if (!rows_ || !source)
        return;
    const int count = numberOfRows();
    int first = rowAt(0);
    int last = rowAt(viewport()->height() - 1);
    // rowAt gives -1 where no row lies. Three rows of 20 in a viewport 100 high leave the bottom
    // empty, so last becomes 2. An empty table gets first 0 and last -1, and the loop below does
    // nothing.
    if (first < 0)
        first = count > 0 && rowViewportPosition(0) >= 0 ? 0 : count;
    if (last < 0)
        last = count - 1;
    // Cells of rows gone from view are kept for others.
    for (auto it = shown_.begin(); it != shown_.end();) {
        // Done before new rows are filled, so their cells can be reused at once: scrolling from
        // rows 0-9 to 2-11 frees two cells that makeView can hand to rows 10 and 11. A cell
        // destroyed elsewhere just loses its entry.
        if (it.key() < first || it.key() > last || !it->data()) {
            recycle(it->data());
            it = shown_.erase(it);
        } else {
            ++it;
        }
    }
    for (int row = first; row <= last && row < count; ++row) {
        QWidget* cell = viewAtRow(row);
        // Held cells exist only during reloadData; at other times a missing cell comes straight
        // from the source.
        if (!cell && !held_.isEmpty())
            cell = heldCellFor(*source, row);
        if (!cell) {
            // A null answer leaves the row without a cell, and the source is asked again at the
            // next layout.
            cell = source->viewForRow(this, row);
            if (!cell)
                continue;
            // The table takes the pointer: presses, drags and double clicks are its own.
            cell->setParent(viewport());
            cell->setAttribute(Qt::WA_TransparentForMouseEvents);
            // Recorded for the next reloadData. The remove matters too: a new widget at the
            // address of a destroyed one would otherwise pass for the old row.
            if (const void* identity = source->rowIdentity(this, row))
                identities_.insert(cell, identity);
            else
                identities_.remove(cell);
            shown_.insert(row, cell);
        }
        // Repeated for cells already shown, because scrolling and height changes move their rows.
        cell->setGeometry(visualRect(rows_->index(row, 0)));
        cell->show();
    }
}

// Gives a row the cell that showed the same identity before the reload, or null if there is none
// or the source declines to refresh it.
QWidget* OrvelTableView::heldCellFor(OrvelTableViewDataSource& source, int row)
{
    const void* identity = source.rowIdentity(this, row);
    const auto found = identity ? held_.find(identity) : held_.end();
    if (found == held_.end())
        return nullptr;
    const QPointer<QWidget> cell = found.value();
    // Taken out at once, so that no second row can claim the cell and the end of reloadData does
    // not put it away while it is shown.
    held_.erase(found);
    if (!cell)
        return nullptr;
    if (!source.refreshViewForRow(this, row, cell)) {
        recycle(cell);
        return nullptr;
    }
    shown_.insert(row, cell);
    return cell;
}

void OrvelTableView::scrollContentsBy(int dx, int dy)
{
    // The base class goes first here and in the two handlers below: layoutCells reads row
    // positions, which must already be the new ones.
    QTableView::scrollContentsBy(dx, dy);
    layoutCells();
}

void OrvelTableView::updateGeometries()
{
    QTableView::updateGeometries();
    layoutCells();
}

void OrvelTableView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    layoutCells();
}

QList<int> OrvelTableView::selectedRowIndexes() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    // Read from the selection's ranges: the selection model's own list of
    // selected rows looks every row up in every range, which for the
    // thousands of rows an import selects took seconds.
    for (const QItemSelectionRange& range : selectionModel()->selection())
        if (range.isValid() && !range.parent().isValid())
            for (int row = range.top(); row <= range.bottom(); ++row)
                rows.append(row);
    // The order and the lack of duplicates are relied on, as the press and release handlers
    // compare such lists with !=. Ranges 4-6 and 5-8 give 4, 5, 6, 7, 8.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// Rows out of range and duplicates are dropped: with 10 rows, the list 7, 3, 4, 4, -1 selects the
// ranges 3-4 and 7. An empty list clears the selection unless extend is set.
void OrvelTableView::selectRowIndexes(const QList<int>& rows, bool extend)
{
    if (!selectionModel() || !model())
        return;
    const int count = model()->rowCount();
    QList<int> wanted;
    for (const int row : rows)
        if (row >= 0 && row < count)
            wanted.append(row);
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    // One range for each run of neighbouring rows.
    QItemSelection selection;
    for (qsizetype first = 0; first < wanted.size();) {
        qsizetype last = first;
        while (last + 1 < wanted.size() && wanted[last + 1] == wanted[last] + 1)
            ++last;
        selection.append(QItemSelectionRange(model()->index(wanted[first], 0), model()->index(wanted[last], 0)));
        first = last + 1;
    }
    selectionModel()->select(selection, (extend ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect) |
                                            QItemSelectionModel::Rows);
}

void OrvelTableView::deselectAll()
{
    if (selectionModel())
        selectionModel()->clearSelection();
}

void OrvelTableView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QTableView::selectionChanged(selected, deselected);
    OrvelTableViewDataSource* source = dataSource_.get();
    if (!source)
        return;
    // While the button is held the selection is still being chosen; its
    // release settles it.
    if (buttonHeld_)
        source->selectionIsChanging(this);
    else
        source->selectionDidChange(this);
}

void OrvelTableViewDelegate::contextMenuKey(OrvelTableView*, int, QPoint) {}

// The row that a keyboard command is meant for: the current row if it is selected, else the
// topmost selected one, else -1. The current row can lie outside the selection, as
// selectRowIndexes does not move it.
int OrvelTableView::focusedRow() const
{
    const QList<int> rows = selectedRowIndexes();
    const QModelIndex current = currentIndex();
    if (current.isValid() && rows.contains(current.row()))
        return current.row();
    return rows.isEmpty() ? -1 : rows.front();
}

bool OrvelTableView::event(QEvent* event)
{
    if (ContextMenuKeys::asksForMenu(event)) {
        event->accept();
        const int row = focusedRow();
        OrvelTableViewDelegate* delegate = delegate_.get();
        // Still reported as handled, so the key does not go on to the parent widget.
        if (!delegate || row < 0)
            return true;
        // Scrolled into view first, because the rectangle below is relative to the viewport and
        // would otherwise lie outside it.
        scrollTo(model()->index(row, 0));
        // Where a click would open it: a little way into the row, on its middle.
        const QRect box = visualRect(model()->index(row, 0));
        // A quarter of the width but at most 40: a row 100 wide gives 25, one 300 wide gives 40.
        const QPoint at(box.left() + std::min(box.width() / 4, 40), box.center().y());
        clickedRow_ = row;
        delegate->contextMenuKey(this, row, viewport()->mapToGlobal(at));
        return true;
    }
    return QTableView::event(event);
}

void OrvelTableView::mousePressEvent(QMouseEvent* event)
{
    const int row = rowAt(static_cast<int>(event->position().y()));
    clickedRow_ = row;
    // A press with Control counts as a right click and returns before the base class sees it, so
    // the selection stays as it was.
    if (row >= 0 && (event->modifiers() & Qt::ControlModifier)) {
        if (OrvelTableViewDelegate* delegate = delegate_.get())
            delegate->rightClick(this, row, event);
        event->accept();
        return;
    }
    // Both must be set before the base handler runs: it changes the selection, and
    // selectionChanged reads buttonHeld_ to tell a passing change from a settled one.
    pressSelection_ = selectedRowIndexes();
    buttonHeld_ = event->button() == Qt::LeftButton;
    QTableView::mousePressEvent(event);
}

void OrvelTableView::mouseReleaseEvent(QMouseEvent* event)
{
    // Already false if startDrag ran, so a release after a drag reports neither a settled
    // selection nor a click.
    const bool held = buttonHeld_;
    QTableView::mouseReleaseEvent(event);
    buttonHeld_ = false;
    // One settled report for the whole gesture, and only if the rows differ from those at the
    // press: pressing the sole selected row again reports nothing.
    if (OrvelTableViewDataSource* source = dataSource_.get(); source && held && pressSelection_ != selectedRowIndexes())
        source->selectionDidChange(this);
    if (held && event->button() == Qt::LeftButton)
        Q_EMIT rowClicked(clickedRow_, event->position().toPoint());
}

void OrvelTableView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Is -1 below the last row, and is passed to the source all the same. The base handler is then
    // skipped and buttonHeld_ stays false, so the second release emits no further rowClicked.
    clickedRow_ = rowAt(static_cast<int>(event->position().y()));
    if (OrvelTableViewDataSource* source = dataSource_.get(); source && event->button() == Qt::LeftButton) {
        source->doubleAction(this, clickedRow_);
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void OrvelTableView::keyPressEvent(QKeyEvent* event)
{
    OrvelTableViewDataSource* source = dataSource_.get();
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier, which is masked out; with Shift or another
    // modifier the key goes to the base class.
    if (source && enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Return on one selected row acts as a double click on it.
        const QList<int> rows = selectedRowIndexes();
        if (rows.size() == 1) {
            clickedRow_ = rows.front();
            source->doubleAction(this, clickedRow_);
        }
        // Taken even when no row or several rows are selected, in which case nothing happens.
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// For a row from 40 to 60, y 43 is above that row, y 50 is on it, and y 56 is above the next one.
// Below the last row the target is the row count, which means the end.
std::pair<int, OrvelDropPosition> OrvelTableView::dropTarget(QPoint point) const
{
    const int row = rowAt(point.y());
    if (row < 0)
        return {numberOfRows(), OrvelDropPosition::above};
    const int top = rowViewportPosition(row);
    const int bottom = top + rowHeight(row);
    // Near a row's bottom edge is the gap above the next row.
    if (bottom - point.y() <= kDropEdge)
        return {row + 1, OrvelDropPosition::above};
    return {row, point.y() - top < kDropEdge ? OrvelDropPosition::above : OrvelDropPosition::on};
}

// The pressed row decides: without a writer there is no drag. If it is selected, the whole
// selection goes along in row order; otherwise it goes alone. The result belongs to the caller.
QMimeData* OrvelTableView::dragData(int row)
{
    OrvelTableViewDataSource* source = dataSource_.get();
    if (!source || row < 0)
        return nullptr;
    std::vector<PasteboardWriter> items;
    const QList<int> selection = selectedRowIndexes();
    const auto first = source->pasteboardWriterForRow(this, row);
    if (!first)
        return nullptr;
    if (!selection.contains(row)) {
        items.push_back(*first);
    } else {
        for (const int selected : selection) {
            if (selected == row) {
                items.push_back(*first);
                continue;
            }
            if (auto item = source->pasteboardWriterForRow(this, selected))
                items.push_back(std::move(*item));
        }
    }
    return PasteboardWriter::mimeData(items);
}

void OrvelTableView::startDrag(Qt::DropActions)
{
    // A drag settles the selection the press made.
    if (buttonHeld_) {
        // Cleared before the drag begins, since selection changes from here on are no longer part
        // of the press.
        buttonHeld_ = false;
        if (OrvelTableViewDataSource* source = dataSource_.get(); source && pressSelection_ != selectedRowIndexes())
            source->selectionDidChange(this);
        pressSelection_ = selectedRowIndexes();
    }
    QMimeData* data = dragData(clickedRow_);
    if (!data)
        return;
    auto* drag = new QDrag(this);
    // The drag takes ownership of the data.
    drag->setMimeData(data);
    if (QWidget* cell = viewAtRow(clickedRow_)) {
        QPixmap picture = cell->grab();
        drag->setPixmap(picture);
        // The pointer's place within the cell, so the picture hangs from the pointer where the row
        // was grabbed.
        drag->setHotSpot(cell->mapFromGlobal(QCursor::pos()));
    }
    // Returns only when the drag is over. If it was dropped on this same table, dropped has
    // already told the delegate with an event, so the delegate must accept a second call, with
    // null.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    // Dropped anywhere or cancelled, the drag has ended.
    if (OrvelTableViewDelegate* delegate = delegate_.get())
        delegate->draggingEnded(nullptr);
}

void OrvelTableView::dragEnterEvent(QDragEnterEvent* event)
{
    if (OrvelTableViewDelegate* delegate = delegate_.get())
        (void)delegate->draggingEntered(event);
    // Drags of this program come in; what they may do is asked row by row.
    if (dataSource_.get() && event->source()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    // A drag from another program has no source widget and ends up here; the delegate has been
    // told of it but its answer is not used.
    event->setDropAction(Qt::IgnoreAction);
    event->ignore();
}

Qt::DropAction OrvelTableView::dragMoved(const QMimeData& data, QPoint viewportPoint)
{
    OrvelTableViewDataSource* source = dataSource_.get();
    if (!source)
        return Qt::IgnoreAction;
    const auto [row, position] = dropTarget(viewportPoint);
    const Qt::DropAction action = source->validateDrop(this, data, row, position);
    // Any answer other than copy or move, such as a link, is treated as a refusal.
    return action == Qt::CopyAction || action == Qt::MoveAction ? action : Qt::IgnoreAction;
}

bool OrvelTableView::dropped(const QMimeData& data, QPoint viewportPoint, QDropEvent* event)
{
    OrvelTableViewDataSource* source = dataSource_.get();
    bool taken = false;
    if (source) {
        const auto [row, position] = dropTarget(viewportPoint);
        taken = source->acceptDrop(this, data, row, position);
    }
    // Told after the source has dealt with the drop, and also when the drop was refused.
    if (OrvelTableViewDelegate* delegate = delegate_.get())
        delegate->draggingEnded(event);
    return taken;
}

void OrvelTableView::dragMoveEvent(QDragMoveEvent* event)
{
    const QMimeData* data = event->mimeData();
    const Qt::DropAction action = data ? dragMoved(*data, event->position().toPoint()) : Qt::IgnoreAction;
    if (action != Qt::IgnoreAction) {
        event->setDropAction(action);
        event->accept();
    } else {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    }
}

void OrvelTableView::dragLeaveEvent(QDragLeaveEvent* event)
{
    if (OrvelTableViewDelegate* delegate = delegate_.get())
        delegate->draggingExited(event);
}

void OrvelTableView::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    // A drop without data is refused, but the delegate still hears that the drag has ended.
    const bool taken = data ? dropped(*data, event->position().toPoint(), event)
                            : (delegate_.get() ? (delegate_.get()->draggingEnded(event), false) : false);
    if (taken) {
        // Reported as a copy even where dragMoved had answered with a move.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

// Holds its views weakly, so it does not keep them alive. Entries of destroyed views are cleared
// at each insertion, and a view already present keeps its place.
void OutletCollection::insert(QWidget* view)
{
    if (!view)
        return;
    views_.removeIf([](const QPointer<QWidget>& held) { return held.isNull(); });
    for (const auto& held : views_)
        if (held == view)
            return;
    views_.append(view);
}

VLView::VLView(QWidget* parent) : QWidget(parent), bgColor_(OrvelColors::accent2()) {}

void VLView::setContainer(OutletCollection* container)
{
    container_ = container;
    // Setting the same container again adds no second entry, as insert checks for it.
    if (container)
        container->insert(this);
}

void VLView::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), bgColor_); }
