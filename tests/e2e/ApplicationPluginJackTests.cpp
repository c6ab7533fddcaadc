// The models' own application-mode plug-ins over RtMidi on JACK against the
// pedal-sim program: a Tivik and a Tobb updated from the server in their
// application, a Ruvenna given a local file.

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

TEST(ApplicationPluginsOnJack, TheModelsOwnPluginsUpdateATivikATobbAndARuvenna)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    const int a = (getpid() >> 7) & 0x7F;
    const int b = getpid() & 0x7F;
    char tivik[32], tobb[32], ruvenna[32];
    std::snprintf(tivik, sizeof tivik, "1904%02X%02X0303", a, b);
    std::snprintf(tobb, sizeof tobb, "1703%02X%02X0404", a, b);
    std::snprintf(ruvenna, sizeof ruvenna, "1304%02X%02X0505", a, b);
    TempDir dir;
    const auto tivikImage = PedalSim::testImage(PedalSim::findModel("Tivik").value(), "0140", 5);
    const auto tobbImage = PedalSim::testImage(PedalSim::findModel("TOBB").value(), "0141", 5, 32, 0x20);
    const auto ruvennaImage = PedalSim::testImage(PedalSim::findModel("Ruvenna").value(), "0142", 5);
    e2e::SimProcess sim({"--record=" + dir.path.string(), std::string("Tivik:00:0105:") + tivik,
                         std::string("TOBB:00:0105:") + tobb, std::string("Ruvenna:00:0105:") + ruvenna});
    ASSERT_TRUE(sim.waitReady(15s)) << "pedal-sim did not get ready";

    WaitLog log;
    auto timing = jackTiming();
    timing.waitObserver = [&](std::chrono::milliseconds w) { log.add(w); };
    const Updater::ScopedTiming waits(timing);
    Platform::ScopedServices platform([&](PlatformServices& services) { services.midi = backend; });
    Updater::DeviceScanner scanner;
    scanner.startDemon();
    auto version = [&](const char* serial) { return listing(scanner.deviceCopy(serial)); };
    const bool listed = waitListedAs(scanner, tivik, "1904 105") && waitListedAs(scanner, tobb, "1703 105") &&
                        waitListedAs(scanner, ruvenna, "1304 105");
    ASSERT_TRUE(listed) << "Tivik " << version(tivik) << ", Tobb " << version(tobb) << ", Ruvenna " << version(ruvenna)
                        << ", after " << scanner.rounds() << " rounds\n"
                        << sim.output();
    scanner.pause();
    ASSERT_TRUE(scanner.waitUntilHeld(60s));

    Updater::FwUpdateViewController machine(&scanner);
    Updater::DFUData dfu;
    log.clear();
    ASSERT_TRUE(machine.doServerUpdate(bytesOf(tivik), {dir.write("Tivik_0140_fwu.syx", tivikImage)}, dfu))
        << machine.lastErrorText();
    const auto tivikWaits = log.waits();
    const std::vector<int> restartWaits{256, 250};
    EXPECT_NE(std::search(tivikWaits.begin(), tivikWaits.end(), restartWaits.begin(), restartWaits.end()),
              tivikWaits.end());
    // Each flow lists the ports afresh: the next starts once its pedal is listed again.
    ASSERT_TRUE(listedThenHeld(scanner, tobb, "1703 105")) << version(tobb);
    ASSERT_TRUE(machine.doServerUpdate(bytesOf(tobb), {dir.write("TOBB_0141_fwu.syx", tobbImage)}, dfu))
        << machine.lastErrorText();
    ASSERT_TRUE(listedThenHeld(scanner, ruvenna, "1304 105")) << version(ruvenna);
    ASSERT_TRUE(machine.doLocalUpdate(bytesOf(ruvenna), {dir.write("Ruvenna_0142_fwu.syx", ruvennaImage)}, dfu))
        << machine.lastErrorText();
    const auto trail = machine.stateTrail();
    EXPECT_EQ(trail, (std::vector<int>{-1, 6, 11, 12, -1, 6, 11, 12, -1, 1, 2, 4}));

    // As the updater does after a flow: the ports are listed afresh.
    scanner.reset();
    EXPECT_TRUE(waitListedAs(scanner, tivik, "1904 140")) << version(tivik);
    EXPECT_TRUE(waitListedAs(scanner, tobb, "1703 141")) << version(tobb);
    scanner.killDemon();
    EXPECT_EQ(recordedImage(dir, "Tivik", tivik), PedalSim::fileBytes(tivikImage));
    EXPECT_EQ(recordedImage(dir, "TOBB", tobb), PedalSim::fileBytes(tobbImage));
    EXPECT_EQ(recordedImage(dir, "Ruvenna", ruvenna), PedalSim::fileBytes(ruvennaImage));
}

} // namespace
