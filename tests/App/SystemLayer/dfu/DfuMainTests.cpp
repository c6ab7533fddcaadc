#include "DfuTestSupport.h"

#include "SystemLayer/PlatformSetup.h"
#include "SystemLayer/dfu/DfuService.h"
#include "SystemLayer/dfu/libusb/dfu.h"
#include "SystemLayer/dfu/libusb/dfu_file.h"
#include "SystemLayer/dfu/libusb/dfu_main.h"
#include "Updater/FirmwareUpdater.h"

#include <QStringList>
#include <thread>
#include <QtDebug>
#include <gtest/gtest.h>

using namespace DfuTest;
using namespace DfuFiles;

namespace {

int download(const Bytes& bytes)
{
    TempFile file(bytes);
    return dfu::dfu_main(file.path().c_str());
}

// The pedal as it shows in run-time mode, and in DFU mode (FakeDfuBus.h).
const Suffix pedal{0x1FB9, 0x1304, 0x0105, 0x0110};
const Suffix inDfuMode{0x1FB9, 0xDF13, 0x0105, 0x0110};

// Where each kind of request first appears in the log, or -1.
int firstIndex(const std::vector<FakeDfu::Entry>& log, const std::string& what, int request = -1)
{
    for (std::size_t i = 0; i < log.size(); ++i)
        if (log[i].what == what && (request < 0 || log[i].request == request))
            return static_cast<int>(i);
    return -1;
}

} // namespace

TEST(DfuMain, ADeviceAlreadyInDfuModeIsDownloadedWithoutADetach)
{
    BusScope scope;
    FakeDfu::Device& device = scope.bus->attach(dfuModeDevice());
    const Bytes payload = counting(3000);
    EXPECT_EQ(download(withSuffix(payload, inDfuMode)), 0);
    EXPECT_TRUE(scope.bus->requests(FakeDfu::DETACH).empty());
    EXPECT_EQ(scope.bus->count("reset"), 0);
    EXPECT_EQ(device.received(), payload);
    EXPECT_TRUE(scope.bus->allReleased());
}

TEST(DfuMain, ASecondDfuDeviceStopsTheCallBeforeAnyRequest)
{
    BusScope scope;
    scope.bus->attach(dfuModeDevice());
    scope.bus->attach(dfuModeDevice());
    EXPECT_EQ(download(withSuffix(counting(100), inDfuMode)), 74);
    EXPECT_TRUE(scope.bus->requests().empty());
    EXPECT_EQ(scope.bus->count("open"), 2); // the probe's string reads only
    EXPECT_TRUE(scope.bus->allReleased());
}

TEST(DfuMain, WithoutADeviceItSearchesElevenTimes)
{
    BusScope scope;
    const int resetsBefore = Updater::USBBusManager::Shared().resetCount();
    EXPECT_EQ(download(withSuffix(counting(100), inDfuMode)), 74);
    EXPECT_EQ(scope.bus->count("list"), 11);
    EXPECT_EQ(Updater::USBBusManager::Shared().resetCount() - resetsBefore, 11);
    EXPECT_EQ(scope.waits.count(Updater::Timing::current().dfuSearchWait), 11);
    EXPECT_EQ(scope.warnings.count("No DFU capable USB device available\nRetry"), 10);
    EXPECT_EQ(scope.warnings.count("No DFU capable USB device available"), 1);
    EXPECT_TRUE(scope.bus->allReleased());
}

TEST(DfuMain, ARunTimeDeviceIsDetachedResetAndFoundAgainInDfuMode)
{
    BusScope scope;
    FakeDfu::Device& device = scope.bus->attach(FakeDfu::DeviceSpec{});
    const Bytes payload = counting(2000);
    EXPECT_EQ(download(withSuffix(payload, pedal)), 0);
    const auto log = scope.bus->log();
    const int detach = firstIndex(log, "control", FakeDfu::DETACH);
    ASSERT_GE(detach, 0);
    EXPECT_EQ(log[detach].value, 1000);
    EXPECT_EQ(log[detach].index, 1);
    EXPECT_GT(firstIndex(log, "reset"), detach);
    EXPECT_EQ(scope.waits.count(Updater::Timing::current().dfuDetachDelay), 1);
    EXPECT_EQ(scope.bus->count("list"), 2);
    EXPECT_TRUE(device.dfuMode());
    EXPECT_EQ(device.received(), payload);
    EXPECT_TRUE(scope.bus->allReleased());
}

TEST(DfuMain, ADeviceThatDetachesItselfIsNotReset)
{
    BusScope scope;
    FakeDfu::DeviceSpec spec;
    spec.attributes |= FakeDfu::willDetach;
    FakeDfu::Device& device = scope.bus->attach(spec);
    EXPECT_EQ(download(withSuffix(counting(100), pedal)), 0);
    EXPECT_EQ(scope.bus->requests(FakeDfu::DETACH).size(), 1u);
    EXPECT_EQ(scope.bus->count("reset"), 0);
    EXPECT_EQ(scope.waits.count(Updater::Timing::current().dfuDetachDelay), 1);
    EXPECT_EQ(scope.bus->count("list"), 2);
    EXPECT_TRUE(device.manifested());
}

TEST(DfuMain, AStalledRunTimeStatusCountsAsAppIdle)
{
    BusScope scope;
    FakeDfu::DeviceSpec spec;
    spec.stallRuntimeStatus = true;
    FakeDfu::Device& device = scope.bus->attach(spec);
    EXPECT_EQ(download(withSuffix(counting(100), pedal)), 0);
    EXPECT_EQ(scope.bus->requests(FakeDfu::DETACH).size(), 1u);
    EXPECT_TRUE(device.manifested());
}

TEST(DfuMain, PendingStatesAreClearedOrAbortedFirst)
{
    struct Case {
        FakeDfu::State state;
        FakeDfu::Status status;
        int request;
    };
    for (const Case c : {Case{FakeDfu::dfuDNLOAD_IDLE, FakeDfu::OK, FakeDfu::ABORT},
                         Case{FakeDfu::dfuERROR, FakeDfu::errWRITE, FakeDfu::CLRSTATUS}}) {
        BusScope scope;
        FakeDfu::DeviceSpec spec = dfuModeDevice();
        spec.initialDfuState = c.state;
        spec.initialStatus = c.status;
        FakeDfu::Device& device = scope.bus->attach(spec);
        EXPECT_EQ(download(withSuffix(counting(100), inDfuMode)), 0) << c.request;
        const auto log = scope.bus->log();
        const int fix = firstIndex(log, "control", c.request);
        ASSERT_GE(fix, 0);
        EXPECT_EQ(log[fix + 1].request, FakeDfu::GETSTATUS);
        EXPECT_LT(fix, firstIndex(log, "control", FakeDfu::DNLOAD));
        EXPECT_TRUE(device.manifested());
    }
}

TEST(DfuMain, TheTransferSizeComesFromTheDescriptorAndTheControlEndpoint)
{
    {
        BusScope scope;
        FakeDfu::DeviceSpec spec = dfuModeDevice();
        spec.transferSize = 0;
        scope.bus->attach(spec);
        EXPECT_EQ(download(withSuffix(counting(100), inDfuMode)), 64);
        EXPECT_TRUE(scope.bus->requests(FakeDfu::DNLOAD).empty());
    }
    {
        BusScope scope;
        FakeDfu::DeviceSpec spec = dfuModeDevice();
        spec.transferSize = 16;
        spec.maxPacket0 = 64;
        scope.bus->attach(spec);
        EXPECT_EQ(download(withSuffix(counting(150), inDfuMode)), 0);
        EXPECT_EQ(downloads(*scope.bus), (std::vector<std::pair<int, int>>{{0, 64}, {1, 64}, {2, 22}, {3, 0}}));
    }
}

TEST(DfuMain, ADeviceStillInRunTimeModeGivesSeventySix)
{
    BusScope scope;
    FakeDfu::DeviceSpec spec = dfuModeDevice();
    // Listed as a DFU-mode interface, yet answering as an application does.
    spec.initialDfuState = FakeDfu::appIDLE;
    scope.bus->attach(spec);
    EXPECT_EQ(download(withSuffix(counting(100), inDfuMode)), 76);
    EXPECT_TRUE(scope.bus->allReleased());
}

// A file goes only to the device it names: one that names none is refused
// before any USB traffic, and a device found in DFU mode must carry the file's
// identity itself (a run-time one was found by it).
TEST(DfuMain, AFileGoesOnlyToTheDeviceItNames)
{
    const auto suffix = [](std::uint16_t vendor, std::uint16_t product) {
        Suffix s = pedal;
        s.vendor = vendor;
        s.product = product;
        return s;
    };
    FakeDfu::DeviceSpec other = dfuModeDevice();
    other.dfu = {0x0483, 0xDF11, 0x0200};
    FakeDfu::DeviceSpec otherRunTime;
    otherRunTime.runtime = {0x0483, 0x5740, 0x0100};
    struct Case {
        const char* what;
        FakeDfu::DeviceSpec device;
        Suffix file;
        bool downloaded;
    } cases[] = {
        {"any identity, a pedal in DFU mode", dfuModeDevice(), suffix(0xFFFF, 0xFFFF), false},
        {"any product, a pedal in DFU mode", dfuModeDevice(), suffix(0x1FB9, 0xFFFF), false},
        {"any identity, a run-time device", otherRunTime, suffix(0xFFFF, 0xFFFF), false},
        {"the pedal's DFU identity, another DFU device", other, suffix(0x1FB9, 0xDF13), false},
        {"the pedal's run-time identity, the pedal already in DFU mode", dfuModeDevice(), pedal, false},
        {"the pedal's DFU identity, the pedal in DFU mode", dfuModeDevice(), suffix(0x1FB9, 0xDF13), true},
        {"the pedal's run-time identity, the pedal in run-time mode", FakeDfu::DeviceSpec{}, pedal, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BusScope scope;
        FakeDfu::Device& device = scope.bus->attach(c.device);
        TempFile file(withSuffix(counting(100), c.file));
        EXPECT_EQ(dfu::downloadService(file.path()), c.downloaded ? 0 : 74);
        EXPECT_EQ(device.manifested(), c.downloaded);
        if (!c.downloaded) {
            EXPECT_TRUE(scope.bus->requests(FakeDfu::DNLOAD).empty());
        }
        EXPECT_TRUE(scope.bus->allReleased());
    }
}

// Once the pedal was told to switch, only a DFU device on the port it left is
// taken for it: another one that shows up meanwhile gets nothing, whether
// the pedal came back or not.
TEST(DfuMain, AfterTheSwitchOnlyTheDeviceOnThePedalsPortIsDownloaded)
{
    for (const bool pedalSwitches : {true, false}) {
        SCOPED_TRACE(pedalSwitches ? "the pedal comes back in DFU mode" : "the pedal stays in run-time mode");
        BusScope scope;
        FakeDfu::DeviceSpec pedalSpec;
        pedalSpec.refuseDetach = !pedalSwitches;
        FakeDfu::Device& pedalDevice = scope.bus->attach(pedalSpec);
        FakeDfu::DeviceSpec otherSpec = dfuModeDevice();
        otherSpec.dfu = {0x0483, 0xDF11, 0x0200};
        FakeDfu::Device* other = nullptr;
        // The other device is plugged in while the transport waits for the pedal.
        Updater::Timing timing = Updater::Timing::current();
        timing.waitObserver = [&, recorded = timing.waitObserver](ms wait) {
            if (recorded)
                recorded(wait);
            if (wait == Updater::Timing::current().dfuDetachDelay && !other)
                other = &scope.bus->attach(otherSpec);
        };
        Updater::ScopedTiming plugging(timing);

        const Bytes payload = counting(100);
        TempFile file(withSuffix(payload, pedal));
        EXPECT_EQ(dfu::downloadService(file.path()), pedalSwitches ? 0 : 74);
        ASSERT_NE(other, nullptr);
        EXPECT_TRUE(other->received().empty());
        EXPECT_EQ(pedalDevice.received(), pedalSwitches ? payload : Bytes{});
        EXPECT_TRUE(scope.bus->allReleased());
    }
}

TEST(DfuMain, ProgressGoesToTheHandlerOnlyWhenOneIsSet)
{
    DFUProgressController::shared() = nullptr;
    EXPECT_NO_THROW(dfu::dfu_progress_bar("Download", 3, 10));
    Progress progress;
    // A different step first, so the report below is never the same as the last one.
    dfu::dfu_progress_bar("Download", 10, 10);
    dfu::dfu_progress_bar("Download", 5, 10);
    ASSERT_FALSE(progress.fractions().empty());
    EXPECT_EQ(progress.fractions().back(), 0.5f);
}

// The match criteria are set anew for every file: a switch from run-time mode
// in one call leaves the next one able to find a run-time device, and the
// first file's vendor binds no later one.
TEST(DfuMain, EachCallMatchesByItsOwnFile)
{
    for (const std::uint16_t vendor : {0x1FB9, 0x2A11}) {
        BusScope scope;
        FakeDfu::DeviceSpec spec;
        spec.runtime.vendor = vendor;
        FakeDfu::Device& device = scope.bus->attach(spec);
        Suffix suffix = pedal;
        suffix.vendor = vendor;
        EXPECT_EQ(download(withSuffix(counting(500), suffix)), 0) << std::hex << vendor;
        EXPECT_TRUE(device.manifested()) << std::hex << vendor;
    }
}

TEST(DfuMain, MemoryCountsAsErasedOnceTheDeviceTookABlockOrAnErase)
{
    dfu_global::memoryWasErased = false;
    {
        BusScope scope;
        FakeDfu::DeviceSpec spec = dfuModeDevice();
        spec.stallBlock = 0;
        scope.bus->attach(spec);
        EXPECT_EQ(download(withSuffix(counting(100), inDfuMode)), 74);
        EXPECT_FALSE(dfu_global::memoryWasErased);
    }
    {
        BusScope scope;
        FakeDfu::DeviceSpec spec = dfuseDevice();
        spec.failAtBlock = 0;
        scope.bus->attach(spec);
        EXPECT_THROW(download(dfuseFile({{0, {{0x08000000, counting(100)}}}})), std::exception);
        EXPECT_TRUE(dfu_global::memoryWasErased);
    }
    dfu_global::memoryWasErased = false;
    {
        BusScope scope;
        scope.bus->attach(dfuModeDevice());
        EXPECT_EQ(download(withSuffix(counting(100), inDfuMode)), 0);
        EXPECT_TRUE(dfu_global::memoryWasErased);
    }
    dfu_global::memoryWasErased = false;
}

// Devices that never leave a state end the call within the limits.
TEST(DfuMain, ADeviceStuckInOneStateEndsTheCall)
{
    struct Case {
        const char* what;
        FakeDfu::DeviceSpec spec;
        bool dfuse;
        const char* warning;
    };
    auto plain = [](auto change) {
        FakeDfu::DeviceSpec spec = dfuModeDevice();
        change(spec);
        return spec;
    };
    auto dfuse = [](auto change) {
        FakeDfu::DeviceSpec spec = dfuseDevice();
        change(spec);
        return spec;
    };
    const Case cases[] = {
        {"busy block", plain([](auto& s) { s.busyPolls = -1; }), false, "Device stuck in DFU state dfuDNBUSY"},
        {"manifesting", plain([](auto& s) { s.manifestPolls = -1; }), false, "Device stuck in DFU state dfuMANIFEST"},
        {"error again", plain([](auto& s) {
             s.initialDfuState = FakeDfu::dfuERROR;
             s.initialStatus = FakeDfu::errUNKNOWN;
             s.clearIgnored = true;
         }),
         false, "Device stuck in DFU state dfuERROR"},
        {"transfer again", plain([](auto& s) {
             s.initialDfuState = FakeDfu::dfuDNLOAD_IDLE;
             s.abortIgnored = true;
         }),
         false, "Device stuck in DFU state dfuDNLOAD-IDLE"},
        {"busy command", dfuse([](auto& s) {
             s.commandsStayBusy = true;
             s.pollTimeout = 1;
         }),
         true, "Device stuck in DFU state dfuDNBUSY"},
        {"busy data block", dfuse([](auto& s) { s.busyPolls = -1; }), true, "Device stuck in DFU state dfuDNBUSY"},
    };
    for (const Case& c : cases) {
        BusScope scope;
        scope.bus->attach(c.spec);
        const Bytes file =
            c.dfuse ? dfuseFile({{0, {{0x08000000, counting(100)}}}}) : withSuffix(counting(100), inDfuMode);
        EXPECT_EQ(download(file), 74) << c.what;
        EXPECT_EQ(scope.warnings.count(c.warning), 1) << c.what;
        EXPECT_LE(scope.bus->requests(FakeDfu::GETSTATUS).size(), 1001u + 10u) << c.what;
        EXPECT_TRUE(scope.bus->allReleased()) << c.what;
    }
}

TEST(DfuService, WhatTheTransportThrowsBecomesSeventyFour)
{
    BusScope scope;
    scope.bus->attach(dfuseDevice());
    // A DfuSe device given a plain image: the procedure refuses it by throwing.
    TempFile file(withSuffix(counting(400), inDfuMode));
    EXPECT_EQ(dfu::downloadService(file.path()), 74);
    EXPECT_EQ(dfu::downloadService("/nonexistent/boot.dfu"), 74);
    EXPECT_EQ(scope.warnings.count("The USB DFU download of /nonexistent/boot.dfu stopped: the file or the device "
                                   "was refused"),
              1);
    EXPECT_TRUE(scope.bus->requests(FakeDfu::DNLOAD).empty());
    EXPECT_TRUE(scope.bus->allReleased());
}

TEST(DfuService, AFileForAnotherDeviceSendsNothing)
{
    BusScope scope;
    FakeDfu::DeviceSpec spec;
    spec.runtime = {0x2A11, 0x0042, 0x0100};
    scope.bus->attach(spec);
    TempFile file(withSuffix(counting(400), pedal));
    EXPECT_EQ(dfu::downloadService(file.path()), 74);
    EXPECT_TRUE(scope.bus->requests().empty());
    EXPECT_TRUE(scope.bus->allReleased());
}

TEST(DfuService, ALibusbContextThatCannotStartGivesSeventyFour)
{
    BusScope scope;
    scope.bus->attach(dfuModeDevice());
    scope.bus->refuseContext(true);
    TempFile file(withSuffix(counting(100), inDfuMode));
    EXPECT_EQ(dfu::downloadService(file.path()), 74);
    EXPECT_TRUE(scope.bus->allReleased());
}

namespace {

QStringList qtWarnings;
void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        qtWarnings << text;
}

} // namespace

TEST(DfuService, TheApplicationsServicesRunTheTransportAndLogItsWarnings)
{
    BusScope scope;
    FakeDfu::Device& device = scope.bus->attach(dfuModeDevice());
    const PlatformServices services = linuxPlatformServices();
    ASSERT_TRUE(services.dfu);
    qtWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepWarning);

    TempFile file(withSuffix(counting(100), inDfuMode));
    EXPECT_EQ(services.dfu(file.path()), 0);
    EXPECT_TRUE(device.manifested());
    EXPECT_EQ(services.dfu("/nonexistent/boot.dfu"), 74);

    qInstallMessageHandler(previous);
    EXPECT_EQ(qtWarnings,
              QStringList{"The USB DFU download of /nonexistent/boot.dfu stopped: the file or the device was refused"});
}

TEST(DfuService, TheUpdaterDownloadsThroughItsSlotAndTriesThreeTimes)
{
    Platform::ScopedServices services([](PlatformServices& s) { s.dfu = dfu::downloadService; });
    Updater::FirmwareUpdater updater;
    {
        BusScope scope;
        FakeDfu::Device& device = scope.bus->attach(dfuModeDevice());
        const Bytes payload = counting(5000);
        TempFile file(withSuffix(payload, inDfuMode));
        EXPECT_EQ(updater.downloadDFU(file.path()), 3);
        EXPECT_EQ(device.received(), payload);
        EXPECT_TRUE(dfu_global::memoryWasErased);
    }
    {
        BusScope scope;
        FakeDfu::DeviceSpec spec = dfuModeDevice();
        spec.stallBlock = 0;
        scope.bus->attach(spec);
        TempFile file(withSuffix(counting(5000), inDfuMode));
        dfu_global::memoryWasErased = true;
        EXPECT_EQ(updater.downloadDFU(file.path()), 0);
        EXPECT_EQ(scope.bus->requests(FakeDfu::DNLOAD).size(), 3u);
        // The last attempt's answer: the refused block touched nothing.
        EXPECT_FALSE(dfu_global::memoryWasErased);
        EXPECT_TRUE(scope.bus->allReleased());
    }
}

// Two update jobs asking at once: the second download waits for the first.
TEST(DfuMain, OneDownloadRunsAtATime)
{
    BusScope scope;
    FakeDfu::DeviceSpec spec = dfuModeDevice();
    spec.transferSize = 64;
    FakeDfu::Device& device = scope.bus->attach(spec);
    const Bytes payload = counting(4000);
    TempFile file(withSuffix(payload, inDfuMode));
    int results[2] = {-1, -1};
    std::thread other([&] { results[1] = dfu::dfu_main(file.path().c_str()); });
    results[0] = dfu::dfu_main(file.path().c_str());
    other.join();
    EXPECT_EQ(results[0], 0);
    EXPECT_EQ(results[1], 0);
    EXPECT_EQ(device.received(), payload);
    // Each call's requests stand together: its blocks run from 0 without the other's between.
    std::vector<int> blocks;
    for (const auto& [block, length] : downloads(*scope.bus))
        blocks.push_back(block);
    ASSERT_EQ(blocks.size(), 2 * (payload.size() / 64 + 2));
    for (std::size_t i = 0; i < blocks.size(); ++i)
        EXPECT_EQ(blocks[i], static_cast<int>(i % (blocks.size() / 2))) << i;
    EXPECT_TRUE(scope.bus->allReleased());
}
