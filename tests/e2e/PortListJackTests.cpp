// The port scanner's lists on JACK: what the back end's inputs and outputs
// would list, read through the one client the process has on the server.

#include "DeviceManager/MidiDevice/MidiIO.h"
#include "JackTestSupport.h"

#include <gtest/gtest.h>

#include <jack/jack.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

std::vector<std::string> namesOf(MidiIO::Port& port)
{
    std::vector<std::string> names;
    const unsigned count = port.getPortCount();
    for (unsigned index = 0; index < count; ++index)
        names.push_back(port.getPortName(index));
    return names;
}

std::size_t threadCount()
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// A client of the test's own with a MIDI source and a MIDI sink.
class Ends {
public:
    explicit Ends(const std::string& suffix = {})
    {
        const std::string name = "orvel-ends-" + std::to_string(getpid()) + suffix;
        client_ = jack_client_open(name.c_str(), JackNoStartServer, nullptr);
        if (client_)
            source_ = jack_port_register(client_, "source", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        if (client_)
            sink_ = jack_port_register(client_, "sink", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
        // The server connects only ports of active clients.
        if (sink_ && jack_activate(client_) != 0)
            sink_ = nullptr;
    }
    ~Ends()
    {
        if (client_)
            jack_client_close(client_);
    }
    bool ready() const { return client_ && source_ && sink_; }
    std::string sourceName() const { return jack_port_name(source_); }
    std::string sinkName() const { return jack_port_name(sink_); }
    void addSource(const char* name) { jack_port_register(client_, name, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0); }

private:
    jack_client_t* client_ = nullptr;
    jack_port_t* source_ = nullptr;
    jack_port_t* sink_ = nullptr;
};

bool contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(PortListOnJack, ListsWhatTheInputsAndOutputsListThroughTheProcesssOneClient)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    auto ends = std::make_unique<Ends>();
    ASSERT_TRUE(ends->ready());
    const std::string client = "orvel-list-" + std::to_string(getpid());
    auto input = backend->createInput(client, 100);
    auto output = backend->createOutput(client);
    ASSERT_TRUE(input && output);

    // The lists read through the client the inputs and outputs stand on:
    // they bring no client, and so no thread, of their own.
    const std::size_t threadsBefore = threadCount();
    auto inputs = backend->createInputList(client);
    auto outputs = backend->createOutputList(client);
    ASSERT_TRUE(inputs && outputs);
    EXPECT_EQ(threadCount(), threadsBefore);

    // The same names in the same order: a port found in a list is opened by
    // its index there.
    const auto sources = namesOf(*inputs);
    EXPECT_EQ(sources, namesOf(*input));
    EXPECT_TRUE(contains(sources, ends->sourceName()));
    EXPECT_FALSE(contains(sources, ends->sinkName()));
    const auto sinks = namesOf(*outputs);
    EXPECT_EQ(sinks, namesOf(*output));
    EXPECT_TRUE(contains(sinks, ends->sinkName()));
    EXPECT_FALSE(contains(sinks, ends->sourceName()));
    EXPECT_EQ(inputs->getPortName(static_cast<unsigned>(sources.size())), "");

    // A port that comes later is in the next count.
    ends->addSource("later");
    const auto later = namesOf(*inputs);
    EXPECT_EQ(later.size(), sources.size() + 1);
    EXPECT_EQ(later, namesOf(*input));

    // A device that restarts comes back as a new client with ports of the
    // old names: each of them is listed as another port, and the ports of
    // other clients keep their identity.
    const auto identities = [](MidiIO::Port& list) {
        std::map<std::string, std::string> out;
        const unsigned count = list.getPortCount();
        for (unsigned index = 0; index < count; ++index)
            out[list.getPortName(index)] = list.getPortIdentity(index);
        return out;
    };
    Ends other("-other");
    ASSERT_TRUE(other.ready());
    const std::string source = ends->sourceName();
    const std::string sink = ends->sinkName();
    const auto sourcesBefore = identities(*inputs);
    const auto sinksBefore = identities(*outputs);
    ends.reset();
    ends = std::make_unique<Ends>();
    ASSERT_TRUE(ends->ready());
    ASSERT_EQ(ends->sourceName(), source);
    const auto sourcesAfter = identities(*inputs);
    const auto sinksAfter = identities(*outputs);
    for (const auto& [name, before, after] :
         {std::tuple{source, sourcesBefore, sourcesAfter}, std::tuple{sink, sinksBefore, sinksAfter},
          std::tuple{other.sourceName(), sourcesBefore, sourcesAfter},
          std::tuple{other.sinkName(), sinksBefore, sinksAfter}}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(before.count(name), 1u);
        ASSERT_EQ(after.count(name), 1u);
        EXPECT_FALSE(before.at(name).empty());
        if (name == source || name == sink)
            EXPECT_NE(after.at(name), before.at(name));
        else
            EXPECT_EQ(after.at(name), before.at(name));
    }

    // A list opens nothing, and says so.
    std::string said;
    inputs->setErrorCallback([&](MidiIO::ErrorType, const std::string& text) { said = text; });
    EXPECT_FALSE(inputs->openPort(0, "probe"));
    EXPECT_FALSE(inputs->isPortOpen());
    EXPECT_FALSE(said.empty());
}

// The back end's threads (the client's process and notification threads,
// which libjack starts, and the one that hands input on) start as the thread
// that opens the client: named for what they do, they are not counted as the
// opener's work (the port scanner's, a connection's) in a profile or a
// thread listing.
TEST(PortListOnJack, TheBackEndsThreadsAreNamedForWhatTheyDoAndTheOpenerKeepsItsName)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    Ends ends;
    ASSERT_TRUE(ends.ready());
    const std::string client = "orvel-names-" + std::to_string(getpid());
    const auto threadNames = [] {
        std::multiset<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
            std::ifstream comm(entry.path() / "comm");
            std::string name;
            std::getline(comm, name);
            names.insert(name);
        }
        return names;
    };
    std::multiset<std::string> names;
    std::string openerAfter;
    std::thread opener([&] {
        pthread_setname_np(pthread_self(), "orvel-opener");
        auto inputs = backend->createInputList(client);
        auto outputs = backend->createOutputList(client);
        auto input = backend->createInput(client, 100);
        auto output = backend->createOutput(client);
        if (!inputs || !outputs || !input || !output)
            return;
        const auto sinks = namesOf(*outputs);
        const auto sink = std::find(sinks.begin(), sinks.end(), ends.sinkName());
        if (sink == sinks.end() || !output->openPort(static_cast<unsigned>(sink - sinks.begin()), "names-out"))
            return;
        names = threadNames();
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        openerAfter = name;
    });
    opener.join();
    ASSERT_FALSE(names.empty()) << "the clients or the port did not open";
    EXPECT_EQ(openerAfter, "orvel-opener");
    EXPECT_EQ(names.count("orvel-opener"), 1u);
    for (const char* thread : {"jack-midi-cycle", "jack-midi-graph", "jack-midi-in"})
        EXPECT_GE(names.count(thread), 1u) << thread;
}

} // namespace
