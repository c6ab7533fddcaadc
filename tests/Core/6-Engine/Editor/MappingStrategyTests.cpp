/*
 * Checks the conversion between device values and control positions, and the choice of a
 * conversion for a pedal and parameter. Strategies turn a device value into a position and back,
 * given a machine number, and the decay and time strategies depend on that number. The tests cover
 * single values at and past the edges, then round trips over every machine and position. The last
 * two tests start from a display name: it yields capabilities whose factory makes a strategy for a
 * parameter name.
 */
#include "ParameterTables/CendralJQStates.h"
#include "Editor/EditorFactoryCapabilities.h"
#include "Editor/EditorFactoryStrategies.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

using Range = std::pair<std::int32_t, std::int32_t>;

TEST(MappingStrategy, Conversions)
{
    const DirectMappingStrategy direct;
    const CNJQDecayMappingStrategy decay;
    // time has both conversion functions. bare has none and must hand values through untouched,
    // even 300, which lies outside its 0 to 255 range.
    const PRJQMappingStrategy time(&mapPrjqTimeValueToIndex, &mapPrjqControlValueToPrjqTimeValue, 0, 255);
    const PRJQMappingStrategy bare(nullptr, nullptr, 0, 255);
    const auto& cloud = CendralJQStates::cnjqCloudDecayTable;
    // Two neighbouring entries with an exact midpoint between them.
    std::int32_t lower = 0;
    // Looks for the first neighbours whose difference is even, since only then is the midpoint a
    // whole number and a true tie. Entries such as 1000 and 1010 would give 1005, five away from
    // both; 1000 and 1011 have no such point.
    while (lower + 1 < static_cast<std::int32_t>(cloud.size()) && (cloud[lower + 1] - cloud[lower]) % 2 != 0)
        ++lower;
    ASSERT_LT(lower + 1, static_cast<std::int32_t>(cloud.size()));
    const std::int32_t halfway = (cloud[lower] + cloud[lower + 1]) / 2;

    enum Direction { ToControl, ToDevice };
    struct Case {
        const char* what;
        // A reference, so the strategies declared above must outlive the table.
        const IValueMappingStrategy& strategy;
        Direction direction;
        std::int32_t effectType;
        std::int32_t in;
        std::int32_t out;
    };
    // Position 128 for machine 7 works out as 80000 + 128 * 720000 / 255 = 441411.76, rounded to
    // 441412. The two strategies treat a negative position differently: decay gives the last table
    // entry, as it does past the end, while time stops at the low end of the range. Machine -1
    // passes decay values through but turns times into 0.
    const std::vector<Case> cases = {
        {"direct", direct, ToControl, 7, 300, 300},
        {"direct", direct, ToDevice, 7, 300, 300},
        {"cloud: first entry", decay, ToControl, 1, 1000, 0},
        {"cloud: below the first entry", decay, ToControl, 1, 10, 0},
        {"cloud: above the last entry", decay, ToControl, 1, 60000, 255},
        {"cloud: INT_MIN", decay, ToControl, 1, INT_MIN, 0},
        {"cloud: INT_MAX", decay, ToControl, 1, INT_MAX, 255},
        {"cloud: halfway takes the lower index", decay, ToControl, 1, halfway, lower},
        {"cloud: just past halfway", decay, ToControl, 1, halfway + 1, lower + 1},
        {"cloud: last position", decay, ToDevice, 1, 255, 50000},
        {"cloud: position past the end", decay, ToDevice, 1, 256, 50000},
        {"cloud: position far past the end", decay, ToDevice, 1, 1000, 50000},
        {"cloud: negative position", decay, ToDevice, 1, -1, 50000},
        {"chorale reads the bloom table", decay, ToDevice, 4, 0, CendralJQStates::cnjqBloomDecayTable[0]},
        {"machine 12 reads the impulse table", decay, ToDevice, 12, 255, CendralJQStates::cnjqImpulseDecayTable[255]},
        {"machine 99 reads the impulse table", decay, ToDevice, 99, 3, CendralJQStates::cnjqImpulseDecayTable[3]},
        {"decay without a machine", decay, ToControl, -1, 4321, 4321},
        {"decay without a machine", decay, ToDevice, -1, 4321, 4321},
        {"dbucket: lowest time", time, ToControl, 7, 80000, 0},
        {"dbucket: below the range", time, ToControl, 7, 100, 0},
        {"dbucket: highest time", time, ToControl, 7, 800000, 255},
        {"dbucket: above the range", time, ToControl, 7, 5000000, 255},
        {"dbucket: position 128", time, ToDevice, 7, 128, 441412},
        {"dbucket: position 300", time, ToDevice, 7, 300, 800000},
        {"dbucket: position -5", time, ToDevice, 7, -5, 80000},
        {"time without a machine", time, ToControl, -1, 500000, 0},
        {"time of machine 12", time, ToControl, 12, 500000, 0},
        {"time of machine 12", time, ToDevice, 12, 200, 0},
        {"no functions", bare, ToControl, 7, 123456, 123456},
        {"no functions", bare, ToDevice, 7, 300, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.in));
        const auto out = c.direction == ToControl ? c.strategy.mapToControlValue(c.effectType, c.in)
                                                  : c.strategy.mapToDeviceValue(c.effectType, c.in);
        EXPECT_EQ(out, c.out);
    }
}

TEST(MappingStrategy, RangesAndApplicability)
{
    const DirectMappingStrategy direct;
    const CNJQDecayMappingStrategy decay;
    const PRJQMappingStrategy bare(nullptr, nullptr, 0, 255);
    const PRJQMappingStrategy time(&mapPrjqTimeValueToIndex, &mapPrjqControlValueToPrjqTimeValue, 0, 255);

    EXPECT_EQ(direct.getRange(7), Range(0, 127));
    // The decay range follows the length of the machine's table: machine 6 ends at 245, so it has
    // 246 entries. With no machine it falls back to 0 to 127.
    EXPECT_EQ(decay.getRange(1), Range(0, 255));
    EXPECT_EQ(decay.getRange(6), Range(0, 245));
    EXPECT_EQ(decay.getRange(-1), Range(0, 127));
    for (int t : {-1, 0, 7, 12})
        EXPECT_EQ(bare.getRange(t), Range(0, 255)) << t;

    EXPECT_TRUE(direct.appliesTo("anything", -1));
    // Decay needs a machine of 0 or more and a name that matches in case and has nothing after
    // "Decay". The time strategy ignores both name and machine and applies whenever it has its
    // functions.
    EXPECT_TRUE(decay.appliesTo("[2]Decay", 0));
    EXPECT_FALSE(decay.appliesTo("[1]Decay", -1));
    EXPECT_FALSE(decay.appliesTo("[1]decay", 3));
    EXPECT_FALSE(decay.appliesTo("[1]Decay Time", 3));
    EXPECT_FALSE(bare.appliesTo("[1]TIME", 3));
    EXPECT_TRUE(time.appliesTo("unrelated", -1));
}

TEST(MappingStrategy, DecayRoundTripForEveryMachineAndPosition)
{
    const CNJQDecayMappingStrategy decay;
    for (std::int32_t machine = 0; machine <= 12; ++machine) {
        const auto [low, high] = decay.getRange(machine);
        // Ties the range to the table size, so that the loop below visits every entry and never
        // steps past the last.
        ASSERT_EQ(high + 1, static_cast<std::int32_t>(CendralJQStates::getCNJQDecayTable(machine).size()));
        for (std::int32_t p = low; p <= high; ++p)
            ASSERT_EQ(decay.mapToControlValue(machine, decay.mapToDeviceValue(machine, p)), p)
                << "machine " << machine << " position " << p;
    }
}

TEST(MappingStrategy, ParrowJQTimeRoundTripForEveryMachineAndPosition)
{
    for (std::int32_t machine = 0; machine <= 11; ++machine) {
        const auto [lo, hi] = getPrjqTimeRangeForEffectType(machine);
        ASSERT_LT(lo, hi) << machine;
        EXPECT_EQ(mapPrjqControlValueToPrjqTimeValue(machine, 0), lo);
        EXPECT_EQ(mapPrjqControlValueToPrjqTimeValue(machine, 255), hi);
        for (std::int32_t p = 0; p <= 255; ++p)
            ASSERT_EQ(mapPrjqTimeValueToIndex(machine, mapPrjqControlValueToPrjqTimeValue(machine, p)), p)
                << "machine " << machine << " position " << p;
    }
    EXPECT_EQ(getPrjqTimeRangeForEffectType(3), Range(2000, 2500000));
    EXPECT_EQ(getPrjqTimeRangeForEffectType(10), Range(200000, 800000));
    for (int t : {-1, 12, INT_MIN})
        EXPECT_EQ(getPrjqTimeRangeForEffectType(t), Range(0, 0)) << t;
}

TEST(DeviceCapabilities, StrategiesAndSpecialParametersByModel)
{
    enum Kind { Direct, Decay, Time };
    const auto kindOf = [](const std::shared_ptr<IValueMappingStrategy>& strategy) {
        if (dynamic_cast<CNJQDecayMappingStrategy*>(strategy.get()))
            return Decay;
        if (const auto* time = dynamic_cast<PRJQMappingStrategy*>(strategy.get())) {
            EXPECT_EQ(time->toControl, &mapPrjqTimeValueToIndex);
            EXPECT_EQ(time->toDevice, &mapPrjqControlValueToPrjqTimeValue);
            EXPECT_EQ(time->getRange(0), Range(0, 255));
            return Time;
        }
        EXPECT_NE(dynamic_cast<DirectMappingStrategy*>(strategy.get()), nullptr);
        return Direct;
    };
    struct Case {
        const char* displayName;
        const char* parameter;
        Kind kind;
    };
    const std::vector<Case> cases = {
        {"Cendral JQ", "[1]Decay", Decay},
        {"Cendral JQ", "[2]Decay", Decay},
        {"Cendral JQ", "Pre Decay Mix", Decay},
        {"Cendral JQ", "[1]decay", Direct},
        {"Cendral JQ", "[1]TIME", Direct},
        {"Virtual Cendral JQ", "[1]Decay", Decay},
        {"Virtual Cendral JQ", "[1]Mix", Direct},
        {"Parrow JQ", "[1]TIME", Time},
        {"Parrow JQ", "[2]TIME", Time},
        {"Parrow JQ", "[1]TIME 2", Direct},
        {"Parrow JQ", "[1]Decay", Direct},
        {"Virtual Parrow JQ", "[2]TIME", Time},
        {"cendral jq", "[1]Decay", Direct},
        {"Cendral JQ ", "[1]Decay", Direct},
        {"Virtual  Cendral JQ", "[1]Decay", Direct},
        {"Cendral", "[1]Decay", Direct},
        {"Tobb", "Time 2", Direct},
        {"", "[1]TIME", Direct},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.displayName) + " / " + c.parameter);
        const auto capabilities = PedalDeviceCapabilities::createForDevice(c.displayName);
        ASSERT_TRUE(capabilities->mappingStrategyFactory);
        EXPECT_EQ(kindOf(capabilities->mappingStrategyFactory(c.parameter)), c.kind);
    }

    const std::set<std::string> channelTypes = {"[1]type", "[2]type"};
    for (const char* name : {"Cendral JQ", "Parrow JQ", "Virtual Cendral JQ", "Virtual Parrow JQ"})
        EXPECT_EQ(PedalDeviceCapabilities::createForDevice(name)->specialParameters, channelTypes) << name;
    for (const char* name : {"Cendral", "Tobb", "cendral jq", ""})
        EXPECT_TRUE(PedalDeviceCapabilities::createForDevice(name)->specialParameters.empty()) << name;
}

TEST(DeviceCapabilities, EveryCallMakesANewStrategy)
{
    const auto capabilities = PedalDeviceCapabilities::createForDevice("Parrow JQ");
    const auto first = capabilities->mappingStrategyFactory("[1]TIME");
    const auto second = capabilities->mappingStrategyFactory("[2]TIME");
    const auto again = capabilities->mappingStrategyFactory("[1]TIME");
    EXPECT_NE(first, second);
    EXPECT_NE(first, again);
}

} // namespace
