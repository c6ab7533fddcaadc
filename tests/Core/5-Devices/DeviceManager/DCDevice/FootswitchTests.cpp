/*
 * Checks the footswitches and their LEDs between a device and a simulated pedal, in both
 * directions. State values are fed straight into the device's processing methods, or control
 * changes are sent from the pedal through CountingInput; the LED cells and state fields are then
 * read back. Other tests press a footswitch on the device and look at the control changes the
 * pedal receives. Messages travel asynchronously, so those tests wait for a message, an event or a
 * count before they check values.
 */
#include "DeviceManager/DCDevice/Commands.h"
#include "DeviceManager/DCDevice/DCDevice.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"

#include "Core/5-Devices/DeviceManager/DCDevice/PresetFlowRig.h"

#include <gtest/gtest.h>

using namespace PresetFlow;
using Values = DC::BaseDevice::Values;

namespace {

std::int32_t valueOf(const DC::DCDevice& device, const std::string& name)
{
    const auto cell = device.getCurrentStatePtr()->getParameterValue(name);
    EXPECT_TRUE(cell) << name;
    // A missing parameter is recorded as a failure and yields -100, which no test expects, so the
    // run goes on without dereferencing a null cell.
    return cell ? cell->load() : -100;
}

// A state reply of the pedal, as the connection hands it over.
GetStateCommand stateReply(const std::string& json)
{
    // Six header bytes and five command bytes come before the JSON text, and 0xF7 closes the
    // frame. The 0x1801 passed below matches header bytes 4 and 5.
    Bytes frame{0xF0, 0x00, 0x01, 0x55, 0x18, 0x01, 0x39, 0x00, 0x01, 0x01, 0x01};
    frame.insert(frame.end(), json.begin(), json.end());
    frame.push_back(0xF7);
    return GetStateCommand(MidiCommand(frame), 0x1801);
}

// Stands between the connection and the device, and tells when a control change was taken.
class CountingInput : public DC::IMidiInputDevice {
public:
    explicit CountingInput(std::shared_ptr<DC::DCDevice> device) : device_(std::move(device)) {}

    std::shared_ptr<MidiCommand> processInput(std::shared_ptr<MidiCommand> command) override
    {
        return device_->processInput(std::move(command));
    }
    // The change is counted only after the device has handled it. Whoever waits for the count can
    // therefore read the device's values straight away.
    void inputCC(std::shared_ptr<MidiCC> change) override
    {
        device_->inputCC(std::move(change));
        std::lock_guard lock(mutex_);
        ++changes_;
        taken_.notify_all();
    }
    void inputPatch(int program) override { device_->inputPatch(program); }
    void inputBank(int bank) override { device_->inputBank(bank); }
    void connectionStateChanged(DeviceConnectionState state) override { device_->connectionStateChanged(state); }
    void setVersion(const DC::Version& version) override { device_->setVersion(version); }

    // The count is the total since construction, not since the last wait. The predicate also
    // covers changes taken before the wait began; false means that ten seconds passed without
    // reaching the count.
    bool waitForChanges(int count)
    {
        std::unique_lock lock(mutex_);
        return taken_.wait_for(lock, std::chrono::seconds(10), [&] { return changes_ >= count; });
    }

private:
    std::shared_ptr<DC::DCDevice> device_;
    std::mutex mutex_;
    std::condition_variable taken_;
    int changes_ = 0;
};

} // namespace

TEST(DCFootswitches, PresetModeLEDsFollowThePresetNumber)
{
    PresetFlowRig cendral("Cendral JQ");
    auto& device = *cendral.device;

    device.processJQStateResponse(stateReply(R"({"state":{"preset number":4,"preset name":"Cave"}})"));
    // Even preset numbers light A and odd ones B, and the other LED goes dark. 3 is the normal lit
    // value.
    EXPECT_EQ(valueOf(device, "A_LED"), 3);
    EXPECT_EQ(valueOf(device, "B_LED"), 0);
    EXPECT_EQ(device.getCurrentStatePtr()->getPedalPresetName(), "Cave");

    // Changed: yellow.
    device.markChanged(true);
    device.processJQStateResponse(stateReply(R"({"state":{"preset number":7}})"));
    EXPECT_EQ(valueOf(device, "A_LED"), 0);
    EXPECT_EQ(valueOf(device, "B_LED"), 8);

    // Negative numbers are odd too; a reply without a number changes nothing.
    device.processJQPresetModeLEDs({{"preset number", -3}}, 3);
    // The remainder of -3 divided by 2 is -1 in C++, so a comparison with 1 would take it for
    // even. The change from 8 to 3 shows that this call did write the LED.
    EXPECT_EQ(valueOf(device, "B_LED"), 3);
    device.processJQPresetModeLEDs({}, 8);
    EXPECT_EQ(valueOf(device, "B_LED"), 3);
    // LEDs never touch the unsaved-changes mark.
    EXPECT_FALSE(device.getCurrentStatePtr()->isChanged());
}

TEST(DCFootswitches, DualModeLEDsFollowTheChannels)
{
    PresetFlowRig cendral("Cendral JQ");
    auto& device = *cendral.device;
    struct Case {
        Values state;
        std::int32_t a, b, channel2;
    } cases[] = {
        {{{"DUAL", 0}, {"[1]STATE", 1}, {"[2]STATE", 1}}, 3, 0, 0},
        {{{"DUAL", 1}, {"[1]STATE", 1}, {"[2]STATE", 1}}, 3, 3, 1},
        {{{"DUAL", 2}, {"[1]STATE", 0}, {"[2]STATE", 0}}, 0, 0, 0},
        {{{"[1]STATE", 1}, {"[2]STATE", 1}}, 3, 0, 0}, // no "DUAL": dual is off
    };
    // One device runs through all cases, so each starts from the LEDs the case before it left: the
    // third has to switch off what the second lit. With dual off, the second channel is stored as
    // 0 even when the reply says 1, and B stays dark.
    for (const auto& c : cases) {
        device.processJQDualModeLEDs(c.state, 3);
        EXPECT_EQ(valueOf(device, "A_LED"), c.a);
        EXPECT_EQ(valueOf(device, "B_LED"), c.b);
        EXPECT_EQ(valueOf(device, "[2]STATE"), c.channel2);
        EXPECT_EQ(valueOf(device, "[1]STATE"), c.state.at("[1]STATE"));
    }
}

TEST(DCFootswitches, LatchModeIsReadUnderEitherSpelling)
{
    PresetFlowRig cendral("Cendral JQ");
    const auto state = cendral.device->getCurrentStatePtr();
    cendral.device->updateJQInfiniteLatch({{"inf latch", 1}});
    EXPECT_EQ(state->mInfiniteLatchMode.load(), 1);
    cendral.device->updateJQInfiniteLatch({{"preset number", 2}});
    // Neither spelling is in that reply, so the mode stays as it was instead of falling back to 0.
    EXPECT_EQ(state->mInfiniteLatchMode.load(), 1);
    cendral.device->updateJQInfiniteLatch({{"INF LATCH", 0}});
    EXPECT_EQ(state->mInfiniteLatchMode.load(), 0);
}

TEST(DCFootswitches, PresetChangeOnThePedalIsTakenOverOnceTheSlotsAreRead)
{
    PresetFlowRig cendral("Cendral JQ");
    auto& device = *cendral.device;
    const auto state = device.getCurrentStatePtr();
    DeviceTest::fillSlots(device, 10);

    // Not loaded yet: the index follows every reply, nothing is announced.
    device.processJQPresetChange({{"preset number", 5}});
    device.processJQPresetChange({{"preset number", 5}});
    EXPECT_EQ(state->mCurrentPresetNumber.load(), 5);

    // Loaded: the same number is taken over at last; the slot is selected and the infinite hold ends.
    device.mStorageState = DC::DeviceStorageState::LOADED;
    // Set by hand so that its reset can be seen. The device must also tell the pedal, which is the
    // control change 97 with value 0 awaited below.
    state->mInfiniteHold = 1;
    device.processJQPresetChange({{"preset number", 5}});
    EXPECT_EQ(state->mInfiniteHold.load(), 0);
    EXPECT_EQ(valueOf(device, "INFINITE_LED"), 0);
    EXPECT_TRUE(cendral.rig.pedal->waitForMessage(PedalSim::Message{0xB0, 97, 0}, 5s));
    // Once taken over, the number is not announced again; the live index is not a slot.
    device.processJQPresetChange({{"preset number", 5}});
    device.processJQPresetChange({{"preset number", 301}});
    EXPECT_EQ(state->mCurrentPresetNumber.load(), 5);
    device.processJQPresetChange({{"preset number", 6}});
    EXPECT_EQ(state->mCurrentPresetNumber.load(), 6);
    ASSERT_TRUE(cendral.waitForEvent(33, 2));
    std::vector<int> selected;
    for (const auto& event : cendral.events.of(33))
        selected.push_back(DeviceTest::EventRecorder::as<DC::Events::EventName::PresetSelection>(event).index);
    // Six replies lead to two events. The two sent before loading, the repeated 5 and the 301 must
    // not appear, and the list would show any of them.
    EXPECT_EQ(selected, (std::vector<int>{5, 6}));
}

TEST(DCFootswitches, ReleaseFollowsThePressByTheFullPause)
{
    struct Case {
        const char* model;
        const char* footswitch;
        std::uint8_t cc, first, second;
    } cases[] = {
        {"Cendral JQ", "A", 80, 0, 127},
        {"Cendral JQ", "B", 81, 0, 127},
        {"Ruvenna", "FAV Switch", 27, 127, 0},
    };
    for (const auto& c : cases) {
        PresetFlowRig pedal(c.model);
        // A single press is enough: the device sends the release itself. On the "Cendral JQ"
        // switches pressed is 0 and released 127; the "Ruvenna" switch works the other way round.
        pedal.device->setParameterHardware(c.footswitch, 1);
        const auto first = pedal.rig.pedal->waitForMessage(PedalSim::Message{0xB0, c.cc, c.first}, 5s);
        const auto second = pedal.rig.pedal->waitForMessage(PedalSim::Message{0xB0, c.cc, c.second}, 5s);
        ASSERT_TRUE(first && second) << c.footswitch;
        // Measured between the arrival times at the pedal, so the pause must survive the whole way
        // through the connection.
        EXPECT_GE(second->at - first->at, std::chrono::milliseconds(200)) << c.footswitch;
    }
}

TEST(DCFootswitches, InfiniteFootswitchLatchesOrHolds)
{
    PresetFlowRig cendral("Cendral JQ");
    auto& device = *cendral.device;
    const auto state = device.getCurrentStatePtr();
    // Collects, in order of arrival, the values received for one controller. The size check comes
    // first, so longer messages such as sysex are passed over.
    const auto ccs = [&](std::uint8_t cc) {
        std::vector<int> values;
        for (const auto& r : cendral.rig.pedal->received())
            if (r.bytes.size() == 3 && r.bytes[0] == 0xB0 && r.bytes[1] == cc)
                values.push_back(r.bytes[2]);
        return values;
    };

    // Latching: each press toggles, a release does nothing.
    state->mInfiniteLatchMode = 1;
    device.setParameterHardware("INFINITE", 1);
    ASSERT_TRUE(cendral.rig.pedal->waitForMessage(PedalSim::Message{0xB0, 97, 1}, 5s));
    EXPECT_EQ(valueOf(device, "INFINITE_LED"), 3);
    device.setParameterHardware("INFINITE", 0);
    device.setParameterHardware("INFINITE", 1);
    ASSERT_TRUE(cendral.rig.pedal->waitForMessage(PedalSim::Message{0xB0, 97, 0}, 5s));
    EXPECT_EQ(valueOf(device, "INFINITE_LED"), 0);
    // Exactly two values for three calls: a message sent on the release would stand between them
    // or follow them.
    EXPECT_EQ(ccs(97), (std::vector<int>{1, 0}));
    EXPECT_TRUE(ccs(82).empty());

    // Momentary: pressed is CC 82 0, released 127.
    state->mInfiniteLatchMode = 0;
    device.setParameterHardware("INFINITE", 1);
    ASSERT_TRUE(cendral.rig.pedal->waitForMessage(PedalSim::Message{0xB0, 82, 0}, 5s));
    EXPECT_EQ(valueOf(device, "INFINITE_LED"), 3);
    device.setParameterHardware("INFINITE", 0);
    ASSERT_TRUE(cendral.rig.pedal->waitForMessage(PedalSim::Message{0xB0, 82, 127}, 5s));
    EXPECT_EQ(valueOf(device, "INFINITE_LED"), 0);
}

TEST(DCFootswitches, InfiniteButtonOnThePedalLightsItsLED)
{
    PresetFlowRig cendral("Cendral JQ");
    auto& device = *cendral.device;
    const auto state = device.getCurrentStatePtr();
    auto input = std::make_shared<CountingInput>(cendral.device);
    cendral.rig.device->connect(input);
    int sent = 0;
    // Sends one change and waits until the device has handled it, using the running total that
    // waitForChanges expects. A failed assertion leaves only this lambda, not the test.
    const auto press = [&](std::uint8_t cc, std::uint8_t value) {
        ASSERT_TRUE(cendral.rig.pedal->send(PedalSim::controlChange(cc, value)));
        ASSERT_TRUE(input->waitForChanges(++sent));
    };

    // Momentary: the LED shows the button.
    press(82, 1);
    // Messages from the pedal use 1 for pressed and 0 for released, unlike the 0 and 127 sent to
    // it for the same controller.
    EXPECT_EQ(valueOf(device, "INFINITE_LED"), 3);
    press(82, 5); // not a button value
    EXPECT_EQ(valueOf(device, "INFINITE_LED"), 3);
    press(80, 0); // another footswitch is not read back
    EXPECT_EQ(valueOf(device, "INFINITE_LED"), 3);
    press(82, 0);
    EXPECT_EQ(valueOf(device, "INFINITE_LED"), 0);

    // Latching: two presses turn it on and off again; nothing goes to the pedal.
    state->mInfiniteLatchMode = 1;
    cendral.rig.pedal->clearReceived();
    press(82, 1);
    EXPECT_EQ(valueOf(device, "INFINITE_LED"), 3);
    press(82, 0);
    // In latching mode the release is ignored, so the LED stays lit until the next press.
    EXPECT_EQ(valueOf(device, "INFINITE_LED"), 3);
    press(82, 1);
    EXPECT_EQ(valueOf(device, "INFINITE_LED"), 0);
    // The mask removes the channel from the status byte, so a control change on any channel would
    // be noticed. The record was cleared above, after the mode was switched.
    for (const auto& r : cendral.rig.pedal->received())
        EXPECT_NE(r.bytes[0] & 0xF0, 0xB0);
    // Makes the device the direct input of the connection again before the local wrapper goes out
    // of scope.
    cendral.rig.device->connect(cendral.device);
}
