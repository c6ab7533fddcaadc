#pragma once

#include "Controllers/Common/ContextMenu/ContextMenuModels.h"
#include "Controllers/Common/ContextMenu/ContextMenuRules.h"
#include "UI/Common/Widgets/ContextMenu/OrvelContextMenuDelegate.h"

#include <vector>

class OrvelContextMenu;
class OrvelMenuItem;
class QObject;

// Builds the context menus from their entry lists. Every function returns a
// new menu, not yet shown, whose rows send their actions to `target` (held
// weakly; it should be the `delegate` too, as the screens pass themselves for
// both). Main thread.
class MenuConstructor {
public:
    // The row of one entry; the delegate is not used, the row sends to the target.
    static OrvelMenuItem* initMenuItem(const MenuEntry& entry, OrvelContextMenuDelegate* delegate, QObject* target);
    // The action a kind of entry sends; none for a separator.
    static OrvelContextMenuDelegate::Action action(MenuItemKind kind);

    // One row per entry, in order, each as active as its entry.
    static OrvelContextMenu* createMenu(const MenuEntries& list, OrvelContextMenuDelegate* delegate, QObject* target);
    // The same, each row then enabled by the flag at its entry's position
    // (separators have a position too; theirs is not read) and titled in the
    // default colour when enabled, grey when not. A missing flag disables its
    // row; flags past the list's end are ignored.
    static OrvelContextMenu* createMenu(const MenuEntries& list, OrvelContextMenuDelegate* delegate, QObject* target,
                                        const std::vector<bool>& enabledItems);

    // The menu a right-click rule chose, built by its function.
    static OrvelContextMenu* createMenu(const ContextMenuChoice& choice, OrvelContextMenuDelegate* delegate,
                                        QObject* target);

    // The menus of the preset library panel.
    static OrvelContextMenu* createPresetMenu(OrvelContextMenuDelegate* delegate, QObject* target,
                                              const std::vector<bool>& enabledItems);
    static OrvelContextMenu* createMultiPresetMenu(OrvelContextMenuDelegate* delegate, QObject* target,
                                                   const std::vector<bool>& enabledItems);
    static OrvelContextMenu* createFolderMenu(OrvelContextMenuDelegate* delegate, QObject* target,
                                              const std::vector<bool>& enabledItems);
    static OrvelContextMenu* createPedalMenu(OrvelContextMenuDelegate* delegate, QObject* target,
                                             const std::vector<bool>& enabledItems);
    static OrvelContextMenu* createBackupMenu(OrvelContextMenuDelegate* delegate, QObject* target,
                                              const std::vector<bool>& enabledItems);
    static OrvelContextMenu* createFolderAndPresetMenu(OrvelContextMenuDelegate* delegate, QObject* target);
    static OrvelContextMenu* createMultiPedalMenu(OrvelContextMenuDelegate* delegate, QObject* target);
    static OrvelContextMenu* createDeletedNodeMenu(OrvelContextMenuDelegate* delegate, QObject* target);

    // The menus of the pedal preset list.
    static OrvelContextMenu* createPedalPresetMenu(OrvelContextMenuDelegate* delegate, QObject* target,
                                                   const std::vector<bool>& enabledItems);
    static OrvelContextMenu* createPedalMultiPresetMenu(OrvelContextMenuDelegate* delegate, QObject* target,
                                                        const std::vector<bool>& enabledItems);

    // The menu of the pedal picker's tiles.
    static OrvelContextMenu* createPedalPickerMenu(OrvelContextMenuDelegate* delegate, QObject* target);

    // The menus of the impulse-response manager window.
    static OrvelContextMenu* createIRFolderMenu(OrvelContextMenuDelegate* delegate, QObject* target,
                                                const std::vector<bool>& enabledItems);
    static OrvelContextMenu* createIRFileMenu(OrvelContextMenuDelegate* delegate, QObject* target,
                                              const std::vector<bool>& enabledItems);
    static OrvelContextMenu* createIRMixedMenu(OrvelContextMenuDelegate* delegate, QObject* target,
                                               const std::vector<bool>& enabledItems);
    static OrvelContextMenu* createIRRootMenu(OrvelContextMenuDelegate* delegate, QObject* target,
                                              const std::vector<bool>& enabledItems);
    // Without entries.
    static OrvelContextMenu* createIRComputerFolderOrFileMenu(OrvelContextMenuDelegate* delegate, QObject* target,
                                                              const std::vector<bool>& enabledItems = {});
};
