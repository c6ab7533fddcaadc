#include "SystemLayer/OSAL/MainThreadHook.h"

#include "Utils/ThreadPool.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace OSAL {

void installMainThreadHook()
{
    setMainThreadHook([](std::function<void()> task) {
        QCoreApplication* application = QCoreApplication::instance();
        if (!application)
            return;
        QMetaObject::invokeMethod(application, std::move(task), Qt::QueuedConnection);
    });
}

void removeMainThreadHook() { setMainThreadHook({}); }

} // namespace OSAL
