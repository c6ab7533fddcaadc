#pragma once

#include <optional>
#include <vector>

// Which context menu a right click opens, and with which entries enabled. A
// screen describes the click in the plain terms below; the answer names the
// menu and, for the menus built with flags, one flag per entry of its list
// (separators included). The screen maps the menu to the builder function of
// the same name and remembers what it was opened for.

// The sixteen menus of the application.
enum class ContextMenuKind {
    presetMenu,
    multiPresetMenu,
    folderMenu,
    pedalMenu,
    backupMenu,
    folderAndPresetMenu,
    multiPedalMenu,
    deletedNodeMenu,
    pedalPresetMenu,
    pedalMultiPresetMenu,
    pedalPickerMenu,
    irFolderMenu,
    irFileMenu,
    irMixedMenu,
    irRootMenu,
    irComputerFolderOrFileMenu,
};

// Whether the menu is built from one flag per entry.
bool isBuiltWithFlags(ContextMenuKind menu);

struct ContextMenuChoice {
    ContextMenuKind menu = ContextMenuKind::presetMenu;
    // One per entry of the menu's list for the menus built with flags; empty
    // for the others.
    std::vector<bool> enabledItems;

    bool operator==(const ContextMenuChoice&) const = default;
};

namespace ContextMenuRules {

// --- the preset library panel -----------------------------------------------------------

// The kinds of library row, numbered as the panel's row models number them.
enum class LibraryRowKind { recycleBin = -1, pedal = 1, folder = 2, preset = 3, backup = 7 };
enum class LibraryTab { library, backups };

struct LibraryRow {
    LibraryRowKind kind = LibraryRowKind::preset;
    // The row lies in the recycle bin.
    bool isDeleted = false;
};

struct LibraryRightClick {
    // The right-clicked selection.
    std::vector<LibraryRow> rows;
    LibraryTab tab = LibraryTab::library;
    // The copy buffer holds presets; holds a backup.
    bool copyBufferNotEmpty = false;
    bool copyBufferBackupNotEmpty = false;
    bool currentDeviceConnected = false;
    // An alert sheet or a rename-, upload- or create-backup sheet is open.
    bool sheetOpen = false;
};

// None when no menu opens (a sheet open, no rows, the recycle bin among them,
// a selection no menu is made for).
std::optional<ContextMenuChoice> libraryMenu(const LibraryRightClick& click);

// --- the pedal preset list --------------------------------------------------------------

struct PedalSlot {
    bool isEmpty = false;
    bool isReserved = false;
};

struct PedalPresetsRightClick {
    // The selected slots.
    std::vector<PedalSlot> slots;
    bool currentDeviceConnected = false;
    bool copyBufferNotEmpty = false;
    bool sheetOpen = false;
};

std::optional<ContextMenuChoice> pedalPresetsMenu(const PedalPresetsRightClick& click);

// --- the pedal picker -------------------------------------------------------------------

// A right click on a pedal tile.
std::optional<ContextMenuChoice> pedalPickerMenu(bool sheetOpen);

// --- the impulse-response manager window ------------------------------------------------

enum class IRTree { computerMemory, deviceMemory };

struct IRRow {
    bool isFolder = false;
    // A read-only factory row.
    bool isFinal = false;
};

// The most folders the pedal holds.
inline constexpr int deviceMemoryMaxFoldersCount = 60;

struct IRRightClick {
    IRTree tree = IRTree::deviceMemory;
    // The rows the menu is for (`irRowsForMenu`); none: empty space.
    std::vector<IRRow> rows;
    // Folders on the pedal.
    int deviceMemoryFoldersCount = 0;
    int deviceMemoryMaxFoldersCount = ContextMenuRules::deviceMemoryMaxFoldersCount;
};

std::optional<ContextMenuChoice> irManagerMenu(const IRRightClick& click);

// The rows a right click is for: the selection when the clicked row is part of
// it, else the clicked row alone; none on empty space (`clicked` none).
std::vector<int> irRowsForMenu(std::optional<int> clicked, const std::vector<int>& selection);

} // namespace ContextMenuRules
