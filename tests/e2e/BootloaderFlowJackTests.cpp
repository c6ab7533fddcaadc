// The Kavrinth bootloader and the JQ parts over RtMidi on JACK against the
// pedal-sim program: a Parrow programmed through its bootloader, a Cendral JQ
// given every kind of part.

#include "Core/6-Engine/Updater/UpdateFlowSupport.h"
#include "JackTestSupport.h"

#include "PlatformServices.h"
#include "Updater/DeviceScanner.h"
#include "Updater/FwUpdateViewController.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace {

using namespace std::chrono_literals;
using namespace UpdateFlow;

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty vector and no
// error, so a recording that was never written shows up as a failed comparison below.
std::vector<unsigned char> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Builds the config from which the paths of the recorded files are worked out. The serial is read
// two hex digits at a time, so "1801" becomes the bytes 0x18 and 0x01. An odd last digit is
// dropped, an unknown model makes value() throw, and a pair that does not start with a hex digit
// makes stoi throw.
PedalSim::PedalConfig configOf(const char* model, const std::string& serial)
{
    PedalSim::PedalConfig config;
    config.model = PedalSim::findModel(model).value();
    for (std::size_t i = 0; i + 1 < serial.size(); i += 2)
        config.serial.push_back(static_cast<unsigned char>(std::stoi(serial.substr(i, 2), nullptr, 16)));
    return config;
}

TEST(BootloaderFlowsOnJack, AParrowThroughItsBootloaderAndACendralJQWithEveryPart)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    // Two seven-bit halves of the process id go into both serials, so that runs side by side
    // rarely share one. Process 1234 gives 09 and 52, hence 1201000009520B0B for the Parrow and
    // 180109520C0C for the JQ. The mask keeps each value below 0x80, the limit for a MIDI data
    // byte.
    const int a = (getpid() >> 7) & 0x7F;
    const int b = getpid() & 0x7F;
    char parrow[32], jq[32];
    std::snprintf(parrow, sizeof parrow, "12010000%02X%02X0B0B", a, b);
    std::snprintf(jq, sizeof jq, "1801%02X%02X0C0C", a, b);
    TempDir dir;
    const auto parrowModel = PedalSim::findModel("Parrow").value();
    const auto jqModel = PedalSim::findModel("Cendral JQ").value();
    const auto parrowImage = PedalSim::kavrinthTestImage(parrowModel, "0213", 20, 32);
    // A Parrow firmware new enough to answer its serial-number request at
    // once: an older one costs each scan round the request's whole wait.
    e2e::SimProcess sim({"--record=" + dir.path.string(), std::string("Parrow:00:0200:") + parrow,
                         std::string("Cendral JQ:00:0105:") + jq});
    ASSERT_TRUE(sim.waitReady(15s)) << "pedal-sim did not get ready";

    Platform::ScopedServices platform([&](PlatformServices& services) { services.midi = backend; });
    // The JQ flow's second wait of 5000 ms follows its reset: it ends once the
    // simulator has plugged the pedal in again, as a restarted pedal would be.
    std::atomic<int> longWaits{0};
    auto timing = jackTiming();
    timing.waitObserver = [&](std::chrono::milliseconds asked) {
        // The counter rises only for waits of exactly 5000 ms, since && skips it for the others.
        // It equals 2 just once, so later waits of that length do not block here.
        if (asked == 5000ms && ++longWaits == 2)
            sim.waitForOutput(
                [](const std::string& text) { return text.find("plugged CendralJQ MIDI 1") != std::string::npos; },
                120s);
    };
    // The observer refers to sim and longWaits, which are declared earlier and therefore outlive
    // this object.
    const Updater::ScopedTiming waits(timing);
    Updater::DeviceScanner scanner;
    scanner.startDemon();
    auto version = [&](const char* serial) { return listing(scanner.deviceCopy(serial)); };
    // The listing shows the first four digits of the serial and the version without its leading
    // zero: 0200 becomes "1201 200".
    ASSERT_TRUE(waitListedAs(scanner, parrow, "1201 200") && waitListedAs(scanner, jq, "1801 105"))
        << version(parrow) << ", " << version(jq) << "\n"
        << sim.output();
    scanner.pause();
    ASSERT_TRUE(scanner.waitUntilHeld(60s));

    Updater::FwUpdateViewController machine(&scanner);
    std::vector<std::string> texts;
    auto progress = [&](float, const std::string& text, bool) { texts.push_back(text); };
    ASSERT_TRUE(machine.doKavrinthUpdate(dir.write("Parrow_0213_fwu.syx", parrowImage), bytesOf(parrow), progress));
    // Must stop the test when it fails, as the lines below index the first three texts.
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Enabling update mode");
    EXPECT_EQ(texts[1], "Programming");
    EXPECT_EQ(texts[2], "Programming 5%");
    EXPECT_EQ(texts.back(), "Programming 100%");

    std::map<char, std::vector<PedalSim::Message>> parts;
    std::vector<std::string> files;
    for (const char kind : {'&', '"', '$', '%', '#'}) {
        parts[kind] = PedalSim::jqTestPart(jqModel, kind, "0170", 6, 64);
        char name[32];
        // The kinds are punctuation marks, so the file name carries the character code instead:
        // '&' becomes jq_26.syx.
        std::snprintf(name, sizeof name, "jq_%02X.syx", static_cast<unsigned char>(kind));
        files.push_back(dir.write(name, parts[kind]));
    }
    // Hall comes last, and the final progress text is expected to name it.
    for (const char* ir : {"Room", "Hall"})
        files.push_back(dir.write(std::string(ir) + ".syx", PedalSim::jqTestIr(jqModel, ir, 3000, 512)));
    // Both updates append to the same list through progress. Without this, front() would still be
    // the Parrow's "Enabling update mode".
    texts.clear();
    scanner.reset();
    // The JQ must be listed again, still with its old version, and the scanner held before the
    // second update may begin.
    ASSERT_TRUE(listedThenHeld(scanner, jq, "1801 105")) << version(jq);
    std::function<void()> canceller;
    ASSERT_TRUE(machine.doJQUpdate(files, bytesOf(jq), progress, canceller)) << sim.output();
    ASSERT_FALSE(texts.empty());
    // rfind with position 0 tests for a prefix, as the rest of the text is left open.
    EXPECT_EQ(texts.front().rfind("Load bootloader ", 0), 0u) << texts.front();
    EXPECT_EQ(texts.back().rfind("Load IRs  (Hall) ", 0), 0u) << texts.back();

    scanner.reset();
    EXPECT_TRUE(waitListedAs(scanner, parrow, "1201 213")) << version(parrow);
    EXPECT_TRUE(waitListedAs(scanner, jq, "1801 170")) << version(jq);
    scanner.killDemon();

    // The recording is expected to differ from the image file in two ways: the first message is
    // absent, and byte 8 of each remaining message is 0x03. The image itself stays unchanged
    // because this is a copy.
    auto written = parrowImage;
    written.erase(written.begin());
    for (auto& m : written)
        m[8] = 0x03;
    EXPECT_EQ(recordedImage(dir, "Parrow", parrow), PedalSim::fileBytes(written));
    const auto config = configOf("Cendral JQ", jq);
    for (const auto& [kind, messages] : parts)
        EXPECT_EQ(readFile(PedalSim::recordedPartPath(dir.path.string(), config, kind)), PedalSim::fileBytes(messages))
            << kind;
    // For the IRs only the length is compared, not the content.
    EXPECT_EQ(readFile(PedalSim::recordedIrPath(dir.path.string(), config, "Room")).size(), 3000u);
    EXPECT_EQ(readFile(PedalSim::recordedIrPath(dir.path.string(), config, "Hall")).size(), 3000u);
}

} // namespace
