/*
 * Runs whole firmware updates through the view model against simulated pedals and checks the
 * recorded states, the texts and what reached the pedal. A start call puts a job on the update
 * queue, and its progress shows as state numbers: 3 at the start, 6 and 7 in the boot step, 4 for
 * success, 5 for failure and 2 once the device is shown again. Tests take the state count before
 * the step they watch and compare from there, then drain the queue before asking whether a job
 * still runs. The remaining tests check which files are accepted before a job starts.
 */
#include "Support/DfuFiles.h"
#include "ViewModelSupport.h"

#include "Updater/DeviceInfo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <stdexcept>

using namespace Updater;
using namespace ViewModelTest;
using UpdateFlow::isLoader;

namespace {

// A DfuSe file with one image of 96 counting bytes at 0x08000000. Tests that need a bad file
// damage a copy of it.
std::vector<unsigned char> goodDfu()
{
    const auto bytes = DfuFiles::dfuseFile({{0, {{0x08000000, DfuFiles::counting(96)}}}});
    return {bytes.begin(), bytes.end()};
}

// The USB DFU download of these tests: it reports two fractions, marks the
// device's memory erased and brings the pedal back from DFU mode with the
// new boot version (or fails, leaving it away).
class FakeDfu {
public:
    // The installed function captures this object and the rig by reference, so the rig must be
    // declared first and the object must stay where it is.
    FakeDfu(VmRig& rig, std::string bootcode, bool succeeds = true)
        : services_([this, &rig, bootcode, succeeds](PlatformServices& s) {
              s.dfu = [this, &rig, bootcode, succeeds](const std::string& path) {
                  {
                      // The download runs on the update queue while the test thread may call
                      // downloads(), so both lock the list.
                      std::lock_guard lock(mutex_);
                      paths_.push_back(path);
                  }
                  if (const auto& progress = DFUProgressController::shared()) {
                      progress(0.5f);
                      progress(1.0f);
                  }
                  // Set before the outcome is decided, so a failed download also leaves the memory
                  // marked as erased.
                  dfu_global::memoryWasErased = true;
                  if (!succeeds)
                      return 74;
                  // The pedal takes its new boot code before it is plugged again, so the scanner
                  // cannot find it with the old one.
                  rig.responder->leaveDfuMode(*rig.pedal, bootcode);
                  rig.scan.hub->plug(rig.pedal);
                  return 0;
              };
          })
    {
    }
    std::size_t downloads() const
    {
        std::lock_guard lock(mutex_);
        return paths_.size();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> paths_;
    // Kept last: the mutex and the list exist before the function that uses them is installed, and
    // outlive it on destruction.
    Platform::ScopedServices services_;
};

// Holds the update queue until released, so a start call's job waits behind it.
struct QueueLatch {
    // The queued function blocks the queue on the promise, so the latch must live until that
    // function has returned. release() may be called once only, as a second set_value throws.
    explicit QueueLatch(CoreViewModel& vm)
    {
        vm.afterQueued([this] { released.get_future().wait(); });
    }
    void release() { released.set_value(); }
    std::promise<void> released;
};

// A Ruvenna at 1.18 whose boot code reports the version.
void plugRuvenna(VmRig& rig, const std::string& bootcode)
{
    // Callers open the view model after this, so it first sees the pedal with its boot code
    // already set.
    auto pedal = rig.plug("Ruvenna", "0118");
    auto config = pedal->config();
    config.bootcode = bootcode;
    pedal->setConfig(config);
}

// Compares the states that begin at index from; later ones are ignored, despite the name. With
// from 5 and {3, 4, 4, 2} it needs nine states and looks at 5 to 8. While there are too few it
// returns false, so a wait goes on; a wrong state in that range can never become right, and the
// wait then runs out.
bool endsWithStates(const Recorder& r, std::size_t from, const std::vector<int>& wanted)
{
    if (r.states.size() < from + wanted.size())
        return false;
    return std::vector<int>(r.states.begin() + static_cast<std::ptrdiff_t>(from),
                            r.states.begin() + static_cast<std::ptrdiff_t>(from + wanted.size())) == wanted;
}

} // namespace

TEST(UpdateJob, ARuvennaReleaseKeepsTheBootCodeOfItsVersion)
{
    VmRig rig;
    rig.folders->putBuiltIn("1304_0108_fwb.dfu", "boot 1.08");
    rig.folders->putBuiltIn("1304_0120_fwb.dfu", "boot 1.20");
    const std::string both[] = {"1304_0108_fwb.dfu", "1304_0120_fwb.dfu"};
    // The release's version picks the boot file: 1.8 and 1.18 keep 0108, 1.19 and 1.20 keep 0120,
    // so the change lies between 1.18 and 1.19.
    struct Case {
        int major, minor;
        bool inRelease;
        std::string kept;
        // Compared only where the boot file comes from the built-in folder; the 0 of the first two
        // cases is not used.
        int bootMinor;
    } cases[] = {
        {1, 18, true, "1304_0108_fwb.dfu", 0},
        {1, 19, true, "1304_0120_fwb.dfu", 0},
        {1, 8, false, "1304_0108_fwb.dfu", 8},
        {1, 20, false, "1304_0120_fwb.dfu", 20},
    };
    for (const auto& c : cases) {
        std::map<std::string, std::string> files{{"1304_0119_fwu.syx", "/r/app.syx"}, {"notes.txt", "/r/notes"}};
        // A release lists either both boot files, of which one must go, or only 0099, which must
        // give way to the built-in copy.
        if (c.inRelease)
            for (const auto& name : both)
                files[name] = "/r/" + name;
        else
            files["1304_0099_fwb.dfu"] = "/r/old.dfu";
        auto v = release(c.major, c.minor, false, files);
        addBootVersionIfNeed(v);
        std::vector<std::string> dfus;
        for (const auto& [name, path] : v->firmwareFiles)
            if (endsWith(name, ".dfu"))
                dfus.push_back(name);
        // Exactly one boot file may remain, since the update would otherwise have two to choose
        // from.
        EXPECT_EQ(dfus, std::vector<std::string>{c.kept}) << c.minor;
        EXPECT_EQ(v->firmwareFiles.count("1304_0119_fwu.syx"), 1u);
        if (!c.inRelease) {
            EXPECT_EQ(v->firmwareFiles[c.kept], rig.folders->root() + "/builtin/" + c.kept);
            EXPECT_EQ(v->bootRevision, (Version::Revision{1, c.bootMinor, 0, false}));
        }
    }
    // A release of version 0.0 is left alone: its boot file stays and no built-in one is added.
    auto none = release(0, 0, false, {{"a.dfu", "/r/a"}});
    addBootVersionIfNeed(none);
    EXPECT_EQ(none->firmwareFiles.size(), 1u);
}

// The newest release of a Ruvenna whose boot code is older: the boot code
// over USB DFU, the wait for the pedal, then the application firmware.
TEST(UpdateJob, ARuvennaServerUpdateWritesTheBootCodeFirst)
{
    VmRig rig;
    plugRuvenna(rig, "0108");
    const auto image = rig.image("Ruvenna", "0119", 4);
    const auto boot = rig.dir.write("1304_0120_fwb.dfu", goodDfu());
    auto latest = release(1, 19, false, {{"1304_0119_fwu.syx", image}, {"1304_0120_fwb.dfu", boot}});
    // The pedal's boot code is 1.08 and the release asks for 1.20; this difference brings the boot
    // step into the job.
    latest->bootRevision = {1, 20, 0, false};
    rig.repository->answerWith(latest);
    // Installed before any update starts, so the job finds this download in place of a real one.
    FakeDfu dfu(rig, "0120");
    auto& vm = rig.openSelected();
    ASSERT_TRUE(rig.waitFor([&] { return vm.isUpdateAvailable() == 2; }));

    // Counted before the start, so states from the scan and the selection are left out.
    const auto from = rig.record.stateCount();
    ASSERT_TRUE(vm.performUpdateToLatestVersion());
    // After the first 3 come 6 and 7 for the boot step, then 3 again for the application firmware,
    // 4 twice for success and 2 for the device view. Without a boot step the 6, the 7 and the
    // second 3 are missing.
    ASSERT_TRUE(rig.record.waitFor([&](const Recorder& r) {
        return endsWithStates(r, from, {3, 6, 7, 3, 4, 4, 2});
    })) << ::testing::PrintToString(rig.record.statesAfter(from));
    EXPECT_EQ(dfu.downloads(), 1u);
    EXPECT_EQ(rig.pedal->config().bootcode, "0120");
    EXPECT_EQ(rig.pedal->config().firmware, "0119");
    // At least one loader message must have reached the pedal, which shows that the application
    // image followed the boot code.
    EXPECT_GE(UpdateFlow::count(*rig.pedal, [](const PedalSim::Message& m) { return isLoader(m, 0x01); }), 1u);

    // Only the first two texts and the last are fixed; the number of "Programming" texts between
    // them is left open.
    const auto texts = rig.record.textList();
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts.front(), "Preparing");
    EXPECT_EQ(texts[1], "Preparing");
    EXPECT_EQ(texts.back(), "Finishing");
    EXPECT_NE(
        std::find_if(texts.begin(), texts.end(), [](const std::string& t) { return t.rfind("Programming", 0) == 0; }),
        texts.end());
    {
        // The fake download reports just 0.5 and 1.0, so the leading -1.0 comes from the boot step
        // itself, before any progress is known.
        const auto fractions = rig.record.dfu;
        EXPECT_EQ(fractions, (std::vector<float>{-1.0f, 0.5f, 1.0f}));
    }
    EXPECT_TRUE(rig.waitFor([&] { return vm.getDeviceVersion() == "1.19" && vm.isUpdateAvailable() == 3; }));
    // The last state can be recorded while the job is still returning, so jobRunning() is asked
    // only after the queue has run empty.
    rig.drainQueue();
    EXPECT_FALSE(vm.jobRunning());
}

TEST(UpdateJob, ARuvennaWithTheReleasesBootCodeSkipsTheBootStep)
{
    VmRig rig;
    // The same boot code as the release's 1.20, so the DFU file it carries is not needed.
    plugRuvenna(rig, "0120");
    const auto image = rig.image("Ruvenna", "0119", 2);
    auto latest =
        release(1, 19, false, {{"1304_0119_fwu.syx", image}, {"1304_0120_fwb.dfu", rig.dir.write("b.dfu", goodDfu())}});
    latest->bootRevision = {1, 20, 0, false};
    rig.repository->answerWith(latest);
    // Present so that an unwanted download would be counted.
    FakeDfu dfu(rig, "0120");
    auto& vm = rig.openSelected();
    const auto from = rig.record.stateCount();
    ASSERT_TRUE(vm.performUpdateToLatestVersion());
    ASSERT_TRUE(rig.record.waitFor([&](const Recorder& r) { return endsWithStates(r, from, {3, 4, 4, 2}); }));
    EXPECT_EQ(dfu.downloads(), 0u);
    EXPECT_EQ(rig.pedal->config().firmware, "0119");
}

TEST(UpdateJob, ADfuFileAloneRunsTheBootStepAndCountsAsDone)
{
    VmRig rig;
    rig.plug("Ruvenna", "0118");
    // The release matches the pedal's 1.18 and lists no boot file, so the boot step can come only
    // from the chosen file.
    rig.repository->answerWith(release(1, 18));
    FakeDfu dfu(rig, "0120");
    auto& vm = rig.openSelected();
    const auto file = rig.dir.write("boot.dfu", goodDfu());
    ASSERT_TRUE(vm.isCompatibleToCurrentDevice({file}));
    const auto from = rig.record.stateCount();
    vm.performUpdateToFile({file});
    // The same states as an update with both parts: the job passes through 3 again and ends in 4
    // although no application file follows.
    ASSERT_TRUE(rig.record.waitFor([&](const Recorder& r) {
        return endsWithStates(r, from, {3, 6, 7, 3, 4, 4, 2});
    })) << ::testing::PrintToString(rig.record.statesAfter(from));
    EXPECT_EQ(rig.pedal->config().bootcode, "0120");
}

// Files that cannot be used are refused before anything reaches the pedal.
TEST(UpdateJob, AFileThatFailedOrFailsItsCheckIsNeverSent)
{
    VmRig rig;
    rig.plug("Ruvenna", "0118");
    FakeDfu dfu(rig, "0120");
    std::vector<unsigned char> damagedImage =
        PedalSim::fileBytes(PedalSim::testImage(PedalSim::findModel("Ruvenna").value(), "0119", 3));
    // SysEx data bytes have the top bit clear, so 0x90 inside a message makes the image invalid.
    damagedImage[40] = 0x90;
    auto damagedDfu = goodDfu();
    // One flipped bit is enough for the DFU file to fail its check.
    damagedDfu[50] ^= 0x01;
    rig.repository->answerWith(release(1, 19, false, {{"1304_0119_fwu.syx", ""}}));
    auto& vm = rig.openSelected();
    // Drops what the scan and the selection sent, so the traffic counted at the end belongs to the
    // three cases alone.
    rig.pedal->clearReceived();

    struct Case {
        const char* text;
        std::function<void()> start;
    } cases[] = {
        {"Firmware download failed: 1304_0119_fwu.syx", [&] { EXPECT_TRUE(vm.performUpdateToLatestVersion()); }},
        {"Firmware file check failed: damaged_fwu.syx",
         [&] { vm.performUpdateToFile({rig.dir.write("damaged_fwu.syx", damagedImage)}); }},
        {"Firmware file check failed: damaged.dfu",
         [&] { vm.performUpdateToFile({rig.dir.write("damaged.dfu", damagedDfu)}); }},
    };
    for (const auto& c : cases) {
        const auto from = rig.record.stateCount();
        c.start();
        EXPECT_TRUE(rig.record.waitFor([&](const Recorder& r) {
            return endsWithStates(r, from, {3, 5, 2});
        })) << c.text
            << ::testing::PrintToString(rig.record.statesAfter(from));
        EXPECT_EQ(rig.record.countText(c.text), 1) << c.text;
        // The next case would be refused as a second start if this job were still running.
        rig.drainQueue();
        EXPECT_FALSE(vm.jobRunning());
    }
    // Counted once after all the cases: a single update message or download in any of them fails
    // the test.
    EXPECT_EQ(rig.updateTraffic(), 0u);
    EXPECT_EQ(dfu.downloads(), 0u);
}

TEST(UpdateJob, ARefusedSecondStartLeavesTheJobRunning)
{
    VmRig rig;
    rig.plug("Tivik", "0105");
    rig.repository->answerWith(release(1, 6, false, {{"1904_0106_fwu.syx", rig.image("Tivik", "0106", 2)}}));
    auto& vm = rig.openSelected();
    // With the queue blocked the first job is accepted but cannot finish, so the second start
    // meets a running job whatever the timing.
    QueueLatch latch(vm);
    ASSERT_TRUE(vm.performUpdateToLatestVersion());
    EXPECT_FALSE(vm.performUpdateToLatestVersion());
    // This call's result is not looked at; the pedal ending at 0106 and not 0107 shows that it was
    // refused.
    vm.performUpdateToFile({rig.image("Tivik", "0107", 2)});
    EXPECT_TRUE(vm.jobRunning());
    EXPECT_FALSE(vm.isLocalUpdateAvailable());
    EXPECT_EQ(vm.getState(), ViewState::UpdateProcess);
    vm.connectToDevice(0); // not during an update
    EXPECT_EQ(vm.getState(), ViewState::UpdateProcess);
    // Taken after the start, so the 3 is already recorded and the expected states begin with 4.
    const auto from = rig.record.stateCount();
    latch.release();
    EXPECT_TRUE(rig.record.waitFor([&](const Recorder& r) { return endsWithStates(r, from, {4, 4, 2}); }));
    rig.drainQueue();
    EXPECT_FALSE(vm.jobRunning());
    EXPECT_EQ(rig.pedal->config().firmware, "0106");
}

TEST(UpdateJob, ClosingDuringAJobStopsTheScannersWhenItEnds)
{
    VmRig rig;
    rig.plug("Tivik", "0105");
    rig.repository->answerWith(release(1, 6, false, {{"1904_0106_fwu.syx", rig.image("Tivik", "0106", 2)}}));
    auto& vm = rig.openSelected();
    QueueLatch latch(vm);
    ASSERT_TRUE(vm.performUpdateToLatestVersion());
    vm.close();
    // Closing leaves the scanners on while the job waits: it still needs them, and goes through 4,
    // 4 and 2 after the call.
    EXPECT_TRUE(vm.scanning());
    const auto from = rig.record.stateCount();
    latch.release();
    ASSERT_TRUE(rig.record.waitFor([&](const Recorder& r) { return endsWithStates(r, from, {4, 4, 2}); }));
    rig.drainQueue();
    EXPECT_FALSE(vm.jobRunning());
    // The stop put off by close() has happened by the time the queue is empty.
    EXPECT_FALSE(vm.scanning());
}

TEST(UpdateJob, AJQJobHandsTheDevicesVersionToItsFlow)
{
    VmRig rig;
    rig.plug("Cendral JQ", "0156");
    rig.repository->answerWith(release(1, 56));
    auto& vm = rig.openSelected();
    const auto part =
        rig.dir.write("jq_0157.syx", PedalSim::jqTestPart(PedalSim::findModel("Cendral JQ").value(), '"', "0157", 2));
    vm.performUpdateToFile({part});
    // Success or failure will do, since the test is about the values handed to the flow and not
    // the outcome.
    ASSERT_TRUE(rig.record.waitFor([](const Recorder& r) {
        return std::find_if(r.states.begin(), r.states.end(), [](int s) { return s == 4 || s == 5; }) != r.states.end();
    }));
    // The job sets the controller's fields from the queue, so they are read once it has ended.
    rig.drainQueue();
    // Firmware 0156 is handed over as major 1 and minor 56.
    EXPECT_EQ(vm.controller()._jqFidpid, 0x1801);
    EXPECT_EQ(vm.controller()._revisions[0].major, 1);
    EXPECT_EQ(vm.controller()._revisions[0].minor, 56);
}

TEST(UpdateJob, ChosenFilesMustBelongToTheSelectedDevice)
{
    // Both rigs share one folder of the test's: the files go there once both stand.
    std::map<std::string, std::unique_ptr<VmRig>> rigs;
    // Each rig is held by pointer and stays open for the whole test, so one set of files can be
    // tried on both models.
    for (const char* model : {"Tobb", "Quor"}) {
        auto& rig = rigs[model];
        rig = std::make_unique<VmRig>();
        rig->plug(model, "0105");
        rig->repository->answerWith(release(1, 5));
        rig->openSelected();
    }
    const auto& files = rigs["Tobb"]->dir;
    // Wraps a body in the SysEx start, a three-byte header and the end byte, so each file differs
    // only in the bytes that name product and message.
    auto message = [](std::vector<unsigned char> body) {
        body.insert(body.begin(), {0xF0, 0x00, 0x01, 0x55});
        body.push_back(0xF7);
        return body;
    };
    auto concat = [](std::vector<unsigned char> a, const std::vector<unsigned char>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const auto tobbFirst = files.write("tobb.syx", message({0x17, 0x03, 0x1B, 0x01}));
    const auto tobbFirstQuorLast =
        files.write("both.syx", concat(message({0x17, 0x03, 0x1B, 0x01}), message({0x17, 0x04, 0x43, 0x01})));
    // Starts with 0x17 0x03 like the Tobb file, not with 0x17 0x04 as the Quor message does, so
    // Quor refuses it.
    const auto other = files.write("other.syx", message({0x17, 0x03, 0x20, 0x01}));
    const auto dfu = files.write("boot.dfu", goodDfu());
    const auto text = files.write("notes.txt", std::vector<unsigned char>{'a'});
    // One usable file is enough: text alone fails, text with the Tobb image passes. An empty list
    // and a missing file are refused, and so is a DFU file for Tobb, though a Ruvenna accepts one.
    struct Case {
        const char* model;
        std::vector<std::string> paths;
        bool compatible;
    } cases[] = {
        {"Tobb", {tobbFirst}, true},
        {"Quor", {tobbFirst}, false},
        // The update would refuse to send either (its first message names
        // another product): refused here, where the user is told why.
        {"Quor", {tobbFirstQuorLast}, false},
        {"Quor", {other}, false},
        {"Tobb", {}, false},
        {"Tobb", {text}, false},
        {"Tobb", {text, tobbFirst}, true},
        {"Tobb", {dfu}, false},
        {"Tobb", {files.path.string() + "/missing.syx"}, false},
    };
    for (const auto& c : cases) {
        auto& rig = rigs[c.model];
        EXPECT_EQ(rig->vm->isCompatibleToCurrentDevice(c.paths), c.compatible)
            << c.model << " " << ::testing::PrintToString(c.paths);
    }
}

TEST(UpdateJob, ACancelIsToldOnceAndEndsTheUpdateFailed)
{
    VmRig rig;
    rig.plug("Tivik", "0105", false, PedalSim::FirmwareFaults{3, 0, 0, 0, 0, false});
    rig.repository->answerWith(release(1, 5));
    auto& vm = rig.openSelected();
    const auto from = rig.record.stateCount();
    // A long image, so that the transfer is still going on when the cancel comes.
    vm.performUpdateToFile({rig.image("Tivik", "0106", 40)});
    // Cancelling only after the first "Programming" text makes sure that a running transfer is
    // stopped and not a job that has yet to begin.
    ASSERT_TRUE(rig.record.waitFor([](const Recorder& r) {
        return std::any_of(r.texts.begin(), r.texts.end(),
                           [](const auto& t) { return t.first.rfind("Programming", 0) == 0; });
    }));
    vm.cancelUpdate();
    ASSERT_TRUE(rig.record.waitFor([&](const Recorder& r) {
        return std::find(r.states.begin() + static_cast<std::ptrdiff_t>(from), r.states.end(), 2) != r.states.end();
    }));
    EXPECT_EQ(rig.record.countText("Canceling..."), 1);
    // The cancel text must carry the fraction 0.
    for (const auto& [text, fraction] : rig.record.texts) {
        if (text == "Canceling...") {
            EXPECT_EQ(fraction, 0.0f);
        }
    }
    const auto states = rig.record.statesAfter(from);
    // The cancelled job has to pass through 5 and never reach 4, although it ends in state 2 like
    // a successful one.
    EXPECT_NE(std::find(states.begin(), states.end(), 5), states.end()) << ::testing::PrintToString(states);
    EXPECT_EQ(std::find(states.begin(), states.end(), 4), states.end());
}

// The parts of the JQ and Kavrinth pedals are checked for the device before
// anything is sent: a data frame that ends inside its header, and a part of
// another model of the family.
TEST(UpdateJob, AKavrinthOrJQPartThatIsNotForTheDeviceIsNeverSent)
{
    const auto model = [](const char* name) { return PedalSim::findModel(name).value(); };
    auto withShortFrame = PedalSim::jqTestIr(model("Cendral JQ"), "ROOMS/hall", 64, 32);
    // Goes in behind the first message, so the part still begins correctly and a check of its
    // start alone would let it through.
    withShortFrame.insert(withShortFrame.begin() + 1, {0xF0, 0x00, 0x01, 0x55, 0x18, 0x01, 0x50, 0x01, 0x00, 0xF7});
    // A Parrow image whose first device message is the Parrow's and whose
    // later one, among its data, names the Tessaly.
    auto laterTessaly = PedalSim::kavrinthTestImage(model("Parrow"), "0107", 2);
    // At index 2 the foreign message follows the Parrow's own, so every message has to be checked
    // for its model, not just the first.
    laterTessaly.insert(laterTessaly.begin() + 2, PedalSim::kavrinthTestImage(model("Tessaly"), "0107", 0).front());
    struct Case {
        const char* device;
        const char* name;
        std::vector<PedalSim::Message> part;
    } cases[] = {
        {"Cendral JQ", "ir_short_frame.syx", withShortFrame},
        {"Cendral JQ", "parrow_jq_user.syx", PedalSim::jqTestPart(model("Parrow JQ"), '"', "0157", 2)},
        {"Cendral JQ", "parrow_jq_ir.syx", PedalSim::jqTestIr(model("Parrow JQ"), "ROOMS/hall", 64, 32)},
        {"Parrow", "tessaly.syx", PedalSim::kavrinthTestImage(model("Tessaly"), "0107", 2)},
        {"Parrow", "parrow_then_tessaly.syx", laterTessaly},
    };
    for (const auto& c : cases) {
        // A new rig for each case keeps the messages and states of one pedal out of the next
        // count.
        VmRig rig;
        rig.plug(c.device, "0156");
        rig.repository->answerWith(release(1, 56));
        auto& vm = rig.openSelected();
        rig.pedal->clearReceived();
        const auto from = rig.record.stateCount();
        vm.performUpdateToFile({rig.dir.write(c.name, PedalSim::fileBytes(c.part))});
        EXPECT_TRUE(rig.record.waitFor([&](const Recorder& r) {
            return endsWithStates(r, from, {3, 5, 2});
        })) << c.name
            << ::testing::PrintToString(rig.record.statesAfter(from));
        EXPECT_EQ(rig.record.countText(std::string("Firmware file check failed: ") + c.name), 1) << c.name;
        rig.drainQueue();
        EXPECT_FALSE(vm.jobRunning());
        // Counts the general update messages and also those with 0x50 or 0x43 at index 6, which
        // the first test may not cover. The size is checked first, so short messages are not read
        // past their end.
        const auto sent = UpdateFlow::count(*rig.pedal, [](const PedalSim::Message& m) {
            return UpdateFlow::isUpdateTraffic(m) || (m.size() >= 8 && m[3] == 0x55 && (m[6] == 0x50 || m[6] == 0x43));
        });
        EXPECT_EQ(sent, 0u) << c.name;
    }
}

// A job that throws, wherever it does, ends as a failed update like any
// other, and the next start runs.
TEST(UpdateJob, AJobThatThrowsEndsFailedAndTheNextStartRuns)
{
    VmRig rig;
    rig.plug("Tivik", "0105");
    rig.repository->answerWith(release(1, 5));
    auto& vm = rig.openSelected();
    std::atomic<bool> thrown{false};
    // The callback runs during the job while the test reads the texts, so both sides lock.
    std::mutex mutex;
    std::vector<std::string> texts;
    vm.registerUpdateCallback([&](const std::string& text, float) {
        {
            std::lock_guard lock(mutex);
            texts.push_back(text);
        }
        // exchange() lets only the first "Programming" text throw; later ones pass, and the second
        // update can finish with the same callback.
        if (text.rfind("Programming", 0) == 0 && !thrown.exchange(true))
            throw std::length_error("vector");
    });
    auto from = rig.record.stateCount();
    vm.performUpdateToFile({rig.image("Tivik", "0106", 3)});
    // One 5 more than for a file that fails its check, where the states are 3, 5, 2.
    ASSERT_TRUE(rig.record.waitFor([&](const Recorder& r) {
        return endsWithStates(r, from, {3, 5, 5, 2});
    })) << ::testing::PrintToString(rig.record.statesAfter(from));
    rig.drainQueue();
    EXPECT_TRUE(thrown);
    EXPECT_FALSE(vm.jobRunning());
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "Firmware update failed"), 1);
    }

    // Counted again, so the states of the failed job cannot satisfy the second wait.
    from = rig.record.stateCount();
    vm.performUpdateToFile({rig.image("Tivik", "0107", 3)});
    ASSERT_TRUE(rig.record.waitFor([&](const Recorder& r) {
        return endsWithStates(r, from, {3, 4, 4, 2});
    })) << ::testing::PrintToString(rig.record.statesAfter(from));
    rig.drainQueue();
    // The new version on the pedal proves that the second job really wrote its image and was not
    // just accepted.
    EXPECT_EQ(rig.pedal->config().firmware, "0107");
}

// Every file the update would refuse is refused before it starts, where the
// window tells the user so: another model's image, text and a picture renamed
// ".syx", a name of no firmware; the pedal's own image passes.
TEST(UpdateJob, EveryFileTheUpdateWouldRefuseIsIncompatible)
{
    std::map<std::string, std::unique_ptr<VmRig>> rigs;
    for (const char* model : {"Osmuth", "Parrow"}) {
        auto& rig = rigs[model];
        rig = std::make_unique<VmRig>();
        rig->plug(model, "0105");
        rig->repository->answerWith(release(1, 5));
        rig->openSelected();
    }
    const auto& files = rigs["Osmuth"]->dir;
    const auto model = [](const char* name) { return PedalSim::findModel(name).value(); };
    // Newer than the pedal's 0105 and made for its model, so nothing but the file itself decides
    // the result.
    const auto osmuthImage = files.write("Osmuth_0145_fwu.syx", PedalSim::testImage(model("Osmuth"), "0145", 4));
    const auto parrowImage =
        files.write("Parrow_0213_fwu.syx", PedalSim::kavrinthTestImage(model("Parrow"), "0213", 4, 32));
    const std::string notes = "release notes\n";
    const auto text = files.write("notes.syx", std::vector<unsigned char>(notes.begin(), notes.end()));
    // The PNG signature and the start of its first chunk: the suffix fits, the content is no
    // SysEx.
    const auto png = files.write("picture.syx", std::vector<unsigned char>{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A,
                                                                           0x00, 0x00, 0x00, 0x0D, 'I', 'H', 'D', 'R'});
    // The same bytes as the accepted image, so only the suffix ".bin" can be the reason for the
    // refusal.
    const auto other = files.write("Osmuth_0145.bin", PedalSim::testImage(model("Osmuth"), "0145", 4));
    // Each file is tried on both models, and just two of the ten pairs pass: each pedal with its
    // own image.
    struct Case {
        const char* model;
        std::string path;
        bool compatible;
    } cases[] = {
        {"Osmuth", osmuthImage, true},  {"Parrow", parrowImage, true}, {"Osmuth", parrowImage, false},
        {"Parrow", osmuthImage, false}, {"Osmuth", text, false},       {"Parrow", text, false},
        {"Osmuth", png, false},         {"Parrow", png, false},        {"Osmuth", other, false},
        {"Parrow", other, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rigs[c.model]->vm->isCompatibleToCurrentDevice({c.path}), c.compatible) << c.model << " " << c.path;
}
