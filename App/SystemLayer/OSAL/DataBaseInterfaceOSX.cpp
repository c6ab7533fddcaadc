/*
 * Translates between the core's objects and the store's records, and forwards each operation to
 * the DataBase. Reads convert the records inside the store's callback and then call the caller's
 * completion. Batch writes come in two steps: a prepare method converts at once and returns a
 * function that later hands the records to the store. The binding keeps a plain pointer to the
 * store, which must outlive both it and the prepared writes.
 */
#include "SystemLayer/OSAL/DataBaseInterfaceOSX.h"

#include "DataManager/PresetLibrary.h"
#include "DataManager/PresetList/PresetList.h"
#include "Models/DCPreset.h"
#include "SystemLayer/DataBase.h"
#include "SystemLayer/OSAL/RealmConversions.h"

DataBaseInterfaceOSX::DataBaseInterfaceOSX(DataBase& store) : dataBase(&store) {}

std::shared_ptr<DataBaseInterfaceOSX> DataBaseInterfaceOSX::init(DataBase& store)
{
    auto binding = std::make_shared<DataBaseInterfaceOSX>(store);
    // From here the core's interfaces reach this binding; the returned pointer is a second owner
    // of the same object.
    DataBaseBinding::setShared(binding);
    return binding;
}

std::shared_ptr<DataBaseInterfaceOSX> DataBaseInterfaceOSX::init() { return init(DataBase::shared()); }

void DataBaseInterfaceOSX::getPresetList(PresetListCompletion completion)
{
    dataBase->getPresetList(
        [completion = std::move(completion)](std::vector<PresetRealmObject> records, DCError error) {
            std::vector<std::shared_ptr<Preset>> presets;
            presets.reserve(records.size());
            for (auto& record : records)
                presets.push_back(presetInitFrom(std::move(record)));
            // The error travels with whatever was converted, so the caller must check it before
            // taking an empty list for an empty store.
            completion(std::move(presets), error);
        });
}

void DataBaseInterfaceOSX::getNodeList(std::weak_ptr<PresetLibrary> library, NodeListCompletion completion)
{
    dataBase->getNodeSnapshot([library = std::move(library), completion = std::move(completion)](
                                  std::shared_ptr<const NodeSnapshot> nodes, DCError error) {
        auto bin = std::make_shared<PresetList::BinNode>();
        // The library is held weakly while the read is pending, so a read does not keep it alive.
        // The lock holds it during the conversion and the completion; if it is already gone, the
        // nodes are built with a null owner.
        auto owner = library.lock();
        // Stands in for a null snapshot, so the completion still gets a node tree and a bin. It is
        // never destroyed, so a callback that runs late in process shutdown can still use it.
        static const auto& none = *new NodeSnapshot;
        completion(initNodeFrom(nodes ? *nodes : none, bin, owner.get()), bin, error);
    });
}

void DataBaseInterfaceOSX::getPreset(std::string uuid, PresetCompletion completion)
{
    dataBase->getPreset(std::move(uuid), [completion = std::move(completion)](PresetRealmObject record, DCError error) {
        // On an error the record is not converted, and the caller gets a null preset with the
        // error.
        if (error.code != DCErrorNone) {
            completion(nullptr, error);
            return;
        }
        completion(presetInitFrom(std::move(record)), error);
    });
}

void DataBaseInterfaceOSX::clearDataBase(std::function<void()> completion)
{
    dataBase->clearDataBase(std::move(completion));
}

DataBaseBinding::PreparedWrite
DataBaseInterfaceOSX::prepareSaveNodes(const std::vector<std::shared_ptr<PresetList::Node>>& nodes)
{
    // Conversion happens now, in the caller's thread, so the returned write does not go back to
    // the node objects. Null entries are skipped: two nodes and a null give two records.
    std::vector<NodeRealmObject> records;
    records.reserve(nodes.size());
    for (const auto& node : nodes)
        if (node)
            records.push_back(initRealmNodeFrom(node));
    // The records are moved out when the write runs, so it is meant to run once. It captures the
    // store pointer rather than `this`, and so does not need the binding to be alive.
    return [store = dataBase, records = std::move(records)](ErrorCompletion completion) mutable {
        store->saveNodes(std::move(records), std::move(completion));
    };
}

DataBaseBinding::PreparedWrite
DataBaseInterfaceOSX::prepareSavePresets(const std::vector<std::shared_ptr<Preset>>& presets)
{
    std::vector<PresetRealmObject> records;
    records.reserve(presets.size());
    for (const auto& preset : presets)
        if (preset)
            records.push_back(initRealmPresetFrom(preset));
    // As with nodes, running the write empties its records, and an empty list still calls the
    // store, which leaves the completion to it.
    return [store = dataBase, records = std::move(records)](ErrorCompletion completion) mutable {
        store->savePresets(std::move(records), std::move(completion));
    };
}

DataBaseBinding::PreparedWrite DataBaseInterfaceOSX::prepareRemoveObjects(const std::vector<CoreTypes::UUID>& uuids)
{
    std::vector<RealmOrvelObject> records;
    records.reserve(uuids.size());
    for (const auto& uuid : uuids) {
        // Only the uuid is filled in; the objects to remove are named by it alone.
        RealmOrvelObject record;
        record.uuid = uuid.getString();
        records.push_back(std::move(record));
    }
    return [store = dataBase, records = std::move(records)](ErrorCompletion completion) mutable {
        store->remove(std::move(records), std::move(completion));
    };
}

void DataBaseInterfaceOSX::updatePreset(std::shared_ptr<Preset> preset, ErrorCompletion completion)
{
    if (!preset) {
        // Completes before this method returns, without reaching the store, so callers must be
        // ready for the completion to run inside their own call.
        completion(DCErrorMake(DCErrorNoObject));
        return;
    }
    dataBase->update(initRealmPresetFrom(preset), std::move(completion));
}

void DataBaseInterfaceOSX::savePedal(StoredPedal pedal, ErrorCompletion completion)
{
    dataBase->savePedal(initRealmPedalFrom(pedal), std::move(completion));
}

void DataBaseInterfaceOSX::readPedals(PedalsCompletion completion)
{
    dataBase->readPedals([completion = std::move(completion)](std::vector<PedalRealmObject> records, DCError error) {
        std::vector<StoredPedal> pedals;
        for (const auto& record : records)
            pedals.push_back(pedalInitFrom(record));
        // The pedals keep the order of the records, and the error is passed on unchanged beside
        // them.
        completion(std::move(pedals), error);
    });
}

void DataBaseInterfaceOSX::saveCache(std::string esn, std::shared_ptr<PresetCacheEntry> block,
                                     ErrorCompletion completion)
{
    dataBase->writeCache(initRealmCacheFrom(esn, block), std::move(completion));
}

void DataBaseInterfaceOSX::getCache(std::string esn, CacheCompletion completion)
{
    // esn is copied into the callback instead of moved, because the same call also passes it as an
    // argument and the order in which arguments are evaluated is not fixed. The callback needs it
    // to build the entry even when no records came back.
    dataBase->readCache(
        esn, [esn, completion = std::move(completion)](std::vector<PedalPresetRealmObject> records, DCError error) {
            completion(cacheInitFrom(esn, records), error);
        });
}
