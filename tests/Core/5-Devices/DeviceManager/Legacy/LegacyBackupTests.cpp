/*
 * Runs whole backups and restores of a legacy pedal against a simulated one and checks both ends:
 * the progress reports the caller gets and the frames the simulator received. Each rig starts with
 * an empty record of frames, so the counts belong to one run. Backup and restore report through
 * callbacks that fill a list of Report entries, which is read once the call has returned. A
 * virtual pedal covers the case with nothing to talk to.
 */
#include "LegacyRig.h"

#include "BackupRecord/Backup.h"
#include "DeviceManager/Device/DeviceRecords.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "DeviceManager/Discovery/DeviceFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace LegacyTest;

namespace {

// One progress callback. A backup passes only text and fraction, so the last two members keep
// their defaults there; a restore fills all four.
struct Report {
    std::string text;
    float fraction = 0.0f;
    bool finished = false;
    bool scannerBlocked = false;
};

// Ten bytes are six of header, the opcode 'c', two index bytes and the closing F7. The length
// keeps longer frames with the same opcode out.
bool isPresetRead(const PedalSim::Message& m) { return m.size() == 10 && m[6] == 'c'; }

// A slot that never gives an image, whether it answers without one or not at
// all, fails the whole backup: the other slots are still read, and the end
// says how many were missed instead of "Done:".
TEST(LegacyBackup, ASlotNeverReadFailsTheBackupAfterTheOthersWereRead)
{
    // Each of the backup's five attempts is one frame when answered; unanswered,
    // the connection sends it as often as the command allows.
    const auto sendsUnanswered = static_cast<std::size_t>(LegacyGetPresetCommand(17).tries);
    // The two faults differ only in how many frames they cost, so one body runs both through a
    // pointer to the simulator's member function.
    const struct {
        const char* name;
        void (PedalSim::ByteOpcodeResponder::*fault)(std::uint16_t);
        std::size_t framesToSlot;
    } cases[] = {
        {"answers without an image", &PedalSim::ByteOpcodeResponder::breakImage, 5},
        {"stays silent", &PedalSim::ByteOpcodeResponder::silenceImage, 5 * sendsUnanswered},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case keeps the frames of the first fault out of the second count.
        LegacyRig rig("Parrow");
        ((*rig.sim).*c.fault)(17);
        std::vector<Report> reports;
        std::shared_ptr<CancelHandle> cancel;
        const auto backup = rig.pedal->createBackup(
            [&](const std::string& text, float fraction) {
                reports.push_back({text, fraction});
            },
            cancel);
        EXPECT_FALSE(backup);

        // Slot 17 was tried five times, and the slots after it were asked for too.
        const auto tries =
            rig.received([](const PedalSim::Message& m) { return isPresetRead(m) && m[7] == 0 && m[8] == 17; });
        EXPECT_EQ(tries.size(), c.framesToSlot);
        const auto reads = rig.received(isPresetRead);
        // A set, because slot 17 is asked several times and must count once. The index is rebuilt
        // from two seven-bit bytes, high part first.
        std::set<int> asked;
        for (const auto& r : reads)
            asked.insert((r.bytes[7] << 7) | r.bytes[8]);
        EXPECT_EQ(asked.size(), 200u);

        // The 199 other slots were read, each reported (199 of 202 at the end).
        const auto kept = std::count_if(reports.begin(), reports.end(), [](const Report& r) {
            return r.text.rfind("Backup presets: ", 0) == 0 && r.text != "Backup presets: 0.000000\n";
        });
        EXPECT_EQ(kept, 199);
        // Guards the size() - 2 below, which would wrap around on a shorter list.
        ASSERT_GE(reports.size(), 2u);
        // 199 / 202 is 98.5 percent, and the text drops the fraction.
        EXPECT_EQ(reports[reports.size() - 2].text, "Backup presets: 98%\n");
        EXPECT_EQ(reports.back().text, "Backup failed: 1 slots not read\n");
        EXPECT_FLOAT_EQ(reports.back().fraction, 199.0f / 202.0f);
        for (const auto& r : reports)
            EXPECT_NE(r.text.rfind("Done:", 0), 0u) << r.text;
        // The device is kept from the scanner during a transfer, and a failed backup has to give
        // it back as well.
        EXPECT_FALSE(rig.wire.device->isExcludedFromScan());
    }
}

TEST(LegacyBackup, WholeParrowIsReadWithProgressUpToOneHundred)
{
    LegacyRig rig("Parrow");
    std::vector<Report> reports;
    std::shared_ptr<CancelHandle> cancel;
    const auto backup = rig.pedal->createBackup(
        [&](const std::string& text, float fraction) {
            reports.push_back({text, fraction});
        },
        cancel);
    ASSERT_TRUE(backup);
    ASSERT_TRUE(cancel);
    EXPECT_EQ(backup->deviceType, DC::Parrow);
    EXPECT_EQ(backup->esn, "0102030405060708");
    ASSERT_TRUE(backup->data);
    EXPECT_EQ(backup->data->format, 1);
    EXPECT_EQ(backup->data->presets.size(), 200u);
    EXPECT_EQ(backup->presetsList.at(18), "SLOT 18");
    EXPECT_EQ(backup->presetKeys.at(18), "18");
    // The stored text begins with the opcode 0x62 and the slot in two seven-bit bytes: 00 12 is
    // slot 18.
    EXPECT_EQ(backup->data->presets.at(18).substr(0, 8), "62 00 12");
    EXPECT_FALSE(backup->data->globals.empty());
    EXPECT_FALSE(rig.wire.device->isExcludedFromScan());

    // The checks below index back to size() - 4, so a shorter list has to stop the test here.
    ASSERT_GE(reports.size(), 5u);
    EXPECT_EQ(reports.front().text, "Backup presets: 0.000000\n");
    EXPECT_EQ(reports.front().fraction, 0.0f);
    // 200 of 202 after the last slot, the globals before and after their reply.
    EXPECT_EQ(reports[reports.size() - 4].text, "Backup presets: 99%\n");
    // The total of 202 is 200 slots and two steps for the globals: 201 / 202 is 99.5 percent and
    // still shows as 99.
    EXPECT_EQ(reports[reports.size() - 3].text, "Backup globals: 99%\n");
    EXPECT_EQ(reports[reports.size() - 2].text, "Backup globals: 100%\n");
    EXPECT_EQ(reports.back().text, "Done: 100%");
    EXPECT_EQ(reports.back().fraction, 1.0f);
}

// Builds a Parrow backup by hand, so that a test can put damaged or missing parts in it. Globals
// and images are hex text with a blank between bytes.
std::shared_ptr<Backup> backupWith(std::string globals, std::map<std::int32_t, std::string> presets)
{
    auto backup = std::make_shared<Backup>("", "");
    backup->deviceType = DC::Parrow;
    backup->data = std::make_shared<BackupData>();
    backup->data->format = 1;
    backup->data->globals = std::move(globals);
    backup->data->presets = std::move(presets);
    return backup;
}

// Runs a restore and returns its reports in order. The callback writes to a local list, so this
// relies on the last report coming before applyBackup returns.
std::vector<Report> restore(LegacyRig& rig, const std::shared_ptr<Backup>& backup, RestoreOptions options)
{
    std::vector<Report> reports;
    std::shared_ptr<CancelHandle> cancel;
    rig.pedal->applyBackup(
        backup, options,
        [&](const std::string& text, float fraction, bool finished) {
            // The scanner state is taken inside the callback, because after the call it would no
            // longer show whether the final report came before or after the device was released.
            reports.push_back({text, fraction, finished, rig.wire.device->isExcludedFromScan()});
        },
        cancel);
    return reports;
}

TEST(LegacyRestore, GlobalsAloneReportFractionsUpToOne)
{
    LegacyRig rig("Parrow");
    // Thirty bytes with the value i % 16, written "00 01 02" and so on, so a field written to the
    // wrong place would mostly show.
    std::string globals;
    for (int i = 0; i < 30; ++i)
        globals += (i ? " " : "") + std::string("0") + "0123456789ABCDEF"[i % 16];
    const auto reports = restore(rig, backupWith(globals, {}), {false, true});
    // One opening report, one for each of the 30 fields and the final "Done:".
    ASSERT_EQ(reports.size(), 32u);
    EXPECT_EQ(reports.front().text, "Uploading globals:");
    EXPECT_EQ(reports.front().fraction, 0.0f);
    // The opening counts as a step too: the first field gives 2 / 31 and the thirtieth 31 / 31.
    for (std::size_t i = 1; i <= 30; ++i)
        EXPECT_FLOAT_EQ(reports[i].fraction, static_cast<float>(i + 1) / 31.0f) << i;
    EXPECT_EQ(reports.back().text, "Done:");
    EXPECT_TRUE(reports.back().finished);
    EXPECT_FALSE(reports.back().scannerBlocked);
    const auto writes = rig.received([](const PedalSim::Message& m) { return m.size() == 12 && m[6] == 0x6A; });
    ASSERT_EQ(writes.size(), 30u);
    // The last write is field 29 with the value 29 % 16 = 0x0D, which the frame carries twice.
    EXPECT_EQ(std::vector<unsigned char>(writes[29].bytes.begin() + 6, writes[29].bytes.end() - 1),
              (std::vector<unsigned char>{0x6A, 0x01, 29, 0x0D, 0x0D}));
}

TEST(LegacyRestore, DamagedImageIsSkippedAndTheRestoreReportsFailure)
{
    LegacyRig rig("Parrow");
    const std::string good = Legacy::Commands::hexText(rig.sim->presetImage(1), 0, Legacy::PresetImageSize);
    std::string highBit = good;
    // Three characters stand for each byte, so position 9 is the fourth byte, the first after
    // opcode and index. 0x80 has the top bit set, which a SysEx data byte cannot have.
    highBit.replace(9, 2, "80");
    // One whole image, one cut to four bytes and one with the bad byte: a damaged slot must not
    // keep the whole one from being written.
    const auto reports = restore(rig, backupWith("", {{1, good}, {2, "62 00 02 01"}, {3, highBit}}), {true, false});
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().text.rfind("Backup uploading failed:", 0), 0u) << reports.back().text;
    EXPECT_TRUE(reports.back().finished);
    for (const auto& r : reports)
        EXPECT_LE(r.fraction, 1.0f);
    // 650 bytes are the 643 of the image with six of header and the closing F7.
    const auto writes = rig.received([](const PedalSim::Message& m) { return m.size() == 650 && m[6] == 'b'; });
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].bytes[8], 1);
    // The pedal is read again afterwards.
    EXPECT_TRUE(rig.wire.pedal->waitForMatches([](const PedalSim::Message& m) { return m.size() == 12 && m[6] == '4'; },
                                               1, 10s));
}

TEST(LegacyBackup, VirtualPedalGetsNoBackupAndSendsNothing)
{
    const auto pedal = DeviceFactory::createVirtualPedal(DC::Cendral, 0);
    std::shared_ptr<CancelHandle> cancel;
    bool reported = false;
    // Refused before the first progress report: the result is null and the callback stays unused.
    EXPECT_FALSE(pedal->createBackup([&](const std::string&, float) { reported = true; }, cancel));
    EXPECT_FALSE(reported);
    std::vector<Report> reports;
    pedal->applyBackup(
        backupWith("00 01", {}), {},
        [&](const std::string& text, float fraction, bool finished) {
            reports.push_back({text, fraction, finished});
        },
        cancel);
    // A refused restore still reports once, as finished, so a caller waiting for the end is not
    // left hanging.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].finished);
    EXPECT_EQ(reports[0].text.rfind("Backup uploading failed:", 0), 0u);
}

} // namespace
