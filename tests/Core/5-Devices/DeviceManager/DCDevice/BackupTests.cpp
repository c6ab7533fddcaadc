/*
 * Runs DCDevice::createBackup against a simulated pedal and checks the backup it returns, the
 * progress it reports and the polling state it leaves behind. BackupRun starts the call, stores
 * each report and then hands it to the test's own callback. That callback runs while the backup is
 * under way, so a test can use it to watch the device, cancel, or stop polling at a chosen step.
 */
#include "BackupRecord/Backup.h"

#include "Core/5-Devices/DeviceManager/DCDevice/SimulatedPedal.h"

#include <gtest/gtest.h>

#include <future>

using JobTest::SimulatedPedal;
using Poling = DC::DCDevice::PolingState;
using Fault = PedalSim::JsonPedalFault;

namespace {

// Command and target of a preset read, used both to place the fault and to find the request among
// the received messages.
constexpr std::uint8_t kGet = 2, kPreset = 6;

struct Report {
    std::string text;
    float fraction;
};

// Runs a backup on a thread of its own, as the backup screen does.
struct BackupRun {
    // Reports add up in the member and are not cleared, so use one BackupRun per backup. A report
    // is stored before onReport is called, so the callback's count includes the current one. The
    // handle starts out null and is set by createBackup in time for a callback to cancel through
    // it.
    std::shared_ptr<Backup> run(DC::DCDevice& device, std::function<void(const Report&)> onReport = {})
    {
        auto future = std::async(std::launch::async, [&] {
            return device.createBackup(
                [&](const std::string& text, float fraction) {
                    reports.push_back({text, fraction});
                    if (onReport)
                        onReport(reports.back());
                },
                handle);
        });
        // ASSERT_ macros need a function returning void, so a timeout is recorded with EXPECT_
        // here.
        EXPECT_EQ(future.wait_for(std::chrono::seconds(120)), std::future_status::ready);
        return future.get();
    }
    std::vector<Report> reports;
    std::shared_ptr<CancelHandle> handle;
};

std::size_t countStartingWith(const std::vector<Report>& reports, const std::string& prefix)
{
    return static_cast<std::size_t>(
        std::count_if(reports.begin(), reports.end(), [&](const Report& r) { return r.text.rfind(prefix, 0) == 0; }));
}

} // namespace

TEST(DCDeviceBackup, EverySlotTheGlobalsAndTheStoreObject)
{
    SimulatedPedal pedal("Parrow JQ");
    pedal.device->startPolling();
    // A stored slot whose name is empty is listed as "EMPTY" further down.
    pedal.rig.responder->withStore([](PedalSim::JsonPedalStore& store) {
        store.setSlot(7, R"({"info":{"product":"PARROWJQ","name":"","format":1},"state":{"Mix":1}})");
    });
    BackupRun backup;
    std::vector<Poling> during;
    // Samples the polling state at each report, so the pause is checked over the whole backup and
    // not just at its end.
    const auto result =
        backup.run(*pedal.device, [&](const Report&) { during.push_back(pedal.device->polingState()); });
    ASSERT_TRUE(result);
    EXPECT_EQ(result->deviceType, DC::ParrowJQ);
    ASSERT_TRUE(result->data);
    EXPECT_EQ(result->data->format, 0);
    ASSERT_EQ(result->data->presets.size(), 300u);
    EXPECT_EQ(result->data->presets.begin()->first, 0);
    EXPECT_EQ(result->data->presets.rbegin()->first, 299);
    EXPECT_NE(result->data->presets.at(299).find("\"Preset 299\""), std::string::npos);
    EXPECT_EQ(result->presetsList.at(12), "Preset 12");
    EXPECT_EQ(result->presetsList.at(7), "EMPTY");
    EXPECT_EQ(result->presetKeys.at(12), "12");
    EXPECT_NE(result->data->globals.find("MIDI CHANNEL"), std::string::npos);
    EXPECT_EQ(result->data->meta, R"({"Owner":"","Brightness":5,"Locked":false})");

    const auto& r = backup.reports;
    // 300 slots, the globals, the meta object and the closing line make 303 reports, but only the
    // first 302 count as steps. Percentages are cut, not rounded: 301/302 is 99.7 and reads 99%.
    ASSERT_EQ(r.size(), 303u);
    EXPECT_EQ(r.front().text, "Backup presets: 0%\n");
    EXPECT_FLOAT_EQ(r.front().fraction, 1.0f / 302.0f);
    EXPECT_EQ(r[299].text, "Backup presets: 99%\n");
    EXPECT_EQ(r[300].text, "Backup globals: 99%\n");
    EXPECT_EQ(r[301].text, "Backup meta: 100%\n");
    EXPECT_EQ(r[302].text, "Done: 100%");
    EXPECT_FLOAT_EQ(r[302].fraction, 1.0f);
    // Polling is held for the backup and comes back as it was.
    EXPECT_TRUE(std::all_of(during.begin(), during.end(), [](Poling p) { return p == Poling::PAUSED; }));
    EXPECT_EQ(pedal.device->polingState(), Poling::RUNNING);
}

TEST(DCDeviceBackup, ASlotThatIsNeverReadFailsTheBackupAfterTheOthersWereRead)
{
    SimulatedPedal pedal("Parrow JQ");
    // Slot 0 is refused five times.
    pedal.rig.responder->addFault(kGet, kPreset, Fault{Fault::Kind::Nack, {}, 5});
    BackupRun backup;
    EXPECT_FALSE(backup.run(*pedal.device));
    // The refused slot sends no progress line, which leaves 299 of 300.
    EXPECT_EQ(countStartingWith(backup.reports, "Backup presets: "), 299u);
    EXPECT_EQ(backup.reports.back().text, "Backup failed: 1 slots not read\n");
    EXPECT_EQ(countStartingWith(backup.reports, "Done:"), 0u);
    // The slot number travels as two 7-bit bytes: 2 * 128 + 43 = 299, the last slot, so reading
    // went on past the failed one. The backup has already returned, so the request must be there
    // without waiting.
    EXPECT_TRUE(pedal.rig.pedal->waitForMessage(
        [](const PedalSim::Message& m) {
            const auto f = PedalSim::JsonSysex::parse(m);
            return f && f->cmd == kGet && f->tgt == kPreset && f->data.size() >= 2 && f->data[0] == 2 &&
                   f->data[1] == 43;
        },
        std::chrono::milliseconds(0)));
}

TEST(DCDeviceBackup, ModelsWithoutARecordAreTypedAsThemselvesAndSkipTheirManualSlots)
{
    SimulatedPedal pedal("Tindle");
    BackupRun backup;
    const auto result = backup.run(*pedal.device);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->deviceType, DC::Tindle);
    // Slots 127 and 255 are left out, so 300 becomes 298, and the backup still counts as complete.
    EXPECT_EQ(result->data->presets.size(), 298u);
    EXPECT_EQ(result->data->presets.count(127), 0u);
    EXPECT_EQ(result->data->presets.count(255), 0u);
    EXPECT_EQ(backup.reports.back().text, "Done: 100%");
}

TEST(DCDeviceBackup, ACancelEndsWithNothingAndPollingAsItWas)
{
    SimulatedPedal pedal("Parrow JQ");
    pedal.device->startPolling();
    BackupRun backup;
    // The cancel's completion may arrive after run() has returned, so the test waits for it before
    // looking at the polling state.
    std::promise<bool> finished;
    // The count equals 10 just once, so the cancel is sent once and the promise is set once; a
    // second set_value would throw.
    const auto result = backup.run(*pedal.device, [&](const Report&) {
        if (backup.reports.size() == 10)
            backup.handle->cancel([&](bool) { finished.set_value(true); });
    });
    EXPECT_FALSE(result);
    // No report follows the one that cancelled.
    EXPECT_EQ(backup.reports.size(), 10u);
    auto done = finished.get_future();
    ASSERT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(pedal.device->polingState(), Poling::RUNNING);
}

TEST(DCDeviceBackup, AStopOfThePollingThreadDuringABackupIsKept)
{
    SimulatedPedal pedal("Parrow JQ");
    BackupRun backup;
    const auto result = backup.run(*pedal.device, [&](const Report&) {
        // Joins the polling thread; the backup must not revive it.
        if (backup.reports.size() == 3)
            pedal.device->deconstructPolingSystem();
    });
    // Losing the polling thread midway does not fail the backup itself.
    EXPECT_TRUE(result);
    EXPECT_EQ(pedal.device->polingState(), Poling::STOPPED);
}
