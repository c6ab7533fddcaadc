#include "LegacyRig.h"

#include "Models/PedalPreset.h"
#include "Models/PresetOperations.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <thread>

using namespace LegacyTest;

namespace {

bool isWrite(const PedalSim::Message& m) { return m.size() == 650 && m[6] == 'b'; }
int indexOf(const PedalSim::Message& m) { return (m[7] << 7) | m[8]; }

void markChangedSlots(LegacyRig& rig, std::initializer_list<std::uint16_t> slots)
{
    for (const auto slot : slots) {
        auto preset = rig.slotPreset(slot);
        preset->setIsChanged(true, "test");
        rig.pedal->mPresetList.set(slot, preset);
    }
    rig.pedal->mPresetList.set(5, rig.slotPreset(5));
}

std::map<std::int32_t, PresetState> statesOf(const Event& e) { return e.record<EventName::PresetStateUpdate>().states; }

TEST(LegacyWriting, ChangedSlotsAreWrittenInOrderEachOnceAcknowledged)
{
    LegacyRig rig("Parrow");
    markChangedSlots(rig, {4, 9, 17});
    rig.pedal->checkReadWriteAwailability();
    ASSERT_TRUE(rig.events.waitFor(
        [](const Event& e) { return e.id() == 503 && e.record<EventName::WriteButtonState>().isEnabled; }));
    rig.events.clear();
    rig.pedal->writeChangedPresets();
    ASSERT_TRUE(rig.events.waitFor(
        [](const Event& e) { return e.id() == 503 && !e.record<EventName::WriteButtonState>().isEnabled; }, 30s));

    std::vector<int> written;
    for (const auto& r : rig.received(isWrite))
        written.push_back(indexOf(r.bytes));
    EXPECT_EQ(written, (std::vector<int>{4, 9, 17}));

    // Writing, then idle for each slot in turn, then the list and WRITE off.
    std::vector<std::string> story;
    for (const auto& e : rig.events.all()) {
        if (e.id() == 601) {
            for (const auto& [number, state] : statesOf(e))
                story.push_back((state == PresetState::WRITING ? "w" : "i") + std::to_string(number));
        } else if (e.id() == 4) {
            story.push_back("list");
        } else if (e.id() == 503) {
            story.push_back(e.record<EventName::WriteButtonState>().isEnabled ? "on" : "off");
        }
    }
    EXPECT_EQ(story, (std::vector<std::string>{"w4", "w9", "w17", "i4", "i9", "i17", "list", "off"}));
    for (const auto slot : {4, 9, 17})
        EXPECT_FALSE(rig.pedal->getPresetList().at(static_cast<std::uint16_t>(slot))->getIsChanged()) << slot;
    EXPECT_FALSE(rig.pedal->isWriteButtonEnabled());
}

TEST(LegacyWriting, RefusedOrSilentSlotStaysChangedAndTheNextIsWritten)
{
    LegacyRig rig("Tessaly");
    rig.sim->setWriteAnswer(4, PedalSim::WriteAnswer::Refuse);
    rig.sim->setWriteAnswer(9, PedalSim::WriteAnswer::Silent);
    markChangedSlots(rig, {4, 9, 17});
    rig.pedal->writeChangedPresets();
    ASSERT_TRUE(rig.events.waitFor(
        [](const Event& e) {
            if (e.id() != 601)
                return false;
            const auto states = e.record<EventName::PresetStateUpdate>().states;
            return states.count(17) && states.at(17) == PresetState::IDLE;
        },
        60s));
    // The slots left changed keep WRITE available.
    ASSERT_TRUE(rig.events.waitFor(
        [](const Event& e) { return e.id() == 503 && e.record<EventName::WriteButtonState>().isEnabled; }));
    const auto list = rig.pedal->getPresetList();
    EXPECT_TRUE(list.at(4)->getIsChanged());
    EXPECT_TRUE(list.at(9)->getIsChanged());
    EXPECT_FALSE(list.at(17)->getIsChanged());
    EXPECT_TRUE(rig.wire.pedal->waitForMatches(
        [](const PedalSim::Message& m) { return isWrite(m) && indexOf(m) == 17; }, 1, 5s));
    EXPECT_TRUE(rig.pedal->isWriteButtonEnabled());
}

TEST(LegacyWriting, WorkingCopyIsSelectedByOffsetIndexAndGlobals)
{
    struct Case {
        const char* model;
        int number;
        std::vector<Bytes> before; // the frames before the image, by their fields
        int workingCopy;
    };
    const std::vector<Case> cases{
        {"Parrow", 7, {{0x30, 0x00, 0x00}, {0x33, 0x07}, {0x6A, 0x01, 0x06, 0x07, 0x07}}, 200},
        {"Cendral", 7, {{0x30, 0x00, 0x00}, {0x33, 0x07}, {0x6A, 0x01, 0x06, 0x07, 0x07}}, 300},
        // One byte cannot carry 133: no globals frame.
        {"Cendral", 133, {{0x30, 0x00, 0x01}, {0x33, 0x05}}, 300},
        // The live state's own number: the working copy alone.
        {"Cendral", 301, {}, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.number));
        LegacyRig rig(c.model);
        auto preset = rig.slotPreset(3);
        preset->setNumber(c.number, true);
        rig.pedal->setCurrentPresetMidiDevice(preset, false);
        ASSERT_TRUE(rig.wire.pedal->waitForMatches(
            [&](const PedalSim::Message& m) { return isWrite(m) && indexOf(m) == c.workingCopy; }, 1, 5s));
        std::vector<Bytes> seen;
        for (const auto& r : rig.wire.pedal->received()) {
            if (isWrite(r.bytes))
                break;
            if (r.bytes.size() > 7 && r.bytes[0] == 0xF0)
                seen.emplace_back(r.bytes.begin() + 6, r.bytes.end() - 1);
        }
        EXPECT_EQ(seen, c.before);
    }
}

TEST(LegacyWriting, SaveMarksCleanOnlyOnceAcknowledged)
{
    LegacyRig rig("Parrow");
    auto& pedal = *rig.pedal;
    pedal.mCurrentState->setCurrentPreset(rig.slotPreset(2), Source::DEVICE);
    pedal.mCurrentState->mCurrentPresetNumber = 2;
    pedal.mPresetList.set(2, rig.slotPreset(2));
    pedal.mPresetList.set(6, rig.slotPreset(6));
    auto named = std::make_shared<Preset>();
    named->setName("KEEP", false);

    pedal.markChanged(true);
    rig.sim->setWriteAnswer(PedalSim::WriteAnswer::Refuse);
    pedal.savePreset(6, named);
    EXPECT_TRUE(pedal.isChanged());
    EXPECT_TRUE(pedal.getPresetList().at(6)->getIsChanged());

    rig.sim->setWriteAnswer(PedalSim::WriteAnswer::Acknowledge);
    pedal.savePreset(6, named);
    EXPECT_FALSE(pedal.isChanged());
    const auto saved = pedal.getPresetList().at(6);
    EXPECT_FALSE(saved->getIsChanged());
    EXPECT_EQ(saved->getName(), "KEEP");
    // Into another slot than the current one: a copy with an identity of its
    // own, which the pedal plays now; the slot left keeps its own.
    const auto left = pedal.getPresetList().at(2);
    ASSERT_TRUE(left);
    EXPECT_NE(PresetOps::uuid(*saved), PresetOps::uuid(*left));
    EXPECT_FALSE(left->getIsChanged());
    EXPECT_EQ(pedal.mCurrentState->mCurrentPresetNumber.load(), 6);
    EXPECT_EQ(rig.sim->slot(6).name, "KEEP");
}

} // namespace

namespace {

// The pedal's host while a save runs: it hands over the device manager's bus and, once, runs a step on the saving
// thread when a publish finds the save where the step asks to be.
class SaveWindowHost : public DC::DeviceHost {
public:
    DC::Events::EventBus& bus() override
    {
        std::function<bool()> step;
        std::shared_ptr<DeviceManager> manager;
        {
            std::lock_guard lock(mutex_);
            manager = manager_.lock();
            if (std::this_thread::get_id() == saver_)
                step = step_;
        }
        if (step && step()) {
            std::lock_guard lock(mutex_);
            step_ = {};
        }
        if (manager)
            return manager->eventBus;
        // A pedal's late publish after its test: nobody listens.
        static auto* nowhere = new DC::Events::EventBus;
        return *nowhere;
    }
    std::shared_ptr<DC::BaseDevice> currentDevice() const override
    {
        std::lock_guard lock(mutex_);
        const auto manager = manager_.lock();
        return manager ? manager->getCurrentDevice() : nullptr;
    }

    // `step` runs on this thread at each publish until it returns true.
    void arm(std::shared_ptr<DeviceManager> manager, std::function<bool()> step)
    {
        std::lock_guard lock(mutex_);
        manager_ = manager;
        saver_ = std::this_thread::get_id();
        step_ = std::move(step);
    }

    // Made once and kept: a pedal's thread may still hold it after the test.
    static const std::shared_ptr<SaveWindowHost>& instance()
    {
        static const auto* host = new std::shared_ptr<SaveWindowHost>(std::make_shared<SaveWindowHost>());
        return *host;
    }

private:
    mutable std::mutex mutex_;
    std::weak_ptr<DeviceManager> manager_;
    std::thread::id saver_;
    std::function<bool()> step_;
};

// Hands the pedal the host above for its lifetime, then its own manager back.
struct SaveWindowHostHanded {
    SaveWindowHostHanded(DC::BaseDevice& pedal, std::shared_ptr<DeviceManager> manager)
        : pedal(pedal), manager(std::move(manager))
    {
        pedal.setHost(SaveWindowHost::instance());
    }
    ~SaveWindowHostHanded() { pedal.setHost(manager); }
    SaveWindowHostHanded(const SaveWindowHostHanded&) = delete;
    SaveWindowHostHanded& operator=(const SaveWindowHostHanded&) = delete;

    DC::BaseDevice& pedal;
    const std::shared_ptr<DeviceManager> manager;
};

} // namespace

// A save into another slot while the pedal plays slot 2, edited in the app
// (parameter 14 moved), or on the pedal: slot 2 keeps no change mark and goes back to what the
// pedal holds for it, and the saved slot holds the edit, whatever comes from
// the pedal before the save or while it moves the selection.
TEST(LegacySaveAs, TheSlotLeftGoesBackToWhatThePedalHolds)
{
    enum class Meanwhile {
        SlotReadAfterTheEdit, // the edit made on the pedal, then the list read answers for slot 2
        EchoOfTheEdit,        // the pedal's late echo of the edit's frame, between restore and select
        KnobTurnedOnThePedal, // another value for 14, between restore and select
    };
    for (const auto meanwhile :
         {Meanwhile::SlotReadAfterTheEdit, Meanwhile::EchoOfTheEdit, Meanwhile::KnobTurnedOnThePedal}) {
        SCOPED_TRACE(static_cast<int>(meanwhile));
        LegacyRig rig("Parrow");
        auto& pedal = *rig.pedal;
        // The edit's frame stays unsent: the only echo is the one the test sends.
        pedal.setSenderPaused(true);
        const auto held = PresetOps::getParameters(*rig.slotPreset(2));
        const auto key = pedal.mCurrentState->presetParameterId("14"); // the preset's name for it
        ASSERT_TRUE(held.count(key)) << key;
        // The list as read.
        for (std::uint16_t slot = 0; slot < 8; ++slot) {
            pedal.mPresetList.set(slot, rig.slotPreset(slot));
            pedal.mStoredPresetList.set(slot, rig.slotPreset(slot));
        }
        pedal.mCurrentState->setCurrentPreset(rig.slotPreset(2), Source::DEVICE);
        pedal.mCurrentState->mCurrentPresetNumber = 2;
        const int edit = (held.at(key) + 40) % 128;
        if (meanwhile == Meanwhile::SlotReadAfterTheEdit)
            pedal.inputCC(std::make_shared<MidiCC>(14, edit));
        else
            pedal.setCurrentStateParameter("14", edit, Source::APP);
        ASSERT_TRUE(pedal.getPresetList().at(2)->getIsChanged());

        if (meanwhile == Meanwhile::SlotReadAfterTheEdit)
            pedal.loadPresets(2, 1, {});
        const int reported = meanwhile == Meanwhile::KnobTurnedOnThePedal ? (edit + 1) % 128 : edit;

        std::thread late;
        std::function<bool()> between;
        if (meanwhile != Meanwhile::SlotReadAfterTheEdit) {
            // Slot 2 is back to what the pedal holds, and still the one it plays.
            between = [&] {
                const auto left = pedal.mPresetList.find(2);
                if (pedal.mCurrentState->mCurrentPresetNumber.load() != 2 || !left || !*left || (*left)->getIsChanged())
                    return false;
                // The control change arrives now: it is taken here, unless the
                // save holds the pedal's selection lock, in which case it
                // waits for the save to let go of it.
                std::promise<void> taken;
                late = std::thread([&] {
                    const bool free = pedal.mPresetReadMutex.try_lock();
                    if (free) {
                        pedal.mPresetReadMutex.unlock();
                        pedal.inputCC(std::make_shared<MidiCC>(14, reported));
                        taken.set_value();
                    } else {
                        taken.set_value();
                        pedal.inputCC(std::make_shared<MidiCC>(14, reported));
                    }
                });
                taken.get_future().wait();
                return true;
            };
        }
        SaveWindowHost::instance()->arm(rig.recorder.manager, between);
        SaveWindowHostHanded handed(pedal, rig.recorder.manager);
        auto named = std::make_shared<Preset>();
        named->setName("KEEP", false);
        pedal.savePreset(6, named);
        if (late.joinable())
            late.join();
        else
            ASSERT_EQ(meanwhile, Meanwhile::SlotReadAfterTheEdit) << "the save never moved the selection";

        EXPECT_EQ(pedal.mCurrentState->mCurrentPresetNumber.load(), 6);
        const auto list = pedal.getPresetList();
        EXPECT_FALSE(list.at(2)->getIsChanged());
        EXPECT_EQ(PresetOps::getParameters(*list.at(2)), held);
        EXPECT_EQ(PresetOps::getParameters(*list.at(6)).at(key), reported);
        EXPECT_EQ(list.at(6)->getName(), "KEEP");
        EXPECT_EQ(rig.sim->slot(6).name, "KEEP");
    }
}
