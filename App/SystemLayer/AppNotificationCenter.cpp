/*
 * Keeps a list of handlers by notification name and calls the matching ones in turn on the thread
 * that posts. In adding, removing and posting, one mutex guards the list, the removed flags and
 * the destruction watches, and it is not held while a handler runs. Entries are shared pointers,
 * so a running post keeps those it collected alive after their removal.
 */
#include "SystemLayer/AppNotificationCenter.h"

AppNotificationCenter& AppNotificationCenter::defaultCenter()
{
    // Allocated once and never deleted, so it is still there for code that runs during static
    // destruction.
    static AppNotificationCenter* const center = new AppNotificationCenter();
    return *center;
}

AppNotificationCenter::~AppNotificationCenter()
{
    for (auto& [observer, watch] : destructionWatches)
        QObject::disconnect(watch);
}

void AppNotificationCenter::addObserver(QObject* observer, const QString& name, Handler handler)
{
    if (!observer || !handler)
        return;
    auto registration = std::make_shared<Registration>();
    registration->name = name;
    // The raw pointer stays as the key for removal, while the QPointer turns null once the
    // observer is destroyed.
    registration->observer = observer;
    registration->alive = observer;
    registration->handler = std::move(handler);

    std::lock_guard lock(mutex);
    registrations.push_back(std::move(registration));
    // One watch per observer, however many names it registers for. The direct connection runs the
    // removal on the thread that destroys the observer.
    if (!destructionWatches.contains(observer))
        destructionWatches[observer] = QObject::connect(
            observer, &QObject::destroyed, this, [this, observer] { removeObserver(observer); }, Qt::DirectConnection);
}

void AppNotificationCenter::removeObserver(QObject* observer)
{
    std::lock_guard lock(mutex);
    std::erase_if(registrations, [&](const std::shared_ptr<Registration>& registration) {
        if (registration->observer != observer)
            return false;
        // A post that has already collected this entry sees the flag and skips it.
        registration->removed = true;
        return true;
    });
    if (auto watch = destructionWatches.find(observer); watch != destructionWatches.end()) {
        QObject::disconnect(watch->second);
        destructionWatches.erase(watch);
    }
}

void AppNotificationCenter::post(const QString& name, const QVariant& object, const QVariantMap& userInfo)
{
    std::vector<std::shared_ptr<Registration>> receivers;
    {
        std::lock_guard lock(mutex);
        for (const auto& registration : registrations)
            if (registration->name == name)
                receivers.push_back(registration);
    }
    const AppNotification notification{name, object, userInfo};
    for (const auto& registration : receivers) {
        bool callable = false;
        {
            // Checked before each call, as an earlier handler may have removed this observer. The
            // lock is let go before the call, so a handler may itself add, remove or post without
            // a deadlock.
            std::lock_guard lock(mutex);
            callable = !registration->removed && !registration->alive.isNull();
        }
        if (callable)
            registration->handler(notification);
    }
}
