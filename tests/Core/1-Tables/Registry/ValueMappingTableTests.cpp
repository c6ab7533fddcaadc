/*
 * Checks the registry that turns a raw parameter value into text with a unit, text without one and
 * a float. One list of probes, keyed by model id and name, drives two tests: one compares its keys
 * with the registry's own map, the other builds the three mappers for every probe and compares
 * their results. The remaining tests cover keys that miss, entries that fall back to the raw
 * number or the unit text, and the separate mapper objects that two calls return.
 */
#include "Registry/ValueMapper.h"
#include "CommaLocale.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

namespace {

using F = ValueMapperFactory;

// One probe of an entry: texts with and without unit and the reverse number of a raw value.
struct Probe {
    std::uint16_t fidpid;
    std::string name;
    std::int32_t value;
    // Goes to both text mappers but not to reverse. Only the two 0x1801 Decay probes set it, 0 for
    // a "%" text and 3 for an "ms" text; the others pass -1.
    std::int32_t effectType;
    std::string withUnit;
    std::string withoutUnit;
    float reverse;
};

// Yields 137 probes: 44 written out, 7 from the beat loop and 43 for each of the two channels (8
// for heads, 32 for configs, 3 of the channel itself). A new registry entry needs a probe here as
// well as new counts in the test below.
std::vector<Probe> expectedEntries()
{
    // Values are positional in the field order of Probe. Swapping two neighbours of like type,
    // such as the two texts, still compiles and shows up only as a failing expectation.
    std::vector<Probe> p{
        {0x1201, "Boost", 45, -1, "1.5 dB", "1.5", 1.5f},
        {0x1201, "High pass", 11, -1, "230Hz", "230", 230},
        {0x1201, "Interval", 13, -1, "-25CEN", "13", 13},
        {0x1201, "Rise time", 27, -1, "4.00s", "4000", 4000},
        {0x1201, "Swell: Rise time", 0, -1, "0.08s", "80", 80},
        {0x1201, "Smear", 0, -1, "OFF", "OFF", 0},
        {0x1201, "Release", 20, -1, "1.00s", "1.00", 1.0f},
        {0x1201, "Trem: Speed", 0, -1, "1/32", "1/32", 0.03125f},
        {0x1201, "Trem: Depth", 0, -1, "OFF", "OFF", 0},
        {0x1201, "Filter: Speed", 34, -1, "32/1", "32/1", 32},
        {0x1201, "Filter: Depth", 7, -1, "7", "7", 7},
        {0x1201, "Filter Q", 11, -1, "10.0", "10.0", 10},
        {0x1201, "Sample rate", 2, -1, "1.5kHZ", "1500", 1500},
        {0x1201, "Bit Depth", 10, -1, "10 BIT", "10", 10},
        {0x1201, "Vinyl", 10, -1, "STATIC 1", "10", 10},
        {0x1201, "Time 2", 13, -1, "1/1", "1/1", 1},
        {0x1201, "Repeats 2", 0, -1, "TRACK", "TRACK", 0},
        {0x1201, "Dual_Mix 2", 3, -1, "3", "3", 3},
        {0x1201, "Pattern", 0, -1, "1", "1", 1},

        {0x1202, "Beat 1", 16, -1, "FULL", "16", 16},
        {0x1202, "Rise time", 22, -1, "4.00s", "4000", 4000},
        {0x1202, "Sample rate", 20, -1, "96kHz", "96000", 96000},
        {0x1202, "Bit depth", 0, -1, "4.0 BIT", "4.0 BIT", 4},
        {0x1202, "Vinyl", 0, -1, "OFF", "OFF", 0},
        {0x1202, "Resonance", 0, -1, "OFF", "OFF", 0},
        {0x1202, "Dry level", 5, -1, "5", "5", 5},

        {0x1203, "Boost", 0, -1, "-3.0 dB", "-3.0", -3},
        {0x1203, "Shift 1", 0, -1, "-OCT", "0", 0},
        {0x1203, "Shift 2", 0, -1, "OFF", "0", 0},
        {0x1203, "Amount", 0, -1, "OFF", "OFF", 0},
        {0x1203, "Late level", 0, -1, "OFF", "OFF", 0},
        {0x1203, "Location Y", 0, -1, "FRONT 3", " 3", -3},
        {0x1203, "Location X", 6, -1, "RIGHT 3", "RIGHT 3", 6},
        {0x1203, "Rise time", 22, -1, "4.00s", "4000", 4000},

        {0x1303, "Level Trim", 64, -1, "-3 dB", "-3 dB", -2.9285f},
        {0x1901, "Pre-Delay", 255, -1, "1.50 sec", "1500.0000 ", 1500},
        {0x1901, "Decay", 0, -1, "1.00 sec", "1.00 ", 1},
        {0x1901, "mp adjust", 0, -1, "DEFAULT", "DEFAULT", 0},
        {0x1705, "Lag Time", 512, -1, "3.76 ms", "3.76 ms", 3.76f},
        {0x1707, "Speed", 500, -1, "120 BPM", "120 BPM", 120},

        {0x1801, "[1]Decay", 1000, 0, "10.0 %", "10.0 %", 1000},
        {0x1801, "[2]Decay", 2500, 3, "2500 ms", "2500 ms", 2500},
        {0x1801, "BOOST", 35, -1, "+0.5 dB", "+0.5 dB", 0.5f},

        {0x1802, "BOOST", 60, -1, "+3.0 dB", "+3.0 dB", 3},
    };
    for (int beat = 2; beat <= 8; ++beat)
        p.push_back({0x1202, "Beat " + std::to_string(beat), 18, -1, "ZERO", "18", 18});
    for (std::string channel : {"[1]", "[2]"}) {
        for (int head = 1; head <= 4; ++head) {
            const std::string base = channel + "DRUM HEAD EDIT.HEAD" + std::to_string(head) + ".";
            p.push_back({0x1802, base + "PLAYBACK", 1, -1, "50", "50", 1});
            p.push_back({0x1802, base + "PAN", 0, -1, "L+6", "L+6", 0});
        }
        // Indices run from 0 to 7, unlike the heads above, which count from 1. The reverse number
        // of these generated channel probes is the raw value itself, even where the text differs,
        // as with 128 and "1k5".
        for (int index = 0; index < 8; ++index) {
            const std::string base = channel + "MULTI CONFIG[" + std::to_string(index) + "].";
            p.push_back({0x1802, base + "TIME", 77, -1, "77", "77", 77});
            p.push_back({0x1802, base + "FILTER", 8, -1, "HSH", "HSH", 8});
            p.push_back({0x1802, base + "PAN", 12, -1, "R+6", "R+6", 12});
            p.push_back({0x1802, base + "CUTOFF", 128, -1, "1k5", "1k5", 128});
        }
        p.push_back({0x1802, channel + "SPECTR DENSITY", 255, -1, "1/32", "1/32", 255});
        p.push_back({0x1802, channel + "TIME", 1500, -1, "2 ms", "2 ms", 1500});
        p.push_back({0x1802, channel + "PAN", 8, -1, "CTR", "CTR", 8});
    }
    return p;
}

class ValueMappingTable : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so this member exists before the test body
    // starts and is destroyed after it. The expected texts keep a decimal point throughout.
    ScopedCommaLocale locale;
};

TEST_F(ValueMappingTable, HoldsExactlyTheListedEntriesPerModel)
{
    const std::map<std::uint16_t, std::size_t> sizes{{0x1201, 19}, {0x1202, 14}, {0x1203, 8},  {0x1303, 1}, {0x1901, 3},
                                                     {0x1705, 1},  {0x1707, 1},  {0x1802, 87}, {0x1801, 3}};
    std::set<std::pair<std::uint16_t, std::string>> expected;
    // The set would swallow a repeated probe silently, so the result of each insertion is checked.
    for (const auto& probe : expectedEntries())
        EXPECT_TRUE(expected.emplace(probe.fidpid, probe.name).second) << "probe listed twice: " << probe.name;
    EXPECT_EQ(expected.size(), 137u);

    std::set<std::pair<std::uint16_t, std::string>> actual;
    std::size_t total = 0;
    for (const auto& [fidpid, entries] : F::_map()) {
        // Has to be fatal: sizes.at on the next line would throw for a model that is not listed.
        ASSERT_TRUE(sizes.count(fidpid)) << std::hex << fidpid;
        EXPECT_EQ(entries.size(), sizes.at(fidpid)) << std::hex << fidpid;
        for (const auto& entry : entries)
            actual.emplace(fidpid, entry.first);
        // Counted from the containers, not from the set, because a name held twice would merge in
        // the set and leave only this sum too high.
        total += entries.size();
    }
    EXPECT_EQ(F::_map().size(), 9u);
    EXPECT_EQ(total, 137u);
    EXPECT_EQ(actual, expected);
}

TEST_F(ValueMappingTable, EveryEntryMapsThroughItsBuilders)
{
    for (const auto& probe : expectedEntries()) {
        const auto group = F::createMapper(probe.fidpid, probe.name);
        ASSERT_TRUE(group.withUnit && group.withoutUnit && group.reverse);
        EXPECT_EQ(group.withUnit->map(probe.value, probe.effectType), probe.withUnit) << probe.name;
        EXPECT_EQ(group.withoutUnit->map(probe.value, probe.effectType), probe.withoutUnit) << probe.name;
        // The tolerance is relative above 1 and absolute below: 96000 may be off by 9.6, while
        // 0.03125 may be off by 0.0001.
        EXPECT_NEAR(group.reverse->map(probe.value), probe.reverse, 1e-4f * std::max(1.0f, std::abs(probe.reverse)))
            << probe.name;
    }
}

TEST_F(ValueMappingTable, MissingModelsAndNamesGetTheDefaults)
{
    // Near misses show that keys match exactly. "Bit Depth" belongs to 0x1201 and "Bit depth" to
    // 0x1202, so each is tried on the other model; config index 8 is one past the last; "TIME"
    // lacks its channel prefix, while "[1]BOOST" has one that the real key does not.
    const std::vector<std::pair<std::uint16_t, std::string>> misses{
        {0x1304, "Boost"},
        {0x1201, "boost"},
        {0x1201, "Bit depth"},
        {0x1202, "Bit Depth"},
        {0x1201, "Digital: High pass"},
        {0x1802, "[1]MULTI CONFIG[8].CUTOFF"},
        {0x1802, "TIME"},
        {0x1802, "[1]BOOST"},
        {0x1801, "Decay"},
        {0x1801, "[1]decay"},
        {0x0000, ""},
    };
    for (const auto& [fidpid, name] : misses) {
        const auto group = F::createMapper(fidpid, name);
        ASSERT_TRUE(group.withUnit && group.withoutUnit && group.reverse);
        EXPECT_EQ(group.withUnit->map(45, -1), "45") << name;
        EXPECT_EQ(group.withoutUnit->map(-45, -1), "-45") << name;
        EXPECT_EQ(group.reverse->map(45), 45.0f) << name;
    }
}

TEST_F(ValueMappingTable, EmptyColumnsFallBackPerMapper)
{
    // Interval without a unit falls back to the raw number, whereas Location X below repeats its
    // unit text. Both reverse to the raw value.
    const auto interval = F::createMapper(0x1201, "Interval");
    EXPECT_EQ(interval.withUnit->map(0, -1), "-OCT");
    EXPECT_EQ(interval.withoutUnit->map(0, -1), "0");
    EXPECT_EQ(interval.reverse->map(29), 29.0f);

    const auto locationX = F::createMapper(0x1203, "Location X");
    EXPECT_EQ(locationX.withUnit->map(0, -1), "LEFT 3");
    EXPECT_EQ(locationX.withoutUnit->map(0, -1), "LEFT 3");
    EXPECT_EQ(locationX.reverse->map(0), 0.0f);
}

TEST_F(ValueMappingTable, EachCallGivesNewMappers)
{
    const auto a = F::createMapper(0x1201, "Boost");
    const auto b = F::createMapper(0x1201, "Boost");
    // Both groups are still alive here, so equal pointers could only mean a shared mapper.
    EXPECT_NE(a.withUnit, b.withUnit);
    EXPECT_NE(a.reverse, b.reverse);
    EXPECT_EQ(a.withUnit->map(45, -1), b.withUnit->map(45, -1));
}

} // namespace
