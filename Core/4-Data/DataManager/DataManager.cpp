/*
 * Builds the persistence side and turns stored pedals into a map of devices. The interface and the
 * library are created together and point at each other, and pedal requests pass straight to the
 * interface, whose completions arrive later on another thread.
 */
#include "DataManager/DataManager.h"

#include "DataBaseInterface.h"
#include "DataManager/PresetLibrary.h"
#include "DataManager/PresetList/PresetList.h"
#include "Logger.h"
#include "Models/DCPreset.h"

DataManager::DataManager()
{
    dataBaseInterface = std::make_shared<DataBaseInterface>();
    dataBaseInterface->initDatabase();
    // The library takes the interface as a shared pointer, while the interface keeps the library
    // weakly, so the two don't keep each other alive.
    presetLibrary = std::make_shared<PresetLibrary>(dataBaseInterface);
    // The tree rebuild looks preset nodes up in this library's presets.
    dataBaseInterface->setPresetLibrary(presetLibrary);
}

DataManager::~DataManager() { dataBaseInterface->closeDatabase(); }

std::shared_ptr<PresetLibrary> DataManager::getPresetLibrary() const { return presetLibrary; }

void DataManager::getDeviceList(DeviceListCallback callback)
{
    dataBaseInterface->restorePedals(
        [callback = std::move(callback)](std::vector<std::shared_ptr<DC::BaseDevice>> devices, DCError error) {
            DeviceMap known;
            if (error.code == DCErrorNone) {
                // The key comes from the live device through the adapter, so without `identify`
                // the map stays empty even when devices were read.
                auto adapter = DataBaseInterface::getPedalAdapter();
                for (auto& device : devices)
                    if (device && adapter.identify)
                        known[adapter.identify(*device).esn] = device;
            }
            if (callback)
                callback(std::move(known));
        });
}

void DataManager::savePedal(std::shared_ptr<DC::BaseDevice> device)
{
    dataBaseInterface->savePedal(std::move(device), [](DCError) { DCLog("Pedal saved\n"); });
}

void DataManager::storeCache(const std::string& /*pedalKey*/, const PresetCache& /*cache*/) {}

void DataManager::restoreCache(const std::string& /*pedalKey*/, std::function<void(PresetCache)> /*callback*/) {}
