#pragma once

// What a screen reader meets in a top-level window: its accessible tree,
// walked as a reader walks it, and the elements a user acts on that carry no
// name. Point it at any window of the application.

#include <QAccessible>
#include <QMetaEnum>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <string>
#include <vector>

namespace accessiblescan {

// What a user presses, types into, drags, picks or switches to, by its role;
// a separator only when it has an action (a panel's handle).
inline bool isInteractive(QAccessibleInterface* element)
{
    switch (element->role()) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropGrid:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::Dial:
    case QAccessible::List:
    case QAccessible::ListItem:
    case QAccessible::Tree:
    case QAccessible::TreeItem:
    case QAccessible::Table:
    case QAccessible::Cell:
    case QAccessible::PageTab:
    case QAccessible::PageTabList:
    case QAccessible::MenuItem:
    case QAccessible::Grip:
    case QAccessible::AlertMessage:
    case QAccessible::Dialog:
        return true;
    case QAccessible::Separator:
        return element->actionInterface() && !element->actionInterface()->actionNames().isEmpty();
    default:
        return false;
    }
}

inline std::string roleName(QAccessible::Role role)
{
    const char* key = QMetaEnum::fromType<QAccessible::Role>().valueToKey(role);
    return key ? key : std::to_string(role);
}

// Where an element sits: the object names (or class names) from its window down.
inline QString pathOf(QAccessibleInterface* element)
{
    QStringList parts;
    for (QAccessibleInterface* at = element; at; at = at->parent()) {
        QObject* object = at->object();
        QString part = object ? object->objectName() : QString();
        if (part.isEmpty())
            part = QString::fromStdString(object ? object->metaObject()->className() : roleName(at->role()));
        parts.prepend(part);
        if (object && object->isWidgetType() && static_cast<QWidget*>(object)->isWindow())
            break;
    }
    return parts.join(QLatin1Char('/'));
}

// Every element below `root`, depth first.
inline void walk(QAccessibleInterface* root, std::vector<QAccessibleInterface*>& found)
{
    if (!root || !root->isValid())
        return;
    found.push_back(root);
    for (int index = 0; index < root->childCount(); ++index)
        walk(root->child(index), found);
}

inline std::vector<QAccessibleInterface*> elementsOf(QWidget* top)
{
    std::vector<QAccessibleInterface*> found;
    walk(QAccessible::queryAccessibleInterface(top), found);
    return found;
}

enum class Hidden { skipped, listed };

// The interactive elements without a name, one line each. A reader lists the
// hidden ones too (they are in its tree, marked not showing); `Hidden::skipped`
// leaves them out, but for the items of the closed menus.
inline QString unnamed(const std::vector<QAccessibleInterface*>& elements, Hidden hidden = Hidden::listed)
{
    QString lines;
    for (QAccessibleInterface* element : elements) {
        if (!isInteractive(element))
            continue;
        if (hidden == Hidden::skipped && element->state().invisible && element->role() != QAccessible::MenuItem)
            continue;
        if (element->text(QAccessible::Name).trimmed().isEmpty())
            lines +=
                QStringLiteral("\n  %1 (%2)").arg(pathOf(element), QString::fromStdString(roleName(element->role())));
    }
    return lines;
}

inline QString unnamedIn(QWidget* top, Hidden hidden = Hidden::listed) { return unnamed(elementsOf(top), hidden); }

// The elements of `top` whose name is `name`.
inline std::vector<QAccessibleInterface*> named(QWidget* top, const QString& name)
{
    std::vector<QAccessibleInterface*> found;
    for (QAccessibleInterface* element : elementsOf(top))
        if (element->text(QAccessible::Name) == name)
            found.push_back(element);
    return found;
}

} // namespace accessiblescan
