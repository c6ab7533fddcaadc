/*
 * Queues persistence requests on one queue per interface object and hands them to the registered
 * store binding. The binding, the preset count reporter and the pedal adapter are process-wide
 * hooks behind one mutex, so separate DataBaseInterface objects share them. Most requests look the
 * binding up when their turn comes; the three list writes take their records from it on the
 * calling thread and queue only the handover. With no binding, a request that gets its turn still
 * completes, with an empty result and DCErrorNoDatabase where its completion takes an error.
 */
#include "DataBaseInterface.h"

#include "DataManager/PresetList/PresetList.h"
#include "DispatchQueue/DispatchQueue.h"
#include "Models/DCPreset.h"
#include "Utils/Analytic/MixPanel.h"

namespace {

// Guards the three hooks below. Their accessors return plain references without locking, so a
// caller must hold this mutex while it uses one and copy out what it needs afterwards.
std::mutex& hooksMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<DataBaseBinding>& sharedBinding()
{
    static std::shared_ptr<DataBaseBinding> binding;
    return binding;
}

std::function<void(int)>& presetCountReporter()
{
    static std::function<void(int)> reporter;
    return reporter;
}

DataBaseInterface::PedalAdapter& pedalAdapter()
{
    static DataBaseInterface::PedalAdapter adapter;
    return adapter;
}

DataBaseInterface::PedalAdapter currentPedalAdapter()
{
    std::lock_guard lock(hooksMutex());
    return pedalAdapter();
}

void reportPresetCount(int count)
{
    // Copied under the lock and called outside it: one thread can't lock a std::mutex twice, so a
    // reporter that installs another hook would otherwise deadlock.
    std::function<void(int)> reporter;
    {
        std::lock_guard lock(hooksMutex());
        reporter = presetCountReporter();
    }
    if (reporter)
        reporter(count);
    else
        MixPanel::Instance().setPresetNumbers(count);
}

DCError noDatabase() { return DCErrorMake(DCErrorNoDatabase); }

} // namespace

// Null takes the store away. A request already holding the old binding keeps it alive through its
// own shared pointer until its call is over.
void DataBaseBinding::setShared(std::shared_ptr<DataBaseBinding> binding)
{
    std::lock_guard lock(hooksMutex());
    sharedBinding() = std::move(binding);
}

std::shared_ptr<DataBaseBinding> DataBaseBinding::shared()
{
    std::lock_guard lock(hooksMutex());
    return sharedBinding();
}

void DataBaseInterface::setPresetCountReporter(std::function<void(int)> reporter)
{
    std::lock_guard lock(hooksMutex());
    presetCountReporter() = std::move(reporter);
}

void DataBaseInterface::setPedalAdapter(PedalAdapter adapter)
{
    std::lock_guard lock(hooksMutex());
    pedalAdapter() = std::move(adapter);
}

DataBaseInterface::PedalAdapter DataBaseInterface::getPedalAdapter() { return currentPedalAdapter(); }

DataBaseInterface::DataBaseInterface() : queue(std::make_shared<DispatchQueue>()) {}

// Let go from a completion running on the queue's own worker, the queue
// hands that worker to the thread joiner instead of waiting for it.
DataBaseInterface::~DataBaseInterface() = default;

void DataBaseInterface::initDatabase() {}

void DataBaseInterface::closeDatabase() {}

void DataBaseInterface::stop() { queue->stop(); }

void DataBaseInterface::setPresetLibrary(std::weak_ptr<PresetLibrary> newLibrary)
{
    std::lock_guard lock(libraryMutex);
    library = std::move(newLibrary);
}

void DataBaseInterface::getPresetList(PresetListCompletion completion)
{
    queue->async([completion = std::move(completion)]() mutable {
        // Looked up when the task runs, not when it was queued, so a store registered in between
        // is still used.
        auto binding = DataBaseBinding::shared();
        if (!binding) {
            reportPresetCount(0);
            completion({}, noDatabase());
            return;
        }
        binding->getPresetList([completion = std::move(completion)](auto presets, DCError error) {
            // The size is read before the move below takes the list away, and it is reported for a
            // failed read as well.
            reportPresetCount(static_cast<int>(presets.size()));
            completion(std::move(presets), error);
        });
    });
}

void DataBaseInterface::getNodeList(NodeListCompletion completion)
{
    // Read on the calling thread, so a later setPresetLibrary does not change this request. The
    // weak pointer keeps a queued task from prolonging the library's life.
    std::weak_ptr<PresetLibrary> target;
    {
        std::lock_guard lock(libraryMutex);
        target = library;
    }
    queue->async([target, completion = std::move(completion)]() mutable {
        auto binding = DataBaseBinding::shared();
        if (!binding) {
            // Follows the store's own rule: an expired library gives a null root, a living one an
            // empty root. The bin node is made in both cases.
            auto root = target.expired() ? nullptr : std::make_shared<PresetList::Node>();
            if (root) {
                root->nodeType = PresetList::NodeType::Bin;
                root->uuid = CoreTypes::UUID();
            }
            completion(root, std::make_shared<PresetList::BinNode>(), noDatabase());
            return;
        }
        binding->getNodeList(target, std::move(completion));
    });
}

void DataBaseInterface::getPreset(CoreTypes::UUID uuid, PresetCompletion completion)
{
    queue->async([text = uuid.getString(), completion = std::move(completion)]() mutable {
        auto binding = DataBaseBinding::shared();
        if (!binding) {
            completion(nullptr, noDatabase());
            return;
        }
        binding->getPreset(std::move(text), std::move(completion));
    });
}

void DataBaseInterface::clearDataBase(std::function<void()> completion)
{
    queue->async([completion = std::move(completion)]() mutable {
        auto binding = DataBaseBinding::shared();
        if (!binding) {
            completion();
            return;
        }
        binding->clearDataBase(std::move(completion));
    });
}

namespace {

// Second half of the three list writes: `write` already holds its records and here only waits for
// its place in the queue. An empty function, from a missing binding or a prepare that returned
// none, ends in DCErrorNoDatabase.
void queuePrepared(DispatchQueue& queue, DataBaseBinding::PreparedWrite write,
                   DataBaseBinding::ErrorCompletion completion)
{
    queue.async([write = std::move(write), completion = std::move(completion)]() mutable {
        if (!write) {
            completion(noDatabase());
            return;
        }
        write(std::move(completion));
    });
}

} // namespace

void DataBaseInterface::saveNodes(std::vector<std::shared_ptr<PresetList::Node>> nodes, ErrorCompletion completion)
{
    // Asked on the calling thread, so the nodes are recorded as they are now: one renamed right
    // after this call is still written with its old name. savePresets and removeObjects work the
    // same way.
    auto binding = DataBaseBinding::shared();
    queuePrepared(*queue, binding ? binding->prepareSaveNodes(nodes) : nullptr, std::move(completion));
}

void DataBaseInterface::savePresets(std::vector<std::shared_ptr<Preset>> presets, ErrorCompletion completion)
{
    auto binding = DataBaseBinding::shared();
    queuePrepared(*queue, binding ? binding->prepareSavePresets(presets) : nullptr, std::move(completion));
}

void DataBaseInterface::removeObjects(std::vector<CoreTypes::UUID> uuids, ErrorCompletion completion)
{
    auto binding = DataBaseBinding::shared();
    queuePrepared(*queue, binding ? binding->prepareRemoveObjects(uuids) : nullptr, std::move(completion));
}

void DataBaseInterface::updatePreset(std::shared_ptr<Preset> preset, ErrorCompletion completion)
{
    // Unlike savePresets, this takes no record beforehand. The preset object itself reaches the
    // binding when the task runs, so a change made before then can still be stored.
    queue->async([preset = std::move(preset), completion = std::move(completion)]() mutable {
        auto binding = DataBaseBinding::shared();
        if (!binding) {
            completion(noDatabase());
            return;
        }
        binding->updatePreset(std::move(preset), std::move(completion));
    });
}

void DataBaseInterface::savePedal(std::shared_ptr<DC::BaseDevice> device, ErrorCompletion completion)
{
    queue->async([device = std::move(device), completion = std::move(completion)]() mutable {
        auto binding = DataBaseBinding::shared();
        if (!binding) {
            completion(noDatabase());
            return;
        }
        auto adapter = currentPedalAdapter();
        // Tested after the store, so a null device gives DCErrorNoObject only when a store exists,
        // and DCErrorNoDatabase otherwise.
        if (!device || !adapter.identify) {
            completion(DCErrorMake(DCErrorNoObject));
            return;
        }
        binding->savePedal(adapter.identify(*device), std::move(completion));
    });
}

void DataBaseInterface::restorePedals(DevicesCompletion completion)
{
    queue->async([completion = std::move(completion)]() mutable {
        auto binding = DataBaseBinding::shared();
        if (!binding) {
            completion({}, noDatabase());
            return;
        }
        binding->readPedals([completion = std::move(completion)](std::vector<StoredPedal> pedals, DCError error) {
            std::vector<std::shared_ptr<DC::BaseDevice>> devices;
            // Fetched when the rows arrive, not when they were asked for. Rows that `make` turns
            // into null are left out: three stored pedals with one refused give two devices, and
            // the store's error is passed on unchanged.
            auto adapter = currentPedalAdapter();
            if (adapter.make) {
                for (const auto& pedal : pedals)
                    if (auto device = adapter.make(pedal))
                        devices.push_back(std::move(device));
            }
            completion(std::move(devices), error);
        });
    });
}

void DataBaseInterface::saveCache(std::string esn, std::shared_ptr<PresetCacheEntry> block, ErrorCompletion completion)
{
    queue->async([esn = std::move(esn), block = std::move(block), completion = std::move(completion)]() mutable {
        auto binding = DataBaseBinding::shared();
        if (!binding) {
            completion(noDatabase());
            return;
        }
        binding->saveCache(std::move(esn), std::move(block), std::move(completion));
    });
}

void DataBaseInterface::getCache(std::string esn, CacheCompletion completion)
{
    queue->async([esn = std::move(esn), completion = std::move(completion)]() mutable {
        auto binding = DataBaseBinding::shared();
        if (!binding) {
            auto cache = std::make_shared<PedalPresetCache>();
            // Copied into a cache without blocks, so the caller gets an object naming its pedal
            // instead of null.
            cache->esn = esn;
            completion(cache, noDatabase());
            return;
        }
        binding->getCache(std::move(esn), std::move(completion));
    });
}
