#pragma once

#include <QPointer>
#include <QWidget>

// Keeps at most one context menu open: a menu that opens closes the one open
// before it, and none closes the open one. Main thread.
class ContextMenuObserver {
public:
    static ContextMenuObserver& shared();

    // `popup` is about to open, or none: the open menu closes.
    void willOpenContextMenu(QWidget* popup);
    QWidget* openMenu() const { return open.data(); }

private:
    QPointer<QWidget> open;
};
