#include "LegacyRig.h"

#include "DeviceManager/KavrinthDisplayObserver/KavrinthDisplayObserver.h"
#include "ParameterTables/ValueObserverCore.h"
#include "Models/PedalPreset.h"
#include "Models/PresetOperations.h"
#include "DeviceManager/Discovery/DeviceFactory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <future>
#include <iterator>
#include <utility>

using namespace LegacyTest;

namespace {

// The frames and control changes the pedal received, as short texts.
std::vector<std::string> traffic(const LegacyRig& rig)
{
    std::vector<std::string> out;
    for (const auto& r : rig.wire.pedal->received()) {
        const auto& m = r.bytes;
        std::string text;
        const std::size_t first = m[0] == 0xF0 ? 6 : 0;
        const std::size_t last = m[0] == 0xF0 ? m.size() - 1 : m.size();
        for (std::size_t i = first; i < last; ++i) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02X", m[i]);
            text += (text.empty() ? "" : " ") + std::string(hex);
        }
        out.push_back(text);
    }
    return out;
}

bool isNameButton(const PedalSim::Message& m) { return m.size() == 10 && m[6] == 0x30 && m[7] == 0x53; }

// True once the last holder of the object has let it go, looked at every 10 ms.
template <class T>
bool released(const std::weak_ptr<T>& object, std::chrono::milliseconds limit = std::chrono::seconds(30))
{
    std::mutex mutex;
    std::condition_variable never;
    std::unique_lock lock(mutex);
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!object.expired()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        never.wait_for(lock, std::chrono::milliseconds(10));
    }
    return true;
}

TEST(LegacyCurrentState, ConnectionSequenceThenButtonsThenTheFirstReadAndTimeFormat)
{
    LegacyRig rig("Cendral");
    rig.pedal->loadCurrentState();
    ASSERT_TRUE(rig.wire.pedal->waitForMatches(isNameButton, 4, 10s));
    const auto lastButton = rig.received(isNameButton).back().at;
    // The first whole-list read follows.
    ASSERT_TRUE(rig.wire.pedal->waitForMatches([](const PedalSim::Message& m) { return m.size() == 12 && m[6] == '4'; },
                                               1, 10s));
    ASSERT_TRUE(rig.events.waitFor([](const Event& e) { return e.id() == 501; }, 10s));
    EXPECT_GE(std::chrono::steady_clock::now() - lastButton, std::chrono::milliseconds(400));

    auto seen = traffic(rig);
    // Echoes and later reads aside, the opening is in this order.
    const std::vector<std::string> opening{"6A 01 02 01 01", "30 00 00", "33 00",    "B0 66 7F", "6B 7F 00",
                                           "63 02 2C",       "30 53 00", "30 53 7F", "30 53 00", "30 53 7F"};
    std::vector<std::string> ordered;
    for (const auto& text : seen)
        if (std::find(opening.begin(), opening.end(), text) != opening.end())
            ordered.push_back(text);
    // A request sent again after a late answer stands right after itself.
    ordered.erase(std::unique(ordered.begin(), ordered.end()), ordered.end());
    ordered.resize(std::min(ordered.size(), opening.size()));
    EXPECT_EQ(ordered, opening);
    EXPECT_TRUE(rig.pedal->mInitialLoadStarted.load() || rig.pedal->mAllPresetsLoaded.load());
}

TEST(LegacyCurrentState, DisplayFollowsThePedalOnceTheStateHasLoaded)
{
    {
        LegacyRig rig("Tessaly");
        // The working copy's effect type selects engine 4, the engine the
        // control change below selects: a reading of it that lands later
        // keeps the engine.
        rig.sim->setSlot(200, {"INIT", 500.0f, 11});
        rig.pedal->mIsCurrent = true;
        rig.pedal->loadInitialDataIfNeed();
        ASSERT_TRUE(rig.events.waitFor([](const Event& e) { return e.id() == 501; }, 10s));
        rig.events.clear();
        rig.sim->sendControlChange(19, 4);
        rig.sim->sendDisplayMode(4);
        // The mode report comes on the SysEx path and control changes on a
        // path of their own: a time report after it, whose read-out the
        // display shows in any mode, tells that the mode has been taken.
        rig.sim->sendTime(1500.0f); // 40 BPM
        const auto device = std::static_pointer_cast<DC::BaseDevice>(rig.pedal);
        ASSERT_TRUE(rig.events.waitFor([&](const Event& e) {
            return e.id() == 17 && e.record<EventName::DisplayUpdate>().text == "40.0BPM" &&
                   e.record<EventName::DisplayUpdate>().device == device;
        }));
        rig.sim->sendControlChange(45, 17);
        EXPECT_TRUE(rig.events.waitFor([&](const Event& e) {
            if (e.id() != 17)
                return false;
            const auto& record = e.record<EventName::DisplayUpdate>();
            return record.text == "}}}}}}" && record.device == device;
        }));
    }
    {
        LegacyRig rig("Cendral");
        std::mutex mutex;
        std::condition_variable shown;
        std::vector<std::string> texts;
        rig.pedal->getTimeValueObserver()->registerOberver([&](std::string text) {
            std::lock_guard lock(mutex);
            texts.push_back(std::move(text));
            shown.notify_all();
        });
        rig.pedal->loadInitialDataIfNeed();
        ASSERT_TRUE(rig.events.waitFor([](const Event& e) { return e.id() == 501; }, 10s));
        rig.sim->sendTime(1500.0f);
        EXPECT_TRUE(rig.events.waitFor(
            [](const Event& e) { return e.id() == 17 && e.record<EventName::DisplayUpdate>().text == "+1.50 S"; }));
        {
            // The read-out hears of it on its own path, not always before the
            // display; the list read that runs meanwhile may set a slot's time
            // later on.
            std::unique_lock lock(mutex);
            EXPECT_TRUE(shown.wait_for(
                lock, 30s, [&] { return std::find(texts.begin(), texts.end(), "+1.50 s") != texts.end(); }));
        }
        // The display goes with its pedal.
        std::weak_ptr<DC::KavrinthDisplayObserver> display = rig.pedal->getDisplayObserver();
        rig.pedal->stopInteractions();
        // Published records hold the pedal too. The bus may still deliver
        // what the pedal published before it stopped: the recording stops
        // first, so that a record that comes after the clear is not kept.
        rig.events.stop();
        rig.recorder.subscription.reset();
        rig.events.clear();
        rig.recorder.clear();
        // A task of the pedal's own threads that was under way may hold it a
        // moment longer; the display goes when the pedal does.
        std::weak_ptr<DC::LegacyPedal> pedal = rig.pedal;
        rig.pedal.reset();
        ASSERT_TRUE(released(pedal));
        EXPECT_TRUE(display.expired());
    }
}

std::vector<unsigned char> exported(LegacyRig& rig)
{
    const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/legacy-export-" +
                             std::to_string(reinterpret_cast<std::uintptr_t>(&rig)) + ".syx";
    EXPECT_TRUE(rig.pedal->savePatchOrBackupVectorToFile(path));
    std::ifstream file(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    return bytes;
}

TEST(LegacyExport, EachSlotBecomesAFrameWithItsOwnChecksum)
{
    LegacyRig rig("Parrow");
    rig.pedal->mPresetList.set(3, rig.slotPreset(3));
    rig.pedal->mPresetList.set(7, rig.slotPreset(7));
    rig.pedal->readPresetsToVector({3, 7});
    ASSERT_TRUE(rig.events.waitFor([](const Event& e) { return e.id() == 602; }, 30s));
    const auto bytes = exported(rig);
    ASSERT_EQ(bytes.size(), 1300u);
    for (int n = 0; n < 2; ++n) {
        const auto* frame = bytes.data() + 650 * n;
        EXPECT_EQ(std::vector<unsigned char>(frame, frame + 9),
                  (std::vector<unsigned char>{0xF0, 0x00, 0x01, 0x55, 0x12, 0x01, 0x62, 0x00,
                                              static_cast<unsigned char>(n == 0 ? 3 : 7)}));
        EXPECT_EQ(frame[648], Legacy::Commands::presetCRC(frame + 9, frame + 648));
        EXPECT_EQ(frame[649], 0xF7);
    }
    const auto events = rig.events.all();
    const auto named = std::find_if(events.begin(), events.end(), [](const Event& e) { return e.id() == 602; });
    EXPECT_EQ(named->record<EventName::DevicePresetLoadedToVector>().fileName, "Parrow");
}

TEST(LegacyExport, OneSlotIsNamedByItsNumberAndNameAsABaseName)
{
    LegacyRig rig("Tessaly");
    PedalSim::ByteOpcodeSlot slot;
    slot.name = "../up/AND OUT";
    rig.sim->setSlot(12, slot);
    rig.pedal->mPresetList.set(12, rig.slotPreset(12));
    rig.pedal->readPresetsToVector({12});
    ASSERT_TRUE(rig.events.waitFor([](const Event& e) { return e.id() == 602; }, 30s));
    const auto events = rig.events.all();
    const auto named = std::find_if(events.begin(), events.end(), [](const Event& e) { return e.id() == 602; });
    EXPECT_EQ(named->record<EventName::DevicePresetLoadedToVector>().fileName, "12 .._up_AND OUT");
    EXPECT_EQ(exported(rig).size(), 650u);
}

TEST(LegacyUpdater, VirtualPedalGivesItsIdentityWithoutPorts)
{
    const auto pedal = DeviceFactory::createVirtualPedal(DC::Tessaly, 0);
    pedal->setSerialNumber("00C0FFEE");
    const auto setup = pedal->getUpdaterSetup();
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->deviceName, pedal->getName());
    // A virtual pedal of this kind carries its type number as its fidpid.
    EXPECT_EQ(setup->fidpid, pedal->fidpid());
    EXPECT_EQ(std::string(setup->serialNumber.begin(), setup->serialNumber.end()), "00C0FFEE");
    EXPECT_EQ(setup->inPortNumber, -1);
    EXPECT_EQ(setup->outPortNumber, -1);
    EXPECT_TRUE(setup->inPortName.empty());
    EXPECT_TRUE(setup->outPortName.empty());
    EXPECT_FALSE(setup->allDevices);
}

} // namespace

// A frame sent before the working copy is read reaches the pedal first: the
// image holds its value, or what the pedal's own knob made of it since, even
// when neither the frame's echo nor the knob's report was heard (old firmware's
// control changes are not taken here).
TEST(LegacyCurrentState, AWorkingCopyReadHoldsTheFramesSentBeforeIt)
{
    LegacyRig rig("Parrow");
    auto& pedal = *rig.pedal;
    rig.wire.device->version(DC::Version(0, 1));
    // The knob turns once the pedal has taken the frame, not just heard it.
    std::promise<void> taken;
    auto frameTaken = taken.get_future();
    bool once = false;
    rig.sim->setParameterObserver([&](std::uint8_t parameter, std::uint8_t value) {
        if (parameter == 14 && value == 15 && !std::exchange(once, true))
            taken.set_value();
    });
    pedal.setCurrentStateParameter("14", 15, Source::APP);
    ASSERT_EQ(frameTaken.wait_for(10s), std::future_status::ready);
    rig.sim->setParameterObserver({});
    rig.sim->turnKnob(14, 100);

    pedal.loadCurrentState();
    // The presses after the read go once its image has been applied.
    ASSERT_TRUE(rig.wire.pedal->waitForMatches(isNameButton, 4, 10s));
    EXPECT_EQ(pedal.mCurrentState->getParameterValue("14")->load(), 100);
    EXPECT_TRUE(rig.received(LegacyRig::frame({0x30, 14, 15})).size() == 1) << "the 15 was written back";
}

// A read answered late is asked again, and the pedal answers both tries: the
// second answer is as old as the first, older than a frame sent after both,
// and it does not take that frame back.
TEST(LegacyCurrentState, BothAnswersToALateReadAreOlderThanTheFramesAfterIt)
{
    // Before the rig: the pedal may still show a time while it goes.
    std::mutex mutex;
    std::condition_variable timeShown;
    LegacyRig rig("Parrow");
    auto& pedal = *rig.pedal;
    rig.wire.device->version(DC::Version(0, 1)); // no echo is taken
    const auto workingCopy = rig.sim->workingCopyIndex();
    const auto isRead = [workingCopy](const PedalSim::Message& m) {
        return m.size() == 10 && m[6] == 'c' && ((m[7] << 7) | m[8]) == workingCopy;
    };
    pedal.getTimeValueObserver()->registerOberver([&](std::string) {
        std::lock_guard lock(mutex);
        timeShown.notify_all();
    });

    rig.sim->holdImages(workingCopy);
    pedal.loadPreset(workingCopy);
    ASSERT_TRUE(rig.wire.pedal->waitForMatches(isRead, 2, 10s)) << "the read was not tried again";
    // Ice goes once the connection has given up on the read.
    pedal.setCurrentStateParameter("19", 1, Source::APP);
    ASSERT_TRUE(rig.waitForFrames({0x30, 19, 6}));
    pedal.loadPreset(workingCopy);
    ASSERT_TRUE(rig.wire.pedal->waitForMatches(isRead, 3, 10s));

    // The two answers to the first read, then a time report the pedal sends
    // after them: once it shows, both images have been applied.
    ASSERT_EQ(rig.sim->releaseHeldImages(2), 2u);
    rig.sim->sendTime(1234.0f);
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(timeShown.wait_for(lock, 10s, [&] { return pedal.currentTime() == 1234.0f; }));
    }
    EXPECT_EQ(pedal.mCurrentState->getParameterValue("19")->load(), 1) << "an old image took the pick back";
}

// An undo writes the working copy whole: an image the pedal sends late for a
// read asked before it holds the copy the undo replaced, and does not take
// the undo back.
TEST(LegacyCurrentState, AnImageAskedBeforeAnUndoDoesNotTakeItBack)
{
    std::mutex mutex;
    std::condition_variable timeShown;
    LegacyRig rig("Parrow");
    auto& pedal = *rig.pedal;
    rig.wire.device->version(DC::Version(0, 1)); // no echo is taken
    const auto workingCopy = rig.sim->workingCopyIndex();
    const auto isRead = [workingCopy](const PedalSim::Message& m) {
        return m.size() == 10 && m[6] == 'c' && ((m[7] << 7) | m[8]) == workingCopy;
    };
    const auto isWrite = [workingCopy](const PedalSim::Message& m) {
        return m.size() > 10 && m[6] == 'b' && ((m[7] << 7) | m[8]) == workingCopy;
    };
    pedal.getTimeValueObserver()->registerOberver([&](std::string) {
        std::lock_guard lock(mutex);
        timeShown.notify_all();
    });
    // The history files its entries on threads of its own: looked at every 10 ms.
    const auto historyHas = [&](std::size_t entries) {
        const auto end = std::chrono::steady_clock::now() + 10s;
        std::unique_lock lock(mutex);
        while (pedal.history().size() < entries) {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            timeShown.wait_for(lock, 10ms);
        }
        return true;
    };

    // The starting point from a first read, then Ice picked.
    pedal.loadPreset(workingCopy);
    ASSERT_TRUE(historyHas(1)) << "no starting point";
    ASSERT_EQ(pedal.mCurrentState->getParameterValue("19")->load(), 0);
    pedal.setCurrentStateParameter("19", 1, Source::APP);
    ASSERT_TRUE(rig.waitForFrames({0x30, 19, 6}));
    ASSERT_TRUE(historyHas(2)) << "the pick was not filed";

    // A read the pedal answers late, then the undo, written before the answer.
    rig.sim->holdImages(workingCopy);
    pedal.loadPreset(workingCopy);
    ASSERT_TRUE(rig.wire.pedal->waitForMatches(isRead, 2, 10s));
    pedal.selectPreviousHistory();
    ASSERT_TRUE(rig.wire.pedal->waitForMatches(isWrite, 1, 10s)) << "the undo wrote nothing";
    ASSERT_EQ(rig.received(isWrite).back().bytes[9], 0) << "the undo wrote another engine";

    ASSERT_GE(rig.sim->releaseHeldImages(1), 1u);
    rig.sim->sendTime(1234.0f);
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(timeShown.wait_for(lock, 10s, [&] { return pedal.currentTime() == 1234.0f; }));
    }
    EXPECT_EQ(pedal.mCurrentState->getParameterValue("19")->load(), 0) << "a late image took the undo back";
}
