// A JSON-protocol pedal object over RtMidi on JACK, talking to the pedal-sim program.

#include "PlatformServices.h"
#include "DeviceManager/DCDevice/Commands.h"
#include "DeviceManager/DCDevice/DCDevice.h"
#include "DeviceManager/Discovery/DeviceFactory.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "DeviceManager/MidiDevice/MidiIO.h"
#include "DeviceManager/MidiDevice/MidiPort.h"
#include "JackTestSupport.h"
#include "MidiLogger/MidiLogger.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace {

using namespace std::chrono_literals;

// Sends one configuration request from a DCDevice to a simulated pedal over JACK, then checks both
// the typed reply and the order of the logged traffic. The log output and the request's callback
// each store what they get in locals, under a mutex of their own, and the test thread waits for
// the answer before it looks through the log. The backend is put into the platform services before
// the link and the device are made, and the device is stopped before the link and the simulator
// go.
TEST(DCDeviceOnJack, AnnouncesItsBufferSizeAndReadsTheConfiguration)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    // The process id keeps the port names of runs sharing one JACK server apart; connectToSim
    // below looks for this same name with " MIDI 1" added.
    const std::string interfaceName = "orvel-dc-" + std::to_string(getpid());
    e2e::SimProcess sim({"--stateful", "--interface=" + interfaceName, "Ruvenna:00:0105:12345A6B7C01"});
    ASSERT_TRUE(sim.waitReady(15s)) << "pedal-sim did not get ready";

    auto logger = MidiLog::MidiLogger::make();
    std::mutex logMutex;
    std::condition_variable logged;
    std::vector<MidiLog::MidiLogEntry> entries;
    logger->setOutput([&](const MidiLog::MidiLogEntry& entry) {
        std::lock_guard lock(logMutex);
        entries.push_back(entry);
        logged.notify_all();
    });
    logger->setEnabled(true);

    Platform::ScopedServices platform([&](PlatformServices& services) { services.midi = backend; });
    auto link = e2e::connectToSim(*backend, interfaceName + " MIDI 1", 0x1304, DC::Version(99, 0));
    ASSERT_TRUE(link)
        << "the simulator's ports are missing, or the JACK server refused a client (the engine log says why)";
    auto& connection = link->device;
    // The cast gives null when the factory picked another device type, so the assertion below also
    // checks that choice.
    auto device = std::dynamic_pointer_cast<DC::DCDevice>(DeviceFactory::create(connection, nullptr));
    ASSERT_TRUE(device);
    connection->connect(device);

    std::mutex mutex;
    std::condition_variable done;
    std::shared_ptr<MidiCommand> reply;
    // A flag of its own, since a null reply is an answer too: waiting on `reply` itself would turn
    // that case into a ten second timeout.
    bool answered = false;
    auto get = std::make_shared<GetConfigCommand>();
    // Set before send, so that even an immediate reply finds the callback in place.
    get->callback = [&](std::shared_ptr<MidiCommand> r) {
        std::lock_guard lock(mutex);
        reply = std::move(r);
        answered = true;
        done.notify_all();
    };
    connection->send(get);
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(done.wait_for(lock, 10s, [&] { return answered; }));
    }
    const auto config = std::dynamic_pointer_cast<GetConfigCommand>(reply);
    ASSERT_TRUE(config) << "the configuration reply reaches its request typed";
    EXPECT_EQ(config->getConfig().count("MIDI Channel"), 1u);
    EXPECT_NE(config->getJson().find("Bypass Mode"), std::string::npos);

    // The buffer size went out before the request, and the pedal took it.
    {
        // Held to the end of the block: an entry logged meanwhile could make the vector reallocate
        // and leave `sent` dangling.
        std::lock_guard lock(logMutex);
        const auto sent = std::find_if(entries.begin(), entries.end(), [](const MidiLog::MidiLogEntry& e) {
            return e.operation == MidiLog::Operation::Send && e.midiCommand && e.midiCommand->cmd == 1 &&
                   e.midiCommand->tgt == 2 &&
                   e.midiCommand->className.find("SetBufferSizeCommand") != std::string::npos;
        });
        ASSERT_NE(sent, entries.end());
        // Searching from `sent` onwards means that a command 126 received earlier does not count.
        EXPECT_TRUE(std::any_of(sent, entries.end(), [](const MidiLog::MidiLogEntry& e) {
            return e.operation == MidiLog::Operation::Receive && e.midiCommand && e.midiCommand->cmd == 126;
        }));
    }

    device->stopInteractions();
    device.reset();
    link->release();
    sim.stop();
}

} // namespace
