// The updates through the Kavrinth bootloader control against simulated
// pedals: a Kavrinth-platform pedal's single file, and the JQ models' parts.

#include "UpdateFlowSupport.h"

#include "Updater/import/MidiFile.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using namespace UpdateFlow;
using Message = PedalSim::Message;

// Reply limits long enough for a loaded machine's answers and short for those
// a test leaves out; the fixed waits are logged and let the pedals take what
// was sent before them, but take no time.
Updater::Timing bootTiming(WaitLog* log, std::function<void()> settle)
{
    auto t = flowTiming(log, 0.0, std::move(settle));
    // A bootloader's version comes with a reply of its own each round.
    t.replyWait = std::chrono::milliseconds(2000);
    t.kavrinth.exitBoot = 1500;
    t.kavrinth.write = 1500;
    t.kavrinth.jqCodeWrite = 1500;
    t.kavrinth.jqUserWrite = 1500;
    t.kavrinth.jqIrWrite = 1500;
    return t;
}

struct Progress {
    void operator()(float fraction, const std::string& text, bool)
    {
        std::lock_guard lock(mutex);
        texts.push_back(text);
        fractions.push_back(fraction);
    }
    std::vector<std::string> all() const
    {
        std::lock_guard lock(mutex);
        return texts;
    }
    std::vector<float> allFractions() const
    {
        std::lock_guard lock(mutex);
        return fractions;
    }
    mutable std::mutex mutex;
    std::vector<std::string> texts;
    std::vector<float> fractions;
};

// A pedal of the model on the rig, with `before` consulted ahead of its update mode.
struct BootRig : MachineRig {
    BootRig()
        : timing(bootTiming(&waits, [this] {
              if (scan.hub)
                  scan.hub->drain();
          }))
    {
    }

    void plugWith(const char* model, PedalSim::SimPedal::Handler before = {}, bool boot = false)
    {
        pedal = UpdaterScan::pedal(model, "0105", boot);
        if (before)
            pedal->addHandler(std::move(before));
        responder = PedalSim::FirmwareResponder::install(*pedal, {}, dir.path.string());
        scan.hub->plug(pedal);
        ready();
    }
    bool kavrinth(const std::string& file)
    {
        auto callback = [this](float f, const std::string& t, bool b) { progress(f, t, b); };
        return machine.doKavrinthUpdate(file, esn(), callback);
    }
    bool jq(const std::vector<std::string>& files)
    {
        auto callback = [this](float f, const std::string& t, bool b) { progress(f, t, b); };
        return machine.doJQUpdate(files, esn(), callback, canceller);
    }
    // After a flow, which leaves the scanner held on the device's connection.
    bool backAs(int fidpid, const std::string& version)
    {
        scan.scanner->reset();
        return listedAs(fidpid, version);
    }
    std::size_t count(bool (*match)(const Message&)) const { return UpdateFlow::count(*pedal, match); }
    PedalSim::Model model() const { return pedal->config().model; }

    Updater::ScopedTiming timing;
    Progress progress;
    std::function<void()> canceller;
};

bool isKavrinthData(const Message& m) { return m.size() > 8 && m[4] == 0x42 && m[5] == 0x0E; }
bool isEnable(const Message& m) { return m == Message{0xF0, 0x00, 0x01, 0x55, 0x42, 0x11, 0xF7}; }
bool isExit(const Message& m) { return m == Message{0xF0, 0x00, 0x01, 0x55, 0x42, 0x01, 0xF7}; }
bool isPrivateReset(const Message& m) { return m.size() == 8 && m[4] == 0x12 && m[6] == 0x1B; }
bool isJQPart(const Message& m) { return m.size() > 7 && m[4] == 0x18 && (m[6] == 'C' || m[6] == 'P'); }
bool isJQReset(const Message& m) { return m.size() == 10 && m[4] == 0x18 && m[6] == 0x1B && m[7] == 0x09; }

// The data messages of a Kavrinth image as the pedal takes them.
std::vector<unsigned char> asWritten(std::vector<Message> image)
{
    image.erase(image.begin());
    for (auto& m : image)
        m[8] = 0x03;
    return PedalSim::fileBytes(image);
}

TEST(KavrinthFlow, AParrowIsProgrammedThroughItsBootloader)
{
    BootRig rig;
    rig.plugWith("Parrow");
    auto image = PedalSim::kavrinthTestImage(rig.model(), "0213", 200, 8);
    // The file's own enable and exit messages are the flow's to send.
    auto file = image;
    file.insert(file.begin() + 50, Message{0xF0, 0x00, 0x01, 0x55, 0x42, 0x11, 0xF7});
    file.push_back(Message{0xF0, 0x00, 0x01, 0x55, 0x42, 0x01, 0xF7});
    ASSERT_TRUE(rig.kavrinth(rig.dir.write("Parrow_0213_fwu.syx", file)));
    const auto texts = rig.progress.all();
    ASSERT_EQ(texts.size(), 202u);
    EXPECT_EQ(texts[0], "Enabling update mode");
    EXPECT_EQ(texts[1], "Programming");
    EXPECT_EQ(texts[2], "Programming 1%");
    EXPECT_EQ(texts[4], "Programming 2%");
    EXPECT_EQ(texts.back(), "Programming 100%");
    EXPECT_EQ(rig.count(isEnable), 1u); // the flow's own poll, answered at once
    EXPECT_EQ(rig.count(isExit), 1u);
    EXPECT_EQ(rig.count(isKavrinthData), 200u);
    EXPECT_EQ(rig.recorded(), asWritten(image));
    EXPECT_TRUE(rig.backAs(0x1201, "213"));
}

TEST(KavrinthFlow, FilesAreCheckedBeforeAnythingIsSent)
{
    BootRig rig;
    rig.plugWith("Parrow");
    const auto cendral = PedalSim::findModel("Cendral").value();
    auto shortData = PedalSim::kavrinthTestImage(rig.model(), "0213", 3, 8);
    shortData[2].resize(7);
    shortData[2].push_back(0xF7); // eight bytes
    auto noEnd = PedalSim::kavrinthTestImage(rig.model(), "0213", 3, 8);
    noEnd[1].pop_back();
    const std::pair<const char*, std::vector<Message>> files[] = {
        {"Cendral_0213_fwu.syx", PedalSim::kavrinthTestImage(cendral, "0213", 3)},
        {"Short_0213_fwu.syx", shortData},
        {"NoEnd_0213_fwu.syx", noEnd},
    };
    for (const auto& [name, messages] : files) {
        rig.progress.texts.clear();
        EXPECT_FALSE(rig.kavrinth(rig.dir.write(name, messages))) << name;
        EXPECT_EQ(rig.progress.all(), std::vector<std::string>{std::string("Firmware file check failed: ") + name});
        EXPECT_EQ(rig.count(isPrivateReset), 0u);
        EXPECT_EQ(rig.count(isKavrinthData), 0u);
    }
}

TEST(KavrinthFlow, APedalThatRefusesItsBootloaderIsLeftAlone)
{
    BootRig rig;
    rig.plugWith("Cendral");
    rig.responder->setFaults({.refuseBoot = true});
    EXPECT_FALSE(
        rig.kavrinth(rig.dir.write("Cendral_0150_fwu.syx", PedalSim::kavrinthTestImage(rig.model(), "0150", 3))));
    EXPECT_EQ(rig.progress.all(), std::vector<std::string>{"Enabling update mode"});
    EXPECT_EQ(rig.count(isPrivateReset), 1u);
    EXPECT_EQ(rig.count(isKavrinthData), 0u);
    EXPECT_EQ(rig.count(isExit), 0u);
    EXPECT_TRUE(rig.backAs(0x1243, "105")); // still in the bootloader that refused
}

TEST(KavrinthFlow, TwoFailedAttemptsAreRetriedAndAnUnconfirmedExitFails)
{
    std::atomic<int> dropped{0};
    std::atomic<bool> silentExit{true};
    BootRig rig;
    rig.plugWith("Tessaly", [&](const Message& m, PedalSim::SimPedal&) -> std::optional<std::vector<Message>> {
        // The third data message goes unanswered twice; the exit is never confirmed.
        if (isKavrinthData(m) && m[7] == 2 && dropped < 2) {
            ++dropped;
            return std::vector<Message>{};
        }
        if (isExit(m) && silentExit)
            return std::vector<Message>{};
        return std::nullopt;
    });
    const auto image = PedalSim::kavrinthTestImage(rig.model(), "0120", 4, 8);
    EXPECT_FALSE(rig.kavrinth(rig.dir.write("Tessaly_0120_fwu.syx", image)));
    EXPECT_EQ(dropped.load(), 2);
    EXPECT_EQ(rig.count(isKavrinthData), 6u);
    const auto texts = rig.progress.all();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[texts.size() - 2], "Programming 100%");
    EXPECT_EQ(texts.back(), "Failed to exit boot code");
}

TEST(KavrinthFlow, APedalSilentHalfwayStaysInItsBootloaderAndTakesASecondRun)
{
    BootRig rig;
    rig.plugWith("Parrow");
    rig.responder->setFaults({.silentAfter = 2});
    const auto file = rig.dir.write("Parrow_0214_fwu.syx", PedalSim::kavrinthTestImage(rig.model(), "0214", 5, 8));
    EXPECT_FALSE(rig.kavrinth(file));
    EXPECT_FALSE(rig.machine.deviceWentAway()) << "a pedal still listed is silent, not gone";
    EXPECT_EQ(rig.count(isExit), 0u);
    ASSERT_TRUE(rig.backAs(0x1241, "105"));
    rig.scan.scanner->pause();
    ASSERT_TRUE(rig.scan.scanner->waitUntilHeld(60s));
    rig.responder->setFaults({});
    EXPECT_TRUE(rig.kavrinth(file));
    EXPECT_TRUE(rig.backAs(0x1201, "214"));
}

// ---- JQ ----

struct JQFiles {
    explicit JQFiles(BootRig& rig, const std::string& version = "0160") : rig(rig), model(rig.model())
    {
        for (const char kind : {'#', '%', '$', '"', '&'})
            parts[kind] = PedalSim::jqTestPart(model, kind, version, 4, 16);
    }
    std::string part(char kind)
    {
        char name[32];
        std::snprintf(name, sizeof name, "jq_part%02X.syx", static_cast<unsigned char>(kind));
        return rig.dir.write(name, parts[kind]);
    }
    std::string ir(const std::string& name, int bytes = 4096, int frame = 512)
    {
        irs[name] = PedalSim::jqTestIr(model, name, bytes, frame);
        return rig.dir.write(name + ".syx", irs[name]);
    }
    BootRig& rig;
    PedalSim::Model model;
    std::map<char, std::vector<Message>> parts;
    std::map<std::string, std::vector<Message>> irs;
};

std::vector<unsigned char> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(JQFlow, PartsGoInTheirOrderAndThePedalComesBackWithTheNewVersion)
{
    BootRig rig;
    rig.plugWith("Cendral JQ");
    JQFiles files(rig);
    const std::vector<std::string> paths{files.ir("Room"), files.part('"'), files.part('#'), files.part('&'),
                                         files.part('%'),  files.part('$'), files.ir("Hall")};
    rig.waits.clear();
    ASSERT_TRUE(rig.jq(paths));
    // Kinds in the order they reached the pedal.
    std::string order;
    for (const auto& r : rig.pedal->received())
        if (isJQPart(r.bytes) && (r.bytes[6] == 'P' ? r.bytes[7] == 0x00 && r.bytes[10] == 'p' : r.bytes[7] != 0x01))
            order += r.bytes[6] == 'P' ? 'P' : static_cast<char>(r.bytes[7]);
    EXPECT_EQ(order, "#%$\"&PP");
    EXPECT_EQ(rig.count(isJQReset), 1u);
    const auto waits = rig.waits.waits();
    for (int wait : {1000, 5000})
        EXPECT_NE(std::find(waits.begin(), waits.end(), wait), waits.end()) << wait;
    EXPECT_EQ(rig.lookups.load(), 2);
    const auto config = rig.pedal->config();
    for (const auto& [kind, messages] : files.parts)
        EXPECT_EQ(readFile(PedalSim::recordedPartPath(rig.dir.path.string(), config, kind)),
                  PedalSim::fileBytes(messages))
            << kind;
    std::vector<unsigned char> payload;
    for (int i = 0; i < 4096; ++i)
        payload.push_back(static_cast<unsigned char>(i * 37 + 11));
    EXPECT_EQ(readFile(PedalSim::recordedIrPath(rig.dir.path.string(), config, "Hall")), payload);
    const auto texts = rig.progress.all();
    EXPECT_TRUE(std::regex_match(texts.front(), std::regex("Load bootloader [0-9]+%"))) << texts.front();
    EXPECT_TRUE(std::regex_match(texts.back(), std::regex("Load IRs  \\(Hall\\) [0-9]+%"))) << texts.back();
    EXPECT_TRUE(rig.backAs(0x1801, "160"));
}

TEST(JQFlow, ImpulseResponsesAloneAreSentAsReadOrReChunked)
{
    struct Case {
        int minor;
        std::size_t frames; // data frames the pedal received
        float last;         // the last progress fraction
    };
    for (const Case c : {Case{56, 8, 10.0f / 11}, Case{57, 2, 4.0f / 5}}) {
        SCOPED_TRACE(c.minor);
        BootRig rig;
        rig.plugWith("Cendral JQ");
        JQFiles files(rig);
        rig.machine._jqFidpid = 0x1801;
        rig.machine._revisions[0] = {1, c.minor};
        rig.waits.clear();
        ASSERT_TRUE(rig.jq({files.ir("Plate")}));
        std::size_t frames = 0;
        for (const auto& r : rig.pedal->received())
            frames += isJQPart(r.bytes) && r.bytes[6] == 'P' && r.bytes[7] == 0x01 ? 1 : 0;
        EXPECT_EQ(frames, c.frames);
        EXPECT_FLOAT_EQ(rig.progress.allFractions().back(), c.last);
        EXPECT_EQ(rig.count(isJQReset), 0u);
        const auto waits = rig.waits.waits();
        EXPECT_EQ(std::find(waits.begin(), waits.end(), 5000), waits.end());
        EXPECT_EQ(rig.lookups.load(), 1);
    }
}

TEST(JQFlow, AnImpulseResponseWithoutANameShowsTheLabelAlone)
{
    BootRig rig;
    rig.plugWith("Parrow JQ");
    auto unnamed = PedalSim::jqTestIr(rig.model(), "x", 14, 7);
    unnamed.front() = Message{0xF0, 0x00, 0x01, 0x55, 0x18, 0x02, 'P', 0x00, '{', '}', 0xF7};
    ASSERT_TRUE(rig.jq({rig.dir.write("unnamed.syx", unnamed)}));
    const auto texts = rig.progress.all();
    EXPECT_EQ(texts, (std::vector<std::string>{"Load IRs 20%", "Load IRs 40%", "Load IRs 60%", "Load IRs 80%"}));
    EXPECT_EQ(Updater::extractFileName(PedalSim::jqTestIr(rig.model(), "Room A", 7).front()), "Room A");
    EXPECT_EQ(Updater::extractFileName(Message{'/', 'i', 'r', '/', 'x'}), "");
}

TEST(JQFlow, AnAcknowledgementMissedOnceIsRetried)
{
    std::atomic<int> dropped{0};
    BootRig rig;
    rig.plugWith("Cendral JQ", [&](const Message& m, PedalSim::SimPedal&) -> std::optional<std::vector<Message>> {
        if (isJQPart(m) && m[6] == 'C' && m[7] == 0x01 && m[8] == '"' && m[10] == 1 && dropped++ == 0)
            return std::vector<Message>{};
        return std::nullopt;
    });
    JQFiles files(rig);
    ASSERT_TRUE(rig.jq({files.part('"')}));
    EXPECT_EQ(dropped.load(), 2);
    EXPECT_EQ(rig.count(isJQPart), 6u);
    EXPECT_TRUE(rig.backAs(0x1801, "160"));
}

TEST(JQFlow, ACancelInACodePhaseResetsThePedalAndALateCancelDoesNothing)
{
    BootRig* current = nullptr;
    std::atomic<int> tables{0};
    BootRig rig;
    current = &rig;
    rig.plugWith("Cendral JQ", [&](const Message& m, PedalSim::SimPedal&) -> std::optional<std::vector<Message>> {
        // The user cancels while the second tables message goes unanswered.
        if (isJQPart(m) && m[6] == 'C' && m[7] == 0x01 && m[8] == '%' && m[10] == 1) {
            if (tables++ == 0)
                current->canceller();
            return std::vector<Message>{};
        }
        return std::nullopt;
    });
    JQFiles files(rig);
    EXPECT_FALSE(rig.jq({files.part('%'), files.part('"')}));
    // The reset went without waiting for an answer: it reaches the pedal in its own time.
    EXPECT_TRUE(rig.pedal->waitForMessage(Message{0xF0, 0x00, 0x01, 0x55, 0x18, 0x01, 0x1B, 0x09, 0x58, 0xF7}, 30s));
    EXPECT_EQ(rig.count(isJQReset), 1u);
    rig.canceller();
    EXPECT_EQ(rig.count(isJQReset), 1u);
}

// The pedal acknowledges every message; the user cancels once the named step
// has begun, and the run stops before its next message.
TEST(JQFlow, ACancelWhileThePedalAcknowledgesStopsBeforeTheNextMessage)
{
    struct Case {
        const char* step;
        std::vector<char> parts;
        bool ir;
        char whole; // the part sent whole before the cancel
        std::size_t resets;
    } cases[] = {
        {"Load user code ", {'%', '"'}, false, '%', 1u},
        {"Load IRs ", {}, true, 0, 0u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        BootRig rig;
        rig.plugWith("Cendral JQ");
        JQFiles files(rig);
        std::vector<std::string> paths;
        for (const char kind : c.parts)
            paths.push_back(files.part(kind));
        if (c.ir)
            paths.push_back(files.ir("Room"));
        bool asked = false;
        const auto progress = [&](float, const std::string& text, bool) {
            if (!asked && text.rfind(c.step, 0) == 0) {
                asked = true;
                rig.canceller();
            }
        };
        EXPECT_FALSE(rig.machine.doJQUpdate(paths, rig.esn(), progress, rig.canceller));
        EXPECT_TRUE(asked);
        if (c.resets > 0) {
            EXPECT_TRUE(
                rig.pedal->waitForMessage(Message{0xF0, 0x00, 0x01, 0x55, 0x18, 0x01, 0x1B, 0x09, 0x58, 0xF7}, 30s));
        }
        EXPECT_EQ(rig.count(isJQReset), c.resets);
        // The message whose report came with the cancel, and no other.
        EXPECT_EQ(rig.count(isJQPart), (c.whole ? files.parts[c.whole].size() : 0u) + 1u);
    }
}

TEST(JQFlow, AMessageNeverAcknowledgedStopsTheRunWithoutAReset)
{
    BootRig rig;
    rig.plugWith("Cendral JQ");
    JQFiles files(rig, "0161");
    const std::vector<std::string> paths{files.part('#'), files.part('"')};
    rig.responder->setFaults({.silentAfter = 6});
    EXPECT_FALSE(rig.jq(paths));
    EXPECT_FALSE(rig.machine.deviceWentAway()) << "a pedal still listed is silent, not gone";
    EXPECT_EQ(rig.count(isJQReset), 0u);
    EXPECT_EQ(rig.count(isJQPart), 6u + 3u);
    EXPECT_TRUE(rig.listedAs(0x1801, "105"));
    rig.scan.scanner->pause();
    ASSERT_TRUE(rig.scan.scanner->waitUntilHeld(60s));
    rig.responder->setFaults({});
    EXPECT_TRUE(rig.jq(paths));
    EXPECT_TRUE(rig.backAs(0x1801, "161"));
}

// The pedal leaves its ports at the reset that follows the code parts, as a
// restart does, and then goes for good: once the flow has seen it back, or
// without ever coming back. The first ends the run as soon as its ports go a
// second time, whatever the return limit says; the second at that limit.
// Either tells its pedal went and names the impulse responses, which it
// never got.
TEST(JQFlow, APedalThatGoesAfterItsResetEndsTheRunAsGoneNamingWhatItLacks)
{
    struct Case {
        const char* what;
        bool comesBack;
        std::chrono::milliseconds returnLimit;
    } cases[] = {
        // A limit no test waits out: only its ports going again ends the run.
        {"back, then gone", true, std::chrono::hours(1)},
        {"never back", false, 200ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BootRig rig;
        auto timing = Updater::Timing::current();
        timing.kavrinth.jqReturn = c.returnLimit;
        const Updater::ScopedTiming limit(timing);
        std::atomic<bool> restarted{false};
        rig.plugWith("Cendral JQ",
                     [&](const Message& m, PedalSim::SimPedal& pedal) -> std::optional<std::vector<Message>> {
                         if (!isJQReset(m))
                             return std::nullopt;
                         restarted = true;
                         if (c.comesBack)
                             return std::nullopt; // the responder restarts it onto its ports
                         pedal.replug(std::nullopt, PedalSim::Milliseconds(0));
                         return std::vector<Message>{};
                     });
        std::atomic<bool> pulled{false};
        rig.machine.restartObserver = [&](bool back) {
            if (back && !pulled.exchange(true))
                rig.pedal->replug(std::nullopt, PedalSim::Milliseconds(0));
        };
        JQFiles files(rig);
        EXPECT_FALSE(rig.jq({files.part('"'), files.ir("Room")}));
        EXPECT_TRUE(restarted);
        EXPECT_TRUE(rig.machine.deviceWentAway());
        EXPECT_EQ(rig.machine.unsentParts(), std::vector<std::string>{"impulse responses"});
        EXPECT_EQ(rig.count([](const Message& m) { return isJQPart(m) && m[6] == 'P'; }), 0u);
    }
}

// The pedal's ports go at a message in the middle, on a service that keeps an
// open port's sends going nowhere: the flow ends at that message, without its
// retries or any later message, and tells that its pedal went.
TEST(BootloaderFlows, APedalThatGoesInTheMiddleEndsTheRunAtOnceAsGone)
{
    struct Case {
        const char* what;
        const char* model;
        int vanishAt; // the firmware message at which its ports go
    } cases[] = {
        {"Kavrinth data", "Parrow", 3},
        {"JQ code part", "Cendral JQ", 3},
        {"JQ impulse response", "Cendral JQ", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BootRig rig;
        rig.plugWith(c.model);
        rig.scan.hub->setGonePortsTakeMessages(true);
        rig.responder->setFaults({.vanish = c.vanishAt});
        bool ok = true;
        if (std::string(c.model) == "Parrow") {
            ok = rig.kavrinth(
                rig.dir.write("Parrow_0214_fwu.syx", PedalSim::kavrinthTestImage(rig.model(), "0214", 8, 8)));
        } else {
            JQFiles files(rig);
            ok = rig.jq({std::string(c.what) == "JQ code part" ? files.part('#') : files.ir("Room", 8192)});
        }
        EXPECT_FALSE(ok);
        EXPECT_TRUE(rig.machine.deviceWentAway());
        // The messages up to the one it went at, each sent once.
        EXPECT_EQ(rig.count(std::string(c.model) == "Parrow" ? isKavrinthData : isJQPart),
                  static_cast<std::size_t>(c.vanishAt));
        const auto texts = rig.progress.all();
        EXPECT_TRUE(std::none_of(texts.begin(), texts.end(), [](const std::string& t) {
            return t.find("100%") != std::string::npos;
        })) << ::testing::PrintToString(texts);
    }
}

TEST(JQFlow, AFileOfNoKnownPartIsRefusedBeforeAnythingIsSent)
{
    BootRig rig;
    rig.plugWith("Cendral JQ");
    JQFiles files(rig);
    auto unknown = files.parts['"'];
    unknown.front()[7] = 'x';
    auto badLength = PedalSim::jqTestIr(rig.model(), "Bad", 100, 50);
    badLength[1][9] = 0x31; // 49 bytes named, 50 packed
    for (const auto& [name, messages] :
         {std::pair{std::string("unknown.syx"), unknown}, std::pair{std::string("Bad.syx"), badLength}}) {
        rig.progress.texts.clear();
        EXPECT_FALSE(rig.jq({files.part('#'), rig.dir.write(name, messages)})) << name;
        EXPECT_EQ(rig.progress.all(), std::vector<std::string>{"Firmware file check failed: " + name});
        EXPECT_EQ(rig.count(isJQPart), 0u);
    }
}

} // namespace
