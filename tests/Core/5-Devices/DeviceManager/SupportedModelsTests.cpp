/*
 * Pins the default device settings to an exact table from model code to factory function. The size
 * check rules out extra codes, and the loop checks that each expected code is present and holds
 * the expected factory.
 */
#include "DeviceManager/Discovery/DeviceFactory.h"
#include "DeviceManager/DeviceManager.h"

#include <gtest/gtest.h>

#include <map>

namespace {

TEST(SupportedModels, DefaultSettingsMakeADeviceForTheseModelCodesOnly)
{
    using Factory =
        std::shared_ptr<DC::BaseDevice> (*)(std::shared_ptr<MidiDevice>, std::shared_ptr<Process>, DeviceFactory::Host);
    const Factory kavrinth = &DeviceFactory::createKavrinth;
    const Factory json = &DeviceFactory::create;
    const std::map<std::uint16_t, Factory> expected{
        {0x1201, kavrinth}, {0x1202, kavrinth}, {0x1203, kavrinth}, {0x1303, json}, {0x1304, json},
        {0x1702, json},     {0x1703, json},     {0x1705, json},     {0x1706, json}, {0x1707, json},
        {0x1801, json},     {0x1802, json},     {0x1901, json},
    };
    const auto settings = DeviceManagerSettingsDefault();
    ASSERT_EQ(settings.supportedDevices.size(), expected.size());
    for (const auto& [fidpid, factory] : expected) {
        const auto found = settings.supportedDevices.find(fidpid);
        ASSERT_NE(found, settings.supportedDevices.end()) << std::hex << fidpid;
        // target gives null unless the std::function holds exactly this function pointer type, so
        // an entry wrapped in a lambda fails here even if it calls the right factory.
        const Factory* held = found->second.target<Factory>();
        ASSERT_NE(held, nullptr) << std::hex << fidpid;
        EXPECT_EQ(*held, factory) << std::hex << fidpid;
    }
}

} // namespace
