/*
 * Gathers the distinct models of the pedals and of the filled library folders into one ordered
 * set, then looks each one up in the engine catalogue to build the offer.
 */
#include "Controllers/FilterView/FilterViewInterractor.h"

#include "Core.h"
#include "DataManager/DataManager.h"
#include "DataManager/PresetLibrary.h"
#include "DataManager/PresetList/PresetList.h"
#include "DeviceManager/Device/Pedal.h"
#include "DeviceManager/DeviceManager.h"

#include <set>

DataSourceForExpandViews FilterViewInterractor::dataSourceRequest(bool includeHardware, bool includeStored) const
{
    // The set merges duplicates and sorts: two pedals of one model plus a library folder of that
    // model give a single entry.
    std::set<DC::DeviceType> models;
    Core* core = Core::Instance();
    if (includeHardware && core)
        if (const auto devices = core->deviceManager.load())
            for (const auto& device : devices->pedals())
                if (device)
                    models.insert(device->deviceType());
    // Only the root's direct children are looked at, and an empty folder adds no model.
    if (includeStored && core)
        if (const auto data = core->dataManager.load())
            if (const auto library = data->getPresetLibrary())
                if (const auto root = library->getRoot())
                    for (const auto& folder : root->getChilds())
                        if (folder && !folder->getChilds().empty())
                            models.insert(folder->getPedalType());

    DataSourceForExpandViews offer;
    if (models.empty())
        return offer;
    const EngineCatalogue catalogue = Engine::getEngineList();
    for (const DC::DeviceType model : models) {
        offer.pedalTypes.push_back(model);
        const auto found = catalogue.find(model);
        // A model unknown to the catalogue still gets an entry, so each model in pedalTypes has
        // its key in engines.
        offer.engines[model] = found == catalogue.end() ? EngineMap{} : found->second;
    }
    return offer;
}
