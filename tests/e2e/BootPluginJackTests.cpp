// The bootloaders' own plug-ins over RtMidi on JACK against the pedal-sim
// program: an Osmuth through its bootloader, a Gallowby and a Holm found in
// theirs, a Kelvane that stops taking its image in its bootloader and takes
// a second run, and an Ostrel whose release holds a DSP part it cannot take.

#include "Core/6-Engine/Updater/UpdateFlowSupport.h"
#include "JackTestSupport.h"

#include "PlatformServices.h"
#include "Updater/DeviceScanner.h"
#include "Updater/FwUpdateViewController.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace {

using namespace std::chrono_literals;
using namespace UpdateFlow;

// The messages the simulator traced ("in: F0 00 …") from the text `from` on
// whose device bytes are `fam` and one of `products`, as hex text.
std::vector<std::string> traced(const std::string& output, std::size_t from, const char* fam,
                                std::initializer_list<const char*> products)
{
    std::vector<std::string> lines;
    std::istringstream in(output.substr(std::min(from, output.size())));
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("in: ", 0) != 0)
            continue;
        const std::string message = line.substr(4);
        for (const char* product : products)
            if (message.rfind(std::string("F0 00 01 55 ") + fam + " " + product + " ", 0) == 0)
                lines.push_back(message);
    }
    return lines;
}

bool contains(const std::vector<std::string>& lines, const std::string& message)
{
    return std::find(lines.begin(), lines.end(), message) != lines.end();
}

TEST(BootPluginsOnJack, BootloadersAreProgrammedAndLeftOnlyWithAWholeImage)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    const int a = (getpid() >> 7) & 0x7F;
    const int b = getpid() & 0x7F;
    char osmuth[32], ostrel[32], kelvane[32], gallowby[32], holm[32];
    std::snprintf(osmuth, sizeof osmuth, "1303%02X%02X0606", a, b);
    std::snprintf(ostrel, sizeof ostrel, "1601%02X%02X0707", a, b);
    std::snprintf(kelvane, sizeof kelvane, "1502%02X%02X0808", a, b);
    std::snprintf(gallowby, sizeof gallowby, "1301%02X%02X0909", a, b);
    std::snprintf(holm, sizeof holm, "1902%02X%02X0A0A", a, b);
    TempDir dir;
    auto image = [](const char* model, const char* version) {
        return PedalSim::testImage(PedalSim::findModel(model).value(), version, 4);
    };
    auto ostrelDsp = image("Ostrel", "0121");
    ostrelDsp[0][6] = 0x42;
    // The Kelvane fails its third firmware message and every later one.
    e2e::SimProcess sim({"--trace", "--record=" + dir.path.string(), std::string("Osmuth:00:0105:") + osmuth,
                         std::string("Ostrel:00:0105:") + ostrel, "--fw-fail=3",
                         std::string("Kelvane:00:0105:") + kelvane, "--normal", "--boot",
                         std::string("Gallowby:00:0105:") + gallowby, std::string("Holm:00:0105:") + holm});
    ASSERT_TRUE(sim.waitReady(15s)) << "pedal-sim did not get ready";

    const Updater::ScopedTiming waits(jackTiming());
    Platform::ScopedServices platform([&](PlatformServices& services) { services.midi = backend; });
    Updater::DeviceScanner scanner;
    scanner.startDemon();
    auto version = [&](const char* serial) { return listing(scanner.deviceCopy(serial)); };
    // What the simulator printed of its ports, for a failure's message.
    auto trail = [&](const char*) {
        std::string ports;
        std::istringstream in(sim.output());
        for (std::string line; std::getline(in, line);)
            if (line.rfind("in: ", 0) != 0)
                ports += "\n  " + line;
        return ports + "\n  after " + std::to_string(scanner.rounds()) + " rounds, " +
               std::to_string(scanner.busResets()) + " bus resets";
    };
    const bool listed = waitListedAs(scanner, osmuth, "1303 105") && waitListedAs(scanner, ostrel, "1601 105") &&
                        waitListedAs(scanner, kelvane, "1502 105") && waitListedAs(scanner, gallowby, "1341 105") &&
                        waitListedAs(scanner, holm, "1942 105");
    ASSERT_TRUE(listed) << osmuth << " " << version(osmuth) << ", " << ostrel << " " << version(ostrel) << ", "
                        << kelvane << " " << version(kelvane) << ", " << gallowby << " " << version(gallowby) << ", "
                        << holm << " " << version(holm);
    EXPECT_EQ(scanner.deviceCopy(gallowby)->type, DC::Gallowby);
    scanner.pause();
    ASSERT_TRUE(scanner.waitUntilHeld(60s));

    Updater::FwUpdateViewController machine(&scanner);
    Updater::DFUData dfu;
    auto run = [&](const char* serial, std::vector<std::string> files) {
        const auto before = machine.stateTrail().size();
        const bool done = machine.doServerUpdate(bytesOf(serial), files, dfu);
        const auto trail = machine.stateTrail();
        return std::make_pair(done, std::vector<int>(trail.begin() + static_cast<long>(before), trail.end()));
    };
    const std::vector<int> throughBoot{-1, 6, 10, 11, 12};
    const std::vector<int> inBoot{-1, 6, 11, 12};

    // The Osmuth selects its application with loader 03 before the reset.
    const auto osmuthStart = sim.output().size();
    EXPECT_EQ(run(osmuth, {dir.write("Osmuth_0131_fwu.syx", image("Osmuth", "0131"))}),
              std::make_pair(true, throughBoot))
        << machine.lastErrorText();
    const auto osmuthSent = traced(sim.output(), osmuthStart, "13", {"43"});
    const auto loader = std::find_if(osmuthSent.rbegin(), osmuthSent.rend(),
                                     [](const std::string& m) { return m.rfind("F0 00 01 55 13 43 1C", 0) == 0; });
    ASSERT_NE(loader, osmuthSent.rend());
    EXPECT_EQ(*loader, "F0 00 01 55 13 43 1C 03 F7");
    EXPECT_NE(std::find(loader.base(), osmuthSent.end(), "F0 00 01 55 13 43 1B 09 58 F7"), osmuthSent.end());

    // Found in their bootloaders, the Gallowby's behind the shared recovery loader.
    ASSERT_TRUE(listedThenHeld(scanner, gallowby, "1341 105")) << version(gallowby);
    EXPECT_EQ(run(gallowby, {dir.write("Gallowby_0132_fwu.syx", image("Gallowby", "0132"))}),
              std::make_pair(true, inBoot))
        << machine.lastErrorText();
    ASSERT_TRUE(listedThenHeld(scanner, holm, "1942 105")) << version(holm);
    EXPECT_EQ(run(holm, {dir.write("HOLM_0133_fwu.syx", image("Holm", "0133"))}), std::make_pair(true, inBoot))
        << machine.lastErrorText();

    // A DSP part the Ostrel has no patterns for: nothing is sent, and the
    // Ostrel goes back to its application.
    ASSERT_TRUE(listedThenHeld(scanner, ostrel, "1601 105")) << version(ostrel);
    const auto ostrelStart = sim.output().size();
    EXPECT_EQ(run(ostrel, {dir.write("Ostrel_0121_fwu.syx", image("Ostrel", "0121")),
                           dir.write("Ostrel_0121_fwd.syx", ostrelDsp)}),
              std::make_pair(false, std::vector<int>{-1, 6, 10, 11}));
    for (const auto& message : traced(sim.output(), ostrelStart, "16", {"01", "41"}))
        EXPECT_EQ(message.find(" 43 "), std::string::npos) << message;

    // The Kelvane stops taking its image in its bootloader: it stays there,
    // with no loader switch sent.
    ASSERT_TRUE(listedThenHeld(scanner, kelvane, "1502 105")) << version(kelvane);
    const auto kelvaneFile = dir.write("Kelvane_0134_fwu.syx", image("Kelvane", "0134"));
    const auto kelvaneStart = sim.output().size();
    EXPECT_EQ(run(kelvane, {kelvaneFile}), std::make_pair(false, std::vector<int>{-1, 6, 10, 11}));
    const auto kelvaneSent = traced(sim.output(), kelvaneStart, "15", {"02", "42"});
    EXPECT_FALSE(contains(kelvaneSent, "F0 00 01 55 15 42 1C 00 F7"));
    EXPECT_FALSE(contains(kelvaneSent, "F0 00 01 55 15 42 1B 09 58 F7"));
    // As the updater does after a flow: the ports are listed afresh.
    scanner.reset();
    EXPECT_TRUE(waitListedAs(scanner, kelvane, "1542 105")) << version(kelvane) << trail(kelvane);
    EXPECT_TRUE(waitListedAs(scanner, ostrel, "1601 105")) << version(ostrel);
    scanner.pause();
    ASSERT_TRUE(scanner.waitUntilHeld(60s));
    ASSERT_TRUE(sim.signal(SIGUSR2));
    ASSERT_TRUE(sim.waitForOutput(
        [](const std::string& text) { return text.find("firmware faults cleared") != std::string::npos; }, 30s));
    ASSERT_TRUE(listedThenHeld(scanner, kelvane, "1542 105")) << version(kelvane);
    EXPECT_EQ(run(kelvane, {kelvaneFile}), std::make_pair(true, inBoot)) << machine.lastErrorText();

    scanner.reset();
    EXPECT_TRUE(waitListedAs(scanner, osmuth, "1303 131")) << version(osmuth) << trail(osmuth);
    EXPECT_TRUE(waitListedAs(scanner, gallowby, "1301 132")) << version(gallowby) << trail(gallowby);
    EXPECT_TRUE(waitListedAs(scanner, holm, "1902 133")) << version(holm) << trail(holm);
    EXPECT_TRUE(waitListedAs(scanner, kelvane, "1502 134")) << version(kelvane) << trail(kelvane);
    scanner.killDemon();
    EXPECT_EQ(recordedImage(dir, "Kelvane", kelvane), PedalSim::fileBytes(image("Kelvane", "0134")));
    EXPECT_EQ(recordedImage(dir, "Gallowby", gallowby), PedalSim::fileBytes(image("Gallowby", "0132")));
}

} // namespace
