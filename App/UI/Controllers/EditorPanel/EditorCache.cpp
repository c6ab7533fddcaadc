/*
 * Keeps the built views by key as guarded pointers, so a view destroyed elsewhere reads as null,
 * and deletes a view itself only while that view has no parent.
 */
#include "UI/Controllers/EditorPanel/EditorCache.h"

EditorCache::~EditorCache()
{
    for (const auto& view : std::as_const(data_))
        if (view && !view->parentWidget())
            delete view.data();
}

std::optional<EditorCacheError> EditorCache::setEditor(const QString& key, QWidget* view)
{
    if (const auto found = data_.constFind(key); found != data_.constEnd() && *found)
        return EditorCacheError::editorAlreadyCreated;
    data_.insert(key, view);
    return std::nullopt;
}

QWidget* EditorCache::getEditor(const QString& key) const { return data_.value(key); }

void EditorCache::removeEditor(const QString& key)
{
    // Taken out first, so that holds() can find only a copy under another key, which must keep the
    // view alive.
    const QPointer<QWidget> view = data_.take(key);
    if (view && !view->parentWidget() && !holds(view))
        delete view.data();
}

bool EditorCache::holds(const QWidget* view) const
{
    for (const auto& held : data_)
        if (held == view)
            return true;
    return false;
}
