#pragma once

#include <QString>

#include <optional>
#include <span>

// Identifiers of table cells and rows; each equals the name of the class that
// builds the cell, and its objectName.
namespace ViewID {

// The cells of the preset library tables, in the order they are registered.
enum class LeftPanelTableCell {
    pedalTableCellView,
    folderTableCellView,
    cabTableCellView,
    presetTableCellView,
    backupTableCellView,
};

// The cells of the impulse-response trees.
enum class IRManagerOutlineCell { folderOutlineCellView, fileOutlineCellView, backOutlineCellView };

// The row views of the MIDI command console.
enum class DebugMidiController { deviceTableRowView, recentCommandsTableRowView };

QString rawValue(LeftPanelTableCell cell);
QString rawValue(IRManagerOutlineCell cell);
QString rawValue(DebugMidiController row);

// Every case, in declaration order.
template <typename Cell>
std::span<const Cell> allCases();
template <>
std::span<const LeftPanelTableCell> allCases<LeftPanelTableCell>();
template <>
std::span<const IRManagerOutlineCell> allCases<IRManagerOutlineCell>();
template <>
std::span<const DebugMidiController> allCases<DebugMidiController>();

// The case whose raw value is exactly `raw`.
template <typename Cell>
std::optional<Cell> fromRawValue(const QString& raw)
{
    for (Cell cell : allCases<Cell>())
        if (rawValue(cell) == raw)
            return cell;
    return std::nullopt;
}

} // namespace ViewID
