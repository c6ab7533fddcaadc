// The numbered steps of local and server updates against simulated pedals:
// their orders, look-ups, failures and cancels, and what a failed update
// leaves on the pedal.

#include "UpdateFlowSupport.h"

#include "Updater/DeviceInfo.h"
#include "Updater/FwUpdateViewController.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using namespace Updater;
using namespace UpdateFlow;

// Each fwu file is moved to the front in turn, so several of them end up in reverse order: a, b, c
// becomes c, a, b.
TEST(UpdaterStateMachine, FwuFilesArePutFirst)
{
    MachineRig rig;
    const auto plugins = fixturesFor(0x1904);
    rig.plug("Tivik");
    rig.ready();
    // The ordering comes before the first file is read, so the list can be checked although the
    // update fails. The error below concerns c_fwu.syx, by then the first entry.
    EXPECT_FALSE(rig.local({"/x/a_fwu.syx", "/x/b.syx", "/x/c_fwu.syx"})); // none of them exists
    EXPECT_EQ(rig.machine._localSrcFiles, (std::vector<std::string>{"/x/c_fwu.syx", "/x/a_fwu.syx", "/x/b.syx"}));
    EXPECT_EQ(rig.machine.lastErrorText(), "StartLocalUpdate: firstFileData.size() == 0");
}

TEST(UpdaterStateMachine, ABootFileGoesThroughTheBootloaderWithLookUpsAfterBothSwitches)
{
    MachineRig rig;
    const auto plugins = fixturesFor(0x1502);
    rig.plug("Kelvane");
    rig.ready();
    // 0x42 is Kelvane's product byte 02 plus 0x40, the bootloader's code. The stored name still
    // ends in _fwu.syx, so the name is not what sends this file through the bootloader.
    const auto file = rig.image("Kelvane", "0108", 3, 0x42);
    ASSERT_TRUE(rig.local({file})) << rig.machine.lastErrorText();
    // State 3 switches to the bootloader, 2 programs and 4 returns to the application. The numbers
    // are not in running order, so the trail has to be compared as a whole.
    EXPECT_EQ(rig.machine.stateTrail(), (std::vector<int>{-1, 1, 3, 2, 4}));
    // One look-up at the start, one after the switch in state 3 and one after the return in state
    // 4.
    EXPECT_EQ(rig.lookups.load(), 3);
    EXPECT_EQ(rig.machine.state(), 5);
    EXPECT_TRUE(rig.machine.lastErrorText().empty());
    // The listing holds three version characters, so the image's "0108" is expected as "108".
    // listedAs lets the scanner run again, which is why it follows the checks that need it held.
    EXPECT_TRUE(rig.listedAs(0x1502, "108"));
    EXPECT_EQ(rig.recorded(), PedalSim::fileBytes(PedalSim::testImage(PedalSim::findModel("Kelvane").value(), "0108", 3,
                                                                      32, 0x0C, 0x42)));
}

TEST(UpdaterStateMachine, AnApplicationFileGoesStraightToProgramming)
{
    MachineRig rig;
    const auto plugins = fixturesFor(0x1904);
    rig.plug("Tivik");
    rig.ready();
    ASSERT_TRUE(rig.local({rig.image("Tivik", "0109")})) << rig.machine.lastErrorText();
    EXPECT_EQ(rig.machine.stateTrail(), (std::vector<int>{-1, 1, 2, 4}));
    EXPECT_EQ(rig.lookups.load(), 2); // the first, and the one after state 4
    EXPECT_TRUE(rig.listedAs(0x1904, "109"));
}

// One machine runs all the cases in turn, so each run must also replace the error text of the one
// before. The .dfu case holds a well-formed image and is refused for its extension alone; the
// short case is a single message of 5 bytes, under the 6 required.
TEST(UpdaterStateMachine, LocalFilesThatCannotStartFailInStateOne)
{
    MachineRig rig;
    const auto plugins = fixturesFor(0x1502);
    rig.plug("Kelvane", "0105", true); // in its bootloader
    rig.ready();
    const std::pair<std::string, std::string> cases[] = {
        {rig.dir.write("boot_fwb.dfu",
                       PedalSim::testImage(PedalSim::findModel("Kelvane").value(), "0108", 1, 32, 0x0C, 0x42)),
         "StartLocalUpdate: extension == .dfu"},
        {rig.dir.write("empty_fwu.syx", std::vector<unsigned char>{}), "StartLocalUpdate: firstFileData.size() == 0"},
        {rig.dir.write("short_fwu.syx", std::vector<unsigned char>{0xF0, 0x00, 0x01, 0x55, 0xF7}),
         "StartLocalUpdate: firstFileData[0].size() < 6"},
        {"", "StartLocalUpdate: _localSrcFiles[0].size() == 0"},
    };
    for (const auto& [file, text] : cases) {
        EXPECT_FALSE(rig.local({file}));
        EXPECT_EQ(rig.machine.state(), 1);
        EXPECT_EQ(rig.machine.lastErrorText(), text);
    }
    // Messages still under way are delivered first; otherwise a count of zero could just mean that
    // the pedal had not taken them yet.
    rig.scan.hub->drain();
    EXPECT_EQ(rig.pedal->receivedCount(), 0u);
}

TEST(UpdaterStateMachine, ACancelBeforeProgrammingEndsTheFlowFalseWithNothingSent)
{
    MachineRig rig;
    const auto plugins = fixturesFor(0x1502);
    rig.plug("Kelvane");
    rig.ready();
    // Cancelled while the device is being looked for.
    rig.machine.lookupObserver = [&](const std::shared_ptr<DeviceInfo>&) { rig.machine.cancel(); };
    // A boot file and then an application file, so that the cancel is tried on both routes. The
    // replaced observer no longer counts look-ups, so rig.lookups says nothing in this test.
    EXPECT_FALSE(rig.local({rig.image("Kelvane", "0108", 3, 0x42)}));
    EXPECT_FALSE(rig.local({rig.image("Kelvane", "0109")}));
    // And a server update cancelled before its bootloader switch.
    rig.machine.lookupObserver = nullptr;
    // The look-up observer is removed first, or the flow would be cancelled before it got to state
    // 10. Getting there also shows that a cancel does not carry over into the next flow.
    rig.machine.stateObserver = [&](int state) {
        if (state == 10)
            rig.machine.cancel();
    };
    EXPECT_FALSE(rig.server({rig.image("Kelvane", "0110")}));
    EXPECT_EQ(rig.machine.state(), 10);
    rig.scan.hub->drain();
    EXPECT_EQ(count(*rig.pedal, isUpdateTraffic), 0u);
}

TEST(UpdaterStateMachine, AServerUpdateOfAPedalNotFoundRunsNoState)
{
    // The rig starts with 400 look-up attempts. The lower limit is set after the rig is built and
    // holds for this scope, so the search for an absent pedal ends after 3.
    auto timing = flowTiming(nullptr);
    timing.findAttempts = 3;
    MachineRig rig;
    const ScopedTiming fewAttempts(timing);
    DFUData dfu;
    // Called on the machine directly because rig.server takes the serial number from the plugged
    // pedal, and here none is plugged.
    EXPECT_FALSE(rig.machine.doServerUpdate(bytesOf("1502000099"), {"/x/a_fwu.syx"}, dfu));
    // Not even the initial -1 is recorded, unlike in a flow that fails in its first step.
    EXPECT_TRUE(rig.machine.stateTrail().empty());
}

TEST(UpdaterStateMachine, AServerUpdateSwitchesToTheBootloaderProgramsAndReturns)
{
    MachineRig rig;
    const auto plugins = fixturesFor(0x1502);
    rig.plug("Kelvane");
    rig.ready();
    ASSERT_TRUE(rig.server({rig.image("Kelvane", "0111")})) << rig.machine.lastErrorText();

    // State 10 switches to the bootloader, 11 programs and 12 goes back to the application; the
    // machine then rests in 13.
    EXPECT_EQ(rig.machine.stateTrail(), (std::vector<int>{-1, 6, 10, 11, 12}));
    EXPECT_EQ(rig.machine.state(), 13);
    EXPECT_EQ(rig.lookups.load(), 3);
    EXPECT_TRUE(rig.listedAs(0x1502, "111"));
    EXPECT_EQ(rig.recorded(),
              PedalSim::fileBytes(PedalSim::testImage(PedalSim::findModel("Kelvane").value(), "0111", 3)));
}

// From the server's files or from a file the user chose alike: nothing else
// brings back a pedal left there without a server.
TEST(UpdaterStateMachine, APedalLeftInItsBootloaderIsProgrammedWhereItIs)
{
    for (const bool local : {false, true}) {
        SCOPED_TRACE(local ? "a file the user chose" : "the server's file");
        MachineRig rig;
        const auto plugins = fixturesFor(0x1303);
        rig.plug("Osmuth", "0105", true);
        rig.ready();
        const auto file = rig.image("Osmuth", "0212");
        ASSERT_TRUE(local ? rig.local({file}) : rig.server({file})) << rig.machine.lastErrorText();
        // Both trails lack their switching state, 3 for the local flow and 10 for the server's,
        // because the pedal is already in its bootloader.
        const std::vector<int> trail = local ? std::vector<int>{-1, 1, 2, 4} : std::vector<int>{-1, 6, 11, 12};
        EXPECT_EQ(rig.machine.stateTrail(), trail);
        // Osmuth's application is chosen with loader 03.
        EXPECT_EQ(count(*rig.pedal, [](const PedalSim::Message& m) { return isLoader(m, 0x03); }), 1u);
        EXPECT_TRUE(rig.listedAs(0x1303, "212"));
        EXPECT_EQ(rig.recorded(),
                  PedalSim::fileBytes(PedalSim::testImage(PedalSim::findModel("Osmuth").value(), "0212", 3)));
    }
}

// The pedal either falls silent or refuses after some messages. Both must end in state 11 without
// the return to the application, since part of an image has already been sent.
TEST(UpdaterStateMachine, AnInterruptedServerUpdateLeavesThePedalInItsBootloaderToRunAgain)
{
    for (const PedalSim::FirmwareFaults faults :
         {PedalSim::FirmwareFaults{.silentAfter = 2}, PedalSim::FirmwareFaults{.fail = 3}}) {
        auto timing = flowTiming(nullptr);
        // A silent pedal uses up all 25 attempts of a message, so at 20 ms each the time-outs take
        // about half a second.
        timing.connectionReplyWait = 20ms;
        MachineRig rig;
        const ScopedTiming quickTimeOuts(timing);
        rig.plug("Kelvane", "0105", false, faults);
        rig.ready();
        const auto file = rig.image("Kelvane", "0120");
        EXPECT_FALSE(rig.server({file}));
        EXPECT_EQ(rig.machine.state(), 11);
        EXPECT_EQ(count(*rig.pedal, [](const PedalSim::Message& m) { return isLoader(m, 0x00); }), 0u);
        // 0x1542 is 0x1502 plus 0x40, the same pedal listed by its bootloader's code, still with
        // the old version.
        EXPECT_TRUE(rig.listedAs(0x1542, "105"));
        // Answering again, the pedal takes the update from its bootloader.
        rig.responder->setFaults({});
        ASSERT_TRUE(rig.server({file})) << rig.machine.lastErrorText();
        const auto trail = rig.machine.stateTrail();
        ASSERT_GE(trail.size(), 4u);
        // Just the last four entries are compared, so anything the first run left in the trail
        // does not matter. The size check above keeps end() - 4 within the vector. State 10 is
        // absent because the second run starts in the bootloader.
        EXPECT_EQ(std::vector<int>(trail.end() - 4, trail.end()), (std::vector<int>{-1, 6, 11, 12}));
        EXPECT_TRUE(rig.listedAs(0x1502, "120"));
    }
}

TEST(UpdaterStateMachine, ALongFormPedalThatFailsIsNotRestartedAndKeepsItsVersion)
{
    MachineRig rig;
    const auto plugins = fixturesFor(0x1904);
    rig.plug("Tivik", "0105", false, {.fail = 3});
    rig.ready();
    EXPECT_FALSE(rig.server({rig.image("Tivik", "0120")}));
    // The long form has no bootloader switch, so 11 follows 6 directly. The failure there keeps
    // state 12, and with it the restart, from running.
    EXPECT_EQ(rig.machine.stateTrail(), (std::vector<int>{-1, 6, 11}));
    EXPECT_EQ(count(*rig.pedal, isRestart), 0u);
    EXPECT_TRUE(rig.listedAs(0x1904, "105"));
}

// The counterpart of the interrupted update: the file check fails before a firmware message is
// sent, so the pedal still has its whole application and can be sent back to it.
TEST(UpdaterStateMachine, APedalGivenNothingGoesBackToItsApplication)
{
    MachineRig rig;
    const auto plugins = fixturesFor(0x1502);
    rig.plug("Kelvane");
    rig.ready();
    auto bytes = PedalSim::fileBytes(PedalSim::testImage(PedalSim::findModel("Kelvane").value(), "0120", 3));
    bytes.pop_back(); // no F7 at the end
    EXPECT_FALSE(rig.server({rig.dir.write("Kelvane_fwu.syx", bytes)}));
    // The switch in state 10 comes before the file check in state 11, so the pedal is in its
    // bootloader when the file is refused. The one loader 00 message below is sent without state
    // 12 being entered.
    EXPECT_EQ(rig.machine.stateTrail(), (std::vector<int>{-1, 6, 10, 11}));
    EXPECT_EQ(count(*rig.pedal, isFirmwareMessage), 0u);
    EXPECT_EQ(count(*rig.pedal, [](const PedalSim::Message& m) { return isLoader(m, 0x00); }), 1u);
    EXPECT_TRUE(rig.listedAs(0x1502, "105"));
}

TEST(UpdaterStateMachine, ARecordWithoutPlugInFailsItsFirstStep)
{
    MachineRig rig;
    // The factory answers Kelvane's code with a null plug-in while this object lives, so it is set
    // up before the pedal is plugged and listed.
    const ScopedPluginOverride none(0x1502, [] { return std::shared_ptr<DeviceInterface>(); });
    rig.plug("Kelvane");
    rig.ready();
    EXPECT_FALSE(rig.server({rig.image("Kelvane", "0120")}));
    // The text ends in a space, which the comparison includes.
    EXPECT_EQ(rig.machine.lastErrorText(), "UpdateToLatestVersion_Start: deviceInfo == nullptr ");
    EXPECT_FALSE(rig.local({rig.image("Kelvane", "0120")}));
    EXPECT_EQ(rig.machine.lastErrorText(), "StartLocalUpdate: deviceInfo == nullptr ");
    rig.scan.hub->drain();
    EXPECT_EQ(count(*rig.pedal, isUpdateTraffic), 0u);
}

// The error left by downloadDFU outlasts the start of the next flow. Although the file is good,
// that flow stops after -1 and still reports the earlier text.
TEST(UpdaterStateMachine, AFailedBootCodeStepStopsTheNextFlowAfterItsFirstState)
{
    MachineRig rig;
    const auto plugins = fixturesFor(0x1502);
    rig.plug("Kelvane");
    rig.ready();
    EXPECT_EQ(rig.machine.downloadDFU(""), ResultFailed);
    EXPECT_FALSE(rig.server({rig.image("Kelvane", "0120")}));
    EXPECT_EQ(rig.machine.stateTrail(), (std::vector<int>{-1}));
    EXPECT_EQ(rig.machine.lastErrorText(), "downloadDFU: fileName is empty ");
}

} // namespace
