#pragma once

#include <QString>

// The rows of the pedal's preset list, wherever a list of the pedal's slots
// is shown: the preset list itself and the save-as sheet.
namespace PedalPresetCells {

// The identifiers the cells' makers are listed under: a slot, and the row
// of a read still running.
QString presetCellId();
QString loaderCellId();
// The height of a row.
inline constexpr int rowHeight = 34;

} // namespace PedalPresetCells

// Lists the slot cell and the loading cell under their identifiers; once per
// program.
void registerPedalPresetCells();
