#include "Core/5-Devices/DeviceManager/DCDevice/PresetFlowRig.h"
#include "DispatchQueue/GlobalQueue.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

using namespace PresetFlow;

namespace {

// Run under the thread checker too: the three flows share the slot lists,
// the live state and the connection.
TEST(DCDevicePresetFlows, AReadASelectionAndAWriteOnOneDeviceRaceCleanly)
{
    PresetFlowRig pedal("Quor");
    for (int n = 0; n < 6; ++n)
        pedal.putSlot(n, "Slot " + std::to_string(n), n % 2 == 0);
    const auto selected = PresetOps::copyWithUUID(**pedal.device->mPresetList.find(3));
    pedal.events.clear();

    std::thread read([&] { pedal.device->readAndUpdatePresetList(); });
    std::thread select([&] { pedal.device->selectPresetOnDevice(3, selected); });
    std::thread write([&] { pedal.device->writeChangedPresets(); });
    read.join();
    select.join();
    write.join();

    EXPECT_TRUE(pedal.waitForWriteReport(120s));
    // The emptied list, the list read back and the list after the WRITE.
    EXPECT_TRUE(pedal.waitForEvent(4, 3, 120s));
    EXPECT_TRUE(pedal.waitForEvent(3, 1, 120s));
    // The three flows may end in any order, so that the lists counted above
    // can all come before the read ends: its end is the list loaded.
    EXPECT_TRUE(
        pedal.waitUntil([&] { return pedal.device->mStorageState.load() == DC::DeviceStorageState::LOADED; }, 120s));
    EXPECT_EQ(pedal.device->mPresetList.size(), 300u);
    // The selection runs on the pedals' shared queue, and the live preset's
    // announcement above may be the read's: the selection ends before the
    // pedal goes, or it would take its place in a test after this one.
    std::promise<void> drained;
    GlobalQueue::pedalInternal.async([&] { drained.set_value(); });
    drained.get_future().wait();
}

} // namespace
