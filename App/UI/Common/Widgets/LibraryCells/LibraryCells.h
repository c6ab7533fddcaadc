#pragma once

#include <QString>

#include <memory>

class UINode;

// The rows of the library's tree, wherever it is listed: the library panel,
// the import sheet and the save-as sheet.
namespace LibraryCells {

// Row heights: presets and the bin, folders and pedal folders, backups.
inline constexpr int defaultHeight = 34;
inline constexpr int folderHeight = 42;
inline constexpr int backupHeight = 58;
// The name a screen reader gives a row of `node`: a pedal folder's model as
// the pedal picker names it, else the row's own name.
QString accessibleText(const std::shared_ptr<UINode>& node);

} // namespace LibraryCells

// Lists the four library cells (and a plain cell for the cabinet rows)
// under their identifiers; once per program.
void registerLibraryCells();
