#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

enum class EditorCacheError { editorAlreadyCreated };

// The built editor view of each device id. The cache keeps its views alive:
// a view it drops, or still holds when it goes, is deleted unless a parent
// (the panel) holds it.
class EditorCache {
public:
    EditorCache() = default;
    ~EditorCache();
    EditorCache(const EditorCache&) = delete;
    EditorCache& operator=(const EditorCache&) = delete;

    // Fails, keeping the first view, when the key already has one.
    // The error, or none when the view was stored.
    std::optional<EditorCacheError> setEditor(const QString& key, QWidget* view);
    QWidget* getEditor(const QString& key) const;
    void removeEditor(const QString& key);
    // Whether `view` is one the cache holds.
    bool holds(const QWidget* view) const;
    int count() const { return static_cast<int>(data_.size()); }

private:
    QHash<QString, QPointer<QWidget>> data_;
};
