// The update engine with the models' own application-mode plug-ins against
// simulated pedals: long-form server updates in the application, local
// files taken by a short-form application, and pedals that stop answering,
// refuse once or answer for another family.

#include "UpdateFlowSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace Updater;
using namespace UpdateFlow;

bool containsRun(const std::vector<int>& waits, const std::vector<int>& run)
{
    return std::search(waits.begin(), waits.end(), run.begin(), run.end()) != waits.end();
}

TEST(ApplicationPluginFlows, LongFormModelsAreUpdatedInTheirApplication)
{
    const char* models[] = {"Tivik", "Hathervane", "SuperWendle+", "Fennix", "Nimbrel"};
    for (const char* name : models) {
        SCOPED_TRACE(name);
        MachineRig rig;
        rig.plug(name);
        rig.ready();
        const auto model = PedalSim::findModel(name).value();
        const auto image = PedalSim::testImage(model, "0117", 4);
        ASSERT_TRUE(rig.server({rig.dir.write("image_fwu.syx", image)})) << rig.machine.lastErrorText();
        EXPECT_EQ(rig.machine.stateTrail(), (std::vector<int>{-1, 6, 11, 12}));
        EXPECT_TRUE(containsRun(rig.waits.waits(), {256, 250}));
        EXPECT_EQ(count(*rig.pedal, isRestart), 1u);
        EXPECT_TRUE(rig.listedAs(model.fidpid, "117"));
        EXPECT_EQ(rig.recorded(), PedalSim::fileBytes(image));
    }
}

TEST(ApplicationPluginFlows, ATobbFileMarkedTwiceIsReceivedTwicePerPass)
{
    MachineRig rig;
    rig.plug("TOBB");
    rig.ready();
    const auto image = PedalSim::testImage(PedalSim::findModel("TOBB").value(), "0121", 3, 16, 0x20);
    ASSERT_TRUE(rig.server({rig.dir.write("TOBB_fwu.syx", image)})) << rig.machine.lastErrorText();
    EXPECT_EQ(count(*rig.pedal, isFirmwareMessage), 2 * image.size());
    EXPECT_TRUE(rig.listedAs(0x1703, "121"));
}

TEST(ApplicationPluginFlows, AModelWithoutDspRefusesADspPartOfAServerRelease)
{
    MachineRig rig;
    rig.plug("Fennix");
    rig.ready();
    const auto model = PedalSim::findModel("Fennix").value();
    auto dsp = PedalSim::testImage(model, "0117", 2);
    dsp[0][6] = 0x42;
    EXPECT_FALSE(rig.server({rig.dir.write("Fennix_fwu.syx", PedalSim::testImage(model, "0117", 2)),
                             rig.dir.write("Fennix_fwd.syx", dsp)}));
    EXPECT_EQ(rig.machine.state(), 11);
    EXPECT_EQ(count(*rig.pedal, isUpdateTraffic), 0u);
}

TEST(ApplicationPluginFlows, AShortFormApplicationTakesALocalFileUnanswered)
{
    MachineRig rig;
    rig.plug("Ruvenna");
    rig.ready();
    const auto image = PedalSim::testImage(PedalSim::findModel("Ruvenna").value(), "0119", 4);
    rig.waits.clear();
    ASSERT_TRUE(rig.local({rig.dir.write("Ruvenna_fwu.syx", image)})) << rig.machine.lastErrorText();
    EXPECT_EQ(rig.machine.stateTrail(), (std::vector<int>{-1, 1, 2, 4}));
    EXPECT_TRUE(containsRun(rig.waits.waits(), {25, 25, 25, 25, 25, 50, 50}));
    EXPECT_EQ(count(*rig.pedal, isFirmwareMessage), image.size());
    EXPECT_EQ(rig.pedal->config().firmware, "0119");
}

TEST(ApplicationPluginFlows, ATivikThatStopsHalfwayKeepsItsVersionAndTakesASecondRun)
{
    auto timing = flowTiming(nullptr);
    timing.connectionReplyWait = 20ms;
    MachineRig rig;
    const ScopedTiming quickTimeOuts(timing);
    std::vector<std::string> texts;
    rig.machine.setProgrammerStatusCallback([&](const std::string& t, float) { texts.push_back(t); });
    rig.plug("Tivik", "0105", false, {.silentAfter = 3});
    rig.ready();
    const auto file =
        rig.dir.write("Tivik_fwu.syx", PedalSim::testImage(PedalSim::findModel("Tivik").value(), "0130", 6));
    EXPECT_FALSE(rig.server({file}));
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Write failed"), texts.end());
    EXPECT_EQ(count(*rig.pedal, isRestart), 0u);
    EXPECT_TRUE(rig.listedAs(0x1904, "105"));
    rig.responder->setFaults({});
    ASSERT_TRUE(rig.server({file})) << rig.machine.lastErrorText();
    EXPECT_TRUE(rig.listedAs(0x1904, "130"));
}

TEST(ApplicationPluginFlows, ARefusalOrAnAnswerForAnotherFamilyIsSentAgain)
{
    for (const PedalSim::FirmwareFaults faults :
         {PedalSim::FirmwareFaults{.nack = 2}, PedalSim::FirmwareFaults{.wrong = 2}}) {
        MachineRig rig;
        rig.plug("Tivik", "0105", false, faults);
        rig.ready();
        const auto image = PedalSim::testImage(PedalSim::findModel("Tivik").value(), "0131", 3);
        ASSERT_TRUE(rig.server({rig.dir.write("Tivik_fwu.syx", image)})) << rig.machine.lastErrorText();
        EXPECT_EQ(count(*rig.pedal, isFirmwareMessage), image.size() + 1);
        EXPECT_TRUE(rig.listedAs(0x1904, "131"));
    }
}

} // namespace
