/*
 * Checks what a DCDevice stores, returns and announces when messages from a pedal reach it. A test
 * either hands a built message straight to processInput and looks at the result at once, or lets
 * the rig's simulated pedal send a report through the connection and waits for it. ReportCounter
 * sits in that second path and tells when a state report has been processed; ChannelEvents
 * collects what arrives over the event bus, and live reads the value the device then holds. Skip
 * counts and the last report taken carry over between messages, so the order of messages within a
 * test matters.
 */
#include "DeviceManager/DCDevice/Commands.h"
#include "DeviceManager/DCDevice/DCDevice.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "EventCenter/DTO.h"

#include "Core/5-Devices/DeviceManager/DCDevice/PresetFlowRig.h"

#include <gtest/gtest.h>

using namespace PresetFlow;
using Fault = PedalSim::JsonPedalFault;
using Poling = DC::DCDevice::PolingState;

namespace {

constexpr std::uint8_t kMisc = 17;

// Stands between the connection and the device and counts the state
// reports it hands over.
class ReportCounter : public DC::IMidiInputDevice {
public:
    explicit ReportCounter(std::shared_ptr<DC::DCDevice> device) : device_(std::move(device)) {}

    std::shared_ptr<MidiCommand> processInput(std::shared_ptr<MidiCommand> command) override
    {
        // Decided before the call below, because the command is moved into the device and the
        // pointer here is empty afterwards.
        const bool report = command && command->cmd == CMD::SET && command->tgt == TGT::STATE;
        auto result = device_->processInput(std::move(command));
        if (report) {
            // Counted only after the device has returned, so a test that wakes from waitForReports
            // sees the values the report brought. The lock is not held while the device works.
            std::lock_guard lock(mutex_);
            ++reports_;
            taken_.notify_all();
        }
        return result;
    }
    void inputCC(std::shared_ptr<MidiCC> change) override { device_->inputCC(std::move(change)); }
    void inputPatch(int program) override { device_->inputPatch(program); }
    void inputBank(int bank) override { device_->inputBank(bank); }
    void connectionStateChanged(DeviceConnectionState state) override { device_->connectionStateChanged(state); }
    void setVersion(const DC::Version& version) override { device_->setVersion(version); }

    // The count is a running total since construction and is never reset: after a third knob turn
    // a test waits for 3, not for 1. The predicate also covers reports that came in before the
    // call, so none is missed. Returns false when 20 seconds pass first.
    bool waitForReports(int count)
    {
        std::unique_lock lock(mutex_);
        return taken_.wait_for(lock, 20s, [&] { return reports_ >= count; });
    }

private:
    std::shared_ptr<DC::DCDevice> device_;
    std::mutex mutex_;
    std::condition_variable taken_;
    int reports_ = 0;
};

// Reads the device's live cell for a parameter. An id without a cell gives an empty optional,
// which equals no number, so an EXPECT_EQ on it fails cleanly where loading through the null cell
// would crash.
std::optional<std::int32_t> live(const DC::DCDevice& device, const std::string& id)
{
    const auto cell = device.getCurrentStatePtr()->getParameterValue(id);
    return cell ? std::optional<std::int32_t>(cell->load()) : std::nullopt;
}

// Records the channel events of the device manager.
struct ChannelEvents {
    explicit ChannelEvents(DeviceTest::EventRecorder& recorder)
    {
        // The handler keeps a pointer to this object, which therefore has to stay where it was
        // built; the mutex member already rules out copying and moving. With BusQueue delivery the
        // handler and the test meet at the mutex.
        subscription = DC::Events::subscribeMessages(
            recorder.manager->eventBus, {DC::Events::EventName::DeviceChannelChanged},
            [this](const DC::Events::Message& event) {
                std::lock_guard lock(mutex);
                channels.push_back(
                    DeviceTest::EventRecorder::as<DC::Events::EventName::DeviceChannelChanged>(event).channel);
                changed.notify_all();
            },
            DC::Events::Delivery::BusQueue);
    }
    // Once `count` events have arrived, and then the bus's other events too.
    std::vector<std::int32_t> wait(std::size_t count, DeviceTest::EventRecorder& recorder)
    {
        {
            std::unique_lock lock(mutex);
            changed.wait_for(lock, 30s, [&] { return channels.size() >= count; });
        }
        // The lock of the inner block must be gone by now, or a handler for a late event could not
        // store its channel while the recorder settles. Settling after the expected count is what
        // exposes an event too many: a wait for 2 returns three entries if a third was published.
        recorder.settle();
        std::lock_guard lock(mutex);
        return channels;
    }
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::int32_t> channels;
    // Declared last so that it is destroyed first, while the mutex, the condition variable and the
    // list its handler uses still exist.
    DC::Events::Subscription subscription;
};

} // namespace

// The two skip counts add up and do not run side by side. In the last case one poll round and the
// three rounds of the acknowledged expression write ignore four reports: turns 1 to 4 send 101 to
// 104 without effect, turn 5 sends 105 and is applied. Both counts must then be exactly 0.
TEST(DCDeviceInput, StateReportsWaitOutTheSkipCounts)
{
    struct Case {
        std::int32_t pollSkip;
        bool expressionWrite;
        int ignored;
    } cases[] = {
        {0, false, 0},
        {0, true, 3}, // the pedal acknowledged an expression write
        {1, true, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ignored);
        PresetFlowRig rig("Ruvenna");
        auto counter = std::make_shared<ReportCounter>(rig.device);
        rig.rig.device->connect(counter);
        if (c.expressionWrite)
            rig.device->setExpressionParameterHardware(rig.device->getDefaultExpressionMap(), false);
        // Set directly, where elsewhere a change made here would set it, so that the case controls
        // the exact number of rounds.
        rig.device->mPollSkipRounds = c.pollSkip;
        // A report without values changes nothing and uses no count.
        rig.device->processInput(message(rig, J::Set, kState, R"({"state":{}})"));
        for (int turn = 1; turn <= c.ignored + 1; ++turn) {
            // Each turn is waited for before the next, so that one knob turn stands for one
            // processed report and the comparison below speaks of that turn.
            ASSERT_TRUE(rig.rig.responder->turnKnob(*rig.rig.pedal, "Spring", std::to_string(100 + turn)));
            ASSERT_TRUE(counter->waitForReports(turn));
            if (turn <= c.ignored) {
                EXPECT_NE(live(*rig.device, "Spring"), 100 + turn) << turn;
            }
        }
        EXPECT_EQ(live(*rig.device, "Spring"), 100 + c.ignored + 1);
        EXPECT_EQ(rig.device->mPollSkipRounds.load(), 0);
        EXPECT_EQ(rig.device->mExpressionSkipRounds.load(), 0);
    }
}

TEST(DCDeviceInput, AFootswitchInAStateReportReachesTheInterfaceOnlyWhenItMoved)
{
    PresetFlowRig rig("Ruvenna");
    // Drops the events recorded while the rig was built; the count of exactly two below depends on
    // it.
    rig.events.clear();
    // The same report again, as every polling pass brings it, announces nothing.
    for (const char* json : {R"({"state":{"Bypass":true,"Tap":false}})", R"({"state":{"Bypass":true,"Tap":false}})",
                             R"({"state":{"Bypass":false,"Tap":false}})", R"({"state":{"Bypass":false}})"})
        rig.device->processInput(message(rig, J::Set, kState, json));
    // Four reports give two events: the first sets Bypass to 1, the second repeats it, the third
    // sets 0, and the fourth repeats 0 without naming Tap. The size is checked separately because
    // the wait is satisfied by two events and would not notice more.
    ASSERT_TRUE(rig.waitForEvent(18, 2));
    const auto updates = rig.events.of(18);
    ASSERT_EQ(updates.size(), 2u);
    using Name = DC::Events::EventName;
    EXPECT_EQ(DeviceTest::EventRecorder::as<Name::InterfaceInformationUpdate>(updates[0]).values.at("Bypass"), 1);
    EXPECT_EQ(DeviceTest::EventRecorder::as<Name::InterfaceInformationUpdate>(updates[1]).values.at("Bypass"), 0);
    EXPECT_EQ(live(*rig.device, "Bypass"), 0);
}

TEST(DCDeviceInput, ANackedExpressionWriteSkipsNoReport)
{
    PresetFlowRig rig("Quor");
    auto counter = std::make_shared<ReportCounter>(rig.device);
    rig.rig.device->connect(counter);
    // The fault has to be in place before the write, whose refusal leaves the skip count at zero.
    // The very first knob report is then applied, where an acknowledged write would have had three
    // ignored.
    rig.rig.responder->addFault(J::Set, kState, Fault{Fault::Kind::Nack});
    rig.device->setExpressionParameterHardware(rig.device->getDefaultExpressionMap(), false);
    ASSERT_TRUE(rig.rig.responder->turnKnob(*rig.rig.pedal, "Speed", "77"));
    ASSERT_TRUE(counter->waitForReports(1));
    EXPECT_EQ(live(*rig.device, "Speed"), 77);
}

TEST(DCDeviceInput, OnlyTheLivePresetReplyBecomesCurrent)
{
    PresetFlowRig rig("Ruvenna");
    const int liveIndex = rig.device->DeviceInfo()->curentStateIndex;
    const auto state = rig.device->getCurrentStatePtr();
    state->mCurrentPresetNumber = 5;
    // The pedal says so too: the polling the live preset starts reads the
    // pedal's current slot and would carry a different one over.
    rig.rig.responder->withStore(
        [](PedalSim::JsonPedalStore& store) { store.setMember(kUser, "Current Preset", "5"); });
    // The uuid is kept as text, so it can be compared after the slot's reply even if the preset
    // object has been replaced.
    const auto uuidBefore = PresetOps::uuid(*rig.device->getCurrentStatePtr()->currentPresetCopyWithUUID());

    // A slot's reply goes back to its request and changes nothing.
    const auto slotReply = rig.device->processInput(
        message(rig, J::Set, kPreset, std::string("\x00\x07\x00\x00", 4) + rig.document(7, "Seven"), 1));
    // The slot's prefix is built with an explicit length of 4, since its first byte is zero and a
    // plain C string would end there. The number is split into seven-bit halves, here 0 and 7 for
    // slot 7.
    ASSERT_TRUE(std::dynamic_pointer_cast<GetPresetCommand>(slotReply));
    EXPECT_EQ(rig.device->polingState(), Poling::INITIAL);
    EXPECT_EQ(PresetOps::uuid(*state->currentPresetCopyWithUUID()), uuidBefore);

    // The live preset without a name is named after its slot number.
    std::string prefix{static_cast<char>(liveIndex >> 7), static_cast<char>(liveIndex & 0x7F), 0, 0};
    // Same prefix, but with the live index split in two: the upper part shifted by 7, the lower
    // masked with 0x7F. This reply, and not the slot's, moves polling from INITIAL to RUNNING.
    rig.device->processInput(message(rig, J::Set, kPreset, prefix + rig.document(liveIndex, ""), 1));
    EXPECT_EQ(rig.device->polingState(), Poling::RUNNING);
    const auto current = rig.device->getCurrentPreset();
    ASSERT_TRUE(current);
    // Name and number both come from mCurrentPresetNumber, set to 5 above, and not from the live
    // index the reply was addressed with.
    EXPECT_EQ(current->getName(), "Preset 5");
    EXPECT_EQ(current->number, 5);
}

TEST(DCDeviceInput, ChannelIsPublishedCountedFromOne)
{
    PresetFlowRig rig("Ruvenna");
    // Built after the rig, so it subscribes before the first report and is torn down before the
    // event bus it listens to.
    ChannelEvents events(rig.events);
    // The reply's parser counts from 0 already, as the pedal does inside.
    for (const char* json : {R"({"MIDI Channel":4})", R"({"MIDI Channel":1})", R"({"MIDI Channel":1})"})
        rig.device->processInput(message(rig, J::Set, kConfig, json));
    // The reports carry 4, 1 and 1. The repeated 1 publishes nothing, and wait would have returned
    // it as a third entry. The events count from one while mChannel counts from zero, so the last
    // report leaves 0 there.
    EXPECT_EQ(events.wait(2, rig.events), (std::vector<std::int32_t>{4, 1}));
    EXPECT_EQ(rig.device->mChannel.load(), 0);
    EXPECT_TRUE(rig.device->isConfigReceived());
}

TEST(DCDeviceInput, UserReportsReachOnlyTheLedParameters)
{
    PresetFlowRig ruvenna("Ruvenna");
    ruvenna.device->processInput(
        message(ruvenna, J::Set, kUser, R"({"ON LED":1,"LED Brightness":3,"MIDI Channel":6})"));
    EXPECT_EQ(live(*ruvenna.device, "ON LED"), 1);
    // The key is known to the device, as the settings report further down shows by setting it to
    // 3; what keeps it out here is the kind of report. The MIDI channel of the same user report is
    // taken nevertheless, 6 becoming 5.
    EXPECT_NE(live(*ruvenna.device, "LED Brightness"), 3);
    EXPECT_EQ(ruvenna.device->mChannel.load(), 5);
    // Settings and misc reports apply every key.
    ruvenna.device->processInput(message(ruvenna, J::Set, kConfig, R"({"LED Brightness":3})"));
    EXPECT_EQ(live(*ruvenna.device, "LED Brightness"), 3);

    // A model without LED parameters takes every key of its user reports.
    PresetFlowRig jq("Cendral JQ");
    jq.device->processInput(message(jq, J::Set, kUser, R"({"FOOTSW MODE":1})"));
    // Goes straight to processJQStateResponse and not through processInput, so the message is
    // wrapped in a GetStateCommand by hand, with the device's own fidpid.
    jq.device->processJQStateResponse(GetStateCommand(
        *message(jq, J::Set, kState, R"({"state":{"preset number":3,"DUAL":1,"channel":[{"STATE":1},{"STATE":0}]}})"),
        jq.device->fidpid()));
    // Dual mode: A follows channel 1.
    EXPECT_EQ(live(*jq.device, "A_LED"), 3);
}

// The same GET on the user target gives a GetUserCommand and applies its values on the Ruvenna,
// but a null result on the Cendral JQ. The return value is how a caller tells a report from a
// message that is none.
TEST(DCDeviceInput, UserGetMessagesAreReportsOnTheCompactModelsOnly)
{
    PresetFlowRig ruvenna("Ruvenna");
    EXPECT_TRUE(std::dynamic_pointer_cast<GetUserCommand>(
        ruvenna.device->processInput(message(ruvenna, J::Get, kUser, R"({"ON LED":1})"))));
    EXPECT_EQ(live(*ruvenna.device, "ON LED"), 1);
    PresetFlowRig jq("Cendral JQ");
    EXPECT_FALSE(jq.device->processInput(message(jq, J::Get, kUser, R"({"FOOTSW MODE":1})")));
    EXPECT_TRUE(
        std::dynamic_pointer_cast<GetMiscCommand>(jq.device->processInput(message(jq, J::Set, kMisc, R"({"x":1})"))));
    // Acknowledgements of the store come back as they are.
    const auto ack = jq.device->processInput(
        std::make_shared<MidiCommand>(Bytes{0xF0, 0x00, 0x01, 0x55, 0x18, 0x01, 0x39, 0x00, 0x7E, 0xF7}));
    ASSERT_TRUE(ack);
    EXPECT_EQ(ack->cmd, CMD::ACK);
}

TEST(DCDeviceInput, ExpressionReportsAnnounceAllAssignmentsOnlyWhenOneChanged)
{
    PresetFlowRig rig("Quor");
    auto& events = rig.events;
    const auto defaults = rig.device->getDefaultExpressionMap();
    rig.device->updateExpressionFromDevice({});
    EXPECT_TRUE(events.of(15).empty());
    rig.device->updateExpressionFromDevice({{"Speed", ExpressionParam{"Speed", true, 10, 200}}});
    // One changed assignment, Speed, yields an event for each entry of the default map, while the
    // empty update before it yielded none.
    EXPECT_EQ(events.of(15).size(), defaults.size());
    EXPECT_TRUE(rig.device->getCurrentStatePtr()->getExpressionParameters().at("Speed").enabled);

    const DC::BaseDevice::Expressions before{{"A", {"A", false, 0, 255}}, {"B", {"B", false, 0, 255}}};
    const DC::BaseDevice::Expressions after{{"A", {"A", false, 0, 254}}, {"C", {"C", true, 0, 255}}};
    // Only names present in both maps are compared, and the newer entry is returned. A went from
    // toe 255 to 254 and is reported; B has vanished and C is new, and neither counts as a
    // difference.
    const auto diff = DC::DCDevice::checkDiff(before, after);
    ASSERT_EQ(diff.size(), 1u);
    EXPECT_EQ(diff.at("A").toe, 254);
}

TEST(DCDeviceInput, ManualModeCheck)
{
    struct Case {
        const char* currentPreset;
        const char* spring;
        bool manual;
        bool asksState;
    } cases[] = {
        {"3", "20", false, false}, // a stored preset: the state is not asked for
        {"0", "20", true, true},   // slot 0 and the live values are the user report's
        {"0", "21", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.currentPreset);
        PresetFlowRig rig("Ruvenna");
        rig.rig.responder->withStore([&](PedalSim::JsonPedalStore& store) {
            store.setMember(kUser, "Current Preset", c.currentPreset);
            store.setMember(kUser, "Spring", c.spring);
        });
        // Manual mode takes two agreeing answers. The user report must name slot 0, and only then
        // is the state asked for and compared, which is why the first case expects no GET for the
        // state and the others exactly one.
        EXPECT_EQ(rig.device->checkIfManualMode(), c.manual);
        EXPECT_EQ(rig.frames(PresetFlowRig::is(J::Get, kState)).size(), c.asksState ? 1u : 0u);
    }
    PresetFlowRig silent("Ruvenna");
    silent.rig.responder->addFault(J::Get, kUser, Fault{Fault::Kind::Drop, {}, -1});
    // An unanswered user report counts as not manual. The call has to come back by itself and
    // leave its timeout in the log.
    EXPECT_FALSE(silent.device->checkIfManualMode());
    EXPECT_TRUE(silent.rig.log.hasErrorContaining("timeout! checkIfManualMode"));
}

TEST(DCDeviceInput, APedalSelectionIsAnnouncedAndTheSlotRefreshed)
{
    PresetFlowRig rig("Halvorn");
    auto& events = rig.events;
    rig.putSlot(2, "Two");
    rig.putSlot(4, "Four");
    rig.device->mStorageState = DC::DeviceStorageState::LOADED;
    rig.device->updatePresetSelectionFromPedal({{"Current Preset", 2}});
    rig.device->updatePresetSelectionFromPedal({{"Current Preset", 4}});
    const auto selected = events.of(33);
    ASSERT_EQ(selected.size(), 2u);
    // Both selections were announced, 2 and then 4, so the last event and the device's current
    // number must agree on 4.
    EXPECT_EQ(DeviceTest::EventRecorder::as<DC::Events::EventName::PresetSelection>(selected.back()).index, 4);
    EXPECT_EQ(rig.device->getCurrentStatePtr()->mCurrentPresetNumber.load(), 4);
    // The refresh makes slot 4 the current preset.
    rig.device->updatePresetFromDevice(4);
    // find gives a pointer to the stored preset pointer, hence the two dereferences. Equal ids
    // show that the live state now names the preset in slot 4 as its source.
    EXPECT_EQ(rig.device->getCurrentStatePtr()->getSourcePresetId(),
              PresetOps::uuid(**rig.device->mPresetList.find(4)));
}

// A report nested past what any reader takes, or longer than any message a
// pedal sends, is refused and said in the log; the pedal is still heard.
TEST(DCDeviceInput, AStateReportTooDeepOrTooLongIsRefusedAndTheNextIsTaken)
{
    PresetFlowRig rig("Osmuth");
    auto counter = std::make_shared<ReportCounter>(rig.device);
    rig.rig.device->connect(counter);
    const struct {
        std::size_t levels;
        const char* logged;
    } cases[] = {
        // 400 KB: past the longest system-exclusive message taken.
        {200'000, "Dropped a system-exclusive message of 400"},
        {1'000, "Refused a message from the pedal: the JSON nests deeper than 64 levels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.levels);
        // The brackets are balanced, so the text is well-formed JSON and depth or length alone is
        // the ground for refusal. With 200,000 levels the brackets make up 400,000 characters,
        // which is the 400 the log text begins its size with.
        const std::string text = R"({"state":{"Mix":)" + std::string(c.levels, '[') + std::string(c.levels, ']') + "}}";
        const auto report = J::build(static_cast<std::uint16_t>(rig.device->fidpid()), rig.rig.pedal->config().deviceId,
                                     J::Set, kState, 127, PedalSim::Message(text.begin(), text.end()));
        ASSERT_TRUE(rig.rig.pedal->send(report));
        // Waiting for the log entry keeps the cases apart: the first report has been dealt with
        // before the second is sent.
        EXPECT_TRUE(rig.rig.log.waitFor([&](const MidiLog::MidiLogEntry& e) {
            return e.isError && e.message.find(c.logged) != std::string::npos;
        }));
    }
    ASSERT_TRUE(rig.rig.responder->turnKnob(*rig.rig.pedal, "Level", "91"));
    // The deep report reached the device (the long one never did), then the knob's.
    ASSERT_TRUE(counter->waitForReports(2));
    EXPECT_EQ(live(*rig.device, "Level"), 91);
}

TEST(DCDeviceInput, ARepeatedReportIsNotReadAgainAndIsAppliedAsTheFirstWas)
{
    PresetFlowRig rig("Ruvenna");
    const std::string text = R"({"state":{"Spring":40}})";
    const auto first = rig.device->processInput(message(rig, J::Set, kState, text));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(live(*rig.device, "Spring"), 40);

    // Changed here meanwhile: the same report from the pedal puts its value back.
    rig.device->getCurrentStatePtr()->setParameterValue("Spring", 77, false);
    const auto again = rig.device->processInput(message(rig, J::Set, kState, text));
    // Compares the pointers, not the contents: the very same command object must come back for a
    // repeated text. Its value is applied again all the same, putting 40 back over the local 77.
    EXPECT_EQ(again, first) << "a report that repeats the last one is taken as it was read";
    EXPECT_EQ(live(*rig.device, "Spring"), 40);

    // Another report is read anew, and one that repeats a report of another
    // target is no repeat.
    const auto other = rig.device->processInput(message(rig, J::Set, kState, R"({"state":{"Spring":41}})"));
    EXPECT_NE(other, first);
    EXPECT_EQ(live(*rig.device, "Spring"), 41);
    EXPECT_NE(rig.device->processInput(message(rig, J::Set, kMisc, text)), first);

    // A repeat still waits out the skip count of a change made here.
    rig.device->mPollSkipRounds = 1;
    rig.device->getCurrentStatePtr()->setParameterValue("Spring", 77, false);
    // Repeats the last state report, 41. Were the repeat applied at once, Spring would read 41; it
    // stays at 77 and the single round is used up, so recognising a repeat does not bypass the
    // skip count.
    rig.device->processInput(message(rig, J::Set, kState, R"({"state":{"Spring":41}})"));
    EXPECT_EQ(live(*rig.device, "Spring"), 77);
    EXPECT_EQ(rig.device->mPollSkipRounds.load(), 0);
}
