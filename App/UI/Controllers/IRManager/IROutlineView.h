#pragma once

#include "Controllers/IRManager/IRManagerNodeModel.h"
#include "UI/Common/Models/LibraryStructs.h"
#include "UI/Controllers/IRManager/IROutlineCells.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <functional>
#include <memory>
#include <optional>
#include <set>

class BackOutlineCellView;
class CustomOrvelTextView;
class QDropEvent;
class QMimeData;
class OutlineCellView;

// The nodes of one impulse-response tree: the children of a root, which is
// never shown. The model keeps the root, so the nodes live while shown.
class IRTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit IRTreeModel(LibraryStructs::OutlineViewType type, QObject* parent = nullptr);

    // Replaces the whole tree with the children of `root`.
    void setRoot(IRManagerNodePtr root);
    const IRManagerNodeList& topLevel() const;
    // Gives the folder at `folderPath` the children listed for it.
    void fillChildren(const std::string& folderPath, IRManagerNodeList children);

    IRManagerNode* nodeAt(const QModelIndex& index) const;
    IRManagerNodePtr sharedNodeAt(const QModelIndex& index) const;
    QModelIndex indexOf(const IRManagerNode* node) const;
    // The node whose path is `url`, anywhere in the tree.
    QModelIndex indexOfUrl(const std::string& url) const;

    // Whether a drag may start at the node: files and computer folders with
    // files, never the read-only content or a pedal folder.
    bool canDrag(const IRManagerNode& node) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;

private:
    int rowInParent(const IRManagerNode* node) const;
    const LibraryStructs::OutlineViewType type_;
    IRManagerNodePtr root_;
};

// The drag formats of tree nodes: each a JSON array with one entry per node
// (null where a node has no value).
namespace IRDragTypes {
inline constexpr const char* irFileName = "orvel.irFileName";
inline constexpr const char* irFilePath = "orvel.irFilePath";
inline constexpr const char* irIsFolder = "orvel.irIsFolder";
inline constexpr const char* irNodeUUID = "orvel.irNodeUUID";

// The drag of `nodes` from the tree of `type`.
QMimeData* mimeData(const std::vector<const IRManagerNode*>& nodes, LibraryStructs::OutlineViewType type);
// The texts of `format`, entries without one skipped.
std::vector<std::string> texts(const QMimeData& data, const char* format);
// The Booleans of the folder format, entries without one skipped.
std::vector<bool> flags(const QMimeData& data);
// How many items the drag carries: its entries, or its URLs.
int itemCount(const QMimeData& data);
} // namespace IRDragTypes

// What a tree asks of its window to show a row.
class IROutlineDataSource {
public:
    virtual ~IROutlineDataSource() = default;
    virtual std::unique_ptr<OutlineCellView> cellFor(const QModelIndex& index) = 0;
    virtual std::optional<BackOutlineCellView> rowViewFor(const QModelIndex& index) = 0;
};

// One tree of the impulse-response windows: one column, no header, rows 36
// points high painted by the row and cell records of its window; the window
// hears its keys, clicks and drags through the hooks below.
class IROutlineView : public QTreeView, public OutlineCellHost {
    Q_OBJECT
public:
    static constexpr int rowHeight = 36;

    IROutlineView(LibraryStructs::OutlineViewType type, IROutlineDataSource* source, QWidget* parent = nullptr);

    IRTreeModel* treeModel() const { return model_; }
    LibraryStructs::OutlineViewType type() const { return type_; }

    // Rows count from the top of the whole tree as shown, expanded folders'
    // children included.
    int rowForIndex(const QModelIndex& index) const;
    QModelIndex indexAtRow(int row) const;
    int numberOfRows() const;
    std::set<int> selectedRows() const;
    // Selects exactly `rows` (those past the last row left out) and scrolls
    // the lowest, or row 0 for none, into view.
    void selectRows(const std::set<int>& rows);
    // The row under the last press; -1 below the last row.
    int clickedRow() const { return clickedRow_; }
    // Whether the row is on screen.
    bool isRowShown(int row) const;

    // Remembered expansion: the keys of the expanded nodes, under
    // "NSOutlineView Items " and the autosave name in the settings.
    QString autosaveName;
    bool autosaveExpandedItems = false;
    std::function<std::optional<QString>(const QModelIndex&)> persistentKey;
    static QString expandedItemsKey(const QString& autosaveName);
    QStringList rememberedExpandedItems() const;
    // Expands every folder without remembering it.
    void expandEverything();

    // The drop highlight of one row; -1 for none.
    void setDropHighlightRow(int row);
    int dropHighlightRow() const { return dropHighlightRow_; }

    // Opens the rename editor over the name of the row at `index`.
    void startRename(const QModelIndex& index, OutlineCellView& cell, QWidget* window) override;
    // The editor while a rename is open.
    CustomOrvelTextView* renameEditor() const;
    QRect nameRect(const QModelIndex& index, const OutlineCellView& cell) const;

    // The window's hooks.
    std::function<void()> onDeleteKey;
    std::function<void(QMouseEvent*)> onRightClick;
    // The context menu keys: the menu of the focused row (the clicked row
    // then), or of no row when none is selected, to open at `viewportPoint`.
    std::function<void(QPoint viewportPoint)> onMenuKey;
    std::function<void()> onClick;
    std::function<void()> onDoubleClick;
    std::function<void()> onCopy;
    std::function<void()> onPaste;
    // Accepts or refuses a drag hovering at `index` (invalid: no row).
    std::function<bool(const QModelIndex&, const QMimeData&)> onValidateDrop;
    std::function<bool(const QModelIndex&, const QMimeData&)> onAcceptDrop;
    std::function<void()> onDragFeedbackOn;
    std::function<void()> onDragFeedbackOff;
    // The drag left the tree.
    std::function<void()> onDragLeave;

    // What a drop may read: everything of a drag from this process, only the
    // file URLs of one from elsewhere.
    static std::unique_ptr<QMimeData> readableData(const QDropEvent& event);
    // Files from elsewhere are copied, never moved away from their place.
    static Qt::DropAction dropActionFor(const QDropEvent& event);

    // The drop's target under `position` of the viewport: the row there, or
    // none in the empty space below the rows.
    QModelIndex dropTargetAt(QPoint position) const;

public Q_SLOTS:
    // Edit menu commands on the focused tree.
    void copy();
    void paste();

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void remember(const QModelIndex& index, bool expanded);

    const LibraryStructs::OutlineViewType type_;
    IROutlineDataSource* source_;
    IRTreeModel* model_;
    int clickedRow_ = -1;
    int dropHighlightRow_ = -1;
    bool remembering_ = true;
    QPointer<QWidget> renameEditor_;
};

// Paints a row's cell from its window's record.
class IROutlineItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    IROutlineItemDelegate(IROutlineDataSource* source, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    IROutlineDataSource* source_;
};
