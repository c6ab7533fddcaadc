/*
 * Turns a list of menu entries into a popup of rows, not yet shown. A right-click choice goes
 * through a switch to one catalogue function, which hands an entry list from ContextMenuModels,
 * with or without the caller's flags, to a createMenu overload. That overload makes the rows
 * through initMenuItem, which joins an entry's look to the delegate method found by action().
 * Without flags, an entry's own isActive decides whether its row reacts; with flags, the flag at
 * the entry's position decides instead. Nothing is kept between calls.
 */
#include "UI/Common/Widgets/ContextMenu/MenuConstructor.h"

#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Widgets/ContextMenu/OrvelContextMenu.h"
#include "UI/Common/Widgets/ContextMenu/OrvelMenuItem.h"
#include "UI/Common/Support/StringConverter.h"

namespace {

using BridgeText::text;

} // namespace

// A kind maps to a pointer to a delegate member function with no object bound yet; the row joins
// it to its target when it is chosen. The switch has no default label, so a compiler that checks
// enum switches can report a kind without a case.
OrvelContextMenuDelegate::Action MenuConstructor::action(MenuItemKind kind)
{
    using D = OrvelContextMenuDelegate;
    switch (kind) {
    case MenuItemKind::Separator:
        return nullptr;
    case MenuItemKind::UploadTo:
        return &D::uploadTo;
    case MenuItemKind::Rename:
        return &D::rename;
    case MenuItemKind::Copy:
        return &D::copy;
    case MenuItemKind::Paste:
        return &D::paste;
    case MenuItemKind::Duplicate:
        return &D::duplicate;
    case MenuItemKind::Delete:
        return &D::deleteItem;
    case MenuItemKind::DeleteAll:
        return &D::deleteAll;
    case MenuItemKind::DeletePermanently:
        return &D::deletePermanently;
    case MenuItemKind::Restore:
        return &D::restore;
    case MenuItemKind::CreateNewFolder:
        return &D::createNewFolder;
    case MenuItemKind::ClosePedal:
        return &D::closePedal;
    case MenuItemKind::ReadFromPedal:
        return &D::readFromPedal;
    }
    // Reached only by a value that matches no case. createMenuItem gives a row with a null action
    // no selector, so such a row sends nothing.
    return nullptr;
}

OrvelMenuItem* MenuConstructor::initMenuItem(const MenuEntry& entry, OrvelContextMenuDelegate*, QObject* target)
{
    // Separators leave first: they have no title, colours, target or action, so neither
    // menuItemLook nor action() is asked about them.
    if (entry.kind == MenuItemKind::Separator)
        return OrvelContextMenu::createSeparator();
    const MenuItemLook look = menuItemLook(entry.kind);
    const bool red = look.colors == MenuItemColors::red;
    // A red entry has the same red for title and highlight. Should a colour function return by
    // value, the const reference keeps the temporary alive to the end of the function.
    const QColor& titleColour = red ? OrvelColors::redCrl9() : OrvelColors::defaultTextColor();
    const QColor& highlight = red ? OrvelColors::redCrl9() : OrvelColors::yellowAccent1();
    return OrvelContextMenu::createMenuItem(action(entry.kind), target, text(look.title), titleColour, highlight,
                                            text(look.keyEquivalent), entry.isActive);
}

OrvelContextMenu* MenuConstructor::createMenu(const MenuEntries& list, OrvelContextMenuDelegate* delegate,
                                              QObject* target)
{
    // The menu is created without a parent, so it belongs to the caller until it is given one. An
    // empty list gives a menu without rows, not null.
    auto* menu = new OrvelContextMenu;
    for (const MenuEntry& entry : list)
        menu->addItem(initMenuItem(entry, delegate, target));
    return menu;
}

OrvelContextMenu* MenuConstructor::createMenu(const MenuEntries& list, OrvelContextMenuDelegate* delegate,
                                              QObject* target, const std::vector<bool>& enabledItems)
{
    auto* menu = new OrvelContextMenu;
    // Counts entries, not action rows. With the entries Copy, Separator, Delete and the flags
    // {true, false, true}, Copy reads flag 0 and Delete flag 2; with {true, true}, Delete finds 2
    // < 2 false and is disabled. An empty flag list disables every action row.
    std::size_t position = 0;
    for (const MenuEntry& entry : list) {
        OrvelMenuItem* row = initMenuItem(entry, delegate, target);
        if (!row->isSeparator) {
            // A list of flags shorter than the entries leaves the rest disabled.
            const bool enabled = position < enabledItems.size() && enabledItems[position];
            // The flag replaces the isActive that initMenuItem took from the entry, in both
            // directions: an entry marked inactive becomes active when its flag is true.
            row->isActive = enabled;
            // This colour also replaces the red title of a red entry; the highlight colour stays
            // as initMenuItem set it, so the red remains there.
            const QColor& colour = enabled ? OrvelColors::defaultTextColor() : OrvelColors::disabledTextColor();
            if (OrvelTextField* title = row->titleLabel())
                setTitleColor(title, colour);
            // The title keeps that colour when the pointer has passed over it.
            row->titleColorMouseExited = colour;
        }
        menu->addItem(row);
        // Advanced for separators as well, outside the test above, or the flags after a separator
        // would slip by one.
        ++position;
    }
    return menu;
}

OrvelContextMenu* MenuConstructor::createMenu(const ContextMenuChoice& choice, OrvelContextMenuDelegate* delegate,
                                              QObject* target)
{
    const auto& flags = choice.enabledItems;
    switch (choice.menu) {
    case ContextMenuKind::presetMenu:
        return createPresetMenu(delegate, target, flags);
    case ContextMenuKind::multiPresetMenu:
        return createMultiPresetMenu(delegate, target, flags);
    case ContextMenuKind::folderMenu:
        return createFolderMenu(delegate, target, flags);
    case ContextMenuKind::pedalMenu:
        return createPedalMenu(delegate, target, flags);
    case ContextMenuKind::backupMenu:
        return createBackupMenu(delegate, target, flags);
    // Here and for multiPedalMenu, deletedNodeMenu and pedalPickerMenu the flags are dropped:
    // these menus take the overload without flags, so the entries' own isActive decides.
    case ContextMenuKind::folderAndPresetMenu:
        return createFolderAndPresetMenu(delegate, target);
    case ContextMenuKind::multiPedalMenu:
        return createMultiPedalMenu(delegate, target);
    case ContextMenuKind::deletedNodeMenu:
        return createDeletedNodeMenu(delegate, target);
    case ContextMenuKind::pedalPresetMenu:
        return createPedalPresetMenu(delegate, target, flags);
    case ContextMenuKind::pedalMultiPresetMenu:
        return createPedalMultiPresetMenu(delegate, target, flags);
    case ContextMenuKind::pedalPickerMenu:
        return createPedalPickerMenu(delegate, target);
    case ContextMenuKind::irFolderMenu:
        return createIRFolderMenu(delegate, target, flags);
    case ContextMenuKind::irFileMenu:
        return createIRFileMenu(delegate, target, flags);
    case ContextMenuKind::irMixedMenu:
        return createIRMixedMenu(delegate, target, flags);
    case ContextMenuKind::irRootMenu:
        return createIRRootMenu(delegate, target, flags);
    case ContextMenuKind::irComputerFolderOrFileMenu:
        return createIRComputerFolderOrFileMenu(delegate, target, flags);
    }
    // A value outside the cases gives a menu without rows rather than null, so the caller need not
    // test for null.
    return createMenu(MenuEntries{}, delegate, target);
}

// --- the catalogue ------------------------------------------------------------------

OrvelContextMenu* MenuConstructor::createPresetMenu(OrvelContextMenuDelegate* delegate, QObject* target,
                                                    const std::vector<bool>& enabledItems)
{
    // Flags are matched by position, so adding, removing or moving an entry in this list,
    // separators included, shifts the flags of the rows after it; whatever fills enabledItems has
    // to change in step. The same holds for the other catalogue functions that pass flags on.
    return createMenu(ContextMenuModels::presetMenuItems(), delegate, target, enabledItems);
}

OrvelContextMenu* MenuConstructor::createMultiPresetMenu(OrvelContextMenuDelegate* delegate, QObject* target,
                                                         const std::vector<bool>& enabledItems)
{
    return createMenu(ContextMenuModels::multiPresetMenuItems(), delegate, target, enabledItems);
}

OrvelContextMenu* MenuConstructor::createFolderMenu(OrvelContextMenuDelegate* delegate, QObject* target,
                                                    const std::vector<bool>& enabledItems)
{
    return createMenu(ContextMenuModels::folderMenuItems(), delegate, target, enabledItems);
}

OrvelContextMenu* MenuConstructor::createPedalMenu(OrvelContextMenuDelegate* delegate, QObject* target,
                                                   const std::vector<bool>& enabledItems)
{
    return createMenu(ContextMenuModels::pedalMenuItems(), delegate, target, enabledItems);
}

OrvelContextMenu* MenuConstructor::createBackupMenu(OrvelContextMenuDelegate* delegate, QObject* target,
                                                    const std::vector<bool>& enabledItems)
{
    return createMenu(ContextMenuModels::backupMenuItems(), delegate, target, enabledItems);
}

OrvelContextMenu* MenuConstructor::createFolderAndPresetMenu(OrvelContextMenuDelegate* delegate, QObject* target)
{
    return createMenu(ContextMenuModels::folderAndPresetMenuItems(), delegate, target);
}

OrvelContextMenu* MenuConstructor::createMultiPedalMenu(OrvelContextMenuDelegate* delegate, QObject* target)
{
    return createMenu(ContextMenuModels::allTypesMenuItem(), delegate, target);
}

OrvelContextMenu* MenuConstructor::createDeletedNodeMenu(OrvelContextMenuDelegate* delegate, QObject* target)
{
    return createMenu(ContextMenuModels::deletedPresetMenuItems(), delegate, target);
}

OrvelContextMenu* MenuConstructor::createPedalPresetMenu(OrvelContextMenuDelegate* delegate, QObject* target,
                                                         const std::vector<bool>& enabledItems)
{
    return createMenu(ContextMenuModels::pedalPresetMenuItems(), delegate, target, enabledItems);
}

OrvelContextMenu* MenuConstructor::createPedalMultiPresetMenu(OrvelContextMenuDelegate* delegate, QObject* target,
                                                              const std::vector<bool>& enabledItems)
{
    return createMenu(ContextMenuModels::pedalMultiPresetMenuItems(), delegate, target, enabledItems);
}

OrvelContextMenu* MenuConstructor::createPedalPickerMenu(OrvelContextMenuDelegate* delegate, QObject* target)
{
    return createMenu(ContextMenuModels::pedalPickerMenuItems(), delegate, target);
}

OrvelContextMenu* MenuConstructor::createIRFolderMenu(OrvelContextMenuDelegate* delegate, QObject* target,
                                                      const std::vector<bool>& enabledItems)
{
    return createMenu(ContextMenuModels::irFolderMenuItems(), delegate, target, enabledItems);
}

OrvelContextMenu* MenuConstructor::createIRFileMenu(OrvelContextMenuDelegate* delegate, QObject* target,
                                                    const std::vector<bool>& enabledItems)
{
    return createMenu(ContextMenuModels::irFileMenuItems(), delegate, target, enabledItems);
}

OrvelContextMenu* MenuConstructor::createIRMixedMenu(OrvelContextMenuDelegate* delegate, QObject* target,
                                                     const std::vector<bool>& enabledItems)
{
    return createMenu(ContextMenuModels::irMixedMenuItems(), delegate, target, enabledItems);
}

OrvelContextMenu* MenuConstructor::createIRRootMenu(OrvelContextMenuDelegate* delegate, QObject* target,
                                                    const std::vector<bool>& enabledItems)
{
    return createMenu(ContextMenuModels::irRootMenuItems(), delegate, target, enabledItems);
}

OrvelContextMenu* MenuConstructor::createIRComputerFolderOrFileMenu(OrvelContextMenuDelegate* delegate, QObject* target,
                                                                    const std::vector<bool>& enabledItems)
{
    // As the list has no entries, the flags are never read and the default {} of the declaration
    // disables nothing; the result is a menu without rows.
    return createMenu(ContextMenuModels::irComputerFolderOrFileMenuItems(), delegate, target, enabledItems);
}
