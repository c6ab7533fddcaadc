/*
 * Compares the record that CreateDeviceInfo builds for each model with a table written out by
 * hand, then checks creation by model code and the comparison of minimum firmware versions. Rows
 * flow from table() into one loop that asks for the type of the row and compares the returned
 * record field by field. A model without a record of its own is expected to get Halvorn's, never a
 * null pointer.
 */
#include "DeviceManager/Device/DeviceInfo.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The rows are filled by position, so the order of these fields and of the values in table() must
// change together. The first two fields differ where a model borrows another's record.
struct Expected {
    int type; // the type asked for
    int recordType;
    int slots;
    int currentIndex;
    std::vector<std::uint16_t> reserved;
    int major, minor;
    std::vector<std::uint8_t> polling;
    std::set<std::string> leds;
    std::vector<std::string> blinking;
    std::set<std::string> excluded;
    std::string engine;
};

const std::vector<std::uint16_t> R{127, 255};
// Uses R, which has to be defined above it: objects at namespace scope in one file are initialised
// in the order they are written.
const Expected halvorn{1, 1, 300, 301, R, 1, 22, {1, 2}, {}, {}, {}, ""};

// Sixteen rows are written out and the loop adds sixteen more, which gives the 32 that the test
// asserts. A model that gets its own record needs a row here and has to leave the list in the
// loop.
std::vector<Expected> table()
{
    std::vector<Expected> rows{
        {0,
         0,
         300,
         301,
         R,
         1,
         71,
         {1, 2, 16},
         {"ON LED", "FAV LED", "playback 1 LED", "playback 2 LED", "playback 3 LED", "playback 4 LED", "feedback 1 LED",
          "feedback 2 LED", "feedback 3 LED", "feedback 4 LED"},
         {"TAP LED"},
         {"Playback 1", "Playback 2", "Playback 3", "Playback 4"},
         "Type"},
        halvorn,
        {2, 2, 200, 301, {}, 1, 39, {1}, {}, {"C_LED"}, {"16", "9"}, "Type encoder"},
        {3, 3, 200, 301, {}, 1, 88, {1}, {}, {"C_LED"}, {}, "Type encoder"},
        {4, 4, 300, 300, R, 1, 33, {1, 2, 16, 17}, {"FAV LED", "ON LED", "TAP ON"}, {}, {}, "Amp"},
        {5, 5, 300, 301, {}, 1, 49, {1}, {}, {}, {"16", "9"}, "Type encoder"},
        {6, 6, 300, 301, R, 1, 3, {1, 2, 16}, {"4-Stage ON LED", "6-Stage ON LED"}, {}, {}, "Sweep"},
        {7, 7, 300, 301, R, 1, 21, {1, 2, 16}, {"Reverb ON LED"}, {"Tremolo ON LED"}, {}, "Tremolo Type"},
        {8, 8, 300, 301, R, 1, 19, {1, 2, 16}, {"ON LED"}, {}, {}, "Ramp"},
        {9, 9, 300, 301, R, 1, 23, {1, 2, 16}, {"ON LED"}, {"TAP LED"}, {}, "Mode"},
        {10, 10, 300, 301, R, 1, 26, {1, 2, 16}, {"ON LED"}, {"TAP LED"}, {}, "Type"},
        {11, 11, 300, 301, R, 1, 34, {1, 2, 16}, {"Tape Saturation LED", "Doubletracker LED"}, {}, {}, "Voice"},
        {12, 12, 300, 301, R, 1, 20, {1, 2, 16}, {"FAV LED", "ON LED"}, {}, {}, "Verb"},
        {19, 19, 300, 301, R, 1, 24, {1, 2, 16}, {"LED"}, {}, {}, "Ensemble"},
        {20, 20, 300, 301, {}, 2, 12, {1, 2, 1}, {}, {}, {"Param1", "Param2"}, "Type encoder"},
        {28, 28, 300, 301, {}, 1, 22, {1, 2, 1}, {}, {}, {"Param1", "Param2"}, "Type encoder"},
    };
    // Every other model, and None, takes the Halvorn record.
    for (int type : {13, 14, 15, 16, 17, 18, 21, 22, 23, 24, 25, 26, 27, 29, 30, -1}) {
        // Only the requested type is replaced; recordType stays 1. Asking for 13 is thus expected
        // to return a record that says 1.
        auto row = halvorn;
        row.type = type;
        rows.push_back(row);
    }
    return rows;
}

// Reduces a map to its set of names and checks on the way that each value is true. An entry set to
// false fails the test and is still included in the set.
std::set<std::string> keys(const std::map<std::string, bool>& map)
{
    std::set<std::string> out;
    for (const auto& [key, value] : map) {
        EXPECT_TRUE(value) << key;
        out.insert(key);
    }
    return out;
}

} // namespace

TEST(DeviceInfo, EveryModelMatchesItsRecord)
{
    const auto rows = table();
    ASSERT_EQ(rows.size(), 32u); // 31 models and None
    for (const auto& row : rows) {
        // Adds the model number to each failure message, since all rows run through the same
        // checks.
        SCOPED_TRACE("type " + std::to_string(row.type));
        const auto info = DC::CreateDeviceInfo(static_cast<DC::DeviceType>(row.type));
        ASSERT_TRUE(info);
        EXPECT_EQ(info->deviceType, row.recordType);
        EXPECT_EQ(info->slotCount, row.slots);
        EXPECT_EQ(info->curentStateIndex, row.currentIndex);
        EXPECT_EQ(info->reservedSlots, row.reserved);
        EXPECT_EQ(info->minimumFirmware.major, row.major);
        EXPECT_EQ(info->minimumFirmware.minor, row.minor);
        EXPECT_TRUE(info->minimumFirmware.noBetaRule);
        EXPECT_EQ(info->pollingTargets, row.polling);
        EXPECT_EQ(keys(info->ledParameters), row.leds);
        EXPECT_EQ(info->blinkingLeds, row.blinking);
        EXPECT_EQ(keys(info->historyExcluded), row.excluded);
        EXPECT_EQ(info->engineSelector, row.engine);
    }
}

TEST(DeviceInfo, ByModelCodeAndUnknownCode)
{
    const auto parrow = DC::CreateDeviceInfo(DC::DeviceTypes::FidPidFromType(DC::Parrow));
    EXPECT_EQ(parrow->deviceType, DC::Parrow);
    // A code that belongs to no model still yields a record, Halvorn's, so the result can be used
    // without a null check.
    const auto unknown = DC::CreateDeviceInfo(0xABCDu);
    EXPECT_EQ(unknown->deviceType, DC::Halvorn);
    EXPECT_EQ(unknown->minimumFirmware.text, "1.22");
}

TEST(DeviceInfo, MinimumFirmwareIgnoresTheBetaMark)
{
    const auto parrow = DC::CreateDeviceInfo(DC::Parrow);
    // The minimum is 1.88: version 1.87 lies below it, while 1.88 itself is accepted.
    EXPECT_TRUE(DC::Version(1, 87) < parrow->minimumFirmware);
    EXPECT_FALSE(DC::Version(1, 88) < parrow->minimumFirmware);
    const auto ruvenna = DC::CreateDeviceInfo(DC::Ruvenna);
    // A beta of exactly the minimum, 1.71, does not count as older, because the minimum carries
    // noBetaRule.
    EXPECT_FALSE(DC::Version(1, 71, true) < ruvenna->minimumFirmware);
    // The minor number is padded to two digits in the text: 1 and 3 give "1.03", not "1.3".
    EXPECT_EQ(DC::CreateDeviceInfo(DC::Nimbrel)->minimumFirmware.text, "1.03");
    // A record that keeps the constructor's minimum never asks for an update.
    EXPECT_FALSE(DC::Version(0, 0) < DC::DeviceInfo(DC::Tindle).minimumFirmware);
}
