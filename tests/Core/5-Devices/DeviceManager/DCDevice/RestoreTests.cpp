/*
 * Restores a small backup to a simulated Ruvenna and judges the run from two sides: the progress
 * reports handed to the callback and the SET frames the pedal received. The restore runs on a
 * second thread, so a test can limit its wait or cancel while a write is under way. Refusals and
 * late answers are queued on the responder with a count, and the expected number of frames follows
 * from that count. A run closes with one finished report, either "Done:" or a failure text.
 */
#include "BackupRecord/Backup.h"

#include "Core/5-Devices/DeviceManager/DCDevice/SimulatedPedal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>

using JobTest::SimulatedPedal;
using Fault = PedalSim::JsonPedalFault;
namespace J = PedalSim::JsonSysex;

namespace {

// kSet and kLoad are compared with a frame's command, the others with its target; kConfig also
// names the store section that is read back.
constexpr std::uint8_t kSet = 1, kLoad = 4, kConfig = 2, kStore = 3, kPreset = 6;

struct Report {
    std::string text;
    float fraction;
    bool finished;
};

std::shared_ptr<Backup> ruvennaBackup()
{
    auto backup = std::make_shared<Backup>("Gig", "");
    backup->deviceType = DC::Ruvenna;
    backup->data = std::make_shared<BackupData>();
    // Each name carries its slot number, giving "Saved 3" and "Saved 5", so that a test can tell
    // from a frame's text which preset is being written.
    for (int slot : {3, 5})
        backup->data->presets[slot] = "{\"" + std::to_string(slot) +
                                      R"(":{"info":{"product":"RUVENNA","name":"Saved )" + std::to_string(slot) +
                                      R"(","format":1},"state":{"Time":40}}})";
    // These two entries arrive as writes to the store target, the two globals below as writes to
    // the config target.
    backup->data->meta = R"({"Owner":"Me","Brightness":3})";
    backup->data->globals = R"({"MIDI Channel":2,"Bypass Mode":"Buffered"})";
    return backup;
}

std::vector<Report> restore(DC::DCDevice& device, std::shared_ptr<Backup> backup, RestoreOptions options)
{
    std::vector<Report> reports;
    std::shared_ptr<CancelHandle> cancel;
    auto run = std::async(std::launch::async, [&] {
        device.applyBackup(
            backup, options,
            [&](const std::string& text, float fraction, bool finished) {
                reports.push_back({text, fraction, finished});
            },
            cancel);
    });
    EXPECT_EQ(run.wait_for(std::chrono::seconds(120)), std::future_status::ready);
    // The worker fills the list, which is read only after get() has returned, so it needs no lock.
    // get() also passes on an exception thrown by applyBackup.
    run.get();
    return reports;
}

// SET frames of the target the pedal received, the buffer-size announcement left out.
std::vector<std::string> setsOf(SimulatedPedal& pedal, std::uint8_t tgt)
{
    std::vector<std::string> out;
    for (const auto& r : pedal.rig.pedal->received()) {
        const auto frame = J::parse(r.bytes);
        // Frames that do not parse are skipped. Repeats are kept, so the size counts every
        // sending; pass the result through distinct() where only different writes matter.
        if (!frame || frame->cmd != kSet || frame->tgt != tgt)
            continue;
        std::string text(frame->data.begin(), frame->data.end());
        if (text != R"({"Max Payload":1024})")
            out.push_back(text);
    }
    return out;
}

std::set<std::string> distinct(const std::vector<std::string>& texts) { return {texts.begin(), texts.end()}; }

} // namespace

TEST(DCDeviceRestore, TheChosenGroupsAreWrittenAndTheRestIsLeftAlone)
{
    struct Case {
        RestoreOptions options;
        std::size_t storeWrites, configWrites, presetWrites;
    };
    // The flags are presets first, then globals. The second one governs both the store and the
    // config entries, so they appear or vanish together.
    for (const Case c : {Case{{true, true}, 2, 2, 2}, Case{{true, false}, 0, 0, 2}, Case{{false, true}, 2, 2, 0},
                         Case{{false, false}, 0, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.options.loadPresets) + std::to_string(c.options.loadGlobals));
        SimulatedPedal pedal("Ruvenna");
        const auto reports = restore(*pedal.device, ruvennaBackup(), c.options);
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.back().text, "Done:");
        EXPECT_FLOAT_EQ(reports.back().fraction, 1.0f);
        EXPECT_TRUE(reports.back().finished);
        // Written as i + 1 < size so that the last report is left out without an unsigned
        // subtraction.
        for (std::size_t i = 0; i + 1 < reports.size(); ++i) {
            // The settings count two more than are written, so their fractions stay below 1.
            if (!c.options.loadPresets) {
                EXPECT_LT(reports[i].fraction, 1.0f) << reports[i].text;
            }
            EXPECT_FALSE(reports[i].finished);
        }
        // Distinct writes: on a loaded machine the connection may send a frame
        // again when its reply is late, which writes nothing new.
        EXPECT_EQ(distinct(setsOf(pedal, kStore)).size(), c.storeWrites);
        EXPECT_EQ(distinct(setsOf(pedal, kConfig)).size(), c.configWrites);
        EXPECT_EQ(distinct(setsOf(pedal, kPreset)).size(), c.presetWrites);
        if (c.options.loadGlobals) {
            // Every entry travels in a frame of its own, in the order of the backup: the owner
            // goes before the brightness.
            EXPECT_EQ(setsOf(pedal, kStore).front(), R"({"Owner":"Me"})");
        }
        if (!c.options.loadPresets && !c.options.loadGlobals) {
            // With nothing chosen there are no steps to report, only the closing "Done:".
            EXPECT_EQ(reports.size(), 1u);
        }
        EXPECT_EQ(pedal.device->polingState(), DC::DCDevice::PolingState::RUNNING);
    }
}

TEST(DCDeviceRestore, ASettingThePedalRefusesFailsTheRestoreButTheOthersAreWritten)
{
    SimulatedPedal pedal("Ruvenna");
    pedal.settle();
    // The count of 5 is used up by the tries of the first config entry, so the second entry is
    // answered normally. The pedal is settled before this, as a config write made while connecting
    // would use up one of the refusals.
    pedal.rig.responder->addFault(kSet, kConfig, Fault{Fault::Kind::Nack, {}, 5});
    const auto reports = restore(*pedal.device, ruvennaBackup(), RestoreOptions{false, true});
    ASSERT_FALSE(reports.empty());
    // rfind with position 0 tests for a prefix; the text after the colon is left open.
    EXPECT_EQ(reports.back().text.rfind("Backup uploading failed:", 0), 0u) << reports.back().text;
    EXPECT_FLOAT_EQ(reports.back().fraction, 0.0f);
    EXPECT_TRUE(reports.back().finished);
    // Five refusals of the first entry, then the second one.
    EXPECT_EQ(setsOf(pedal, kConfig).size(), 6u);
    EXPECT_EQ(pedal.device->polingState(), DC::DCDevice::PolingState::RUNNING);
}

TEST(DCDeviceRestore, ASettingWithLettersBeyondAsciiIsWritten)
{
    SimulatedPedal pedal("Ruvenna");
    auto backup = ruvennaBackup();
    backup->data->globals = R"({"MIDI Channel":2,"Device Name":"Café"})";
    const auto reports = restore(*pedal.device, backup, RestoreOptions{false, true});
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().text, "Done:");
    EXPECT_EQ(distinct(setsOf(pedal, kConfig)).size(), 2u);
    std::optional<std::string> name, channel;
    pedal.rig.responder->withStore([&](PedalSim::JsonPedalStore& store) {
        name = store.member(kConfig, "Device Name");
        channel = store.member(kConfig, "MIDI Channel");
    });
    // Members come back as JSON text: the name with its quotes, the channel without. The letter
    // must arrive in the store unescaped.
    EXPECT_EQ(name, "\"Café\"");
    EXPECT_EQ(channel, "2");
}

TEST(DCDeviceRestore, APresetThatCannotBeWrittenEndsTheRestoreAndThePedalIsReadAgain)
{
    SimulatedPedal pedal("Ruvenna");
    // Four refusals match the four tries a preset gets, so slot 3 fails for good. One fewer would
    // let the last try succeed.
    pedal.rig.responder->addFault(kSet, kPreset, Fault{Fault::Kind::Nack, {}, 4});
    // Frames of the connecting phase are dropped, so the LOAD awaited at the end must come from
    // the reload.
    pedal.rig.pedal->clearReceived();
    const auto reports = restore(*pedal.device, ruvennaBackup(), RestoreOptions{true, false});
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().text, "Backup uploading failed:");
    // The failure may not be followed or preceded by a report of success.
    EXPECT_EQ(std::count_if(reports.begin(), reports.end(), [](const Report& r) { return r.text == "Done:"; }), 0);
    // Four tries of slot 3; slot 5 is never written.
    EXPECT_EQ(setsOf(pedal, kPreset).size(), 4u);
    // The reload makes the pedal load its current preset again.
    EXPECT_TRUE(pedal.rig.pedal->waitForMessage(
        [](const PedalSim::Message& m) {
            const auto f = J::parse(m);
            return f && f->cmd == kLoad && f->tgt == kPreset;
        },
        std::chrono::seconds(30)));
}

TEST(DCDeviceRestore, ACancelWhileTheLastPresetIsWrittenLeavesTheRestoreDone)
{
    // Replies are waited for longer than the pedal takes to answer the last preset.
    auto timing = WireTest::ConnectionRig::fastTiming();
    // The timeout must exceed the 1200 ms delay set below. If it were shorter, the write of slot 5
    // would be sent again instead of waiting for its answer.
    timing.replyTimeoutMs = 1800;
    SimulatedPedal pedal("Ruvenna", timing);
    std::vector<Report> reports;
    std::shared_ptr<CancelHandle> cancel;
    // Carries the cancel handle from the callback on the worker thread to the test thread. By the
    // first report applyBackup has filled it in.
    std::promise<std::shared_ptr<CancelHandle>> handle;
    auto run = std::async(std::launch::async, [&] {
        pedal.device->applyBackup(
            ruvennaBackup(), RestoreOptions{true, false},
            [&](const std::string& text, float fraction, bool finished) {
                // Slot 3 is in: the pedal answers the write of slot 5 late.
                if (reports.empty()) {
                    pedal.rig.responder->addFault(kSet, kPreset,
                                                  Fault{Fault::Kind::Late, std::chrono::milliseconds(1200), 1});
                    handle.set_value(cancel);
                }
                reports.push_back({text, fraction, finished});
            },
            cancel);
    });
    const auto held = handle.get_future().get();
    ASSERT_TRUE(held);
    // The interrupt comes while the pedal takes the last preset.
    const auto lastPreset = [](const PedalSim::Message& m) {
        const auto f = J::parse(m);
        // The name is matched too, since the write of slot 3 has the same command and target.
        return f && f->cmd == kSet && f->tgt == kPreset &&
               std::string(f->data.begin(), f->data.end()).find("Saved 5") != std::string::npos;
    };
    ASSERT_TRUE(pedal.rig.pedal->waitForMessage(lastPreset, std::chrono::seconds(60)));
    // The pedal already has the preset but holds back its answer, so the cancel falls into that
    // delay.
    held->cancel([](bool) {});
    ASSERT_EQ(run.wait_for(std::chrono::seconds(120)), std::future_status::ready);
    run.get();

    // Both presets reached the pedal: the restore ends as done, not stopped.
    EXPECT_EQ(distinct(setsOf(pedal, kPreset)).size(), 2u);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().text, "Done:");
    EXPECT_FLOAT_EQ(reports.back().fraction, 1.0f);
    EXPECT_TRUE(reports.back().finished);
}

TEST(DCDeviceRestore, ABackupWhoseDataCannotBeReadWritesNothing)
{
    SimulatedPedal pedal("Ruvenna");
    const std::string path = (std::filesystem::temp_directory_path() / "restore-format2.vbkd").string();
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the restore opens it.
    std::ofstream(path) << R"({"format":2,"presets":{}})";
    auto backup = ruvennaBackup();
    // The backup still has its presets in memory, yet with a path set the unreadable file decides:
    // the restore stops before any write.
    backup->dataPath = path;
    const auto reports = restore(*pedal.device, backup, RestoreOptions{});
    // Removed ahead of the assertions, so that a failing one does not leave the file behind.
    std::filesystem::remove(path);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text, "Backup uploading failed: Wrong backup data format");
    EXPECT_TRUE(reports[0].finished);
    EXPECT_TRUE(setsOf(pedal, kStore).empty());
    EXPECT_TRUE(setsOf(pedal, kPreset).empty());
    EXPECT_EQ(pedal.device->polingState(), DC::DCDevice::PolingState::RUNNING);
}
