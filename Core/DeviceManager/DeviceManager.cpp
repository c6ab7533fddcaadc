#include "DeviceManager/DeviceManager.h"

#include "DataManager/DataManager.h"
#include "EventCenter/DTO.h"
#include "Utils/USBWatcher.h"

namespace {

std::mutex usbMutex;

// One watcher is active at a time; a new device manager replaces it. The slot
// is never destroyed, so a manager that goes at process exit still finds it.
std::shared_ptr<USBWatcher>& usbMonitor()
{
    static auto* const monitor = new std::shared_ptr<USBWatcher>();
    return *monitor;
}

void stopWatcher(std::shared_ptr<USBWatcher> watcher)
{
    if (watcher)
        watcher->stop();
}

} // namespace

DeviceManager::DeviceManager()
{
    std::shared_ptr<USBWatcher> watcher = USBWatcher::create();
    if (!watcher)
        return;
    watcher->start([this] { usbStateUpdated(); });
    std::shared_ptr<USBWatcher> previous;
    {
        std::lock_guard lock(usbMutex);
        ownMonitor = watcher.get();
        previous = std::exchange(usbMonitor(), std::move(watcher));
    }
    stopWatcher(std::move(previous));
}

DeviceManager::~DeviceManager()
{
    terminate();
    // The watcher's function points at this instance: it must not outlive it.
    std::shared_ptr<USBWatcher> watcher;
    {
        std::lock_guard lock(usbMutex);
        if (ownMonitor && usbMonitor().get() == ownMonitor)
            watcher = std::move(usbMonitor());
    }
    stopWatcher(std::move(watcher));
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
