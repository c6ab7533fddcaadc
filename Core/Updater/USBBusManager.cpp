/*
 * Serves one instance, built on first use, whose atomic counter takes requests from several
 * threads without a lock.
 */
#include "USBBusManager.h"

#include "Logger.h"

namespace Updater {

USBBusManager& USBBusManager::Shared()
{
    static USBBusManager instance;
    return instance;
}

void USBBusManager::resetUSBBus()
{
    ++resets_;
    Util::Logger::getInstance().addLog(Util::LoggerTag::Debug, "USB bus reset requested");
}

} // namespace Updater
