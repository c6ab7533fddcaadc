#include "Core/5-Devices/DeviceManager/DCDevice/PresetFlowRig.h"

#include <gtest/gtest.h>

#include <future>
#include <optional>

using namespace PresetFlow;
using Fault = PedalSim::JsonPedalFault;

namespace {

// One request the pedal received: its target and, for a preset, the slot.
struct Asked {
    std::uint8_t tgt;
    int slot;
    bool operator==(const Asked&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Asked& asked)
{
    return out << "tgt " << int(asked.tgt) << (asked.tgt == kPreset ? " slot " + std::to_string(asked.slot) : "");
}

// The first `count` requests the pedal received, in order.
std::vector<Asked> firstRequests(const PresetFlowRig& pedal, std::size_t count)
{
    std::vector<Asked> out;
    for (const auto& frame : pedal.frames([](const Frame& f) { return f.cmd == J::Get; })) {
        if (out.size() == count)
            break;
        out.push_back({frame.tgt, frame.tgt == kPreset ? PresetFlowRig::slotOf(frame) : -1});
    }
    return out;
}

// Where in what the pedal received the first message that matches lies; -1 when none does.
long positionOf(const PresetFlowRig& pedal, const std::function<bool(const PedalSim::Message&)>& match)
{
    const auto received = pedal.rig.pedal->received();
    for (std::size_t i = 0; i < received.size(); ++i)
        if (match(received[i].bytes))
            return static_cast<long>(i);
    return -1;
}

bool isProgramZero(const PedalSim::Message& m) { return m.size() == 2 && (m[0] & 0xF0) == 0xC0 && m[1] == 0; }

bool isConfigRequest(const PedalSim::Message& m)
{
    const auto frame = J::parse(m);
    return frame && frame->cmd == J::Get && frame->tgt == kConfig;
}

// Reports the connection to the device as the connection does when it comes up.
void connect(PresetFlowRig& pedal) { pedal.device->connectionStateChanged(DeviceConnectionState::Connected); }

std::string currentName(const PresetFlowRig& pedal)
{
    const auto current = pedal.device->getCurrentStatePtr()->currentPresetCopy();
    return current ? current->getName() : std::string();
}

// The records of event 700 published on the rig's bus.
class ChannelEvents {
public:
    explicit ChannelEvents(PresetFlowRig& pedal) : bus_(pedal.events.manager->eventBus)
    {
        subscription_ = DC::Events::subscribe<DC::Events::EventName::DeviceChannelChanged>(
            bus_,
            [seen = seen_](const DTO::DeviceChannelChangedDTO& record) {
                std::lock_guard lock(seen->mutex);
                seen->records.push_back(record);
                seen->changed.notify_all();
            },
            DC::Events::Delivery::BusQueue);
    }
    // Every record published before the call; a marker published after them comes through behind them.
    std::vector<DTO::DeviceChannelChangedDTO> flush()
    {
        auto marker = std::make_shared<DTO::DeviceChannelChangedDTO>();
        marker->channel = kMarker;
        DC::Events::publish<DC::Events::EventName::DeviceChannelChanged>(bus_, marker);
        std::unique_lock lock(seen_->mutex);
        auto isMarker = [](const DTO::DeviceChannelChangedDTO& r) { return r.channel == kMarker; };
        EXPECT_TRUE(seen_->changed.wait_for(
            lock, 30s, [&] { return std::any_of(seen_->records.begin(), seen_->records.end(), isMarker); }));
        auto out = seen_->records;
        std::erase_if(out, isMarker);
        seen_->records.clear();
        return out;
    }

private:
    static constexpr int kMarker = -4711;
    struct Seen {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<DTO::DeviceChannelChangedDTO> records;
    };
    DC::Events::EventBus& bus_;
    std::shared_ptr<Seen> seen_ = std::make_shared<Seen>();
    DC::Events::Subscription subscription_;
};

TEST(DCDeviceCurrentState, ConnectingReadsWhatEachModelKeepsAsItsCurrentState)
{
    struct Case {
        const char* model;
        std::function<void(PedalSim::JsonPedalStore&)> setup;
        std::vector<Asked> first;
        bool programZero;
        const char* current = "Preset 0";
    };
    const auto onSlot3 = [](PedalSim::JsonPedalStore& store) { store.setMember(kUser, "Current Preset", "3"); };
    const std::vector<Case> cases{
        // The JQ models: settings and live state, then the slot the live state names.
        {"Cendral JQ", {}, {{kConfig, -1}, {kState, -1}, {kPreset, 0}}, false},
        // The others: settings, user group and the working copy of the current preset.
        {"Ruvenna", {}, {{kConfig, -1}, {kUser, -1}, {kPreset, 301}}, false},
        {"Osmuth", {}, {{kConfig, -1}, {kUser, -1}, {kPreset, 300}}, false},
        // Family 0x17 is asked about manual mode first: a pedal on slot 3 is not in it...
        {"Quor", onSlot3, {{kUser, -1}, {kConfig, -1}, {kUser, -1}, {kPreset, 301}}, false, "Preset 3"},
        // ...one on slot 0 whose live state is no stored preset is, and is switched to program 0.
        {"Quor", {}, {{kUser, -1}, {kState, -1}, {kConfig, -1}, {kUser, -1}, {kPreset, 301}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + (c.programZero ? " in manual mode" : ""));
        PresetFlowRig pedal(c.model);
        if (c.setup)
            pedal.rig.responder->withStore(c.setup);
        pedal.events.clear();
        connect(pedal);
        // The list is published empty at the start and again once every slot is read.
        ASSERT_TRUE(pedal.waitForEvent(4, 2, 60s));

        EXPECT_EQ(firstRequests(pedal, c.first.size()), c.first);
        const long programZero = positionOf(pedal, isProgramZero);
        if (c.programZero) {
            ASSERT_GE(programZero, 0);
            EXPECT_LT(programZero, positionOf(pedal, isConfigRequest)) << "the switch comes before the read";
        } else {
            EXPECT_EQ(programZero, -1);
        }
        EXPECT_TRUE(pedal.device->mAllPresetsLoaded.load());
        EXPECT_EQ(pedal.device->mStorageState.load(), DC::DeviceStorageState::LOADED);
        EXPECT_EQ(currentName(pedal), c.current);
        // The whole list follows: slot 0 is read.
        EXPECT_FALSE(pedal
                         .frames([](const Frame& f) {
                             return f.cmd == J::Get && f.tgt == kPreset && PresetFlowRig::slotOf(f) == 0;
                         })
                         .empty());
    }
}

TEST(DCDeviceCurrentState, ACurrentStateReadWithNoReadableReplyIsAskedAgainThenTheSlotsAreReadWithoutIt)
{
    struct Case {
        const char* model;
        std::uint8_t tgt;
        Fault::Kind kind;
        // How many of its requests are answered so: every try of one read, or all.
        int times;
    };
    const std::vector<Case> cases{
        // One lost read of the working copy: the next one gets it, and the slots follow.
        {"Ruvenna", kPreset, Fault::Kind::Drop, 2},
        // A JQ pedal that never tells its live state: its slots are read all
        // the same, the current one taken to be the first.
        {"Cendral JQ", kState, Fault::Kind::Drop, -1},
        // A working copy that cannot be read is no read either...
        {"Osmuth", kPreset, Fault::Kind::Malformed, 1},
        // ...nor is another request's answer that completes the read: the
        // user group's, which may answer any request in flight; here every
        // read of the working copy.
        {"Osmuth", kPreset, Fault::Kind::OtherTarget, 3},
        {"Cendral JQ", kState, Fault::Kind::OtherTarget, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " fault " + std::to_string(static_cast<int>(c.kind)));
        PresetFlowRig pedal(c.model);
        pedal.rig.responder->addFault(J::Get, c.tgt, Fault{c.kind, {}, c.times});
        pedal.events.clear();
        connect(pedal);
        // Each read publishes the list empty at its start; the read of the
        // slots publishes it once more at its end.
        ASSERT_TRUE(
            pedal.waitUntil([&] { return pedal.device->mStorageState.load() == DC::DeviceStorageState::LOADED; }, 60s))
            << "the slots were not read";
        EXPECT_TRUE(pedal.device->mAllPresetsLoaded.load());
        EXPECT_EQ(currentName(pedal), "Preset 0");
        EXPECT_GE(pedal.frames([&](const Frame& f) { return f.cmd == J::Get && f.tgt == c.tgt; }).size(), 2u);
    }
}

// The current pedal, back after it went (its polling paused by the loss), is
// read for changes again as soon as its current state is read, whatever
// answers the read, and before its slots are all read again: no slot's read
// is answered, so their read is under way all along.
TEST(DCDeviceCurrentState, APedalBackAfterItWentIsPolledAgainOnceItsCurrentStateIsRead)
{
    struct Case {
        const char* model;
        std::uint8_t tgt;
        std::optional<Fault::Kind> kind;
    };
    const std::vector<Case> cases{
        {"Osmuth", kPreset, std::nullopt},
        {"Osmuth", kPreset, Fault::Kind::OtherTarget},
        {"Osmuth", kPreset, Fault::Kind::Malformed},
        {"Cendral JQ", kState, std::nullopt},
        {"Cendral JQ", kState, Fault::Kind::OtherTarget},
    };
    using Poll = DC::DCDevice::PolingState;
    // The polling passes that compared the live state with the slots while
    // the slots were being read again.
    struct Passes {
        std::mutex mutex;
        std::condition_variable seen;
        int duringRead = 0;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + (c.kind ? " fault " + std::to_string(static_cast<int>(*c.kind)) : ""));
        PresetFlowRig pedal(c.model);
        pedal.device->mIsCurrent = true;
        // The loss pauses polling, as it does a pedal polled before.
        pedal.device->connectionStateChanged(DeviceConnectionState::Disconnected);
        ASSERT_EQ(pedal.device->polingState(), Poll::WAIT_PAUSE);
        auto passes = std::make_shared<Passes>();
        DC::DCDevice* const device = pedal.device.get();
        pedal.device->setPollingPassProbe([passes, device] {
            std::lock_guard lock(passes->mutex);
            if (device->mStorageState.load() == DC::DeviceStorageState::LOADING)
                ++passes->duringRead;
            passes->seen.notify_all();
        });
        // The first read of the current state after the return meets the
        // fault, the next one is answered (an answer of no delay).
        if (c.kind)
            pedal.rig.responder->addFault(J::Get, c.tgt, Fault{*c.kind, {}, 1});
        pedal.rig.responder->addFault(J::Get, c.tgt, Fault{Fault::Kind::Late, {}, 1});
        pedal.rig.responder->addFault(J::Get, kPreset, Fault{Fault::Kind::Drop, {}, -1});
        connect(pedal);
        std::unique_lock lock(passes->mutex);
        EXPECT_TRUE(passes->seen.wait_for(lock, 60s, [&] { return passes->duringRead > 0; }))
            << "the pedal is not read for changes; polling " << static_cast<int>(pedal.device->polingState());
        lock.unlock();
        pedal.device->setPollingPassProbe({});
    }
}

TEST(DCDeviceCurrentState, TheSynchronousLoadReturnsBeforeItsWorkRuns)
{
    PresetFlowRig pedal("Ruvenna");
    // The device's work queue is held until the calls have returned.
    std::promise<void> release;
    auto gate = release.get_future().share();
    struct Open {
        std::promise<void>& release;
        ~Open()
        {
            try {
                release.set_value();
            } catch (const std::future_error&) {
            }
        }
    } open{release};
    pedal.device->mWorkQueue.async([gate] { gate.wait(); });
    auto call = std::async(std::launch::async, [&] { pedal.device->loadCurrentStateSync(); });
    ASSERT_EQ(call.wait_for(30s), std::future_status::ready);
    EXPECT_TRUE(pedal.frames().empty()) << "nothing was sent while the queue was held";
    release.set_value();

    ASSERT_TRUE(pedal.rig.log.waitFor(
        [](const MidiLog::MidiLogEntry& e) { return e.message.rfind("DC::DCDevice::loadCurrentStateSync", 0) == 0; },
        30s));
    EXPECT_EQ(firstRequests(pedal, 3), (std::vector<Asked>{{kUser, -1}, {kConfig, -1}, {kPreset, 301}}));
    EXPECT_TRUE(pedal.device->mAllPresetsLoaded.load());
    EXPECT_EQ(pedal.frames(PresetFlowRig::is(J::Get, kPreset)).size(), 1u) << "the slots are not read";
}

TEST(DCDeviceCurrentState, TheChannelComesFromTheSettingsOrStaysAsItWas)
{
    struct Case {
        const char* label;
        const char* model;
        std::function<void(PresetFlowRig&)> setup;
        int channel;
        std::optional<int> published;
        bool timeout;
    };
    const std::vector<Case> cases{
        // The pedal counts its channels from 1, the settings from 0 and the event from 1.
        {"channel 0", "Ruvenna",
         [](PresetFlowRig& p) {
             p.rig.responder->withStore([](auto& store) { store.setMember(kConfig, "MIDI Channel", "1"); });
         },
         0, 1, false},
        {"JQ channel text", "Cendral JQ",
         [](PresetFlowRig& p) {
             p.rig.responder->withStore([](auto& store) { store.setMember(kConfig, "MIDI CHANNEL", "\"5\""); });
         },
         5, 6, false},
        {"no channel in the settings", "Ruvenna",
         [](PresetFlowRig& p) {
             p.rig.responder->withStore([](auto& store) { store.removeMember(kConfig, "MIDI Channel"); });
         },
         4, std::nullopt, false},
        // With the connection's usual waits it is still trying when the query gives up.
        {"silent pedal", "Ruvenna",
         [](PresetFlowRig& p) {
             p.rig.device->setTiming(MidiDevice::Timing{});
             p.rig.responder->addFault(J::Get, kConfig, Fault{Fault::Kind::Drop, {}, -1});
         },
         4, std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        PresetFlowRig pedal(c.model);
        ChannelEvents events(pedal);
        c.setup(pedal);
        pedal.device->mChannel = 4;
        EXPECT_EQ(pedal.device->updateChannel(), c.channel);
        EXPECT_EQ(pedal.device->mChannel.load(), c.channel);
        const auto published = events.flush();
        if (c.published) {
            ASSERT_EQ(published.size(), 1u);
            EXPECT_EQ(published[0].channel, *c.published);
            EXPECT_EQ(published[0].device, pedal.device);
        } else {
            EXPECT_TRUE(published.empty());
        }
        EXPECT_EQ(pedal.rig.log.hasErrorContaining("timeout! updateChannel"), c.timeout);
    }
    const auto offline = DC::DCDevice::createVirtualPedal(DC::Ruvenna, 0);
    offline->mChannel = 4;
    EXPECT_EQ(offline->updateChannel(), 0);
}

TEST(DCDeviceCurrentState, WriteIsAvailableForAChangedDeviceOrAChangedSlotThatIsNotReserved)
{
    PresetFlowRig pedal("Ruvenna");
    auto& device = *pedal.device;
    auto announced = [&] {
        std::vector<bool> out;
        for (const auto& e : pedal.events.of(503))
            out.push_back(DeviceTest::EventRecorder::as<DC::Events::EventName::WriteButtonState>(e).isEnabled);
        pedal.events.clear();
        return out;
    };
    auto manual = pedal.putSlot(127, "(manual mode)", true);
    PresetOps::setReserved(*manual, true);
    auto three = pedal.putSlot(3, "Three");
    pedal.events.clear();

    // Only the manual-mode slot is changed: WRITE stays off, and nothing is announced.
    device.updateWriteAwailability();
    EXPECT_FALSE(device.isWriteButtonEnabled());
    EXPECT_EQ(announced(), std::vector<bool>{});

    // A changed slot turns it on once.
    three->setIsChanged(true, "test");
    device.updateWriteAwailability();
    device.updateWriteAwailability();
    EXPECT_TRUE(device.isWriteButtonEnabled());
    EXPECT_EQ(announced(), std::vector<bool>{true});

    three->setIsChanged(false, "test");
    device.updateWriteAwailability();
    EXPECT_FALSE(device.isWriteButtonEnabled());
    EXPECT_EQ(announced(), std::vector<bool>{false});

    // A changed device announces it on every look.
    device.mChanged = true;
    device.updateWriteAwailability();
    device.updateWriteAwailability();
    EXPECT_TRUE(device.isWriteButtonEnabled());
    EXPECT_EQ(announced(), (std::vector<bool>{true, true}));
}

TEST(DCDeviceCurrentState, TheReadOnConnectionAnnouncesWhetherTheLiveStateWasEdited)
{
    for (const bool edited : {true, false}) {
        SCOPED_TRACE(edited ? "edited working copy" : "working copy as stored");
        PresetFlowRig pedal("Ruvenna");
        // Slot 0 is current; the working copy holds the live state.
        if (edited)
            pedal.rig.responder->withStore(
                [&](PedalSim::JsonPedalStore& store) { store.setSlot(0, pedal.body("Zero", R"({"Mix":1})")); });
        pedal.events.clear();
        connect(pedal);
        ASSERT_TRUE(pedal.waitForEvent(4, 2, 60s));
        const auto announced = pedal.events.of(503);
        EXPECT_EQ(pedal.device->isWriteButtonEnabled(), edited);
        if (edited) {
            ASSERT_FALSE(announced.empty());
            // The end of the read announces it again: the device is marked changed.
            EXPECT_GE(announced.size(), 2u);
            EXPECT_TRUE(
                DeviceTest::EventRecorder::as<DC::Events::EventName::WriteButtonState>(announced.back()).isEnabled);
        } else {
            EXPECT_TRUE(announced.empty());
        }
    }
}

} // namespace
