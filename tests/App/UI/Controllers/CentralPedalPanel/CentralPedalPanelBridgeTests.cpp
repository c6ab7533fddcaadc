// The central panel's view records, styles and adapter, and its parameter queue.

#include "UI/Controllers/CentralPedalPanel/CentralPedalPanelAdapter.h"
#include "UI/Controllers/CentralPedalPanel/CentralPedalPanelPresenterWrapper.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/CentralPanelParamProcessorQueue.h"
#include "UI/Common/Models/UIControlParameter.h"

#include "Controllers/CentralPedalPanel/SteppedSleeper.h"
#include "Core/5-Devices/DeviceManager/Device/DeviceTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <tuple>
#include <vector>

namespace {

using namespace CentralPanelTest;

// A default-built record must be recognisable as holding no pedal: the type is undefined, fidpid
// is -1 rather than 0, both flags are off, and the texts, picture and maps are empty.
TEST(CentralPedalModelData, AnUnfilledRecordAndTheStyles)
{
    const CentralPedalModelData record;
    EXPECT_EQ(record.pedalType, UIPedalType::undefined);
    EXPECT_EQ(record.fidpid, -1);
    EXPECT_FALSE(record.isPedalConnected);
    EXPECT_FALSE(record.isVirtualPedal);
    EXPECT_TRUE(record.esn.isEmpty() && record.pedalName.isEmpty() && record.displayText.isEmpty());
    EXPECT_FALSE(record.image);
    EXPECT_TRUE(record.currentState.isEmpty() && record.controlParameters.isEmpty());

    // These integers are also the form the setting is saved in: choosing "All pedals" stores 1, so
    // renumbering the styles would change what saved settings mean.
    EXPECT_EQ(makePedalPresentationStyle(-1), PedalPresentationStyle::none);
    EXPECT_EQ(makePedalPresentationStyle(0), PedalPresentationStyle::single);
    EXPECT_EQ(makePedalPresentationStyle(1), PedalPresentationStyle::multi);
    // No style is not the style none.
    for (int raw : {2, -2})
        EXPECT_EQ(makePedalPresentationStyle(raw), std::nullopt) << raw;
}

// A JQ pedal whose parameter list the test gives.
class ListedPedal : public DeviceTest::TestKind {
public:
    using TestKind::TestKind;
    // Returns a copy of the list as it stands at the call, so a test fills `listed` before it asks
    // for a record.
    DCDeviceParameters getParameterStruct() override { return listed; }
    DCDeviceParameters listed;
};

// The type object is shared, not cloned: one continuous type can serve several parameters, and a
// change to it shows in all of them.
std::shared_ptr<DCDeviceParameter> parameter(const std::string& name, std::shared_ptr<DCParameterType> type)
{
    auto record = std::make_shared<DCDeviceParameter>();
    record->name = name;
    record->type = std::move(type);
    return record;
}

TEST(CentralPedalModelData, RecordsOfAPedal)
{
    auto jq = std::make_shared<ListedPedal>(DC::CendralJQ);
    jq->setSharedPtr(jq);
    jq->setName("JQ");
    jq->setSerialNumber("E1");
    auto continuous = std::make_shared<ContinuousDCParameter>();
    continuous->end = 100;
    // Two of the three names reduce to "Mix", the first continuous and the second boolean, so the
    // type found under that key tells which of them was kept.
    jq->listed = {parameter("[1]Mix", continuous), parameter("Tempo", continuous),
                  parameter("[2]Mix", std::make_shared<BooleanDCParameter>())};
    const auto record = CentralPedalPanelPresenterWrapper::makeRecord(jq);
    EXPECT_EQ(record.pedalType, UIPedalType::cendralJQ);
    EXPECT_EQ(record.fidpid, static_cast<int>(jq->fidpid()));
    EXPECT_EQ(record.esn, QStringLiteral("E1"));
    EXPECT_EQ(record.pedalName, QStringLiteral("JQ"));
    // Keyed after the first "]"; the later of two equal keys wins.
    EXPECT_EQ(record.controlParameters.keys(), (QList<QString>{QStringLiteral("Mix"), QStringLiteral("Tempo")}));
    EXPECT_EQ(record.controlParameters.value(QStringLiteral("Mix"))->type(), ControlType::boolean);
    // The state is measured against the pedal's own state IDs, not against the three parameters
    // listed above.
    EXPECT_EQ(record.currentState.size(), static_cast<qsizetype>(jq->getCurrentStateIDs().size()));
    // No picture: the resources have none of the flat presentations'.
    EXPECT_FALSE(record.image);
    EXPECT_FALSE(CentralPedalPanelPresenterWrapper::getPedalImage(UIPedalType::tobb));
    jq->stopInteractions();
}

TEST(CentralPedalPanelAdapter, PassesDropsOnlyWhileTheCurrentPedalIsConnected)
{
    auto wrapper = std::make_unique<CentralPedalPanelPresenterWrapper>(nullptr);
    auto* adapter = wrapper->getAdapter();
    EXPECT_FALSE(adapter->getCurrentDeviceConnected());
    wrapper->setCurrentDeviceConnected(true);
    EXPECT_TRUE(adapter->getCurrentDeviceConnected());
    EXPECT_EQ(CentralPedalPanelPresenterWrapper::shared(), wrapper.get());

    // The adapter outlives its bridge here: drop and selection reach nothing.
    QPointer<CentralPedalPanelAdapter> kept(adapter);
    // This one belongs to the test, so destroying the wrapper leaves it alive, while the wrapper's
    // own adapter goes with it and clears the QPointer.
    CentralPedalPanelAdapter orphan;
    orphan.link(wrapper.get());
    // With the flag on, the drop below can't be turned away for want of a connected pedal; it has
    // to cope with the bridge being gone.
    orphan.setCurrentDeviceConnected(true);
    wrapper.reset();
    EXPECT_FALSE(kept);
    EXPECT_EQ(CentralPedalPanelPresenterWrapper::shared(), nullptr);
    // Nothing is checked after these two calls: the test passes if they return.
    orphan.drop();
    orphan.selectPedal(0);
}

// ---- the parameter queue ----------------------------------------------------

class Forwarded {
public:
    // Runs on the queue's worker thread while the test reads from its own, hence the lock.
    void add(int pedal, const std::string& id, std::int64_t value)
    {
        std::lock_guard lock(mutex);
        calls.emplace_back(pedal, id, value);
    }
    // Copying and clearing under one lock hands each call out once, so an expectation covers just
    // the calls since the previous one.
    std::vector<std::tuple<int, std::string, std::int64_t>> taken()
    {
        std::lock_guard lock(mutex);
        auto out = calls;
        calls.clear();
        return out;
    }
    std::mutex mutex;
    std::vector<std::tuple<int, std::string, std::int64_t>> calls;
};

// Members are destroyed in reverse order, so the queue, declared last, joins its worker while the
// sleeper, the record and `during` that its callback uses still exist. It also needs the sleeper
// built before it.
struct QueueRig {
    QueueRig()
    {
        queue->setCallback([this](int pedal, const std::string& id, std::int64_t value) {
            forwarded.add(pedal, id, value);
            // Read on the worker without a lock, so a test sets it while the worker rests between
            // passes. The call is already recorded when it runs.
            if (during)
                during();
        });
        // The first pass ran with nothing; the worker rests.
        EXPECT_TRUE(sleeper->waitPauses(1));
    }
    std::shared_ptr<SteppedSleeper> sleeper = std::make_shared<SteppedSleeper>();
    Forwarded forwarded;
    std::function<void()> during;
    std::unique_ptr<CentralPanelParamProcessorQueue> queue = std::make_unique<CentralPanelParamProcessorQueue>(sleeper);
};

TEST(CentralPanelParamProcessorQueue, ForwardsTheNewestValueOfEachControlOncePerPass)
{
    QueueRig rig;
    for (int value = 1; value <= 5; ++value)
        rig.queue->enqueue(0, "Mix", value);
    rig.queue->enqueue(0, "Gain", 9);
    ASSERT_TRUE(rig.sleeper->pass());
    auto calls = rig.forwarded.taken();
    // The order of controls within a pass is not part of what is tested, so the calls are sorted
    // first: "Gain" before "Mix".
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, (std::vector<std::tuple<int, std::string, std::int64_t>>{{0, "Gain", 9}, {0, "Mix", 5}}));

    // The same control on pedal 0, then 1: one call, with 1.
    rig.queue->enqueue(0, "Mix", 6);
    // Waiting values are matched by control name alone, so this replaces the entry for pedal 0,
    // and its 6 is never forwarded.
    rig.queue->enqueue(1, "Mix", 7);
    ASSERT_TRUE(rig.sleeper->pass());
    EXPECT_EQ(rig.forwarded.taken(), (std::vector<std::tuple<int, std::string, std::int64_t>>{{1, "Mix", 7}}));
    // A forwarded value is used up: a pass with nothing new makes no call.
    ASSERT_TRUE(rig.sleeper->pass());
    EXPECT_TRUE(rig.forwarded.taken().empty());
    EXPECT_TRUE(rig.queue->pending().empty());
}

TEST(CentralPanelParamProcessorQueue, AValueEnqueuedDuringTheCallbackComesNextPass)
{
    QueueRig rig;
    std::atomic<bool> once{false};
    rig.during = [&] {
        // `exchange` returns the old value, so only the first callback enqueues; otherwise the
        // second pass would leave yet another value waiting. Enqueueing here also requires that
        // the queue not hold, while calling back, a non-recursive lock that `enqueue` takes.
        if (!once.exchange(true))
            rig.queue->enqueue(0, "Mix", 2);
    };
    rig.queue->enqueue(0, "Mix", 1);
    ASSERT_TRUE(rig.sleeper->pass());
    EXPECT_EQ(rig.forwarded.taken(), (std::vector<std::tuple<int, std::string, std::int64_t>>{{0, "Mix", 1}}));
    ASSERT_TRUE(rig.sleeper->pass());
    EXPECT_EQ(rig.forwarded.taken(), (std::vector<std::tuple<int, std::string, std::int64_t>>{{0, "Mix", 2}}));
}

TEST(CentralPanelParamProcessorQueue, WithoutACallbackEntriesAreConsumedAndReleaseJoins)
{
    QueueRig rig;
    // Passes go on without a callback, and the value they meet is discarded, not kept for a
    // callback set later.
    rig.queue->setCallback(nullptr);
    rig.queue->enqueue(0, "Mix", 1);
    ASSERT_TRUE(rig.sleeper->pass());
    EXPECT_TRUE(rig.queue->pending().empty());
    // Releasing it ends and joins the worker, asleep or not.
    rig.queue.reset();
    // The 1 reached nobody, neither in the pass nor as the queue was released.
    EXPECT_TRUE(rig.forwarded.taken().empty());
}

} // namespace
