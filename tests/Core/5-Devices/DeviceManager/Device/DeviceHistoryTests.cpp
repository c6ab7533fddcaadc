/*
 * Follows a parameter edit into the device's history and back out again: which edits are recorded,
 * the texts and slot snapshots an entry carries, and what selecting, undoing or redoing an entry
 * restores. A test that looks at events makes its EventRecorder before its device, because the
 * device picks up its host while it is constructed. Restores are checked through the published
 * events and the calls TestKind logs, after waiting for the events to settle. The last test runs
 * edits, preset changes and restores on five threads at once.
 */
#include "DeviceTestSupport.h"

#include "Registry/ValueMapper.h"

#include <atomic>
#include <random>
#include <thread>

using namespace DeviceTest;

namespace {

// Slots are numbered from 0 to slots - 1 and the lookup result is dereferenced, so current has to
// lie in that range. The calls logged during setup are dropped at the end, leaving a test with its
// own calls alone.
std::shared_ptr<TestKind> selected(DC::DeviceType type, int slots = 3, int current = 1)
{
    auto device = makeDevice(type);
    fillSlots(*device, slots);
    device->getCurrentStatePtr()->mCurrentPresetNumber = current;
    device->setCurrentPreset(*device->mPresetList.find(static_cast<std::uint16_t>(current)), false,
                             Source::DEVICE_STORAGE, true);
    device->takeCalls();
    return device;
}

// Needs at least one entry, since on an empty history size() - 1 is no valid index. The entry is
// returned by value and so does not follow later changes to the history.
PedalHistoryModel last(DC::BaseDevice& device) { return *device.history().entry(device.history().size() - 1); }

} // namespace

TEST(DeviceHistory, WhatIsRecorded)
{
    EventRecorder events;
    const auto ruvenna = selected(DC::Ruvenna);
    // The 3 is a marker that shows whether a call touches the selection. The excluded parameter
    // leaves it alone, while the PERFORMANCE parameter below resets it to -5, although neither is
    // recorded.
    ruvenna->mSelectedHistoryIndex = 3;
    ruvenna->notifyHistoryAfterParameterChanged("Playback 1", 1, 0); // excluded for the model
    EXPECT_EQ(ruvenna->mSelectedHistoryIndex.load(), 3);
    EXPECT_EQ(ruvenna->history().size(), 0u);

    const auto nimbrel = selected(DC::Nimbrel);
    std::string performance;
    for (const auto& record : nimbrel->mParameters)
        if (nimbrel->getCurrentStatePtr()->parameterTarget(record->identifier) == DCParamTarget::PERFORMANCE)
            performance = record->identifier;
    ASSERT_FALSE(performance.empty());
    nimbrel->mSelectedHistoryIndex = 3;
    nimbrel->notifyHistoryAfterParameterChanged(performance, 1, 0);
    EXPECT_EQ(nimbrel->history().size(), 0u);
    EXPECT_EQ(nimbrel->mSelectedHistoryIndex.load(), -5);
    // Event 6 announces a new entry, so neither device may have published one.
    EXPECT_TRUE(events.of(6).empty());
}

TEST(DeviceHistory, TextsOfTheEntries)
{
    EventRecorder events;
    const auto device = selected(DC::Ruvenna);
    // The arguments are the name, the new value and then the old one. "Bypass" is a switch, so its
    // entry gets a single ON or OFF text instead of a start and a final text.
    device->notifyHistoryAfterParameterChanged("Bypass", 1, 0);
    EXPECT_EQ(last(*device).stringValue, "ON");
    EXPECT_TRUE(last(*device).isStringParameter);
    // The last field marks the parameter as inverted, which swaps the texts: 0 now reads "ON" and
    // 1 reads "OFF".
    device->mHistoryRenameTable["Bypass"] = {"Engage", std::nullopt, true};
    device->notifyHistoryAfterParameterChanged("Bypass", 0, 1);
    EXPECT_EQ(last(*device).stringValue, "ON");
    device->notifyHistoryAfterParameterChanged("Bypass", 1, 0);
    EXPECT_EQ(last(*device).stringValue, "OFF");

    // With both values given, the start and final texts come from the parameter's display mapper:
    // 100 gives the start text and 200 the final one.
    const auto mapper = device->mParametersByName.at("Echo Level")->displayMapper;
    ASSERT_TRUE(mapper);
    device->notifyHistoryAfterParameterChanged("Echo Level", 200, 100);
    EXPECT_EQ(last(*device).startValueText, mapper->map(100, -1));
    EXPECT_EQ(last(*device).finalValueText, mapper->map(200, -1));
    // The call without an old value takes the live value as its start, so Spring has to be set to
    // 7 beforehand.
    device->getCurrentStatePtr()->setGlobalValue("Spring", 7);
    device->notifyHistoryAfterParameterChanged("Spring", 9); // against the live value: decimal texts
    EXPECT_EQ(last(*device).startValueText, "7");
    EXPECT_EQ(last(*device).finalValueText, "9");

    const auto jq = selected(DC::CendralJQ);
    jq->notifyHistoryAfterParameterChanged("[1]Decay", 20, 10);
    EXPECT_EQ(last(*jq).startValueText, "10");
    EXPECT_EQ(last(*jq).finalValueText, "20");
}

// Slots are marked in the order 4, 2 and come out sorted. The snapshot keeps the slot objects
// themselves, not copies, so changing such an object in place also changes what the entry would
// restore.
TEST(DeviceHistory, SlotSnapshotHoldsTheChangedSlots)
{
    EventRecorder events;
    const auto device = selected(DC::Ruvenna, 6);
    (*device->mPresetList.find(4))->setIsChanged(true, "test");
    (*device->mPresetList.find(2))->setIsChanged(true, "test");
    device->notifyHistoryAfterParameterChanged("Echo Level", 3, 2);
    const auto entry = last(*device);
    EXPECT_EQ(entry.changedPresets, (std::vector<std::uint16_t>{2, 4}));
    EXPECT_EQ(entry.presets.size(), 2u);
    EXPECT_EQ(entry.presets.at(4), *device->mPresetList.find(4));
    EXPECT_EQ(events.as<EventName::SingleHistoryAdded>(events.of(6).front()).entry.changedPresets.size(), 2u);
}

TEST(DeviceHistory, TimeRulesOfTheLargeModels)
{
    EventRecorder events;
    const auto parrow = selected(DC::Parrow);
    parrow->legacy = true;
    parrow->legacyHistoryTime = 250;
    parrow->legacyCurrentTime = 500;
    // On a legacy pedal this parameter takes its texts from the two time values and not from the
    // arguments: 250 and 500 are formatted by mapTimeStraight, and the 1 and 0 do not appear.
    parrow->notifyHistoryAfterParameterChanged("3", 1, 0);
    EXPECT_EQ(last(*parrow).startValueText, "250 ms");
    EXPECT_EQ(last(*parrow).finalValueText, "500 ms");

    parrow->legacyCurrentTime = 300;
    parrow->notifyHistoryAfterParameterChanged("9", 1, 0);
    // The second edit of "9" joins the entry of the first, so the history holds two entries: "3"
    // and "9". The entry's final time moves to the current time, 300.
    parrow->notifyHistoryAfterParameterChanged("9", 2, 1); // folded: final time = current time
    EXPECT_EQ(parrow->history().size(), 2u);
    EXPECT_EQ(last(*parrow).finalTime, 300.0f);
    parrow->notifyHistoryAfterParameterChanged("14", 5, 0); // new entry: the previous final time
    EXPECT_EQ(parrow->history().size(), 3u);
    // The new entry starts where the previous one ended. The device's own history time has moved
    // from 250 to 300 as well.
    EXPECT_EQ(last(*parrow).startTime, 300.0f);
    EXPECT_EQ(last(*parrow).finalTime, 300.0f);
    EXPECT_EQ(parrow->legacyHistoryTime, 300.0f);
}

// ParrowJQ records nothing and publishes no event for this action. Quor gets an entry with all
// three slots, unlike an ordinary edit, which stores the changed ones alone; changedPresets still
// names just slot 2.
TEST(DeviceHistory, PresetsCopiedOntoSlots)
{
    EventRecorder events;
    const auto jq = selected(DC::ParrowJQ);
    jq->addPresetsToHistory();
    EXPECT_EQ(jq->history().size(), 0u);
    EXPECT_TRUE(events.of(5).empty());

    const auto device = selected(DC::Quor);
    (*device->mPresetList.find(2))->setIsChanged(true, "test");
    device->addPresetsToHistory();
    const auto entry = last(*device);
    EXPECT_EQ(entry.name, "SWAP PRESETS");
    EXPECT_EQ(entry.type, PedalHistoryType::PRESETS_COPIED);
    EXPECT_EQ(entry.presets.size(), 3u);
    EXPECT_EQ(entry.changedPresets, (std::vector<std::uint16_t>{2}));
    EXPECT_EQ(events.of(5).size(), 1u);
}

// Covers the four ways a caption becomes a history name. An empty caption gives "Engage" for
// "Bypass" and the identifier itself for "Bypass off/on", and a caption of its own is used as
// written. A caption equal to the identifier makes no entry, and with the entry the inverted mark
// is lost too, so "Bypass Mode" counts as not inverted.
TEST(DeviceHistory, RenameTableFromTheEditorLayout)
{
    const auto device = makeDevice(DC::Lirra);
    device->mEditorInfo = EditorInfo();
    EditorGroupInfo first;
    first.controls["Bypass"].caption = "";
    first.controls["Bypass Tape"].caption = "Tape Saturation";
    first.controls["Bypass Tape"].inverted = true;
    first.controls["Bypass off/on"].caption = "";
    first.controls["Bypass Mode"].caption = "Bypass Mode";
    first.controls["Bypass Mode"].inverted = true;
    device->mEditorInfo.groups[0] = first;
    // Emptied first, so that the entries checked below can come from this layout alone.
    device->mHistoryRenameTable.clear();
    device->fillHistoryRenameTable();
    EXPECT_EQ(device->mHistoryRenameTable.at("Bypass").historyName, "Engage");
    EXPECT_EQ(device->mHistoryRenameTable.at("Bypass Tape").historyName, "Tape Saturation");
    EXPECT_EQ(device->mHistoryRenameTable.at("Bypass off/on").historyName, "Bypass off/on");
    EXPECT_EQ(device->mHistoryRenameTable.count("Bypass Mode"), 0u);
    EXPECT_TRUE(device->isParameterInverted("Bypass Tape"));
    EXPECT_FALSE(device->isParameterInverted("Bypass Mode"));
}

// ---- restoring ----

namespace {
// A Ruvenna with three recorded entries (Echo Level 10, Spring 20, Mechanics 30).
std::shared_ptr<TestKind> withThreeEntries(EventRecorder& events)
{
    // Three different parameters are edited so that no edit is folded into the one before. Their
    // entries get the indexes 0, 1 and 2, and the device ends in the state of entry 2. Events and
    // calls so far are discarded, so that tests count what the restore does.
    auto device = selected(DC::Ruvenna, 8);
    device->setCurrentStateParameter("Echo Level", 10, Source::APP);
    device->setCurrentStateParameter("Spring", 20, Source::APP);
    device->setCurrentStateParameter("Mechanics", 30, Source::APP);
    events.clear();
    device->takeCalls();
    return device;
}
// Counting also empties the call log, so a second count covers just what happened since the first.
// Searching backwards from position 0 makes rfind a test for the prefix.
int transfers(TestKind& device)
{
    int n = 0;
    for (const auto& call : device.takeCalls())
        n += call.rfind("transfer:", 0) == 0;
    return n;
}
} // namespace

TEST(DeviceRestore, SameEntryTwiceRestoresOnce)
{
    EventRecorder events;
    const auto device = withThreeEntries(events);
    ASSERT_EQ(device->history().size(), 3u);
    device->selectHistory(1);
    device->selectHistory(1);
    events.settle();
    EXPECT_EQ(transfers(*device), 1);
    // Entry 1 holds the state right after the Spring edit, hence 20. The keys of this map are in
    // lower case.
    EXPECT_EQ(device->getCurrentStateIDs().at("spring"), 20);
    EXPECT_EQ(device->mPollSkipRounds.load(), 10);
}

TEST(DeviceRestore, UndoAndRedo)
{
    EventRecorder events;
    const auto device = withThreeEntries(events);
    device->selectNextHistory(); // nothing selected: no redo
    events.settle();
    EXPECT_EQ(transfers(*device), 0);

    // With nothing selected, the first undo goes to index 1 and not 2, because entry 2 is the
    // state the device is already in. The second reaches 0 and the third stays there.
    const int expected[] = {1, 0, 0};
    for (int index : expected) {
        device->selectPreviousHistory();
        events.settle();
        EXPECT_EQ(device->getSelectedHistoryIndex(), index);
    }
    EXPECT_EQ(transfers(*device), 2); // the third undo did nothing
    device->selectNextHistory();
    events.settle();
    EXPECT_EQ(device->getSelectedHistoryIndex(), 1);
    device->selectNextHistory();
    events.settle();
    device->selectNextHistory(); // on the last entry
    events.settle();
    EXPECT_EQ(device->getSelectedHistoryIndex(), 2);
    // The count restarted after the undos, so these are the redo steps 0 to 1 and 1 to 2. The redo
    // on the last entry transfers nothing.
    EXPECT_EQ(transfers(*device), 2);
}

TEST(DeviceRestore, SlotsComeBackAsTheyWereThen)
{
    EventRecorder events;
    auto device = selected(DC::Ruvenna, 8);
    auto then = *device->mPresetList.find(5);
    then->setIsChanged(true, "test");
    device->setCurrentStateParameter("Echo Level", 10, Source::APP); // entry 0: slot 5 changed
    device->setCurrentStateParameter("Spring", 20, Source::APP);     // entry 1

    // A new slot object takes the place of the old one in the list. Renaming the old object
    // instead would also rename it in entry 0, which shares it, and the check for "Slot 5" could
    // not hold.
    auto now5 = slotOf(*device, 5, true);
    now5->setName("later edit", false);
    device->mPresetList.set(5, now5);
    device->mPresetList.set(6, slotOf(*device, 6, true)); // changed now, not then
    const auto unchanged = *device->mPresetList.find(7);
    events.clear();

    device->selectHistory(0);
    events.settle();
    const auto slots = device->getPresetList();
    EXPECT_EQ(slots.at(5)->getName(), "Slot 5");
    EXPECT_TRUE(slots.at(5)->getIsChanged());
    EXPECT_EQ(slots.at(5)->uuid.getString(), then->uuid.getString());
    EXPECT_FALSE(slots.at(6)->getIsChanged());
    // Slot 6 was unchanged when entry 0 was recorded, so the entry has no snapshot of it. It is
    // put back from the stored list, which the matching uuid shows.
    EXPECT_EQ(slots.at(6)->uuid.getString(), (*device->mStoredPresetList.find(6))->uuid.getString());
    // Compares pointers: a slot unchanged both then and now keeps its very object.
    EXPECT_EQ(slots.at(7), unchanged);
    EXPECT_EQ(events.of(4).size(), 1u);
    EXPECT_TRUE(events.of(33).empty()); // the entry's preset is the current one
}

TEST(DeviceRestore, SelectsTheEntrysPresetAndSendsItsGlobals)
{
    EventRecorder events;
    auto device = selected(DC::Ruvenna, 8);
    device->setCurrentStateParameter("Spillover", 1, Source::APP); // entry 0, preset 1
    device->getCurrentStatePtr()->mCurrentPresetNumber = 3;
    device->setCurrentPreset(*device->mPresetList.find(3), false, Source::DEVICE_STORAGE, true);
    // Sets the live value to 0, so that a 1 sent during the restore has to come from the entry.
    device->setCurrentStateParameter("Spillover", 0, Source::APP);
    events.clear();
    // The edits above log hardware calls too. Dropping them keeps an old "hw:Spillover=1" from
    // satisfying the last check.
    device->takeCalls();

    device->selectHistory(0);
    // of() waits for the events to settle, so the slot number and the calls read below are those
    // after the restore.
    const auto selectedEvents = events.of(33);
    ASSERT_EQ(selectedEvents.size(), 1u);
    EXPECT_EQ(events.as<EventName::PresetSelection>(selectedEvents.front()).index, 1);
    EXPECT_EQ(device->getCurrentStatePtr()->mCurrentPresetNumber.load(), 1);
    const auto calls = device->takeCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "hw:Spillover=1"), calls.end());
}

// Edits, selections, announcements and restores from several threads at once.
TEST(DeviceConcurrency, EditsSelectionsAndRestoresRunTogether)
{
    EventRecorder events;
    auto device = selected(DC::Ruvenna, 8);
    device->mAllPresetsLoaded = true;
    std::atomic<bool> go{false};
    const auto worker = [&](int seed, auto&& body) {
        // The body is copied into the thread because worker's parameter is gone once worker
        // returns. What the bodies capture by reference lives in the test and outlasts the
        // threads, which are joined below.
        return std::thread([&, seed, body] {
            std::mt19937 random(static_cast<unsigned>(seed));
            // Holds every thread back until all five exist, so that their loops overlap instead of
            // running one after another.
            while (!go)
                std::this_thread::yield();
            for (int i = 0; i < 60; ++i)
                body(random, i);
        });
    };
    const char* ids[] = {"Echo Level", "Spring", "Mechanics", "Spillover", "Bypass"};
    std::vector<std::thread> threads;
    threads.push_back(
        worker(1, [&](std::mt19937& r, int i) { device->setCurrentStateParameter(ids[r() % 5], i, Source::APP); }));
    threads.push_back(worker(
        2, [&](std::mt19937& r, int i) { device->setCurrentStateParameter(ids[r() % 5], 100 - i, Source::DEVICE); }));
    threads.push_back(worker(3, [&](std::mt19937& r, int) {
        const auto n = static_cast<std::uint16_t>(r() % 8);
        // The slot number and the preset are set in two steps, so other threads can run between
        // them. The number is between 0 and 7, matching the eight filled slots.
        device->getCurrentStatePtr()->mCurrentPresetNumber = n;
        device->setCurrentPreset(*device->mPresetList.find(n), r() % 2 == 0, Source::DEVICE_STORAGE, false);
    }));
    threads.push_back(worker(4, [&](std::mt19937& r, int) {
        const auto size = device->history().size();
        // Guards the modulo below, as the history may still be empty when this thread starts.
        if (size > 0)
            device->selectHistory(static_cast<int>(r() % size));
        if (r() % 3 == 0)
            device->selectPreviousHistory();
    }));
    threads.push_back(worker(5, [&](std::mt19937& r, int i) {
        device->updatePresetInList(static_cast<int>(r() % 8), slotOf(*device, static_cast<int>(r() % 8)), i % 2);
        device->notifyCurrentState("concurrent", false, false);
        device->updateExpressionParameter("Echo Level", {"Echo Level", i % 2 == 0, 0, 255}, Source::APP);
        device->getPresetList();
        device->getCurrentStateIDs();
    }));
    go = true;
    for (auto& thread : threads)
        thread.join();
    events.settle();
    // The final values depend on how the threads interleave, so the checks cover what holds for
    // any order: something was recorded, and since the writes go to slots 0 to 7, there are still
    // eight.
    EXPECT_GT(device->history().size(), 0u);
    EXPECT_EQ(device->getPresetList().size(), 8u);
}
