#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

class DataBaseInterface;
class PresetLibrary;

namespace DC {
class BaseDevice;
}

// The engine's owner of the persistence side: the database interface and the
// preset library over it. One per start of the engine.
class DataManager {
public:
    using DeviceListCallback = std::function<void(std::map<std::string, std::shared_ptr<DC::BaseDevice>>)>;

    DataManager();
    ~DataManager();
    DataManager(const DataManager&) = delete;
    DataManager& operator=(const DataManager&) = delete;

    std::shared_ptr<PresetLibrary> getPresetLibrary() const;
    // The pedals known from earlier runs, keyed by serial number; called on the
    // database side, with an empty map on a storage error.
    void getDeviceList(DeviceListCallback callback);

private:
    std::shared_ptr<PresetLibrary> presetLibrary;
    std::shared_ptr<DataBaseInterface> dataBaseInterface;
    std::string documentsFolder;
    std::string localFolder;
};
