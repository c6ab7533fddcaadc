/*
 * Plays the database for the library and manager tests, without any storage behind it. A test
 * fills the public fields with presets, a tree builder, pedals and errors, and requests answer
 * from them by calling their completion before they return. All requests but updatePreset and the
 * two cache ones first enter their name in a call log that tests can count or wait on. Writes come
 * in two halves: preparing one returns a function, and only running that function logs the call
 * and answers.
 */
#pragma once

#include "DataBaseInterface.h"
#include "DataManager/PresetLibrary.h"
#include "DataManager/PresetList/PresetList.h"
#include "Models/DCPreset.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace librarytest {

using namespace PresetList;

inline DCError ok() { return DCErrorMake(DCErrorNone); }

// A store that answers on the interface's queue, records what it was asked and
// can hold the preset or tree load until the test lets it go.
class LibraryStore : public DataBaseBinding {
public:
    // Held while calls and savedNodes are written. The fields that set the answers are read
    // without it, so a test sets them before it makes the request that reads them.
    std::mutex mutex;
    std::vector<std::string> calls;
    std::vector<std::vector<std::string>> savedNodes; // identifiers per saveNodes
    std::vector<std::shared_ptr<Preset>> stored;
    // Run on each tree load with the library that asked, so the nodes can point at presets this
    // library has cached. Left empty, the load answers with a bare root.
    std::function<std::shared_ptr<Node>(PresetLibrary&)> tree;
    DCError presetError = ok(), treeError = ok(), nodesError = ok(), presetsError = ok();
    // A default-made future is not valid and holds nothing up. A test that sets one must also
    // fulfil its promise, or the load never answers.
    std::shared_future<void> presetGate, treeGate;

    void record(const std::string& call)
    {
        {
            std::lock_guard lock(mutex);
            calls.push_back(call);
        }
        // Notified after the lock is released, so a woken waiter can take the mutex at once.
        recorded.notify_all();
    }
    int count(const std::string& call)
    {
        std::lock_guard lock(mutex);
        // The match is exact, so a pedal save is found only together with its serial number, as in
        // savePedal:C3.
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
    // Waits, with a generous bound, until `call` has been asked at least once.
    bool waitFor(const std::string& call)
    {
        std::unique_lock lock(mutex);
        // The condition is tested before the first sleep too, so a call logged earlier returns at
        // once. False means that ten seconds passed without it.
        return recorded.wait_for(lock, std::chrono::seconds(10),
                                 [&] { return std::find(calls.begin(), calls.end(), call) != calls.end(); });
    }
    std::condition_variable recorded;

    void getPresetList(PresetListCompletion completion) override
    {
        record("getPresetList");
        if (presetGate.valid())
            presetGate.wait();
        completion(stored, presetError);
    }
    void getNodeList(std::weak_ptr<PresetLibrary> library, NodeListCompletion completion) override
    {
        // Logged before the gate, so a test can see that the load has arrived while it is still
        // held.
        record("getNodeList");
        if (treeGate.valid())
            treeGate.wait();
        // If the library has gone by now, the builder is not run. Root and bin are handed over
        // even when treeError is set, so the receiver has to look at the error.
        auto owner = library.lock();
        auto root = tree && owner ? tree(*owner) : std::make_shared<Node>();
        completion(root, std::make_shared<BinNode>(), treeError);
    }
    void getPreset(std::string uuid, PresetCompletion completion) override
    {
        record("getPreset");
        for (const auto& preset : stored)
            if (preset->uuid.getString() == uuid) {
                // The first match answers, and the return keeps the not-found answer below from
                // calling the completion a second time.
                completion(preset, ok());
                return;
            }
        completion(nullptr, DCErrorMake(DCErrorNotFound));
    }
    void clearDataBase(std::function<void()> completion) override
    {
        record("clearDataBase");
        completion();
    }
    PreparedWrite prepareSaveNodes(const std::vector<std::shared_ptr<Node>>& nodes) override
    {
        // The identifiers are copied while preparing, so later changes to the nodes do not alter
        // what is recorded.
        std::vector<std::string> ids;
        for (const auto& node : nodes)
            ids.push_back(node->uuid.getString());
        // The function keeps a plain pointer to the store, which must still exist when it runs.
        return [this, ids](ErrorCompletion completion) {
            record("saveNodes");
            {
                std::lock_guard lock(mutex);
                savedNodes.push_back(ids);
            }
            // An empty list is refused whatever nodesError says.
            completion(ids.empty() ? DCErrorMake(DCErrorNoObject) : nodesError);
        };
    }
    PreparedWrite prepareSavePresets(const std::vector<std::shared_ptr<Preset>>&) override
    {
        return [this](ErrorCompletion completion) {
            record("savePresets");
            completion(presetsError);
        };
    }
    PreparedWrite prepareRemoveObjects(const std::vector<CoreTypes::UUID>&) override
    {
        return [this](ErrorCompletion completion) {
            record("removeObjects");
            completion(ok());
        };
    }
    void updatePreset(std::shared_ptr<Preset>, ErrorCompletion completion) override { completion(ok()); }
    void savePedal(StoredPedal pedal, ErrorCompletion completion) override
    {
        record("savePedal:" + pedal.esn);
        completion(ok());
    }
    std::vector<StoredPedal> pedals;
    DCError pedalsError = ok();
    void readPedals(PedalsCompletion completion) override
    {
        record("readPedals");
        completion(pedals, pedalsError);
    }
    void saveCache(std::string, std::shared_ptr<PresetCacheEntry>, ErrorCompletion completion) override
    {
        completion(ok());
    }
    void getCache(std::string, CacheCompletion completion) override
    {
        completion(std::make_shared<PedalPresetCache>(), ok());
    }
};

} // namespace librarytest
