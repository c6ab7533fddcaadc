#include "Core/5-Devices/DeviceManager/DCDevice/PresetFlowRig.h"

#include "Logger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <set>

using namespace PresetFlow;
using Poling = DC::DCDevice::PolingState;

namespace {

std::vector<int> slotsOf(const std::vector<Frame>& frames)
{
    std::vector<int> out;
    for (const auto& frame : frames)
        out.push_back(PresetFlowRig::slotOf(frame));
    return out;
}

TEST(DCDevicePresetReads, AWholeReadLeavesTheManualModeSlotsToPlaceholders)
{
    PresetFlowRig pedal("Ruvenna");
    pedal.rig.responder->withStore([&](PedalSim::JsonPedalStore& store) {
        store.setSlot(127, pedal.body("Not to be read"));
        store.setSlot(2, pedal.body("Two", R"({"Mix":2})"));
    });
    pedal.putSlot(2, "Stale", true);
    pedal.device->mCurrentState->mCurrentPresetNumber = 2;
    pedal.events.clear();

    pedal.device->readAndUpdatePresetList();
    ASSERT_TRUE(pedal.waitForEvent(4, 2, 60s)) << "the list is published empty, then read";
    EXPECT_EQ(pedal.device->mStorageState.load(), DC::DeviceStorageState::LOADED);
    // Polling starts once the read list is published.
    EXPECT_TRUE(pedal.rig.log.waitFor([](const MidiLog::MidiLogEntry& e) {
        return e.operation == MidiLog::Operation::PollingStatusChanged && e.message == "POLL::RUNNING";
    }));

    // The current slot is reloaded first (and, made current again, sent to the
    // pedal's live state), then every slot but 127 and 255 is asked for once.
    const auto loads = pedal.frames(PresetFlowRig::is(J::Load, kPreset));
    ASSERT_GE(loads.size(), 1u);
    EXPECT_EQ(slotsOf(loads), std::vector<int>(loads.size(), 2));
    auto asked = slotsOf(pedal.frames(PresetFlowRig::is(J::Get, kPreset)));
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), 2);
    asked.erase(asked.begin());
    std::vector<int> expected;
    for (int slot = 0; slot < 300; ++slot)
        if (slot != 127 && slot != 255)
            expected.push_back(slot);
    EXPECT_EQ(asked, expected);

    for (const std::uint16_t reserved : {127, 255}) {
        const auto slot = pedal.device->mPresetList.find(reserved);
        ASSERT_TRUE(slot && *slot);
        EXPECT_EQ((*slot)->getName(), "(manual mode)");
        EXPECT_TRUE(PresetOps::isReserved(**slot));
        EXPECT_TRUE(PresetOps::isBlank(**slot));
        EXPECT_TRUE(pedal.device->mStoredPresetList.find(reserved));
    }
    const auto two = pedal.device->mPresetList.find(2);
    ASSERT_TRUE(two && *two);
    EXPECT_EQ((*two)->getName(), "Two");
    EXPECT_FALSE((*two)->getIsChanged());

    // What was announced, in order: WRITE off, the emptied list, the current
    // slot as read, the read list.
    std::vector<int> order;
    for (const int id : pedal.events.ids())
        if (id == 3 || id == 4 || id == 503)
            order.push_back(id);
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), 503);
    const auto firstList = std::find(order.begin(), order.end(), 4);
    ASSERT_NE(firstList, order.end());
    EXPECT_EQ(std::count(order.begin(), order.end(), 4), 2);
    EXPECT_NE(std::find(firstList, order.end(), 3), order.end());
    EXPECT_EQ(order.back(), 4);
    const auto writeOff = pedal.events.of(503).front();
    EXPECT_FALSE(DeviceTest::EventRecorder::as<DC::Events::EventName::WriteButtonState>(writeOff).isEnabled);
}

TEST(DCDevicePresetReads, ReadingTheCurrentSlotLoadsItFirstAndOneReadRunsAtATime)
{
    PresetFlowRig pedal("Ruvenna");
    pedal.rig.responder->withStore(
        [&](PedalSim::JsonPedalStore& store) { store.setSlot(5, pedal.body("On the pedal", R"({"Mix":5})")); });
    auto edited = pedal.putSlot(5, "Edited", true);
    pedal.device->mCurrentState->mCurrentPresetNumber = 5;
    pedal.device->markChanged(true);
    // Another pedal of this kind on the same connection, never read from otherwise.
    auto other = std::dynamic_pointer_cast<DC::DCDevice>(DeviceFactory::create(pedal.rig.device, nullptr));
    pedal.events.clear();

    pedal.device->readPreset(5);
    other->readPreset(6);
    pedal.device->readPreset(7);
    ASSERT_TRUE(pedal.waitForEvent(4, 1, 30s));
    const auto sent = pedal.frames([](const Frame& f) { return f.tgt == kPreset; });
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0].cmd, J::Load);
    EXPECT_EQ(sent[1].cmd, J::Get);
    EXPECT_EQ(slotsOf(sent), std::vector<int>(sent.size(), 5)) << "only the first read ran";

    const auto slot = pedal.device->mPresetList.find(5);
    ASSERT_TRUE(slot && *slot);
    EXPECT_EQ((*slot)->getName(), "On the pedal");
    EXPECT_FALSE((*slot)->getIsChanged());
    EXPECT_FALSE(pedal.device->isChanged());
    EXPECT_EQ(pedal.device->getCurrentStatePtr()->currentPresetCopy()->getName(), "On the pedal");
    EXPECT_EQ(presetStates(pedal.events), (std::vector<std::map<std::int32_t, PresetState>>{{{5, PresetState::READING}},
                                                                                            {{5, PresetState::IDLE}}}));

    // A manual-mode slot is not read and leaves the turn free for the next read.
    pedal.device->readPreset(127);
    pedal.device->readPreset(8);
    EXPECT_TRUE(pedal.waitForFrames([](const Frame& f) { return f.cmd == J::Get && PresetFlowRig::slotOf(f) == 8; }));
    EXPECT_TRUE(pedal.frames([](const Frame& f) { return PresetFlowRig::slotOf(f) == 127; }).empty());
    other.reset();
}

TEST(DCDevicePresetReads, ASlotThePedalDoesNotAnswerKeepsItsMarksAndTheStorageState)
{
    PresetFlowRig pedal("Ruvenna");
    auto slot = pedal.putSlot(9, "Mine", true);
    pedal.device->mStorageState = DC::DeviceStorageState::LOADED;
    pedal.rig.responder->addFault(J::Get, kPreset,
                                  PedalSim::JsonPedalFault{PedalSim::JsonPedalFault::Kind::Drop, {}, -1});
    pedal.events.clear();

    pedal.device->readPreset(9);
    ASSERT_TRUE(pedal.waitForEvent(4, 1, 30s));
    EXPECT_TRUE(slot->getIsChanged());
    EXPECT_EQ((*pedal.device->mPresetList.find(9))->getName(), "Mine");
    EXPECT_EQ(pedal.device->mStorageState.load(), DC::DeviceStorageState::LOADED);
    EXPECT_EQ(presetStates(pedal.events), (std::vector<std::map<std::int32_t, PresetState>>{{{9, PresetState::READING}},
                                                                                            {{9, PresetState::IDLE}}}));
}

TEST(DCDevicePresetReads, TheScannerLeavesThePedalAloneWhileItsSlotsAreRead)
{
    // A pedal too busy reading out its slots to answer the scanner in time
    // must not be taken for gone: that would end the read with part of the list.
    PresetFlowRig pedal("Osmuth");
    pedal.rig.responder->addFault(J::Get, kPreset,
                                  PedalSim::JsonPedalFault{PedalSim::JsonPedalFault::Kind::Drop, {}, 1});
    pedal.events.clear();
    EXPECT_FALSE(pedal.rig.device->isExcludedFromScan());

    pedal.device->loadAllPresets();
    // Slot 0 goes unanswered: the read waits for it, and the scanner skips the pedal's ports.
    ASSERT_TRUE(pedal.waitForFrames(PresetFlowRig::is(J::Get, kPreset)));
    EXPECT_TRUE(pedal.rig.device->isExcludedFromScan());
    for (int pass = 10; pass < 20; ++pass)
        EXPECT_FALSE(pedal.rig.device->silentAt(pass)) << "taken for gone at pass " << pass;

    ASSERT_TRUE(pedal.waitForEvent(4, 1, 120s)) << "the read list was not published";
    EXPECT_EQ(pedal.device->mStorageState.load(), DC::DeviceStorageState::LOADED);
    EXPECT_EQ(pedal.device->getPresetList().size(), 300u);
    // Once the list is read, a pedal that misses passes is gone again.
    EXPECT_FALSE(pedal.rig.device->isExcludedFromScan());
    EXPECT_FALSE(pedal.rig.device->getState() != 0);
    bool silent = false;
    for (int pass = 30; pass < 40 && !silent; ++pass)
        silent = pedal.rig.device->silentAt(pass);
    EXPECT_TRUE(silent);
}

TEST(DCDevicePresetReads, AModelThatReadsNoListKeepsItsStorageState)
{
    // A device of this kind for a model outside the list (no such pedal speaks this protocol).
    DC::DCDevice offline(DC::Parrow);
    offline.mStorageState = DC::DeviceStorageState::LOADED;
    offline.loadAllPresets();
    EXPECT_EQ(offline.mStorageState.load(), DC::DeviceStorageState::LOADED);
}

TEST(DCDevicePresetReads, PresetNamesCompareWithoutOuterBlanksAndCase)
{
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    for (const Case c : {Case{"Room", "room", true}, Case{"  Room\t", "ROOM ", true},
                         Case{"Big Room", "BigRoom", false}, Case{"", " ", true}}) {
        SCOPED_TRACE(std::string(c.a) + "|" + c.b);
        Preset a, b;
        a.setName(c.a, false);
        b.setName(c.b, false);
        EXPECT_EQ(DC::DCDevice::comparePresetNames(a, b), c.equal);
    }
}

// A READ asked while the whole list is being read (as the presets view asks
// when it first shows, while the pedal's first read runs) is answered by that
// read: no second pass reads every slot again after the list was shown, and
// puts back the pedal's copy of a slot the user changed meanwhile.
TEST(DCDevicePresetReads, AReadAskedWhileTheListIsReadLeavesItToThatRead)
{
    PresetFlowRig pedal("Ruvenna");
    // The pedal holds its answer to slot 10 until the READ has been asked:
    // ahead of its responder, which would answer first.
    std::promise<void> asked;
    auto release = asked.get_future().share();
    pedal.rig.pedal->addFirstHandler(
        [release](const PedalSim::Message& m, PedalSim::SimPedal&) -> std::optional<std::vector<PedalSim::Message>> {
            if (const auto frame = J::parse(m);
                frame && frame->cmd == J::Get && frame->tgt == kPreset && PresetFlowRig::slotOf(*frame) == 10)
                release.wait();
            return std::nullopt;
        });
    Util::Logger::getInstance().getAll();
    pedal.device->loadAllPresets();
    ASSERT_TRUE(pedal.waitForFrames(
        [](const Frame& f) { return f.cmd == J::Get && f.tgt == kPreset && PresetFlowRig::slotOf(f) == 10; }));
    pedal.events.clear();
    pedal.device->readAndUpdatePresetList();
    // The READ's task has run once it has said so, or once it has emptied the list.
    std::string log;
    const auto answered = [&] {
        log += Util::Logger::getInstance().getAll();
        if (log.find("Read request: the list is being read already") != std::string::npos)
            return true;
        const auto& events = pedal.events.store->events;
        return std::any_of(events.begin(), events.end(), [](const auto& e) {
            return e.id() == 4 &&
                   DeviceTest::EventRecorder::as<DC::Events::EventName::PresetListUpdate>(e).presets.empty();
        });
    };
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (!pedal.waitUntil(answered, 20ms) && std::chrono::steady_clock::now() < until) {
    }
    asked.set_value();

    ASSERT_TRUE(
        pedal.waitUntil([&] { return pedal.device->mStorageState.load() == DC::DeviceStorageState::LOADED; }, 120s));
    pedal.rig.hub->drain();
    EXPECT_TRUE(pedal.frames(PresetFlowRig::is(J::Load, kPreset)).empty()) << "nothing reloaded";
    // One pass: the slots asked for never start again from a lower one (a
    // slot may be asked twice in a row when the held answer came late).
    const auto read = slotsOf(pedal.frames(PresetFlowRig::is(J::Get, kPreset)));
    EXPECT_TRUE(std::is_sorted(read.begin(), read.end())) << "the list was read a second time";
    EXPECT_EQ(std::set<int>(read.begin(), read.end()).size(), 298u);
}

// The READ's task waits its turn on the device's queue, behind the work of
// the pedal's connection (the window's first show asks for it while the
// first read runs): when its turn comes after that read has ended, the list
// just read answers it too, and a slot changed since keeps its change.
TEST(DCDevicePresetReads, AReadAskedBeforeTheListReadEndedIsAnsweredByItWhenItsTurnComesAfter)
{
    PresetFlowRig pedal("Ruvenna");
    std::promise<void> holding;
    std::promise<void> release;
    auto released = release.get_future().share();
    pedal.device->mWorkQueue.async([&holding, released] {
        holding.set_value();
        released.wait();
    });
    holding.get_future().wait();
    pedal.device->loadAllPresets();
    ASSERT_EQ(pedal.device->mStorageState.load(), DC::DeviceStorageState::LOADING);
    pedal.device->readAndUpdatePresetList();
    ASSERT_TRUE(
        pedal.waitUntil([&] { return pedal.device->mStorageState.load() == DC::DeviceStorageState::LOADED; }, 120s));
    const auto two = pedal.device->mPresetList.find(2);
    ASSERT_TRUE(two && *two);
    (*two)->setName("Mine", true);
    (*two)->setIsChanged(true, "test");

    release.set_value();
    std::promise<void> after;
    pedal.device->mWorkQueue.async([&after] { after.set_value(); });
    after.get_future().wait();
    pedal.rig.hub->drain();
    EXPECT_TRUE(pedal.frames(PresetFlowRig::is(J::Load, kPreset)).empty()) << "nothing reloaded";
    const auto read = slotsOf(pedal.frames(PresetFlowRig::is(J::Get, kPreset)));
    EXPECT_EQ(std::count(read.begin(), read.end(), 2), 1) << "the list was read a second time";
    const auto kept = pedal.device->mPresetList.find(2);
    ASSERT_TRUE(kept && *kept);
    EXPECT_EQ((*kept)->getName(), "Mine");
    EXPECT_TRUE((*kept)->getIsChanged());
    EXPECT_EQ(pedal.device->mStorageState.load(), DC::DeviceStorageState::LOADED);
}

} // namespace
