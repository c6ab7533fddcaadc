/*
 * Tests the database interface against a store held in memory and reached through process-wide
 * globals. A call travels from the interface to its worker and on to the shared binding, and the
 * answer returns through a completion that the test waits for. FakeBinding answers within the call
 * and logs each request, so the log shows the order of the work; Waiter turns a completion into a
 * value to wait for. The globals are replaced before an interface is made and put back by the
 * fixture, so one test's store does not reach the next.
 */
#include "DataBaseInterface.h"
#include "DataManager/DataManager.h"
#include "DataManager/PresetLibrary.h"
#include "DataManager/PresetList/PresetList.h"
#include "DeviceManager/Device/BaseDevice.h"
#include "Models/DCPreset.h"
#include "Models/PedalPreset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <mutex>

namespace {

using namespace std::chrono_literals;

// A store that answers at once and records what it was given, in order.
class FakeBinding : public DataBaseBinding {
public:
    std::mutex mutex;
    std::vector<std::string> calls;
    std::vector<std::string> savedNames;
    std::vector<std::string> updatedNames;
    std::vector<std::shared_ptr<Preset>> presets;
    std::vector<StoredPedal> pedals;
    std::shared_future<void> gate; // the first getPresetList waits for it when set

    // Calls can come from a thread other than the test's, so the log is locked. An entry is made
    // before the completion runs, so a test that has waited for the completion finds it.
    void record(const std::string& call)
    {
        std::lock_guard lock(mutex);
        calls.push_back(call);
    }

    void getPresetList(PresetListCompletion completion) override
    {
        record("getPresetList");
        if (gate.valid())
            gate.wait();
        completion(presets, DCErrorMake(DCErrorNone));
    }
    void getNodeList(std::weak_ptr<PresetLibrary> library, NodeListCompletion completion) override
    {
        // The library comes as a weak pointer; the log tells whether it was still alive when the
        // tree was asked for.
        record(library.expired() ? "getNodeList:nolibrary" : "getNodeList:library");
        completion(std::make_shared<PresetList::Node>(), std::make_shared<PresetList::BinNode>(),
                   DCErrorMake(DCErrorNone));
    }
    void getPreset(std::string uuid, PresetCompletion completion) override
    {
        record("getPreset:" + uuid);
        completion(nullptr, DCErrorMake(DCErrorNotFound));
    }
    void clearDataBase(std::function<void()> completion) override
    {
        record("clearDataBase");
        completion();
    }
    // Writes come in two steps: the prepare call takes what it needs from the objects, and the
    // function it returns does the write later. That function captures this, so the binding has to
    // outlive it.
    PreparedWrite prepareSaveNodes(const std::vector<std::shared_ptr<PresetList::Node>>&) override
    {
        return [this](ErrorCompletion completion) {
            record("saveNodes");
            completion(DCErrorMake(DCErrorNone));
        };
    }
    PreparedWrite prepareSavePresets(const std::vector<std::shared_ptr<Preset>>& list) override
    {
        // Names are read here rather than in the returned function, so a rename made between
        // preparing and writing is not seen.
        std::vector<std::string> names;
        for (const auto& preset : list)
            names.push_back(preset->getName());
        return [this, names](ErrorCompletion completion) {
            record("savePresets");
            {
                std::lock_guard lock(mutex);
                savedNames.insert(savedNames.end(), names.begin(), names.end());
            }
            completion(DCErrorMake(DCErrorNone));
        };
    }
    PreparedWrite prepareRemoveObjects(const std::vector<CoreTypes::UUID>&) override
    {
        return [this](ErrorCompletion completion) {
            record("removeObjects");
            completion(DCErrorMake(DCErrorNone));
        };
    }
    void updatePreset(std::shared_ptr<Preset> preset, ErrorCompletion completion) override
    {
        record("updatePreset");
        {
            std::lock_guard lock(mutex);
            // No prepare step here: the name is read when the update runs, so a later rename shows
            // up.
            updatedNames.push_back(preset->getName());
        }
        completion(DCErrorMake(DCErrorNone));
    }
    void savePedal(StoredPedal pedal, ErrorCompletion completion) override
    {
        record("savePedal:" + pedal.esn);
        completion(DCErrorMake(DCErrorNone));
    }
    void readPedals(PedalsCompletion completion) override
    {
        record("readPedals");
        completion(pedals, DCErrorMake(DCErrorNone));
    }
    void saveCache(std::string esn, std::shared_ptr<PresetCacheEntry>, ErrorCompletion completion) override
    {
        record("saveCache:" + esn);
        completion(DCErrorMake(DCErrorNone));
    }
    void getCache(std::string esn, CacheCompletion completion) override
    {
        record("getCache:" + esn);
        auto cache = std::make_shared<PedalPresetCache>();
        cache->esn = esn;
        completion(cache, DCErrorMake(DCErrorNone));
    }
};

// A pedal of no kind: the device base with a serial number and a model code.
std::shared_ptr<DC::BaseDevice> fakePedal(const std::string& esn, std::uint16_t fidpid)
{
    auto pedal = std::make_shared<DC::BaseDevice>();
    pedal->setSerialNumber(esn);
    pedal->fidpid(fidpid);
    return pedal;
}

// The two functions are opposites: identify reduces a device to serial number and model code, and
// make rebuilds a device from them, so a pedal survives storing and restoring with those two
// values.
DataBaseInterface::PedalAdapter fakeAdapter()
{
    DataBaseInterface::PedalAdapter adapter;
    adapter.identify = [](const DC::BaseDevice& device) {
        return StoredPedal{device.getSerialNumber(), static_cast<std::uint16_t>(device.fidpid())};
    };
    adapter.make = [](const StoredPedal& stored) { return fakePedal(stored.esn, stored.fidpid); };
    return adapter;
}

// The promise is shared with the callback, which may still be inside
// set_value when the waiting test goes on.
template <typename... Args>
struct Waiter {
    // Good for one completion and one get: a second set_value or get_future on a promise throws.
    std::shared_ptr<std::promise<std::tuple<Args...>>> promise = std::make_shared<std::promise<std::tuple<Args...>>>();
    std::function<void(Args...)> callback()
    {
        return [promise = promise](Args... args) { promise->set_value(std::make_tuple(std::move(args)...)); };
    }
    std::tuple<Args...> get()
    {
        auto future = promise->get_future();
        EXPECT_EQ(future.wait_for(5s), std::future_status::ready);
        return future.get();
    }
};

// Puts back the process-wide store binding and pedal adapter the test found,
// and removes any preset count reporter it installed.
class GlobalsGuard {
public:
    GlobalsGuard() : binding(DataBaseBinding::shared()), adapter(DataBaseInterface::getPedalAdapter()) {}
    ~GlobalsGuard()
    {
        DataBaseBinding::setShared(binding);
        DataBaseInterface::setPedalAdapter(adapter);
        DataBaseInterface::setPresetCountReporter({});
    }
    GlobalsGuard(const GlobalsGuard&) = delete;
    GlobalsGuard& operator=(const GlobalsGuard&) = delete;

private:
    std::shared_ptr<DataBaseBinding> binding;
    DataBaseInterface::PedalAdapter adapter;
};

class DataBaseInterfaceTest : public ::testing::Test {
protected:
    // As a fixture member it is built before the test body and destroyed after the body's locals,
    // so interfaces made there are gone before the globals are put back.
    GlobalsGuard globals;
};

TEST_F(DataBaseInterfaceTest, WithoutAStoreEveryOperationReports99)
{
    DataBaseBinding::setShared(nullptr);
    DataBaseInterface interface;
    auto preset = std::make_shared<Preset>();
    std::vector<std::future<std::int32_t>> codes;
    auto errorWaiter = [&] {
        auto promise = std::make_shared<std::promise<std::int32_t>>();
        // The future is taken before the callback is handed out. A promise cannot be copied, which
        // std::function needs of what it holds, so the lambda holds a shared pointer to it.
        codes.push_back(promise->get_future());
        return [promise](DCError error) { promise->set_value(error.code); };
    };
    interface.saveNodes({}, errorWaiter());
    interface.savePresets({preset}, errorWaiter());
    interface.removeObjects({preset->uuid}, errorWaiter());
    interface.updatePreset(preset, errorWaiter());
    interface.savePedal(nullptr, errorWaiter());
    interface.saveCache("AB", std::make_shared<PresetCacheEntry>(), errorWaiter());
    for (auto& code : codes) {
        ASSERT_EQ(code.wait_for(5s), std::future_status::ready);
        EXPECT_EQ(code.get(), 99);
    }

    Waiter<std::vector<std::shared_ptr<Preset>>, DCError> list;
    interface.getPresetList(list.callback());
    EXPECT_EQ(std::get<1>(list.get()).code, 99);

    Waiter<std::shared_ptr<Preset>, DCError> one;
    interface.getPreset(preset->uuid, one.callback());
    auto [found, error] = one.get();
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(error.code, 99);

    Waiter<std::shared_ptr<PedalPresetCache>, DCError> cache;
    interface.getCache("AB12", cache.callback());
    auto [gotCache, cacheError] = cache.get();
    EXPECT_EQ(cacheError.code, 99);
    // Even on failure the caller gets a cache object, empty but carrying the serial number asked
    // for, whereas getPreset gives null.
    ASSERT_NE(gotCache, nullptr);
    EXPECT_EQ(gotCache->esn, "AB12");
    EXPECT_TRUE(gotCache->blocks.empty());

    Waiter<std::vector<std::shared_ptr<DC::BaseDevice>>, DCError> pedals;
    interface.restorePedals(pedals.callback());
    EXPECT_EQ(std::get<1>(pedals.get()).code, 99);

    Waiter<> cleared;
    interface.clearDataBase(cleared.callback());
    cleared.get();
}

TEST_F(DataBaseInterfaceTest, CompletesInCallOrderAndTakesSnapshotsWhereItShould)
{
    auto fake = std::make_shared<FakeBinding>();
    std::promise<void> release;
    // The gate keeps the first request inside the store while the other four queue up, so both
    // renames happen before any write runs.
    fake->gate = release.get_future().share();
    DataBaseBinding::setShared(fake);
    DataBaseInterface interface;

    std::mutex mutex;
    std::vector<int> order;
    auto mark = [&](int n) {
        std::lock_guard lock(mutex);
        order.push_back(n);
    };
    auto saved = std::make_shared<Preset>();
    saved->setName("at call", false);
    auto updated = std::make_shared<Preset>();
    updated->setName("at call", false);

    interface.getPresetList([&](auto, DCError) { mark(1); });
    interface.savePresets({saved}, [&](DCError) { mark(2); });
    interface.updatePreset(updated, [&](DCError) { mark(3); });
    interface.getPreset(saved->uuid, [&](auto, DCError) { mark(4); });
    Waiter<DCError> last;
    interface.removeObjects({saved->uuid}, last.callback());

    // The renames must precede the release. The save prepared its names when it was called and
    // reports "at call"; the update reads its preset when it runs and reports "changed".
    saved->setName("changed", false);
    updated->setName("changed", false);
    release.set_value();
    last.get();

    // The last request completes after the four before it, so order can be read without its lock.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(fake->savedNames, std::vector<std::string>{"at call"});
    EXPECT_EQ(fake->updatedNames, std::vector<std::string>{"changed"});
    EXPECT_EQ(fake->calls, (std::vector<std::string>{"getPresetList", "savePresets", "updatePreset",
                                                     "getPreset:" + saved->uuid.getString(), "removeObjects"}));
}

TEST_F(DataBaseInterfaceTest, TellsTheAnalyticsHowManyPresetsWereRead)
{
    auto fake = std::make_shared<FakeBinding>();
    DataBaseBinding::setShared(fake);
    std::vector<int> counts;
    DataBaseInterface::setPresetCountReporter([&](int count) { counts.push_back(count); });
    DataBaseInterface interface;

    Waiter<std::vector<std::shared_ptr<Preset>>, DCError> empty;
    interface.getPresetList(empty.callback());
    empty.get();
    // The first answer has arrived, so the store can be refilled without a request reading it
    // meanwhile. Reading nothing is reported too, as 0.
    fake->presets = {std::make_shared<Preset>(), std::make_shared<Preset>()};
    Waiter<std::vector<std::shared_ptr<Preset>>, DCError> two;
    interface.getPresetList(two.callback());
    EXPECT_EQ(std::get<0>(two.get()).size(), 2u);
    EXPECT_EQ(counts, (std::vector<int>{0, 2}));
}

TEST_F(DataBaseInterfaceTest, StoresAndRestoresPedalsThroughTheAdapter)
{
    auto fake = std::make_shared<FakeBinding>();
    // Serial number 00A1 is stored twice, so three entries become two devices.
    fake->pedals = {{"00A1", 0x1201}, {"00B2", 0x1802}, {"00A1", 0x1203}};
    DataBaseBinding::setShared(fake);
    // Restoring turns stored pedals into devices through the adapter's make, so the adapter is
    // installed before the manager is asked for its devices.
    DataBaseInterface::setPedalAdapter(fakeAdapter());

    auto manager = std::make_shared<DataManager>();
    auto known = std::make_shared<std::promise<std::map<std::string, std::shared_ptr<DC::BaseDevice>>>>();
    auto future = known->get_future();
    manager->getDeviceList([known](auto devices) { known->set_value(std::move(devices)); });
    ASSERT_EQ(future.wait_for(5s), std::future_status::ready);
    auto devices = future.get();
    ASSERT_EQ(devices.size(), 2u);
    // The later pedal of a serial number wins.
    EXPECT_EQ(devices.at("00A1")->fidpid(), 0x1203u);
    EXPECT_EQ(devices.at("00A1")->getSerialNumber(), "00A1");

    DataBaseInterface interface;
    Waiter<DCError> saved;
    // The interface is given a device, not a stored pedal; identify supplies the C3 that ends up
    // in the log.
    interface.savePedal(fakePedal("C3", 0x1201), saved.callback());
    EXPECT_EQ(std::get<0>(saved.get()).code, 0);
    EXPECT_EQ(fake->calls.back(), "savePedal:C3");
}

TEST_F(DataBaseInterfaceTest, TheDataManagersLibraryIsTheOneTheTreeIsRebuiltOver)
{
    auto fake = std::make_shared<FakeBinding>();
    DataBaseBinding::setShared(fake);
    {
        DataManager manager;
        manager.getPresetLibrary()->getLinkedLibraryNodesRequest();
        // The tree request is queued from the preset list's completion: two
        // more requests behind it make sure it has run.
        for (int i = 0; i < 2; ++i) {
            // The first extra request may be queued before the tree request is, but by its answer
            // the preset list has completed and the tree request stands in the queue. The second
            // then goes behind it, and its answer means the tree was read.
            Waiter<std::vector<std::shared_ptr<Preset>>, DCError> behind;
            manager.getPresetLibrary()->getPresetList(behind.callback());
            behind.get();
        }
        EXPECT_NE(manager.getPresetLibrary()->getRoot(), nullptr);
    }
    EXPECT_NE(std::find(fake->calls.begin(), fake->calls.end(), "getNodeList:library"), fake->calls.end());
}

TEST_F(DataBaseInterfaceTest, MayBeReleasedFromItsOwnCompletion)
{
    DataBaseBinding::setShared(nullptr);
    auto interface = std::make_shared<DataBaseInterface>();
    auto* raw = interface.get();
    Waiter<> released;
    auto done = released.callback();
    // Without a store the completion runs on the interface's own worker.
    raw->clearDataBase([holder = std::move(interface), done]() mutable {
        // Dropping the reference here can run the destructor on the interface's own worker, inside
        // the call. A destructor that waited for that worker would never return, and done comes
        // after it so that the test notices.
        holder.reset();
        done();
    });
    released.get();
}

} // namespace
