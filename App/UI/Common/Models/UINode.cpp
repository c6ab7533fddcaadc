/*
 * Gives the library's rows their table cells, and compares and sorts out rows by their state. Each
 * kind of row names its cell through `cellIdentifier`, and `initPedalCell` uses that name both to
 * ask the table for a cell and to check the class of what comes back.
 */
#include "UI/Common/Models/UINode.h"

#include "UI/Common/Widgets/EventFilteringViews.h"
#include "UI/Common/Models/ViewID.h"
#include "UI/Common/Widgets/ViewUtilities.h"

#include <QWidget>

#include <algorithm>

QWidget* UINode::initPedalCell(QAbstractItemView* table) const
{
    const QString id = cellIdentifier();
    // The application's tables hand out the cells they keep for reuse.
    auto* reusing = qobject_cast<OrvelTableView*>(table);
    QWidget* cell = reusing ? reusing->makeView(id) : makeViewWithIdentifier(table, id);
    // The identifier doubles as the class name, so a cell of that class or one derived from it
    // passes. Any other is deleted here, since the caller gets only null and could not free it.
    if (cell && !cell->inherits(id.toLatin1().constData())) {
        delete cell;
        return nullptr;
    }
    return cell;
}

bool UINode::isNodeEqual(const UINode& other) const
{
    // `order` counts, so a node that moved in the list is unequal to its former row; number,
    // nesting level and a folder's open state are not compared.
    return isDeleted == other.isDeleted && name == other.name && nodeType() == other.nodeType() &&
           order == other.order && pedalType == other.pedalType;
}

QString UIPresetModel::cellIdentifier() const
{
    return ViewID::rawValue(ViewID::LeftPanelTableCell::presetTableCellView);
}

QString UIFolderModel::cellIdentifier() const
{
    // The bin inherits this, so it shares the folders' cell although its node type differs.
    return ViewID::rawValue(ViewID::LeftPanelTableCell::folderTableCellView);
}

QString UIPedalModel::cellIdentifier() const
{
    return ViewID::rawValue(ViewID::LeftPanelTableCell::pedalTableCellView);
}

QString UIBackupModel::cellIdentifier() const
{
    return ViewID::rawValue(ViewID::LeftPanelTableCell::backupTableCellView);
}

namespace LibraryStructs {

bool isContainsDeletedNodesOnly(const std::vector<std::shared_ptr<UINode>>& nodes)
{
    // Null rows count as neither deleted nor kept: a deleted row beside a null one gives true, an
    // empty list false.
    const bool anyDeleted = std::any_of(nodes.begin(), nodes.end(), [](const auto& n) { return n && n->isDeleted; });
    const bool anyKept = std::any_of(nodes.begin(), nodes.end(), [](const auto& n) { return n && !n->isDeleted; });
    return anyDeleted && !anyKept;
}

bool isContainsDeletedAndNotDeletedNodes(const std::vector<std::shared_ptr<UINode>>& nodes)
{
    const bool anyDeleted = std::any_of(nodes.begin(), nodes.end(), [](const auto& n) { return n && n->isDeleted; });
    const bool anyKept = std::any_of(nodes.begin(), nodes.end(), [](const auto& n) { return n && !n->isDeleted; });
    return anyDeleted && anyKept;
}

} // namespace LibraryStructs
