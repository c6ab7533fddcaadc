/*
 * Checks which unit belongs to a parameter name on a given model, and the size of the table behind
 * that lookup. The two tests work together: the first names sixteen pairs that have a unit, the
 * second counts sixteen rows, so a row added without a case here is noticed.
 */
#include "Registry/ValueMapper.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

TEST(UnitTable, Lookups)
{
    // Names match exactly, including case, and per model: 0x1201 knows "Bit Depth" and 0x1202 "Bit
    // depth", each without the other's spelling. An unknown name or model gives an empty unit.
    const std::vector<std::tuple<std::uint16_t, std::string, std::string>> cases{
        {0x1201, "Boost", "dB"},      {0x1201, "High pass", "Hz"},   {0x1201, "Digital: High pass", "Hz"},
        {0x1201, "Rise time", "ms"},  {0x1201, "Release", "s"},      {0x1201, "Sample rate", "Hz"},
        {0x1201, "Bit Depth", "BIT"}, {0x1201, "Bit depth", ""},     {0x1201, "Interval", ""},
        {0x1202, "Rise time", "ms"},  {0x1202, "Sample rate", "Hz"}, {0x1202, "Bit depth", "BIT"},
        {0x1202, "Bit Depth", ""},    {0x1203, "Boost", "dB"},       {0x1203, "Rise time", "ms"},
        {0x1303, "Level Trim", "dB"}, {0x1705, "Lag Time", "ms"},    {0x1901, "Pre-Delay", "ms"},
        {0x1901, "Decay", "s"},       {0x1707, "Speed", ""},         {0x1802, "[1]TIME", ""},
        {0x1304, "Boost", ""},        {0x1901, "decay", ""},
    };
    for (const auto& [fidpid, name, unit] : cases)
        EXPECT_EQ(ValueMapperFactory::getUnits(fidpid, name), unit) << std::hex << fidpid << " " << name;
}

TEST(UnitTable, HoldsSixModelsAndSixteenRows)
{
    const auto& table = ValueMapperFactory::unitMap();
    EXPECT_EQ(table.size(), 6u);
    std::size_t rows = 0;
    for (const auto& model : table)
        rows += model.second.size();
    EXPECT_EQ(rows, 16u);
}

} // namespace
