/*
 * Builds devices through DeviceFactory on a simulated connection and checks what they derive from
 * it. The model name given to the rig decides the model record, and the updater setup combines the
 * device's identity with the names and indexes of the rig's two ports.
 */
#include "DeviceManager/DCDevice.h"
#include "DeviceManager/DeviceFactory.h"
#include "Updater/UpdaterSetup.h"

#include "Core/DeviceManager/MidiDevice/ConnectionRig.h"

#include <gtest/gtest.h>

using namespace WireTest;

namespace {

std::shared_ptr<DC::DCDevice> deviceOn(ConnectionRig& rig)
{
    // The cast yields null if the factory returns some other kind of device, so the tests depend
    // on models that give a DCDevice.
    return std::dynamic_pointer_cast<DC::DCDevice>(DeviceFactory::create(rig.device, nullptr));
}

} // namespace

TEST(DCDevice, ConnectedPedalHasItsModelRecord)
{
    struct Case {
        const char* model;
        DC::DeviceType record;
    };
    // A model name need not match its record's name: "Gallowby" is expected to resolve to Halvorn.
    for (const Case c :
         {Case{"Ruvenna", DC::Ruvenna}, Case{"Gallowby", DC::Halvorn}, Case{"Cendral JQ", DC::CendralJQ}}) {
        SCOPED_TRACE(c.model);
        ConnectionRig rig(c.model);
        const auto device = deviceOn(rig);
        ASSERT_TRUE(device->DeviceInfo());
        EXPECT_EQ(device->DeviceInfo()->deviceType, c.record);
    }
}

TEST(DCDevice, UpdaterSetupCarriesIdentityAndPorts)
{
    ConnectionRig rig("Ruvenna");
    rig.device->setSerialNumber("12345A6B7C01");
    const auto device = deviceOn(rig);
    device->setName("Ruvenna");
    const auto setup = device->getUpdaterSetup();
    ASSERT_TRUE(setup);
    EXPECT_FALSE(setup->allDevices);
    EXPECT_EQ(setup->fidpid, 0x1304);
    EXPECT_EQ(setup->deviceName, "Ruvenna");
    // The setup's serial number is read as a range of characters, so a string is built from it for
    // the comparison.
    EXPECT_EQ(std::string(setup->serialNumber.begin(), setup->serialNumber.end()), "12345A6B7C01");
    EXPECT_EQ(setup->inPortName, rig.in->address().name);
    EXPECT_EQ(setup->inPortNumber, rig.in->address().index);
    EXPECT_EQ(setup->outPortName, rig.out->address().name);
    EXPECT_EQ(setup->outPortNumber, rig.out->address().index);
}
