/*
 * Shows one tree of nodes in a QTreeView, painting it from records that a data source hands out
 * and passing clicks, keys and drags to hooks. The model owns the nodes through the root and
 * stores raw node pointers in its indexes, so its node lists may change only between the matching
 * begin and end calls. Rows are numbered by walking the expanded tree from the top; selection,
 * clicks and the drop highlight share that numbering. A drag leaves as parallel JSON arrays and
 * comes back through the validate and accept hooks, not through the model. A rename puts an editor
 * over the row, and while it is visible the item delegate leaves the name out.
 */
#include "UI/Controllers/IRManager/IROutlineView.h"

#include "UI/Common/Widgets/ContextMenu/ContextMenuKeys.h"

#include "UI/Common/Style/Constants.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Widgets/OrvelTextView.h"
#include "UI/Common/Widgets/OrvelTextView.h"
#include "UI/Common/Widgets/CustomOrvelTextView.h"
#include "UI/Controllers/IRManager/IROutlineCells.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QSettings>

#include <algorithm>

using LibraryStructs::OutlineViewType;

namespace {

// A format the drag lacks yields empty bytes, which parse to a null document, so missing,
// malformed and non-array data all come back as an empty array.
QJsonArray jsonArray(const QMimeData& data, const char* format)
{
    const QJsonDocument document = QJsonDocument::fromJson(data.data(QString::fromLatin1(format)));
    return document.isArray() ? document.array() : QJsonArray();
}

// Returned by value although QSettings cannot be copied: the temporary is built directly in the
// caller, and each call opens the same store.
QSettings settings() { return QSettings(QStringLiteral("Velmora"), QStringLiteral("Orvel")); }

// Carries a rename's committed text to the cell it was opened for.
class RenameSession : public QObject, public OrvelTextViewDelegate {
public:
    // The editor is passed as the parent, so the session and the cell it owns live as long as the
    // editor that calls back into them.
    RenameSession(std::unique_ptr<OutlineCellView> cell, QObject* parent) : QObject(parent), cell_(std::move(cell)) {}
    void orvelTextViewDidChange(const QString& text) override
    {
        if (cell_)
            cell_->orvelTextViewDidChange(text);
    }

private:
    std::unique_ptr<OutlineCellView> cell_;
};

} // namespace

// ---- the model

IRTreeModel::IRTreeModel(OutlineViewType type, QObject* parent) : QAbstractItemModel(parent), type_(type) {}

void IRTreeModel::setRoot(IRManagerNodePtr root)
{
    // Indexes hold raw pointers into the old tree, which may be freed by the assignment. The reset
    // makes views drop those indexes, and with them selection and expansion, so callers have to
    // restore both afterwards.
    beginResetModel();
    root_ = std::move(root);
    endResetModel();
}

const IRManagerNodeList& IRTreeModel::topLevel() const
{
    // Callers keep a reference to the result, so the case without a root needs a list that
    // outlives the call.
    static const IRManagerNodeList none;
    return root_ ? root_->childrens : none;
}

void IRTreeModel::fillChildren(const std::string& folderPath, IRManagerNodeList children)
{
    // An unknown path gives an invalid index, then a null node, and the call ends without a
    // change; so does a path that belongs to a file.
    const QModelIndex folderIndex = indexOfUrl(folderPath);
    IRManagerNode* folder = nodeAt(folderIndex);
    if (!folder || !folder->isFolder)
        return;
    // The folder as shown owns the new children.
    std::shared_ptr<IRManagerNode> owner;
    // Children refer to their parent through a weak pointer, which can only be made from a shared
    // one. The raw pointer from the index is therefore looked up again among the folder's
    // siblings.
    const auto parent = folder->parent.lock();
    for (const auto& sibling : parent ? parent->childrens : topLevel())
        if (sibling.get() == folder)
            owner = sibling;
    // A folder not found in its parent's list has no row that could be announced to the views, so
    // nothing is changed.
    if (!owner)
        return;
    if (!folder->childrens.empty()) {
        // Row ranges include both ends: three old children are removed as rows 0 to 2. The old
        // rows go first, as a separate step, so views forget those nodes before they are released.
        beginRemoveRows(folderIndex, 0, static_cast<int>(folder->childrens.size()) - 1);
        folder->childrens.clear();
        endRemoveRows();
    }
    // Without this return an empty list would announce rows 0 to -1, which is not a valid range
    // for an insertion.
    if (children.empty())
        return;
    beginInsertRows(folderIndex, 0, static_cast<int>(children.size()) - 1);
    for (auto& child : children) {
        // The parent must be set before the insertion ends, because views then ask for the parent
        // of the new rows and would otherwise take them for top-level ones.
        child->parent = owner;
        folder->childrens.push_back(std::move(child));
    }
    endInsertRows();
}

IRManagerNode* IRTreeModel::nodeAt(const QModelIndex& index) const
{
    // The internal pointer is a node only in indexes this model made; an index of another model
    // would be cast to the wrong type.
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<IRManagerNode*>(index.internalPointer());
}

// Finds the owning pointer for callers that must keep the node beyond the next change of the tree,
// which the raw pointer from nodeAt does not allow.
IRManagerNodePtr IRTreeModel::sharedNodeAt(const QModelIndex& index) const
{
    const IRManagerNode* node = nodeAt(index);
    if (!node)
        return nullptr;
    const auto parent = node->parent.lock();
    for (const auto& sibling : parent&& parent != root_ ? parent->childrens : topLevel())
        if (sibling.get() == node)
            return sibling;
    return nullptr;
}

// Searches the sibling list each time, so the row stays right after insertions and removals. A
// node that is no longer in its parent's list gives -1, which indexOf turns into an invalid index.
int IRTreeModel::rowInParent(const IRManagerNode* node) const
{
    const auto parent = node->parent.lock();
    const auto& siblings = parent && parent != root_ ? parent->childrens : topLevel();
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == node)
            return static_cast<int>(i);
    return -1;
}

QModelIndex IRTreeModel::indexOf(const IRManagerNode* node) const
{
    if (!node)
        return {};
    const int row = rowInParent(node);
    return row < 0 ? QModelIndex() : createIndex(row, 0, const_cast<IRManagerNode*>(node));
}

QModelIndex IRTreeModel::indexOfUrl(const std::string& url) const
{
    // A node without a path holds an empty optional, which equals no string, not even an empty
    // one.
    const auto found =
        IRManagerNodes::firstNode(topLevel(), [&](const IRManagerNode& node) { return node.url == url; });
    return indexOf(found.get());
}

bool IRTreeModel::canDrag(const IRManagerNode& node) const
{
    // The order matters: read-only content is refused first, whether file or folder. What passes
    // both tests is a file, which may be dragged from either tree.
    if (node.isFinal)
        return false;
    if (node.isFolder)
        return type_ == OutlineViewType::computerMemory && node.folderContainsValidFiles();
    return true;
}

QModelIndex IRTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    const IRManagerNode* above = nodeAt(parent);
    // A valid parent that yields no node comes from another model. Without this check it would be
    // treated like the hidden root and get the top-level rows.
    if (parent.isValid() && !above)
        return {};
    const auto& list = above ? above->childrens : topLevel();
    if (row >= static_cast<int>(list.size()))
        return {};
    return createIndex(row, 0, list[static_cast<std::size_t>(row)].get());
}

QModelIndex IRTreeModel::parent(const QModelIndex& child) const
{
    const IRManagerNode* node = nodeAt(child);
    if (!node)
        return {};
    const auto above = node->parent.lock();
    // Top-level nodes may have the root as parent, or none. Both report an invalid parent, which
    // is how Qt marks the top level, since the root itself has no index.
    if (!above || above == root_)
        return {};
    return indexOf(above.get());
}

int IRTreeModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return static_cast<int>(topLevel().size());
    const IRManagerNode* node = nodeAt(parent);
    return node ? static_cast<int>(node->childrens.size()) : 0;
}

int IRTreeModel::columnCount(const QModelIndex&) const { return 1; }

// Follows the children loaded now, so an empty folder shows no arrow until fillChildren gives it
// some.
bool IRTreeModel::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

QVariant IRTreeModel::data(const QModelIndex& index, int role) const
{
    const IRManagerNode* node = nodeAt(index);
    if (!node)
        return {};
    // The delegate paints the name from its cell record, not from here; this text serves
    // accessibility and the item view's search by typing.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return QString::fromStdString(node->name).toUpper();
    if (role == Qt::AccessibleDescriptionRole)
        return node->isFolder ? QStringLiteral("Folder") : QStringLiteral("File");
    return {};
}

Qt::ItemFlags IRTreeModel::flags(const QModelIndex& index) const
{
    const IRManagerNode* node = nodeAt(index);
    if (!node)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (canDrag(*node))
        flags |= Qt::ItemIsDragEnabled;
    // Set on files as well as folders. Which row really takes a drop is decided by the view's
    // validate and accept hooks.
    if (type_ == OutlineViewType::deviceMemory)
        flags |= Qt::ItemIsDropEnabled;
    return flags;
}

QStringList IRTreeModel::mimeTypes() const
{
    return {QString::fromLatin1(IRDragTypes::irFileName), QString::fromLatin1(IRDragTypes::irFilePath),
            QString::fromLatin1(IRDragTypes::irIsFolder), QString::fromLatin1(IRDragTypes::irNodeUUID)};
}

QMimeData* IRTreeModel::mimeData(const QModelIndexList& indexes) const
{
    QModelIndexList sorted = indexes;
    // Selections arrive in the order they were made. Sorting compares row numbers within the
    // parent first, so nodes of different folders can interleave: row 0 of one folder comes before
    // row 1 of another.
    std::sort(sorted.begin(), sorted.end());
    std::vector<const IRManagerNode*> nodes;
    for (const QModelIndex& index : sorted)
        if (const IRManagerNode* node = nodeAt(index); node && canDrag(*node))
            nodes.push_back(node);
    return IRDragTypes::mimeData(nodes, type_);
}

// After a finished move the item view asks the model to remove the dragged rows. This model keeps
// the base removeRows, which does nothing, so moved nodes leave the tree only through setRoot or
// fillChildren.
Qt::DropActions IRTreeModel::supportedDragActions() const { return Qt::CopyAction | Qt::MoveAction; }

Qt::DropActions IRTreeModel::supportedDropActions() const
{
    return type_ == OutlineViewType::deviceMemory ? Qt::CopyAction | Qt::MoveAction : Qt::IgnoreAction;
}

// ---- drag formats

QMimeData* IRDragTypes::mimeData(const std::vector<const IRManagerNode*>& nodes, OutlineViewType type)
{
    // The four arrays are parallel: entry i of each describes the same node. A missing value is
    // written as null to keep the positions aligned.
    QJsonArray names, paths, folders, uuids;
    for (const IRManagerNode* node : nodes) {
        names.append(QString::fromStdString(node->name));
        paths.append(node->url ? QJsonValue(QString::fromStdString(*node->url)) : QJsonValue(QJsonValue::Null));
        folders.append(node->isFolder);
        // Identifiers are written for the pedal tree only; a drag from the computer tree carries
        // null for each node even if the node has one.
        uuids.append(type == OutlineViewType::deviceMemory && node->uuid
                         ? QJsonValue(QString::fromStdString(*node->uuid))
                         : QJsonValue(QJsonValue::Null));
    }
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(irFileName), QJsonDocument(names).toJson(QJsonDocument::Compact));
    data->setData(QString::fromLatin1(irFilePath), QJsonDocument(paths).toJson(QJsonDocument::Compact));
    data->setData(QString::fromLatin1(irIsFolder), QJsonDocument(folders).toJson(QJsonDocument::Compact));
    data->setData(QString::fromLatin1(irNodeUUID), QJsonDocument(uuids).toJson(QJsonDocument::Compact));
    return data;
}

// Because nulls are skipped, positions in the result need not match those of another format: "/a",
// null, "/b" gives two texts, the second of them for the third node.
std::vector<std::string> IRDragTypes::texts(const QMimeData& data, const char* format)
{
    std::vector<std::string> out;
    for (const QJsonValue& value : jsonArray(data, format))
        if (value.isString())
            out.push_back(value.toString().toStdString());
    return out;
}

std::vector<bool> IRDragTypes::flags(const QMimeData& data)
{
    std::vector<bool> out;
    for (const QJsonValue& value : jsonArray(data, irIsFolder))
        if (value.isBool())
            out.push_back(value.toBool());
    return out;
}

int IRDragTypes::itemCount(const QMimeData& data)
{
    // The formats describe the same nodes, so the largest count is taken, not the sum. Three nodes
    // give 3 from each array, nulls included; two files from another program give no entries but
    // two URLs, hence 2.
    int entries = 0;
    for (const char* format : {irFileName, irFilePath, irIsFolder, irNodeUUID})
        entries = std::max(entries, static_cast<int>(jsonArray(data, format).size()));
    return std::max(entries, static_cast<int>(data.urls().size()));
}

// ---- the view

IROutlineView::IROutlineView(OutlineViewType type, IROutlineDataSource* source, QWidget* parent)
    : QTreeView(parent), type_(type), source_(source), model_(new IRTreeModel(type, this))
{
    setObjectName(type == OutlineViewType::computerMemory ? QStringLiteral("computerMemoryOutlineView")
                                                          : QStringLiteral("deviceMemoryOutlineView"));
    setModel(model_);
    // Both the model and the delegate are children of the view and are deleted with it. The data
    // source is only pointed to and has to outlive the painting.
    setItemDelegate(new IROutlineItemDelegate(source, this));
    setHeaderHidden(true);
    // The view then measures one row and uses that height for the rest, which holds because
    // sizeHint gives the same height for every index.
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // A double click is left to onDoubleClick, and renaming starts only through startRename, so
    // the view's own reactions to both are switched off.
    setExpandsOnDoubleClick(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setDropIndicatorShown(false);
    setAcceptDrops(type == OutlineViewType::deviceMemory);
    viewport()->setAcceptDrops(type == OutlineViewType::deviceMemory);
    setDragDropMode(type == OutlineViewType::deviceMemory ? QAbstractItemView::DragDrop : QAbstractItemView::DragOnly);
    setFrameShape(QFrame::NoFrame);
    setIndentation(16);
    setAllColumnsShowFocus(true);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    QPalette colours = palette();
    // The base view would fill rows and selection with these colours; drawRow paints both itself,
    // beneath the cell.
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Highlight, Qt::transparent);
    colours.setColor(QPalette::AlternateBase, Qt::transparent);
    setPalette(colours);
    setAccessibleName(type == OutlineViewType::computerMemory ? QStringLiteral("Computer Memory")
                                                              : QStringLiteral("Pedal Memory"));
    // Connected for user and program alike: a folder expanded by code is remembered too unless
    // autosaveExpandedItems is off at that moment.
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) { remember(index, true); });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) { remember(index, false); });
}

// Steps through the expanded rows from the top, so the cost grows with the row number. A node
// inside a collapsed folder is not met on the way and gives -1, as does anything in an empty tree.
int IROutlineView::rowForIndex(const QModelIndex& index) const
{
    if (!index.isValid())
        return -1;
    int row = 0;
    for (QModelIndex at = model_->index(0, 0); at.isValid(); at = indexBelow(at), ++row)
        if (at == index)
            return row;
    return -1;
}

QModelIndex IROutlineView::indexAtRow(int row) const
{
    if (row < 0)
        return {};
    QModelIndex at = model_->index(0, 0);
    // Stops early when the rows run out, so a number past the end returns an invalid index.
    for (int i = 0; i < row && at.isValid(); ++i)
        at = indexBelow(at);
    return at;
}

int IROutlineView::numberOfRows() const
{
    int rows = 0;
    for (QModelIndex at = model_->index(0, 0); at.isValid(); at = indexBelow(at))
        ++rows;
    return rows;
}

std::set<int> IROutlineView::selectedRows() const
{
    std::set<int> rows;
    if (!selectionModel())
        return rows;
    // Selected nodes without a visible row, such as those under a collapsed folder, have no number
    // and are left out.
    for (const QModelIndex& index : selectionModel()->selectedRows())
        if (const int row = rowForIndex(index); row >= 0)
            rows.insert(row);
    return rows;
}

void IROutlineView::selectRows(const std::set<int>& rows)
{
    QItemSelection selection;
    QModelIndex lowest;
    // The set is in ascending order, so the first valid index belongs to the smallest number, the
    // topmost row.
    for (const int row : rows) {
        const QModelIndex index = indexAtRow(row);
        if (!index.isValid())
            continue;
        if (!lowest.isValid())
            lowest = index;
        selection.select(index, index);
    }
    // ClearAndSelect drops the earlier selection even when no given row exists; in that case
    // nothing is scrolled either.
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (rows.empty())
        lowest = indexAtRow(0);
    if (lowest.isValid())
        scrollTo(lowest);
}

bool IROutlineView::isRowShown(int row) const
{
    const QModelIndex index = indexAtRow(row);
    return index.isValid() && visualRect(index).intersects(viewport()->rect());
}

QString IROutlineView::expandedItemsKey(const QString& name) { return QStringLiteral("NSOutlineView Items ") + name; }

QStringList IROutlineView::rememberedExpandedItems() const
{
    const QVariant stored = settings().value(expandedItemsKey(autosaveName));
    if (stored.typeId() != QMetaType::QStringList && stored.typeId() != QMetaType::QVariantList &&
        stored.typeId() != QMetaType::QString)
        return {};
    // A string list converts to a list of variants here, so both stored forms go through the same
    // check. One entry that is not a string discards the whole list.
    const QVariantList entries = stored.toList();
    QStringList keys;
    for (const QVariant& entry : entries) {
        if (entry.typeId() != QMetaType::QString)
            return {};
        keys.append(entry.toString());
    }
    // QSettings can read a list of one string back as a plain string, depending on the storage
    // format. That would convert to an empty list above, so the single key is restored here.
    if (stored.typeId() == QMetaType::QString)
        keys = QStringList{stored.toString()};
    return keys;
}

void IROutlineView::remember(const QModelIndex& index, bool expanded)
{
    if (!remembering_ || !autosaveExpandedItems || autosaveName.isEmpty() || !persistentKey)
        return;
    const std::optional<QString> key = persistentKey(index);
    if (!key)
        return;
    // Reads the stored list, edits it and writes it back. The key is removed first, so it appears
    // at most once: with a, b stored, expanding a gives b, a, and collapsing it then gives b.
    QStringList keys = rememberedExpandedItems();
    keys.removeAll(*key);
    if (expanded)
        keys.append(*key);
    settings().setValue(expandedItemsKey(autosaveName), keys);
}

void IROutlineView::expandEverything()
{
    // The flag is what remember checks, so expansions during the call are not stored. The earlier
    // value is put back rather than true, since saving may have been off already.
    const bool was = autosaveExpandedItems;
    autosaveExpandedItems = false;
    expandAll();
    autosaveExpandedItems = was;
}

void IROutlineView::setDropHighlightRow(int row)
{
    // Drag moves arrive in quick succession; an unchanged row needs no repaint.
    if (dropHighlightRow_ == row)
        return;
    dropHighlightRow_ = row;
    viewport()->update();
}

// Has to match where the delegate paints the name, or the text jumps when the editor opens. In a
// row 300 wide and 36 high, a folder's editor starts at 33, 6 below the top, and is 300 - 33 - 64
// = 203 wide; narrow rows keep at least 40.
QRect IROutlineView::nameRect(const QModelIndex& index, const OutlineCellView& cell) const
{
    const QRect row = visualRect(index);
    int offset = 33;
    if (const auto* file = dynamic_cast<const FileOutlineCellView*>(&cell))
        offset = file->nameLabelLeftOffset;
    const int right = dynamic_cast<const FolderOutlineCellView*>(&cell) ? 64 : 12;
    return QRect(row.left() + offset, row.top() + (row.height() - 24) / 2, std::max(40, row.width() - offset - right),
                 24);
}

void IROutlineView::startRename(const QModelIndex& index, OutlineCellView& cell, QWidget* window)
{
    // One rename at a time. The old editor is deleted later, not at once, because this call may
    // come from within one of its own events.
    if (renameEditor_)
        renameEditor_->deleteLater();
    // The rename gets a record of its own, since the given cell may be gone by the time the text
    // is committed. Only the delegate, the tree type and, if missing, the identifier are taken
    // over from it.
    std::unique_ptr<OutlineCellView> owned = source_ ? source_->cellFor(index) : nullptr;
    if (!owned)
        return;
    owned->delegate = cell.delegate;
    owned->outlineViewType = cell.outlineViewType;
    owned->outlineView = this;
    owned->index = index;
    if (!owned->uuid)
        owned->uuid = cell.uuid;
    auto* editor = new CustomOrvelTextView(viewport());
    editor->setObjectName(QStringLiteral("renameEditor"));
    owned->configureEditor(*editor);
    editor->setGeometry(nameRect(index, *owned));
    // Ownership of the cell moves to the session here, so the editor's rules and geometry have to
    // be read from it before this line.
    auto* session = new RenameSession(std::move(owned), editor);
    editor->setDelegate(session);
    editor->setWindow(window);
    editor->show();
    renameEditor_ = editor;
    editor->startRename(false);
    // The text box can go away on its own; its frame is then removed with it. The editor is also
    // the context of the connection, so the handler cannot run once the editor is gone.
    if (OrvelTextView* box = editor->textView())
        connect(box, &QObject::destroyed, editor, [editor] { editor->deleteLater(); });
    viewport()->update();
}

CustomOrvelTextView* IROutlineView::renameEditor() const
{
    // The cast holds because startRename is the only place that sets the pointer, and it stores
    // this type. The guarded pointer turns null when the editor is deleted.
    return static_cast<CustomOrvelTextView*>(renameEditor_.data());
}

QModelIndex IROutlineView::dropTargetAt(QPoint position) const { return indexAt(position); }

void IROutlineView::copy()
{
    if (onCopy)
        onCopy();
}

void IROutlineView::paste()
{
    if (onPaste)
        onPaste();
}

void IROutlineView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const std::optional<BackOutlineCellView> back = source_ ? source_->rowViewFor(index) : std::nullopt;
    // Spans the full viewport width from 0, so the background also covers the indentation of
    // nested rows.
    const QRect rect(0, option.rect.top(), viewport()->width(), option.rect.height());
    painter->save();
    if (back) {
        // The painting order is the stacking order: background, selection, active mark, drop
        // highlight, separator, and the cell on top.
        if (back->background)
            painter->fillRect(rect, *back->background);
        if (selectionModel() && selectionModel()->isSelected(index))
            if (const auto colour = back->selectionColor())
                painter->fillRect(rect, *colour);
        if (!back->activeViewHidden) {
            QPainterPath mark;
            const QRectF bar(rect.left(), rect.top(), 4, rect.height());
            const double r = BackOutlineCellView::activeCornerRadius;
            mark.moveTo(bar.right(), bar.top());
            mark.lineTo(bar.left() + r, bar.top());
            mark.quadTo(bar.left(), bar.top(), bar.left(), bar.top() + r);
            mark.lineTo(bar.left(), bar.bottom() - r);
            mark.quadTo(bar.left(), bar.bottom(), bar.left() + r, bar.bottom());
            mark.lineTo(bar.right(), bar.bottom());
            mark.closeSubpath();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->fillPath(mark, OrvelColors::yellowAccent1());
        }
    }
    if (dropHighlightRow_ >= 0 && rowForIndex(index) == dropHighlightRow_) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(OrvelColors::yellowAccent1(), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(rect).adjusted(1.5, 1.5, -1.5, -1.5), 3, 3);
    }
    // QRect::bottom is the last pixel row inside the rectangle, so this separator stays within its
    // own row.
    painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), OrvelColors::activePanelControl());
    painter->restore();
    QStyleOptionViewItem plain = option;
    // Without these states the style paints no selection, focus or hover of its own over what was
    // drawn above. The base call then draws the branches and the cell.
    plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
    QTreeView::drawRow(painter, plain, index);
}

void IROutlineView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const
{
    if (!model_->hasChildren(index))
        return;
    const int size = 12;
    // Centres the arrow in the innermost indentation column. With 16 points of indentation and a
    // size of 12 there are 2 free on each side; the 1 is added because QRect::right is the last
    // pixel, not the edge after it.
    const QRect box(rect.right() - indentation() + (indentation() - size) / 2 + 1,
                    rect.top() + (rect.height() - size) / 2, size, size);
    Constants::Image::getShevronIcon(isExpanded(index), true, true).paint(painter, box);
}

void IROutlineView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // Stored before any hook or base handler runs, so they can read clickedRow for this press.
    clickedRow_ = index.isValid() ? rowForIndex(index) : -1;
    // A right press leaves the selection as it is.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void IROutlineView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        if (onRightClick)
            onRightClick(event);
        return;
    }
    // The base class updates the selection first, so onClick sees the new one. A double click
    // consists of press, release, double click and release, so onClick runs before and after
    // onDoubleClick.
    QTreeView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && onClick)
        onClick();
}

void IROutlineView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    clickedRow_ = index.isValid() ? rowForIndex(index) : -1;
    QTreeView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && onDoubleClick)
        onDoubleClick();
}

bool IROutlineView::viewportEvent(QEvent* event)
{
    // Leaving the rows is leaving the tree.
    if (event->type() == QEvent::DragLeave) {
        dragLeaveEvent(static_cast<QDragLeaveEvent*>(event));
        return true;
    }
    return QTreeView::viewportEvent(event);
}

bool IROutlineView::event(QEvent* event)
{
    // Menu keys have no mouse position, so a row and a point are worked out here: the current row
    // if it is selected, else the topmost selected row, else -1 with a point at the top of the
    // viewport.
    if (ContextMenuKeys::asksForMenu(event)) {
        event->accept();
        const std::set<int> rows = selectedRows();
        const QModelIndex current = currentIndex();
        int row = -1;
        if (current.isValid() && rows.count(rowForIndex(current)))
            row = rowForIndex(current);
        else if (!rows.empty())
            row = *rows.begin();
        QPoint at(viewport()->width() / 4, 0);
        if (row >= 0) {
            const QModelIndex index = indexAtRow(row);
            // Must come before visualRect, whose result depends on the scroll position. The point
            // then lies in the row: a quarter of its width in, at most 40, so 30 for a width of
            // 120 and 40 for 400.
            scrollTo(index);
            const QRect box = visualRect(index);
            at = QPoint(box.left() + std::min(box.width() / 4, 40), box.center().y());
        }
        clickedRow_ = row;
        if (onMenuKey)
            onMenuKey(at);
        return true;
    }
    // Copy and Paste are the window's commands on this tree, not the
    // item view's copy of its texts.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Paste)) {
            // Accepting the override makes Qt deliver the combination as an ordinary key press
            // instead of triggering a shortcut, and keyPressEvent then calls copy or paste.
            event->accept();
            return true;
        }
    }
    return QTreeView::event(event);
}

void IROutlineView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        copy();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        paste();
        event->accept();
        return;
    }
    // Return and Escape belong to the window's panels.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        // An ignored key event goes on to the parent widget; the base class might use these keys
        // itself.
        event->ignore();
        return;
    }
    const bool deleteKey = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    if (deleteKey) {
        // The keypad flag is masked out so that the keypad's Delete counts as a plain one. With
        // Ctrl or Shift the hook is not called, yet the key is still consumed.
        if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && onDeleteKey)
            onDeleteKey();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void IROutlineView::startDrag(Qt::DropActions supportedActions)
{
    if (onDragFeedbackOn)
        onDragFeedbackOn();
    // Runs the drag to its end before returning, so the feedback is switched off only after the
    // drop or the cancellation.
    QTreeView::startDrag(supportedActions);
    if (onDragFeedbackOff)
        onDragFeedbackOff();
}

std::unique_ptr<QMimeData> IROutlineView::readableData(const QDropEvent& event)
{
    auto data = std::make_unique<QMimeData>();
    const QMimeData* given = event.mimeData();
    if (!given)
        return data;
    // The source is set only for drags that began in this application. The data is copied into a
    // new object, so hooks see just what is allowed here; without a payload they get an empty
    // object, not null.
    if (event.source())
        for (const QString& format : given->formats())
            data->setData(format, given->data(format));
    else if (given->hasUrls())
        data->setUrls(given->urls());
    return data;
}

Qt::DropAction IROutlineView::dropActionFor(const QDropEvent& event)
{
    return event.source() ? Qt::MoveAction : Qt::CopyAction;
}

void IROutlineView::dragEnterEvent(QDragEnterEvent* event)
{
    // Comes before the type check, so the feedback is switched on even over a tree that then
    // refuses the drag.
    if (onDragFeedbackOn)
        onDragFeedbackOn();
    if (type_ != OutlineViewType::deviceMemory) {
        event->ignore();
        return;
    }
    event->setDropAction(dropActionFor(*event));
    event->accept();
}

void IROutlineView::dragMoveEvent(QDragMoveEvent* event)
{
    const auto data = readableData(*event);
    const QModelIndex target = dropTargetAt(event->position().toPoint());
    // Asked again on each move because the target row changes. Without a hook the drag is refused.
    if (onValidateDrop && onValidateDrop(target, *data)) {
        event->setDropAction(dropActionFor(*event));
        event->accept();
    } else {
        event->ignore();
    }
}

void IROutlineView::dragLeaveEvent(QDragLeaveEvent* event)
{
    if (onDragLeave)
        onDragLeave();
    event->accept();
}

// The base handler is not called, so the model gets no drop request; the accept hook does all the
// work and its result decides whether the event is accepted.
void IROutlineView::dropEvent(QDropEvent* event)
{
    const auto data = readableData(*event);
    const QModelIndex target = dropTargetAt(event->position().toPoint());
    const bool taken = onAcceptDrop && onAcceptDrop(target, *data);
    if (taken) {
        event->setDropAction(dropActionFor(*event));
        event->accept();
    } else {
        event->ignore();
    }
    // Needed for drags from other programs, which do not pass through startDrag here. It runs for
    // refused drops as well.
    if (onDragFeedbackOff)
        onDragFeedbackOff();
}

// ---- painting the cells

IROutlineItemDelegate::IROutlineItemDelegate(IROutlineDataSource* source, QObject* parent)
    : QStyledItemDelegate(parent), source_(source)
{
}

// The height must stay the same for every index because the view relies on uniform rows.
QSize IROutlineItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), IROutlineView::rowHeight);
}

void IROutlineItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // A fresh record is requested for each painting, so changes at the source show up with the
    // next repaint. Without a record the cell stays empty and only the row behind it is seen.
    const std::unique_ptr<OutlineCellView> cell = source_ ? source_->cellFor(index) : nullptr;
    if (!cell)
        return;
    const auto* view = qobject_cast<const IROutlineView*>(option.widget);
    // The editor is matched to the row by overlapping rectangles, not by index. Only the name is
    // left out below; icon, count and extension are still painted.
    const bool renaming = view && view->renameEditor() && view->renameEditor()->isVisible() &&
                          view->renameEditor()->geometry().intersects(option.rect);
    const QRect rect = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QSize iconSize(18, 18);
    const QRect iconBox(rect.left() + 8, rect.top() + (rect.height() - iconSize.height()) / 2, iconSize.width(),
                        iconSize.height());
    QFont nameFont = OrvelFont::getFont(OrvelFontType::regular, 14);
    nameFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.7);
    int nameLeft = rect.left() + 33;
    int nameRight = rect.right() - 12;
    if (const auto* folder = dynamic_cast<const FolderOutlineCellView*>(cell.get())) {
        if (!folder->folderIcon.isNull())
            folder->folderIcon.paint(painter, iconBox);
        painter->setFont(OrvelFont::getFont(OrvelFontType::regular, 11));
        painter->setPen(folder->countColor.isValid() ? folder->countColor : OrvelColors::defaultTextColor());
        // In a row 300 wide starting at 0, right is 299: the count box covers 235 to 286, the name
        // ends at 227, and from 33 that leaves 194 for it.
        const QRect countBox(rect.right() - 64, rect.top(), 52, rect.height());
        painter->drawText(countBox, Qt::AlignRight | Qt::AlignVCenter, folder->countText);
        nameRight = countBox.left() - 8;
    } else if (const auto* file = dynamic_cast<const FileOutlineCellView*>(cell.get())) {
        if (!file->fileIconHidden && !file->fileIcon.isNull())
            file->fileIcon.paint(painter, iconBox);
        nameLeft = rect.left() + file->nameLabelLeftOffset;
        if (!file->extText.trimmed().isEmpty()) {
            painter->setFont(nameFont);
            painter->setPen(file->extColor);
            // Shares the name's area but is aligned to the right, so a long name can reach into
            // it; the name is shortened to the full area, not to the space left of the extension.
            painter->drawText(QRect(nameLeft, rect.top(), nameRight - nameLeft, rect.height()),
                              Qt::AlignRight | Qt::AlignVCenter, file->extText);
        }
    }
    if (!renaming) {
        painter->setFont(nameFont);
        painter->setPen(cell->nameColor.isValid() ? cell->nameColor : OrvelColors::defaultTextColor());
        // A very narrow row would give a negative width, which is raised to 0 before the text is
        // shortened to fit.
        const QRect nameBox(nameLeft, rect.top(), std::max(0, nameRight - nameLeft), rect.height());
        const QString shown = QFontMetrics(nameFont).elidedText(cell->name, Qt::ElideRight, nameBox.width());
        painter->drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter, shown);
    }
    painter->restore();
}
