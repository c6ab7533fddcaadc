#pragma once

#include <string>
#include <string_view>
#include <vector>

// What the application's context menus hold: the titles and key texts of their
// entries, the kinds of entry, and one fixed list of entries per menu. The
// views that draw them live in the application; this is plain data.

// A row's title and the key text shown at its right-hand end (empty for none).
// The key text only tells the user the shortcut; the menu binds no key.
struct MenuItemString {
    std::string name;
    std::string hotkey;
};

// The titles of the entry kinds, each made once on first use.
class Titles {
public:
    // The key text of a Ctrl shortcut: "Ctrl+" and the key ("R" gives "Ctrl+R").
    static std::string cmd(std::string_view key);
    // The key text of a Shift shortcut: "Shift+" and the rest.
    static std::string shift(std::string_view rest);

    // The key text that the menus draw as the backspace icon.
    static const std::string& backspace();

    static const MenuItemString& uploadTo();
    static const MenuItemString& rename();
    static const MenuItemString& copy();
    // Its key text is empty: the Paste row shows a fixed "Ctrl+V".
    static const MenuItemString& paste();
    static const MenuItemString& duplicate();
    static const MenuItemString& deleteItem();
    static const MenuItemString& deleteAll();
    static const MenuItemString& deletePermanently();
    static const MenuItemString& restore();
    static const MenuItemString& createNewFolder();
    static const MenuItemString& closePedal();
    static const MenuItemString& readFromPedal();
};

// The kinds of menu entry. Each but `Separator` makes an action row that
// sends the action of its name to the menu's target.
enum class MenuItemKind {
    Separator,
    UploadTo,
    Rename,
    Copy,
    Paste,
    Duplicate,
    Delete,
    DeleteAll,
    DeletePermanently,
    Restore,
    CreateNewFolder,
    ClosePedal,
    ReadFromPedal,
};

// The colours of an action row: the default ones (light title, yellow
// highlight), or red for both (the delete entries).
enum class MenuItemColors { standard, red };

// What an entry kind shows: title, key text and colours.
struct MenuItemLook {
    std::string title;
    std::string keyEquivalent;
    MenuItemColors colors = MenuItemColors::standard;
};
// The look of `kind`; a separator has an empty one.
MenuItemLook menuItemLook(MenuItemKind kind);

// One entry of a menu's list: its kind and whether its row reacts to the
// pointer, which counts only in menus built without flags.
struct MenuEntry {
    MenuItemKind kind = MenuItemKind::Separator;
    bool isActive = true;
};
using MenuEntries = std::vector<MenuEntry>;

// The entries of every menu, in order, each list made once on first use.
namespace ContextMenuModels {
const MenuEntries& presetMenuItems();
const MenuEntries& multiPresetMenuItems();
const MenuEntries& folderMenuItems();
const MenuEntries& pedalMenuItems();
const MenuEntries& backupMenuItems();
const MenuEntries& folderAndPresetMenuItems();
const MenuEntries& allTypesMenuItem();
const MenuEntries& deletedPresetMenuItems();
const MenuEntries& pedalPresetMenuItems();
const MenuEntries& pedalMultiPresetMenuItems();
const MenuEntries& pedalPickerMenuItems();
const MenuEntries& irFolderMenuItems();
const MenuEntries& irFileMenuItems();
const MenuEntries& irMixedMenuItems();
const MenuEntries& irRootMenuItems();
const MenuEntries& irComputerFolderOrFileMenuItems();
} // namespace ContextMenuModels
