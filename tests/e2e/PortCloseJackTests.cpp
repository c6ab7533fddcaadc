// The back end's JACK ports: closed at once, or left to go with their client;
// what they carry; and the simulator's clients taken out of the graph.

#include "DeviceManager/MidiDevice/MidiIO.h"
#include "JackTestSupport.h"

#include <gtest/gtest.h>

#include <jack/jack.h>
#include <jack/midiport.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <condition_variable>
#include <mutex>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A client of the test's own with one MIDI input for the back end's outputs
// to reach, and a look at which ports the server lists.
class PortWatch {
public:
    PortWatch()
    {
        client_ = jack_client_open(("orvel-watch-" + std::to_string(getpid())).c_str(), JackNoStartServer, nullptr);
        if (client_) {
            sink_ = jack_port_register(client_, "sink", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
            source_ = jack_port_register(client_, "source", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        }
        // The source's buffer is cleared at each cycle: it stays silent. The
        // server connects only ports of active clients.
        if (source_)
            jack_set_process_callback(
                client_,
                [](jack_nframes_t frames, void* source) {
                    if (void* buffer = jack_port_get_buffer(static_cast<jack_port_t*>(source), frames))
                        jack_midi_clear_buffer(buffer);
                    return 0;
                },
                source_);
        if (sink_ && source_ && jack_activate(client_) != 0)
            sink_ = nullptr;
    }
    ~PortWatch()
    {
        if (client_)
            jack_client_close(client_);
    }
    bool ready() const { return client_ && sink_ && source_; }
    std::string sinkName() const { return jack_port_name(sink_); }
    std::string sourceName() const { return jack_port_name(source_); }
    // The server answers a port's rename and its connections before the call
    // returns: what it lists then is settled.
    bool listed(const std::string& name) const { return jack_port_by_name(client_, name.c_str()) != nullptr; }
    // The full names of the ports connected to the sink.
    std::vector<std::string> feeding() const
    {
        std::vector<std::string> names;
        if (const char** list = jack_port_get_all_connections(client_, sink_)) {
            for (const char** name = list; *name; ++name)
                names.emplace_back(*name);
            jack_free(list);
        }
        return names;
    }
    // The MIDI ports of the client that owns `port`.
    std::size_t portsOfClientOf(const std::string& port) const
    {
        const std::string pattern = "^" + port.substr(0, port.find(':')) + ":";
        std::size_t count = 0;
        if (const char** list = jack_get_ports(client_, pattern.c_str(), JACK_DEFAULT_MIDI_TYPE, 0)) {
            while (list[count])
                ++count;
            jack_free(list);
        }
        return count;
    }

private:
    jack_client_t* client_ = nullptr;
    jack_port_t* sink_ = nullptr;
    jack_port_t* source_ = nullptr;
};

// An output of `backend` opened as `portName` towards `watch`'s sink; its full
// port name on the server in `name`.
std::unique_ptr<MidiIO::Output> openTowards(MidiIO::Backend& backend, const PortWatch& watch,
                                            const std::string& portName, std::string& name)
{
    auto output = backend.createOutput("Orvel");
    if (!output)
        return nullptr;
    output->setErrorCallback([](MidiIO::ErrorType, const std::string& text) { ADD_FAILURE() << text; });
    for (unsigned index = 0; index < output->getPortCount(); ++index) {
        if (output->getPortName(index) == watch.sinkName() && output->openPort(index, portName)) {
            const auto feeding = watch.feeding();
            if (feeding.size() != 1)
                return nullptr;
            name = feeding.front();
            return output;
        }
    }
    return nullptr;
}

// The process's ports all stand on one client, whose list of its own ports is
// never edited while it runs: a port that closes leaves its peer and its name
// at once and is taken again by the next one to open. Closed for good, at the
// end of the engine, it is left as it is, to go with the client.
TEST(PortCloseOnJack, AClosedPortLeavesItsPeerAndNameAtOnceAndTheNextOpenTakesItAgain)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    PortWatch watch;
    ASSERT_TRUE(watch.ready());
    const std::string tag = std::to_string(getpid());

    std::string first;
    auto output = openTowards(*backend, watch, "probe-" + tag, first);
    ASSERT_TRUE(output) << "the watch's sink is not listed, or the server refused the port";
    EXPECT_EQ(first.substr(first.find(':') + 1), "probe-" + tag);
    EXPECT_TRUE(MidiIO::isOwnPortName(first)) << first;
    const std::size_t ports = watch.portsOfClientOf(first);
    output->closePort();
    EXPECT_FALSE(output->isPortOpen());
    EXPECT_FALSE(watch.listed(first)) << "a closed port keeps its name";
    EXPECT_TRUE(watch.feeding().empty()) << "a closed port stays connected";

    // The next open, even of another output, takes the spare port again.
    std::string second;
    auto other = openTowards(*backend, watch, "again-" + tag, second);
    ASSERT_TRUE(other);
    EXPECT_EQ(second.substr(second.find(':') + 1), "again-" + tag);
    EXPECT_EQ(watch.portsOfClientOf(second), ports) << "a port was registered beside the spare one";
    // Two open at once under one name have names of their own.
    {
        auto twin = backend->createOutput("Orvel");
        ASSERT_TRUE(twin);
        unsigned index = 0;
        while (index < twin->getPortCount() && twin->getPortName(index) != watch.sinkName())
            ++index;
        ASSERT_TRUE(twin->openPort(index, "again-" + tag));
        auto feeding = watch.feeding();
        ASSERT_EQ(feeding.size(), 2u);
        EXPECT_NE(feeding[0], feeding[1]);
        twin->closePort();
    }
    {
        MidiIO::ClosingForGood closing;
        other->closePort();
    }
    EXPECT_FALSE(other->isPortOpen());
    EXPECT_TRUE(watch.listed(second)) << "a port closed for good is left to go with its client";
    // The client goes with the last port that holds it, and its ports with it.
    output.reset();
    other.reset();
    EXPECT_FALSE(watch.listed(second));
    EXPECT_EQ(watch.portsOfClientOf(second), 0u);
}

// A cycle that began before an output's close, or before it was let go, may
// still read the output's queue of messages: each round leaves messages
// queued and lets go of the output at once, after its port was closed or with
// it open, while the cycles go on. Freed memory read by a cycle would show in
// the sanitizer tree (elsewhere it may crash), though the window is narrow
// and few rounds meet it. Afterwards nothing feeds the sink.
TEST(PortCloseOnJack, AnOutputLetGoWhileItsMessagesWaitLeavesNoCycleReadingItsQueue)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    PortWatch watch;
    ASSERT_TRUE(watch.ready());
    const std::string portName = "letgo-" + std::to_string(getpid());
    const std::vector<unsigned char> request{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
    for (int round = 0; round < 40; ++round) {
        std::string name;
        auto output = openTowards(*backend, watch, portName, name);
        ASSERT_TRUE(output) << "round " << round;
        for (int i = 0; i < 64; ++i)
            output->sendMessage(MidiIO::Bytes(request.data(), request.size()));
        if (round % 2 == 0)
            output->closePort();
        output.reset();
        EXPECT_FALSE(watch.listed(name)) << "round " << round;
        EXPECT_TRUE(watch.feeding().empty()) << "round " << round;
    }
}

// An input of the back end, opened from the watch's silent source, and an
// output opened towards that input, found in the output's list: the
// output's one peer is the input. What the input receives is kept.
class Loopback {
public:
    Loopback(MidiIO::Backend& backend, const PortWatch& watch, bool ignoreTiming)
    {
        const std::string tag = std::to_string(getpid());
        input_ = backend.createInput("Orvel", 100);
        output_ = backend.createOutput("Orvel");
        if (!input_ || !output_)
            return;
        const auto indexOf = [](MidiIO::Port& port, const std::string& name) {
            unsigned index = 0;
            while (index < port.getPortCount() && port.getPortName(index) != name)
                ++index;
            return index;
        };
        input_->ignoreTypes(false, ignoreTiming, true);
        if (!input_->openPort(indexOf(*input_, watch.sourceName()), "loop-in-" + tag))
            return;
        input_->setCallback([this](MidiIO::Bytes message, double stamp) {
            std::lock_guard lock(mutex_);
            received_.emplace_back(message.begin(), message.end());
            stamps_.push_back(stamp);
            arrived_.notify_all();
        });
        std::string inputName;
        for (unsigned index = 0, count = output_->getPortCount(); index < count; ++index)
            if (output_->getPortName(index).ends_with(":loop-in-" + tag))
                inputName = output_->getPortName(index);
        // Sent at once after the open: what is sent before the server's
        // cycles show the connection waits for it.
        open_ = !inputName.empty() && output_->openPort(indexOf(*output_, inputName), "loop-out-" + tag);
    }
    ~Loopback()
    {
        if (input_) {
            input_->cancelCallback();
            input_->closePort();
        }
        if (output_)
            output_->closePort();
    }
    bool open() const { return open_; }
    bool send(const MidiIO::Message& message) { return output_->sendMessage(MidiIO::Bytes(message)); }
    // What arrived once `count` messages have, or empty when they do not.
    std::optional<std::vector<MidiIO::Message>> waitFor(std::size_t count)
    {
        std::unique_lock lock(mutex_);
        if (!arrived_.wait_for(lock, 60s, [&] { return received_.size() >= count; }))
            return std::nullopt;
        return received_;
    }
    // What arrived up to and with `last`, taken away, once it has.
    std::optional<std::vector<MidiIO::Message>> takeThrough(const MidiIO::Message& last)
    {
        std::unique_lock lock(mutex_);
        auto at = received_.end();
        if (!arrived_.wait_for(lock, 60s, [&] {
                at = std::find(received_.begin(), received_.end(), last);
                return at != received_.end();
            }))
            return std::nullopt;
        std::vector<MidiIO::Message> taken(received_.begin(), at + 1);
        received_.erase(received_.begin(), at + 1);
        return taken;
    }
    std::vector<double> stamps()
    {
        std::lock_guard lock(mutex_);
        return stamps_;
    }

private:
    std::unique_ptr<MidiIO::Input> input_;
    std::unique_ptr<MidiIO::Output> output_;
    bool open_ = false;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<MidiIO::Message> received_; // guarded by mutex_
    std::vector<double> stamps_;            // guarded by mutex_
};

// What an output sends reaches an input of the same client as the peer sent
// it: a system-exclusive message split over several events arrives whole,
// the kinds an input ignores do not arrive, and the rest keep their order.
TEST(PortCloseOnJack, MessagesReachAnInputWholeAndInOrder)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    PortWatch watch;
    ASSERT_TRUE(watch.ready());
    Loopback loop(*backend, watch, true);
    ASSERT_TRUE(loop.open()) << "the loop's ports did not open";

    std::vector<unsigned char> longSysEx(3000, 0x11);
    longSysEx.front() = 0xF0;
    longSysEx.back() = 0xF7;
    const std::vector<MidiIO::Message> sent{
        {0x90, 0x40, 0x7F},
        {0xFE},                         // active sensing: ignored
        {0xF8},                         // timing clock: ignored
        {0xF0, 0x7E, 0x7F, 0x06, 0x01}, // a system-exclusive message begins,
        {0x01, 0x02, 0x03},             // goes on
        {0x04, 0xF7},                   // and ends
        longSysEx,                      // one event of its own
        {0xB0, 0x07, 0x64},
    };
    for (const auto& message : sent)
        ASSERT_TRUE(loop.send(message));
    const std::vector<MidiIO::Message> expected{
        {0x90, 0x40, 0x7F},
        {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0x01, 0x02, 0x03, 0x04, 0xF7},
        longSysEx,
        {0xB0, 0x07, 0x64},
    };
    const auto received = loop.waitFor(expected.size());
    ASSERT_TRUE(received);
    EXPECT_EQ(*received, expected);
    for (double stamp : loop.stamps())
        EXPECT_GE(stamp, 0.0);
}

// System-exclusive messages split into events, with real-time messages
// between their parts and messages whose end never comes (a pedal reset, a
// USB hiccup), as an input of the engine takes them (timing kept, active
// sensing ignored): each message arrives whole, each clock on its own in its
// place, and a cut message costs only itself. Each case ends with a control
// change of its own, which all before it have reached the input ahead of.
TEST(PortCloseOnJack, SplitMessagesComeWholeClocksApartAndACutMessageCostsOnlyItself)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    PortWatch watch;
    ASSERT_TRUE(watch.ready());
    Loopback loop(*backend, watch, false);
    ASSERT_TRUE(loop.open()) << "the loop's ports did not open";

    struct Case {
        std::string name;
        std::vector<MidiIO::Message> events;
        std::vector<MidiIO::Message> expected;
    };
    std::vector<Case> cases{
        {"clocks between the parts",
         {{0xF0, 0x7E, 0x01}, {0xF8}, {0x02, 0x03}, {0xF8}, {0xFA}, {0x04, 0xF7}},
         {{0xF8}, {0xF8}, {0xFA}, {0xF0, 0x7E, 0x01, 0x02, 0x03, 0x04, 0xF7}}},
        {"active sensing between the parts", {{0xF0, 0x01}, {0xFE}, {0x02, 0xF7}}, {{0xF0, 0x01, 0x02, 0xF7}}},
        {"a clock inside a part", {{0xF0, 0x01, 0xF8, 0x02}, {0x03, 0xF7}}, {{0xF8}, {0xF0, 0x01, 0x02, 0x03, 0xF7}}},
        {"a message whose end never comes, then the next",
         {{0xF0, 0x00, 0x20, 0x31}, {0x01, 0x02}, {0xF0, 0x7E, 0x7F, 0x06, 0x01}, {0xF7}},
         {{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}}},
        {"a message cut by a control change",
         {{0xF0, 0x01, 0x02}, {0xB0, 0x07, 0x64}, {0xF0, 0x09}, {0xF7}},
         {{0xB0, 0x07, 0x64}, {0xF0, 0x09, 0xF7}}},
    };
    // Messages of up to 12,000 bytes, each split into events of 1 to 3,000
    // bytes, with clocks between the parts; every fifth one never ends.
    std::mt19937 random(128);
    auto below = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    for (int round = 0; round < 40; ++round) {
        MidiIO::Message message(2 + below(12000), 0);
        for (auto& byte : message)
            byte = static_cast<unsigned char>(below(0x80));
        message.front() = 0xF0;
        message.back() = 0xF7;
        const bool cut = round % 5 == 4;
        Case c{"random message " + std::to_string(round) + (cut ? ", cut" : ""), {}, {}};
        for (std::size_t at = 0; at < message.size();) {
            const std::size_t size = std::min(message.size() - at, 1 + below(3000));
            if (cut && at + size == message.size())
                break;
            c.events.emplace_back(message.begin() + static_cast<std::ptrdiff_t>(at),
                                  message.begin() + static_cast<std::ptrdiff_t>(at + size));
            at += size;
            if (at < message.size() && below(2) == 0) {
                c.events.push_back({0xF8});
                c.expected.push_back({0xF8});
            }
        }
        if (!cut)
            c.expected.push_back(message);
        cases.push_back(std::move(c));
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        for (const auto& event : c.events)
            ASSERT_TRUE(loop.send(event));
        const MidiIO::Message end{0xB0, 0x7F, static_cast<unsigned char>(i & 0x7F)};
        ASSERT_TRUE(loop.send(end));
        auto received = loop.takeThrough(end);
        ASSERT_TRUE(received) << "the case's end did not arrive";
        received->pop_back();
        EXPECT_EQ(received->size(), c.expected.size());
        EXPECT_TRUE(*received == c.expected);
    }
}

// A program that ends takes its clients out of the graph first: the
// simulator, killed once it has (as a test's stop does when the closes that
// follow take too long), leaves the synchronous server's cycles running. Had
// its clients been in the graph, a cycle would wait ten times the client
// time-out for them.
TEST(PortCloseOnJack, ASimulatorKilledOnceOutOfTheGraphHoldsNoCycle)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    e2e::SimProcess sim({"Osmuth", "Parrow"});
    ASSERT_TRUE(sim.waitReady(std::chrono::seconds(30))) << sim.output();
    struct Cycles {
        std::mutex mutex;
        std::condition_variable ran;
        int count = 0; // guarded by mutex
    } cycles;
    jack_client_t* watch =
        jack_client_open(("orvel-cycles-" + std::to_string(getpid())).c_str(), JackNoStartServer, nullptr);
    ASSERT_NE(watch, nullptr);
    jack_set_process_callback(
        watch,
        [](jack_nframes_t, void* arg) {
            auto* seen = static_cast<Cycles*>(arg);
            {
                std::lock_guard lock(seen->mutex);
                ++seen->count;
            }
            seen->ran.notify_all();
            return 0;
        },
        &cycles);
    ASSERT_EQ(jack_activate(watch), 0);

    ASSERT_TRUE(sim.signal(SIGTERM));
    ASSERT_TRUE(
        sim.waitForOutput([](const std::string& text) { return text.find("out of the graph\n") != std::string::npos; },
                          std::chrono::seconds(60)))
        << sim.output();
    ASSERT_TRUE(sim.signal(SIGKILL));
    sim.stop();
    // Cycles go on: the watch runs in them.
    {
        std::unique_lock lock(cycles.mutex);
        const int target = cycles.count + 20;
        EXPECT_TRUE(cycles.ran.wait_for(lock, std::chrono::seconds(60), [&] { return cycles.count >= target; }))
            << "the server's cycles stopped with the killed simulator";
    }
    EXPECT_EQ(jack_client_close(watch), 0);
}

} // namespace
