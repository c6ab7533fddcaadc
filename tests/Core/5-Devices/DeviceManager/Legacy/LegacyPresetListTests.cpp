#include "LegacyRig.h"

#include "DataBaseInterface.h"
#include "DeviceManager/Device/DeviceInfo.h"
#include "Models/PedalPreset.h"
#include "Models/PresetOperations.h"

#include <gtest/gtest.h>

using namespace LegacyTest;

namespace {

bool isBatchRequest(const PedalSim::Message& m) { return m.size() == 12 && m[6] == '4'; }
bool isShortRequest(const PedalSim::Message& m) { return m.size() == 10 && m[6] == 'g'; }
int indexOf(const PedalSim::Message& m) { return (m[7] << 7) | m[8]; }

std::vector<int> requestedIndexes(const LegacyRig& rig, bool (*match)(const PedalSim::Message&))
{
    std::vector<int> out;
    for (const auto& r : rig.received(match))
        out.push_back(indexOf(r.bytes));
    return out;
}

// Starts a whole-list read and waits for its end.
void readWholeList(LegacyRig& rig, std::size_t shortRequests, std::size_t batchRequests)
{
    const std::size_t before = rig.received(isShortRequest).size();
    const std::size_t batchesBefore = rig.received(isBatchRequest).size();
    rig.pedal->loadAllPresets();
    ASSERT_TRUE(rig.wire.pedal->waitForMatches(isBatchRequest, batchesBefore + batchRequests, 60s));
    ASSERT_TRUE(rig.wire.pedal->waitForMatches(isShortRequest, before + shortRequests, 60s));
    // The read has begun once a request went out; now let it end.
    ASSERT_TRUE(rig.pedal->waitForPresetReadEnd(60s));
}

TEST(LegacyPresetList, BatchesAreReadOnceAndTakenFromTheCacheWhileUnchanged)
{
    LegacyRig rig("Parrow");
    auto& pedal = *rig.pedal;
    pedal.mCurrentState->mCurrentPresetNumber = 3;

    readWholeList(rig, 200, 10);
    EXPECT_EQ(requestedIndexes(rig, isBatchRequest), (std::vector<int>{0, 20, 40, 60, 80, 100, 120, 140, 160, 180}));
    EXPECT_EQ(withoutRepeats(requestedIndexes(rig, isShortRequest)), range(0, 200));
    EXPECT_EQ(pedal.mStorageState.load(), DC::DeviceStorageState::LOADED);
    EXPECT_TRUE(pedal.mAllPresetsLoaded.load());
    ASSERT_EQ(pedal.getPresetList().size(), 200u);
    EXPECT_EQ(pedal.getPresetList().at(57)->getName(), "SLOT 57");
    EXPECT_EQ(pedal.getStoredPresetList().size(), 200u);
    const auto cache = pedal.presetCacheCopy();
    ASSERT_EQ(cache->blocks.size(), 10u);
    for (const auto& [offset, entry] : cache->blocks) {
        EXPECT_TRUE(entry->complete) << offset;
        EXPECT_EQ(entry->slots.size(), 20u) << offset;
        EXPECT_EQ(entry->crc, rig.sim->batchValue(static_cast<std::uint16_t>(offset))) << offset;
    }
    // The current slot is followed: its selection is announced.
    EXPECT_TRUE(rig.events.waitFor(
        [](const Event& e) { return e.id() == 33 && e.record<EventName::PresetSelection>().index == 3; }));

    // Unchanged: ten batch values and no slot.
    rig.wire.pedal->clearReceived();
    readWholeList(rig, 0, 10);
    EXPECT_EQ(requestedIndexes(rig, isBatchRequest).size(), 10u);
    EXPECT_TRUE(requestedIndexes(rig, isShortRequest).empty());
    EXPECT_EQ(pedal.mStorageState.load(), DC::DeviceStorageState::LOADED);

    // One slot changed on the pedal: only its batch is read again.
    PedalSim::ByteOpcodeSlot changed;
    changed.name = "CHANGED";
    rig.sim->setSlot(45, changed);
    rig.wire.pedal->clearReceived();
    readWholeList(rig, 20, 10);
    EXPECT_EQ(withoutRepeats(requestedIndexes(rig, isShortRequest)), range(40, 20));
    EXPECT_EQ(pedal.getPresetList().at(45)->getName(), "CHANGED");
    EXPECT_TRUE(pedal.presetCacheCopy()->blocks.at(40)->complete);
}

TEST(LegacyPresetList, UnansweredBatchIsTriedThreeTimesAndSkipped)
{
    LegacyRig rig("Parrow");
    auto& pedal = *rig.pedal;
    rig.sim->overrideBatchValue(60, 0);
    // The clock of the batch waits: each 10 s wait passes at once once the
    // request is out (an answer that counts has come by then or never will).
    std::mutex mutex;
    std::vector<std::chrono::milliseconds> limits;
    pedal.setBatchValueWait([&](Semaphore& answered, std::chrono::milliseconds limit) {
        {
            std::lock_guard lock(mutex);
            limits.push_back(limit);
        }
        return answered.acquireFor(std::chrono::milliseconds(300));
    });
    readWholeList(rig, 180, 12);

    const auto batches = requestedIndexes(rig, isBatchRequest);
    EXPECT_EQ(std::count(batches.begin(), batches.end(), 60), 3);
    {
        std::lock_guard lock(mutex);
        EXPECT_GE(limits.size(), 12u);
        for (const auto limit : limits)
            EXPECT_EQ(limit, std::chrono::milliseconds(10000));
    }
    for (const int index : requestedIndexes(rig, isShortRequest))
        EXPECT_TRUE(index < 60 || index >= 80) << index;
    EXPECT_FALSE(pedal.getPresetList().count(60));
    EXPECT_FALSE(pedal.presetCacheCopy()->blocks.count(60));
}

TEST(LegacyPresetList, ReadCancelsARunningReadClearsAndReadsAgain)
{
    LegacyRig rig("Cendral");
    auto& pedal = *rig.pedal;
    pedal.mCurrentState->mCurrentPresetNumber = -1;
    pedal.loadAllPresets();
    ASSERT_TRUE(rig.wire.pedal->waitForMatches(isShortRequest, 30, 30s));

    pedal.readAndUpdatePresetList();
    // The first READ's clearing has not run yet: the second starts nothing.
    pedal.readAndUpdatePresetList();
    EXPECT_TRUE(rig.events.waitFor(
        [](const Event& e) { return e.id() == 503 && !e.record<EventName::WriteButtonState>().isEnabled; }));
    // The list is published empty by the clearing, then read again whole.
    ASSERT_TRUE(rig.events.waitFor(
        [](const Event& e) { return e.id() == 4 && e.record<EventName::PresetListUpdate>().presets.empty(); }, 30s));
    ASSERT_TRUE(rig.wire.pedal->waitForMatches(
        [](const PedalSim::Message& m) { return isShortRequest(m) && indexOf(m) == 299; }, 1, 120s));
    ASSERT_TRUE(pedal.waitForPresetReadEnd(60s));
    EXPECT_EQ(pedal.getPresetList().size(), 300u);
    EXPECT_EQ(pedal.mStorageState.load(), DC::DeviceStorageState::LOADED);
    // The cancelled read asked for no batch value after the READ's: two runs of 15.
    EXPECT_EQ(requestedIndexes(rig, isBatchRequest).size(), 30u);
    // Slot 0 became the current one once the list was read.
    EXPECT_TRUE(rig.events.waitFor(
        [](const Event& e) { return e.id() == 33 && e.record<EventName::PresetSelection>().index == 0; }));
}

TEST(LegacyPresetList, SlotAnswerForAnotherSlotIsNotTaken)
{
    LegacyRig rig("Parrow");
    auto& pedal = *rig.pedal;
    // The pedal answers the request for slot 5 with the image of slot 6.
    rig.sim->redirectImage(5, 6);
    pedal.readPreset(5);
    ASSERT_TRUE(rig.events.waitFor([](const Event& e) { return e.id() == 4; }, 30s));
    EXPECT_TRUE(pedal.getPresetList().empty());
    // A slot answered by its own image is taken.
    rig.events.clear();
    pedal.readPreset(7);
    ASSERT_TRUE(rig.events.waitFor([](const Event& e) { return e.id() == 4; }, 30s));
    ASSERT_TRUE(pedal.getPresetList().count(7));
    EXPECT_EQ(pedal.getPresetList().at(7)->getName(), "SLOT 7");
}

// A slot's answer that lands after an edit of the working copy keeps the
// edit's mark: the pedal's slot does not hold the edit, whatever the working
// copy held when the read was asked. The slot in the list holds the edit, so
// a WRITE stores it. A slot of the list read again from the cache, with no
// edit since, shows the working copy's edit just the same.
TEST(LegacyPresetList, ASlotReadAnsweredAfterAnEditLeavesItsMark)
{
    LegacyRig rig("Parrow");
    auto& pedal = *rig.pedal;
    const auto workingCopy = rig.sim->workingCopyIndex();
    pedal.mCurrentState->mCurrentPresetNumber = 0;
    // The working copy read first, as on connection: it is what the editor shows.
    pedal.loadPreset(workingCopy);
    ASSERT_TRUE(rig.events.waitFor([](const Event& e) { return e.id() == 2; }));
    ASSERT_TRUE(pedal.getCurrentPreset());
    const int before = pedal.mCurrentState->getParameterValue("14")->load();
    const int edited = before == 15 ? 16 : 15;

    // Slot 0's answer waits; the knob is turned in the application meanwhile.
    rig.sim->holdImages(0);
    pedal.loadAllPresets();
    ASSERT_TRUE(rig.wire.pedal->waitForMatches(
        [](const PedalSim::Message& m) { return isShortRequest(m) && indexOf(m) == 0; }, 1, 30s));
    pedal.setCurrentStateParameter("14", edited, Source::APP);
    // Answered within the connection's wait (its frame goes after the answer,
    // the connection sends one request at a time): the first try's answer, or
    // a second try's should the first have been given up on.
    ASSERT_GE(rig.sim->releaseHeldImages(2, 30s), 1u);
    ASSERT_TRUE(rig.waitForFrames({0x30, 14, static_cast<unsigned char>(edited)}));
    ASSERT_TRUE(pedal.waitForPresetReadEnd(60s));
    ASSERT_TRUE(pedal.getPresetList().count(0)) << pedal.getPresetList().size() << " slots";
    const auto slot = pedal.getPresetList().at(0);
    EXPECT_TRUE(slot->getIsChanged()) << "the read cleared the edit's mark";
    EXPECT_TRUE(pedal.isChanged());
    const auto key = pedal.mCurrentState->presetParameterId("14");
    ASSERT_EQ(PresetOps::getParameters(*slot).count(key), 1u) << key;
    EXPECT_EQ(PresetOps::getParameters(*slot).at(key), edited) << "the slot does not hold the edit";

    // Read again, from the cache: the edit is still the working copy's.
    rig.events.clear();
    pedal.loadAllPresets();
    ASSERT_TRUE(rig.events.waitFor([](const Event& e) { return e.id() == 4; }, 30s));
    ASSERT_TRUE(pedal.waitForPresetReadEnd(60s));
    EXPECT_TRUE(pedal.getPresetList().at(0)->getIsChanged());
    EXPECT_TRUE(pedal.isChanged());
}

} // namespace
