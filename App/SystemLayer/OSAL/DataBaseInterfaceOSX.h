#pragma once

#include "DataBaseInterface.h"

#include <memory>

class DataBase;

// The platform binding of the core's database interface: converts between the
// core's objects and the stored records and calls the store.
class DataBaseInterfaceOSX : public DataBaseBinding, public std::enable_shared_from_this<DataBaseInterfaceOSX> {
public:
    explicit DataBaseInterfaceOSX(DataBase& dataBase);

    // Makes the binding over `dataBase` and registers it as the one the core's
    // interfaces reach; a later init replaces it.
    static std::shared_ptr<DataBaseInterfaceOSX> init(DataBase& dataBase);
    static std::shared_ptr<DataBaseInterfaceOSX> init();

    DataBase* getDataBasePtr() const { return dataBase; }

    void getPresetList(PresetListCompletion completion) override;
    void getNodeList(std::weak_ptr<PresetLibrary> library, NodeListCompletion completion) override;
    void getPreset(std::string uuid, PresetCompletion completion) override;
    void clearDataBase(std::function<void()> completion) override;
    PreparedWrite prepareSaveNodes(const std::vector<std::shared_ptr<PresetList::Node>>& nodes) override;
    PreparedWrite prepareSavePresets(const std::vector<std::shared_ptr<Preset>>& presets) override;
    PreparedWrite prepareRemoveObjects(const std::vector<CoreTypes::UUID>& uuids) override;
    void updatePreset(std::shared_ptr<Preset> preset, ErrorCompletion completion) override;
    void savePedal(StoredPedal pedal, ErrorCompletion completion) override;
    void readPedals(PedalsCompletion completion) override;
    void saveCache(std::string esn, std::shared_ptr<PresetCacheEntry> block, ErrorCompletion completion) override;
    void getCache(std::string esn, CacheCompletion completion) override;

private:
    DataBase* dataBase;
};
