#pragma once

#include "UI/Common/Models/PasteboardTypes.h"
#include "UI/Common/Support/WeakDelegate.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QListView>
#include <QObject>
#include <QPointer>
#include <QTableView>
#include <QWidget>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

class QDragEnterEvent;
class QDragLeaveEvent;
class QDropEvent;

// Swallows presses, releases, drags, moves, double presses and the pointer's
// entering and leaving; scrolls still go on.
class MouseIgnoreView : public QWidget {
    Q_OBJECT
public:
    explicit MouseIgnoreView(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

// Swallows presses of the primary button; everything else goes on.
class BlockUserInteractionView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// Never hit: mouse input goes to what lies beneath it.
class InterractionTransparentView : public QWidget {
    Q_OBJECT
public:
    explicit InterractionTransparentView(QWidget* parent = nullptr);
};

// A collection of items that swallows scrolling, so neither it nor a scroll
// area around it moves.
class CollectionViewWithoutScroll : public QListView {
    Q_OBJECT
public:
    explicit CollectionViewWithoutScroll(QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* event) override;
};

class OrvelTableView;
class QMimeData;

class OrvelTableViewDelegate {
public:
    virtual ~OrvelTableViewDelegate() = default;
    virtual Qt::DropActions draggingEntered(QDragEnterEvent* info) = 0;
    // `info` may be absent.
    virtual void draggingExited(QDragLeaveEvent* info) = 0;
    // A drop on the table, or the end of a drag the table started (`info`
    // absent then), dropped anywhere or cancelled.
    virtual void draggingEnded(QDropEvent* info) = 0;
    virtual void rightClick(OrvelTableView* sender, int row, QMouseEvent* event) = 0;
    // The context menu keys on the table, for its focused row (`row`), to
    // open at `globalPosition`, on that row; nothing by default.
    virtual void contextMenuKey(OrvelTableView* sender, int row, QPoint globalPosition);
};

// Where a drag hovers: on a row, or on the edge between two rows.
enum class OrvelDropPosition { on, above };

// What an OrvelTableView shows and how its rows take part in drags. Rows are
// one column; each visible row shows a cell widget the data source makes.
class OrvelTableViewDataSource {
public:
    virtual ~OrvelTableViewDataSource() = default;
    virtual int numberOfRows(OrvelTableView* table) = 0;
    // The cell of `row`, made with the table's makeView; none leaves the row blank.
    virtual QWidget* viewForRow(OrvelTableView* table, int row) = 0;
    // The height of `row`; below 0: the table's row height.
    virtual int heightOfRow(OrvelTableView* table, int row);
    // For rows whose height goes by their kind: the kind of each row, in row
    // order, and the height of each kind (below 0: the table's row height).
    // A reload then asks heightOfKind once per kind instead of heightOfRow
    // for every row (rows past the list's end are still asked for). None
    // (the default): every row is asked for.
    virtual const std::vector<std::uint8_t>* rowKinds(OrvelTableView* table);
    virtual int heightOfKind(OrvelTableView* table, std::uint8_t kind);
    // What a row shows, for keeping its cell through a reload: a reload holds
    // the cells it shows by the identity their rows had, and a row of the
    // same identity after it is offered the held cell (refreshViewForRow)
    // before viewForRow is asked. None (the default): every row gets its cell
    // from viewForRow.
    virtual const void* rowIdentity(OrvelTableView* table, int row);
    // Brings `cell`, made for a row of the same identity before the reload,
    // up to date for `row`; false: the cell is put away and viewForRow asked.
    virtual bool refreshViewForRow(OrvelTableView* table, int row, QWidget* cell);
    // The dragged row's item; none: the row is not dragged.
    virtual std::optional<PasteboardWriter> pasteboardWriterForRow(OrvelTableView* table, int row);
    virtual Qt::DropAction validateDrop(OrvelTableView* table, const QMimeData& data, int row,
                                        OrvelDropPosition position);
    virtual bool acceptDrop(OrvelTableView* table, const QMimeData& data, int row, OrvelDropPosition position);
    // The selection changed, or is changing while the pointer drags over rows.
    virtual void selectionDidChange(OrvelTableView* table);
    virtual void selectionIsChanging(OrvelTableView* table);
    // Double click, or Return on the table: the clicked row, -1 below the rows.
    virtual void doubleAction(OrvelTableView* table, int row);
    // What a screen reader says of the row.
    virtual QString accessibleText(OrvelTableView* table, int row);
};

// The table of the application's lists: a Control-press on a row goes to its
// delegate instead of selecting, and drags are reported to the delegate, as
// are the context menu keys (Shift+F10, the Menu key) for the focused row.
//
// With a data source it is a one-column list of rows of one height whose
// visible rows show cell widgets; cells that scroll away are kept by their
// identifier (objectName) and handed out again by makeView. Drags of its rows
// carry the rows' pasteboard items; a drag from this program is taken in,
// each position asked of validateDrop and the drop of acceptDrop.
class OrvelTableView : public QTableView {
    Q_OBJECT
public:
    explicit OrvelTableView(QWidget* parent = nullptr);
    ~OrvelTableView() override;

    void setOrvelDelegate(OrvelTableViewDelegate* delegate) { delegate_.set(delegate); }
    OrvelTableViewDelegate* orvelDelegate() const { return delegate_.get(); }
    // Held weakly; setting one gives the table its one-column rows.
    void setDataSource(OrvelTableViewDataSource* source);
    OrvelTableViewDataSource* dataSource() const { return dataSource_.get(); }
    void setRowHeight(int height);
    int defaultRowHeight() const { return rowHeight_; }

    // A cell kept under `identifier`, or a new one registered under it
    // (registerCell); none when neither.
    QWidget* makeView(const QString& identifier);
    // The cell the table shows at `row`; none when it shows none there.
    QWidget* viewAtRow(int row) const;
    // The rows that show a cell now, in no particular order.
    QList<int> shownRows() const { return shown_.keys(); }
    // The row `cell` shows; -1 for none.
    int rowForView(const QWidget* cell) const;
    // Asks the data source again for every row, or for one. A whole reload
    // keeps a shown cell for a row of the same identity (rowIdentity).
    void reloadData();
    void reloadData(int row);
    int numberOfRows() const;
    // The table's selected rows, ascending.
    QList<int> selectedRowIndexes() const;
    // Selects exactly these rows (extend: adds them).
    void selectRowIndexes(const QList<int>& rows, bool extend = false);
    void deselectAll();
    // The row a mouse press, double click or Control-press last hit; -1 none.
    int clickedRow() const { return clickedRow_; }
    // The row the keys act on: the current row while it is selected, else
    // the first selected row; -1 for none.
    int focusedRow() const;

Q_SIGNALS:
    // A left click ended on the table: the row it pressed (-1 below the
    // rows) and where, in the viewport.
    void rowClicked(int row, QPoint viewportPoint);

public:
    // The position of a drop at `viewportPoint`: within 4 px of a row's top
    // edge (or of the row above's bottom edge) above that row, elsewhere on
    // the row under the point; below the last row, above the row count.
    std::pair<int, OrvelDropPosition> dropTarget(QPoint viewportPoint) const;
    // The drag of `row`: its item, or the items of the whole selection when
    // the selection holds it; none when the row is not dragged.
    QMimeData* dragData(int row);
    // A drag of `data` over the viewport point: what validateDrop allows
    // there (copy or move); and its drop there, asked of acceptDrop, after which the
    // delegate hears that the drag ended. The drag events come through these.
    Qt::DropAction dragMoved(const QMimeData& data, QPoint viewportPoint);
    bool dropped(const QMimeData& data, QPoint viewportPoint, QDropEvent* event = nullptr);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The delegate hears of the drag; the data source decides over drops.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    void resizeEvent(QResizeEvent* event) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    class Rows;
    void layoutCells();
    void recycle(QWidget* cell);
    // The cell held through a reload for `row`'s identity, brought up to
    // date and shown at `row`; none when there is none or it cannot be kept.
    QWidget* heldCellFor(OrvelTableViewDataSource& source, int row);

    WeakDelegate<OrvelTableViewDelegate> delegate_;
    WeakDelegate<OrvelTableViewDataSource> dataSource_;
    Rows* rows_ = nullptr;
    int rowHeight_ = 34;
    // The kind of each row whose height the last reload placed by its kind,
    // and each kind's height then (rows past the list: none).
    static constexpr int unasked = std::numeric_limits<int>::min();
    std::vector<std::uint8_t> placedKinds_;
    std::array<int, 256> placedHeights_{};
    int clickedRow_ = -1;
    bool buttonHeld_ = false;
    QList<int> pressSelection_;
    QHash<int, QPointer<QWidget>> shown_;
    QHash<QString, QList<QPointer<QWidget>>> kept_;
    // The identity of the row each shown cell was made or refreshed for, and
    // during a reload the cells held for rows of those identities.
    QHash<const QWidget*, const void*> identities_;
    QHash<const void*, QPointer<QWidget>> held_;
};

// A group of views; each view is in it once.
class OutletCollection : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void insert(QWidget* view);
    const QList<QPointer<QWidget>>& views() const { return views_; }

private:
    QList<QPointer<QWidget>> views_;
};

// A view in the fixed colour `accent2` that joins the collection it is given.
class VLView : public QWidget {
    Q_OBJECT
public:
    explicit VLView(QWidget* parent = nullptr);

    QColor bgColor() const { return bgColor_; }
    // Held weakly; the view joins a collection it is given. Clearing it
    // leaves the view in the old collection.
    void setContainer(OutletCollection* container);
    OutletCollection* container() const { return container_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QColor bgColor_;
    QPointer<OutletCollection> container_;
};
