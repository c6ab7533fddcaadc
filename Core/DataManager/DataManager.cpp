/*
 * Opens the database, sets the preset library over it and turns stored pedals into a map for the
 * caller.
 */
#include "DataManager/DataManager.h"

#include "DataBaseInterface.h"
#include "DataManager/PresetLibrary.h"
#include "DefaultFolderProvider.h"

DataManager::DataManager()
{
    auto* folders = DefaultFolderProvider::getInstance();
    documentsFolder = folders->getDocumentsFolder();
    localFolder = folders->getLocalFolder();
    dataBaseInterface = std::make_shared<DataBaseInterface>();
    // The database is initialised before the library receives it, and the interface learns of the
    // library last, once it exists.
    dataBaseInterface->initDatabase();
    presetLibrary = std::make_shared<PresetLibrary>(dataBaseInterface);
    dataBaseInterface->setPresetLibrary(presetLibrary);
}

DataManager::~DataManager()
{
    // The library shares the interface, so the close is explicit and does not depend on the last
    // pointer going.
    dataBaseInterface->closeDatabase();
}

std::shared_ptr<PresetLibrary> DataManager::getPresetLibrary() const
{
    return presetLibrary;
}

void DataManager::getDeviceList(DeviceListCallback callback)
{
    dataBaseInterface->restorePedals([callback = std::move(callback)](
                                         std::vector<std::shared_ptr<DC::BaseDevice>> devices, DCError error) {
        std::map<std::string, std::shared_ptr<DC::BaseDevice>> known;
        if (error.code == DCErrorNone) {
            auto adapter = DataBaseInterface::getPedalAdapter();
            // An unset identify function leaves the map empty; of two devices with the same esn,
            // the later one wins.
            for (auto& device : devices)
                if (device && adapter.identify)
                    known[adapter.identify(*device).esn] = device;
        }
        if (callback)
            callback(std::move(known));
    });
}
