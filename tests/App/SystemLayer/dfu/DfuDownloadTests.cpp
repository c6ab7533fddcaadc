#include "DfuTestSupport.h"

#include "SystemLayer/dfu/libusb/dfu.h"
#include "SystemLayer/dfu/libusb/dfu_main.h"
#include "SystemLayer/dfu/libusb/dfuse.h"
#include "SystemLayer/dfu/libusb/dfuse_mem.h"

#include <gtest/gtest.h>

using namespace DfuTest;
using namespace DfuFiles;
using Blocks = std::vector<std::pair<int, int>>;

namespace {

int download(const Bytes& bytes)
{
    TempFile file(bytes);
    return dfu::dfu_main(file.path().c_str());
}

// Consecutive repeats dropped: a report can repeat when the clock's second turns.
std::vector<float> distinct(const std::vector<float>& fractions)
{
    std::vector<float> kept;
    for (float f : fractions)
        if (kept.empty() || kept.back() != f)
            kept.push_back(f);
    return kept;
}

} // namespace

TEST(DfuPlain, APayloadOfOneTransferSizeIsOneBlockAndTheEmptyOne)
{
    BusScope scope;
    FakeDfu::DeviceSpec spec = dfuModeDevice();
    spec.transferSize = 256;
    FakeDfu::Device& device = scope.bus->attach(spec);
    const Bytes payload = counting(256);
    EXPECT_EQ(download(withSuffix(payload)), 0);
    EXPECT_EQ(downloads(*scope.bus), (Blocks{{0, 256}, {1, 0}}));
    EXPECT_EQ(device.received(), payload);
    EXPECT_TRUE(device.manifested());
    EXPECT_TRUE(scope.bus->allReleased());
}

TEST(DfuPlain, BlocksFollowTheTransferSizeAndReportProgress)
{
    BusScope scope;
    Progress progress;
    FakeDfu::DeviceSpec spec = dfuModeDevice();
    spec.transferSize = 256;
    FakeDfu::Device& device = scope.bus->attach(spec);
    // The prefix travels as part of the payload.
    Bytes payload = counting(1000);
    payload[0] = 0x1A;
    payload[1] = 0x3F;
    EXPECT_EQ(download(withSuffix(payload)), 0);
    EXPECT_EQ(downloads(*scope.bus), (Blocks{{0, 256}, {1, 256}, {2, 256}, {3, 232}, {4, 0}}));
    EXPECT_EQ(device.received(), payload);
    EXPECT_EQ(distinct(progress.fractions()), (std::vector<float>{0.0f, 0.256f, 0.512f, 0.768f, 1.0f}));
}

TEST(DfuPlain, ABusyDeviceIsPolledAgainAfterItsPollTimeout)
{
    BusScope scope;
    FakeDfu::DeviceSpec spec = dfuModeDevice();
    spec.transferSize = 512;
    spec.busyPolls = 1;
    spec.pollTimeout = 50;
    scope.bus->attach(spec);
    EXPECT_EQ(download(withSuffix(counting(1024))), 0);
    // Per block: DNBUSY (then a 50 ms wait), DNLOAD-IDLE; the entry's and the manifestation's own.
    EXPECT_EQ(scope.bus->requests(FakeDfu::GETSTATUS).size(), 1u + 2 * 2 + 1);
    EXPECT_GE(scope.waits.count(ms(50)), 2);
}

TEST(DfuPlain, AFailedBlockEndsTheDownloadWithoutTheEmptyBlock)
{
    BusScope scope;
    FakeDfu::DeviceSpec spec = dfuModeDevice();
    spec.transferSize = 256;
    spec.failAtBlock = 1;
    scope.bus->attach(spec);
    EXPECT_EQ(download(withSuffix(counting(1000))), 74);
    EXPECT_EQ(downloads(*scope.bus), (Blocks{{0, 256}, {1, 256}}));
    EXPECT_TRUE(scope.bus->allReleased());
}

TEST(DfuPlain, ManifestationIsPolledOnceASecondUntilItEnds)
{
    BusScope scope;
    FakeDfu::DeviceSpec spec = dfuModeDevice();
    spec.manifestPolls = 3;
    FakeDfu::Device& device = scope.bus->attach(spec);
    EXPECT_EQ(download(withSuffix(counting(100))), 0);
    EXPECT_EQ(scope.waits.count(Updater::Timing::current().dfuManifestPoll), 3);
    EXPECT_TRUE(device.manifested());
}

TEST(DfuPlain, ADeviceThatWaitsForAResetIsResetAndMayVanish)
{
    for (bool vanish : {false, true}) {
        BusScope scope;
        FakeDfu::DeviceSpec spec = dfuModeDevice();
        spec.attributes = FakeDfu::canDownload;
        spec.vanishOnReset = vanish;
        scope.bus->attach(spec);
        EXPECT_EQ(download(withSuffix(counting(100))), 0) << vanish;
        EXPECT_EQ(scope.bus->count("reset"), 1) << vanish;
    }
}

TEST(DfuSe, PagesAreErasedOnceAndBlocksGoToTheAddressPointer)
{
    BusScope scope;
    Progress progress;
    FakeDfu::Device& device = scope.bus->attach(dfuseDevice());
    const Bytes first = counting(3000);
    // Starts inside the page where the first element ends.
    const Bytes second = counting(1000, 0x55);
    EXPECT_EQ(download(dfuseFile({{0, {{0x08000000, first}, {0x08000000 + 3000, second}}}})), 0);

    EXPECT_EQ(device.erasedPages(), (std::vector<std::uint32_t>{0x08000000, 0x08000400, 0x08000800, 0x08000C00}));
    const auto blocks = downloads(*scope.bus);
    Blocks data;
    for (const auto& [block, length] : blocks)
        if (block == 2)
            data.emplace_back(block, length);
    EXPECT_EQ(data, (Blocks{{2, 2048}, {2, 952}, {2, 1000}}));
    EXPECT_EQ(device.flash(0x08000000, 3000), first);
    EXPECT_EQ(device.flash(0x08000000 + 3000, 1000), second);
    // Ends back in dfuIDLE, without a leave request.
    EXPECT_EQ(device.state(), FakeDfu::dfuIDLE);
    EXPECT_EQ(scope.bus->requests(FakeDfu::ABORT).size(), 1u);
    const auto fractions = progress.fractions();
    ASSERT_FALSE(fractions.empty());
    EXPECT_EQ(fractions.back(), 1.0f);
    EXPECT_TRUE(scope.bus->allReleased());
}

TEST(DfuSe, ImagesForOtherAlternateSettingsAreSkippedAndLeftoverBytesReported)
{
    BusScope scope;
    FakeDfu::Device& device = scope.bus->attach(dfuseDevice());
    const Bytes kept = counting(100);
    EXPECT_EQ(download(dfuseFile({{1, {{0x08001000, counting(64)}}}, {0, {{0x08000000, kept}}}}, {}, {1, 2, 3, 4})), 0);
    EXPECT_EQ(scope.warnings.count("No alternate setting 1 (skipping elements)"), 1);
    EXPECT_EQ(scope.warnings.count("4 bytes leftover"), 1);
    EXPECT_EQ(device.erasedPages(), (std::vector<std::uint32_t>{0x08000000}));
    EXPECT_EQ(device.flash(0x08000000, 100), kept);
}

TEST(DfuSe, AnEraseAnsweredAtOnceFails)
{
    BusScope scope;
    FakeDfu::DeviceSpec spec = dfuseDevice();
    spec.commandsAnsweredAtOnce = true;
    scope.bus->attach(spec);
    EXPECT_THROW(download(dfuseFile({{0, {{0x08000000, counting(100)}}}})), std::exception);
    EXPECT_EQ(scope.warnings.count("DFU state(5) = dfuDNLOAD-IDLE, status(0) = No error condition is present"), 1);
    EXPECT_TRUE(scope.bus->allReleased());
}

TEST(DfuSe, UpToThreeStallsAfterAnEraseAreWaitedFor)
{
    for (int stalls : {3, 4}) {
        BusScope scope;
        FakeDfu::DeviceSpec spec = dfuseDevice();
        spec.stallsAfterErase = stalls;
        spec.pollTimeout = 20;
        FakeDfu::Device& device = scope.bus->attach(spec);
        const Bytes data = counting(100);
        const Bytes file = dfuseFile({{0, {{0x08000000, data}}}});
        if (stalls == 3) {
            EXPECT_EQ(download(file), 0);
            EXPECT_EQ(device.flash(0x08000000, 100), data);
            EXPECT_GE(scope.waits.count(ms(20)), 4);
        } else {
            EXPECT_THROW(download(file), std::exception);
        }
    }
}

TEST(DfuSe, WritesOutsideWriteableMemoryAndMalformedFilesAreRefused)
{
    struct Case {
        const char* what;
        Bytes file;
    };
    Bytes notDfuse = dfuseBody({{0, {{0x08000000, counting(10)}}}});
    notDfuse[0] = 'X';
    Bytes oversized = dfuseBody({{0, {{0x08000000, counting(10)}}}});
    oversized[11 + 274 + 4] = 0xFF;
    Bytes badVersion = dfuseBody({{0, {{0x08000000, counting(10)}}}});
    badVersion[5] = 0x02;
    const Case cases[] = {
        {"beyond the flash", dfuseFile({{0, {{0x08004000, counting(10)}}}})},
        {"starts before the flash", dfuseFile({{0, {{0x07FFFFF0, counting(32)}}}})},
        {"no DfuSe prefix", withSuffix(notDfuse, {.dfuVersion = 0x011A})},
        {"format version 2", withSuffix(badVersion, {.dfuVersion = 0x011A})},
        {"element larger than the file", withSuffix(oversized, {.dfuVersion = 0x011A})},
        {"too short", withSuffix(counting(200), {.dfuVersion = 0x011A})},
        {"a plain image", withSuffix(counting(400))},
    };
    for (const Case& c : cases) {
        BusScope scope;
        scope.bus->attach(dfuseDevice());
        EXPECT_THROW(download(c.file), std::exception) << c.what;
        EXPECT_TRUE(scope.bus->requests(FakeDfu::DNLOAD).empty()) << c.what;
        EXPECT_TRUE(scope.bus->allReleased()) << c.what;
    }
}

TEST(DfuSe, AnErasableSegmentWithoutPageSizeIsRefusedBeforeAnyRequest)
{
    dfu::memsegment segment{0x08000000, 0x08000FFF, 0, dfu::DFUSE_ERASABLE | dfu::DFUSE_WRITEABLE, nullptr};
    dfu::dfu_if dif{};
    dif.memory_layout = &segment;
    unsigned char data[16] = {};
    EXPECT_THROW(dfu::dfuse_dnload_element(&dif, 0x08000000, sizeof(data), data, 2048), std::exception);
}
