// The programming loop against simulated pedals: free sending in an
// application, acknowledged messages, retries, passes, cancel, the final
// restart, and the check that keeps damaged files from being sent.

#include "UpdateFlowSupport.h"

#include "Updater/DeviceInfo.h"
#include "Updater/Programmer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace {

using namespace Updater;
using namespace UpdateFlow;

struct Report {
    std::mutex mutex;
    std::vector<std::string> texts;
    void add(const std::string& t)
    {
        std::lock_guard lock(mutex);
        texts.push_back(t);
    }
    std::vector<std::string> all()
    {
        std::lock_guard lock(mutex);
        return texts;
    }
};

// The programmer with the pedal's record, the scanner held so that it sends nothing meanwhile.
struct ProgrammerRig : FlowRig {
    using FlowRig::FlowRig;
    std::shared_ptr<DeviceInfo> device(bool local)
    {
        waitListed();
        auto found = scan.scanner->findDeviceByESN(esn());
        scan.scanner->pause();
        EXPECT_TRUE(scan.scanner->waitUntilHeld(60s));
        if (found && found->plugin)
            found->plugin->setUserCtxBool("localupdate", local);
        programmer._localUpdate = local;
        programmer._statusCallback = [this](const std::string& t, float) { status.add(t); };
        programmer._cancelCallback = [this](const std::string& t) { cancels.add(t); };
        pedal->clearReceived();
        return found;
    }
    bool program(const std::shared_ptr<DeviceInfo>& d, std::vector<std::string> files)
    {
        return programmer.programDevice(d, files);
    }
    Programmer programmer;
    Report status;
    Report cancels;
};

TEST(UpdaterProgrammer, TypesFromFileNames)
{
    const std::pair<const char*, TypeOfCode> cases[] = {
        {"/a/Tivik_fwu.syx", UserCode},   {"/a/fwu.syx.old", UserCode},
        {"/a/X_USER.SYX", UserCode},      {"/a/b_fwd.syx", DspCode},
        {"/a/b_fwb.syx", BootCode},       {"/a/cab12a_v0105.syx", CabinetData},
        {"/a/dsp_0105.syx", DspCode},     {"/a/user_v0105.syx", UserCode},
        {"/a/rev3_0105.syx", ReverbData}, {"/a/fprst_v0105.syx", FactoryPresets},
        {"/a/x3.syx", NumberedPart},      {"/a/image.syx", Unknown},
    };
    for (const auto& [path, type] : cases)
        EXPECT_EQ(typeFromFilename(path), type) << path;
    EXPECT_EQ(codeTag(NumberedPart), "fwu");
    EXPECT_EQ(codeTag(5), "unk");
}

TEST(UpdaterProgrammer, AnApplicationThatTakesTheFileItselfGetsItUnansweredWithItsPauses)
{
    ProgrammerRig rig;
    const auto plugins = fixturesFor(0x1502);
    rig.plug("Kelvane");
    const auto d = rig.device(false);
    ASSERT_TRUE(d);
    auto image = PedalSim::testImage(PedalSim::findModel("Kelvane").value(), "0107", 4);
    image[2][7] = 0x03; // a message after which the device needs longer
    auto withTail = image;
    withTail.push_back({0xF0, 0x00, 0x01, 0x55, 0x15, 0x02, 0xF7}); // a 7-byte last message is not sent
    const auto file = rig.dir.write("Kelvane_fwu.syx", withTail);
    rig.waits.clear();
    ASSERT_TRUE(rig.program(d, {file}));

    std::vector<PedalSim::Message> got;
    for (const auto& r : rig.pedal->received())
        got.push_back(r.bytes);
    EXPECT_EQ(got, image);
    const auto waits = rig.waits.waits();
    const std::vector<int> expected{25, 25, 500, 25, 25, 50, 50};
    EXPECT_EQ(waits, expected);
    EXPECT_EQ(rig.status.all().back(), "Programming 100%");
    // The application installed the image as it came.
    EXPECT_EQ(rig.pedal->config().firmware, "0107");
}

TEST(UpdaterProgrammer, RepliesAreJudgedRetriedAndPassesStartAgain)
{
    {
        // A refusal is sent again and the file still goes through.
        ProgrammerRig rig;
        const auto plugins = fixturesFor(0x1904);
        rig.plug("Tivik", "0105", false, {.nack = 2});
        const auto d = rig.device(false);
        ASSERT_TRUE(d);
        const auto image = PedalSim::testImage(PedalSim::findModel("Tivik").value(), "0107", 3);
        ASSERT_TRUE(rig.program(d, {rig.dir.write("Tivik_fwu.syx", image)}));
        EXPECT_EQ(count(*rig.pedal, isFirmwareMessage), image.size() + 1);
        EXPECT_EQ(rig.recorded(), PedalSim::fileBytes(image));
    }
    // A pedal that refuses every message after the header (it answers, with
    // status 02): 25 attempts fail the pass, the second pass starts from the
    // first message, then false. One that answers nothing any more gets no
    // second pass: a message's 25 attempts left unanswered end the
    // programming interrupted, and the file's further attempts with it.
    struct Case {
        const char* what;
        PedalSim::FirmwareFaults faults;
        std::vector<std::string> texts;
        std::size_t headers; // answered once; the second pass starts with it again
        bool interrupted;
    } cases[] = {
        {"refusing", {.fail = 2}, {"Programming 25%", "Write failed", "Write failed"}, 26, false},
        {"silent", {.silentAfter = 1}, {"Programming 25%", "Write failed"}, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto timing = flowTiming(nullptr);
        // Short enough for fifty time-outs, long enough that a loaded machine
        // still reads the header's one answer in time.
        timing.connectionReplyWait = 100ms;
        ProgrammerRig rig;
        const Updater::ScopedTiming shortReplies(timing);
        const auto plugins = fixturesFor(0x1904);
        rig.plug("Tivik", "0105", false, c.faults);
        const auto d = rig.device(false);
        ASSERT_TRUE(d);
        const auto image = PedalSim::testImage(PedalSim::findModel("Tivik").value(), "0107", 3);
        const auto file = rig.dir.write("Tivik_fwu.syx", image);
        rig.programmer._protocol = getUpdateProtocol(d, file, image, false);
        EXPECT_FALSE(rig.programmer.programmingLoop(d, image));
        EXPECT_EQ(rig.status.all(), c.texts);
        std::size_t headers = 0, seconds = 0;
        for (const auto& r : rig.pedal->received()) {
            headers += r.bytes == image[0] ? 1 : 0;
            seconds += r.bytes == image[1] ? 1 : 0;
        }
        EXPECT_EQ(headers, c.headers);
        EXPECT_EQ(seconds, 25u);
        EXPECT_EQ(rig.programmer.interrupted(), c.interrupted);
        // The whole file: false, and no restart; the silent pedal's header
        // gets its 25 attempts once, not three times two passes of them.
        rig.pedal->clearReceived();
        EXPECT_FALSE(rig.program(d, {file}));
        EXPECT_EQ(count(*rig.pedal, isRestart), 0u);
        if (c.interrupted) {
            EXPECT_EQ(count(*rig.pedal, isFirmwareMessage), 25u);
        }
        EXPECT_EQ(rig.programmer.interrupted(), c.interrupted);
    }
}

TEST(UpdaterProgrammer, ACancelReportsWhereItStoppedAndFails)
{
    ProgrammerRig rig;
    const auto plugins = fixturesFor(0x1904);
    rig.plug("Tivik");
    const auto d = rig.device(false);
    ASSERT_TRUE(d);
    rig.programmer._statusCallback = [&](const std::string& t, float) {
        if (t == "Programming 30%")
            rig.programmer.cancel();
    };
    const auto image = PedalSim::testImage(PedalSim::findModel("Tivik").value(), "0107", 9);
    EXPECT_FALSE(rig.program(d, {rig.dir.write("Tivik_fwu.syx", image)}));
    EXPECT_EQ(rig.cancels.all(),
              std::vector<std::string>{"CANCEL! msgSentCnt: 3, totalMsgCount: 10, successRetryPhase: 1"});
    EXPECT_EQ(count(*rig.pedal, isFirmwareMessage), 3u);
    EXPECT_EQ(count(*rig.pedal, isRestart), 0u);
}

// The pedal's ports go in the middle of a file, as on a server that keeps an
// open port's sends going nowhere: the programming ends at once, marked
// interrupted, instead of retrying every message against nothing.
TEST(UpdaterProgrammer, APedalThatGoesInTheMiddleEndsTheProgrammingInterrupted)
{
    for (const bool boot : {false, true}) {
        SCOPED_TRACE(boot ? "acknowledged, in its bootloader" : "sent freely, in its application");
        ProgrammerRig rig;
        const auto plugins = fixturesFor(0x1904);
        rig.plug("Tivik", "0105", boot);
        rig.scan.hub->setGonePortsTakeMessages(true);
        const auto d = rig.device(false);
        ASSERT_TRUE(d);
        std::atomic<bool> unplugged{false};
        rig.programmer._statusCallback = [&](const std::string& t, float) {
            rig.status.add(t);
            if (t.rfind("Programming ", 0) == 0 && t.back() == '%' && std::stoi(t.substr(12)) >= 30 &&
                !unplugged.exchange(true))
                rig.scan.hub->unplug(rig.port);
        };
        const auto image = PedalSim::testImage(PedalSim::findModel("Tivik").value(), "0107", 39);
        EXPECT_FALSE(rig.program(d, {rig.dir.write("Tivik_fwu.syx", image)}));
        EXPECT_TRUE(unplugged);
        EXPECT_TRUE(rig.programmer.interrupted());
        const auto texts = rig.status.all();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back(), "Write failed");
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "Write failed"), 1) << ::testing::PrintToString(texts);
        EXPECT_EQ(std::find(texts.begin(), texts.end(), "Programming 100%"), texts.end());
    }
    {
        // A pedal still there is never taken for one that went.
        ProgrammerRig rig;
        const auto plugins = fixturesFor(0x1904);
        rig.plug("Tivik");
        const auto d = rig.device(false);
        ASSERT_TRUE(d);
        const auto image = PedalSim::testImage(PedalSim::findModel("Tivik").value(), "0107", 39);
        EXPECT_TRUE(rig.program(d, {rig.dir.write("Tivik_fwu.syx", image)}));
        EXPECT_FALSE(rig.programmer.interrupted());
    }
}

TEST(UpdaterProgrammer, AFamily17FileMarkedTwiceIsSentTwicePerPass)
{
    ProgrammerRig rig;
    const auto plugins = fixturesFor(0x1703);
    rig.plug("TOBB");
    const auto d = rig.device(false);
    ASSERT_TRUE(d);
    const auto image = PedalSim::testImage(PedalSim::findModel("TOBB").value(), "0110", 3, 16, 0x20);
    ASSERT_TRUE(rig.program(d, {rig.dir.write("TOBB_fwu.syx", image)}));
    EXPECT_EQ(count(*rig.pedal, isFirmwareMessage), 2 * image.size());
    EXPECT_EQ(count(*rig.pedal, isRestart), 1u);
}

TEST(UpdaterProgrammer, TheLongFormsRestartFollowsTheLastFileWithItsWaits)
{
    ProgrammerRig rig;
    const auto plugins = fixturesFor(0x1904);
    rig.plug("Tivik");
    const auto d = rig.device(false);
    ASSERT_TRUE(d);
    const auto image = PedalSim::testImage(PedalSim::findModel("Tivik").value(), "0112", 2);
    rig.waits.clear();
    ASSERT_TRUE(rig.program(d, {rig.dir.write("Tivik_fwu.syx", image)}));
    const auto waits = rig.waits.waits();
    ASSERT_GE(waits.size(), 2u);
    EXPECT_EQ(std::vector<int>(waits.end() - 2, waits.end()), (std::vector<int>{256, 250}));
    const auto restart = rig.pedal->waitForMessage(isRestart, 60s);
    ASSERT_TRUE(restart);
    EXPECT_EQ(restart->bytes, (PedalSim::Message{0xF0, 0x00, 0x01, 0x55, 0x19, 0x04, 0x1B, 0x02, 0x00, 0xF7}));
    // The pedal comes back with the image it got.
    rig.scan.scanner->resume();
    ASSERT_TRUE(rig.scan.waitFor(
        [&] {
            const auto listed = rig.listed();
            return listed && listed->online && listed->versionMinorUnits == '2' && listed->versionMinorTens == '1';
        },
        400));
}

TEST(UpdaterProgrammer, AFailedFileStopsTheFilesAfterItAndTheRestart)
{
    ProgrammerRig rig;
    const auto plugins = fixturesFor(0x1904);
    rig.plug("Tivik", "0105", false, {.fail = 1});
    const auto d = rig.device(false);
    ASSERT_TRUE(d);
    const auto model = PedalSim::findModel("Tivik").value();
    const auto first = PedalSim::testImage(model, "0107", 2);
    auto second = PedalSim::testImage(model, "0107", 2);
    second[0][6] = 0x42; // a DSP part
    const auto a = rig.dir.write("Tivik_fwu.syx", first);
    const auto b = rig.dir.write("Tivik_fwd.syx", second);
    EXPECT_FALSE(rig.program(d, {a, b}));
    for (const auto& r : rig.pedal->received())
        EXPECT_NE(r.bytes, second[0]);
    EXPECT_EQ(count(*rig.pedal, isRestart), 0u);
    EXPECT_EQ(rig.pedal->config().firmware, "0105");
}

TEST(UpdaterProgrammer, FilesAreCheckedBeforeAnythingIsSent)
{
    ProgrammerRig rig;
    const auto plugins = fixturesFor(0x1904, /*dsp*/ false);
    rig.plug("Tivik");
    const auto d = rig.device(false);
    ASSERT_TRUE(d);
    const auto model = PedalSim::findModel("Tivik").value();
    const auto good = rig.dir.write("Tivik_fwu.syx", PedalSim::testImage(model, "0107", 2));
    auto bytes = PedalSim::fileBytes(PedalSim::testImage(model, "0107", 2));
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    auto noEnd = bytes;
    noEnd.pop_back();
    auto high = bytes;
    high[30] = 0x90;
    auto foreign = PedalSim::fileBytes(PedalSim::testImage(PedalSim::findModel("Kelvane").value(), "0107", 2));
    auto stray = bytes;
    stray.insert(stray.begin() + 25, 0x33);
    auto dsp = PedalSim::testImage(model, "0107", 2);
    dsp[0][6] = 0x42;
    const Case cases[] = {
        {"noend_fwu.syx", noEnd},
        {"high_fwu.syx", high},
        {"foreign_fwu.syx", foreign},
        {"stray_fwu.syx", stray},
        // A DSP part for a model without DSP has no reply rules in a server update.
        {"Tivik_fwd.syx", PedalSim::fileBytes(dsp)},
    };
    for (const auto& c : cases) {
        rig.status.texts.clear();
        EXPECT_FALSE(rig.program(d, {good, rig.dir.write(c.name, c.bytes)})) << c.name;
        EXPECT_EQ(rig.status.all(), std::vector<std::string>{std::string("Firmware file check failed: ") + c.name});
    }
    // An empty path fails; an empty list is nothing to do.
    EXPECT_FALSE(rig.program(d, {""}));
    EXPECT_TRUE(rig.program(d, {}));
    rig.scan.hub->drain();
    EXPECT_EQ(rig.pedal->receivedCount(), 0u);
}

} // namespace
