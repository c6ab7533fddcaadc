/*
 * The tests drive a pedal device, mostly a TestKind made for a chosen model, and compare two
 * traces with what is expected: the published events, which EventRecorder keeps as numeric ids,
 * and the calls the device records instead of sending them, which takeCalls() hands over. Each
 * step is a change to the state, the slot list or the selection, followed by checks of both traces
 * and of the live state. Traces are emptied between steps, so an expectation covers only what ran
 * since the last clear. Many tables reuse one device for all their rows, which makes the order of
 * the rows part of the test. The last test holds an announcement on its own thread to show where a
 * device ends.
 */
#include "DeviceTestSupport.h"
#include "DeviceManager/Discovery/DeviceFactory.h"

#include <cstdio>
#include <future>
#include <latch>
#include <thread>
#include <fstream>
#include <iterator>

using namespace DeviceTest;

namespace {

// Removes the state event, id 2, and keeps the order of the rest: {401, 5, 2, 18, 3} becomes {401,
// 5, 18, 3}. Its callers check event 2 separately, by count or by position, so its place among the
// others does not matter here.
std::vector<int> without2(const std::vector<int>& ids)
{
    std::vector<int> out;
    for (int id : ids)
        if (id != 2)
            out.push_back(id);
    return out;
}

int count(const std::vector<int>& ids, int id) { return static_cast<int>(std::count(ids.begin(), ids.end(), id)); }

// A Ruvenna with three slots read, slot 1 selected.
struct RuvennaFixture : ::testing::Test {
    void SetUp() override
    {
        device = makeDevice(DC::Ruvenna);
        fillSlots(*device, 3);
        // The selection is silent and comes from the pedal's storage. It still leaves events and a
        // transfer call behind, which is why both traces are emptied at the end of the setup.
        device->setCurrentPreset(*device->mPresetList.find(1), false, Source::DEVICE_STORAGE, true);
        // The tests write the current number themselves. Later edits mark the slot with this
        // number as changed, so it has to agree with the preset selected above.
        device->getCurrentStatePtr()->mCurrentPresetNumber = 1;
        events.clear();
        device->takeCalls();
    }
    // The result of find is dereferenced directly, so n must be a slot the list holds. After SetUp
    // these are 0, 1 and 2; a test that needs a higher one has to fill more slots first.
    std::shared_ptr<PedalPreset> slot(int n) { return *device->mPresetList.find(static_cast<std::uint16_t>(n)); }
    // State keys are lower case whatever the spelling of the edited name: a change to "Echo Level"
    // is read back under "echo level".
    int live(const std::string& key) { return device->getCurrentStateIDs().at(key); }

    // Declared before the device, so it is destroyed after the fixture has given up its reference
    // to the device.
    EventRecorder events;
    std::shared_ptr<TestKind> device;
};

} // namespace

// A device made without a model has neither device info nor a state, so code that gets one must
// check both. Its history selection starts at -5, which cannot be confused with 0, the first
// entry.
TEST(BaseDevice, DefaultConstructionLeavesTheKindToFillIn)
{
    auto device = std::make_shared<DC::BaseDevice>();
    EXPECT_FALSE(device->DeviceInfo());
    EXPECT_FALSE(device->getCurrentStatePtr());
    EXPECT_EQ(device->fidpid(), 0u);
    EXPECT_EQ(device->getName(), "Undefined pedal");
    EXPECT_EQ(device->mSelectedHistoryIndex.load(), -5);
}

TEST(BaseDevice, VirtualPedals)
{
    // No model gives a null pointer, not an empty device.
    EXPECT_FALSE(DeviceFactory::createVirtualPedal(DC::None, 0));
    for (auto type : {DC::Ruvenna, DC::Parrow, DC::CendralJQ, DC::Tindle}) {
        const auto device = DeviceFactory::createVirtualPedal(type, 7);
        ASSERT_TRUE(device);
        EXPECT_TRUE(device->isVirtual());
        EXPECT_FALSE(device->isHardwareConnected());
        EXPECT_EQ(device->fidpid(), static_cast<std::uint32_t>(type));
        // A search backwards from position 0 can only match at the start, so a result of 0 means
        // the name begins with this prefix.
        EXPECT_EQ(device->getName().rfind("Virtual ", 0), 0u);
        EXPECT_FALSE(device->getSharedPtr());
        EXPECT_TRUE(device->getCurrentStatePtr());
    }
    // The current state starts from the model's first sample preset.
    EXPECT_EQ(DeviceFactory::createVirtualPedal(DC::Ruvenna, 0)->getCurrentStateIDs().at("echo level"), 123);
    // Without a parameter structure: no parameters and a default state.
    EXPECT_TRUE(DeviceFactory::createVirtualPedal(DC::Tindle, 0)->mParameters.empty());
    // An installed factory makes the kind.
    DeviceFactory::setVirtualPedalFactory([](DC::DeviceType type) { return std::make_shared<TestKind>(type); });
    EXPECT_TRUE(std::dynamic_pointer_cast<TestKind>(DeviceFactory::createVirtualPedal(DC::Quor, 0)));
    // The factory is shared by the whole process. Left installed, it would hand a TestKind to
    // every later test that asks for a virtual pedal.
    DeviceFactory::setVirtualPedalFactory({});
}

TEST(BaseDevice, FileSystemOperationsAreNotSupported)
{
    const auto device = makeDevice(DC::Parrow);
    // Turns a call into the text of the runtime_error it throws. A call that returns normally
    // gives "no error", which matches none of the expected texts; another kind of exception passes
    // through and fails the test.
    const auto message = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const std::runtime_error& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    // The texts are compared letter for letter, spelling included, so a change of wording in the
    // device has to be made here too.
    EXPECT_EQ(message([&] { device->getFileTree({}, nullptr); }), "getFileTree not suported for this device");
    EXPECT_EQ(message([&] { device->createFolder("a", "b", {}); }), "createFolder not suported for this device");
    EXPECT_EQ(message([&] { device->remove("a", {}); }), "remove not suported for this device");
    EXPECT_EQ(message([&] { device->move("a", "b", {}); }), "move not suported for this device");
    EXPECT_EQ(message([&] { device->setImpulse("a", "b"); }), "setImpulse not suported for this device");
}

TEST(BaseDevice, ParameterStructIsCachedAndShared)
{
    const auto device = makeDevice(DC::Quor);
    const auto first = device->getParameterStruct();
    const auto second = device->getParameterStruct();
    ASSERT_FALSE(first.empty());
    // Both calls return a list of their own, but the entries are the same objects: a change made
    // to a record through one list shows in the other.
    EXPECT_EQ(first.front(), second.front());
    EXPECT_TRUE(first.front()->displayMapper);
}

TEST(BaseDevice, LogSectionOfThePedal)
{
    const auto device = makeDevice(DC::Ruvenna);
    device->setSerialNumber("SN1");
    // Written directly and not through markChanged, so the log section is tested without the badge
    // event.
    device->mChanged = true;
    MidiLog::MidiLogEntry entry;
    device->collectLogData(entry);
    ASSERT_TRUE(entry.pedal);
    EXPECT_EQ(entry.pedal->serial, "SN1");
    EXPECT_EQ(entry.pedal->fidpid, device->fidpid());
    EXPECT_TRUE(entry.pedal->dirty);
    EXPECT_FALSE(entry.pedal->connected);
}

// ---- a scripted sequence and the events it publishes ----

TEST_F(RuvennaFixture, ScriptedSequencePublishesItsEventsInOrder)
{
    device->getCurrentStatePtr()->mCurrentPresetNumber = 2; // as a kind does when the pedal selects it
    device->setCurrentPreset(slot(2), true, Source::DEVICE_STORAGE, false);
    auto ids = events.ids();
    EXPECT_EQ(without2(ids), (std::vector<int>{401, 5, 18, 3})); // 18: "Bypass" of the preset is on
    EXPECT_EQ(ids.back(), 2);
    // The record is emptied as it is returned, so the next takeCalls() in this test reports only
    // what the edit sends.
    EXPECT_EQ(device->takeCalls(), (std::vector<std::string>{"transfer:2"}));
    const auto preset = events.as<EventName::CurrentPresetUpdate>(events.of(3).front());
    EXPECT_EQ(PresetOps::number(*preset.preset), 2);
    EXPECT_FALSE(preset.isChanged);
    const auto state = events.as<EventName::CurrentStateUpdate>(events.of(2).front());
    EXPECT_TRUE(state.needReload);
    EXPECT_EQ(state.device, device);
    events.clear();

    // One edit made in the application does four things: it adds a history entry (6), publishes
    // the value (12), marks the current slot as changed and sends the value to the pedal.
    device->setCurrentStateParameter("Echo Level", 50, Source::APP);
    EXPECT_EQ(events.ids(), (std::vector<int>{6, 12}));
    const auto added = events.as<EventName::SingleHistoryAdded>(events.of(6).front());
    EXPECT_EQ(added.entry.name, "Echo Level");
    EXPECT_EQ(added.entry.finalValue, 50);
    EXPECT_EQ(added.entry.presetNumber, 2);
    const auto parameter = events.as<EventName::SingleParamaterUpdated>(events.of(12).front());
    EXPECT_EQ(parameter.name, "Echo Level");
    EXPECT_EQ(parameter.value, 50);
    EXPECT_EQ(parameter.source, Source::APP);
    EXPECT_FALSE(parameter.isMirrored);
    EXPECT_TRUE(slot(2)->getIsChanged());
    EXPECT_EQ(device->takeCalls(), (std::vector<std::string>{"hw:Echo Level=50"}));
    events.clear();

    device->setCurrentStateParameter("Echo Level", 60, Source::APP); // folds into the last entry
    EXPECT_EQ(events.ids(), (std::vector<int>{7, 12}));
    const auto rewritten = events.as<EventName::SingleHistoryRewrited>(events.of(7).front());
    // Entry 0 is the preset as applied and entry 1 the edit. A second edit of the same parameter
    // keeps the entry's start value and moves only its final value, from 50 to 60, so one step
    // back undoes both.
    EXPECT_EQ(rewritten.index, 1);
    EXPECT_EQ(rewritten.entry.startValue, added.entry.startValue);
    EXPECT_EQ(rewritten.entry.finalValue, 60);
    events.clear();

    device->markChanged(true);
    EXPECT_EQ(events.ids(), (std::vector<int>{401}));
    EXPECT_TRUE(events.as<EventName::PresetChangedBadgeUpdated>(events.of(401).front()).isChanged);
    events.clear();
    // Drops what the second edit sent; otherwise the transfer would not be the first call seen
    // after the history step.
    device->takeCalls();

    device->selectHistory(0); // back to the preset as applied
    ids = events.ids();
    EXPECT_EQ(count(ids, 2), 1);
    // The history event and the state event may end the sequence in either order, so both are
    // accepted as the last one.
    EXPECT_EQ(ids.back() == 5 || ids.back() == 2, true);
    EXPECT_EQ(count(ids, 5), 1);
    EXPECT_EQ(live("echo level"), 123);
    const auto history = events.as<EventName::PedalHistoryUpdate>(events.of(5).front());
    // Going back to entry 0 does not cut the list: the folded edit stays at index 1 and can be
    // selected again.
    EXPECT_EQ(history.history.size(), 2u);
    EXPECT_TRUE(history.completion);
    EXPECT_EQ(device->getSelectedHistoryIndex(), 0);
    const auto calls = device->takeCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "transfer:2");
    // Config settings are sent one by one, state parameters only with the preset.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "hw:Spillover=0"), calls.end());
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "hw:Echo Level=123"), calls.end());
}

// ---- slot list and changed flag ----

// The device's changed mark is its current preset's (slot 1 here): an edit
// of another slot (a paste there) marks that slot alone.
TEST_F(RuvennaFixture, UpdatePresetInList)
{
    // An empty event list stands for a call that must have no effect. The field replaced tells
    // whether the list must hold a different object for the slot afterwards, and deviceChanged is
    // the device's mark after the row.
    struct Case {
        int slot;
        bool changed;
        bool replaced;
        std::vector<int> events;
        bool deviceChanged;
    };
    ASSERT_FALSE(device->isChanged());
    const Case cases[] = {
        {2, true, true, {4, 401}, false}, // another slot: the current preset is not marked
        {1, true, true, {4, 401}, true},  {2, false, true, {4, 401}, true}, // the device flag stays as it was
        {0, true, true, {4, 401}, true},                                    // marked already: it stays
        {127, true, false, {}, true},                                       // reserved: nothing at all
        {9, true, false, {4, 401}, true},                                   // no entry holds slot 9: the list stays
    };
    // The rows run on one device and build on each other: the second one marks it as changed and
    // all later rows expect to find that mark, so they cannot be reordered freely.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        // A copy taken before the call. slotOf supplies the preset to store, so a replacement
        // shows as a different pointer under the same number.
        const auto before = device->getPresetList();
        auto preset = slotOf(*device, c.slot);
        device->updatePresetInList(c.slot, preset, c.changed);
        EXPECT_EQ(events.ids(), c.events);
        EXPECT_EQ(device->isChanged(), c.deviceChanged);
        const auto after = device->getPresetList();
        EXPECT_EQ(after.size(), before.size());
        if (c.replaced) {
            EXPECT_NE(after.at(static_cast<std::uint16_t>(c.slot)), before.at(static_cast<std::uint16_t>(c.slot)));
            EXPECT_EQ(after.at(static_cast<std::uint16_t>(c.slot))->getIsChanged(), c.changed);
        } else {
            EXPECT_EQ(after, before);
        }
        // The reserved row publishes nothing, and front() on its empty result would be invalid.
        if (!c.events.empty()) {
            const auto list = events.as<EventName::PresetListUpdate>(events.of(4).front());
            // The count is the capacity of the model, not the number of slots read: the fixture
            // filled three, and 300 is reported.
            EXPECT_EQ(list.slotCount, 300);
            EXPECT_EQ(list.firstSlot, 0);
            EXPECT_EQ(list.reservedSlots, (std::vector<std::uint16_t>{127, 255}));
        }
        events.clear();
    }
}

TEST_F(RuvennaFixture, MarkChangedIsFrozenOnAReservedPreset)
{
    // Setting the mark to the value it already has is not filtered out: two calls publish two
    // events.
    device->markChanged(true);
    device->markChanged(true);
    EXPECT_EQ(events.ids(), (std::vector<int>{401, 401}));
    events.clear();
    // With reserved slot 255 current, a call to markChanged neither publishes nor changes
    // anything, so the mark set above survives the attempt to clear it.
    device->getCurrentStatePtr()->mCurrentPresetNumber = 255;
    device->markChanged(false);
    EXPECT_TRUE(events.ids().empty());
    EXPECT_TRUE(device->isChanged());
}

TEST(BaseDevice, ExportBufferReachesTheFileAndSurvivesAFailedWrite)
{
    EventRecorder events;
    const auto device = makeDevice(DC::Quor);
    const std::vector<std::uint8_t> bytes{0xF0, 0x00, 0x01, 0x55, 0xF7};
    // The bytes are kept in the device together with the announcement and wait there for a save.
    device->notifyPatchOrBackupLoadedToVector("x.syx", bytes);
    EXPECT_EQ(events.as<EventName::DevicePresetLoadedToVector>(events.of(602).front()).fileName, "x.syx");

    // A path that cannot be opened returns false and leaves the buffer as it was, so the next
    // save, to a valid path, still writes all five bytes.
    EXPECT_FALSE(device->savePatchOrBackupVectorToFile("/nonexistent-dir/x.syx"));
    const std::string path = ::testing::TempDir() + "device-export.syx";
    ASSERT_TRUE(device->savePatchOrBackupVectorToFile(path));
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}), bytes);
    // The successful save used up the buffer. Saving again reports success but truncates the file
    // to nothing, so the result alone does not tell that data was written.
    ASSERT_TRUE(device->savePatchOrBackupVectorToFile(path));
    std::ifstream empty(path, std::ios::binary);
    // A stream iterator equal to the default one is at the end at once, which means the file is
    // empty.
    EXPECT_EQ(std::istreambuf_iterator<char>(empty), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
}

// ---- parameter updates ----

TEST_F(RuvennaFixture, ParameterChangesAndTheSlotFlag)
{
    // All rows edit one device and share its history. The third row gives 7 and not 6 only because
    // the second edited the same parameter just before; the fourth edits another one and adds an
    // entry again.
    struct Case {
        const char* id;
        int value;
        int slotNumber;
        bool slotChangedBefore;
        bool slotChangedAfter;
        std::vector<int> events;
    };
    const Case cases[] = {
        {"Echo Level", 77, 1, false, true, {6, 12}},
        {"Spillover", 1, 1, true, true, {6, 12}},       // a global setting keeps the flag
        {"Spillover", 0, 1, false, false, {7, 12}},     // ... and does not set it (folded entry)
        {"Echo Level", 33, 127, false, false, {6, 12}}, // reserved slots never get it
        {"ON LED", 5, 1, false, false, {}},             // LED states are ignored
        {"No Such", 5, 1, false, false, {12}},          // unknown: published, nothing else
    };
    // Slots 0 to 127 are needed: the reserved row looks up slot 127, which the fixture's three
    // slots do not include.
    fillSlots(*device, 128);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id + std::string(" slot ") + std::to_string(c.slotNumber));
        device->getCurrentStatePtr()->mCurrentPresetNumber = c.slotNumber;
        slot(c.slotNumber)->setIsChanged(c.slotChangedBefore, "test");
        device->mPollSkipRounds = 0;
        device->setCurrentStateParameter(c.id, c.value, Source::APP);
        EXPECT_EQ(slot(c.slotNumber)->getIsChanged(), c.slotChangedAfter);
        EXPECT_EQ(events.ids(), c.events);
        // Every row that publishes something raises the count from 0 to 2, even the unknown name.
        // The ignored LED row leaves it at 0.
        EXPECT_EQ(device->mPollSkipRounds.load(), c.events.empty() ? 0 : 2);
        events.clear();
    }
}

// Changing a global setting and changing it back must not clear the mark left by an earlier edit
// of the preset, neither on the current state nor on the slot.
TEST_F(RuvennaFixture, AnEditIsNotLostByALaterGlobalChange)
{
    device->setCurrentStateParameter("Echo Level", 80, Source::APP);
    EXPECT_TRUE(device->getCurrentStatePtr()->isChanged());
    device->setCurrentStateParameter("Spillover", 1, Source::APP);
    EXPECT_TRUE(device->getCurrentStatePtr()->isChanged());
    EXPECT_TRUE(slot(1)->getIsChanged());
    device->setCurrentStateParameter("Spillover", 0);
    EXPECT_TRUE(device->getCurrentStatePtr()->isChanged());
}

// Being virtual stops only the sending. The edit still reaches the live state, and that works
// without any slots filled.
TEST(BaseDevice, VirtualPedalSendsNothing)
{
    EventRecorder events;
    auto device = std::make_shared<TestKind>(DC::Ruvenna);
    device->mIsVirtual = true;
    device->setCurrentStateParameter("Echo Level", 10, Source::APP);
    EXPECT_TRUE(device->takeCalls().empty());
    EXPECT_EQ(device->getCurrentStateIDs().at("echo level"), 10);
}

TEST(BaseDevice, MaximumOfAParameter)
{
    // Hand-made records are passed in, so the results depend on the parameter types below and not
    // on the model's own list.
    DCDeviceParameters records;
    auto add = [&](const std::string& id, std::shared_ptr<DCParameterType> type) {
        auto r = std::make_shared<DCDeviceParameter>();
        r->identifier = id;
        r->type = std::move(type);
        records.push_back(r);
    };
    auto choice = std::make_shared<ChoiceDCParameter>();
    choice->choices = {{0, "a"}, {1, "b"}, {2, "c"}};
    auto range = std::make_shared<ContinuousDCParameter>();
    range->end = 100;
    add("[1]On", std::make_shared<BooleanDCParameter>());
    add("[1]Pick", choice);
    add("[1]Mix", range);
    add("[1]Path", std::make_shared<PathDCParametr>());
    const auto device = makeDevice(DC::CendralJQ);
    // Names are matched without regard to case: "[1]on" finds "[1]On". A boolean gives 1, a choice
    // its highest value and a continuous parameter its end.
    EXPECT_EQ(device->getMaxParam("[1]on", "", records), 1);
    // With a knob as the name and the boolean as its second argument the result is 2, not the 1
    // that the boolean gives on its own.
    EXPECT_EQ(device->getMaxParam("[1]Param1", "[1]ON", records), 2);
    EXPECT_EQ(device->getMaxParam("[1]Pick", "", records), 2);
    EXPECT_EQ(device->getMaxParam("[1]Mix", "", records), 100);
    EXPECT_EQ(device->getMaxParam("[1]Path", "", records), 255);
    // An unknown name gives 255, the same as a path parameter, so a caller cannot tell from the
    // result that nothing was found.
    EXPECT_EQ(device->getMaxParam("nothing", "", records), 255);
}

TEST(BaseDevice, KnobsMirrorTheirAssignedParameters)
{
    EventRecorder events;
    const auto device = makeDevice(DC::CendralJQ);
    // The four places are Param1 and Param2 of channel 1, then Param1 and Param2 of channel 2. An
    // empty string leaves a knob unassigned, here Param1 of channel 2.
    device->knobs = DC::BaseDevice::KnobAssignment{"[1]Mix", "[1]Mix", "", "[2]Mix"};
    const auto max = device->getMaxParam("[1]Mix", "", device->getParameterStruct());
    // A knob shows value * 255 / maximum, so the test needs a maximum above zero. At the maximum
    // itself the knob stands at 255.
    ASSERT_GT(max, 0);
    device->setCurrentStateParameter("[1]Mix", max, Source::APP);
    // Assigned to both knobs of channel 1: only Param1 follows.
    EXPECT_EQ(device->getCurrentStateIDs().at("[1]param1"), 255);
    // The pedal is sent the parameter only: its "Param1" names the parameter,
    // and its knob follows by itself.
    EXPECT_EQ(device->takeCalls(), (std::vector<std::string>{"hw:[1]Mix=" + std::to_string(max)}));
    // The knob's update is published before that of the edited parameter, and only the knob's is
    // flagged as mirrored, which lets a receiver tell a follower from the edit itself.
    const auto updates = events.of(12);
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(events.as<EventName::SingleParamaterUpdated>(updates[0]).name, "[1]Param1");
    EXPECT_TRUE(events.as<EventName::SingleParamaterUpdated>(updates[0]).isMirrored);
    EXPECT_EQ(events.as<EventName::SingleParamaterUpdated>(updates[1]).name, "[1]Mix");

    // Param2 does not follow the shared parameter but can still move it. Since the move came from
    // the pedal, nothing is sent back.
    device->setCurrentStateParameter("[1]Param2", 0, Source::DEVICE); // moving Param2 moves the parameter
    EXPECT_EQ(device->getCurrentStateIDs().at("[1]mix"), 0);
    EXPECT_TRUE(device->takeCalls().empty());
    device->setCurrentStateParameter("[2]Param2", 255, Source::APP);
    const auto max2 = device->getMaxParam("[2]Mix", "", device->getParameterStruct());
    EXPECT_EQ(device->getCurrentStateIDs().at("[2]mix"), max2);
    // A knob moved in the application moves its parameter on the pedal.
    EXPECT_EQ(device->takeCalls(), (std::vector<std::string>{"hw:[2]Mix=" + std::to_string(max2)}));
}

TEST(BaseDevice, AssignableKnobsOfTheLargeModels)
{
    EventRecorder events;
    const auto device = makeDevice(DC::Tessaly);
    device->legacy = true;
    // The first of the pair is the parameter driven by knob "9"; the second is left unassigned.
    device->legacyKnobs = std::make_pair(std::string("18"), std::string());
    const auto max = device->getMaxParam("18", "", device->getParameterStruct());
    ASSERT_EQ(max, 127);
    // Knob and parameter both run to 127 here, so values pass over unchanged, 64 as 64, without
    // the scaling to 255 used on the JQ model.
    device->setCurrentStateParameter("9", 127, Source::APP);
    EXPECT_EQ(device->getCurrentStateIDs().at("18"), 127);
    device->setCurrentStateParameter("9", 64, Source::APP);
    EXPECT_EQ(device->getCurrentStateIDs().at("18"), 64);
    device->setCurrentStateParameter("18", 127, Source::APP); // the knob follows its parameter
    EXPECT_EQ(device->getCurrentStateIDs().at("9"), 127);
    // The time parameter takes the time-history road.
    device->setCurrentStateParameter("17", 40, Source::DEVICE);
    EXPECT_EQ(device->timeHistoryStart, 0);
    // The recorder was never cleared in this test, so this also covers the knob edits above: none
    // of them added an ordinary history entry.
    EXPECT_TRUE(events.of(6).empty());
}

TEST(BaseDevice, ExpressionAssignments)
{
    EventRecorder events;
    const auto jq = makeDevice(DC::CendralJQ);
    // With false as the second field the JQ model keeps the assignment and sets its heel to -1 in
    // place of the 3 passed in. The change came from the application, so it is also sent.
    jq->updateExpressionParameter("[1]Mix", {"[1]Mix", false, 3, 4}, Source::APP);
    EXPECT_EQ(jq->getCurrentStatePtr()->getExpressionParameters().at("[1]Mix").heel, -1);
    EXPECT_EQ(jq->mPollSkipRounds.load(), 5);
    EXPECT_EQ(jq->takeCalls(), (std::vector<std::string>{"expr:1"}));

    const auto quor = makeDevice(DC::Quor);
    // A heel below the range is raised to 0 before it is stored.
    quor->updateExpressionParameter("Mix", {"Mix", true, -5, 300}, Source::DEVICE);
    EXPECT_EQ(quor->getCurrentStatePtr()->getExpressionParameters().at("Mix").heel, 0);
    // Here the same false removes the assignment altogether, so code that reads the map has to
    // cope with both forms: a missing entry and a heel of -1.
    quor->updateExpressionParameter("Mix", {"Mix", false, 0, 0}, Source::DEVICE);
    EXPECT_EQ(quor->getCurrentStatePtr()->getExpressionParameters().count("Mix"), 0u);
    EXPECT_TRUE(quor->takeCalls().empty());
    // One update came from the JQ device and two from the Quor, so index 1 is the one with the
    // raised heel: the event carries the stored value and not the -5 passed in.
    const auto expression = events.of(15);
    ASSERT_EQ(expression.size(), 3u);
    EXPECT_EQ(events.as<EventName::SingleExpressionParamaterUpdated>(expression[1]).parameter.heel, 0);
}

// ---- current preset selection ----

TEST_F(RuvennaFixture, SelectionBySource)
{
    // The source decides whether the preset is sent: a selection made on the pedal itself is not
    // transferred back and leaves the skip count at 0. Silence leaves out events 3 and 2, but the
    // changed badge, the history event and the transfer remain.
    struct Case {
        Source source;
        bool silent;
        std::vector<std::string> calls;
        std::vector<int> direct;
        int stateEvents;
        int skipRounds;
    };
    const Case cases[] = {
        {Source::APP, false, {"transfer:2"}, {401, 5, 18, 3}, 1, 5}, // 18: the interface's first values
        {Source::DEVICE_STORAGE, false, {"transfer:2"}, {401, 5, 3}, 1, 5},
        {Source::DEVICE, false, {}, {401, 5, 3}, 1, 0},
        {Source::APP, true, {"transfer:2"}, {401, 5}, 0, 5},
    };
    for (const auto& c : cases) {
        // Reset for each row, otherwise the 5 of an earlier row would hide that a selection from
        // the pedal sets nothing.
        device->mPollSkipRounds = 0;
        device->setCurrentPreset(slot(2), true, c.source, c.silent);
        const auto ids = events.ids();
        EXPECT_EQ(without2(ids), c.direct);
        EXPECT_EQ(count(ids, 2), c.stateEvents);
        EXPECT_EQ(device->takeCalls(), c.calls);
        EXPECT_EQ(device->mPollSkipRounds.load(), c.skipRounds);
        events.clear();
    }
}

TEST_F(RuvennaFixture, BlankSlotBecomesPresetWithItsNumber)
{
    auto blank = slotOf(*device, 12);
    PresetOps::setBlank(*blank, true);
    // A blank preset is given a name made from its number, and its selection is announced by event
    // 33 with that number as the index.
    device->setCurrentPreset(blank, false, Source::DEVICE_STORAGE, false);
    EXPECT_EQ(device->getCurrentStatePtr()->getPresetName(), "Preset 12");
    const auto selected = events.of(33);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(events.as<EventName::PresetSelection>(selected.front()).index, 12);
    events.clear();
    // The first accepted change clears the blank mark and announces the state.
    device->setCurrentStateParameter("Echo Level", 5, Source::APP);
    EXPECT_FALSE(device->getCurrentStatePtr()->isCurrentPresetBlank());
    EXPECT_EQ(count(events.ids(), 2), 1);
    events.clear();

    auto live = slotOf(*device, 301); // the live preset index is an ordinary preset
    PresetOps::setBlank(*live, true);
    device->setCurrentPreset(live, false, Source::DEVICE, false);
    // The preset is marked blank like the one above, yet no event 33 follows for index 301.
    EXPECT_TRUE(events.of(33).empty());
}

TEST(BaseDevice, ByteOpcodePresetWithTimeZeroIsRepairedNotSavedOver)
{
    EventRecorder events;
    const auto device = makeDevice(DC::Parrow);
    auto preset = std::make_shared<Preset>();
    preset->deviceType = DC::Parrow;
    preset->number = 4;
    preset->setJsonParameters(JSON_Parser::mockPresetCendralByIndex(0)); // holds "time":0
    device->setCurrentPreset(preset, false, Source::APP, false);
    const auto calls = device->takeCalls();
    // The whole record is compared, so a save of the repaired preset would fail here: the repair
    // goes out with the transfer and overwrites nothing on the pedal.
    EXPECT_EQ(calls, (std::vector<std::string>{"transfer:4"}));
    ASSERT_EQ(device->transferred.size(), 1u);
    EXPECT_NE(PresetOps::json(*device->transferred[0]).find("\"time\":1"), std::string::npos);
    // The text search above would also accept a time such as 1.5 or 10; reading the value back
    // pins it to exactly 1.
    EXPECT_EQ(PresetOps::getTime(*device->transferred[0]), 1.0f);
}

TEST(BaseDevice, NoHistoryForSelectionsOnJQModelsAndVirtualPedals)
{
    EventRecorder events;
    for (auto type : {DC::CendralJQ, DC::Quor}) {
        const auto device = makeDevice(type);
        if (type == DC::Quor)
            device->mIsVirtual = true;
        // The current preset is selected again, and nothing is recorded on either device: the
        // first is a JQ model, the second is virtual.
        device->setCurrentPreset(device->getCurrentPreset(), true, Source::APP, false);
        EXPECT_EQ(device->history().size(), 0u);
    }
    EXPECT_TRUE(events.of(5).empty());
}

TEST_F(RuvennaFixture, DetectInitialChanges)
{
    device->mChanged = true;
    device->detectInitialChanges(nullptr, slot(1), true); // nothing compared: the flag stays
    EXPECT_TRUE(device->isChanged());
    EXPECT_TRUE(events.ids().empty());

    auto live = device->getCurrentPreset();
    // A comparison that finds no difference clears the mark, and this is published as a badge
    // event.
    device->detectInitialChanges(live, slot(1), false); // equal
    EXPECT_FALSE(device->isChanged());
    EXPECT_EQ(events.ids(), (std::vector<int>{401}));
    events.clear();

    device->setCurrentStateParameter("Echo Level", 1, Source::DEVICE);
    // Stores the edit in the current preset, so that the copy taken next differs from the slot
    // read below.
    device->saveCurrentStateToCurrentPreset();
    live = device->getCurrentPreset();
    auto read = slotOf(*device, 2);
    PresetOps::setJson(*read, JSON_Parser::mockPresetRuvennaByIndex(0));
    device->detectInitialChanges(live, read, true);
    EXPECT_TRUE(device->isChanged());
    EXPECT_TRUE(read->getIsChanged());
    // When the two differ, the live values and name are copied into the preset that was read, and
    // it is marked as changed. The unsaved edit therefore survives in the slot and is not replaced
    // by what the pedal had stored.
    EXPECT_EQ(PresetOps::getParameters(*read), PresetOps::getParameters(*live));
    EXPECT_EQ(read->getName(), device->getCurrentStatePtr()->getPresetName());
    EXPECT_EQ(device->takeCalls().back(), "writeAvailability");

    auto reserved = slotOf(*device, 127);
    PresetOps::setJson(*reserved, JSON_Parser::mockPresetRuvennaByIndex(0));
    // The live preset differs from this one as well, but for a reserved slot the device's mark
    // ends up cleared, the opposite of the result for slot 2.
    device->detectInitialChanges(live, reserved, false);
    EXPECT_FALSE(device->isChanged());
}

TEST_F(RuvennaFixture, BecomingCurrentAnnouncesEverything)
{
    device->deviceBecomeCurrent();
    const auto ids = events.ids();
    EXPECT_EQ(without2(ids), (std::vector<int>{18, 11, 5, 3}));
    EXPECT_EQ(count(ids, 2), 1);
    EXPECT_EQ(device->getActiveControl(), "none");
    const auto editor = events.as<EventName::EditorInfoUpdated>(events.of(11).front());
    EXPECT_FALSE(editor.parameters.empty());
    EXPECT_EQ(events.as<EventName::InterfaceInformationUpdate>(events.of(18).front()).values.at("Bypass"), 1);
    // On this model "19" is not taken over: the active control stays "none".
    device->setActiveControl("19");
    EXPECT_EQ(device->getActiveControl(), "none");
}

// ---- announcements and changes made on the pedal ----

TEST_F(RuvennaFixture, ChangesMadeOnThePedalAreRecordedAtTheNextAnnouncement)
{
    // The presets must count as loaded and the last known values must be empty, so that the first
    // announcement has nothing to compare with and only records where tracking starts.
    device->mAllPresetsLoaded = true;
    device->mLastParameterValues.clear();
    device->notifyCurrentState("first", false, false); // sets the base, reports nothing
    EXPECT_EQ(events.ids(), (std::vector<int>{2}));
    EXPECT_TRUE(device->mHistoryTracking.load());
    events.clear();
    device->takeCalls();

    // Writes the value into the state without an event or a history entry, as a change made on the
    // pedal would. Only the comparison at the next announcement finds it.
    device->getCurrentStatePtr()->setGlobalValue("Echo Level", 9);
    device->notifyCurrentState("one", false, false);
    EXPECT_EQ(events.ids(), (std::vector<int>{2, 6}));
    EXPECT_EQ(device->takeCalls(), (std::vector<std::string>{"active:echo level"}));
    events.clear();

    device->getCurrentStatePtr()->setGlobalValue("Mechanics", 9);
    device->getCurrentStatePtr()->setGlobalValue("Repeats", 9);
    device->getCurrentStatePtr()->setGlobalValue("Spillover", 1); // not in the preset
    device->notifyCurrentState("two", false, false);
    const auto ids = events.ids();
    // The state goes out first, then one history entry for each preset parameter that changed.
    // Three values were written, but the global setting gets no entry.
    EXPECT_EQ(ids, (std::vector<int>{2, 6, 6}));
    EXPECT_EQ(events.as<EventName::SingleHistoryAdded>(events.of(6)[0]).entry.name, "Mechanics");
    // A single change made its parameter the active control. With several at once the choice stays
    // where it was, on "echo level", and is reported again.
    EXPECT_EQ(device->takeCalls(), (std::vector<std::string>{"active:echo level"}));
    EXPECT_EQ(device->getActiveControl(), "echo level");
}

TEST(BaseDevice, AnnouncementsKeepTheirOrder)
{
    EventRecorder events;
    const auto device = makeDevice(DC::Quor);
    for (int i = 0; i < 5; ++i)
        device->notifyCurrentState("n" + std::to_string(i), i % 2 == 0, false);
    const auto states = events.of(2);
    ASSERT_EQ(states.size(), 5u);
    // The reload flag alternates, true for 0, 2 and 4, so two neighbouring announcements that
    // changed places would be noticed.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(events.as<EventName::CurrentStateUpdate>(states[static_cast<std::size_t>(i)]).needReload, i % 2 == 0);
}

TEST(BaseDevice, OsmuthLedOverrides)
{
    struct Case {
        // A "fav led" of 11 is replaced by a value chosen from the trim: 3 up to 85, 8 from 86 to
        // 170 and 4 from 171. A value of 8 becomes 4 whatever the trim, and 5 is left as it is.
        int fav, trim, expected;
    };
    for (const auto& c :
         {Case{11, 85, 3}, Case{11, 86, 8}, Case{11, 170, 8}, Case{11, 171, 4}, Case{8, 0, 4}, Case{5, 0, 5}}) {
        auto record = std::make_shared<DTO::CurrentStateUpdatedDTO>();
        record->fidpid = 0x1303;
        record->state = {{"fav led", c.fav}, {"level trim", c.trim}, {"on led", 8}};
        overrideLEDs(record);
        EXPECT_EQ(record->state.at("fav led"), c.expected) << c.fav << "/" << c.trim;
        EXPECT_EQ(record->state.at("on led"), 4);
    }
    // The next id up shows that the override is tied to the one model: the same "on led" of 8
    // stays 8.
    auto other = std::make_shared<DTO::CurrentStateUpdatedDTO>();
    other->fidpid = 0x1304;
    other->state = {{"on led", 8}};
    overrideLEDs(other);
    EXPECT_EQ(other->state.at("on led"), 8);
}

TEST(BaseDevice, JQDisplayTextAndKnobValues)
{
    // The bank is the number halved and the letter its remainder: 25 / 2 is 12 with 1 left, so
    // "12B", while 24 leaves nothing and gives "12A".
    EXPECT_EQ(DC::BaseDevice::displayText(0, "Hall"), "0A Hall");
    EXPECT_EQ(DC::BaseDevice::displayText(25, "X"), "12B X");
    EXPECT_EQ(DC::BaseDevice::displayText(24, "X"), "12A X");

    EventRecorder events;
    const auto device = makeDevice(DC::CendralJQ);
    // A knob's value is the assigned parameter's value scaled to 0..255 by the parameter's maximum:
    // "[1]Mix" is continuous over the document's range 0..255, "BOOST" an integer of 0..60.
    device->knobs = DC::BaseDevice::KnobAssignment{"[1]Mix", "", "BOOST", ""};
    EXPECT_EQ(device->getMaxParam("[1]Mix", "", device->getParameterStruct()), 255);
    EXPECT_EQ(device->getMaxParam("BOOST", "", device->getParameterStruct()), 60);
    device->getCurrentStatePtr()->setGlobalValue("[1]Mix", 40);
    device->getCurrentStatePtr()->setGlobalValue("BOOST", 30);
    // The display text comes from this number and from the name of the slot it points to, so slot
    // 3 must be in the list before the announcement. 3 / 2 is 1 with 1 left, hence "1B".
    device->getCurrentStatePtr()->setGlobalValue("preset number", 3);
    auto slot = slotOf(*device, 3);
    device->mPresetList.set(3, slot);
    device->notifyCurrentState("jq", false, false);
    const auto state = events.as<EventName::CurrentStateUpdate>(events.of(2).front());
    EXPECT_EQ(state.state.at("[1]param1"), 40);
    EXPECT_EQ(state.state.at("[2]param1"), 127) << "30 * 255 / 60, truncated";
    EXPECT_EQ(state.state.at("[1]param2"), 0) << "no parameter assigned";
    const auto display = events.of(17);
    ASSERT_EQ(display.size(), 1u);
    EXPECT_EQ(events.as<EventName::DisplayUpdate>(display.front()).text, "1B Slot 3");
}

namespace {

// A Cendral JQ whose announcement stops where it reads the knob assignment
// until the test lets it go, and which reports the thread it ends on.
class HeldAnnouncement : public TestKind {
public:
    // Only a reference to the promise is kept, so the promise has to outlive the device, whichever
    // thread destroys it.
    HeldAnnouncement(std::promise<std::thread::id>& ended) : TestKind(DC::CendralJQ), ended_(ended) {}
    // Runs on the thread that drops the last reference, so the id it reports is the answer the
    // test waits for.
    ~HeldAnnouncement() override { ended_.set_value(std::this_thread::get_id()); }

    std::optional<KnobAssignment> jqKnobAssignment() const override
    {
        // Tells the test that the announcement has begun, then blocks until it is released. A
        // latch counts down only once, so one object can serve a single announcement.
        entered.count_down();
        released.wait();
        return std::nullopt;
    }

    // Mutable because the overridden method that uses them is const.
    mutable std::latch entered{1};
    mutable std::latch released{1};

private:
    std::promise<std::thread::id>& ended_;
};

} // namespace

TEST(BaseDevice, LastReferenceEndingOnItsOwnQueueEndsTheDeviceThere)
{
    std::promise<std::thread::id> ended;
    auto endedOn = ended.get_future();
    auto device = std::make_shared<HeldAnnouncement>(ended);
    // The device is given a handle to itself. This cannot be an owning one, or the device would
    // never end and the wait below would time out.
    device->setSharedPtr(device);
    device->notifyCurrentState("held", false, false);
    device->entered.wait(); // the announcement now holds the only other reference
    // Taken before the reset, since the shared pointer is null afterwards. The blocked
    // announcement keeps the object alive, so the raw pointer is valid until the release and must
    // not be used after it.
    auto* const held = device.get();
    device.reset();
    held->released.count_down();

    // The limit turns a device that never ends into a failed test. Asking for the result straight
    // away would block for good in that case.
    ASSERT_EQ(endedOn.wait_for(30s), std::future_status::ready);
    EXPECT_NE(endedOn.get(), std::this_thread::get_id());
}
