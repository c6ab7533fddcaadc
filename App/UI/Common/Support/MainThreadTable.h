#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QThread>

// A table of things that are costly to make (icons, fonts), kept for the
// application object's lifetime and used on the main thread only: nullptr on
// another thread or while there is no application object. One table for each
// key and value type.
template <typename Key, typename Value>
QHash<Key, Value>* mainThreadTable()
{
    class Holder : public QObject {
    public:
        using QObject::QObject;
        QHash<Key, Value> table;
    };
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return nullptr;
    static QPointer<Holder> holder;
    if (!holder)
        holder = new Holder(app);
    return &holder->table;
}
