/*
 * Decides from a plain description of a right click which menu opens and which of its entries are
 * enabled. Each screen has its own function, which first rules out clicks that open nothing, then
 * narrows the selection down to one menu. An empty optional means no menu, while a menu with its
 * flags off still opens with disabled rows. The flags are positional and must follow the lists in
 * ContextMenuModels, separators included. The functions keep no state, so the answer depends on
 * the arguments alone.
 */
#include "Controllers/Common/ContextMenu/ContextMenuRules.h"

#include <algorithm>

bool isBuiltWithFlags(ContextMenuKind menu)
{
    switch (menu) {
    case ContextMenuKind::folderAndPresetMenu:
    case ContextMenuKind::multiPedalMenu:
    case ContextMenuKind::deletedNodeMenu:
    case ContextMenuKind::pedalPickerMenu:
        return false;
    // A menu kind added later counts as built with flags unless it is listed above.
    default:
        return true;
    }
}

namespace ContextMenuRules {

namespace {

ContextMenuChoice withoutFlags(ContextMenuKind menu) { return ContextMenuChoice{menu, {}}; }

// True for an empty range, so callers must deal with an empty selection first, as both menus that
// use it do.
template <class Rows, class Test>
bool all(const Rows& rows, Test test)
{
    return std::all_of(rows.begin(), rows.end(), test);
}

template <class Rows, class Test>
bool any(const Rows& rows, Test test)
{
    return std::any_of(rows.begin(), rows.end(), test);
}

} // namespace

std::optional<ContextMenuChoice> libraryMenu(const LibraryRightClick& click)
{
    using Kind = LibraryRowKind;
    const auto& rows = click.rows;
    if (click.sheetOpen || rows.empty())
        return std::nullopt;
    const auto is = [](Kind kind) { return [kind](const LibraryRow& row) { return row.kind == kind; }; };
    const auto deleted = [](const LibraryRow& row) { return row.isDeleted; };

    // Must come before the test for deleted rows, so that a selection with the bin itself in it
    // never gets the menu for deleted rows.
    if (any(rows, is(Kind::recycleBin)))
        return std::nullopt;
    // Tested before the kinds are looked at, so deleted folders, presets and other rows share one
    // menu. A mix of deleted and live rows gets none.
    if (all(rows, deleted))
        return withoutFlags(ContextMenuKind::deletedNodeMenu);
    if (any(rows, deleted))
        return std::nullopt;

    const bool hasPedal = any(rows, is(Kind::pedal));
    const bool hasFolder = any(rows, is(Kind::folder));
    const bool hasPreset = any(rows, is(Kind::preset));
    const bool hasBackup = any(rows, is(Kind::backup));
    // Counts different kinds, not rows: three presets and one folder give 2.
    const int kinds = int(hasPedal) + int(hasFolder) + int(hasPreset) + int(hasBackup);

    if (hasPedal && kinds > 1)
        return withoutFlags(ContextMenuKind::multiPedalMenu);
    // The exact count keeps out a selection that also holds a backup; with 3 kinds it falls
    // through to no menu.
    if (hasFolder && hasPreset && kinds == 2)
        return withoutFlags(ContextMenuKind::folderAndPresetMenu);
    if (kinds != 1)
        return std::nullopt;
    if (hasPedal) {
        if (click.tab == LibraryTab::backups)
            return std::nullopt;
        return ContextMenuChoice{ContextMenuKind::pedalMenu, {true, click.copyBufferNotEmpty}};
    }
    if (hasFolder)
        return ContextMenuChoice{ContextMenuKind::folderMenu, {true, click.copyBufferNotEmpty, true, true, true}};
    if (hasPreset) {
        // Only the number of presets picks between the two menus, and Rename is on for a single
        // one.
        const bool one = rows.size() == 1;
        const ContextMenuKind menu = one ? ContextMenuKind::presetMenu : ContextMenuKind::multiPresetMenu;
        // In the backups tab the preset menu still opens, but the one flag left on is the
        // separator's.
        if (click.tab == LibraryTab::backups)
            return ContextMenuChoice{menu, {false, false, false, false, true, false}};
        return ContextMenuChoice{menu, {one, true, click.copyBufferNotEmpty, true, true, true}};
    }
    // Only backups can be left here, since the other three kinds have returned above.
    return ContextMenuChoice{ContextMenuKind::backupMenu,
                             {click.currentDeviceConnected, true, true, click.copyBufferBackupNotEmpty, true, true}};
}

std::optional<ContextMenuChoice> pedalPresetsMenu(const PedalPresetsRightClick& click)
{
    if (click.sheetOpen || click.slots.empty())
        return std::nullopt;
    const bool c = click.currentDeviceConnected;
    // Several slots are not checked for being empty or reserved; Copy alone is offered, and only
    // while a device is connected.
    if (click.slots.size() > 1)
        return ContextMenuChoice{ContextMenuKind::pedalMultiPresetMenu, {false, c, false, false}};
    const PedalSlot& slot = click.slots.front();
    if (slot.isEmpty || slot.isReserved)
        return ContextMenuChoice{ContextMenuKind::pedalPresetMenu, {false, false, false, false}};
    // With a device connected and an empty copy buffer this gives on, on, off, on: Paste is the
    // only entry that needs both.
    return ContextMenuChoice{ContextMenuKind::pedalPresetMenu, {c, c, c && click.copyBufferNotEmpty, c}};
}

std::optional<ContextMenuChoice> pedalPickerMenu(bool sheetOpen)
{
    if (sheetOpen)
        return std::nullopt;
    return withoutFlags(ContextMenuKind::pedalPickerMenu);
}

std::optional<ContextMenuChoice> irManagerMenu(const IRRightClick& click)
{
    const auto& rows = click.rows;
    if (click.tree == IRTree::computerMemory) {
        if (rows.empty())
            return std::nullopt;
        return ContextMenuChoice{ContextMenuKind::irComputerFolderOrFileMenu, {}};
    }
    // Empty space in the device tree offers only a new folder, and only below the limit: with a
    // maximum of 60 it is on at 59 folders and off at 60.
    if (rows.empty())
        return ContextMenuChoice{ContextMenuKind::irRootMenu,
                                 {click.deviceMemoryFoldersCount < click.deviceMemoryMaxFoldersCount}};

    const auto folder = [](const IRRow& row) { return row.isFolder; };
    const auto file = [](const IRRow& row) { return !row.isFolder; };
    // Delete is off only when every row is read-only. One factory row beside one ordinary row
    // leaves it on.
    const bool allFinal = all(rows, [](const IRRow& row) { return row.isFinal; });
    if (all(rows, folder) || all(rows, file)) {
        // The rows are all folders or all files here, so the first one speaks for the rest.
        const ContextMenuKind menu =
            rows.front().isFolder ? ContextMenuKind::irFolderMenu : ContextMenuKind::irFileMenu;
        const bool renamable = rows.size() == 1 && !rows.front().isFinal;
        return ContextMenuChoice{menu, {renamable, true, !allFinal}};
    }
    return ContextMenuChoice{ContextMenuKind::irMixedMenu, {!allFinal}};
}

// With 2 and 5 selected, a click on 5 gives both rows and a click on 7 gives 7 alone. The
// selection itself is not changed.
std::vector<int> irRowsForMenu(std::optional<int> clicked, const std::vector<int>& selection)
{
    if (!clicked)
        return {};
    if (std::find(selection.begin(), selection.end(), *clicked) != selection.end())
        return selection;
    return {*clicked};
}

} // namespace ContextMenuRules
