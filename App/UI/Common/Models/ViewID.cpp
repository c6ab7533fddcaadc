/*
 * Ties each cell identifier to its text and lists the identifiers of each kind. The `rawValue`
 * overloads give the text, and the `allCases` specialisations expose the constant arrays, which
 * `fromRawValue` walks, comparing texts, to get from a text back to its case. A new case therefore
 * needs both an array entry and its own text.
 */
#include "UI/Common/Models/ViewID.h"

namespace ViewID {

namespace {
// Keep this complete and in declaration order: a case left out has a text but cannot be found from
// it. Looking up "CabTableCellView" passes the pedal and folder entries and matches the third.
constexpr LeftPanelTableCell leftPanelCells[] = {
    LeftPanelTableCell::pedalTableCellView,  LeftPanelTableCell::folderTableCellView,
    LeftPanelTableCell::cabTableCellView,    LeftPanelTableCell::presetTableCellView,
    LeftPanelTableCell::backupTableCellView,
};
constexpr IRManagerOutlineCell outlineCells[] = {IRManagerOutlineCell::folderOutlineCellView,
                                                 IRManagerOutlineCell::fileOutlineCellView,
                                                 IRManagerOutlineCell::backOutlineCellView};
constexpr DebugMidiController consoleRows[] = {DebugMidiController::deviceTableRowView,
                                               DebugMidiController::recentCommandsTableRowView};
} // namespace

QString rawValue(LeftPanelTableCell cell)
{
    // The texts must equal the cells' class names, because `UINode::initPedalCell` checks the cell
    // it gets against them.
    switch (cell) {
    case LeftPanelTableCell::pedalTableCellView:
        return QStringLiteral("PedalTableCellView");
    case LeftPanelTableCell::folderTableCellView:
        return QStringLiteral("FolderTableCellView");
    case LeftPanelTableCell::cabTableCellView:
        return QStringLiteral("CabTableCellView");
    case LeftPanelTableCell::presetTableCellView:
        return QStringLiteral("PresetTableCellView");
    // The last case leaves the switch so that every path returns; a new case without its own
    // branch would also end up with the backup text.
    case LeftPanelTableCell::backupTableCellView:
        break;
    }
    return QStringLiteral("BackupTableCellView");
}

QString rawValue(IRManagerOutlineCell cell)
{
    switch (cell) {
    case IRManagerOutlineCell::folderOutlineCellView:
        return QStringLiteral("FolderOutlineCellView");
    case IRManagerOutlineCell::fileOutlineCellView:
        return QStringLiteral("FileOutlineCellView");
    case IRManagerOutlineCell::backOutlineCellView:
        break;
    }
    return QStringLiteral("BackOutlineCellView");
}

QString rawValue(DebugMidiController row)
{
    return row == DebugMidiController::deviceTableRowView ? QStringLiteral("DeviceTableRowView")
                                                          : QStringLiteral("RecentCommandsTableRowView");
}

template <>
std::span<const LeftPanelTableCell> allCases<LeftPanelTableCell>()
{
    // The span only points at the array, which has static storage, so it stays valid after the
    // return.
    return leftPanelCells;
}
template <>
std::span<const IRManagerOutlineCell> allCases<IRManagerOutlineCell>()
{
    return outlineCells;
}
template <>
std::span<const DebugMidiController> allCases<DebugMidiController>()
{
    return consoleRows;
}

} // namespace ViewID
