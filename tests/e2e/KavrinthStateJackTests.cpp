// A byte-opcode pedal read as the current state over RtMidi on JACK: what the
// pedal-sim program received, in the order it received it.

#include "PlatformServices.h"
#include "DeviceManager/Discovery/DeviceFactory.h"
#include "DeviceManager/Legacy/LegacyPedal.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "DeviceManager/MidiDevice/MidiIO.h"
#include "JackTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Runs the simulator as a child process, connects to its port as a LegacyPedal and asks for the
// current state. The check rests on the simulator's own trace: the test waits until the last
// expected line has shown up twice, keeps the trace lines it knows and compares their order with
// the expected list. Everything hangs on one link, so the pedal is let go before the link, and the
// link before the simulator.
std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    // The search goes on behind the whole match, so overlapping matches count once. The part must
    // not be empty, or the position would not move on.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

TEST(ByteOpcodeOnJack, CurrentStateIsReadInItsOrderThroughRtMidi)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    const std::string interfaceName = "orvel-kavstate-" + std::to_string(getpid());
    e2e::SimProcess sim({"--trace", "--interface=" + interfaceName, "Cendral:00:9107:0102030405060708"});
    ASSERT_TRUE(sim.waitReady(15s)) << "pedal-sim did not get ready";

    Platform::ScopedServices platform([&](PlatformServices& services) { services.midi = backend; });
    auto link = e2e::connectToSim(*backend, interfaceName + " MIDI 1", 0x1203, DC::Version(9, 99));
    ASSERT_TRUE(link)
        << "the simulator's ports are missing, or the JACK server refused a client (the engine log says why)";
    auto& device = link->device;
    auto pedal = std::dynamic_pointer_cast<DC::LegacyPedal>(DeviceFactory::createKavrinth(device, nullptr));
    ASSERT_TRUE(pedal);
    device->connect(pedal);

    pedal->loadCurrentState();
    const std::string press = "in: F0 00 01 55 12 03 30 53 7F F7";
    // The second press is the last message expected, so once it is traced the ones before it are
    // in the output too.
    ASSERT_TRUE(sim.waitForOutput([&](const std::string& text) { return occurrences(text, press) >= 2; }, 20s))
        << sim.output();

    // The bytes 02 2C carry seven bits each: 2 * 128 + 44 = 300.
    const std::vector<std::string> opening{
        "in: F0 00 01 55 12 03 6A 01 02 01 01 F7", // program-change reports on
        "in: F0 00 01 55 12 03 30 00 00 F7",       // offset 0
        "in: F0 00 01 55 12 03 33 00 F7",          // index 0
        "in: B0 66 7F",                            // engaged
        "in: F0 00 01 55 12 03 6B 7F 00 F7",       // the globals
        "in: F0 00 01 55 12 03 63 02 2C F7",       // the working copy, 300
        "in: F0 00 01 55 12 03 30 53 00 F7",       // the name button, twice
        press,
        "in: F0 00 01 55 12 03 30 53 00 F7",
        press,
    };
    // Lines outside the list are dropped, so other traffic in between does not matter, but a
    // swapped or absent message does.
    std::vector<std::string> seen;
    std::istringstream lines(sim.output());
    for (std::string line; std::getline(lines, line);)
        if (std::find(opening.begin(), opening.end(), line) != opening.end())
            seen.push_back(line);
    // Cut to the ten lines expected, as later repeats are not judged; the minimum keeps a short
    // list from being padded with empty strings.
    seen.resize(std::min(seen.size(), opening.size()));
    EXPECT_EQ(seen, opening);

    pedal->stopInteractions();
    pedal.reset();
    link->release();
    sim.stop();
}

} // namespace
