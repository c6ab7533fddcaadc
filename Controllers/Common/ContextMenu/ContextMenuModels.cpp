/*
 * Holds the fixed data behind the context menus in three layers: the titles with their key texts,
 * the look of each entry kind, and the ordered entries of each menu. A list names only kinds, and
 * menuItemLook() turns a kind into its title, key text and colours, so a wording changed in Titles
 * reaches each menu that uses the kind. Titles and lists are function-local statics: they are
 * built once, even when threads race for the first call, and the returned references stay valid
 * while the program runs. For menus built with flags, the order and length of a list must match
 * the flags that ContextMenuRules produces.
 */
#include "Controllers/Common/ContextMenu/ContextMenuModels.h"

// --- titles ---------------------------------------------------------------------------

std::string Titles::cmd(std::string_view key) { return "Ctrl+" + std::string(key); }

std::string Titles::shift(std::string_view rest) { return "Shift+" + std::string(rest); }

const std::string& Titles::backspace()
{
    // This is the single character U+232B, which takes three bytes in UTF-8, so its size() is not
    // 1 there.
    static const std::string sign = "\u232B";
    return sign;
}

const MenuItemString& Titles::uploadTo()
{
    static const MenuItemString value{"Upload to", ""};
    return value;
}

const MenuItemString& Titles::rename()
{
    static const MenuItemString value{"Rename", cmd("R")};
    return value;
}

const MenuItemString& Titles::copy()
{
    static const MenuItemString value{"Copy", cmd("C")};
    return value;
}

const MenuItemString& Titles::paste()
{
    static const MenuItemString value{"Paste", ""};
    return value;
}

const MenuItemString& Titles::duplicate()
{
    static const MenuItemString value{"Duplicate", ""};
    return value;
}

const MenuItemString& Titles::deleteItem()
{
    // The key text is a copy of backspace(), so a changed sign carries over to the Delete row.
    static const MenuItemString value{"Delete", backspace()};
    return value;
}

const MenuItemString& Titles::deleteAll()
{
    static const MenuItemString value{"Delete All", ""};
    return value;
}

const MenuItemString& Titles::deletePermanently()
{
    static const MenuItemString value{"Delete permanently", ""};
    return value;
}

const MenuItemString& Titles::restore()
{
    static const MenuItemString value{"Restore", ""};
    return value;
}

const MenuItemString& Titles::createNewFolder()
{
    static const MenuItemString value{"Create new folder", ""};
    return value;
}

const MenuItemString& Titles::closePedal()
{
    static const MenuItemString value{"Close", ""};
    return value;
}

const MenuItemString& Titles::readFromPedal()
{
    static const MenuItemString value{"Read from pedal", ""};
    return value;
}

// --- entry kinds ----------------------------------------------------------------------

MenuItemLook menuItemLook(MenuItemKind kind)
{
    // Copies the title and key text out of the shared static, so a caller may change the look it
    // gets without affecting later ones. Entries that name no colour are standard.
    const auto look = [](const MenuItemString& text, MenuItemColors colors = MenuItemColors::standard) {
        return MenuItemLook{text.name, text.hotkey, colors};
    };
    switch (kind) {
    case MenuItemKind::Separator:
        // An empty title and key text, with the standard colours that a separator has no use for.
        return {};
    case MenuItemKind::UploadTo:
        return look(Titles::uploadTo());
    case MenuItemKind::Rename:
        return look(Titles::rename());
    case MenuItemKind::Copy:
        return look(Titles::copy());
    case MenuItemKind::Paste:
        // A fixed key text of its own.
        return MenuItemLook{Titles::paste().name, Titles::cmd("V"), MenuItemColors::standard};
    case MenuItemKind::Duplicate:
        return look(Titles::duplicate());
    case MenuItemKind::Delete:
        return look(Titles::deleteItem(), MenuItemColors::red);
    case MenuItemKind::DeleteAll:
        return look(Titles::deleteAll(), MenuItemColors::red);
    case MenuItemKind::DeletePermanently:
        return look(Titles::deletePermanently(), MenuItemColors::red);
    case MenuItemKind::Restore:
        return look(Titles::restore());
    case MenuItemKind::CreateNewFolder:
        return look(Titles::createNewFolder());
    case MenuItemKind::ClosePedal:
        return look(Titles::closePedal());
    case MenuItemKind::ReadFromPedal:
        return look(Titles::readFromPedal());
    }
    // Reached only for a value outside the enumerators, which then looks like a separator.
    return {};
}

// --- the lists ------------------------------------------------------------------------

namespace ContextMenuModels {

namespace {
using K = MenuItemKind;
// On unless told otherwise. The value matters for menus without flags; in the others the flags
// decide.
constexpr MenuEntry entry(K kind, bool isActive = true) { return MenuEntry{kind, isActive}; }
constexpr MenuEntry off(K kind) { return MenuEntry{kind, false}; }
} // namespace

// Six entries, so six flags, and the separator takes the fifth. Moving an entry here without
// moving its flag in libraryMenu() would enable or disable the wrong row.
const MenuEntries& presetMenuItems()
{
    static const MenuEntries items{entry(K::Rename),    entry(K::Copy),      entry(K::Paste),
                                   entry(K::Duplicate), entry(K::Separator), entry(K::Delete)};
    return items;
}

// The same entries as for one preset; the difference lies in the flags, where Rename is off for
// several presets.
const MenuEntries& multiPresetMenuItems()
{
    static const MenuEntries items{entry(K::Rename),    entry(K::Copy),      entry(K::Paste),
                                   entry(K::Duplicate), entry(K::Separator), entry(K::Delete)};
    return items;
}

// Has no Copy, so Paste is the second entry here and not the third as in the preset menus. The
// folder flags follow this shorter order.
const MenuEntries& folderMenuItems()
{
    static const MenuEntries items{entry(K::Rename), entry(K::Paste), entry(K::Duplicate), entry(K::Separator),
                                   entry(K::Delete)};
    return items;
}

const MenuEntries& pedalMenuItems()
{
    static const MenuEntries items{entry(K::CreateNewFolder), entry(K::Paste)};
    return items;
}

// UploadTo comes first and takes the flag that depends on a connected device. Paste, the fourth
// entry, follows the backup buffer and not the preset buffer.
const MenuEntries& backupMenuItems()
{
    static const MenuEntries items{entry(K::UploadTo), entry(K::Rename),    entry(K::Copy),
                                   entry(K::Paste),    entry(K::Separator), entry(K::Delete)};
    return items;
}

// Built without flags, so the states written here are final: Paste and Rename show but do not
// react, whatever the copy buffer holds.
const MenuEntries& folderAndPresetMenuItems()
{
    static const MenuEntries items{entry(K::Copy), entry(K::Duplicate), off(K::Paste),
                                   off(K::Rename), entry(K::Separator), entry(K::Delete)};
    return items;
}

// No action row reacts in this list; the separator is the only entry left on.
const MenuEntries& allTypesMenuItem()
{
    static const MenuEntries items{off(K::Copy), off(K::Paste), entry(K::Separator), off(K::Delete)};
    return items;
}

// Also built without flags, so Restore and both ways of deleting are on for any deleted selection.
const MenuEntries& deletedPresetMenuItems()
{
    static const MenuEntries items{entry(K::Restore), entry(K::Separator), entry(K::DeletePermanently),
                                   entry(K::Separator), entry(K::DeleteAll)};
    return items;
}

// Four entries without a separator, matching the four flags of pedalPresetsMenu().
const MenuEntries& pedalPresetMenuItems()
{
    static const MenuEntries items{entry(K::Rename), entry(K::Copy), entry(K::Paste), entry(K::ReadFromPedal)};
    return items;
}

const MenuEntries& pedalMultiPresetMenuItems()
{
    static const MenuEntries items{entry(K::Rename), entry(K::Copy), entry(K::Paste), entry(K::ReadFromPedal)};
    return items;
}

const MenuEntries& pedalPickerMenuItems()
{
    static const MenuEntries items{entry(K::ClosePedal)};
    return items;
}

// Three flags belong to this list: Rename, the separator and Delete. The file list below has the
// same shape, which lets irManagerMenu() use one set of flags for both.
const MenuEntries& irFolderMenuItems()
{
    static const MenuEntries items{entry(K::Rename), entry(K::Separator), entry(K::Delete)};
    return items;
}

const MenuEntries& irFileMenuItems()
{
    static const MenuEntries items{entry(K::Rename), entry(K::Separator), entry(K::Delete)};
    return items;
}

const MenuEntries& irMixedMenuItems()
{
    static const MenuEntries items{entry(K::Delete)};
    return items;
}

const MenuEntries& irRootMenuItems()
{
    static const MenuEntries items{entry(K::CreateNewFolder)};
    return items;
}

// Deliberately matched by an empty flag list in irManagerMenu(): no entries, no flags.
const MenuEntries& irComputerFolderOrFileMenuItems()
{
    static const MenuEntries items{};
    return items;
}

} // namespace ContextMenuModels
