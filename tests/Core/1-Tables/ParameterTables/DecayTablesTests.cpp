/*
 * Pins the decay tables and the functions that use them. The first two tests check the data
 * itself: sizes, end values, strict order and chosen entries. The other two check which table an
 * engine number selects and how values and table positions convert into each other, with a plain
 * scan as the reference for the nearest entry.
 */
#include "ParameterTables/CendralJQStates.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace CendralJQStates;

namespace {

TEST(DecayTables, SizesEndsAndOrder)
{
    struct Row {
        const DecayTable* table;
        std::size_t size;
        std::int32_t first;
        std::int32_t last;
    };
    const Row rows[] = {{&cnjqImpulseDecayTable, 256, 1000, 10000}, {&cnjqCloudDecayTable, 256, 1000, 50000},
                        {&cnjqShimmerDecayTable, 256, 500, 20000},  {&cnjqBloomDecayTable, 256, 500, 20000},
                        {&cnjqRubrixDecayTable, 256, 80, 1500},     {&cnjqNonlinearDecayTable, 246, 50, 2000},
                        {&cnjqRoomDecayTable, 248, 200, 20000},     {&cnjqChamberDecayTable, 255, 500, 5500},
                        {&cnjqSpringDecayTable, 253, 800, 10000}};
    for (const Row& row : rows) {
        // ASSERT leaves the test on a wrong size, so front and back below are not called on an
        // empty table.
        ASSERT_EQ(row.table->size(), row.size) << row.first;
        EXPECT_EQ(row.table->front(), row.first);
        EXPECT_EQ(row.table->back(), row.last);
        for (std::size_t i = 1; i < row.table->size(); ++i)
            ASSERT_LT((*row.table)[i - 1], (*row.table)[i]) << row.first << " at " << i;
    }
}

TEST(DecayTables, SpotValues)
{
    struct Row {
        const DecayTable* table;
        std::size_t position;
        std::int32_t value;
    };
    // Several rows sit together where the step between entries changes. The Shimmer table goes
    // 987, 1000, 1020 at positions 47 to 49, a step of 13 followed by one of 20.
    const Row rows[] = {
        {&cnjqImpulseDecayTable, 1, 1009},     {&cnjqImpulseDecayTable, 97, 2400},
        {&cnjqImpulseDecayTable, 128, 3176},   {&cnjqImpulseDecayTable, 176, 4899},
        {&cnjqShimmerDecayTable, 47, 987},     {&cnjqShimmerDecayTable, 48, 1000},
        {&cnjqShimmerDecayTable, 49, 1020},    {&cnjqShimmerDecayTable, 86, 1740},
        {&cnjqCloudDecayTable, 7, 1280},       {&cnjqCloudDecayTable, 178, 6980},
        {&cnjqCloudDecayTable, 179, 7060},     {&cnjqCloudDecayTable, 229, 19800},
        {&cnjqCloudDecayTable, 230, 20600},    {&cnjqNonlinearDecayTable, 178, 997},
        {&cnjqNonlinearDecayTable, 179, 1000}, {&cnjqNonlinearDecayTable, 180, 1010},
        {&cnjqNonlinearDecayTable, 181, 1020}, {&cnjqNonlinearDecayTable, 219, 1400},
        {&cnjqNonlinearDecayTable, 220, 1410}, {&cnjqNonlinearDecayTable, 221, 1440},
        {&cnjqNonlinearDecayTable, 245, 2000}, {&cnjqRoomDecayTable, 115, 1000},
        {&cnjqRoomDecayTable, 120, 1050},      {&cnjqChamberDecayTable, 75, 1240},
        {&cnjqChamberDecayTable, 76, 1250},    {&cnjqChamberDecayTable, 77, 1260},
        {&cnjqSpringDecayTable, 37, 990},      {&cnjqSpringDecayTable, 38, 998},
        {&cnjqSpringDecayTable, 39, 1010},     {&cnjqSpringDecayTable, 40, 1020},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.table->at(row.position), row.value) << row.table->front() << " at " << row.position;
    // Positions 115 to 120 of the Room table rise in steps of 10, so position 118 must hold 1000 +
    // 10 * 3 = 1030.
    for (std::size_t p = 115; p <= 120; ++p)
        EXPECT_EQ(cnjqRoomDecayTable.at(p), 1000 + 10 * static_cast<std::int32_t>(p - 115));
}

TEST(DecayTables, TableOfAnEngine)
{
    EXPECT_EQ(getCNJQDecayTable(1), cnjqCloudDecayTable);
    EXPECT_EQ(getCNJQDecayTable(2), cnjqShimmerDecayTable);
    for (std::int32_t bloom : {3, 4, 8, 10})
        EXPECT_EQ(getCNJQDecayTable(bloom), cnjqBloomDecayTable) << bloom;
    // Impulse belongs to engine 0 and is also the answer for numbers outside the engines, negative
    // ones included.
    for (std::int32_t impulse : {0, 12, -1, 1000})
        EXPECT_EQ(getCNJQDecayTable(impulse), cnjqImpulseDecayTable) << impulse;
    EXPECT_EQ(getCNJQDecayTable(11), cnjqSpringDecayTable);
    // The bounds are the first and last entry of the engine's table, here 80 and 1500 as in the
    // Rubrix row above.
    EXPECT_EQ(decayBounds(5), (std::pair<std::int32_t, std::int32_t>{80, 1500}));
    EXPECT_EQ(decayBounds(4), (std::pair<std::int32_t, std::int32_t>{500, 20000}));
}

TEST(DecayTables, ControlPositionsAndValues)
{
    using Range = std::pair<std::int32_t, std::int32_t>;
    // The range runs from 0 to the table size minus one: 253 Spring entries give 252.
    EXPECT_EQ(decayControlRange(11), (Range{0, 252}));
    EXPECT_EQ(decayControlRange(9), (Range{0, 254}));
    EXPECT_EQ(decayControlRange(6), (Range{0, 245}));
    EXPECT_EQ(decayControlRange(0), (Range{0, 255}));
    // For -1 no table applies and the range is 0 to 127, although getCNJQDecayTable(-1) returns
    // the Impulse table.
    EXPECT_EQ(decayControlRange(-1), (Range{0, 127}));

    // Nearest entry; of two equally near the lower position; outside the table its ends.
    EXPECT_EQ(decayPosition(1, 1020), 0);
    EXPECT_EQ(decayPosition(1, 2990), 51);
    EXPECT_EQ(decayPosition(1, 10), 0);
    EXPECT_EQ(decayPosition(1, 60000), 255);
    EXPECT_EQ(decayPosition(1, 6980), 178);
    // Without a table the value is its own position, and it is not limited to the 127 of the
    // control range.
    EXPECT_EQ(decayPosition(-1, 4321), 4321);

    // The scan rule: from position 0, the first smallest distance wins.
    for (std::int32_t engine = 0; engine < 12; ++engine) {
        const DecayTable& table = decayTableOf(engine);
        // Starts 50 below the table and ends 50 above it, so both ends are tested as well as
        // values on and between entries.
        for (std::int32_t value = table.front() - 50; value <= table.back() + 50; value += 3) {
            // The strict comparison in the scan keeps the earlier position when two distances are
            // equal, which is the tie rule decayPosition has to match.
            std::size_t best = 0;
            for (std::size_t p = 1; p < table.size(); ++p)
                if (std::abs(table[p] - value) < std::abs(table[best] - value))
                    best = p;
            ASSERT_EQ(decayPosition(engine, value), static_cast<std::int32_t>(best)) << engine << " " << value;
        }
    }

    EXPECT_EQ(decayAtPosition(5, 0), 80);
    EXPECT_EQ(decayAtPosition(5, 255), 1500);
    EXPECT_EQ(decayAtPosition(5, 300), 1500);
    // A negative position gives the last entry, just as one past the end does, and not the first.
    // decayPosition differs here: a value below the table goes to position 0.
    EXPECT_EQ(decayAtPosition(5, -3), 1500);
    // Engine 6 has 246 entries, so 246 is the first position past its end.
    EXPECT_EQ(decayAtPosition(6, 246), 2000);
    EXPECT_EQ(decayAtPosition(-1, 77), 77);
}

} // namespace
