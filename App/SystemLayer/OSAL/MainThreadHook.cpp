/*
 * Hands work to the Qt event loop and, at shutdown, takes the hop out of the platform services
 * before dropping what is still queued.
 */
#include "SystemLayer/OSAL/MainThreadHook.h"

#include "PlatformServices.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>

namespace OSAL {

MainThreadHook mainThreadHook()
{
    return [](std::function<void()> task) {
        QCoreApplication* application = QCoreApplication::instance();
        if (!application)
            return;
        QMetaObject::invokeMethod(application, std::move(task), Qt::QueuedConnection);
    };
}

void releaseMainThreadWork()
{
    PlatformServices services = Platform::services();
    services.mainThread = {};
    Platform::install(std::move(services));
    // With the loop no longer running, nothing else would deliver these deferred deletions.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
}

} // namespace OSAL
