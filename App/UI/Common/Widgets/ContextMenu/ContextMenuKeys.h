#pragma once

class QEvent;

// The keys that open the context menu of what has the focus, as the mouse's
// right button opens it over what the pointer is on.
namespace ContextMenuKeys {

// Whether `event`, reaching the widget that has the focus, asks for its
// context menu: Shift+F10, the Menu key, or the request for the menu the
// platform sends from the keyboard. The Menu key comes both as that request
// and as a key press: whichever comes second finds a popup open and is none.
bool asksForMenu(const QEvent* event);

} // namespace ContextMenuKeys
