// The preset cache of a Kavrinth-platform pedal kept in the SQLite store.

#include "StoreTestSupport.h"

#include "Core/5-Devices/DeviceManager/Legacy/LegacyRig.h"
#include "DataBaseInterface.h"
#include "SystemLayer/OSAL/DataBaseInterfaceOSX.h"

#include <atomic>

using namespace storetest;
using LegacyTest::range;

namespace {

// The store, with its cache saves counted.
class CountingBinding : public DataBaseBinding {
public:
    // Wraps the real binding and passes each call on unchanged, so the pedal code works against
    // the real store while the test watches how often it saves to the cache.
    explicit CountingBinding(std::shared_ptr<DataBaseBinding> inner) : inner_(std::move(inner)) {}

    void getPresetList(PresetListCompletion c) override { inner_->getPresetList(std::move(c)); }
    void getNodeList(std::weak_ptr<PresetLibrary> l, NodeListCompletion c) override
    {
        inner_->getNodeList(std::move(l), std::move(c));
    }
    void getPreset(std::string uuid, PresetCompletion c) override { inner_->getPreset(std::move(uuid), std::move(c)); }
    void clearDataBase(std::function<void()> c) override { inner_->clearDataBase(std::move(c)); }
    PreparedWrite prepareSaveNodes(const std::vector<std::shared_ptr<PresetList::Node>>& n) override
    {
        return inner_->prepareSaveNodes(n);
    }
    PreparedWrite prepareSavePresets(const std::vector<std::shared_ptr<Preset>>& p) override
    {
        return inner_->prepareSavePresets(p);
    }
    PreparedWrite prepareRemoveObjects(const std::vector<CoreTypes::UUID>& u) override
    {
        return inner_->prepareRemoveObjects(u);
    }
    void updatePreset(std::shared_ptr<Preset> p, ErrorCompletion c) override
    {
        inner_->updatePreset(std::move(p), std::move(c));
    }
    void savePedal(StoredPedal p, ErrorCompletion c) override { inner_->savePedal(std::move(p), std::move(c)); }
    void readPedals(PedalsCompletion c) override { inner_->readPedals(std::move(c)); }
    void saveCache(std::string esn, std::shared_ptr<PresetCacheEntry> block, ErrorCompletion c) override
    {
        // Counted before the call goes on, so this is the number of saves asked for, whether or
        // not they succeed.
        ++saves;
        inner_->saveCache(std::move(esn), std::move(block), std::move(c));
    }
    void getCache(std::string esn, CacheCompletion c) override { inner_->getCache(std::move(esn), std::move(c)); }

    // Atomic because saves may be asked for on a thread other than the one on which the test reads
    // the number.
    std::atomic<int> saves{0};

private:
    std::shared_ptr<DataBaseBinding> inner_;
};

// Puts the counting wrapper in place of the shared binding for one test. The store belongs to the
// fixture and not to a connection, so what one connect() saves is there for the next.
class LegacyCacheStore : public StoreTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(store->start(DatabaseStartOption::Default).code, 0);
        DataBaseInterfaceOSX::init(*store);
        // The present shared binding is taken before the wrapper replaces it. The other way round,
        // the wrapper would forward to itself.
        counting = std::make_shared<CountingBinding>(DataBaseBinding::shared());
        DataBaseBinding::setShared(counting);
    }
    // The shared binding is process-wide, so it is cleared to keep later tests from reaching this
    // test's store.
    void TearDown() override { DataBaseBinding::setShared(nullptr); }

    // What one connection did: the start slots of the batches asked for, the slots asked for
    // singly, the cache saves it caused and the storage state at its end.
    struct Run {
        std::vector<int> batches;
        std::vector<int> slots;
        int saves = 0;
        DC::DeviceStorageState state = DC::DeviceStorageState::UNDEFINED;
    };

    // One connection of the Cendral: its first whole-list read, after the
    // cache has been restored from the store.
    Run connect(const std::function<void(PedalSim::ByteOpcodeResponder&)>& script = {})
    {
        LegacyTest::LegacyRig rig("Cendral");
        // Applied before the read is queued, so the simulated pedal already holds the changed
        // slots when it is first asked.
        if (script)
            script(*rig.sim);
        // The counter runs on through the whole test, so a connection's share is the difference
        // from here.
        const int savesBefore = counting->saves.load();
        const auto pedal = rig.pedal;
        pedal->mWorkQueue.async([pedal] { pedal->loadAllPresets(); });
        // A batch request is told by its length of 12 bytes and the '4' at index 6; the
        // single-slot request below has 10 bytes and a 'g' there.
        const auto isBatch = [](const PedalSim::Message& m) { return m.size() == 12 && m[6] == '4'; };
        EXPECT_TRUE(rig.wire.pedal->waitForMatches(isBatch, 15, 60s));
        EXPECT_TRUE(rig.events.waitFor([](const LegacyTest::Event& e) { return e.id() == 4; }, 120s));
        // Seeing the requests and the event is not enough: the lists, saves and state are
        // collected after the read has ended.
        EXPECT_TRUE(pedal->waitForPresetReadEnd(120s));
        Run run;
        for (const auto& r : rig.received(isBatch))
            run.batches.push_back((r.bytes[7] << 7) | r.bytes[8]);
        for (const auto& r : rig.received([](const PedalSim::Message& m) { return m.size() == 10 && m[6] == 'g'; }))
            run.slots.push_back((r.bytes[7] << 7) | r.bytes[8]);
        run.saves = counting->saves.load() - savesBefore;
        run.state = pedal->mStorageState.load();
        return run;
    }

    std::shared_ptr<CountingBinding> counting;
};

TEST_F(LegacyCacheStore, UnchangedBatchesComeFromTheStoreOnTheNextConnection)
{
    std::vector<int> offsets;
    // Fifteen offsets, 0 to 280, each for 20 slots, which covers the 300 slots.
    for (int offset = 0; offset <= 280; offset += 20)
        offsets.push_back(offset);

    const Run empty = connect();
    EXPECT_EQ(empty.batches, offsets);
    // Repeats are dropped because a slot may be asked for more than once; what counts is that all
    // were read, in order.
    EXPECT_EQ(LegacyTest::withoutRepeats(empty.slots), range(0, 300));
    // One save for each of the fifteen batches, as the store had no cache yet.
    EXPECT_EQ(empty.saves, 15);
    EXPECT_EQ(empty.state, DC::DeviceStorageState::LOADED);

    const Run again = connect();
    // The batches are still asked for, which is how changes are noticed, but no single slot has to
    // be read and nothing is saved again.
    EXPECT_EQ(again.batches, offsets);
    EXPECT_TRUE(again.slots.empty());
    EXPECT_EQ(again.saves, 0);
    EXPECT_EQ(again.state, DC::DeviceStorageState::LOADED);

    PedalSim::ByteOpcodeSlot changed;
    changed.name = "MOVED ON";
    const Run oneChanged = connect([&](PedalSim::ByteOpcodeResponder& sim) { sim.setSlot(215, changed); });
    // Slot 215 lies in the batch that starts at 200. The whole batch, 200 to 219, is read again
    // and saved once, while the other fourteen come from the store.
    EXPECT_EQ(LegacyTest::withoutRepeats(oneChanged.slots), range(200, 20));
    EXPECT_EQ(oneChanged.saves, 1);
    EXPECT_EQ(oneChanged.state, DC::DeviceStorageState::LOADED);
}

} // namespace
