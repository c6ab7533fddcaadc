#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

// One delivered notification: its name, the poster's object (invalid when the
// poster gave none) and its user info.
struct AppNotification {
    QString name;
    QVariant object;
    QVariantMap userInfo;
};

// The application's default notification centre. Observers register per name
// and are called synchronously on the posting thread, in the order they
// registered, before `post` returns; a post made inside a handler is delivered
// before that handler goes on. An observer leaves every name it registered for
// on `removeObserver`, or by itself when the observer object is destroyed.
// Posts are made on the main thread; registration may come from any thread.
class AppNotificationCenter : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const AppNotification&)>;

    static AppNotificationCenter& defaultCenter();

    AppNotificationCenter() = default;
    ~AppNotificationCenter() override;

    // Registers `handler` of `observer` for `name`, from any poster. A null
    // observer registers nothing: it could never be removed.
    void addObserver(QObject* observer, const QString& name, Handler handler);
    template <typename Observer>
    void addObserver(Observer* observer, const QString& name, void (Observer::*method)(const AppNotification&))
    {
        addObserver(static_cast<QObject*>(observer), name,
                    [observer, method](const AppNotification& note) { (observer->*method)(note); });
    }
    // Drops the observer from every name; a post under way does not call it again.
    void removeObserver(QObject* observer);

    // Delivers to every observer registered for `name` when the post starts.
    void post(const QString& name, const QVariant& object = {}, const QVariantMap& userInfo = {});

private:
    struct Registration {
        QString name;
        QObject* observer = nullptr;
        QPointer<QObject> alive;
        Handler handler;
        bool removed = false;
    };

    std::mutex mutex;
    std::vector<std::shared_ptr<Registration>> registrations; // in registration order
    std::map<QObject*, QMetaObject::Connection> destructionWatches;
};
