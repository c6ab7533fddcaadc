/*
 * Runs pedal objects against a simulated pedal and checks both ends: the bytes that reach the
 * simulator, and the state, LEDs and events on the application side. Except where a virtual or
 * bare pedal will do, a test builds a LegacyRig for one model, acts through rig.pedal or plays the
 * hardware through rig.sim, then waits on rig.waitForFrames or rig.events. The waits matter
 * because sending and receiving happen on other threads, so an assertion made too early would race
 * with them. To show that something did not happen, several tests send a later, distinguishable
 * message and count only after it has arrived.
 */
#include "LegacyRig.h"

#include "DeviceManager/KavrinthDisplayObserver/KavrinthDisplayObserver.h"
#include "ParameterTables/TimeMappings.h"
#include "ParameterTables/ValueObserverCore.h"
#include "Parsers/DCDeviceParameter.h"
#include "DeviceManager/Discovery/DeviceFactory.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace LegacyTest;

namespace {

// Reads a parameter of the current state. A missing id gives -1000, which matches no expected
// value here, so a comparison with 0 or 8 fails with a readable number instead of dereferencing
// null.
std::int32_t valueOf(const DC::LegacyPedal& pedal, const std::string& id)
{
    const auto cell = pedal.getCurrentStatePtr()->getParameterValue(id);
    return cell ? cell->load() : -1000;
}

TEST(LegacyPedal, ConnectedPedalIsSetUpForItsModel)
{
    struct Case {
        const char* model;
        std::vector<std::string> modes;
        DC::TimeFormat format;
    };
    // The mode lists differ in length as well as in wording: Cendral has one time mode, the others
    // two. The expected format is the one right after connecting, before any mode change or
    // globals reply set up by the test.
    for (const Case& c : {Case{"Parrow", {"BPM", "MS", "NAME"}, DC::TimeFormat::BPM},
                          Case{"Tessaly", {"BPM", "Hz", "NAME"}, DC::TimeFormat::BPM},
                          Case{"Cendral", {"TIME", "NAME"}, DC::TimeFormat::SEC}}) {
        SCOPED_TRACE(c.model);
        LegacyRig rig(c.model);
        auto& pedal = *rig.pedal;
        EXPECT_TRUE(pedal.isHardwareConnected());
        EXPECT_EQ(pedal.getDisplayModes(), c.modes);
        // This has to be an ASSERT since the next line dereferences the observer. It leaves the
        // whole test, so the remaining models are not run after it fails.
        ASSERT_TRUE(pedal.getDisplayObserver());
        EXPECT_EQ(pedal.getDisplayObserver()->getFormat(), c.format);
        EXPECT_EQ(pedal.globals().fidpid(), rig.fidpid());
        EXPECT_EQ(pedal.getSerialNumber(), "0102030405060708");
        // Built not loaded; the connection's report then starts the loading.
        EXPECT_EQ(pedal.mStorageState.load(), DC::DeviceStorageState::LOADING);
        EXPECT_TRUE(pedal.getTimeValueObserver());
        std::vector<std::string> functions;
        for (const auto& [name, function] : pedal.getInterfaceFunctions())
            functions.push_back(name);
        // The comparison depends on order, so the functions must be iterated as A, B, C, TAP and
        // not merely be present.
        EXPECT_EQ(functions, (std::vector<std::string>{"A", "B", "C", "TAP"}));
        // The LED records come last, off, with the twelve colours.
        for (const char* led : {"A_LED", "B_LED", "C_LED"}) {
            EXPECT_EQ(valueOf(pedal, led), 0) << led;
            const auto record = pedal.mParametersByName.at(led);
            // The cast gives null for a record of another parameter type, and the ASSERT below
            // stops the test before choices is used.
            const auto* choices = dynamic_cast<const ChoiceDCParameter*>(record->type.get());
            ASSERT_TRUE(choices);
            EXPECT_EQ(choices->choices.size(), 12u);
            // LED values are positions in this list. Position 8 is what the later tests expect of
            // a lit LED, and 0 is off, so reordering the colours would change what those values
            // show.
            EXPECT_EQ(choices->choices.at(8), "yellow");
            EXPECT_EQ(choices->choices.at(10), "dim yellow");
            EXPECT_FALSE(record->displayMapper);
        }
        // Preset documents write the engine selector as "effect_type".
        EXPECT_EQ(pedal.getCurrentStatePtr()->actualId("effect_type"), "19");
        EXPECT_TRUE(pedal.getCurrentStatePtr()->isCurrentPresetEmpty());
    }
}

TEST(LegacyPedal, VirtualPedalHasNoConnectionNorThreads)
{
    // A type of None yields no device at all, not an empty one.
    EXPECT_FALSE(DeviceFactory::createVirtualPedal(DC::None, 0));
    for (auto type : {DC::Parrow, DC::Cendral, DC::Ruvenna}) {
        const auto device = DeviceFactory::createVirtualPedal(type, 0);
        // The factory's result is cast down to reach the members specific to this pedal class. The
        // ASSERT guards the calls that follow.
        const auto pedal = std::dynamic_pointer_cast<DC::LegacyPedal>(device);
        ASSERT_TRUE(pedal) << type;
        EXPECT_TRUE(pedal->isVirtual());
        EXPECT_FALSE(pedal->isHardwareConnected());
        EXPECT_EQ(pedal->getState(), DeviceConnectionState::Disconnected);
        EXPECT_FALSE(pedal->getDisplayObserver());
        EXPECT_FALSE(pedal->getTimeValueObserver());
        EXPECT_TRUE(pedal->getInterfaceFunctions().empty());
        EXPECT_EQ(pedal->globals().fidpid(), 0);
        EXPECT_EQ(pedal->globals().getTimeFormat(), 0);
        EXPECT_EQ(pedal->globals().getCurrentPreset(), 0);
        EXPECT_FALSE(pedal->isUpdateRequired());
        // Without a display the time has no unit and shows as a plain number.
        EXPECT_EQ(pedal->mapTime(0), "0");
        // Edits are queued and their local effects applied; nothing is sent.
        pedal->setParameterHardware("12", 3);
        // The second stop checks that stopping can be repeated, here on a pedal that had an edit
        // queued and no connection to send it over.
        pedal->stopInteractions();
        pedal->stopInteractions();
    }
}

TEST(LegacyPedal, StopAndDestructionAreSafeInAnyOrder)
{
    {
        LegacyRig rig("Parrow");
        rig.pedal->stopInteractions();
        rig.pedal->stopInteractions();
        // Stopping also lets go of the MIDI device, so the pedal reports itself as disconnected
        // although the simulated pedal still exists.
        EXPECT_FALSE(rig.pedal->getMidiDevice());
        EXPECT_FALSE(rig.pedal->isHardwareConnected());
        // Edits after the stop reach no pedal.
        rig.pedal->setParameterHardware("12", 1);
    }
    {
        // Let go while its sender and history threads still run.
        LegacyRig rig("Tessaly");
        // The edit is queued directly before the pedal is released, so the sender may have work
        // pending when destruction begins. No stopInteractions call comes first: the destructor
        // must end the threads itself.
        rig.pedal->setParameterHardware("12", 1);
        rig.pedal.reset();
    }
}

TEST(LegacyPedal, FootswitchPressesAreDownThenUp)
{
    LegacyRig rig("Parrow");
    // "TAP" and "C" share the code of footswitch C.
    rig.pedal->setParameterHardware("TAP", 1);
    // The pattern names the bytes that follow the six-byte header. Waiting for the 0x7F frame
    // means the whole press is through, as it is the second of the two.
    ASSERT_TRUE(rig.waitForFrames({0x30, 0x51, 0x7F}));
    rig.pedal->setParameterHardware("C", 1);
    // The count is a total since the start of the test, so 2 means one further press after the one
    // already seen, not two new ones.
    ASSERT_TRUE(rig.waitForFrames({0x30, 0x51, 0x7F}, 2));
    const auto presses =
        rig.received([](const PedalSim::Message& m) { return m.size() == 10 && m[6] == 0x30 && m[7] == 0x51; });
    // The filter leaves out the value byte, so both frames of both presses are counted: 2 x 2 = 4.
    ASSERT_EQ(presses.size(), 4u);
    const Bytes header{0xF0, 0x00, 0x01, 0x55, 0x12, 0x01, 0x30, 0x51};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(std::equal(header.begin(), header.end(), presses[i].bytes.begin()));
        // Even positions hold the down frame with 0x00 and odd ones the up frame with 0x7F. Two
        // presses must therefore arrive as 00, 7F, 00, 7F, without their frames interleaving.
        EXPECT_EQ(presses[i].bytes[8], i % 2 == 0 ? 0x00 : 0x7F);
    }
}

TEST(LegacyPedal, FootswitchesToggleBypassAndTheirLed)
{
    LegacyRig rig("Parrow");
    auto& pedal = *rig.pedal;
    pedal.setParameterHardware("A", 1); // A is active: bypass
    // The LED is read without a wait: the local effect of a press is applied within
    // setParameterHardware, while the frame goes out later from the sender.
    EXPECT_EQ(valueOf(pedal, "A_LED"), 0);
    ASSERT_TRUE(rig.waitForFrames({0x30, 0x50, 0x7F}));
    pedal.setParameterHardware("A", 1); // engage again
    EXPECT_EQ(valueOf(pedal, "A_LED"), 8);
    ASSERT_TRUE(rig.waitForFrames({0x30, 0x50, 0x7F}, 2));
    pedal.setParameterHardware("B", 1); // B becomes active, LEDs untouched
    // Choosing another footswitch does not move the light locally. A_LED keeps 8 and B_LED stays 0
    // until the pedal reports its bypass state.
    EXPECT_EQ(valueOf(pedal, "A_LED"), 8);
    EXPECT_EQ(valueOf(pedal, "B_LED"), 0);
    // A bypass report darkens the active footswitch's LED, an engage lights it.
    rig.sim->sendBypass(true);
    ASSERT_TRUE(rig.events.waitFor(Events::parameter("B_LED", 0)));
    rig.sim->sendBypass(false);
    // B_LED read 0 a moment ago, so a change to 8 shows that the engage report was applied to B,
    // the footswitch pressed last, and not to A.
    ASSERT_TRUE(rig.events.waitFor(Events::parameter("B_LED", 8)));
}

TEST(LegacyPedal, EditsCoalesceByNameAndCarryTheLatestValue)
{
    LegacyRig rig("Parrow");
    auto& pedal = *rig.pedal;
    // With the sender held back, all the edits are in the queue before the first frame leaves.
    // Otherwise some of the ten values for "12" could go out one by one and the expected list
    // would depend on timing.
    pedal.setSenderPaused(true);
    pedal.setParameterHardware("13", 4);
    for (int value = 1; value <= 10; ++value)
        pedal.setParameterHardware("12", value);
    pedal.setParameterHardware("200", 5);  // no parameter number of a frame
    pedal.setParameterHardware("14", 300); // clamped
    pedal.setParameterHardware("15", -2);  // clamped
    pedal.setSenderPaused(false);
    // The edit of "15" was queued last, so its frame marks the end of the batch and the frames can
    // then be collected.
    ASSERT_TRUE(rig.waitForFrames({0x30, 0x0F, 0x00}));
    const auto frames = rig.received([](const PedalSim::Message& m) { return m.size() == 10 && m[6] == 0x30; });
    std::vector<Bytes> fields;
    // Cuts off the six header bytes and the closing byte, which leaves the kind, parameter number
    // and value of each frame.
    for (const auto& frame : frames)
        fields.push_back(Bytes(frame.bytes.begin() + 6, frame.bytes.end() - 1));
    // Order follows the first edit of each name: "13" stays ahead of "12", whose ten edits become
    // one frame with the last value, 10 = 0x0A. The value 300 is cut to 0x7F and -2 to 0x00, and
    // "200" leaves no frame because a parameter number must fit in seven bits.
    EXPECT_EQ(fields,
              (std::vector<Bytes>{{0x30, 0x0D, 0x04}, {0x30, 0x0C, 0x0A}, {0x30, 0x0E, 0x7F}, {0x30, 0x0F, 0x00}}));
    // At most one parameter frame per 40 ms.
    for (std::size_t i = 1; i < frames.size(); ++i)
        EXPECT_GE(frames[i].at - frames[i - 1].at, 40ms) << i;
    EXPECT_TRUE(pedal.isChanged());
}

TEST(LegacyPedal, EngineSelectorIsSentAsThePedalsEngineNumber)
{
    LegacyRig rig("Cendral");
    struct Case {
        int selector;
        unsigned char engine;
    };
    // The engine number is (selector + 5) % 12: selector 0 gives 5, 7 gives 12 % 12 = 0, and 11
    // gives 16 % 12 = 4. Parameter "19" travels as 0x13.
    for (const Case c : {Case{0, 0x05}, Case{7, 0x00}, Case{11, 0x04}}) {
        rig.pedal->setParameterHardware("19", c.selector);
        EXPECT_TRUE(rig.waitForFrames({0x30, 0x13, c.engine})) << c.selector;
    }
}

TEST(LegacyPedal, ProgramChangeOpensThisPedalsSkipWindow)
{
    LegacyRig rig("Parrow");
    auto& pedal = *rig.pedal;
    // Counts the events for a controller whatever their value, so a change applied with an
    // unexpected value is noticed too.
    const auto applied = [&](int controller) {
        return rig.events.count(Events::parameter(std::to_string(controller)));
    };
    // Program changes and control changes reach the pedal object on different
    // threads: each program change is waited for before the changes after it.
    // Selecting the slot sends it to the pedal, and the connection then drops
    // the pedal's control changes for a while: the changes are handed to the
    // pedal object directly.
    const auto select = [&](std::uint8_t program) {
        // The program change is sent in bank 1, which begins at slot 128: program 3 means slot
        // 131. The slot is filled beforehand so that there is a preset to select.
        const int slot = program + 128;
        pedal.mPresetList.set(static_cast<std::uint16_t>(slot), rig.slotPreset(static_cast<std::uint16_t>(slot)));
        // Clearing has to come before the program change. Done afterwards, it could wipe out the
        // selection event that the wait below depends on.
        rig.events.clear();
        rig.sim->sendProgramChange(program, 1);
        return rig.events.waitFor(
            [slot](const Event& e) { return e.id() == 33 && e.record<EventName::PresetSelection>().index == slot; });
    };

    // Up to 32 control changes of different controllers are dropped.
    ASSERT_TRUE(select(3));
    EXPECT_EQ(pedal.getCurrentStatePtr()->mCurrentPresetNumber.load(), 3 + 128);
    // Controllers 20 to 52 make 33 different changes, one more than the window can drop, so the
    // last one must get through.
    for (int controller = 20; controller <= 52; ++controller)
        pedal.inputCC(std::make_shared<MidiCC>(controller, 9));
    // Controller 52 was handed over last, so once its event is here the earlier ones have had
    // their turn and a count of zero means dropped, not late.
    ASSERT_TRUE(rig.events.waitFor(Events::parameter("52", 9)));
    for (int controller = 20; controller <= 50; ++controller)
        EXPECT_EQ(applied(controller), 0u) << controller;

    // A 0/0 change closes the window and is dropped itself.
    ASSERT_TRUE(select(4));
    // Controller 21 falls into the open window, 0/0 ends it well before 32 changes have passed,
    // and 22 is then applied normally.
    pedal.inputCC(std::make_shared<MidiCC>(21, 5));
    pedal.inputCC(std::make_shared<MidiCC>(0, 0));
    pedal.inputCC(std::make_shared<MidiCC>(22, 6));
    ASSERT_TRUE(rig.events.waitFor(Events::parameter("22", 6)));
    EXPECT_EQ(applied(21), 0u);
    EXPECT_EQ(rig.events.count(Events::parameter("0", 0)), 0u);

    // One controller twice in a row: the second is applied.
    ASSERT_TRUE(select(5));
    // The first change of controller 23 is dropped like any other. The repeat of the same
    // controller ends the window, so only the value 2 is seen.
    pedal.inputCC(std::make_shared<MidiCC>(23, 1));
    pedal.inputCC(std::make_shared<MidiCC>(23, 2));
    ASSERT_TRUE(rig.events.waitFor(Events::parameter("23", 2)));
    EXPECT_EQ(rig.events.count(Events::parameter("23", 1)), 0u);
}

TEST(LegacyPedal, AnotherPedalsChangesPassDuringTheWindow)
{
    DeviceTest::EventRecorder recorder;
    Events events(recorder.manager->eventBus);
    // Two bare pedals without a rig are enough, because the skip count belongs to the pedal
    // object. If it were shared, the first pedal's program change would swallow the second one's
    // control change.
    const auto first = std::make_shared<DC::LegacyPedal>(nullptr, nullptr);
    const auto second = std::make_shared<DC::LegacyPedal>(nullptr, nullptr);
    // Only the second pedal gets the recorder as its host, as only its events are waited for.
    second->setHost(recorder.manager);
    first->inputPatch(2);
    EXPECT_EQ(first->skipCount(), 32);
    EXPECT_EQ(second->skipCount(), 0);
    second->inputCC(std::make_shared<MidiCC>(30, 7));
    EXPECT_TRUE(events.waitFor(Events::parameter("30", 7)));
    first->stopInteractions();
    second->stopInteractions();
}

TEST(LegacyPedal, ProgramChangeSelectsTheSlotOfItsBank)
{
    struct Case {
        const char* model;
        std::uint8_t program;
        std::uint8_t bank;
        int slot;
        const char* lit;
    };
    // The slot is bank * 128 + program: 1 * 128 + 4 = 132 and 0 * 128 + 5 = 5. The even slot is
    // expected to light A and the odd one B.
    for (const Case c : {Case{"Cendral", 4, 1, 132, "A_LED"}, Case{"Parrow", 5, 0, 5, "B_LED"}}) {
        SCOPED_TRACE(c.model);
        LegacyRig rig(c.model);
        auto slot = rig.slotPreset(static_cast<std::uint16_t>(c.slot));
        ASSERT_TRUE(slot);
        rig.pedal->mPresetList.set(static_cast<std::uint16_t>(c.slot), slot);
        rig.sim->sendProgramChange(c.program, c.bank);
        ASSERT_TRUE(rig.events.waitFor(
            [&](const Event& e) { return e.id() == 33 && e.record<EventName::PresetSelection>().index == c.slot; }));
        EXPECT_EQ(rig.pedal->getCurrentStatePtr()->mCurrentPresetNumber.load(), c.slot);
        // All three LEDs are checked, so a light left on from the previously selected slot would
        // fail as well.
        for (const char* led : {"A_LED", "B_LED", "C_LED"})
            EXPECT_EQ(valueOf(*rig.pedal, led), std::string(led) == c.lit ? 8 : 0) << led;
        ASSERT_TRUE(rig.pedal->getCurrentPreset());
        EXPECT_EQ(rig.pedal->getCurrentPreset()->getName(), "SLOT " + std::to_string(c.slot));
    }
}

TEST(LegacyPedal, EngineChangesRereadTheWorkingCopyOnce)
{
    LegacyRig rig("Parrow");
    // Four engine changes in quick succession stand for a turned knob. They must lead to one
    // request for the working copy, not four.
    for (std::uint8_t value : {1, 2, 3, 5})
        rig.sim->sendControlChange(19, value);
    // The last value, 5, is selector position (5 + 7) % 12 = 0.
    ASSERT_TRUE(rig.events.waitFor(Events::parameter("19", 0)));
    // Slot numbers are split into seven-bit halves: 0x01 * 128 + 0x48 = 128 + 72 = 200, the
    // working copy. Slot 5 below accordingly goes out as 0x00 0x05.
    ASSERT_TRUE(rig.waitForFrames({0x63, 0x01, 0x48})); // 'c' 200
    // A later request of our own has passed: any second re-read would have come first.
    rig.pedal->loadPreset(5);
    ASSERT_TRUE(rig.waitForFrames({0x63, 0x00, 0x05}));
    EXPECT_EQ(rig.received(LegacyRig::frame({0x63, 0x01, 0x48})).size(), 1u);
}

TEST(LegacyPedal, WorkingCopyReplyBecomesTheCurrentState)
{
    LegacyRig rig("Tessaly");
    // The simulator's slot is filled before the request, since its reply carries whatever the slot
    // holds at that moment.
    rig.sim->setSlot(200, {"LIVE ONE", 412.0f, 3});
    rig.pedal->loadPreset(200);
    // The reply is handled on another thread, so the state may be read only after this event. The
    // name and time below must both come from the reply.
    ASSERT_TRUE(rig.events.waitFor([](const Event& e) { return e.id() == 2; }));
    ASSERT_TRUE(rig.pedal->getCurrentStatePtr()->currentPresetCopy());
    EXPECT_EQ(rig.pedal->getCurrentStatePtr()->currentPresetCopy()->getName(), "LIVE ONE");
    EXPECT_FLOAT_EQ(rig.pedal->currentTime(), 412.0f);
    EXPECT_EQ(rig.pedal->getCurrentPreset()->getName(), "LIVE ONE");
}

TEST(LegacyPedal, ModeReportsAfterTheApplicationsOwnChangeAreEchoes)
{
    LegacyRig rig("Parrow");
    auto& pedal = *rig.pedal;
    // "3" is the Parrow's time parameter. A mode report that is taken as real announces it again,
    // so counting these events tells real reports from echoes.
    const auto derived = Events::parameter("3");
    // The display shows the time: the change presses the name button around its writes.
    rig.sim->sendDisplayMode(0);
    ASSERT_TRUE(rig.events.waitFor(derived));
    rig.events.clear();
    pedal.setDisplayMode(1, false); // "MS"
    ASSERT_TRUE(rig.waitForFrames({0x6A, 0x01, 0x0E, 0x00, 0x00}, 2));
    ASSERT_TRUE(rig.waitForFrames({0x30, 0x53, 0x7F}, 2));
    rig.events.clear();
    // The pedal answered each press with a report; three reports in all are echoes.
    const auto reports = rig.received(LegacyRig::frame({0x30, 0x53, 0x7F})).size();
    for (std::size_t i = reports; i < 3; ++i)
        rig.sim->sendDisplayMode(0);
    // The allowance for echoes is used up, so this report and the one for mode 1 below must each
    // announce the time once. A missed echo would push the count above 2.
    rig.sim->sendDisplayMode(0);
    ASSERT_TRUE(rig.events.waitFor(derived));
    rig.sim->sendDisplayMode(1);
    ASSERT_TRUE(rig.events.waitForCount(derived, 2));
    EXPECT_EQ(rig.events.count(derived), 2u);
    EXPECT_EQ(pedal.getDisplayModeIndex(), 1);
    EXPECT_EQ(pedal.getDisplayObserver()->getFormat(), DC::TimeFormat::MS);
}

TEST(LegacyPedal, MenuModesLeaveTheTimeFormatAlone)
{
    LegacyRig rig("Tessaly");
    // "17" is the Tessaly's time parameter. The menu report is sent first, so the single event
    // counted after the report of mode 0 shows that the menu page announced nothing.
    const auto derived = Events::parameter("17");
    rig.sim->sendDisplayMode(3); // a menu page
    rig.sim->sendDisplayMode(0);
    ASSERT_TRUE(rig.events.waitFor(derived));
    EXPECT_EQ(rig.events.count(derived), 1u);
    // A report without its mode byte is dropped.
    rig.wire.pedal->send(PedalSim::ByteOpcode::frame(0x1202, {'|'}));
    rig.sim->sendDisplayMode(1);
    ASSERT_TRUE(rig.events.waitForCount(derived, 2));
    EXPECT_EQ(rig.events.count(derived), 2u);
    // An index outside the model's list is ignored.
    rig.pedal->setDisplayMode(7, true);
    EXPECT_EQ(rig.pedal->getDisplayModeIndex(), 0);
}

TEST(LegacyPedal, GlobalsReplyAppliesPresetBypassAndFormat)
{
    LegacyRig rig("Parrow");
    auto& pedal = *rig.pedal;
    rig.sim->setGlobal(9, 7);  // current preset
    rig.sim->setGlobal(17, 1); // BPM
    // An index of -1 stands for no preset chosen yet, which decides how the first globals reply is
    // treated.
    pedal.getCurrentStatePtr()->mCurrentPresetNumber = -1;
    pedal.getGlobals();
    ASSERT_TRUE(rig.events.waitFor(Events::parameter("3")));
    // Asked while the index was -1: slot 0, not the reported preset.
    EXPECT_EQ(pedal.getCurrentStatePtr()->mCurrentPresetNumber.load(), 0);
    // Slot 0 belongs to footswitch A and bypass is off, so A lights up. The reported preset 7
    // would have lit B instead.
    EXPECT_EQ(valueOf(pedal, "A_LED"), 8);
    EXPECT_EQ(pedal.getDisplayObserver()->getFormat(), DC::TimeFormat::BPM);
    // Before the current state has loaded no time-format event goes out.
    EXPECT_EQ(rig.events.count([](const Event& e) { return e.id() == 501; }), 0u);

    // The first reply's event must be gone, or the next wait would return at once and the checks
    // would read the old state.
    rig.events.clear();
    rig.sim->setGlobal(8, 1); // bypassed
    pedal.getGlobals();
    ASSERT_TRUE(rig.events.waitFor(Events::parameter("3")));
    // The index was 0 when this second request was made, so the reported preset 7 is now accepted.
    // Its footswitch is B, which stays dark because of the bypass.
    EXPECT_EQ(pedal.getCurrentStatePtr()->mCurrentPresetNumber.load(), 7);
    EXPECT_EQ(pedal.globals().getCurrentBypass(), 1);
    EXPECT_EQ(valueOf(pedal, "B_LED"), 0);
    EXPECT_EQ(rig.events.count([](const Event& e) { return e.id() == 501; }), 0u);
}

// The globals keep the time format by the pedal's own numbers; one it has no
// mode for shows the first time mode, never the name.
TEST(LegacyPedal, GlobalsTimeFormatPicksATimeMode)
{
    struct Case {
        const char* model;
        int position;
        int format;
        DC::TimeFormat shown;
    };
    // The same number means different units on different models: 0 is MS on the Parrow but BPM on
    // the Tessaly. Number 2 has no mode on either and falls back to the first, BPM. The Cendral
    // has a single time mode, so it shows seconds even for 1.
    for (const Case& c : {Case{"Parrow", 17, 0, DC::TimeFormat::MS}, Case{"Parrow", 17, 1, DC::TimeFormat::BPM},
                          Case{"Parrow", 17, 2, DC::TimeFormat::BPM}, Case{"Tessaly", 12, 0, DC::TimeFormat::BPM},
                          Case{"Tessaly", 12, 1, DC::TimeFormat::HZ}, Case{"Tessaly", 12, 2, DC::TimeFormat::BPM},
                          Case{"Cendral", 17, 1, DC::TimeFormat::SEC}}) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.format));
        LegacyRig rig(c.model);
        auto& pedal = *rig.pedal;
        rig.sim->setGlobal(c.position, c.format);
        pedal.getGlobals();
        // The time parameter's event tells that the globals reply has been applied. Its id depends
        // on the model, so it is looked up by device type.
        ASSERT_TRUE(rig.events.waitFor(Events::parameter(DC::DeviceTypes::timeParameterOf(pedal.deviceType()))));
        EXPECT_EQ(pedal.getDisplayObserver()->getFormat(), c.shown);
    }
}

TEST(LegacyPedal, TimeStepsConvertToTheDisplayUnit)
{
    struct Case {
        const char* model;
        float ms;
        DC::TimeFormat format;
        float shown;
    };
    // Frequency is 1000 / ms and tempo 60000 / ms: 500 ms gives 2 Hz or 120 BPM, and 333 ms gives
    // 180.18 BPM.
    for (const Case& c :
         {Case{"Parrow", 500.0f, DC::TimeFormat::HZ, 2.0f}, Case{"Parrow", 500.0f, DC::TimeFormat::BPM, 120.0f},
          Case{"Cendral", 333.0f, DC::TimeFormat::BPM, 180.18f}}) {
        SCOPED_TRACE(c.model);
        LegacyRig rig(c.model);
        auto& pedal = *rig.pedal;
        pedal.getDisplayObserver()->pushTimeFormat(c.format);
        bool found = false;
        // The table depends on the engine, so the selectors are searched in turn until one of them
        // offers the wanted time.
        for (int selector = 0; selector < 12 && !found; ++selector) {
            pedal.getCurrentStatePtr()->setParameterValue("19", selector, false);
            const auto raw = pedal.getTimeMapper(false);
            const auto shown = pedal.getTimeMapper(true);
            // Both tables describe the same knob steps, so equal sizes are needed before one index
            // may be used for both.
            ASSERT_EQ(raw.size(), shown.size());
            for (std::size_t i = 0; i < raw.size() && !found; ++i) {
                if (std::fabs(raw[i] - c.ms) < 0.001f) {
                    found = true;
                    EXPECT_FLOAT_EQ(shown[i], c.shown);
                }
            }
        }
        EXPECT_TRUE(found) << c.ms << " ms is in no table";
    }
    LegacyRig rig("Tessaly");
    EXPECT_EQ(rig.pedal->getTimeUnits("17"), "BPM");
    rig.pedal->setDisplayMode(1, true);
    EXPECT_EQ(rig.pedal->getTimeUnits("17"), "Hz");
    EXPECT_EQ(rig.pedal->getDisplayObserver()->getFormat(), DC::TimeFormat::HZ);
}

TEST(LegacyPedal, EngineNumberFollowsTheSelector)
{
    LegacyRig rig("Parrow");
    auto& pedal = *rig.pedal;
    const auto state = pedal.getCurrentStatePtr();
    // This is the (selector + 5) % 12 rotation once more, now read from the state: 6 gives 11 and
    // 7 wraps round to 0.
    for (auto [selector, engine] : {std::pair{0, 5}, std::pair{6, 11}, std::pair{7, 0}, std::pair{11, 4}}) {
        state->setParameterValue("19", selector, false);
        EXPECT_EQ(pedal.engineNumber(), engine) << selector;
    }
    // The Parrow's switch "58" picks the second table of engine 0.
    state->setParameterValue("19", 7, false);
    state->setParameterValue("58", 1, false);
    EXPECT_EQ(pedal.engineNumber(), 20);
    // Comparing the whole table with the entry for 20 shows that the switch changes the times
    // offered, not just the number reported.
    EXPECT_EQ(pedal.getTimeMapper(false), DC::Mappings::time.at(0x1201).at(20));
}

TEST(LegacyPedal, TimeReportsReachStateDisplayAndReadOut)
{
    LegacyRig rig("Cendral");
    auto& pedal = *rig.pedal;
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::string> texts;
    // The callback is run from another thread, so the texts are guarded by the mutex and the test
    // is woken through the condition variable.
    pedal.getTimeValueObserver()->registerOberver([&](std::string text) {
        std::lock_guard lock(mutex);
        texts.push_back(std::move(text));
        arrived.notify_all();
    });
    rig.sim->sendTime(2500.0f);
    {
        std::unique_lock lock(mutex);
        // All texts so far are searched, not just the newest, since other read-outs may arrive
        // around the expected one. 2500 ms must read as "+2.50 s".
        ASSERT_TRUE(arrived.wait_for(lock, 5s,
                                     [&] { return std::find(texts.begin(), texts.end(), "+2.50 s") != texts.end(); }));
    }
    EXPECT_FLOAT_EQ(pedal.currentTime(), 2500.0f);
    EXPECT_EQ(pedal.currentTimeText(), "+2.50 s");
    // A knob position reads as the time the table gives it; a position
    // outside the table as the pedal's time.
    const auto table = pedal.getTimeMapper(false);
    ASSERT_FALSE(table.empty());
    EXPECT_EQ(pedal.mapTime(0), pedal.mapTimeStraight(table.front()));
    // The last valid position is size - 1. One step further and -1 are the two nearest positions
    // outside the table, and both must fall back to the reported time.
    const auto last = static_cast<std::int32_t>(table.size()) - 1;
    EXPECT_EQ(pedal.mapTime(last), pedal.mapTimeStraight(table.back()));
    EXPECT_EQ(pedal.mapTime(last + 1), "+2.50 s");
    EXPECT_EQ(pedal.mapTime(-1), "+2.50 s");
    EXPECT_EQ(pedal.getTimeUnits("17"), "ms");
    // A negative time is ignored, so the earlier 2500 ms remain.
    pedal.setTime(-1.0f, true);
    EXPECT_FLOAT_EQ(pedal.currentTime(), 2500.0f);
}

TEST(LegacyPedal, ParameterNamesFollowTheEngine)
{
    LegacyRig rig("Cendral");
    auto& pedal = *rig.pedal;
    const auto state = pedal.getCurrentStatePtr();
    // The knob "17" is labelled after the engine in use, so the name must be looked up again when
    // the selector changes. An id without a name is returned as it is.
    for (auto [selector, label] : {std::pair{6, "ROOM SIZE"}, std::pair{5, "TIME"}, std::pair{0, "Decay"}}) {
        state->setParameterValue("19", selector, false);
        EXPECT_EQ(pedal.getParameterName("17"), label) << selector;
    }
    EXPECT_EQ(pedal.getParameterName("nothing"), "nothing");

    state->setParameterValue("15", 33, false);
    pedal.setActiveControl("15");
    ASSERT_TRUE(rig.events.waitFor([](const Event& e) {
        if (e.id() != 502)
            return false;
        const auto& record = e.record<EventName::ActiveControlUpdated>();
        return record.controlName == "15" && record.value == 33 && record.deviceType == DC::Cendral &&
               record.deviceSerial == "0102030405060708";
    }));
    // The engine selector announces no active control. The unknown name follows as a marker: once
    // its event is in, an event for "19" would have been recorded as well. An unknown control
    // reports the value 0.
    pedal.setActiveControl("19");
    pedal.setActiveControl("unknown");
    ASSERT_TRUE(rig.events.waitFor([](const Event& e) {
        return e.id() == 502 && e.record<EventName::ActiveControlUpdated>().controlName == "unknown";
    }));
    for (const auto& event : rig.events.all())
        if (event.id() == 502) {
            EXPECT_NE(event.record<EventName::ActiveControlUpdated>().controlName, "19");
            if (event.record<EventName::ActiveControlUpdated>().controlName == "unknown") {
                EXPECT_EQ(event.record<EventName::ActiveControlUpdated>().value, 0);
            }
        }
}

TEST(LegacyPedal, RepeatedControlChangeOnlyReachesTheDisplay)
{
    LegacyRig rig("Tessaly");
    rig.sim->sendControlChange(14, 40);
    // The repeat brings no new value and must raise no second event. The change of controller 15
    // comes after it, so the count is taken only when the repeat has been handled.
    rig.sim->sendControlChange(14, 40);
    rig.sim->sendControlChange(15, 41);
    ASSERT_TRUE(rig.events.waitFor(Events::parameter("15", 41)));
    EXPECT_EQ(rig.events.count(Events::parameter("14", 40)), 1u);
}

TEST(LegacyPedal, TimeSweepRunsOnThePedalsThreadAndEndsWithIt)
{
    // Matches a three-byte MIDI control change on any channel: the upper half of the status byte
    // is 0xB0 and the lower half, the channel, is masked off.
    const auto change = [](int controller, int value) {
        return [=](const PedalSim::Message& m) {
            return m.size() == 3 && (m[0] & 0xF0) == 0xB0 && m[1] == controller && m[2] == value;
        };
    };
    {
        LegacyRig rig("Cendral");
        rig.pedal->testTime(17);
        // A sweep first sets controller 19 to 4 and then steps the given controller up from 0, so
        // these two waits show that it has really begun.
        ASSERT_TRUE(rig.wire.pedal->waitForMatches(change(19, 4), 1, 5s));
        ASSERT_TRUE(rig.wire.pedal->waitForMatches(change(17, 0), 1, 5s));
        // A new sweep ends the running one and starts again from the engine change.
        rig.pedal->testTime(17);
        // The count includes the first sweep's engine change, so the second match can only come
        // from the restart.
        ASSERT_TRUE(rig.wire.pedal->waitForMatches(change(19, 4), 2, 5s));
        // Stopping ends the sweep well before its 128 steps.
        rig.pedal->stopInteractions();
        std::size_t steps = 0;
        // Counts the steps of both sweeps together. Fewer than 128 in all means that neither of
        // them ran to its end.
        for (const auto& r : rig.wire.pedal->received())
            steps += r.bytes.size() == 3 && r.bytes[1] == 17 ? 1 : 0;
        EXPECT_LT(steps, 128u);
        // Out of the 7-bit range nothing is swept.
        rig.pedal->testTime(128);
    }
    {
        // Let go while a sweep runs: the destructor ends it.
        LegacyRig rig("Parrow");
        rig.pedal->testTime(3);
        ASSERT_TRUE(rig.wire.pedal->waitForMatches(change(19, 4), 1, 5s));
        rig.pedal.reset();
    }
}

TEST(LegacyPedal, FullPresetReplyIsLoggedAsLoadPreset)
{
    LegacyRig rig("Tessaly");
    // The capture must exist before the request is made, or the entry could be logged before
    // anything listens.
    WireTest::LogCapture log;
    rig.pedal->loadPreset(12);
    EXPECT_TRUE(log.waitFor(
        [](const MidiLog::MidiLogEntry& e) { return e.midiCommand && e.midiCommand->className == "Load preset"; }));
}

} // namespace
