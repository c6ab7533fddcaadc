/*
 * Checks how shortPresetToFullForm spreads a short byte list over a 644-byte default chosen by the
 * model number. The tests feed it lists from shortList and read single positions of the result, so
 * the offsets written here are the layout the conversion has to keep. An empty list yields the
 * bare default, and a model number without a default yields an empty result.
 */
#include "Models/LegacyPresetDefaults.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::uint8_t> shortList(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    // Up to 128 bytes each value equals its index, so a number found in the full form names the
    // short byte it came from.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i & 0x7F);
    return bytes;
}

TEST(ShortPresetExpansion, LaysTheShortFieldsOverTheDefault)
{
    const auto full = DefaultLegacyPreset::shortPresetToFullForm(0x1202, shortList(112));
    ASSERT_EQ(full.size(), 644u);
    EXPECT_EQ(full.front(), 0x62);
    EXPECT_EQ(full.back(), 0xF7);
    // Short bytes 12 to 51 land twice: here at 74 to 113, and at 6 to 45 within the longer run
    // that starts at 4.
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(full[74 + i], 12 + i);
    EXPECT_EQ(full[624], 0x7F);
    EXPECT_EQ(full[1], 1);
    EXPECT_EQ(full[2], 2);
    EXPECT_EQ(full[3], 9);
    for (int i = 0; i <= 58; ++i)
        EXPECT_EQ(full[4 + i], 10 + i);
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(full[63 + i], 69 + i);
    for (int i = 0; i <= 16; ++i)
        EXPECT_EQ(full[625 + i], 93 + i);
    EXPECT_EQ(full[642], 110);
}

TEST(ShortPresetExpansion, ShortListsKeepTheDefaultWhereTheyEnd)
{
    const auto defaults = DefaultLegacyPreset::shortPresetToFullForm(0x1203, {});
    ASSERT_EQ(defaults.size(), 644u);
    EXPECT_EQ(std::string(defaults.begin() + 626, defaults.begin() + 642), "DEFAULT         ");
    EXPECT_EQ(defaults[642], 0x0C);
    EXPECT_EQ(defaults[625], 0x03);

    // At 111 bytes byte 642 keeps its default, at 110 byte 625 does too, and at 80 so does byte
    // 63.
    const auto noMarker = DefaultLegacyPreset::shortPresetToFullForm(0x1203, shortList(111));
    EXPECT_EQ(noMarker[642], 0x0C);
    EXPECT_EQ(noMarker[625], 93);
    const auto noName = DefaultLegacyPreset::shortPresetToFullForm(0x1203, shortList(110));
    EXPECT_EQ(noName[625], 0x03);
    const auto noTime = DefaultLegacyPreset::shortPresetToFullForm(0x1203, shortList(80));
    EXPECT_EQ(noTime[63], defaults[63]);
    EXPECT_EQ(noTime[4], 10);
}

TEST(ShortPresetExpansion, OtherModelsAndRepeatedCalls)
{
    EXPECT_TRUE(DefaultLegacyPreset::shortPresetToFullForm(0x1204, shortList(112)).empty());
    EXPECT_TRUE(DefaultLegacyPreset::shortPresetToFullForm(0x1301, shortList(112)).empty());
    EXPECT_EQ(DefaultLegacyPreset::shortPresetToFullForm(0x1201, shortList(112)),
              DefaultLegacyPreset::shortPresetToFullForm(0x1201, shortList(112)));
    EXPECT_EQ(DefaultLegacyPreset::shortPresetToFullForm(0x1201, {})[642], 0x21);
}

} // namespace
