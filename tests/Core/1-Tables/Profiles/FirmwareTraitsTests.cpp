/*
 * Checks the firmware traits of the profiles and that the plug-in factory agrees with them. A
 * table of chosen models covers the update picture, the DSP flag, the version floor and the port
 * pattern, and one pass over the profiles collects the models that have each rare quirk. The last
 * test tries a whole range of device codes on the factory and compares the number it serves with
 * the number of plug-ins the profiles name.
 */
#include "Profiles/ModelProfile.h"
#include "Updater/plugins/PluginFactory.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(FirmwareTraits, EachModelAnswersAsItsUpdateGoes)
{
    struct Answers {
        DC::DeviceType type;
        const char* picture;
        bool dsp;
        int oldestMajor, oldestMinor; // 0.0: no floor
        const char* ports;
    };
    // A selection, not the full list: it includes models with and without a floor, one with two
    // alternatives in its port pattern, and the code for no model.
    const Answers table[] = {
        {DC::Ruvenna, "Ruvenna_1304", true, 1, 71, "ruvenna"},
        {DC::Osmuth, "Osmuth_1303", true, 1, 33, "(osmuth)"},
        {DC::Tobb, "Tobb_1703", false, 1, 26, "(tobb)"},
        {DC::CendralJQ, "CendralJQ_1801", false, 2, 12, "cendraljq"},
        {DC::ParrowJQ, "1802", false, 1, 22, "parrowjq"},
        {DC::Tessaly, "Tessaly_1202", false, 0, 0, ""},
        {DC::Tindle, "Tindle_1302", true, 0, 0, "(tindle)|(recover)"},
        {DC::SuperWendlePlus, "1503", true, 0, 0, ""},
        {DC::ZephylA, "", false, 0, 0, ""},
        {DC::None, "", false, 0, 0, ""},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(DC::DeviceTypes::getName(row.type, false));
        const auto& firmware = DC::profileOf(row.type).firmware;
        EXPECT_STREQ(firmware.picture, row.picture);
        EXPECT_EQ(firmware.dspVersion, row.dsp);
        // The major number alone decides whether a floor is expected: 1.71 means one and 0.0 means
        // none, so a floor below 1.0 can't be written in this table.
        EXPECT_EQ(firmware.oldestOffered.has_value(), row.oldestMajor != 0);
        // The check above doesn't stop the test, and reading an empty optional would be undefined.
        if (firmware.oldestOffered) {
            EXPECT_EQ(firmware.oldestOffered->appMajor, row.oldestMajor);
            EXPECT_EQ(firmware.oldestOffered->appMinor, row.oldestMinor);
        }
        // Compared character by character, brackets and bar included; the pattern isn't applied to
        // any port name here.
        EXPECT_STREQ(firmware.portNamePattern, row.ports);
    }
}

TEST(FirmwareTraits, TheQuirksOfOneOrAFewModelsAreTheirsAlone)
{
    std::set<DC::DeviceType> euroRack, sharedLoader, withLoader, ownPort, lateSerial, rechunked, renamedIndex;
    for (const DC::ModelProfile* profile : DC::allProfiles()) {
        const auto& firmware = profile->firmware;
        if (firmware.euroRack)
            euroRack.insert(profile->type);
        if (firmware.sharedRecoveryLoader != 0) {
            // The one loader they share is the first of them's.
            EXPECT_EQ(DC::DeviceTypes::BootDeviceTypeFromFidpid(firmware.sharedRecoveryLoader), DC::Gallowby);
            sharedLoader.insert(profile->type);
        }
        if (firmware.updatesLoader)
            withLoader.insert(profile->type);
        if (firmware.needsOwnPort)
            ownPort.insert(profile->type);
        if (firmware.lateSerialNumberBelow != 0)
            lateSerial.insert(profile->type);
        if (firmware.rechunkFromRevision != 0)
            rechunked.insert(profile->type);
        // An empty name means the index isn't renamed. The pointer itself must not be null, as it
        // is dereferenced.
        if (*firmware.indexName)
            renamedIndex.insert(profile->type);
    }
    using Set = std::set<DC::DeviceType>;
    EXPECT_EQ(euroRack, (Set{DC::Rubrix, DC::Kelvane}));
    EXPECT_EQ(sharedLoader, (Set{DC::Tindle, DC::Gallowby}));
    EXPECT_EQ(withLoader, (Set{DC::Ruvenna}));
    EXPECT_EQ(ownPort, (Set{DC::Ruvenna, DC::CendralJQ}));
    EXPECT_EQ(lateSerial, (Set{DC::Parrow, DC::Tessaly, DC::Cendral}));
    EXPECT_EQ(rechunked, (Set{DC::CendralJQ}));
    EXPECT_EQ(renamedIndex, (Set{DC::CendralJQ}));
    // The sets only show which models have a value other than 0; these lines pin the values.
    EXPECT_EQ(DC::profileOf(DC::Parrow).firmware.lateSerialNumberBelow, 10808u);
    EXPECT_EQ(DC::profileOf(DC::CendralJQ).firmware.rechunkFromRevision, 157);
    EXPECT_STREQ(DC::profileOf(DC::CendralJQ).firmware.indexName, "CendralJQ");
}

TEST(FirmwareTraits, ThePluginFactoryMakesEachModelsPluginsForItsApplicationAndItsLoader)
{
    // Each name that isn't empty adds 1, so a profile with both an application and a loader
    // plug-in counts as 2.
    std::size_t named = 0;
    for (const DC::ModelProfile* profile : DC::allProfiles())
        named += (*profile->firmware.plugin != '\0') + (*profile->firmware.loaderPlugin != '\0');
    // Every code of the families the pedals use, of applications and of loaders.
    std::size_t served = 0;
    for (std::uint32_t code = 0x1000; code <= 0x3FFF; ++code) {
        // Null means that no plug-in serves the code, which is the normal case for most of these
        // 12288 codes.
        const auto plugin = Updater::getDeviceInterfaceFromFidPid(code);
        if (!plugin)
            continue;
        ++served;
        const auto application = DC::DeviceTypes::DeviceTypeFromFidpid(code);
        auto loader = DC::DeviceTypes::BootDeviceTypeFromFidpid(code);
        // A loader code may be known to a profile only, through unlistedLoaderCode; a match
        // replaces the registry's answer.
        for (const DC::ModelProfile* profile : DC::allProfiles())
            if (profile->firmware.unlistedLoaderCode == code)
                loader = profile->type;
        EXPECT_TRUE(application != DC::None || loader != DC::None) << std::hex << code;
        // A code that names an application must get an application plug-in, and any other served
        // code a loader plug-in.
        EXPECT_EQ(plugin->isBootcode(), application == DC::None) << std::hex << code;
    }
    EXPECT_EQ(served, 47u);
    // A plug-in that a profile names but the factory never makes, or the reverse, shows up as a
    // difference between the two counts.
    EXPECT_EQ(named, served);
}

} // namespace
