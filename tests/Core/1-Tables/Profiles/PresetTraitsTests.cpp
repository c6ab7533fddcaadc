/*
 * Checks how each model's presets are read: the parameter that names the engine, the number of
 * engines, how gaps are filled and how many presets a bank holds. A second test covers the byte
 * images, which exactly the Kavrinth models must have, and decodes each model's empty image to
 * check its length and last byte.
 */
#include "Profiles/ModelProfile.h"
#include "Utils/ByteHelper.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Expected answers for one model; an empty name or a 0 means that the model has no such thing.
struct Answers {
    DC::DeviceType type;
    const char* engineParameter;
    std::size_t engines;
    DC::PresetFill fill;
    int presetsPerBank;
};

TEST(PresetTraits, EachModelAnswersAsItsPresetsRead)
{
    using DC::PresetFill;
    const Answers table[] = {
        {DC::Ruvenna, "Type", 3, PresetFill::None, 0},
        {DC::Tobb, "Type", 3, PresetFill::None, 0},
        {DC::Halvorn, "Shape", 6, PresetFill::None, 0},
        {DC::Osmuth, "Amp", 3, PresetFill::StateMembers, 0},
        {DC::Tessaly, "Type encoder", 12, PresetFill::None, 2},
        {DC::Parrow, "Type encoder", 12, PresetFill::None, 2},
        {DC::Cendral, "Type encoder", 12, PresetFill::None, 3},
        {DC::CendralJQ, "TYPE", 12, PresetFill::ChannelMembers, 2},
        // The second JQ model has engines but no engine parameter of its own.
        {DC::ParrowJQ, "", 12, PresetFill::None, 2},
        {DC::Lirra, "Voice", 2, PresetFill::None, 0},
        {DC::Tindle, "", 0, PresetFill::None, 0},
        {DC::None, "", 0, PresetFill::None, 0},
    };
    for (const auto& row : table) {
        const auto& presets = DC::profileOf(row.type).presets;
        SCOPED_TRACE(DC::DeviceTypes::getName(row.type, false));
        EXPECT_STREQ(presets.engineParameter, row.engineParameter);
        EXPECT_EQ(presets.engines.size(), row.engines);
        EXPECT_EQ(presets.fill, row.fill);
        EXPECT_EQ(presets.presetsPerBank, row.presetsPerBank);
        // Impulses and built-in presets each belong to a single model of the table, so they are
        // worked out from the type and have no column.
        EXPECT_EQ(presets.impulses, row.type == DC::CendralJQ);
        EXPECT_EQ(presets.builtInPresets, row.type == DC::Osmuth);
    }
}

TEST(PresetTraits, OnlyTheByteOpcodeModelsKeepByteImagesEachWithItsOwnTimeAndEmptyPreset)
{
    // Works both ways: a Kavrinth model without an image fails, and so does any other model with
    // one.
    for (const DC::ModelProfile* profile : DC::allProfiles())
        EXPECT_EQ(profile->presets.image.has_value(), DC::DeviceTypes::isKavrinthDevice(profile->type))
            << DC::DeviceTypes::getName(profile->type, false);
    struct Image {
        DC::DeviceType type;
        const char* product;
        int knobRow, knobCount;
        DC::ImageTime time;
        int timeAt;
        bool floatBits;
    };
    const Image table[] = {
        {DC::Cendral, "Cendral", 0, 8, DC::ImageTime::IntegerGroups, 69, false},
        {DC::Tessaly, "Tessaly", 1, 7, DC::ImageTime::FloatGroups, 69, true},
        {DC::Parrow, "Parrow", 2, 8, DC::ImageTime::FloatGroups, 65, false},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.product);
        // These three models must have an image, since an empty optional can't be dereferenced;
        // the loop above reports it if one is missing.
        const auto& image = *DC::profileOf(row.type).presets.image;
        EXPECT_STREQ(image.product, row.product);
        EXPECT_EQ(image.knobRow, row.knobRow);
        EXPECT_EQ(image.knobCount, row.knobCount);
        EXPECT_EQ(image.time, row.time);
        EXPECT_EQ(image.timeAt, row.timeAt);
        EXPECT_EQ(image.documentTimeIsFloatBits, row.floatBits);
        // A whole image of 644 bytes, ending as a system-exclusive message does.
        const auto bytes = ByteHelper::hexToBytes(image.emptyImage);
        // Stops the test on a wrong length, because back() on an empty vector would be undefined.
        ASSERT_EQ(bytes.size(), 644u);
        EXPECT_EQ(bytes.back(), 0xF7);
    }
}

} // namespace
