// Closing the back end's JACK ports: at once, or left to go with their
// client; and a client taken out of the graph.

#include "DeviceManager/MidiDevice/MidiIO.h"
#include "JackPortGuard.h"
#include "JackTestSupport.h"

#include <gtest/gtest.h>

#include <jack/jack.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <condition_variable>
#include <mutex>
#include <memory>
#include <string>
#include <vector>

namespace {

// A client of the test's own with one MIDI input for the back end's output
// to reach, and a look at which ports the server lists.
class PortWatch {
public:
    PortWatch()
    {
        client_ = jack_client_open(("orvel-watch-" + std::to_string(getpid())).c_str(), JackNoStartServer, nullptr);
        if (client_)
            sink_ = jack_port_register(client_, "sink", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    }
    ~PortWatch()
    {
        if (client_)
            jack_client_close(client_);
    }
    bool ready() const { return client_ && sink_; }
    std::string sinkName() const { return jack_port_name(sink_); }
    // The server answers a port's and a client's close before the call
    // returns: what it lists then is settled.
    bool listed(const std::string& name) const { return jack_port_by_name(client_, name.c_str()) != nullptr; }

private:
    jack_client_t* client_ = nullptr;
    jack_port_t* sink_ = nullptr;
};

// An output of `backend` opened towards `watch`'s sink; its full port name in `name`.
std::unique_ptr<MidiIO::Output> openTowards(MidiIO::Backend& backend, const PortWatch& watch, const std::string& client,
                                            std::string& name)
{
    auto output = backend.createOutput(client);
    if (!output)
        return nullptr;
    for (unsigned index = 0; index < output->getPortCount(); ++index) {
        if (output->getPortName(index) == watch.sinkName() && output->openPort(index, "probe")) {
            name = client + ":probe";
            return output;
        }
    }
    return nullptr;
}

TEST(PortCloseOnJack, APortClosedForGoodStaysUntilItsClientGoesAnyOtherGoesAtOnce)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    PortWatch watch;
    ASSERT_TRUE(watch.ready());
    const std::string client = "orvel-close-" + std::to_string(getpid());

    {
        std::string name;
        auto output = openTowards(*backend, watch, client, name);
        ASSERT_TRUE(output) << "the watch's sink is not listed, or the server refused the client";
        ASSERT_TRUE(watch.listed(name));
        output->closePort();
        EXPECT_FALSE(output->isPortOpen());
        EXPECT_FALSE(watch.listed(name)) << "a port closed while the program goes on leaves the server at once";
        output.reset();
    }
    {
        std::string name;
        auto output = openTowards(*backend, watch, client, name);
        ASSERT_TRUE(output);
        ASSERT_TRUE(watch.listed(name));
        {
            MidiIO::ClosingForGood closing;
            output->closePort();
        }
        EXPECT_FALSE(output->isPortOpen());
        // Left to the client's close: the server still lists it.
        EXPECT_TRUE(watch.listed(name));
        output.reset();
        EXPECT_FALSE(watch.listed(name)) << "the client's close took its port with it";
    }
}

// RtMidi frees an output's buffer of messages to send before it closes the
// client whose process callback reads that buffer, so the output's client
// leaves the graph before it goes. Each round leaves messages in the buffer
// and lets go of the output at once, after its port was closed or with it
// open, while the cycles go on. A cycle that began before the close and read
// the buffer after it was freed would read freed memory (the sanitizer tree
// names it; elsewhere it may crash), though the window is narrow and few
// rounds meet it. Afterwards the client is gone from the server.
TEST(PortCloseOnJack, AnOutputLetGoWhileItsMessagesWaitLeavesNoCycleReadingItsBuffer)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    ASSERT_TRUE(JackPortGuard::inEffect());
    PortWatch watch;
    ASSERT_TRUE(watch.ready());
    const std::string client = "orvel-letgo-" + std::to_string(getpid());
    const std::vector<unsigned char> request{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
    for (int round = 0; round < 40; ++round) {
        std::string name;
        auto output = openTowards(*backend, watch, client, name);
        ASSERT_TRUE(output) << "round " << round;
        for (int i = 0; i < 64; ++i)
            output->sendMessage(MidiIO::Bytes(request.data(), request.size()));
        if (round % 2 == 0)
            output->closePort();
        output.reset();
        EXPECT_FALSE(watch.listed(name)) << "round " << round;
    }
}

// The server answers an activation or a deactivation at the first cycle that
// begins after the request, and that cycle may not show the change yet. A
// client's activation therefore returns only once the client has run (a
// deactivation asked earlier would find it not in the graph and leave it
// there for good), and its process thread stops only once a cycle without it
// has begun (a cycle that still ran it would never end). Either way the
// synchronous server would wait ten times the client time-out for the client.
TEST(PortCloseOnJack, AClientRunsWhenItsActivationReturnsAndItsThreadStopsOnlyOutOfTheGraph)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    ASSERT_TRUE(JackPortGuard::inEffect());
    std::atomic<int> cycles{0};
    jack_client_t* client =
        jack_client_open(("orvel-leaving-" + std::to_string(getpid())).c_str(), JackNoStartServer, nullptr);
    ASSERT_NE(client, nullptr);
    jack_set_process_callback(
        client,
        [](jack_nframes_t, void* arg) {
            ++*static_cast<std::atomic<int>*>(arg);
            return 0;
        },
        &cycles);

    const jack_nframes_t period = jack_get_buffer_size(client);
    for (int round = 0; round < 5; ++round) {
        const int before = cycles.load();
        ASSERT_EQ(jack_activate(client), 0);
        EXPECT_GT(cycles.load(), before) << "round " << round << ": the activation returned before the client ran";
        const jack_nframes_t asked = jack_last_frame_time(client);
        ASSERT_EQ(jack_deactivate(client), 0);
        const jack_nframes_t stopped = jack_last_frame_time(client);
        // One cycle for the answer, at least one more before the stop.
        EXPECT_GE(stopped - asked, 2 * period) << "round " << round << ": the thread stopped "
                                               << (stopped - asked) / period << " cycles after the request";
    }
    EXPECT_EQ(jack_client_close(client), 0);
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
