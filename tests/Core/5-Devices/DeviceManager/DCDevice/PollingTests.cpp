#include "DeviceManager/DCDevice/Commands.h"
#include "DeviceManager/DCDevice/DCDevice.h"
#include "DeviceManager/DeviceManager.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "EventCenter/DTO.h"

#include "Core/5-Devices/DeviceManager/DCDevice/PresetFlowRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <regex>

using namespace PresetFlow;
using Fault = PedalSim::JsonPedalFault;
using Poling = DC::DCDevice::PolingState;
using Values = DC::BaseDevice::Values;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::uint8_t kMisc = 17;
const std::string kTimeout = "timeout! [obscured polling request]";

bool isTimeout(const MidiLog::MidiLogEntry& e) { return e.isError && e.message == kTimeout; }

// The targets of the polling requests that timed out, in order.
std::vector<int> timedOutTargets(const WireTest::LogCapture& log)
{
    std::vector<int> out;
    for (const auto& e : log.entries())
        if (isTimeout(e) && e.midiCommand)
            out.push_back(e.midiCommand->tgt);
    return out;
}

// A pedal whose device polls it, with another device current in the
// device manager (so that the live state is announced) and nothing else
// read from the pedal.
struct PollingRig : PresetFlowRig {
    explicit PollingRig(const char* model) : PresetFlowRig(model)
    {
        other = DC::DCDevice::createVirtualPedal(DC::Halvorn, 0);
        events.manager->setCurrentDevice(other);
        device->mAllPresetsLoaded = true;
        device->mStorageState = DC::DeviceStorageState::LOADED;
    }
    ~PollingRig() { device->stopInteractions(); }

    std::size_t gets(std::uint8_t tgt) const { return frames(is(J::Get, tgt)).size(); }
    // The GET requests the pedal received, by target, in order.
    std::vector<int> getTargets() const
    {
        std::vector<int> out;
        for (const auto& f : frames([](const Frame& f) { return f.cmd == J::Get; }))
            out.push_back(f.tgt);
        return out;
    }
    bool waitForGets(std::uint8_t tgt, std::size_t count) const { return waitForFrames(is(J::Get, tgt), count); }

    // The pedal's live state as a preset's "state" object.
    std::string pedalState()
    {
        std::string text;
        rig.responder->withStore([&](PedalSim::JsonPedalStore& store) { text = store.text(kState); });
        const std::string head = R"({"state":)";
        return text.substr(head.size(), text.size() - head.size() - 1);
    }
    // Polling runs with the slot holding the pedal's live state as the current preset.
    std::shared_ptr<PedalPreset> pollWithSlot(int number, const std::string& state = {})
    {
        auto slot = putSlot(number, "Slot", false, state.empty() ? pedalState() : state);
        device->getCurrentStatePtr()->mCurrentPresetNumber = number;
        rig.responder->withStore([&](PedalSim::JsonPedalStore& store) {
            if (store.isJQ())
                store.setMember(kState, "preset number", std::to_string(number));
            else
                store.setMember(kUser, "Current Preset", std::to_string(number));
        });
        device->startPolling();
        // Two passes: the live values and the settings are in.
        EXPECT_TRUE(waitForGets(kState, 3));
        EXPECT_TRUE(device->isConfigReceived());
        return slot;
    }
    // The changed badges published since the last clear.
    std::vector<bool> badges()
    {
        std::vector<bool> out;
        for (const auto& e : events.of(401))
            out.push_back(DeviceTest::EventRecorder::as<DC::Events::EventName::PresetChangedBadgeUpdated>(e).isChanged);
        return out;
    }
    // True once `condition` holds, tested at each published event.
    bool waitUntil(const std::function<bool()>& condition)
    {
        auto& store = *events.store;
        std::unique_lock lock(store.mutex);
        return store.changed.wait_for(lock, 30s, condition);
    }
    bool waitForBadge(bool changed)
    {
        auto& store = *events.store;
        std::unique_lock lock(store.mutex);
        return store.changed.wait_for(lock, 30s, [&] {
            return std::any_of(store.events.begin(), store.events.end(), [&](const auto& e) {
                return e.id() == 401 &&
                       DeviceTest::EventRecorder::as<DC::Events::EventName::PresetChangedBadgeUpdated>(e).isChanged ==
                           changed;
            });
        });
    }

    bool waitForWriteButton(bool enabled)
    {
        auto& store = *events.store;
        std::unique_lock lock(store.mutex);
        return store.changed.wait_for(lock, 30s, [&] {
            return std::any_of(store.events.begin(), store.events.end(), [&](const auto& e) {
                return e.id() == 503 &&
                       DeviceTest::EventRecorder::as<DC::Events::EventName::WriteButtonState>(e).isEnabled == enabled;
            });
        });
    }

    std::shared_ptr<DC::BaseDevice> other;
};

std::optional<std::int32_t> slotValue(const PedalPreset& slot, const std::string& name)
{
    const auto values = slot.getParameters();
    const auto it = values.find(name);
    return it == values.end() ? std::nullopt : std::optional<std::int32_t>(it->second);
}

} // namespace

TEST(DCDevicePolling, RequestsOfAPassFollowTheModel)
{
    const std::vector<std::pair<const char*, std::vector<int>>> cases{
        {"Ruvenna", {kState, kConfig, kUser}},     {"Osmuth", {kState, kConfig, kUser, kMisc}},
        {"Cendral JQ", {kState, kConfig, kState}}, {"Halvorn", {kState, kConfig}},
        {"Gallowby", {kState, kConfig}}, // no record of its own: polled like a Halvorn
    };
    for (const auto& [model, pass] : cases) {
        SCOPED_TRACE(model);
        PollingRig rig(model);
        rig.device->startPolling();
        const auto perPass = static_cast<std::size_t>(std::count(pass.begin(), pass.end(), kState));
        ASSERT_TRUE(rig.waitForGets(kState, 2 * perPass + 1));
        auto expected = pass;
        expected.insert(expected.end(), pass.begin(), pass.end());
        expected.push_back(kState);
        auto got = rig.getTargets();
        got.resize(expected.size());
        EXPECT_EQ(got, expected);
        EXPECT_TRUE(timedOutTargets(rig.rig.log).empty());
    }
}

TEST(DCDevicePolling, ASilentPedalTimesOutEachRequestAndPollingGoesOn)
{
    PollingRig rig("Halvorn");
    rig.rig.responder->addFault(J::Get, kState, Fault{Fault::Kind::Drop, {}, -1});
    rig.rig.responder->addFault(J::Get, kConfig, Fault{Fault::Kind::Drop, {}, -1});
    rig.device->startPolling();
    ASSERT_TRUE(rig.rig.log.waitForCount(isTimeout, 3));
    auto targets = timedOutTargets(rig.rig.log);
    targets.resize(3);
    EXPECT_EQ(targets, (std::vector<int>{kState, kConfig, kState}));
}

TEST(DCDevicePolling, ALateReplyNeverCompletesTheNextRequest)
{
    for (const char* model : {"Halvorn", "Cendral JQ"}) {
        SCOPED_TRACE(model);
        PollingRig rig(model);
        // Both tries of the first state request are answered after its wait;
        // the settings request after it is never answered.
        rig.rig.responder->addFault(J::Get, kState, Fault{Fault::Kind::Late, 1500ms, 2});
        rig.rig.responder->addFault(J::Get, kConfig, Fault{Fault::Kind::Drop, {}, 2});
        rig.device->startPolling();
        ASSERT_TRUE(rig.rig.log.waitForCount(isTimeout, 2));
        // The next pass is answered in time again.
        ASSERT_TRUE(rig.waitForGets(kConfig, 3));
        auto targets = timedOutTargets(rig.rig.log);
        EXPECT_EQ(targets, (std::vector<int>{kState, kConfig}));
    }
}

TEST(DCDevicePolling, AKnobTurnedOnThePedalMarksThePresetAfterTheHoldOff)
{
    PollingRig rig("Ruvenna");
    rig.putSlot(6, "Six", false, rig.pedalState());
    const auto slot5 = rig.pollWithSlot(5);
    EXPECT_FALSE(slot5->getIsChanged());
    rig.events.clear();

    // Slot 6 is chosen on the pedal and a knob turned at once.
    const auto selected = Clock::now();
    rig.rig.responder->withStore(
        [](PedalSim::JsonPedalStore& store) { store.setMember(kUser, "Current Preset", "6"); });
    ASSERT_TRUE(rig.rig.responder->turnKnob(*rig.rig.pedal, "Spring", "123"));
    ASSERT_TRUE(rig.waitForBadge(true));
    EXPECT_GE(Clock::now() - selected, 400ms) << "no mark within the hold-off";
    EXPECT_TRUE(rig.waitForWriteButton(true)) << "WRITE becomes available";
    EXPECT_EQ(rig.device->getCurrentStatePtr()->mCurrentPresetNumber.load(), 6);
    const auto slot6 = *rig.device->mPresetList.find(6);
    EXPECT_EQ(slotValue(*slot6, "Spring"), 123);
    EXPECT_TRUE(slot6->getIsChanged());
    EXPECT_FALSE(slot5->getIsChanged());
    EXPECT_TRUE(rig.device->getCurrentStatePtr()->isChanged());
    EXPECT_FALSE(rig.events.of(2).empty()) << "the live state is announced";
}

// Runs everything the device's announcement queue holds so far.
void drainAnnouncements(DC::DCDevice& device)
{
    std::promise<void> ran;
    auto done = ran.get_future();
    ASSERT_TRUE(device.mWorkQueue.async([&ran] { ran.set_value(); }));
    ASSERT_EQ(done.wait_for(30s), std::future_status::ready);
}

// The history entries recorded since the last clear, as "name value".
std::vector<std::string> historyEntries(PollingRig& rig)
{
    std::vector<std::string> out;
    for (const auto& e : rig.events.of(6)) {
        const auto& entry = DeviceTest::EventRecorder::as<DC::Events::EventName::SingleHistoryAdded>(e).entry;
        out.push_back(entry.name + " " + std::to_string(entry.finalValue));
    }
    return out;
}

TEST(DCDevicePolling, OnlyAPedalChangeOutsideTheHoldOffIsRecordedAndItIsRecordedOnce)
{
    PollingRig rig("Osmuth");
    rig.pollWithSlot(5);
    // The first announcement with a preset sets the detection's base and starts the tracking.
    drainAnnouncements(*rig.device);
    ASSERT_TRUE(rig.device->mHistoryTracking.load());
    rig.events.clear();

    // On one pass the pedal reports a selection and a moved knob at once; the
    // announcement it asks for runs only once the pass is over, behind a task
    // that holds the announcement queue until the next pass.
    std::atomic<int> step{0};
    Clock::time_point selectedAt;
    std::promise<void> holdRelease;
    std::atomic<bool> released{false};
    const auto release = [&] {
        if (!released.exchange(true))
            holdRelease.set_value();
    };
    std::mutex passes;
    std::condition_variable passed;
    rig.device->setPollingPassProbe([&] {
        if (step == 1) {
            rig.device->mWorkQueue.async([held = holdRelease.get_future().share()] { held.wait(); });
            rig.rig.responder->withStore([](PedalSim::JsonPedalStore& store) { store.setLive("Drive", "77"); });
            rig.device->setPresetParamsToCurrentState({{"Drive", 77}}, Source::DEVICE);
            rig.device->updatePresetSelectionFromPedal({{"Current Preset", 300}});
            selectedAt = Clock::now();
        } else if (step == 2) {
            release();
        }
        std::lock_guard lock(passes);
        // The third step: the first pass begun after the hold-off.
        if (step == 1 || step == 2 || (step == 3 && Clock::now() - selectedAt > 450ms))
            ++step;
        passed.notify_all();
    });
    // On every path the queue is let go, or the device could never end, and
    // polling ends before what the probe reaches goes.
    struct Releaser {
        std::function<void()> atEnd;
        ~Releaser() { atEnd(); }
    } releaser{[&] {
        release();
        rig.device->deconstructPolingSystem();
        rig.device->setPollingPassProbe({});
    }};
    {
        std::unique_lock lock(passes);
        step = 1;
        ASSERT_TRUE(passed.wait_for(lock, 30s, [&] { return step == 3; }));
    }
    drainAnnouncements(*rig.device);
    EXPECT_TRUE(historyEntries(rig).empty()) << "a change in the hold-off is no history entry";
    EXPECT_TRUE(rig.device->mHistoryTracking.load());

    // A knob turned on the pedal after the hold-off is one entry, and stays one.
    {
        std::unique_lock lock(passes);
        ASSERT_TRUE(passed.wait_for(lock, 30s, [&] { return step == 4; }));
    }
    ASSERT_TRUE(rig.rig.responder->turnKnob(*rig.rig.pedal, "Level", "91"));
    ASSERT_TRUE(rig.waitForEvent(6));
    const auto asked = rig.gets(kState);
    ASSERT_TRUE(rig.waitForGets(kState, asked + 2));
    drainAnnouncements(*rig.device);
    EXPECT_EQ(historyEntries(rig), (std::vector<std::string>{"Level 91"}));
}

TEST(DCDevicePolling, AKnobTurnedWhileTheSlotsAreReadIsMarkedAndRecorded)
{
    // The pedal names its preset at every pass; the device takes the
    // selection over only once the slots are read.
    PollingRig rig("Osmuth");
    rig.device->mStorageState = DC::DeviceStorageState::LOADING;
    const auto slot = rig.pollWithSlot(5);
    drainAnnouncements(*rig.device);
    ASSERT_TRUE(rig.device->mHistoryTracking.load());
    rig.events.clear();

    ASSERT_TRUE(rig.rig.responder->turnKnob(*rig.rig.pedal, "Level", "91"));
    ASSERT_TRUE(rig.waitForEvent(6)) << "the turn was never recorded";
    EXPECT_TRUE(rig.waitForBadge(true));
    EXPECT_TRUE(slot->getIsChanged());
    EXPECT_EQ(historyEntries(rig), (std::vector<std::string>{"Level 91"}));

    // Read at last: the device takes over the preset the pedal has named all
    // along, which switches nothing and holds nothing off.
    rig.device->mStorageState = DC::DeviceStorageState::LOADED;
    const auto asked = rig.gets(kState);
    ASSERT_TRUE(rig.waitForGets(kState, asked + 2));
    EXPECT_EQ(rig.device->reportedPresetNumber(), 5);
    EXPECT_FALSE(rig.device->isSelectionSettling());
}

TEST(DCDevicePolling, AfterASelectionOnAHalvornAKnobIsStillMarked)
{
    PollingRig rig("Halvorn");
    rig.rig.responder->withStore([](PedalSim::JsonPedalStore& store) { store.setLive("Drive", "10"); });
    const std::string state = rig.pedalState();
    rig.rig.responder->withStore([&](PedalSim::JsonPedalStore& store) { store.setSlot(2, rig.body("Slot", state)); });
    const auto slot = rig.pollWithSlot(2);
    // A Halvorn is sent nothing for a selection and never confirms it: the
    // wait for the confirmation ends after a pass. (The pass under way when
    // the selection is made may already end it: no count is read before.)
    rig.device->selectPresetOnDevice(2, rig.device->getCurrentPreset());
    const auto asked = rig.gets(kState);
    ASSERT_TRUE(rig.waitForGets(kState, asked + 2));
    EXPECT_EQ(rig.device->awaitedSelectionCount(), 0);
    ASSERT_TRUE(rig.rig.responder->turnKnob(*rig.rig.pedal, "Drive", "77"));
    ASSERT_TRUE(rig.waitUntil([&] { return slot->getIsChanged() && slotValue(*slot, "Drive") == 77; }));
    EXPECT_TRUE(rig.device->isChanged());
}

// A slot's own edit made before the pedal went, in the slot the pedal plays
// once it is back: the pedal plays what it stores there, so neither its
// polled working copy nor a knob turned on it reaches the edit, which keeps
// its name, its values and its mark for WRITE; the knob marks the working copy.
TEST(DCDevicePolling, AnEditThePedalBackDoesNotPlayIsLeftAsTheUserMadeIt)
{
    PollingRig rig("Osmuth");
    const auto stored = rig.putSlot(0, "Zero", false, rig.pedalState());
    const auto drive = slotValue(*stored, "Drive");
    ASSERT_TRUE(drive);
    auto edit = PresetOps::copySlot(*stored);
    edit->setName("EDIT 0", true);
    edit->updateParameter("Drive", (*drive + 37) % 100);
    edit->markSlotEdit("the list's rename");
    rig.device->mPresetList.replace(0, edit);
    rig.device->startAnew();
    // Read afresh meanwhile, as the rig reads nothing.
    rig.device->mAllPresetsLoaded = true;

    rig.device->getCurrentStatePtr()->mCurrentPresetNumber = 0;
    rig.rig.responder->withStore(
        [](PedalSim::JsonPedalStore& store) { store.setMember(kUser, "Current Preset", "0"); });
    rig.device->startPolling();
    ASSERT_TRUE(rig.waitForGets(kState, 3));
    ASSERT_TRUE(rig.rig.responder->turnKnob(*rig.rig.pedal, "Drive", std::to_string((*drive + 11) % 100)));
    ASSERT_TRUE(rig.waitForBadge(true)) << "the knob turned on the pedal left no mark";

    const auto held = *rig.device->mPresetList.find(0);
    EXPECT_EQ(held->getName(), "EDIT 0");
    EXPECT_EQ(slotValue(*held, "Drive"), (*drive + 37) % 100);
    EXPECT_TRUE(held->getIsChanged() && held->getIsSlotEdit());
}

TEST(DCDevicePolling, RuvennaHeadPanAndGlobalTimeRules)
{
    PresetFlowRig rig("Ruvenna");
    const auto slot = rig.putSlot(1, "One", false, R"({"Head Pan 1":64,"Global Time":1,"Spring":20})");
    struct Case {
        Values live;
        bool changed;
    } cases[] = {
        {{{"Head Pan 1", 65}, {"Global Time", 99}, {"Spring", 20}}, false},
        {{{"Head Pan 1", 67}, {"Spring", 20}}, true},
        {{{"Spring", 21}}, true},
    };
    for (const auto& c : cases) {
        bool changed = false;
        rig.device->pollingSystemDC(c.live, slot, slot->getParameters(), changed);
        EXPECT_EQ(changed, c.changed);
    }
    EXPECT_EQ(slotValue(*slot, "Head Pan 1"), 67) << "every difference is taken into the slot";
    EXPECT_EQ(slotValue(*slot, "Global Time"), 1);
    EXPECT_EQ(slotValue(*slot, "Spring"), 21);
}

TEST(DCDevicePolling, PresetsDifferFromFourApartAndByTheirEnabledAssignments)
{
    PresetFlowRig rig("Quor");
    auto preset = [&](const std::string& name, const std::string& state) {
        auto made = rig.presetFor(rig.document(1, name, state));
        made->setName(name, true);
        return made;
    };
    const auto base = preset("Room", R"({"Speed":10,"Bypass":0})");
    struct Case {
        std::shared_ptr<Preset> other;
        bool differs;
    } cases[] = {
        {preset(" room ", R"({"Speed":13,"Bypass":0})"), false},
        {preset("Room", R"({"Speed":14,"Bypass":0})"), true},
        {preset("Room", R"({"Speed":10,"Bypass":1})"), true},
        {preset("Hall", R"({"Speed":10,"Bypass":0})"), true},
        {preset("Room", R"({"Speed":10})"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DC::operator!=(*base, *c.other), c.differs) << c.other->getJsonParameters();

    const auto disabled = preset("Room", R"({"Speed":10,"Bypass":0})");
    PresetOps::updateExpressionList(*disabled, {{"Speed", ExpressionParam{"Speed", false, 3, 9}}});
    EXPECT_FALSE(DC::operator!=(*base, *disabled));
    const auto enabled = preset("Room", R"({"Speed":10,"Bypass":0})");
    PresetOps::updateExpressionList(*enabled, {{"Speed", ExpressionParam{"Speed", true, 3, 9}}});
    EXPECT_TRUE(DC::operator!=(*base, *enabled));
}

TEST(DCDevicePolling, ParrowJQTimesAreRoundedAsThePedalShowsThem)
{
    struct Case {
        std::int32_t value, tempoMode, rounded;
    } cases[] = {{500400, 0, 500000}, {500400, 1, 500417}, {499500, 0, 500000}};
    for (const auto& c : cases)
        EXPECT_EQ(DC::DCDevice::quantizePrjqTime(c.value, c.tempoMode), c.rounded) << c.value << "/" << c.tempoMode;
}

TEST(DCDevicePolling, JQComparisonRules)
{
    PresetFlowRig rig("Parrow JQ");
    const auto state = rig.device->getCurrentStatePtr();
    const auto slot =
        rig.putSlot(3, "Three", true,
                    R"({"preset dirty":1,"DUAL":0,"channel":[{"TIME":500400,"STATE":1},{"TIME":250000,"STATE":1}]})");
    const auto values = slot->getParameters();
    ASSERT_EQ(values.count("[1]TIME"), 1u) << ::testing::PrintToString(values);
    rig.device->markChanged(true);
    bool impulseChanged = false;
    bool changed = false;
    // Rounded times, the ignored names and the second channel's state in single mode are no change.
    Values live{{"[1]TIME", 500000}, {"[2]TIME", 250000},  {"[2]STATE", 0},
                {"preset dirty", 1}, {"preset number", 9}, {"MS/BPM", 0}};
    state->mLastPresetDirty = false;
    rig.device->pollingSystemJQ(state->currentPresetCopyWithUUID(), live, impulseChanged, slot, values, changed);
    EXPECT_FALSE(changed);
    EXPECT_EQ(slotValue(*slot, "[2]STATE"), 0) << "the slot takes the value all the same";
    EXPECT_TRUE(state->mLastPresetDirty.load());

    // Saved on the pedal: "preset dirty" 1 -> 0 clears the marks.
    live["preset dirty"] = 0;
    live["[1]TIME"] = 600000;
    rig.device->pollingSystemJQ(state->currentPresetCopyWithUUID(), live, impulseChanged, slot, slot->getParameters(),
                                changed);
    EXPECT_FALSE(changed);
    EXPECT_FALSE(slot->getIsChanged());
    EXPECT_FALSE(rig.device->isChanged());
    EXPECT_EQ(slotValue(*slot, "[1]TIME"), 600000);
    EXPECT_FALSE(state->mLastPresetDirty.load());
    EXPECT_FALSE(impulseChanged);
}

// The current slot read again from the pedal's preset document (and so made
// current again, heard by the pedal as it is) and the live state as the polls
// take it from the pedal's state reports, each in the model's own names:
// nothing differs until a knob turns on the pedal.
TEST(DCDevicePolling, AJQSlotReadFromThePedalIsUnchangedUntilAKnobTurnsOnIt)
{
    struct Case {
        const char* model;
        const char* knob; // a channel 1 knob as the model names it
    } cases[] = {{"Parrow JQ", "[1]MIX"}, {"Cendral JQ", "[1]Mix"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        PollingRig rig(c.model);
        rig.device->getCurrentStatePtr()->mCurrentPresetNumber = 0;
        rig.device->readPreset(0);
        ASSERT_TRUE(rig.waitForEvent(4));
        const auto held = rig.device->mPresetList.find(0);
        ASSERT_TRUE(held && *held);
        const auto slot = *held;
        ASSERT_TRUE(slotValue(*slot, c.knob)) << ::testing::PrintToString(slot->getParameters());
        const std::int32_t read = *slotValue(*slot, c.knob);

        // Passes whose comparison runs after the hold-off of the read.
        std::mutex passes;
        std::condition_variable passed;
        int settled = 0;
        rig.device->setPollingPassProbe([&] {
            std::lock_guard lock(passes);
            if (!rig.device->isSelectionSettling())
                ++settled;
            passed.notify_all();
        });
        struct Releaser {
            std::function<void()> atEnd;
            ~Releaser() { atEnd(); }
        } releaser{[&] {
            rig.device->deconstructPolingSystem();
            rig.device->setPollingPassProbe({});
        }};
        rig.device->startPolling();
        {
            std::unique_lock lock(passes);
            ASSERT_TRUE(passed.wait_for(lock, 30s, [&] { return settled >= 3; }));
        }
        EXPECT_FALSE(slot->getIsChanged());
        EXPECT_FALSE(rig.device->isChanged());
        EXPECT_FALSE(rig.device->getCurrentStatePtr()->isChanged());
        const auto badges = rig.badges();
        EXPECT_EQ(std::count(badges.begin(), badges.end(), true), 0) << "the read slot was marked changed";
        EXPECT_EQ(slotValue(*slot, c.knob), read) << "the slot lost what the pedal holds";

        ASSERT_TRUE(rig.rig.responder->turnKnob(*rig.rig.pedal, c.knob, std::to_string(read + 40)));
        EXPECT_TRUE(rig.waitForBadge(true));
        // The badge goes out just before the slot takes its mark: a pass later it has it.
        ASSERT_TRUE(rig.waitForGets(kState, rig.gets(kState) + 2));
        EXPECT_TRUE(slot->getIsChanged());
        EXPECT_EQ(slotValue(*slot, c.knob), read + 40);
    }
}

// Once a pass found nothing to do, a pass whose answers all repeat and
// after which nothing changed compares nothing; whatever changed since is
// compared at the next pass, made on the pedal (its answer differs) or here
// (the slot, with the pedal's answers the same).
TEST(DCDevicePolling, APassComparesNothingUntilSomethingChangedSinceOneFoundNothing)
{
    struct Case {
        const char* model;
        int slot;
        const char* knob;
        bool onThePedal;
    } cases[] = {{"Osmuth", 5, "Level", true},
                 {"Osmuth", 5, "Level", false},
                 {"Cendral JQ", 0, "[1]Mix", true},
                 {"Cendral JQ", 0, "[1]Mix", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) +
                     (c.onThePedal ? ", a knob turned on the pedal" : ", the slot written here"));
        PollingRig rig(c.model);
        const auto slot = rig.pollWithSlot(c.slot);
        const auto comparisons = [&] { return rig.device->pollingComparisons(); };
        bool quiet = false;
        for (int attempt = 0; attempt < 20 && !quiet; ++attempt) {
            const auto made = comparisons();
            ASSERT_TRUE(rig.waitForGets(kState, rig.gets(kState) + 4));
            quiet = comparisons() == made;
        }
        ASSERT_TRUE(quiet) << "every pass compared again";
        EXPECT_FALSE(slot->getIsChanged());
        const auto held = slotValue(*slot, c.knob);
        ASSERT_TRUE(held);

        rig.events.clear();
        const auto made = comparisons();
        if (c.onThePedal)
            ASSERT_TRUE(rig.rig.responder->turnKnob(*rig.rig.pedal, c.knob, std::to_string(*held + 40)));
        else
            slot->updateParameter(c.knob, *held + 40);
        ASSERT_TRUE(rig.waitForBadge(true)) << "the change was never compared";
        EXPECT_GT(comparisons(), made);
        // The slot takes what the pedal plays, whichever side changed.
        EXPECT_EQ(slotValue(*slot, c.knob), c.onThePedal ? *held + 40 : *held);
    }
}

// A report that repeats the last one, which set nothing, sets nothing
// again; but whatever was written here since, the next report sets again
// as the pedal has it.
TEST(DCDevicePolling, ARepeatedReportSetsAgainWhatWasWrittenSince)
{
    struct Case {
        const char* model;
        int slot;
        const char* knob;
    } cases[] = {{"Osmuth", 5, "Level"}, {"Cendral JQ", 0, "[1]Mix"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        PollingRig rig(c.model);
        rig.pollWithSlot(c.slot);
        const auto state = rig.device->getCurrentStatePtr();
        const auto live = [&] { return state->getCurrentStatePresetIDMap().at(c.knob); };
        const std::int32_t pedal = live();
        const auto expressions = state->getExpressionParameters();
        ASSERT_FALSE(expressions.empty());
        auto assignment = expressions.begin()->second;

        // Written here while the pedal's answers repeat.
        ASSERT_TRUE(rig.waitForGets(kState, rig.gets(kState) + 4));
        state->setParametersByPresetParams({{c.knob, pedal + 40}});
        assignment.toe = assignment.toe == 255 ? 200 : 255;
        state->setExpressionParameterValue(assignment);
        ASSERT_TRUE(rig.waitForGets(kState, rig.gets(kState) + 2));
        EXPECT_EQ(live(), pedal);
        EXPECT_EQ(state->getExpressionParameters(), expressions);
    }
}

TEST(DCDevicePolling, ACendralJQImpulseChangeMarksThePreset)
{
    PollingRig rig("Cendral JQ");
    rig.device->mStorageState = DC::DeviceStorageState::LOADED;
    const auto slot = rig.pollWithSlot(0);
    ASSERT_TRUE(rig.waitForGets(kState, 5));
    rig.events.clear();
    ASSERT_TRUE(rig.rig.responder->turnKnob(*rig.rig.pedal, "[1]IMPULSE", R"("/ir/plate.flac")"));
    ASSERT_TRUE(rig.waitForBadge(true));
    EXPECT_EQ(slot->getImpulses()["[1]IMPULSE"], "/ir/plate.flac");
    EXPECT_EQ(rig.device->getImpulsePath(false).channel1, "/ir/plate.flac");
}

// While nothing changes on the pedal, its polls announce nothing: neither
// with a slot that keeps the impulse paths the pedal reports nor with one
// that keeps none, which has nothing to compare them with.
TEST(DCDevicePolling, AnUnchangedCendralJQStateIsNeverAnnouncedWhateverItsSlotKeeps)
{
    for (const bool keepsPaths : {true, false}) {
        SCOPED_TRACE(keepsPaths ? "the slot keeps the impulse paths" : "the slot keeps none");
        PollingRig rig("Cendral JQ");
        std::string state = rig.pedalState();
        ASSERT_NE(state.find(R"("IMPULSE":"/ir/FACTORY/PLATE")"), std::string::npos) << state;
        if (!keepsPaths)
            state = std::regex_replace(state, std::regex(R"("IMPULSE":"[^"]*",?)"), "");
        const auto slot = rig.pollWithSlot(0, state);
        EXPECT_EQ(slot->getImpulses().count("[1]IMPULSE"), keepsPaths ? 1u : 0u);
        // The first passes take the pedal's state in; from then on it stays as it is.
        ASSERT_TRUE(rig.waitForGets(kState, 5));
        drainAnnouncements(*rig.device);
        rig.events.clear();
        const auto asked = rig.gets(kState);
        ASSERT_TRUE(rig.waitForGets(kState, asked + 4));
        drainAnnouncements(*rig.device);
        EXPECT_TRUE(rig.events.of(2).empty()) << rig.events.of(2).size() << " announcements of an unchanged state";
        EXPECT_FALSE(slot->getIsChanged());
        EXPECT_EQ(rig.device->getImpulsePath(false).channel1, "/ir/FACTORY/PLATE");
    }
}

TEST(DCDevicePolling, StopDuringAPassLetsThePassFinish)
{
    PollingRig rig("Halvorn");
    rig.rig.responder->addFault(J::Get, kConfig, Fault{Fault::Kind::Late, 300ms, 2});
    rig.device->startPolling();
    ASSERT_TRUE(rig.waitForGets(kConfig, 1));
    rig.device->stopPolling();
    auto paused = [](const MidiLog::MidiLogEntry& e) {
        return e.operation == MidiLog::Operation::PollingStatusChanged && e.message == "POLL::WAIT_PAUSE";
    };
    auto configAnswered = [](const MidiLog::MidiLogEntry& e) {
        return e.operation == MidiLog::Operation::Receive && e.midiCommand && e.midiCommand->tgt == kConfig;
    };
    ASSERT_TRUE(rig.rig.log.waitForCount(configAnswered, 1)) << "the late settings answer never came";
    // The turns after the pass ask nothing, and the pause is logged once, by
    // the stop, not at every turn (five a second): a second log would come
    // within the wait.
    EXPECT_FALSE(rig.rig.log.waitForCount(paused, 2, 1000ms)) << "each paused turn logged the pause";
    EXPECT_EQ(rig.gets(kState), 1u);
    EXPECT_TRUE(timedOutTargets(rig.rig.log).empty()) << "the settings request was waited for";
}

TEST(DCDevicePolling, AnExceptionInAPassIsLoggedAndPollingGoesOn)
{
    PollingRig rig("Ruvenna");
    std::atomic<bool> thrown{false};
    rig.device->setPollingPassProbe([&thrown] {
        if (!thrown.exchange(true))
            throw std::runtime_error("injected");
    });
    rig.device->startPolling();
    ASSERT_TRUE(rig.rig.log.waitFor(
        [](const MidiLog::MidiLogEntry& e) {
            return e.isError && e.message.find("DCDevice polling pass") != std::string::npos &&
                   e.message.find("injected") != std::string::npos;
        },
        30s));
    const auto before = rig.gets(kState);
    EXPECT_TRUE(rig.waitForGets(kState, before + 2));
    EXPECT_EQ(rig.device->polingState(), Poling::RUNNING);
    rig.device->setPollingPassProbe({});
}

TEST(DCDevicePolling, StoppedIsFinal)
{
    PollingRig rig("Halvorn");
    rig.device->startPolling();
    ASSERT_TRUE(rig.waitForGets(kState, 1));
    rig.device->deconstructPolingSystem();
    EXPECT_EQ(rig.device->polingState(), Poling::STOPPED);
    rig.device->startPolling();
    rig.device->stopPolling();
    rig.device->startPolingThread();
    EXPECT_EQ(rig.device->polingState(), Poling::STOPPED);
    const auto asked = rig.gets(kState);
    rig.device->deconstructPolingSystem();
    EXPECT_EQ(rig.gets(kState), asked);
}

TEST(DCDevicePolling, StoppingTheDeviceEndsAPollThatWaitsForItsAnswer)
{
    PollingRig rig("Halvorn");
    rig.rig.responder->addFault(J::Get, kState, Fault{Fault::Kind::Drop, {}, -1});
    rig.device->startPolling();
    ASSERT_TRUE(rig.waitForGets(kState, 1));
    rig.device->stopInteractions();
    EXPECT_EQ(rig.device->polingState(), Poling::STOPPED);
    // Ended by the close, not waited out: neither the connection nor polling
    // says that the wait ran out.
    for (const auto& e : rig.rig.log.entries()) {
        EXPECT_FALSE(e.isError && e.operation == MidiLog::Operation::WaitingForResponse) << e.message;
        EXPECT_FALSE(isTimeout(e));
    }
}

TEST(DCDevicePolling, NoPollComesBetweenTheSlotRequestsOfAListRead)
{
    PollingRig rig("Osmuth");
    rig.pollWithSlot(5);
    std::promise<void> read;
    rig.device->loadPresets(0, 12, [&](std::shared_ptr<Request>) { read.set_value(); });
    ASSERT_EQ(read.get_future().wait_for(60s), std::future_status::ready);
    const auto asked = rig.gets(kState);

    // A poll already on its way when the read began may still go before the
    // first slot, or just after it (it looked before the read began); from
    // then on the read has the wire to itself.
    std::vector<int> order;
    for (const auto& f : rig.frames([](const Frame& f) { return f.cmd == J::Get; }))
        order.push_back(f.tgt);
    const auto first = std::find(order.begin(), order.end(), kPreset);
    const auto last = std::find(order.rbegin(), order.rend(), kPreset).base();
    ASSERT_NE(first, order.end());
    EXPECT_EQ(std::count(first, last, kPreset), 12);
    EXPECT_LE(std::count_if(first, last, [](int tgt) { return tgt != kPreset; }), 1)
        << "polls between the slot requests";
    EXPECT_TRUE(rig.waitForGets(kState, asked + 2)) << "polling goes on once the list is read";
}
