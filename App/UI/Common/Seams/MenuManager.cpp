/*
 * Keeps the application's menu bar and switches the copy and paste entries of its Edit menu.
 */
#include "UI/Common/Seams/MenuManager.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace {

QPointer<QMenuBar>& storedMenu()
{
    // The menu bar is not owned here; the QPointer turns null when it is destroyed, and updates
    // then do nothing.
    static QPointer<QMenuBar> menu;
    return menu;
}

} // namespace

void MenuManager::setMainMenu(QMenuBar* menu) { storedMenu() = menu; }

QMenuBar* MenuManager::mainMenu() { return storedMenu().data(); }

void MenuManager::updateCopyPasteMenu(bool isEnabled)
{
    QMenuBar* menu = mainMenu();
    if (!menu)
        return;
    for (QAction* item : menu->actions()) {
        // The text may hold a mnemonic mark, so "&Edit" has to match "Edit".
        if (QString(item->text()).remove(QLatin1Char('&')) != QLatin1String("Edit") || !item->menu())
            continue;
        for (QAction* entry : item->menu()->actions())
            if (entry->objectName() == QLatin1String("copy") || entry->objectName() == QLatin1String("paste"))
                entry->setEnabled(isEnabled);
        return;
    }
}
