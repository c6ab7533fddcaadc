#include "SystemLayer/OSAL/MainThreadHook.h"

#include <QCoreApplication>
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

} // namespace OSAL
