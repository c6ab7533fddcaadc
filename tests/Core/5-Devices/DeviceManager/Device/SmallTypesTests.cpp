/*
 * Pins down three small helpers without a device: the handle that cancels a running operation, the
 * map that hands out copies, and the observers that hold a model's named values. For the handle
 * the order of cancel and finish decides when a callback runs; for the observers the returned bool
 * tells whether anything changed.
 */
#include "DeviceManager/Device/CancelHandle.h"
#include "DeviceManager/Device/InterfaceObserver.h"
#include "DeviceManager/Device/ThreadSafeMap.h"

#include <gtest/gtest.h>

#include <memory>

TEST(CancelHandle, CancelWakesTheOperationAndFinishCallsBack)
{
    CancelHandle handle;
    int unlocked = 0;
    std::vector<bool> done;
    handle.setUnlock([&] { ++unlocked; });
    handle.cancel([&](bool flag) { done.push_back(flag); });
    EXPECT_TRUE(handle.isCanceled());
    EXPECT_EQ(unlocked, 1);
    EXPECT_TRUE(done.empty());
    // A second cancel replaces the callback; the unlock ran only once.
    handle.cancel([&](bool flag) { done.push_back(!flag); });
    EXPECT_EQ(unlocked, 1);
    handle.markAsFinished();
    // The second callback stores the negated flag, so a single false shows both that it replaced
    // the first one and that it was given true.
    EXPECT_EQ(done, std::vector<bool>{false});
}

TEST(CancelHandle, CancelAfterFinishCallsBackAtOnce)
{
    CancelHandle handle;
    handle.markAsFinished();
    // Finishing alone already reads as canceled, so isCanceled does not tell the two apart.
    EXPECT_TRUE(handle.isCanceled());
    int calls = 0;
    handle.cancel([&](bool flag) {
        EXPECT_TRUE(flag);
        ++calls;
    });
    EXPECT_EQ(calls, 1);
}

TEST(CancelHandle, CallbacksRunOutsideTheLock)
{
    auto handle = std::make_shared<CancelHandle>();
    bool reentered = false;
    // The lambdas capture the shared pointer by reference; a copy stored in the handle would make
    // it own itself.
    handle->setUnlock([&] {
        handle->setUnlock({}); // would deadlock while the lock is held
        reentered = handle->isCanceled();
    });
    handle->cancel([&](bool) { handle->forceCancel(); });
    handle->markAsFinished();
    EXPECT_TRUE(reentered);
}

TEST(TsMap, HandsOutValuesAndCopies)
{
    ts_map<std::uint16_t, std::shared_ptr<int>> slots;
    EXPECT_EQ(slots[5], nullptr); // a missing key gets an empty entry
    EXPECT_EQ(slots.size(), 1u);
    slots.set(3, std::make_shared<int>(7));
    // insert refuses a key that exists and replace one that doesn't, so 9 never gets an entry.
    EXPECT_FALSE(slots.insert({3, nullptr}));
    EXPECT_TRUE(slots.replace(3, std::make_shared<int>(8)));
    EXPECT_FALSE(slots.replace(9, nullptr));
    // The copy has its own entries, 5 and 3, but shares the pointed-to values; clearing the
    // original leaves both in place.
    const std::map<std::uint16_t, std::shared_ptr<int>> copy = slots;
    slots.clear();
    EXPECT_EQ(copy.size(), 2u);
    EXPECT_EQ(*copy.at(3), 8);
    EXPECT_FALSE(slots.find(3));
}

TEST(InterfaceObserver, ElementsPerModel)
{
    const auto ruvenna = DC::InterfaceObserverFactory::createInterfaceObserver(DC::Ruvenna);
    ASSERT_TRUE(ruvenna);
    const auto values = ruvenna->getValues();
    EXPECT_EQ(values.size(), 11u);
    for (const auto& [name, value] : values)
        EXPECT_EQ(value, 0) << name;
    // No observer at all differs from one without elements, as Moorvale's below: the first is
    // null, the second can be called and reports no change.
    EXPECT_FALSE(DC::InterfaceObserverFactory::createInterfaceObserver(DC::Hathervane));
    const auto moorvale = DC::InterfaceObserverFactory::createInterfaceObserver(DC::Moorvale);
    ASSERT_TRUE(moorvale);
    EXPECT_TRUE(moorvale->getValues().empty());
    EXPECT_FALSE(moorvale->updateValuesFromParameters({{"Bypass", 1}}));
}

TEST(InterfaceObserver, ReportsOnlyChangesOfItsElements)
{
    const auto quor = DC::InterfaceObserverFactory::createInterfaceObserver(DC::Quor);
    EXPECT_TRUE(quor->updateValuesFromParameters({{"Bypass", 1}, {"Mix", 40}}));
    // "Mix" is not an element of this model, so it is left out of the values.
    EXPECT_EQ(quor->getValues(), (DC::InterfaceObserver::Values{{"Bypass", 1}, {"Slow / Fast", 0}}));
    EXPECT_FALSE(quor->updateValuesFromParameters({{"Bypass", 1}, {"Mix", 40}}));
    const auto dunmarch = DC::InterfaceObserverFactory::createInterfaceObserver(DC::Dunmarch);
    EXPECT_FALSE(dunmarch->updateElementValue("Tap", 1));
    EXPECT_TRUE(dunmarch->updateElementValue("Time", 0));
}
