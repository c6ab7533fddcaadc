#include "DfuTestSupport.h"

#include "SystemLayer/dfu/libusb/dfu.h"
#include "SystemLayer/dfu/libusb/quirks.h"

#include <gtest/gtest.h>

using namespace DfuTest;
using FakeDfu::DescriptorPlace;

namespace {

// Probes the bus with criteria that match anything; the records stay in dfu_root.
class DfuProbe : public ::testing::Test {
protected:
    void SetUp() override { matchAnything(); }
    void TearDown() override
    {
        dfu::disconnect_devices();
        if (context)
            scope.bus->exit(context);
        EXPECT_TRUE(scope.bus->allReleased());
    }

    std::vector<dfu::dfu_if*> probe()
    {
        if (!context)
            scope.bus->init(&context);
        dfu::probe_devices(context);
        std::vector<dfu::dfu_if*> found;
        for (dfu::dfu_if* r = dfu::dfu_root; r; r = r->next)
            found.push_back(r);
        return found;
    }

    BusScope scope;
    libusb_context* context = nullptr;
};

} // namespace

TEST_F(DfuProbe, ARunTimeInterfaceIsFoundWithTheDfuModeBitClear)
{
    FakeDfu::DeviceSpec spec;
    spec.transferSize = 512;
    scope.bus->attach(spec);
    const auto found = probe();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_FALSE(found[0]->interface_flags & dfu::DFU_IFF_DFU);
    EXPECT_TRUE(found[0]->interface_flags & dfu::DFU_IFF_ALT);
    EXPECT_EQ(found[0]->interface_number, 1);
    EXPECT_EQ(found[0]->vendor_id, 0x1FB9);
    EXPECT_EQ(found[0]->product_id, 0x1304);
    EXPECT_EQ(found[0]->functional_descriptor.wTransferSize, 512);
    EXPECT_EQ(found[0]->interface_name, "DFU runtime");
    EXPECT_EQ(found[0]->serial_number, "PEDAL01");
    EXPECT_EQ(found[0]->ep0_max_packet, 64);
}

TEST_F(DfuProbe, AConfigurationDescriptorServesEveryAlternateSetting)
{
    FakeDfu::DeviceSpec spec = dfuModeDevice();
    spec.place = DescriptorPlace::Configuration;
    spec.transferSize = 2048;
    spec.altNames = {u"@Internal Flash  /0x08000000/04*016Kg", u"@Option Bytes  /0x1FFFF800/01*016 e"};
    scope.bus->attach(spec);
    const auto found = probe();
    ASSERT_EQ(found.size(), 2u);
    for (int alt = 0; alt < 2; ++alt) {
        EXPECT_TRUE(found[alt]->interface_flags & dfu::DFU_IFF_DFU);
        EXPECT_EQ(found[alt]->alternate_setting, alt);
        EXPECT_EQ(found[alt]->functional_descriptor.wTransferSize, 2048);
        EXPECT_EQ(found[alt]->functional_descriptor.bcdDFUVersion, 0x0110);
    }
    EXPECT_EQ(found[1]->interface_name, "@Option Bytes  /0x1FFFF800/01*016 e");
}

TEST_F(DfuProbe, ADescriptorIsAskedForWhenNoListHoldsOne)
{
    FakeDfu::DeviceSpec spec = dfuModeDevice();
    spec.place = DescriptorPlace::RequestOnly;
    spec.transferSize = 256;
    scope.bus->attach(spec);
    const auto found = probe();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->functional_descriptor.wTransferSize, 256);
    EXPECT_EQ(scope.bus->count("descriptor"), 1);
    EXPECT_TRUE(scope.warnings.lines().empty());
}

TEST_F(DfuProbe, NoDescriptorAnywhereGivesVersionOneAndNoTransferSize)
{
    FakeDfu::DeviceSpec spec = dfuModeDevice();
    spec.place = DescriptorPlace::Nowhere;
    scope.bus->attach(spec);
    const auto found = probe();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(scope.warnings.count("Device has DFU interface, but has no DFU functional descriptor"), 1);
    EXPECT_EQ(found[0]->functional_descriptor.bLength, 7);
    EXPECT_EQ(found[0]->functional_descriptor.bcdDFUVersion, 0x0100);
    EXPECT_EQ(found[0]->functional_descriptor.wTransferSize, 0);
}

TEST_F(DfuProbe, ShortDescriptorsAreNormalised)
{
    struct Case {
        std::uint8_t length;
        std::uint16_t transferSize;
    };
    for (const Case c : {Case{7, 1024}, Case{8, 0}}) {
        FakeDfu::DeviceSpec spec = dfuModeDevice();
        spec.descriptorLength = c.length;
        spec.dfuVersion = 0x011A;
        scope.bus->attach(spec);
    }
    const auto found = probe();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->functional_descriptor.wTransferSize, 1024);
    EXPECT_EQ(found[1]->functional_descriptor.wTransferSize, 0);
    for (const auto* record : found)
        EXPECT_EQ(record->functional_descriptor.bcdDFUVersion, 0x0100);
}

TEST_F(DfuProbe, OneBoardIsForcedToVersionOnePointOneByItsRelease)
{
    for (std::uint16_t release : {0x0200, 0x0201}) {
        FakeDfu::DeviceSpec spec = dfuModeDevice();
        spec.dfu = {0x1EAF, 0x0003, release};
        spec.dfuVersion = 0x011A;
        scope.bus->attach(spec);
    }
    const auto found = probe();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->functional_descriptor.bcdDFUVersion, 0x0110);
    EXPECT_EQ(found[1]->functional_descriptor.bcdDFUVersion, 0x011A);
}

TEST_F(DfuProbe, StringsBecomeLatinTextAndOverlongLengthsArePatched)
{
    FakeDfu::DeviceSpec spec = dfuModeDevice();
    spec.serial = u"AB\u0416C\u00E9";
    spec.altNames = {u"@Flash/0x08000000/04*016Kg"};
    scope.bus->attach(spec);
    spec.patchedStringLength = true;
    spec.serial = u"XY";
    scope.bus->attach(spec);
    const auto found = probe();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->serial_number, "AB?C\xE9");
    EXPECT_EQ(found[1]->serial_number, "XY");
    EXPECT_EQ(found[1]->interface_name, "@Flash/0x08000000/04*016Kg");
    EXPECT_EQ(scope.warnings.count("Patching string descriptor 1 length (was 12, received 6)"), 1);
}

TEST_F(DfuProbe, TwoDevicesGiveTwoRecordsInBusOrder)
{
    scope.bus->attach(dfuModeDevice());
    FakeDfu::DeviceSpec second = dfuModeDevice();
    second.dfu.product = 0xDF20;
    scope.bus->attach(second);
    const auto found = probe();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->product_id, 0xDF13);
    EXPECT_EQ(found[1]->product_id, 0xDF20);
    EXPECT_LT(found[0]->device_address, found[1]->device_address);
}

TEST_F(DfuProbe, CriteriaFilterRunTimeAndDfuModeInterfacesApart)
{
    scope.bus->attach(FakeDfu::DeviceSpec{});
    scope.bus->attach(dfuModeDevice());
    dfu::match_vendor = 0x1234;
    const auto found = probe();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found[0]->interface_flags & dfu::DFU_IFF_DFU);
}

TEST_F(DfuProbe, AFiveByteStatusLeavesThePresetRecord)
{
    FakeDfu::DeviceSpec spec = dfuModeDevice();
    spec.shortStatus = true;
    scope.bus->attach(spec);
    const auto found = probe();
    ASSERT_EQ(found.size(), 1u);
    ASSERT_EQ(scope.bus->open(found[0]->usb_device, &found[0]->device_handle), 0);
    dfu::dfu_status status{0, 99, 0, 7};
    EXPECT_EQ(dfu::dfu_get_status(found[0], &status), 5);
    EXPECT_EQ(status.bStatus, 14);
    EXPECT_EQ(status.bState, dfu::DFU_STATE_dfuERROR);
    EXPECT_EQ(status.bwPollTimeout, 0u);
    EXPECT_EQ(status.iString, 0);
    scope.bus->close(found[0]->device_handle);
}

TEST(DfuNames, StatesStatusesAndQuirks)
{
    EXPECT_STREQ(dfu::dfu_state_to_string(0), "appIDLE");
    EXPECT_STREQ(dfu::dfu_state_to_string(8), "dfuMANIFEST-WAIT-RESET");
    EXPECT_STREQ(dfu::dfu_state_to_string(11), "");
    EXPECT_STREQ(dfu::dfu_status_to_string(15), "Device stalled an unexpected request");
    EXPECT_STREQ(dfu::dfu_status_to_string(16), "INVALID");

    struct Case {
        std::uint16_t vendor, product, release, quirks;
    };
    for (const Case c :
         {Case{0x1D50, 0x5117, 0x0001, dfu::QUIRK_POLLTIMEOUT}, Case{0x1457, 0x5126, 0x0001, dfu::QUIRK_POLLTIMEOUT},
          Case{0x1D50, 0x5127, 0x0001, 0}, Case{0x16C0, 0x076B, 0x1234, dfu::QUIRK_POLLTIMEOUT},
          Case{0x0908, 0x02C4, 0x0000, dfu::QUIRK_POLLTIMEOUT}, Case{0x0908, 0x02C4, 0x0001, 0},
          Case{0x0763, 0x2806, 0x0100, dfu::QUIRK_POLLTIMEOUT},
          Case{0x28E9, 0x0189, 0x0100, dfu::QUIRK_UTF8_SERIAL | dfu::QUIRK_DFUSE_LAYOUT | dfu::QUIRK_DFUSE_LEAVE}})
        EXPECT_EQ(dfu::get_quirks(c.vendor, c.product, c.release), c.quirks)
            << std::hex << c.vendor << ":" << c.product;
}

TEST(DfuNames, AFixedPollTimeoutReplacesTheDevicesOwn)
{
    BusScope scope;
    matchAnything();
    FakeDfu::DeviceSpec spec = dfuModeDevice();
    spec.dfu = {0x0763, 0x2806, 0x0100};
    spec.pollTimeout = 400;
    scope.bus->attach(spec);
    libusb_context* context = nullptr;
    scope.bus->init(&context);
    dfu::probe_devices(context);
    ASSERT_NE(dfu::dfu_root, nullptr);
    ASSERT_EQ(scope.bus->open(dfu::dfu_root->usb_device, &dfu::dfu_root->device_handle), 0);
    dfu::dfu_status status{};
    EXPECT_EQ(dfu::dfu_get_status(dfu::dfu_root, &status), 6);
    EXPECT_EQ(status.bwPollTimeout, 5u);
    scope.bus->close(dfu::dfu_root->device_handle);
    dfu::disconnect_devices();
    scope.bus->exit(context);
}

TEST(DfuNames, AZeroLengthDescriptorEndsTheWalk)
{
    Warnings warnings;
    const std::uint8_t list[] = {9, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0x21};
    std::uint8_t out[9] = {};
    EXPECT_EQ(dfu::find_descriptor(list, sizeof(list), 0x21, out, sizeof(out)), -1);
    EXPECT_EQ(warnings.count("Invalid descriptor list"), 1);
    const std::uint8_t good[] = {9, 4, 0, 0, 0, 0, 0, 0, 0, 7, 0x21, 1, 2, 3, 4, 5};
    EXPECT_EQ(dfu::find_descriptor(good, sizeof(good), 0x21, out, sizeof(out)), 7);
    EXPECT_EQ(out[2], 1);
}
