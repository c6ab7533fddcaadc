/*
 * Recognises a keyboard request for a menu in a key press or a context-menu event, then refuses it
 * while a popup is open.
 */
#include "UI/Common/Widgets/ContextMenu/ContextMenuKeys.h"

#include "UI/Common/Widgets/Popups/PopupWindowView.h"

#include <QContextMenuEvent>
#include <QKeyEvent>

namespace ContextMenuKeys {

bool asksForMenu(const QEvent* event)
{
    bool asks = false;
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        // The keypad bit is dropped first, so Shift+F10 with that bit set still equals Shift
        // alone.
        const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
        asks = (key->key() == Qt::Key_F10 && held == Qt::ShiftModifier) ||
               (key->key() == Qt::Key_Menu && held == Qt::NoModifier);
    } else if (event->type() == QEvent::ContextMenu) {
        asks = static_cast<const QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard;
    }
    return asks && !ContextMenuObserver::shared().openMenu();
}

} // namespace ContextMenuKeys
