#include "Support/DfuFiles.h"
#include "UpdateFlowSupport.h"
#include "Updater/Connection.h"
#include "Updater/DeviceInfo.h"
#include "Updater/FwUpdateViewController.h"
#include "Updater/import/DfuFile.h"
#include "Updater/plugins/Kavrinth/DcMidiTrigger.h"

#include <gtest/gtest.h>

using namespace Updater;
using namespace UpdateFlow;

namespace {

// Answers every send through the trigger with a fixed reply, or not at all.
class AnsweringConnection final : public Connection {
public:
    explicit AnsweringConnection(std::vector<std::uint8_t> reply) : reply_(std::move(reply)) {}
    bool sendAndWait(const std::vector<std::uint8_t>& message, std::vector<std::uint8_t>*, int) override
    {
        sent.push_back(message);
        return false;
    }
    bool sendAndWait(const std::vector<std::uint8_t>& message, const std::shared_ptr<DcMidiTrigger>& trigger,
                     int timeoutMs, bool) override
    {
        sent.push_back(message);
        trigger->setLastSent(message);
        if (!reply_.empty())
            trigger->push(reply_);
        return trigger->wait(reply_.empty() ? 0 : timeoutMs);
    }
    void deactivate() override {}
    bool isConnectionOpened() override { return true; }
    void debugPrint() override {}

    std::vector<std::vector<std::uint8_t>> sent;

private:
    std::vector<std::uint8_t> reply_;
};

std::vector<std::uint8_t> bootReply(std::uint8_t beta, std::uint8_t major, std::uint8_t tens, std::uint8_t units)
{
    return {0xF0, 0x00, 0x01, 0x55, 0x13, 0x04, 0x32, beta, major, tens, units, 0xF7};
}

} // namespace

TEST(BootCodeStep, TheDeviceAnswerOrItsModeTellsWhetherNewBootCodeIsNeeded)
{
    const Version::Revision file{1, 5, 0, false};
    struct Case {
        const char* what;
        std::vector<std::uint8_t> reply;
        std::uint8_t product;
        bool needed;
    } cases[] = {
        {"the same version", bootReply(0x00, 1, 0, 5), 0x04, false},
        {"a beta of it", bootReply(0x39, 1, 0, 5), 0x04, true},
        {"version 1.10", bootReply(0x00, 1, 1, 0), 0x04, true},
        {"no reply, in the bootloader", {}, 0x44, true},
        {"no reply, in the application", {}, 0x04, false},
    };
    for (const auto& c : cases) {
        auto connection = std::make_shared<AnsweringConnection>(c.reply);
        auto device = std::make_shared<DeviceInfo>(connection);
        device->family = 0x13;
        device->product = c.product;
        FwUpdateViewController machine;
        EXPECT_EQ(machine.checkIsBootUpdateNeed(device, file), c.needed) << c.what;
        ASSERT_EQ(connection->sent.size(), 1u) << c.what;
        EXPECT_EQ(connection->sent[0], (std::vector<std::uint8_t>{0xF0, 0x00, 0x01, 0x55, 0x13, c.product, 0x32, 0xF7}))
            << c.what;
    }
}

TEST(BootCodeStep, DfuFilesAreCheckedBySuffixCrcAndDfuseStructure)
{
    using namespace DfuFiles;
    const Bytes good = dfuseFile({{0, {{0x08000000, counting(64)}}}});
    Bytes badCrc = good;
    badCrc[20] ^= 0x01;
    // An element that claims more bytes than the image holds, with a valid suffix.
    Bytes body = dfuseBody({{0, {{0x08000000, counting(64)}}}});
    body[11 + 274 + 4] = 0xFF;
    Suffix dfuse;
    dfuse.dfuVersion = 0x011A;
    const auto identity = [](std::uint16_t vendor, std::uint16_t product) {
        Suffix suffix;
        suffix.vendor = vendor;
        suffix.product = product;
        return suffix;
    };
    struct Case {
        const char* what;
        Bytes bytes;
        bool accepted;
    } cases[] = {
        {"a DfuSe file", good, true},
        {"a plain image with a suffix", withSuffix(counting(100)), true},
        {"a changed byte", badCrc, false},
        {"no suffix", counting(100), false},
        {"too short", Bytes(15, 0), false},
        {"an element past the end", withSuffix(body, dfuse), false},
        {"DfuSe without its prefix", withSuffix(counting(400), dfuse), false},
        {"a suffix for any device (ids 0xFFFF)", withSuffix(counting(100), identity(0xFFFF, 0xFFFF)), false},
        {"a suffix for any product", withSuffix(counting(100), identity(0x1FB9, 0xFFFF)), false},
        {"a suffix for any vendor", withSuffix(counting(100), identity(0xFFFF, 0x1304)), false},
    };
    for (const auto& c : cases) {
        TempFile file(c.bytes);
        EXPECT_EQ(checkDfuFile(file.path()).empty(), c.accepted) << c.what << ": " << checkDfuFile(file.path());
    }
    EXPECT_FALSE(checkDfuFile("/nonexistent/boot.dfu").empty());
}

// A damaged boot-code file is refused before the device is told anything; the
// text it leaves makes the next state-machine flow fail right after its start.
TEST(BootCodeStep, ADamagedFileNeverSwitchesTheDeviceAndFailsTheNextFlow)
{
    MachineRig rig;
    rig.plug("Ruvenna");
    rig.ready();
    DfuFiles::Bytes damaged = DfuFiles::dfuseFile({{0, {{0x08000000, DfuFiles::counting(64)}}}});
    damaged[30] ^= 0x10;
    DFUData dfu;
    dfu.path = rig.dir.write("1304_0120_fwb.dfu", std::vector<unsigned char>(damaged.begin(), damaged.end()));
    EXPECT_FALSE(rig.machine.doDFUUpdate(rig.esn(), dfu));
    EXPECT_EQ(rig.machine._errorText, "doDFUUpdate: DFU downloading was failed ");
    EXPECT_EQ(count(*rig.pedal, isUpdateTraffic), 0u);

    const auto file = rig.image("Ruvenna", "0120");
    EXPECT_FALSE(rig.server({file}));
    EXPECT_EQ(rig.machine.stateTrail(), std::vector<int>{-1});
    EXPECT_EQ(count(*rig.pedal, isUpdateTraffic), 0u);
}
