#pragma once

#include "Core.h"
#include "DataManager/DataManager.h"
#include "DeviceManager/DeviceManager.h"

#include <memory>

namespace enginetest {

// A device manager in the engine object for the scope, with no pedal at
// first; its bus is the application event bus the screens' bridges observe.
class DeviceManagerScope {
public:
    DeviceManagerScope()
        : manager(DeviceManager::create(DeviceManagerSettingsDefault())),
          previous(Core::Instance()->deviceManager.exchange(manager))
    {
    }
    ~DeviceManagerScope()
    {
        manager->terminate();
        Core::Instance()->deviceManager.store(previous);
    }
    DeviceManagerScope(const DeviceManagerScope&) = delete;
    DeviceManagerScope& operator=(const DeviceManagerScope&) = delete;

    std::shared_ptr<DeviceManager> manager;

private:
    std::shared_ptr<DeviceManager> previous;
};

// A data manager (with its drag store) in the engine object for the scope.
class DataManagerScope {
public:
    DataManagerScope()
        : manager(std::make_shared<DataManager>()), previous(Core::Instance()->dataManager.exchange(manager))
    {
    }
    ~DataManagerScope() { Core::Instance()->dataManager.store(previous); }
    DataManagerScope(const DataManagerScope&) = delete;
    DataManagerScope& operator=(const DataManagerScope&) = delete;

    std::shared_ptr<DataManager> manager;

private:
    std::shared_ptr<DataManager> previous;
};

} // namespace enginetest
