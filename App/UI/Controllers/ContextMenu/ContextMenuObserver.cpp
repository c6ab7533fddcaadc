/*
 * Records the new menu before closing the old one, so code that runs during close() already sees
 * the new one.
 */
#include "UI/Controllers/ContextMenu/ContextMenuObserver.h"

ContextMenuObserver& ContextMenuObserver::shared()
{
    static ContextMenuObserver observer;
    return observer;
}

void ContextMenuObserver::willOpenContextMenu(QWidget* popup)
{
    QPointer<QWidget> before = open;
    open = popup;
    if (before && before.data() != popup)
        before->close();
}
