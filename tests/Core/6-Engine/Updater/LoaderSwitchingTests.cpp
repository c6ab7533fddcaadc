// Switching a device between its application, its bootloader and DFU mode,
// and the DFU download through the platform's slot.

#include "UpdateFlowSupport.h"

#include "PlatformServices.h"
#include "Updater/Connection.h"
#include "Updater/DeviceInfo.h"
#include "Updater/FirmwareUpdater.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using namespace Updater;
using namespace UpdateFlow;

struct SwitchRig : FlowRig {
    std::shared_ptr<DeviceInfo> device()
    {
        waitListed();
        auto found = scan.scanner->findDeviceByESN(esn());
        scan.scanner->pause();
        EXPECT_TRUE(scan.scanner->waitUntilHeld(60s));
        pedal->clearReceived();
        waits.clear();
        return found;
    }
    FirmwareUpdater updater;
};

// A connection that never opens, counting how often it was asked.
class ClosedConnection final : public Connection {
public:
    bool sendAndWait(const std::vector<std::uint8_t>&, std::vector<std::uint8_t>*, int) override { return false; }
    bool sendAndWait(const std::vector<std::uint8_t>&, const std::shared_ptr<DcMidiTrigger>&, int, bool) override
    {
        return false;
    }
    void deactivate() override {}
    bool isConnectionOpened() override
    {
        ++tests;
        return false;
    }
    void debugPrint() override {}
    int tests = 0;
};

TEST(UpdaterSwitching, NothingIsSentWhenTheDeviceRunsTheWantedCode)
{
    SwitchRig rig;
    const auto plugins = fixturesFor(0x1502);
    rig.plug("Kelvane", "0105", true);
    const auto boot = rig.device();
    ASSERT_TRUE(boot && boot->plugin && boot->plugin->isBootcode());
    EXPECT_EQ(rig.updater.commandToBootcode(boot, true), ResultDone);

    SwitchRig app;
    const auto more = fixturesFor(0x1904);
    app.plug("Tivik");
    const auto tivik = app.device();
    ASSERT_TRUE(tivik);
    EXPECT_EQ(app.updater.commandToUsercode(tivik, true), ResultDone);

    rig.scan.hub->drain();
    app.scan.hub->drain();
    EXPECT_EQ(rig.pedal->receivedCount(), 0u);
    EXPECT_EQ(app.pedal->receivedCount(), 0u);
    EXPECT_TRUE(boot->connection->isConnectionOpened());
}

TEST(UpdaterSwitching, AConnectionThatNeverOpensFailsAfterItsTests)
{
    WaitLog log;
    const ScopedTiming timing(flowTiming(&log));
    const auto plugin = std::make_shared<FixturePlugin>(PluginSpec{0x1502});
    const std::pair<int, int (FirmwareUpdater::*)(const std::shared_ptr<DeviceInfo>&, bool)> cases[] = {
        {7, &FirmwareUpdater::commandToBootcode},
        {7, &FirmwareUpdater::commandToDFU},
        {5, &FirmwareUpdater::commandToUsercode},
    };
    for (const auto& [tests, command] : cases) {
        auto connection = std::make_shared<ClosedConnection>();
        auto device = std::make_shared<DeviceInfo>(connection);
        device->plugin = plugin;
        log.clear();
        FirmwareUpdater updater;
        EXPECT_EQ((updater.*command)(device, true), ResultFailed);
        EXPECT_EQ(connection->tests, tests);
        EXPECT_EQ(log.waits(), std::vector<int>{200});
    }
    FirmwareUpdater updater;
    EXPECT_EQ(updater.commandToBootcode(nullptr, true), ResultNoDevice);
    EXPECT_EQ(updater.commandToUsercode(std::make_shared<DeviceInfo>(nullptr), true), ResultNoDevice);
}

TEST(UpdaterSwitching, TheBootSwitchSelectsRestartsAndResetsTheBus)
{
    SwitchRig rig;
    const auto plugins = fixturesFor(0x1502);
    rig.plug("Kelvane");
    const auto device = rig.device();
    ASSERT_TRUE(device);
    const int resets = USBBusManager::Shared().resetCount();
    EXPECT_EQ(rig.updater.commandToBootcode(device, true), ResultDone);
    std::vector<PedalSim::Message> got;
    for (const auto& r : rig.pedal->received())
        got.push_back(r.bytes);
    EXPECT_EQ(got, (std::vector<PedalSim::Message>{{0xF0, 0x00, 0x01, 0x55, 0x15, 0x02, 0x1C, 0x02, 0xF7},
                                                   {0xF0, 0x00, 0x01, 0x55, 0x15, 0x02, 0x1B, 0x09, 0x58, 0xF7}}));
    EXPECT_EQ(rig.waits.waits(), (std::vector<int>{200, 500, 500, 1000}));
    EXPECT_EQ(USBBusManager::Shared().resetCount(), resets + 1);
    EXPECT_FALSE(device->connection->isConnectionOpened());
    // The pedal shows up in its bootloader.
    rig.scan.scanner->reset();
    ASSERT_TRUE(rig.scan.waitFor(
        [&] {
            const auto d = rig.listed();
            return d && d->online && d->getFidPid2Bytes() == 0x1542;
        },
        400));
}

TEST(UpdaterSwitching, TheDfuSwitchRestartsWithoutABusReset)
{
    SwitchRig rig;
    const auto plugins = fixturesFor(0x1502);
    rig.plug("Kelvane");
    const auto device = rig.device();
    ASSERT_TRUE(device);
    const int resets = USBBusManager::Shared().resetCount();
    EXPECT_EQ(rig.updater.commandToDFU(device, true), ResultDone);
    rig.scan.hub->drain();
    EXPECT_EQ(count(*rig.pedal, [](const PedalSim::Message& m) { return isLoader(m, 0x01); }), 1u);
    EXPECT_EQ(count(*rig.pedal, isReset), 1u);
    EXPECT_EQ(USBBusManager::Shared().resetCount(), resets);
}

TEST(UpdaterSwitching, PortsVanishingDuringTheSwitchFailIt)
{
    SwitchRig rig;
    const auto plugins = fixturesFor(0x1502);
    rig.pedal = UpdaterScan::pedal("Kelvane");
    // Ahead of the update mode: the pedal's ports vanish at the loader selection.
    rig.pedal->addHandler(
        [](const PedalSim::Message& m, PedalSim::SimPedal& p) -> std::optional<std::vector<PedalSim::Message>> {
            if (isLoader(m, 0x02))
                p.replug(std::nullopt, 0ms);
            return std::nullopt;
        });
    rig.responder = PedalSim::FirmwareResponder::install(*rig.pedal);
    rig.scan.hub->plug(rig.pedal);
    const auto device = rig.device();
    ASSERT_TRUE(device);
    EXPECT_EQ(rig.updater.commandToBootcode(device, true), ResultFailed);
    EXPECT_FALSE(rig.pedal->isAttached());
    EXPECT_EQ(count(*rig.pedal, isReset), 0u);
}

TEST(UpdaterSwitching, TheDfuDownloadRunsThePlatformsSlotUpToThreeTimes)
{
    struct Case {
        std::vector<int> codes;
        int result;
        int runs;
    };
    const Case cases[] = {
        {{1, 1, 0}, ResultDone, 3},
        {{0}, ResultDone, 1},
        {{1, 74, 5, 0}, ResultFailed, 3},
    };
    for (const auto& c : cases) {
        std::atomic<int> runs{0};
        const Platform::ScopedServices platform([&](PlatformServices& s) {
            s.dfu = [&](const std::string& path) {
                EXPECT_EQ(path, "/boot/1304_0120_fwb.dfu");
                return c.codes[std::min<std::size_t>(runs++, c.codes.size() - 1)];
            };
        });
        FirmwareUpdater updater;
        EXPECT_EQ(updater.downloadDFU("/boot/1304_0120_fwb.dfu"), c.result);
        EXPECT_EQ(runs.load(), c.runs);
        // An empty path never reaches the transport.
        EXPECT_EQ(updater.downloadDFU(""), ResultFailed);
        EXPECT_EQ(runs.load(), c.runs);
    }
    // Without a transport every download fails.
    const Platform::ScopedServices none([](PlatformServices& s) { s.dfu = nullptr; });
    EXPECT_EQ(FirmwareUpdater().downloadDFU("/boot/a.dfu"), ResultFailed);
}

TEST(UpdaterSwitching, AnUnknownModelIsProgrammedOnlyLocally)
{
    SwitchRig rig;
    const auto plugins = fixturesFor(0x1904);
    rig.plug("Tivik");
    const auto found = rig.device();
    ASSERT_TRUE(found);
    auto unknown = std::make_shared<DeviceInfo>(found->connection);
    unknown->plugin = found->plugin;
    unknown->esn = found->esn;
    const auto file =
        rig.dir.write("Tivik_fwu.syx", PedalSim::testImage(PedalSim::findModel("Tivik").value(), "0107", 2));
    unknown->plugin->setUserCtxBool("localupdate", false);
    EXPECT_FALSE(rig.updater.programDevice(unknown, {file}, false));
    rig.scan.hub->drain();
    EXPECT_EQ(rig.pedal->receivedCount(), 0u);
    unknown->plugin->setUserCtxBool("localupdate", true);
    rig.updater._programmer._localUpdate = true;
    EXPECT_TRUE(rig.updater.programDevice(unknown, {file}, true));
    EXPECT_EQ(count(*rig.pedal, isFirmwareMessage), 3u);
}

} // namespace
