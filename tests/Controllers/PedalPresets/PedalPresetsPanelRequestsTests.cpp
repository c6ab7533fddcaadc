// The preset list's READ and WRITE seen from the right panel's side: the
// requests reach the current pedal, and WRITE clears the changed badge.

#include "Controllers/PedalPresets/PedalPresetsInterractor.h"

#include "Controllers/RightPedalPanel/RightPedalPanelRig.h"

#include <gtest/gtest.h>

using namespace RightPanelTest;

namespace {

class ListPedal : public PanelPedal {
public:
    using PanelPedal::PanelPedal;
    void readAndUpdatePresetList() override { ++reads; }
    void writeChangedPresets() override { ++writes; }
    std::atomic<int> reads{0};
    std::atomic<int> writes{0};
};

} // namespace

TEST(PedalPresetsRequests, ReadAndWriteGoToTheCurrentPedalAndWriteClearsTheBadge)
{
    DeviceTest::EventRecorder recorder;
    PedalPresetsInterractor list;
    // No pedal: nothing happens.
    list.readPedalPresetRequest();
    list.writePedalPresetRequest();
    EXPECT_TRUE(recorder.of(401).empty());

    auto pedal = std::make_shared<ListPedal>(DC::Osmuth);
    pedal->setSharedPtr(pedal);
    pedal->setSerialNumber("list-esn");
    recorder.manager->setCurrentDevice(pedal);
    recorder.clear();
    list.readPedalPresetRequest();
    EXPECT_EQ(pedal->reads.load(), 1);
    EXPECT_EQ(pedal->writes.load(), 0);
    list.writePedalPresetRequest();
    EXPECT_EQ(pedal->writes.load(), 1);
    const auto badges = recorder.of(401);
    ASSERT_EQ(badges.size(), 1u);
    const auto& badge = DeviceTest::EventRecorder::as<DC::Events::EventName::PresetChangedBadgeUpdated>(badges[0]);
    EXPECT_FALSE(badge.isChanged);
    EXPECT_EQ(badge.device, nullptr);
    pedal->stopInteractions();
}
