// Server updates over RtMidi on JACK against the pedal-sim program: a
// Kelvane through its bootloader's ports and back, a Tivik in its application.

#include "Core/6-Engine/Updater/UpdateFlowSupport.h"
#include "JackTestSupport.h"

#include "PlatformServices.h"
#include "Updater/DeviceScanner.h"
#include "Updater/FwUpdateViewController.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

using namespace std::chrono_literals;
using namespace UpdateFlow;

// Runs both updates through one scanner and one update machine, Kelvane first. Each pedal must be
// listed at its old version beforehand, so that the new version listed at the end can only come
// from the update.
TEST(UpdaterFlowOnJack, AShortFormPedalGoesThroughItsBootloaderAndALongFormOneUpdatesInItsApplication)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    // Two 7-bit pieces of the process id go into both serial numbers, so each stays at or below
    // 7F. Process 300 gives a = 2 and b = 44, hence 1502022C0101 for the Kelvane.
    const int a = (getpid() >> 7) & 0x7F;
    const int b = getpid() & 0x7F;
    char kelvane[32], tivik[32];
    std::snprintf(kelvane, sizeof kelvane, "1502%02X%02X0101", a, b);
    std::snprintf(tivik, sizeof tivik, "1904%02X%02X0202", a, b);
    // Declared before the simulator, so the folder it records into is destroyed after it.
    TempDir dir;
    const auto kelvaneImage = PedalSim::testImage(PedalSim::findModel("Kelvane").value(), "0112", 6);
    const auto tivikImage = PedalSim::testImage(PedalSim::findModel("Tivik").value(), "0113", 6);
    const auto kelvaneFile = dir.write("Kelvane_0112_fwu.syx", kelvaneImage);
    const auto tivikFile = dir.write("Tivik_0113_fwu.syx", tivikImage);
    e2e::SimProcess sim({"--record=" + dir.path.string(), std::string("Kelvane:00:0105:") + kelvane,
                         std::string("Tivik:00:0105:") + tivik});
    ASSERT_TRUE(sim.waitReady(15s)) << "pedal-sim did not get ready";

    auto timing = Updater::Timing::current();
    timing.waitScale = 0.25;
    // The shortened waits and the platform services are scoped objects declared ahead of the
    // scanner; being destroyed in reverse order, they outlast it.
    const Updater::ScopedTiming waits(timing);
    Platform::ScopedServices platform([&](PlatformServices& services) { services.midi = backend; });
    Updater::DeviceScanner scanner;
    scanner.startDemon();
    auto version = [&](const char* serial) { return listing(scanner.deviceCopy(serial)); };
    ASSERT_TRUE(waitListedAs(scanner, kelvane, "1502 105") && waitListedAs(scanner, tivik, "1904 105")) << sim.output();
    scanner.pause();
    // The pause has to have taken hold before the machine starts its flow on this same scanner.
    ASSERT_TRUE(scanner.waitUntilHeld(60s));

    Updater::FwUpdateViewController machine(&scanner);
    Updater::DFUData dfu;
    const bool kelvaneDone = machine.doServerUpdate(bytesOf(kelvane), {kelvaneFile}, dfu);
    ASSERT_TRUE(kelvaneDone) << machine.lastErrorText() << sim.output();
    EXPECT_EQ(machine.stateTrail(), (std::vector<int>{-1, 6, 10, 11, 12}));
    // The flow listed the ports afresh: the next one starts once the Tivik is listed again.
    ASSERT_TRUE(listedThenHeld(scanner, tivik, "1904 105")) << version(tivik);
    const bool tivikDone = machine.doServerUpdate(bytesOf(tivik), {tivikFile}, dfu);
    ASSERT_TRUE(tivikDone) << machine.lastErrorText() << sim.output();
    const auto trail = machine.stateTrail();
    // The machine keeps adding to one trail, so the Kelvane's five states come first and are
    // skipped here. The 5 must follow the length of the list expected above. The Tivik's part has
    // no state 10.
    EXPECT_EQ(std::vector<int>(trail.begin() + 5, trail.end()), (std::vector<int>{-1, 6, 11, 12}));

    // As the updater does after a flow: the ports are listed afresh.
    scanner.reset();
    EXPECT_TRUE(waitListedAs(scanner, kelvane, "1502 112")) << version(kelvane);
    EXPECT_TRUE(waitListedAs(scanner, tivik, "1904 113")) << version(tivik);
    scanner.killDemon();
    // The Kelvane came back through its bootloader's ports.
    sim.waitForOutput(
        [](const std::string& text) {
            // The second search starts at the bootloader's port, so a Kelvane line printed before
            // it does not count.
            const auto boot = text.find("plugged Kelvane Update MIDI 1");
            return boot != std::string::npos && text.find("plugged Kelvane MIDI 1", boot) != std::string::npos &&
                   text.find("plugged Tivik MIDI 1") != std::string::npos;
        },
        30s);
    // The wait's result is not looked at: after a timeout these checks fail and print the output.
    const auto& out = sim.output();
    const auto boot = out.find("plugged Kelvane Update MIDI 1");
    ASSERT_NE(boot, std::string::npos) << out;
    EXPECT_NE(out.find("plugged Kelvane MIDI 1", boot), std::string::npos) << out;
    EXPECT_NE(out.find("plugged Tivik MIDI 1"), std::string::npos) << out;
    // The version listed does not show which bytes arrived, so the recorded image is compared with
    // the whole file's.
    EXPECT_EQ(recordedImage(dir, "Kelvane", kelvane), PedalSim::fileBytes(kelvaneImage));
    EXPECT_EQ(recordedImage(dir, "Tivik", tivik), PedalSim::fileBytes(tivikImage));
}

} // namespace
