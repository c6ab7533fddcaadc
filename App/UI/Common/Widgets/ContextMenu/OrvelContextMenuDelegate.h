#pragma once

class OrvelMenuItem;

// The receiver of a context menu's actions: the screen that opened the menu.
// Each action gets the row that was chosen. A screen's menus send only some of
// them; the others do nothing there.
class OrvelContextMenuDelegate {
public:
    virtual ~OrvelContextMenuDelegate() = default;

    virtual void uploadTo(OrvelMenuItem* item) = 0;
    virtual void rename(OrvelMenuItem* item) = 0;
    virtual void copy(OrvelMenuItem* item) = 0;
    virtual void paste(OrvelMenuItem* item) = 0;
    virtual void duplicate(OrvelMenuItem* item) = 0;
    virtual void deleteItem(OrvelMenuItem* item) = 0;
    virtual void deleteAll(OrvelMenuItem* item) = 0;
    virtual void deletePermanently(OrvelMenuItem* item) = 0;
    virtual void restore(OrvelMenuItem* item) = 0;
    virtual void createNewFolder(OrvelMenuItem* item) = 0;
    virtual void closePedal(OrvelMenuItem* item) = 0;
    virtual void readFromPedal(OrvelMenuItem* item) = 0;

    // One of the actions above.
    using Action = void (OrvelContextMenuDelegate::*)(OrvelMenuItem* item);
};
