/*
 * Ties each library row identifier to a function that makes its cell, and picks the text a screen
 * reader gives for a node. The two parts share no state.
 */
#include "UI/Common/Widgets/LibraryCells/LibraryCells.h"

#include "UI/Common/Models/UINode.h"
#include "UI/Common/Models/UIPedalType.h"
#include "UI/Common/Models/ViewID.h"
#include "UI/Common/Widgets/ViewUtilities.h"
#include "UI/Common/Widgets/LibraryCells/NestableCells/BackupTableCellView.h"
#include "UI/Common/Widgets/LibraryCells/NestableCells/FolderTableCellView.h"
#include "UI/Common/Widgets/LibraryCells/NestableCells/PedalTableCellView.h"
#include "UI/Common/Widgets/LibraryCells/NestableCells/PresetTableCellView.h"
#include "UI/Common/Widgets/LibraryCells/NodeTableCellView.h"

void registerLibraryCells()
{
    // The initialiser of a local static runs on the first call only, so repeated calls register
    // nothing twice.
    static const bool done = [] {
        using ViewID::LeftPanelTableCell;
        addCellMaker(ViewID::rawValue(LeftPanelTableCell::pedalTableCellView),
                     [](QWidget* parent) { return new PedalTableCellView(parent); });
        addCellMaker(ViewID::rawValue(LeftPanelTableCell::folderTableCellView),
                     [](QWidget* parent) { return new FolderTableCellView(parent); });
        // Cabinet rows have no class of their own here; they use the base cell that the other
        // kinds build on.
        addCellMaker(ViewID::rawValue(LeftPanelTableCell::cabTableCellView),
                     [](QWidget* parent) { return new NodeTableCellView(parent); });
        addCellMaker(ViewID::rawValue(LeftPanelTableCell::presetTableCellView),
                     [](QWidget* parent) { return new PresetTableCellView(parent); });
        addCellMaker(ViewID::rawValue(LeftPanelTableCell::backupTableCellView),
                     [](QWidget* parent) { return new BackupTableCellView(parent); });
        return true;
    }();
    (void)done;
}

QString LibraryCells::accessibleText(const std::shared_ptr<UINode>& node)
{
    if (!node)
        return {};
    // A pedal folder's name is its model's title as the row shows it
    // ("CendralJQ"); a reader hears the model as the pedal picker names it.
    const bool pedal = node->nodeType() == UINodeType::pedal;
    // A known pedal type wins even when the node has a name, so this test must stay ahead of the
    // name test.
    if (pedal && node->pedalType != UIPedalType::undefined)
        return UIPedalTypeHelper::modelName(node->pedalType);
    // The name is optional: an absent one and an empty one both fall through to the last line.
    if (node->name && !node->name->isEmpty())
        return *node->name;
    // Reached without a usable name: a pedal of undefined type still gets the helper's name for
    // that type, while other kinds yield an empty string.
    return pedal ? UIPedalTypeHelper::getName(node->pedalType) : QString();
}
