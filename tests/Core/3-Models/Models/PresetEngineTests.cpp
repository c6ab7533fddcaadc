/*
 * Pins down which name, letter and colour a model and number yield, how two-channel models unpack
 * one number into two engines, what equality leaves out and how many entries the catalogue holds.
 * A number the model lacks gives an engine with an empty name instead of an error.
 */
#include "Models/PresetEngine.h"

#include <gtest/gtest.h>

namespace {

TEST(EngineCatalogue, LooksUpEnginesByModel)
{
    const PresetEngine rubrix = Engine::getEngine(4, DC::Cendral);
    EXPECT_EQ(rubrix.name, "Rubrix");
    EXPECT_EQ(rubrix.letter, "M");
    EXPECT_EQ(rubrix.color, (VLColor{0xB9, 0x55, 0xF2, 0xFF}));
    EXPECT_FALSE(rubrix.linked);
    EXPECT_TRUE(Engine::getEngine(12, DC::Tessaly).name.empty());
    EXPECT_TRUE(Engine::getEngine(0, DC::Tindle).name.empty());
    EXPECT_TRUE(Engine::getEngine(2, DC::Lirra).name.empty());
    EXPECT_EQ(Engine::getEngine(0, DC::Hathervane).color, (VLColor{0xC8, 0xC8, 0xD7, 0xFF}));
    EXPECT_EQ(Engine::getEngine(7, DC::Parrow).color, (VLColor{0xA5, 0xA5, 0xA6, 0xFF}));
}

TEST(EngineCatalogue, TwoChannelModelsLinkTheSecondEngine)
{
    struct Case {
        DC::DeviceType type;
        std::int32_t number;
        const char* first;
        const char* second;
    };
    // The high byte picks the first engine and the low byte the linked one: 0x0102 is 1 and 2,
    // while a plain 3 is 0 and 3. In 0x10203 the bits above the low sixteen have no effect,
    // leaving 2 and 3.
    const Case cases[] = {
        {DC::CendralJQ, 0x0102, "Cloud", "Shimmer"}, {DC::ParrowJQ, 0x0B00, "Multitap", "Spectral"},
        {DC::CendralJQ, 3, "Impulse", "Bloom"},      {DC::ParrowJQ, 0x1234, "", ""},
        {DC::ParrowJQ, 0x10203, "Ice", "Lo-Fi"},
    };
    for (const Case& c : cases) {
        const PresetEngine engine = Engine::getEngine(c.number, c.type);
        EXPECT_EQ(engine.name, c.first) << c.number;
        // Even 0x1234, which names neither engine, must give a linked one; the assertion ends the
        // test before a null is dereferenced.
        ASSERT_TRUE(engine.linked) << c.number;
        EXPECT_EQ(engine.linked->name, c.second) << c.number;
    }
}

TEST(EngineCatalogue, EqualityIgnoresColourAndEngineParameters)
{
    PresetEngine a = Engine::getEngine(7, DC::Cendral);
    PresetEngine b = a;
    b.color = VLColor{1, 2, 3, 4};
    EXPECT_TRUE(Engine::isEqual(a, b));
    // 0x0700 carries 7 in its high byte, so its first engine is the one plain Cendral holds under
    // 7.
    EXPECT_TRUE(Engine::isEqual(Engine::getEngine(7, DC::Cendral), Engine::getEngine(0x0700, DC::CendralJQ)));
    EXPECT_TRUE(Engine::getEngineId(DC::ParrowJQ).empty());
    EXPECT_EQ(Engine::getEngineId(DC::CendralJQ), "TYPE");
    EXPECT_EQ(Engine::getEngineId(DC::Tobb), Engine::getEngineId(DC::Ruvenna));
}

TEST(EngineCatalogue, HoldsSixteenModelsAndNinetyFiveEngines)
{
    const EngineCatalogue list = Engine::getEngineList();
    EXPECT_EQ(list.size(), 16u);
    std::size_t total = 0;
    for (const auto& [type, engines] : list)
        total += engines.size();
    EXPECT_EQ(total, 95u);
    // Results are copies: changing one leaves the catalogue alone.
    PresetEngine changed = Engine::getEngine(0, DC::Ruvenna);
    changed.name = "X";
    EXPECT_EQ(Engine::getEngine(0, DC::Ruvenna).name, "Drum");
}

} // namespace
