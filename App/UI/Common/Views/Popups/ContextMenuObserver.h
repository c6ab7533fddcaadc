#pragma once

#include <QPointer>

class PopupWindowView;

// The popup registry: keeps at most one popup, and one submenu, open. A popup
// that opens closes the one open before it; a close request (no popup) runs
// the open popup's `viewClosed` first. Closed popups fade out and go. Main
// thread.
class ContextMenuObserver {
public:
    static ContextMenuObserver& shared();

    // `popup` opens, or none: the open popup is asked to close.
    void willOpenContextMenu(PopupWindowView* popup);
    // `popup` opens as the submenu, or none: the open submenu closes.
    void willOpenSubContextMenu(PopupWindowView* popup);

    PopupWindowView* openMenu() const;
    PopupWindowView* openSubmenu() const;

private:
    QPointer<PopupWindowView> open;
    QPointer<PopupWindowView> openSub;
};
