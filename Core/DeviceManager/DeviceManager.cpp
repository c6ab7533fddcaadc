#include "DeviceManager/DeviceManager.h"

#include "DataManager/DataManager.h"
#include "EventCenter/DTO.h"

namespace {

std::mutex usbMutex;

DeviceManager::USBMonitorMaker& usbMonitorMaker()
{
    static DeviceManager::USBMonitorMaker maker;
    return maker;
}

// One monitor is active at a time; a new device manager replaces it.
std::shared_ptr<void>& usbMonitor()
{
    static std::shared_ptr<void> monitor;
    return monitor;
}

} // namespace

void DeviceManager::setUSBMonitorMaker(USBMonitorMaker maker)
{
    std::lock_guard lock(usbMutex);
    usbMonitorMaker() = std::move(maker);
}

DeviceManager::DeviceManager()
{
    USBMonitorMaker maker;
    {
        std::lock_guard lock(usbMutex);
        maker = usbMonitorMaker();
    }
    if (!maker)
        return;
    std::shared_ptr<void> previous;
    auto monitor = maker([this] { usbStateUpdated(); });
    std::lock_guard lock(usbMutex);
    ownMonitor = monitor.get();
    previous = std::exchange(usbMonitor(), std::move(monitor));
}

DeviceManager::~DeviceManager()
{
    terminate();
    // The monitor's function points at this instance: it must not outlive it.
    std::shared_ptr<void> monitor;
    {
        std::lock_guard lock(usbMutex);
        if (ownMonitor && usbMonitor().get() == ownMonitor)
            monitor = std::move(usbMonitor());
    }
}

void DeviceManager::usbStateUpdated() {}

void DeviceManager::setDataManager(std::shared_ptr<DataManager> manager)
{
    {
        std::lock_guard lock(mutex);
        dataManager = manager;
    }
    if (!manager)
        return;
    manager->getDeviceList([known = knownPedals](DeviceMap devices) {
        std::lock_guard lock(known->mutex);
        for (auto& [key, device] : devices)
            known->devices[key] = device;
    });
}

std::shared_ptr<DataManager> DeviceManager::getDataManager() const
{
    std::lock_guard lock(mutex);
    return dataManager;
}

DeviceManager::DeviceMap DeviceManager::getKnownPedals() const
{
    std::lock_guard lock(knownPedals->mutex);
    return knownPedals->devices;
}

std::shared_ptr<DC::BaseDevice> DeviceManager::getCurrentDevice() const
{
    std::lock_guard lock(mutex);
    return currentDevice;
}

void DeviceManager::notifyCurrentDevice()
{
    auto record = std::make_shared<DTO::CurrentDeviceChangedDTO>();
    record->device = getCurrentDevice();
    eventBus.pushEvent(DC::Events::EventName::CurrentDeviceChanges, record);
}

void DeviceManager::terminate()
{
    DeviceMap devices;
    std::lock_guard lock(mutex);
    devices.swap(deviceList);
}

void DeviceManager::collectLogData(MidiLog::MidiLogEntry& entry) const
{
    MidiLog::MidiLogEntry::DeviceManagerInfo info;
    entry.deviceManager = info;
}
