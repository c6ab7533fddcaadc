/*
 * Checks the texts a pedal's display can show, first as generated series and then as filed in the
 * parameter map. The map leads from model to engine to CC number, and each entry holds a caption
 * and a list of texts indexed by the control's value. Small lookup helpers turn a miss at any
 * level into an empty result, so a table row can also demand that something is absent. Published
 * display events are not looked at here; the capture in the last test only supplies a bus.
 */
#include "DeviceManager/KavrinthDisplayObserver/DisplayTables.h"
#include "DeviceManager/KavrinthDisplayObserver/KavrinthDisplayObserver.h"

#include "Core/5-Devices/DeviceManager/KavrinthDisplay/DisplayCapture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Model keys of displayParamMap, written out as numbers. Failure traces print them in decimal, so
// 4609 in a message is parrow, 4610 is tessaly and 4611 is cendral.
constexpr std::uint32_t parrow = 0x1201, tessaly = 0x1202, cendral = 0x1203;

// Returns a pointer to the entry itself, not a copy, or null when the model, engine or CC is not
// in the map. Each level uses find, so a miss adds nothing to the map.
const EngineParamMap* entry(std::uint32_t model, int engine, int cc)
{
    const auto& map = displayParamMap();
    const auto engines = map.find(model);
    if (engines == map.end())
        return nullptr;
    const auto found = engines->second.find(engine);
    if (found == engines->second.end())
        return nullptr;
    const auto param = found->second.params.find(cc);
    return param != found->second.params.end() ? &param->second : nullptr;
}

// An absent entry, a negative value and a value past the last text all give nullopt. A row that
// expects nothing therefore passes for any of these and does not tell them apart.
std::optional<std::string> valueText(std::uint32_t model, int engine, int cc, int value)
{
    const auto* found = entry(model, engine, cc);
    if (!found || value < 0 || static_cast<std::size_t>(value) >= found->valueTexts.size())
        return std::nullopt;
    return found->valueTexts[static_cast<std::size_t>(value)];
}

// Keeps a missing entry (nullopt) apart from an entry whose caption is empty.
std::optional<std::string> caption(std::uint32_t model, int engine, int cc)
{
    const auto* found = entry(model, engine, cc);
    return found ? std::optional(found->caption) : std::nullopt;
}

} // namespace

TEST(DisplaySeries, FollowTheirRules)
{
    using namespace DisplaySeries;
    struct Case {
        const char* name;
        Texts series;
        std::size_t size;
        std::vector<std::pair<int, std::string>> samples;
    };
    // A thirds bar has three steps per cell: value / 3 cells are full and value % 3 picks "[", "{"
    // or "}" for the next one. Value 16 of the six-cell bar gives five full cells and "{"; 6 * 3
    // makes the size 18, or 19 with an OFF text in front. On a pointer scale 10 is the centre,
    // where both marks show, with "]" alone at 9 and "[" alone at 11. The boost scale is (value -
    // 30) / 10 dB, so 29 is -0.1 and 60 is 3.0.
    const Case cases[] = {
        {"thirds bar", thirdsBar(), 18, {{0, "[     "}, {2, "}     "}, {3, "}[    "}, {16, "}}}}}{"}, {17, "}}}}}}"}}},
        {"short thirds bar", thirdsBar(3), 9, {{0, "[  "}, {4, "}{ "}, {8, "}}}"}}},
        {"off and thirds bar", offAndThirdsBar(), 19, {{0, "  OFF "}, {1, "[     "}, {18, "}}}}}}"}}},
        {"level bar with off", withThirdsBar(" OFF  "), 19, {{0, " OFF  "}, {1, "[     "}}},
        {"pointer scale",
         pointerScale('D', 'L'),
         21,
         {{0, "D[   L"}, {3, "D<   L"}, {9, "D ]  L"}, {10, "D ][ L"}, {11, "D  [ L"}, {16, "D   [L"}, {20, "D   ]L"}}},
        {"centre scale", pointerScale('-', '+'), 21, {{0, "-[   +"}, {10, "- ][ +"}, {20, "-   ]+"}}},
        {"boost scale",
         boostScale(),
         61,
         {{0, "-3.0dB "}, {29, "-0.1dB "}, {30, " 0.0dB "}, {31, " 0.1dB "}, {60, " 3.0dB "}}},
        {"numbers", numbers(16), 16, {{0, "   1  "}, {8, "   9  "}, {9, "  10  "}, {15, "  16  "}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.series.size(), c.size);
        for (const auto& [value, text] : c.samples)
            EXPECT_EQ(c.series.at(static_cast<std::size_t>(value)), text) << "value " << value;
    }
    // Compared whole, because the step is not constant: 20 Hz up to 200, 30 up to 260, 40 to 300,
    // 50 up to 400, then 100 up to 900. A few samples would not pin down where it changes.
    const Texts highPass{"  OFF ", "  20Hz", "  40Hz", "  60Hz", "  80Hz", " 100Hz", " 120Hz",
                         " 140Hz", " 160Hz", " 180Hz", " 200Hz", " 230Hz", " 260Hz", " 300Hz",
                         " 350Hz", " 400Hz", " 500Hz", " 600Hz", " 700Hz", " 800Hz", " 900Hz"};
    EXPECT_EQ(highPassTexts(), highPass);
}

// Three models of twelve engines; every entry is filed under its own CC
// number, starts at 0 and ends at its last text (but for the one the pedal
// gives a value past its texts); the entry counts are the pedals' own.
TEST(DisplayTables, EnginesAndEntries)
{
    struct Engine {
        std::uint32_t model;
        int number;
        const char* name;
        std::size_t entries;
    };
    // One row for each pair of model and engine number, 36 in all. Together with the size checks
    // below, this means an engine added to the map without a row here is noticed.
    const Engine engines[] = {
        {parrow, 0, "TAPE", 7},         {parrow, 1, "ANALOG", 7},       {parrow, 2, "LONG", 9},
        {parrow, 3, "DUAL", 10},        {parrow, 4, "MULTI", 9},        {parrow, 5, "REVS", 8},
        {parrow, 6, "ICE", 11},         {parrow, 7, "DUCK", 10},        {parrow, 8, "SWELL", 9},
        {parrow, 9, "TREM", 9},         {parrow, 10, "FILTER", 12},     {parrow, 11, "LOFI", 11},
        {tessaly, 0, "CHORUS", 7},      {tessaly, 1, "FLANGER", 7},     {tessaly, 2, "ROTARY", 9},
        {tessaly, 3, "VIE", 8},         {tessaly, 4, "PHASER", 9},      {tessaly, 5, "FILTER", 10},
        {tessaly, 6, "FORMANT", 8},     {tessaly, 7, "TREM", 6},        {tessaly, 8, "PATTERN", 14},
        {tessaly, 9, "AUTO", 6},        {tessaly, 10, "DESTROY", 9},    {tessaly, 11, "QUADRATURE", 8},
        {cendral, 0, "ROOM", 8},        {cendral, 1, "HALL", 8},        {cendral, 2, "PLATE", 7},
        {cendral, 3, "SPRING", 8},      {cendral, 4, "SWELL", 8},       {cendral, 5, "BLOOM", 8},
        {cendral, 6, "DUST", 7},        {cendral, 7, "CHORALE", 7},     {cendral, 8, "SHIMMER_1", 10},
        {cendral, 9, "RBX_REVERSE", 9}, {cendral, 10, "NONLINEAR", 11}, {cendral, 11, "REFLECTIONS", 9},
    };
    const auto& map = displayParamMap();
    ASSERT_EQ(map.size(), 3u);
    for (const auto& [model, modelEngines] : map) {
        SCOPED_TRACE(model);
        EXPECT_EQ(modelEngines.size(), 12u);
    }
    for (const auto& e : engines) {
        SCOPED_TRACE(std::string(e.name) + " of " + std::to_string(e.model));
        // The assertion comes before map.at, which would throw on a missing model. The one on
        // found likewise keeps the end iterator from being dereferenced.
        ASSERT_TRUE(map.count(e.model));
        const auto found = map.at(e.model).find(e.number);
        ASSERT_NE(found, map.at(e.model).end());
        EXPECT_EQ(found->second.engineNumber, e.number);
        EXPECT_EQ(found->second.engineName, e.name);
        EXPECT_EQ(found->second.params.size(), e.entries);
        for (const auto& [cc, param] : found->second.params) {
            SCOPED_TRACE(cc);
            EXPECT_EQ(param.ccNumber, cc);
            EXPECT_EQ(param.lowestValue, 0);
            EXPECT_FALSE(param.caption.empty());
            // Normally highestValue is the last valid index: the 18 texts of a full bar go with
            // 17. For this one entry it equals the number of texts, so the top value is accepted
            // by the range but has no text to show.
            const bool flangerPrePost = e.model == tessaly && e.number == 1 && cc == 22;
            EXPECT_EQ(param.highestValue, static_cast<int>(param.valueTexts.size()) - (flangerPrePost ? 0 : 1));
        }
    }
}

TEST(DisplayTables, SpotChecks)
{
    struct Value {
        std::uint32_t model;
        int engine, cc, value;
        std::optional<std::string> text; // nothing: no text for that value
    };
    // Many rows come in pairs around the end of a list, which fixes its length: CC 45 of tessaly
    // engine 4 has a text at 17 and none at 18, so it holds 18. Others ask for a CC that belongs
    // to a different engine of the same model, to show that entries are filed per engine and not
    // shared. Padding spaces are part of the expected text.
    const Value values[] = {
        {parrow, 6, 30, 28, "OCT.5Th"},
        {parrow, 6, 46, 3, std::nullopt},
        {parrow, 6, 25, 15, "D  ] I"},
        {parrow, 10, 42, 13, " 1/2"},
        {parrow, 9, 61, 13, "   1/2"},
        {parrow, 10, 63, 1, "  ON  "},
        {parrow, 5, 23, 30, " 0.0dB "},
        {parrow, 5, 23, 61, std::nullopt},
        {parrow, 7, 55, 0, "  0.01 "},
        {parrow, 7, 55, 20, "  1.00 "},
        {parrow, 8, 44, 5, "  0.40 "},
        {parrow, 8, 44, 21, "  2.00 "},
        {parrow, 8, 44, 22, "  2.20 "},
        {parrow, 8, 44, 27, "  4.00 "},
        {parrow, 3, 33, 0, " TRACK"},
        {parrow, 3, 34, 1, "[     "},
        {parrow, 2, 38, 0, "  OFF "},
        {parrow, 4, 39, 16, std::nullopt},
        {parrow, 4, 21, 5, std::nullopt},
        {parrow, 11, 52, 9, " D }}}"},
        {parrow, 11, 52, 10, " S [  "},
        {parrow, 11, 51, 10, "D ][ L"},
        {parrow, 11, 50, 1, "4.5 BIT"},
        {parrow, 11, 49, 2, "1.5 KHz"},
        {parrow, 0, 59, 10, "+ ][ -"},
        {parrow, 2, 49, 0, std::nullopt},  // a LOFI parameter
        {parrow, 11, 58, 0, std::nullopt}, // a TAPE parameter
        {parrow, 9, 22, 0, std::nullopt},  // no persist entry under TREM
        {parrow, 0, 22, 0, std::nullopt},  // nor under TAPE
        // Tessaly
        {tessaly, 4, 45, 0, "[     "},
        {tessaly, 4, 45, 17, "}}}}}}"},
        {tessaly, 4, 45, 18, std::nullopt},
        {tessaly, 4, 22, 0, " PRE "},
        {tessaly, 4, 22, 2, std::nullopt},
        {tessaly, 4, 21, 3, "doTTEd"},
        {tessaly, 4, 21, 0, " WHOLE"},
        {tessaly, 4, 23, 0, std::nullopt},
        {tessaly, 4, 46, 3, " SAW  "},
        {tessaly, 1, 22, 2, std::nullopt},
        {tessaly, 0, 30, 10, "- ][ +"},
        {tessaly, 3, 41, 0, "+[   -"},
        {tessaly, 3, 43, 1, "CHORUS"},
        {tessaly, 2, 39, 1, " SPD "},
        {tessaly, 5, 52, 10, "L ][ H"},
        {tessaly, 5, 50, 18, "}}}}}}"},
        {tessaly, 5, 49, 8, std::nullopt},
        {tessaly, 6, 67, 6, " EXPR "},
        {tessaly, 5, 115, 0, std::nullopt},
        {tessaly, 6, 69, 0, std::nullopt},
        {tessaly, 7, 32, 3, std::nullopt},
        {tessaly, 8, 105, 0, "   1  "},
        {tessaly, 8, 105, 17, " ZERO "},
        {tessaly, 8, 105, 18, std::nullopt},
        {tessaly, 8, 106, 0, " ---- "},
        {tessaly, 8, 112, 18, " ZERO "},
        {tessaly, 8, 113, 3, " RECT "},
        {tessaly, 9, 57, 0, "  0.08 "},
        {tessaly, 9, 57, 22, "  4.00 "},
        {tessaly, 9, 105, 0, std::nullopt},
        {tessaly, 10, 59, 0, "4  BIT"},
        {tessaly, 10, 62, 9, std::nullopt},
        {tessaly, 10, 64, 10, "D ][ L"},
        {tessaly, 11, 54, 0, "#     "},
        {tessaly, 11, 54, 5, "'#    "},
        {tessaly, 11, 54, 28, "'''''&"},
        {tessaly, 11, 54, 29, "''''''"},
        {tessaly, 11, 54, 30, std::nullopt},
        {tessaly, 11, 55, 10, "D ][ S"},
        {tessaly, 11, 56, 5, " RAND "},
        {tessaly, 11, 59, 0, std::nullopt},
        // Cendral
        {cendral, 5, 23, 30, " 0.0dB "},
        {cendral, 5, 23, 61, std::nullopt},
        {cendral, 5, 70, 1, "INFNTE"},
        {cendral, 6, 31, 0, std::nullopt},
        {cendral, 7, 33, 6, "RANDOM"},
        {cendral, 7, 34, 3, std::nullopt},
        {cendral, 8, 27, 0, " OFF  "},
        {cendral, 8, 27, 18, "}}}}}}"},
        {cendral, 8, 27, 19, std::nullopt},
        {cendral, 8, 25, 12, "-10CEN"},
        {cendral, 8, 26, 26, "OCT.5Th"},
        {cendral, 8, 25, 27, "+2 OCT"},
        {cendral, 8, 25, 28, std::nullopt},
        {cendral, 9, 57, 2, "  6   "},
        {cendral, 9, 54, 1, "UNEVEN"},
        {cendral, 1, 40, 1, "ARENA "},
        {cendral, 1, 40, 2, std::nullopt},
        {cendral, 1, 22, 1, "  ON  "},
        {cendral, 10, 46, 5, "BOUNCE"},
        {cendral, 10, 43, 17, "}}}}}}"},
        {cendral, 11, 50, 3, "F ][ B"},
        {cendral, 11, 50, 6, "F   ]B"},
        {cendral, 11, 50, 7, std::nullopt},
        {cendral, 11, 49, 1, "L]   R"},
        {cendral, 4, 66, 15, "  1.00 "},
        {cendral, 4, 66, 23, std::nullopt},
        {cendral, 3, 63, 3, "OVRDRV"},
        {cendral, 0, 39, 0, std::nullopt},
        {cendral, 0, 58, 5, "- [  +"},
        {cendral, 2, 68, 1, "LARGE "},
    };
    // The rows share one assertion, so the trace is what tells which of them failed.
    for (const auto& v : values) {
        SCOPED_TRACE("model " + std::to_string(v.model) + " engine " + std::to_string(v.engine) + " CC " +
                     std::to_string(v.cc) + " value " + std::to_string(v.value));
        EXPECT_EQ(valueText(v.model, v.engine, v.cc, v.value), v.text);
    }

    struct Caption {
        std::uint32_t model;
        int engine, cc;
        std::string text;
    };
    // Captions are compared to the last space. The same CC may be padded differently from engine
    // to engine, as CC 21 is under parrow engines 1, 2 and 7, so the spaces must not be trimmed or
    // evened out. A missing entry gives nullopt, which equals no string and fails the row.
    const Caption captions[] = {
        {parrow, 1, 21, "TAPDIV "}, {parrow, 2, 21, "TAPDIV"},  {parrow, 7, 21, "TAPDIV  "}, {parrow, 5, 23, "BOOST"},
        {parrow, 8, 60, "EP     "}, {parrow, 11, 50, "BITS  "}, {parrow, 10, 40, "FILT:Q "}, {tessaly, 4, 70, "MIDICL"},
        {cendral, 5, 70, " HOLD "}, {tessaly, 5, 48, "MODE"},   {tessaly, 7, 31, " MODE "},  {tessaly, 0, 28, "MODE  "},
        {cendral, 5, 23, "BOOST"},  {cendral, 6, 23, "BOOST "}, {cendral, 7, 34, " RESO  "},
    };
    for (const auto& c : captions) {
        SCOPED_TRACE("model " + std::to_string(c.model) + " engine " + std::to_string(c.engine) + " CC " +
                     std::to_string(c.cc));
        EXPECT_EQ(caption(c.model, c.engine, c.cc), c.text);
    }
}

TEST(DisplayTables, AnObserverForAnotherModelLeavesTheMapAsItWas)
{
    // Has to be read before the observer exists, or entries added by its constructor would be
    // counted on both sides of the comparison.
    const auto before = displayParamMap().size();
    KavrinthDisplayTest::DisplayCapture capture;
    // Declared after capture, so it is destroyed first and the bus it was given outlives it.
    DC::KavrinthDisplayObserver observer(DC::Osmuth, capture.bus);
    EXPECT_EQ(displayParamMap().size(), before);
    EXPECT_FALSE(displayParamMap().count(DC::DeviceTypes::FidPidFromType(DC::Osmuth)));
}
