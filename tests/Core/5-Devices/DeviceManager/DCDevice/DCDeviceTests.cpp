/*
 * Runs DCDevice against a simulated pedal joined to it by a test MIDI rig, and checks the results
 * from both ends: the device's state and replies, and what the pedal received or stored. Tests
 * that need live traffic use ConnectedPedal, which connects the rig, attaches the device and sends
 * commands synchronously; the others only build a device from a rig, a device type or
 * createVirtualPedal. Faults put into the responder before a command is sent provoke refused,
 * mismatched or dropped replies. Polling, replies and events complete asynchronously, so the tests
 * wait with a time limit or rely on the order of messages instead of sleeping.
 */
#include "Registry/ValueMapper.h"
#include "DeviceManager/DCDevice/Commands.h"
#include "DeviceManager/DCDevice/DCDevice.h"
#include "DeviceManager/Discovery/DeviceFactory.h"
#include "DeviceManager/Requests/Request.h"
#include "UpdaterSetup/UpdaterSetup.h"

#include "Core/5-Devices/DeviceManager/Device/DeviceTestSupport.h"
#include "Core/5-Devices/DeviceManager/MidiDevice/ConnectionRig.h"

#include <gtest/gtest.h>

#include <future>

using namespace WireTest;
namespace J = PedalSim::JsonSysex;
using Fault = PedalSim::JsonPedalFault;
using Poling = DC::DCDevice::PolingState;

namespace {

// Target numbers of the pedal's JSON frames. The same values select frames by their tgt, pick the
// requests a fault applies to and name the section of the store that is read back.
constexpr std::uint8_t kState = 1, kConfig = 2, kPreset = 6;

// Goes through the factory, so the choice of device kind is exercised too. The cast gives null if
// the factory makes some other kind of device.
std::shared_ptr<DC::DCDevice> deviceOn(ConnectionRig& rig)
{
    return std::dynamic_pointer_cast<DC::DCDevice>(DeviceFactory::create(rig.device, nullptr));
}

// A rig whose pedal answers from its model's store, with the device connected.
// Unless the connection is to be reported to the device (which then reads the
// pedal's current state and slots), it is up before the device is attached.
struct ConnectedPedal {
    explicit ConnectedPedal(const char* model, bool reported = false) : rig(model, ConnectionRig::fastTiming(), true)
    {
        // Current firmware: a pedal that needs an update is sent nothing.
        rig.device->version(DC::Version(99, 0));
        // Connecting with no device first brings the link up unnoticed by the device. Tests that
        // expect polling to be INITIAL depend on this, because the device's own read of the live
        // preset would otherwise start polling.
        if (!reported)
            rig.device->connect(nullptr);
        device = deviceOn(rig);
        rig.device->connect(device);
    }
    // Runs before the members are destroyed, so the device ends its work while the rig is still
    // there. A test may already have called stopInteractions itself; a repeated call changes
    // nothing.
    ~ConnectedPedal()
    {
        device->stopInteractions();
        device.reset();
    }

    // Sends through the device's connection and waits for the completion.
    std::shared_ptr<MidiCommand> exchange(std::shared_ptr<MidiCommand> command)
    {
        // The callback has to be in place before send, since the reply may arrive before send
        // returns. A timeout is recorded as a failure but does not end the test, so the caller
        // still gets a result, possibly null.
        Completion completion;
        command->callback = completion.callback();
        device->getMidiDevice()->send(command);
        EXPECT_TRUE(completion.wait());
        const auto replies = completion.all();
        // Null stands for both a completion without any reply and one whose first reply is null.
        // The tests of mismatched replies expect exactly this.
        return replies.empty() ? nullptr : replies.front();
    }

    // Counts the writes to the config target that carry the buffer size. Other traffic is skipped,
    // including messages that do not parse as a frame.
    std::size_t bufferSizeMessages() const
    {
        // Compared byte for byte: an extra space or a second key in the payload would make the
        // count zero.
        const std::string expected = R"({"Max Payload":1024})";
        std::size_t n = 0;
        for (const auto& r : rig.pedal->received()) {
            const auto frame = J::parse(r.bytes);
            // The whole && chain is evaluated before the addition, so a message adds 1 or 0.
            n += frame && frame->cmd == J::Set && frame->tgt == kConfig &&
                 std::string(frame->data.begin(), frame->data.end()) == expected;
        }
        return n;
    }

    // Declared before device, so it is constructed first and destroyed last; the device is created
    // from it.
    ConnectionRig rig;
    std::shared_ptr<DC::DCDevice> device;
};

// Gallowby has no record of its own and must come out with the Halvorn's, while the other two get
// theirs.
TEST(DCDevice, ConnectedPedalHasItsModelRecord)
{
    struct Case {
        const char* model;
        DC::DeviceType record;
    };
    for (const Case c :
         {Case{"Ruvenna", DC::Ruvenna}, Case{"Gallowby", DC::Halvorn}, Case{"Cendral JQ", DC::CendralJQ}}) {
        SCOPED_TRACE(c.model);
        ConnectionRig rig(c.model);
        const auto device = deviceOn(rig);
        ASSERT_TRUE(device->DeviceInfo());
        EXPECT_EQ(device->DeviceInfo()->deviceType, c.record);
    }
}

// The structure the editor and the screens are given holds the model's value
// texts: a JQ decay reads with its unit, as the virtual pedal's does.
TEST(DCDevice, ParameterStructureOfAConnectedPedalReadsWithItsUnits)
{
    struct Case {
        const char* model;
        const char* parameter;
        std::int32_t value;
        std::int32_t effectType;
        const char* text;
    };
    // The effect type takes part in choosing the text. 2900 with type 8 reads as milliseconds,
    // while 5555 with type 0 is hundredths of a percent: 55.55, shown with one decimal as 55.6.
    // BOOST has its zero point at 30, not at 0.
    for (const Case c :
         {Case{"Cendral JQ", "[1]Decay", 2900, 8, "2900 ms"}, Case{"Cendral JQ", "[2]Decay", 5555, 0, "55.6 %"},
          Case{"Parrow JQ", "BOOST", 30, -1, "+0.0 dB"}}) {
        SCOPED_TRACE(std::string(c.model) + " " + c.parameter);
        ConnectionRig rig(c.model);
        const auto device = deviceOn(rig);
        std::shared_ptr<DCDeviceParameter> record;
        // The structure may hold null entries, hence the check before the identifier is read. The
        // search does not stop at a match, so the last one would win.
        for (const auto& candidate : device->getParameterStruct())
            if (candidate && candidate->identifier == c.parameter)
                record = candidate;
        ASSERT_TRUE(record);
        ASSERT_TRUE(record->displayMapper);
        EXPECT_EQ(record->displayMapper->map(c.value, c.effectType), c.text);
    }
}

// The setup joins data from two sources: the name set on the device, and the serial number and
// port addresses of the rig's connection. Input and output ports are compared separately, so
// swapping them would be noticed.
TEST(DCDevice, UpdaterSetupCarriesIdentityAndPorts)
{
    ConnectionRig rig("Ruvenna");
    rig.device->setSerialNumber("12345A6B7C01");
    const auto device = deviceOn(rig);
    device->setName("Ruvenna");
    const auto setup = device->getUpdaterSetup();
    ASSERT_TRUE(setup);
    EXPECT_FALSE(setup->allDevices);
    EXPECT_EQ(setup->fidpid, 0x1304);
    EXPECT_EQ(setup->deviceName, "Ruvenna");
    EXPECT_EQ(std::string(setup->serialNumber.begin(), setup->serialNumber.end()), "12345A6B7C01");
    EXPECT_EQ(setup->inPortName, rig.in->address().name);
    EXPECT_EQ(setup->inPortNumber, rig.in->address().index);
    EXPECT_EQ(setup->outPortName, rig.out->address().name);
    EXPECT_EQ(setup->outPortNumber, rig.out->address().index);
}

TEST(DCDevice, ConnectingAnnouncesTheBufferSizeToEveryModelButTheJQ)
{
    struct Case {
        const char* model;
        std::size_t messages;
    };
    for (const Case c : {Case{"Ruvenna", 1}, Case{"Gallowby", 1}, Case{"Cendral JQ", 0}, Case{"Parrow JQ", 0}}) {
        SCOPED_TRACE(c.model);
        // The connection is reported to the device here, so what it sends in response to
        // connecting is among the messages counted below.
        ConnectedPedal pedal(c.model, true);
        // The connection sends in order: once this answer is in, the announcement went before it.
        const auto config =
            std::dynamic_pointer_cast<GetConfigCommand>(pedal.exchange(std::make_shared<GetConfigCommand>()));
        ASSERT_TRUE(config);
        EXPECT_EQ(config->getConfig().count("MIDI Channel"), 1u);
        // An exact count: a repeated announcement fails as well as a missing one.
        EXPECT_EQ(pedal.bufferSizeMessages(), c.messages);
    }
}

// A reply must come back as the command class that fits its target, which the casts check; a wrong
// class gives null and ends the test. The second half also follows how preset replies affect
// polling and how a load reaches the pedal.
TEST(DCDevice, RepliesAreTypedForTheirTarget)
{
    // One rig at a time: each makes a logger of its own.
    {
        ConnectedPedal jq("Cendral JQ");
        const auto state = std::dynamic_pointer_cast<GetStateCommand>(jq.exchange(std::make_shared<GetStateCommand>()));
        ASSERT_TRUE(state);
        EXPECT_EQ(state->getState().count("preset number"), 1u);
        ASSERT_TRUE(state->hasStringsState());
        EXPECT_EQ(state->getStringsState().at("[1]IMPULSE"), "/ir/FACTORY/PLATE");
    }
    ConnectedPedal ruvenna("Ruvenna");
    EXPECT_EQ(ruvenna.device->polingState(), Poling::INITIAL);
    const auto preset =
        std::dynamic_pointer_cast<GetPresetCommand>(ruvenna.exchange(std::make_shared<GetPresetCommand>(5)));
    ASSERT_TRUE(preset);
    EXPECT_EQ(preset->presetIndex, 5);
    ASSERT_TRUE(preset->preset);
    // A slot reply changes nothing; the first reply for the live preset starts polling.
    EXPECT_EQ(ruvenna.device->polingState(), Poling::INITIAL);
    // Reading this index fetches the live preset instead of a stored slot, which is why its reply,
    // unlike the one for slot 5, moves polling to RUNNING.
    const int live = ruvenna.device->DeviceInfo()->curentStateIndex;
    ASSERT_TRUE(ruvenna.exchange(std::make_shared<GetPresetCommand>(live)));
    EXPECT_EQ(ruvenna.device->polingState(), Poling::RUNNING);
    EXPECT_TRUE(isAcknowledged(ruvenna.exchange(std::make_shared<LoadPresetCommand>(5))));
    // Starts at a value that cannot pass the check. The acknowledgement only shows that the pedal
    // answered; the store shows that slot 5 was really loaded.
    int loaded = -1;
    ruvenna.rig.responder->withStore([&](PedalSim::JsonPedalStore& store) { loaded = store.loadedSlot(); });
    EXPECT_EQ(loaded, 5);
}

// Replies with the wrong index or the wrong fidpid must not be handed to the waiting command, so
// both exchanges end with null instead of foreign data.
TEST(DCDevice, ARequestIsCompletedOnlyByItsOwnReply)
{
    ConnectedPedal pedal("Ruvenna");
    pedal.rig.responder->addFault(J::Get, kPreset, Fault{Fault::Kind::OtherIndex, {}, -1});
    EXPECT_FALSE(pedal.exchange(std::make_shared<GetPresetCommand>(5)));
    pedal.rig.responder->addFault(J::Get, kConfig, Fault{Fault::Kind::OtherFidpid, {}, -1});
    EXPECT_FALSE(pedal.exchange(std::make_shared<GetConfigCommand>()));
    EXPECT_TRUE(pedal.rig.log.hasErrorContaining("Dropped a reply that answers no waiting request"));

    // A refusal fails the completion; the next write is accepted.
    pedal.rig.responder->addFault(J::Set, kState, Fault{Fault::Kind::Nack, {}, 1});
    EXPECT_FALSE(isAcknowledged(
        pedal.exchange(std::make_shared<SetParameterMidiCommand>("Spring", 3, DCControlType::CONTINUOUS))));
    EXPECT_TRUE(isAcknowledged(
        pedal.exchange(std::make_shared<SetParameterMidiCommand>("Spring", 4, DCControlType::CONTINUOUS))));
    // The store keeps the value as text. An empty optional differs from "4", so a missing member
    // fails the check too.
    std::optional<std::string> spring;
    pedal.rig.responder->withStore([&](PedalSim::JsonPedalStore& store) { spring = store.member(kState, "Spring"); });
    EXPECT_EQ(spring, "4");
}

// Repeated calls must not log another change. The sequence start, start, stop, stop, start
// therefore gives RUNNING, WAIT_PAUSE, RUNNING: two entries for the first state and one for the
// second.
TEST(DCDevice, PollingStatesFollowTheirTable)
{
    ConnectionRig rig("Ruvenna");
    auto device = deviceOn(rig);
    auto logged = [&](const char* state) {
        return rig.log.count(MidiLog::Operation::PollingStatusChanged, state, false);
    };
    EXPECT_EQ(device->polingState(), Poling::INITIAL);
    device->startPolling();
    EXPECT_EQ(device->polingState(), Poling::RUNNING);
    device->startPolling();
    device->stopPolling();
    device->stopPolling();
    EXPECT_EQ(device->polingState(), Poling::WAIT_PAUSE);
    device->startPolling();
    EXPECT_EQ(logged("POLL::RUNNING"), 2u);
    EXPECT_EQ(logged("POLL::WAIT_PAUSE"), 1u);

    // Destroyed without stopInteractions: the destructor ends and joins the thread.
    device.reset();
    EXPECT_EQ(logged("POLL::WAIT_STOP"), 1u);
    EXPECT_EQ(logged("POLL::STOPPED"), 1u);
    // The id appears in hexadecimal without a prefix.
    EXPECT_EQ(DC::DCDevice::polingThreadName(0x1801), "DCDevice::poling(1801)");
}

// The pedal leaves preset reads unanswered, so the request for the slots is still under way when
// the device is stopped. Stopping must complete it through its callback and take it off the list
// of running requests.
TEST(DCDevice, StopInteractionsEndsTheRunningPresetReads)
{
    ConnectedPedal pedal("Ruvenna");
    pedal.rig.responder->addFault(J::Get, kPreset, Fault{Fault::Kind::Drop, {}, -1});
    // A promise accepts one value only, so a second call of the completion would throw.
    std::promise<std::shared_ptr<Request>> finished;
    pedal.device->loadPresets(0, 100, [&](std::shared_ptr<Request> request) { finished.set_value(request); });
    // Waits until a preset read has reached the pedal; otherwise the stop could come before there
    // was anything to interrupt.
    ASSERT_TRUE(pedal.rig.pedal->waitForMessage(
        [](const PedalSim::Message& m) {
            const auto frame = J::parse(m);
            return frame && frame->cmd == J::Get && frame->tgt == kPreset;
        },
        3s));
    pedal.device->stopInteractions();
    auto done = finished.get_future();
    // The time limit matters because get() would block forever if the completion were never
    // called.
    ASSERT_EQ(done.wait_for(30s), std::future_status::ready);
    EXPECT_FALSE(done.get()->isRunning());
    EXPECT_TRUE(pedal.device->runningRequests().empty());
}

// STOPPED is final: a later startPolling leaves it unchanged. The device also lets go of its
// connection, so the setup it still returns has no serial number.
TEST(DCDevice, StopInteractionsEndsEverythingOnceAndIsHarmlessAgain)
{
    ConnectedPedal pedal("Halvorn");
    pedal.device->stopInteractions();
    EXPECT_EQ(pedal.device->polingState(), Poling::STOPPED);
    EXPECT_FALSE(pedal.device->getMidiDevice());
    EXPECT_EQ(pedal.device->getState(), DeviceConnectionState::Disconnected);
    EXPECT_TRUE(pedal.device->getUpdaterSetup()->serialNumber.empty());
    pedal.device->stopInteractions();
    pedal.device->startPolling();
    EXPECT_EQ(pedal.device->polingState(), Poling::STOPPED);
    // One entry after two stops shows that the second did not go through the shutdown again.
    EXPECT_EQ(pedal.rig.log.count(MidiLog::Operation::PollingStatusChanged, "POLL::STOPPED", false), 1u);
}

// A virtual pedal has an identity and a name but no connection, and type None gives no device at
// all.
TEST(DCDevice, VirtualPedalsOfThisKind)
{
    EXPECT_FALSE(DC::DCDevice::createVirtualPedal(DC::None, 0));
    const auto device = DC::DCDevice::createVirtualPedal(DC::Ruvenna, 3);
    ASSERT_TRUE(device);
    EXPECT_TRUE(device->isVirtual());
    EXPECT_FALSE(device->getMidiDevice());
    EXPECT_EQ(device->getState(), DeviceConnectionState::Disconnected);
    EXPECT_EQ(device->fidpid(), 0x1304u);
    EXPECT_EQ(device->getName(), DC::DeviceTypes::getName(DC::Ruvenna, true));
    device->stopInteractions();
    // Differs from a connected pedal, which ends in STOPPED after the same call.
    EXPECT_EQ(device->polingState(), Poling::INITIAL);
}

TEST(DCDevice, JQModelsHaveTheirFootswitchLEDsLast)
{
    {
        ConnectionRig jqRig("Parrow JQ");
        const auto jq = deviceOn(jqRig);
        // Keeps last - 3 inside the list; with fewer entries the iterator arithmetic below would
        // be undefined.
        ASSERT_GE(jq->mParameters.size(), 3u);
        const auto last = jq->mParameters.end();
        EXPECT_EQ((*(last - 3))->identifier, "A_LED");
        EXPECT_EQ((*(last - 2))->identifier, "B_LED");
        EXPECT_EQ((*(last - 1))->identifier, "INFINITE_LED");
        const auto led = jq->mParametersByName.at("B_LED");
        const auto choice = std::dynamic_pointer_cast<ChoiceDCParameter>(led->type);
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->choices.size(), 12u);
        EXPECT_EQ(choice->choices.at(10), "dim yellow");
        // The LED must be known to the current state as well as to the parameter list.
        EXPECT_EQ(jq->getCurrentStatePtr()->getCurrentStateNameMap().count("INFINITE_LED"), 1u);
    }
    ConnectionRig rig("Ruvenna");
    EXPECT_EQ(deviceOn(rig)->mParametersByName.count("A_LED"), 0u);
}

TEST(DCDevice, DefaultExpressionsPerModel)
{
    // The map iterates in key order, so the expected names have to be listed sorted, "Mix" before
    // "Mix 2".
    auto names = [](const std::map<std::string, ExpressionParam>& map) {
        std::vector<std::string> out;
        for (const auto& [name, param] : map)
            out.push_back(name);
        return out;
    };
    EXPECT_EQ(names(DC::DCDevice(DC::Tobb).getDefaultExpressionMap()),
              (std::vector<std::string>{"Mix", "Mix 2", "Repeats", "Time", "Time 2", "Tone"}));
    EXPECT_TRUE(DC::DCDevice(DC::Halvorn).getDefaultExpressionMap().empty());
    // Plain auto makes a copy, so the map stays usable after the temporary device is gone.
    const auto ruvenna = DC::DCDevice(DC::Ruvenna).getDefaultExpressionMap();
    EXPECT_EQ(ruvenna.size(), 9u);
    EXPECT_EQ(ruvenna.at("Time"), (ExpressionParam{"Time", false, 0, 255}));
    const auto jq = DC::DCDevice(DC::CendralJQ).getDefaultExpressionMap();
    EXPECT_EQ(jq.size(), 14u);
    EXPECT_EQ(jq.at("[2]Param1"), (ExpressionParam{"[2]Param1", false, -1, -1}));
    // A model without a record of its own has the Halvorn's: none.
    ConnectionRig rig("Tindle");
    EXPECT_TRUE(deviceOn(rig)->getDefaultExpressionMap().empty());
}

TEST(DCDevice, TimeUnitsOfTheHathervane)
{
    // Built directly from its type with no rig, so the fidpid is set by hand. The unit belongs to
    // the parameter, not to the device: one reads in seconds, the other in milliseconds.
    DC::DCDevice hathervane(DC::Hathervane);
    hathervane.fidpid(0x1901);
    EXPECT_EQ(hathervane.getTimeUnits("Decay"), "s");
    EXPECT_EQ(hathervane.getTimeUnits("Pre-Delay"), "ms");
}

TEST(DCDevice, FileSystemOperationsAreRefusedOnModelsWithoutOne)
{
    ConnectionRig rig("Ruvenna");
    const auto device = deviceOn(rig);
    // Written out as try and catch because the message is checked too, which EXPECT_THROW cannot
    // do. ADD_FAILURE is reached only when nothing is thrown.
    try {
        device->getFileTree(nullptr, nullptr);
        ADD_FAILURE() << "the Ruvenna has no file system";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "getFileTree not supported for this device");
    }
    EXPECT_THROW(device->remove("/ir/a", nullptr), std::runtime_error);
}

TEST(DCDevice, ButtonsSendTheirControlChanges)
{
    // One rig at a time: each makes a logger of its own.
    {
        ConnectedPedal ruvenna("Ruvenna");
        // One call sends two control changes on controller 27, value 127 and then 0. The release
        // is awaited first, but the order is judged by the arrival times, where equal times are
        // accepted.
        EXPECT_TRUE(ruvenna.device->runInterfaceFunction("FAV Switch", 0));
        const auto released = ruvenna.rig.pedal->waitForMessage(PedalSim::Message{0xB0, 27, 0}, 3s);
        const auto pressed = ruvenna.rig.pedal->waitForMessage(PedalSim::Message{0xB0, 27, 127}, 3s);
        ASSERT_TRUE(pressed && released);
        EXPECT_LE(pressed->at, released->at);
    }
    {
        ConnectedPedal jq("Cendral JQ");
        // The JQ works the other way round on controller 80: value 0 comes first and 127 second.
        EXPECT_TRUE(jq.device->runInterfaceFunction("A", 1));
        const auto down = jq.rig.pedal->waitForMessage(PedalSim::Message{0xB0, 80, 0}, 3s);
        const auto up = jq.rig.pedal->waitForMessage(PedalSim::Message{0xB0, 80, 127}, 3s);
        ASSERT_TRUE(down && up);
        EXPECT_LE(down->at, up->at);
    }
    ConnectionRig rig("Quor");
    EXPECT_FALSE(deviceOn(rig)->hasInterfaceFunction("FAV"));
}

TEST(DCDevice, ActiveControlIsPublishedUnlessItIsTheEngineSelector)
{
    DeviceTest::EventRecorder recorder;
    struct Seen {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<DTO::ActiveControlDTO> records;
    };
    // Captured by value in the handler, so the records, mutex and condition stay alive for as long
    // as the handler does.
    auto seen = std::make_shared<Seen>();
    auto subscription = DC::Events::subscribe<DC::Events::EventName::ActiveControlUpdated>(
        recorder.manager->eventBus,
        [seen](const DTO::ActiveControlDTO& record) {
            // Delivery goes through the bus queue, so the list is guarded against being read by
            // the test while the handler adds to it.
            std::lock_guard lock(seen->mutex);
            seen->records.push_back(record);
            seen->changed.notify_all();
        },
        DC::Events::Delivery::BusQueue);
    const auto device = DC::DCDevice::createVirtualPedal(DC::Halvorn, 0, recorder.manager);
    // The updates that must stay silent come before the one for "Gain", which serves as a marker:
    // once its record is in, no further waiting is needed to show that they published nothing.
    device->setActiveControl("19");
    device->updateActiveControlValueFromCurrentState();
    device->setActiveControl("");
    device->updateActiveControlValueFromCurrentState();
    device->setActiveControl("Gain");
    device->updateActiveControlValueFromCurrentState();
    std::unique_lock lock(seen->mutex);
    // The predicate is tested before waiting, so a record that arrived earlier is not missed. The
    // lock is held to the end of the test and covers the reads below.
    ASSERT_TRUE(seen->changed.wait_for(lock, 3s, [&] { return !seen->records.empty(); }));
    // Events arrive in order: nothing was published before this one.
    EXPECT_EQ(seen->records.front().controlName, "Gain");
    EXPECT_EQ(seen->records.front().deviceType, static_cast<int>(DC::Halvorn));
}

} // namespace
