#pragma once

#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Widgets/OrvelImageView.h"
#include "UI/Common/Widgets/ContextMenu/OrvelContextMenu.h"
#include "UI/Common/Widgets/ContextMenu/OrvelContextMenuDelegate.h"
#include "UI/Common/Widgets/ContextMenu/OrvelMenuItem.h"

#include <QLabel>
#include <QObject>
#include <QString>

#include <string>
#include <utility>
#include <vector>

namespace contextmenutest {

// A screen that takes a menu's actions and writes each down with the row it
// came with. Each action renames it after the action's name, so a test can
// wait for `objectNameChanged`.
class Screen : public QObject, public OrvelContextMenuDelegate {
public:
    struct Call {
        std::string action;
        OrvelMenuItem* row;
        // Whether the row was active while its action ran.
        bool rowActive;
    };
    std::vector<Call> calls;

    void uploadTo(OrvelMenuItem* item) override { note("uploadTo", item); }
    void rename(OrvelMenuItem* item) override { note("rename", item); }
    void copy(OrvelMenuItem* item) override { note("copy", item); }
    void paste(OrvelMenuItem* item) override { note("paste", item); }
    void duplicate(OrvelMenuItem* item) override { note("duplicate", item); }
    void deleteItem(OrvelMenuItem* item) override { note("delete", item); }
    void deleteAll(OrvelMenuItem* item) override { note("deleteAll", item); }
    void deletePermanently(OrvelMenuItem* item) override { note("deletePermanently", item); }
    void restore(OrvelMenuItem* item) override { note("restore", item); }
    void createNewFolder(OrvelMenuItem* item) override { note("createNewFolder", item); }
    void closePedal(OrvelMenuItem* item) override { note("closePedal", item); }
    void readFromPedal(OrvelMenuItem* item) override { note("readFromPedal", item); }

private:
    void note(const char* action, OrvelMenuItem* item)
    {
        calls.push_back({action, item, item->isActive});
        setObjectName(QString::fromLatin1(action) + QString::number(calls.size()));
    }
};

// How a row reads: its title, then its key texts or "[icon]"; "---" for a separator.
inline std::string shown(const OrvelMenuItem* row)
{
    if (row->isSeparator)
        return "---";
    std::string text = row->titleLabel() ? row->titleLabel()->text().toStdString() : "?";
    const OrvelMenuItemRightSideView* right = row->rightSideView();
    if (!right)
        return text;
    if (right->imageView)
        return text + " [icon]";
    const QString keys = right->textFieldKeyModificator->text() + right->textFieldKey->text();
    return keys.isEmpty() ? text : text + " " + keys.toStdString();
}

inline std::vector<std::string> shown(const OrvelContextMenu& menu)
{
    std::vector<std::string> rows;
    for (const OrvelMenuItem* row : menu.items())
        rows.push_back(shown(row));
    return rows;
}

// The row titled `title`.
inline OrvelMenuItem* rowTitled(const OrvelContextMenu& menu, const QString& title)
{
    for (OrvelMenuItem* row : menu.items())
        if (row->titleLabel() && row->titleLabel()->text() == title)
            return row;
    return nullptr;
}

} // namespace contextmenutest
