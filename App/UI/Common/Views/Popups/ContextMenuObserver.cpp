/*
 * Tracks the open popup and submenu through QPointers, so a popup destroyed elsewhere reads back
 * as none. Each change of popup also passes through willOpenSubContextMenu(nullptr), so a submenu
 * does not outlast the menu it belongs to.
 */
#include "UI/Common/Views/Popups/ContextMenuObserver.h"

#include "UI/Common/Views/Popups/PopupWindowView.h"

ContextMenuObserver& ContextMenuObserver::shared()
{
    static ContextMenuObserver observer;
    return observer;
}

PopupWindowView* ContextMenuObserver::openMenu() const { return open.data(); }

PopupWindowView* ContextMenuObserver::openSubmenu() const { return openSub.data(); }

void ContextMenuObserver::willOpenContextMenu(PopupWindowView* popup)
{
    // Kept as a QPointer: if viewClosed below destroys the popup, `before` turns null and the
    // removal is skipped.
    QPointer<PopupWindowView> before = open;
    if (!popup && before && before->viewClosed) {
        // Copied: the callback may let go of what it captured, or reopen.
        const auto closed = before->viewClosed;
        closed();
    }
    willOpenSubContextMenu(nullptr);
    open = popup;
    // Showing the open popup again keeps it.
    if (before && before.data() != popup) {
        before->removeCloseOnOutsideClick();
        before->removeAnimated();
    }
}

void ContextMenuObserver::willOpenSubContextMenu(PopupWindowView* popup)
{
    QPointer<PopupWindowView> before = openSub;
    openSub = popup;
    if (before && before.data() != popup)
        before->removeAnimated();
}
