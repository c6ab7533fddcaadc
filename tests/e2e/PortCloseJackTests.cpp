// Closing the back end's JACK ports: at once, or left to go with their client.

#include "DeviceManager/MidiDevice/MidiIO.h"
#include "JackTestSupport.h"

#include <gtest/gtest.h>

#include <jack/jack.h>
#include <unistd.h>

#include <memory>
#include <string>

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

} // namespace
