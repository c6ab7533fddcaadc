/*
 * Checks the in-memory MIDI backend that joins simulated pedals to the input and output ports a
 * program would open. A message sent to an output goes to the pedals plugged at that index, and
 * their answers come back through the input's callback on a thread of the backend. Tests therefore
 * wait on an Inbox for what should arrive, and call drain() before they claim that nothing more
 * did. The cases cover port lists, open errors, filtering, shared interfaces, unplugging, delays
 * and the lifetime of ports.
 */
#include "VirtualMidi.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

using namespace PedalSim;
using namespace std::chrono_literals;

namespace {

const Message kIdentityRequest{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};

std::shared_ptr<SimPedal> makePedal(const char* name, std::uint8_t deviceId = 0, Behaviour behaviour = {})
{
    const Model model = findModel(name).value();
    return std::make_shared<SimPedal>(PedalConfig{model, deviceId, "0105", defaultSerial(model)}, behaviour);
}

// An engine-side input that keeps what arrives and on which thread.
struct Inbox {
    struct Entry {
        double stamp;
        Message bytes;
        std::thread::id thread;
    };
    MidiIO::InputCallback callback()
    {
        // Called on the delivery thread while the test reads from its own, hence the lock. The
        // bytes are copied, so an entry does not depend on the buffer it was delivered in.
        return [this](MidiIO::Bytes m, double stamp) {
            std::lock_guard lock(mutex);
            entries.push_back({stamp, Message(m.begin(), m.end()), std::this_thread::get_id()});
            arrived.notify_all();
        };
    }
    // Counts everything since the Inbox was made, as entries are never removed: after one message,
    // the wait for the next asks for 2. Messages already there satisfy it at once, and running out
    // of time gives false.
    bool waitFor(std::size_t count, Milliseconds limit = 2000ms)
    {
        std::unique_lock lock(mutex);
        return arrived.wait_for(lock, limit, [&] { return entries.size() >= count; });
    }
    std::vector<Entry> all()
    {
        std::lock_guard lock(mutex);
        return entries;
    }
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<Entry> entries;
};

struct Errors {
    MidiIO::ErrorCallback callback()
    {
        return [this](MidiIO::ErrorType type, const std::string&) {
            std::lock_guard lock(mutex);
            types.push_back(type);
        };
    }
    std::vector<MidiIO::ErrorType> all()
    {
        std::lock_guard lock(mutex);
        return types;
    }
    std::mutex mutex;
    std::vector<MidiIO::ErrorType> types;
};

// An input and an output opened on the same index. The callbacks are installed before the ports
// open, so neither a message nor an error from opening can come ahead of them.
struct Engine {
    explicit Engine(VirtualMidi& midi, unsigned index)
        : in(midi.createInput("engine", 100)), out(midi.createOutput("engine"))
    {
        in->setErrorCallback(inErrors.callback());
        out->setErrorCallback(outErrors.callback());
        // Lets system-exclusive messages through and keeps timing and active sensing out. Without
        // it the input would drop the identity and serial replies the tests wait for.
        in->ignoreTypes(false, true, true);
        in->setCallback(inbox.callback());
        // EXPECT is used because ASSERT contains a return that a constructor does not allow.
        EXPECT_TRUE(in->openPort(index, "RtMidi Input"));
        EXPECT_TRUE(out->openPort(index, "RtMidi Output"));
    }
    std::unique_ptr<MidiIO::Input> in;
    std::unique_ptr<MidiIO::Output> out;
    Inbox inbox;
    Errors inErrors, outErrors;
};

TEST(VirtualMidi, ListsPluggedPairsInOrderAndShiftsOnUnplug)
{
    auto midi = std::make_shared<VirtualMidi>();
    auto in = midi->createInput("engine", 100);
    auto out = midi->createOutput("engine");
    EXPECT_EQ(in->getPortCount(), 0u);

    const auto osmuth = midi->plug(makePedal("Osmuth"));
    const auto jq = midi->plug(makePedal("Cendral JQ"));
    // Two pedals behind one interface share a single index, which makes three pairs and not four.
    const auto iface = midi->plugInterface("Interface MIDI 1", {makePedal("Parrow"), makePedal("Tessaly")});
    ASSERT_EQ(in->getPortCount(), 3u);
    ASSERT_EQ(out->getPortCount(), 3u);
    EXPECT_EQ(in->getPortName(0), "Osmuth MIDI 1");
    EXPECT_EQ(out->getPortName(1), "CendralJQ MIDI 1");
    EXPECT_EQ(in->getPortName(2), "Interface MIDI 1");

    EXPECT_TRUE(midi->unplug(jq));
    EXPECT_FALSE(midi->unplug(jq));
    // With index 1 gone, the interface moves from 2 to 1.
    EXPECT_EQ(midi->inputPortNames(), (std::vector<std::string>{"Osmuth MIDI 1", "Interface MIDI 1"}));
    EXPECT_EQ(midi->outputPortNames(), midi->inputPortNames());

    Errors errors;
    in->setErrorCallback(errors.callback());
    // An index past the end gives an empty name and reports one error.
    EXPECT_EQ(in->getPortName(5), "");
    EXPECT_EQ(errors.all().size(), 1u);
    EXPECT_TRUE(midi->unplug(osmuth));
    EXPECT_TRUE(midi->unplug(iface));
    EXPECT_EQ(out->getPortCount(), 0u);
}

TEST(VirtualMidi, OpeningAMissingIndexFails)
{
    VirtualMidi midi;
    midi.plug(makePedal("Osmuth"));
    auto in = midi.createInput("engine", 100);
    auto out = midi.createOutput("engine");
    Errors inErrors, outErrors;
    in->setErrorCallback(inErrors.callback());
    out->setErrorCallback(outErrors.callback());
    // With one pedal plugged, 0 is the only index that exists.
    EXPECT_FALSE(in->openPort(1, "RtMidi Input"));
    EXPECT_FALSE(out->openPort(7, "RtMidi Output"));
    EXPECT_FALSE(in->isPortOpen());
    EXPECT_FALSE(out->isPortOpen());
    EXPECT_EQ(inErrors.all(), std::vector<MidiIO::ErrorType>{MidiIO::ErrorType::InvalidParameter});
    EXPECT_EQ(outErrors.all(), std::vector<MidiIO::ErrorType>{MidiIO::ErrorType::InvalidParameter});
    EXPECT_FALSE(out->sendMessage(kIdentityRequest)); // nothing open
    // One error comes from the failed open and one from the send.
    EXPECT_EQ(outErrors.all().size(), 2u);
}

TEST(VirtualMidi, DeliversOnItsOwnThreadInBothDirections)
{
    VirtualMidi midi;
    auto pedal = makePedal("Osmuth");
    midi.plug(pedal);
    Engine engine(midi, 0);

    ASSERT_TRUE(engine.out->sendMessage(kIdentityRequest));
    ASSERT_TRUE(engine.inbox.waitFor(1));
    const auto got = engine.inbox.all();
    EXPECT_EQ(got[0].bytes, pedal->identityReply());
    EXPECT_NE(got[0].thread, std::this_thread::get_id());
    // There is no earlier message to count from, so the first stamp is exactly zero.
    EXPECT_EQ(got[0].stamp, 0.0);
    ASSERT_EQ(pedal->receivedCount(), 1u);
    EXPECT_EQ(pedal->received()[0].bytes, kIdentityRequest);

    // Unsolicited messages travel too; the stamp counts from the previous message.
    EXPECT_TRUE(pedal->send({0xB0, 0x07, 0x40}));
    ASSERT_TRUE(engine.inbox.waitFor(2));
    EXPECT_GT(engine.inbox.all()[1].stamp, 0.0);
    EXPECT_TRUE(engine.outErrors.all().empty());
}

TEST(VirtualMidi, InputFiltersAsTheServiceDoes)
{
    VirtualMidi midi;
    auto pedal = makePedal("Osmuth");
    midi.plug(pedal);
    auto in = midi.createInput("engine", 100); // system-exclusive ignored until asked for
    Inbox inbox;
    in->setCallback(inbox.callback());
    ASSERT_TRUE(in->openPort(0, "RtMidi Input"));
    pedal->send({0xF0, 0x01, 0xF7});
    pedal->send({0xF8});
    pedal->send({0xFE});
    pedal->send({0xC0, 0x05});
    // Lets the queued deliveries finish. Without it, a message that seems filtered out might only
    // be one that has not arrived yet.
    midi.drain();
    // The system-exclusive frame, the clock 0xF8 and the active sensing 0xFE are dropped by
    // default; the program change gets through.
    ASSERT_EQ(inbox.all().size(), 1u);
    EXPECT_EQ(inbox.all()[0].bytes, (Message{0xC0, 0x05}));

    in->ignoreTypes(false, false, false);
    pedal->send({0xF0, 0x01, 0xF7});
    pedal->send({0xF8});
    pedal->send({0xFE});
    midi.drain();
    // The one from before and the three that are now let through.
    EXPECT_EQ(inbox.all().size(), 4u);

    in->cancelCallback();
    pedal->send({0xC0, 0x06});
    midi.drain();
    EXPECT_EQ(inbox.all().size(), 4u);
}

TEST(VirtualMidi, PedalsBehindAnInterfaceShareThePair)
{
    VirtualMidi midi;
    auto parrow = makePedal("Parrow", 0x01);
    auto tessaly = makePedal("Tessaly", 0x02);
    midi.plug(makePedal("Osmuth"));
    midi.plugInterface("Interface MIDI 1", {parrow, tessaly});
    // The Osmuth was plugged first and has index 0, so the interface is at 1.
    Engine engine(midi, 1);

    engine.out->sendMessage(kIdentityRequest);
    ASSERT_TRUE(engine.inbox.waitFor(2));
    // waitFor(2) returns as soon as two messages are in; draining after it would bring a surplus
    // third to light.
    midi.drain();
    const auto got = engine.inbox.all();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].bytes, parrow->identityReply());
    EXPECT_EQ(got[1].bytes, tessaly->identityReply());

    // The serial-number request reaches both; only the addressed model answers.
    engine.out->sendMessage(Message{0xF0, 0x00, 0x01, 0x55, 0x12, 0x02, 0x21, 0xF7});
    ASSERT_TRUE(engine.inbox.waitFor(3));
    midi.drain();
    ASSERT_EQ(engine.inbox.all().size(), 3u);
    EXPECT_EQ(engine.inbox.all()[2].bytes, tessaly->serialReply());
    // The Parrow got the identity request and the serial request, and kept quiet on the second.
    EXPECT_EQ(parrow->receivedCount(), 2u);
}

TEST(VirtualMidi, UnplugCutsOpenPortsAndReplugWorks)
{
    VirtualMidi midi;
    auto pedal = makePedal("Osmuth");
    const auto id = midi.plug(pedal);
    EXPECT_THROW(midi.plug(pedal), std::logic_error); // one place at a time
    Engine engine(midi, 0);

    ASSERT_TRUE(midi.unplug(id));
    EXPECT_FALSE(pedal->isAttached());
    EXPECT_FALSE(engine.out->sendMessage(kIdentityRequest));
    // A pair that vanishes under an open port is a DriverError, unlike the InvalidParameter for a
    // bad index.
    EXPECT_EQ(engine.outErrors.all(), std::vector<MidiIO::ErrorType>{MidiIO::ErrorType::DriverError});
    EXPECT_FALSE(pedal->send({0xB0, 0x01, 0x01}));
    EXPECT_TRUE(engine.in->isPortOpen()); // as with a real service: open, but silent
    midi.drain();
    EXPECT_TRUE(engine.inbox.all().empty());
    EXPECT_EQ(pedal->receivedCount(), 0u);

    midi.plug(pedal);
    // Plugging the pedal in again makes a new pair, even at the same index, so it takes newly
    // opened ports to reach it.
    Engine again(midi, 0);
    again.out->sendMessage(kIdentityRequest);
    ASSERT_TRUE(again.inbox.waitFor(1));
    midi.drain();
    EXPECT_TRUE(engine.inbox.all().empty()); // the old input stays with the old pair
}

TEST(VirtualMidi, LateAnswersArriveLate)
{
    VirtualMidi midi;
    auto pedal = makePedal("Osmuth", 0, Behaviour{.delay = 120ms});
    midi.plug(pedal);
    Engine engine(midi, 0);
    // Taken before the send, so the time measured cannot come out shorter than the pedal's delay.
    const auto sent = std::chrono::steady_clock::now();
    engine.out->sendMessage(kIdentityRequest);
    // Half of the delay, in which nothing may arrive yet.
    EXPECT_FALSE(engine.inbox.waitFor(1, 60ms));
    ASSERT_TRUE(engine.inbox.waitFor(1));
    EXPECT_GE(std::chrono::steady_clock::now() - sent, 120ms);
}

// The first request brings an answer, whose callback closes the input and sends a second request.
// The pedal thus receives two messages, while the answer to the second finds the input closed.
TEST(VirtualMidi, ClosingFromInsideTheCallbackIsSafe)
{
    VirtualMidi midi;
    auto pedal = makePedal("Osmuth");
    midi.plug(pedal);
    auto in = midi.createInput("engine", 100);
    auto out = midi.createOutput("engine");
    in->ignoreTypes(false, true, true);
    int calls = 0;
    in->setCallback([&](MidiIO::Bytes, double) {
        ++calls;
        in->closePort();
        out->sendMessage(kIdentityRequest); // a send from the callback is queued, not run inline
    });
    ASSERT_TRUE(in->openPort(0, ""));
    ASSERT_TRUE(out->openPort(0, ""));
    out->sendMessage(kIdentityRequest);
    ASSERT_TRUE(pedal->waitForCount(2, 2000ms));
    // The second answer has to be dealt with before calls is read, or a wrong second call could
    // still be on its way.
    midi.drain();
    EXPECT_EQ(calls, 1);
    in.reset(); // waits for nothing: no callback in flight
}

// The backend is held by pointer so that it can be destroyed while the output lives on. The port
// still takes the call afterwards and reports failure by its result.
TEST(VirtualMidi, PortsOutliveTheBackend)
{
    auto midi = std::make_shared<VirtualMidi>();
    auto pedal = makePedal("Osmuth");
    midi->plug(pedal);
    auto out = midi->createOutput("engine");
    ASSERT_TRUE(out->openPort(0, ""));
    midi.reset(); // every pair is unplugged with it
    EXPECT_FALSE(pedal->isAttached());
    EXPECT_FALSE(out->sendMessage(kIdentityRequest));
}

} // namespace
