// The engine's RtMidi back end on JACK against the pedal-sim program.

#include "DeviceManager/MidiDevice/MidiIO.h"
#include "JackGraphSupport.h"
#include "JackTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using e2e::jackRequired;
using e2e::SimProcess;

using namespace std::chrono_literals;
using Message = MidiIO::Message;

// Hands messages from the input's callback to the test body. The two may run on different threads,
// so both touch `messages` only under `mutex`.
struct Inbox {
    void add(const Message& m)
    {
        std::lock_guard lock(mutex);
        messages.push_back(m);
        arrived.notify_all();
    }
    // Returns at `count` messages or at `limit`, whichever comes first, with all that has arrived:
    // fewer than `count` after a time-out, more if extras came. The caller tells these apart by
    // comparing the whole list.
    std::vector<Message> waitFor(std::size_t count, std::chrono::milliseconds limit)
    {
        std::unique_lock lock(mutex);
        // The predicate is checked before the first sleep, so a reply that came before this call
        // is not missed.
        arrived.wait_for(lock, limit, [&] { return messages.size() >= count; });
        // Leaves the inbox empty, so the next wait counts only newer messages.
        return std::exchange(messages, {});
    }
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<Message> messages;
};

// Matches part of a name, since the listed name may hold more than the text sought; the first
// match wins.
std::optional<unsigned> findPort(MidiIO::Port& port, const std::string& name)
{
    for (unsigned i = 0, n = port.getPortCount(); i < n; ++i)
        if (port.getPortName(i).find(name) != std::string::npos)
            return i;
    return std::nullopt;
}

// The back end's input and output for the simulator's ports named after
// `interfaceName`, not yet opened; the input hands what comes to `inbox`.
struct SimPorts {
    std::unique_ptr<MidiIO::Input> in;
    std::unique_ptr<MidiIO::Output> out;
    unsigned inIndex = 0, outIndex = 0;
    // The simulator's ports, as JACK names them.
    std::string inName, outName;

    // Opens both, then waits until the server's graph carries them.
    bool open()
    {
        // Stops at the first step that fails. The indexes are those found by `simPorts`, used
        // again at each reopening, so they rely on the port lists keeping their order.
        return in->openPort(inIndex, "RtMidi Input") && out->openPort(outIndex, "RtMidi Output") &&
               e2e::waitForConnections({inName, outName}, 10s);
    }
};
// Opens nothing itself. Gives nullopt when the back end makes no input or output, or when either
// list lacks the port.
std::optional<SimPorts> simPorts(MidiIO::Backend& backend, const std::string& interfaceName, Inbox& inbox)
{
    SimPorts ports;
    ports.in = backend.createInput("Orvel e2e", 100);
    ports.out = backend.createOutput("Orvel e2e");
    if (!ports.in || !ports.out)
        return std::nullopt;
    // The text after the interface name also ends the process id: "orvel-e2e-12 MIDI 1" does not
    // match a port of "orvel-e2e-123".
    const std::string portName = interfaceName + " MIDI 1";
    const auto inIndex = findPort(*ports.in, portName);
    const auto outIndex = findPort(*ports.out, portName);
    if (!inIndex || !outIndex)
        return std::nullopt;
    ports.inIndex = *inIndex;
    ports.outIndex = *outIndex;
    ports.inName = ports.in->getPortName(*inIndex);
    ports.outName = ports.out->getPortName(*outIndex);
    // System-exclusive messages must pass, as the expected replies are all of that kind. Timing
    // and active sensing are dropped, or they would count in `waitFor`.
    ports.in->ignoreTypes(false, true, true);
    // Set before the port opens, so that no early message finds the callback missing. It holds
    // `inbox` by reference, so `inbox` must outlive the input.
    ports.in->setCallback([&inbox](MidiIO::Bytes m, double) { inbox.add(Message(m.begin(), m.end())); });
    return ports;
}

TEST(PedalSimOnJack, AnswersIdentityAndSerialNumberRequests)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);

    // An interface name of this run's own, so that runs sharing the server stay apart.
    const std::string interfaceName = "orvel-e2e-" + std::to_string(getpid());
    // The fields after each name come back in the replies below: for the first pedal 00 is the
    // third byte of its identity reply, 0105 returns as the ASCII digits 30 31 30 35, and the last
    // field is its serial number.
    SimProcess sim({"--interface=" + interfaceName, "Osmuth:00:0105:12345A6B7C01", "Parrow:03:9107:0102030405060708"});
    ASSERT_TRUE(sim.waitReady(15s)) << "pedal-sim did not get ready";

    // Declared before `ports`, hence destroyed after it, even when an assertion leaves the test
    // early.
    Inbox inbox;
    auto ports = simPorts(*backend, interfaceName, inbox);
    ASSERT_TRUE(ports) << "no ports named after " << interfaceName;
    ASSERT_TRUE(ports->open());

    // An identity request to device 0x7F addresses every device, so one message draws an answer
    // from both pedals.
    ASSERT_TRUE(ports->out->sendMessage(Message{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}));
    EXPECT_EQ(
        inbox.waitFor(2, 5s),
        (std::vector<Message>{
            {0xF0, 0x7E, 0x00, 0x06, 0x02, 0x00, 0x01, 0x55, 0x13, 0x00, 0x03, 0x00, 0x30, 0x31, 0x30, 0x35, 0xF7},
            {0xF0, 0x7E, 0x03, 0x06, 0x02, 0x00, 0x01, 0x55, 0x12, 0x00, 0x01, 0x00, 0x39, 0x31, 0x30, 0x37, 0xF7},
        }));

    // The bytes 0x13 0x03 pick the first pedal, as its identity reply carries them; one answer is
    // expected though both pedals are running.
    ASSERT_TRUE(ports->out->sendMessage(Message{0xF0, 0x00, 0x01, 0x55, 0x13, 0x03, 0x21, 0xF7}));
    EXPECT_EQ(inbox.waitFor(1, 5s), (std::vector<Message>{{0xF0, 0x00, 0x01, 0x55, 0x13, 0x03, 0x21, 0x00, 0x12, 0x34,
                                                           0x5A, 0x6B, 0x7C, 0x01, 0xF7}}));

    // The second pedal's reply does not repeat the request's 0x21: its eight serial bytes follow
    // 0x12 0x01 directly.
    ASSERT_TRUE(ports->out->sendMessage(Message{0xF0, 0x00, 0x01, 0x55, 0x12, 0x01, 0x21, 0xF7}));
    EXPECT_EQ(inbox.waitFor(1, 5s), (std::vector<Message>{{0xF0, 0x00, 0x01, 0x55, 0x12, 0x01, 0x01, 0x02, 0x03, 0x04,
                                                           0x05, 0x06, 0x07, 0x08, 0xF7}}));

    // Cancelled before the ports close, so nothing more is added to the inbox during the shutdown.
    ports->in->cancelCallback();
    ports->in->closePort();
    ports->out->closePort();
    EXPECT_EQ(sim.stop(), std::optional<int>(0));
}

// Closing a port takes its client out of the graph for a moment (the guard
// around libjack's unregister): the client is back in it after, so the same
// input and output carry messages again once opened again.
TEST(PedalSimOnJack, PortsClosedAndOpenedAgainCarryMessagesAgain)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);

    // Its own prefix, because both tests may run in one process and then share the process id.
    const std::string interfaceName = "orvel-e2e-reopen-" + std::to_string(getpid());
    SimProcess sim({"--interface=" + interfaceName, "Osmuth:00:0105:12345A6B7C01"});
    ASSERT_TRUE(sim.waitReady(15s)) << "pedal-sim did not get ready";

    Inbox inbox;
    auto ports = simPorts(*backend, interfaceName, inbox);
    ASSERT_TRUE(ports) << "no ports named after " << interfaceName;
    const Message serialRequest{0xF0, 0x00, 0x01, 0x55, 0x13, 0x03, 0x21, 0xF7};
    const std::vector<Message> serialReply{
        {0xF0, 0x00, 0x01, 0x55, 0x13, 0x03, 0x21, 0x00, 0x12, 0x34, 0x5A, 0x6B, 0x7C, 0x01, 0xF7}};
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(ports->open());
        ASSERT_TRUE(ports->out->sendMessage(serialRequest));
        // Each wait empties the inbox, so a round passes only on a reply of its own, not on one
        // left from the round before.
        EXPECT_EQ(inbox.waitFor(1, 10s), serialReply);
        ports->in->closePort();
        ports->out->closePort();
        EXPECT_FALSE(ports->in->isPortOpen());
    }
    // Only now, after the last round: the callback set once in `simPorts` has to survive each
    // close and reopening.
    ports->in->cancelCallback();
    EXPECT_EQ(sim.stop(), std::optional<int>(0));
}

} // namespace
