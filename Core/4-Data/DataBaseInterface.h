#pragma once

#include "Registry/UUID.h"
#include "ErrorTypes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class DispatchQueue;
class Preset;
class PedalPreset;
class PresetLibrary;

namespace DC {
class BaseDevice;
}

namespace PresetList {
class Node;
class BinNode;
} // namespace PresetList

// One cache block: a run of consecutive preset slots of a pedal that the pedal
// reports with one checksum.
struct PresetCacheEntry {
    std::map<std::int32_t, std::shared_ptr<PedalPreset>> slots;
    std::uint32_t crc = 0;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    bool complete = false;
};

// The preset cache of one pedal, blocks keyed by their offset.
struct PedalPresetCache {
    std::string esn;
    std::map<std::int32_t, std::shared_ptr<PresetCacheEntry>> blocks;
};

// A known pedal as the store keeps it.
struct StoredPedal {
    std::string esn;
    std::uint16_t fidpid = 0;
};

// The platform store as the database interface reaches it. The application's
// storage binding implements it and registers itself with setShared; the
// completions run on the store's serial queue.
class DataBaseBinding {
public:
    using ErrorCompletion = std::function<void(DCError)>;
    using PresetListCompletion = std::function<void(std::vector<std::shared_ptr<Preset>>, DCError)>;
    using NodeListCompletion =
        std::function<void(std::shared_ptr<PresetList::Node>, std::shared_ptr<PresetList::BinNode>, DCError)>;
    using PresetCompletion = std::function<void(std::shared_ptr<Preset>, DCError)>;
    using CacheCompletion = std::function<void(std::shared_ptr<PedalPresetCache>, DCError)>;
    using PedalsCompletion = std::function<void(std::vector<StoredPedal>, DCError)>;
    // A write whose records were taken when it was prepared; calling it hands
    // them to the store.
    using PreparedWrite = std::function<void(ErrorCompletion)>;

    virtual ~DataBaseBinding() = default;

    virtual void getPresetList(PresetListCompletion completion) = 0;
    // The tree is rebuilt over the loaded presets of `library`; an expired
    // library gives a null root.
    virtual void getNodeList(std::weak_ptr<PresetLibrary> library, NodeListCompletion completion) = 0;
    virtual void getPreset(std::string uuid, PresetCompletion completion) = 0;
    virtual void clearDataBase(std::function<void()> completion) = 0;
    virtual PreparedWrite prepareSaveNodes(const std::vector<std::shared_ptr<PresetList::Node>>& nodes) = 0;
    virtual PreparedWrite prepareSavePresets(const std::vector<std::shared_ptr<Preset>>& presets) = 0;
    virtual PreparedWrite prepareRemoveObjects(const std::vector<CoreTypes::UUID>& uuids) = 0;
    virtual void updatePreset(std::shared_ptr<Preset> preset, ErrorCompletion completion) = 0;
    virtual void savePedal(StoredPedal pedal, ErrorCompletion completion) = 0;
    virtual void readPedals(PedalsCompletion completion) = 0;
    virtual void saveCache(std::string esn, std::shared_ptr<PresetCacheEntry> block, ErrorCompletion completion) = 0;
    virtual void getCache(std::string esn, CacheCompletion completion) = 0;

    static void setShared(std::shared_ptr<DataBaseBinding> binding);
    static std::shared_ptr<DataBaseBinding> shared();
};

// The asynchronous persistence interface of the core. Every operation copies
// its arguments, queues its work on the interface's own serial queue and
// returns at once; completions come from the store's queue (or from the
// interface's queue when no store can be reached), in call order.
class DataBaseInterface {
public:
    using ErrorCompletion = DataBaseBinding::ErrorCompletion;
    using PresetListCompletion = DataBaseBinding::PresetListCompletion;
    using NodeListCompletion = DataBaseBinding::NodeListCompletion;
    using PresetCompletion = DataBaseBinding::PresetCompletion;
    using CacheCompletion = DataBaseBinding::CacheCompletion;
    using DevicesCompletion = std::function<void(std::vector<std::shared_ptr<DC::BaseDevice>>, DCError)>;

    // How stored pedals and device objects turn into each other; installed by
    // the device layer. Without it no pedal is stored or restored.
    struct PedalAdapter {
        std::function<StoredPedal(const DC::BaseDevice&)> identify;
        std::function<std::shared_ptr<DC::BaseDevice>(const StoredPedal&)> make;
    };

    DataBaseInterface();
    ~DataBaseInterface();
    DataBaseInterface(const DataBaseInterface&) = delete;
    DataBaseInterface& operator=(const DataBaseInterface&) = delete;

    void initDatabase();
    void closeDatabase();
    // Ends the interface's queue for good: what is queued is dropped, and
    // later calls are dropped with their completions.
    void stop();

    void getPresetList(PresetListCompletion completion);
    void getNodeList(NodeListCompletion completion);
    void getPreset(CoreTypes::UUID uuid, PresetCompletion completion);
    void clearDataBase(std::function<void()> completion);
    void saveNodes(std::vector<std::shared_ptr<PresetList::Node>> nodes, ErrorCompletion completion);
    void savePresets(std::vector<std::shared_ptr<Preset>> presets, ErrorCompletion completion);
    void removeObjects(std::vector<CoreTypes::UUID> uuids, ErrorCompletion completion);
    void updatePreset(std::shared_ptr<Preset> preset, ErrorCompletion completion);
    void savePedal(std::shared_ptr<DC::BaseDevice> device, ErrorCompletion completion);
    void restorePedals(DevicesCompletion completion);
    void saveCache(std::string esn, std::shared_ptr<PresetCacheEntry> block, ErrorCompletion completion);
    void getCache(std::string esn, CacheCompletion completion);

    // The library whose loaded presets the tree rebuild looks preset nodes up in.
    void setPresetLibrary(std::weak_ptr<PresetLibrary> library);

    // Told the number of presets every getPresetList read, in place of the
    // usage-analytics client.
    static void setPresetCountReporter(std::function<void(int)> reporter);
    static void setPedalAdapter(PedalAdapter adapter);
    static PedalAdapter getPedalAdapter();

private:
    std::shared_ptr<DispatchQueue> queue;
    std::mutex libraryMutex;
    std::weak_ptr<PresetLibrary> library;
};
