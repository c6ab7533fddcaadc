/*
 * Checks that profiles, device classes and source files stay in step. The first test goes through
 * the codes the device manager supports and then makes a virtual pedal of each registered model,
 * expecting a matching profile every time. The second looks up on disk each file that a profile
 * names.
 */
#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/DeviceManager.h"
#include "DeviceManager/Discovery/DeviceFactory.h"
#include "Profiles/ModelProfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

// Each file the profile names, with what it is.
std::vector<std::pair<const char*, const char*>> namedFiles(const DC::ModelFiles& files)
{
    // The pairs only point at the texts in the profile. An empty path means the model has no such
    // file.
    return {{"document", files.document},
            {"state tables", files.stateTables},
            {"editor layout", files.editorLayout},
            {"3D look", files.look3D},
            {"updater plug-in", files.updaterPlugin},
            {"simulator model", files.simulatorModel}};
}

TEST(ModelFiles, EveryModelTheDeviceManagerMakesHasAProfile)
{
    // The pedals it makes of what it finds on the ports.
    const auto settings = DeviceManagerSettingsDefault();
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(settings.supportedDevices.empty());
    for (const auto& [fidpid, factory] : settings.supportedDevices) {
        const auto type = DC::DeviceTypes::DeviceTypeFromFidpid(fidpid);
        ASSERT_NE(type, DC::None) << std::hex << fidpid;
        EXPECT_EQ(DC::profileOfFidpid(fidpid).type, type) << std::hex << fidpid;
    }
    // And the virtual pedals, of every model the registry holds.
    std::size_t made = 0;
    for (const auto group :
         {DC::ModelGroup::Kavrinth, DC::ModelGroup::Compact, DC::ModelGroup::JQ, DC::ModelGroup::Other})
        for (const auto type : DC::DeviceTypes::devicesOf(group)) {
            const auto device = DeviceFactory::createVirtualPedal(type, 1);
            ASSERT_TRUE(device) << DC::DeviceTypes::getName(type, false);
            EXPECT_EQ(DC::profileOf(device->deviceType()).type, type) << DC::DeviceTypes::getName(type, false);
            // Called before the pedal is released at the end of each round.
            device->stopInteractions();
            ++made;
        }
    // A model left out of all four groups is never made, and the count then falls short of the
    // profiles.
    EXPECT_EQ(made, DC::allProfiles().size());
}

TEST(ModelFiles, EveryFileAProfileNamesExists)
{
    // The profiles hold paths relative to the source tree, so the tree must be present where the
    // test runs.
    const std::filesystem::path root = ORVEL_SOURCE_ROOT;
    for (const DC::ModelProfile* profile : DC::allProfiles()) {
        const std::string model = DC::DeviceTypes::getName(profile->type, false);
        for (const auto& [what, path] : namedFiles(profile->files)) {
            if (*path == '\0')
                continue;
            EXPECT_TRUE(std::filesystem::is_regular_file(root / path)) << model << "'s " << what << ": " << path;
        }
        // A model has an editor when it names the layout's file, and only then.
        EXPECT_EQ(*profile->files.editor != '\0', *profile->files.editorLayout != '\0') << model;
    }
}

} // namespace
