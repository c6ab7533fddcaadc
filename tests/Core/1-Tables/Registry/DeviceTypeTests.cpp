/*
 * Checks the registry's lookups against a hand-written table with one row per model: names, the JQ
 * and DC flags, colours, and both kinds of device code. The first test walks the rows, and the
 * second sweeps the whole 16-bit code range to show that no code beyond the table is recognised.
 * The rest pin down what lies outside the rows: unknown types, product names as text, favourite
 * slots, model groups and time parameters. The tests share nothing but the constant table and the
 * colour helper, so they can run in any order.
 */
#include "Registry/DeviceType.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using namespace DC;
using namespace DC::DeviceTypes;

VLColor rgba(std::uint32_t v)
{
    // The top byte goes into the first member: 0x27E450FF becomes {0x27, 0xE4, 0x50, 0xFF}.
    return VLColor{std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)};
}

// One expected row. The type is a plain int, so the table fixes the number behind each enumerator
// as well, and a reordered enum fails the test.
struct Model {
    int type;
    const char* name;
    std::uint32_t fidpid;     // 0: none
    std::uint32_t bootFidpid; // 0: none
    bool jq;
    // False for five rows, the three Kavrinth models and the two JQ models. It is a separate flag,
    // not the opposite of jq: Tessaly has both false.
    bool dc;
    std::uint32_t select;
    std::uint32_t logo;
};

// Rows stand in type order, 0 to 30 without a gap. Four rows (23 to 26) have no code at all, and
// Holm and Essendra have an application code but no boot code.
const std::vector<Model> models{
    {0, "Ruvenna", 0x1304, 0x1344, false, true, 0xE0EC5CFF, 0xB7BF62FF},
    {1, "Halvorn", 0x1305, 0x1345, false, true, 0x4077B6FF, 0x2E5C90FF},
    {2, "Tessaly", 0x1202, 0x1242, false, false, 0x0170C1FF, 0x0170C1FF},
    {3, "Parrow", 0x1201, 0x1241, false, false, 0x99A4A9FF, 0x8E8D93FF},
    {4, "Osmuth", 0x1303, 0x1343, false, true, 0xFFFFFFFF, 0x000000FF},
    {5, "Cendral", 0x1203, 0x1243, false, false, 0x5CC9F4FF, 0x009AC2FF},
    {6, "Nimbrel", 0x1701, 0x1741, false, true, 0xB955F2FF, 0xB955F2FF},
    {7, "Wexley", 0x1707, 0x1747, false, true, 0xFFFFFFFF, 0x000000FF},
    {8, "Quor", 0x1704, 0x1744, false, true, 0x8F4A44FF, 0x763630FF},
    {9, "Dunmarch", 0x1702, 0x1742, false, true, 0xE6E6E6FF, 0x525961FF},
    {10, "TOBB", 0x1703, 0x1743, false, true, 0xEB80A4FF, 0xEB80A4FF},
    {11, "Lirra", 0x1705, 0x1745, false, true, 0xDDDAD8FF, 0xDDDAD8FF},
    {12, "Moorvale", 0x1706, 0x1746, false, true, 0x009AC2FF, 0x009AC2FF},
    {13, "Tindle", 0x1302, 0x1342, false, true, 0x00000000, 0xFFFFFFFF},
    {14, "Gallowby", 0x1301, 0x1341, false, true, 0x00000000, 0xFFFFFFFF},
    {15, "Ostrel", 0x1601, 0x1641, false, true, 0x00000000, 0xFFFFFFFF},
    {16, "Kelvane", 0x1502, 0x1542, false, true, 0x00000000, 0xFFFFFFFF},
    {17, "Rubrix", 0x1501, 0x1541, false, true, 0x00000000, 0xFFFFFFFF},
    {18, "Fennix", 0x3001, 0x3041, false, true, 0x00000000, 0xFFFFFFFF},
    {19, "Hathervane", 0x1901, 0x1941, false, true, 0x009AC2FF, 0x009AC2FF},
    {20, "Cendral JQ", 0x1801, 0x1841, true, false, 0x00000000, 0x009AC2FF},
    {21, "Holm", 0x1902, 0, false, true, 0x00000000, 0xFFFFFFFF},
    {22, "Essendra", 0x1903, 0, false, true, 0x00000000, 0xFFFFFFFF},
    {23, "ZephylA", 0, 0, false, true, 0x00000000, 0xFFFFFFFF},
    {24, "ZephylB", 0, 0, false, true, 0x00000000, 0xFFFFFFFF},
    {25, "ZephylC", 0, 0, false, true, 0x00000000, 0xFFFFFFFF},
    {26, "ZephylD", 0, 0, false, true, 0x00000000, 0xFFFFFFFF},
    {27, "Tivik", 0x1904, 0x1944, false, true, 0xE6E6E6FF, 0x525961FF},
    {28, "Parrow JQ", 0x1802, 0x1842, true, false, 0x99A4A9FF, 0x8E8D93FF},
    {29, "SuperWendle+", 0x1503, 0x1543, false, true, 0xFFFFFFFF, 0xFFFFFFFF},
    {30, "Caspen", 0x1905, 0x1945, false, true, 0xE6E6E6FF, 0x525961FF},
};

TEST(DeviceTypeRegistry, EveryModelMatchesItsRow)
{
    // A new model needs a row here, and the counts in the code sweep below have to move with it.
    ASSERT_EQ(models.size(), 31u);
    for (const auto& m : models) {
        const auto type = static_cast<DeviceType>(m.type);
        SCOPED_TRACE(m.name);
        EXPECT_EQ(getName(type, false), m.name);
        // The second argument of getName asks for the virtual pedal's name, which is the plain
        // name with a prefix.
        EXPECT_EQ(getName(type, true), std::string("Virtual ") + m.name);
        EXPECT_EQ(isJQDevice(type), m.jq);
        EXPECT_EQ(isNonJQDevice(type), !m.jq);
        EXPECT_EQ(isDCDevice(type), m.dc);
        EXPECT_EQ(getPedalSelectColor(type), rgba(m.select));
        EXPECT_EQ(getPedalLogoColor(type), rgba(m.logo));
        // Fennix is a one-way entry: its code 0x3001 leads to the type, but the type gives back 0.
        EXPECT_EQ(FidPidFromType(type), m.type == Fennix ? 0u : m.fidpid);
        if (m.fidpid != 0) {
            EXPECT_EQ(DeviceTypeFromFidpid(m.fidpid), type);
            // The cast picks the overload that takes a device code. The call a few lines up passes
            // a DeviceType and asks the same question by type.
            EXPECT_EQ(isNonJQDevice(static_cast<std::uint16_t>(m.fidpid)), !m.jq);
            EXPECT_EQ(DeviceTypeFromFidpid(m.fidpid + 0x40), None) << "boot codes are not application codes";
            EXPECT_EQ(BootDeviceTypeFromFidpid(m.fidpid), None) << "application codes are not boot codes";
        }
        if (m.bootFidpid != 0) {
            // A boot code is the application code plus 0x40, so Ruvenna's 0x1304 becomes 0x1344.
            // The two lookups must keep these ranges apart.
            EXPECT_EQ(m.bootFidpid, m.fidpid + 0x40);
            EXPECT_EQ(BootDeviceTypeFromFidpid(m.bootFidpid), type);
        }
    }
}

// Counts what the lookups recognise, so an entry added to the registry but not to the table above
// is noticed.
TEST(DeviceTypeRegistry, CodeConversionsCoverTheTable)
{
    std::set<std::uint32_t> fidpids;
    std::set<int> typesWithCode;
    for (std::uint32_t code = 0; code <= 0xFFFF; ++code) {
        const DeviceType type = DeviceTypeFromFidpid(code);
        if (type != None) {
            fidpids.insert(code);
            typesWithCode.insert(type);
        }
    }
    // 31 rows less the four without a code.
    EXPECT_EQ(fidpids.size(), 27u);
    int reverse = 0;
    // Runs from one below the first type to one past the last, so both edges are included in the
    // count.
    for (int type = -1; type <= 31; ++type)
        reverse += FidPidFromType(static_cast<DeviceType>(type)) != 0;
    // One fewer than the codes found above, because Fennix has no way back from type to code.
    EXPECT_EQ(reverse, 26);
    for (int type = ZephylA; type <= ZephylD; ++type)
        EXPECT_FALSE(typesWithCode.count(type));

    EXPECT_EQ(DeviceTypeFromFidpid(0x3001), Fennix);
    EXPECT_EQ(FidPidFromType(Fennix), 0u);
    EXPECT_EQ(FidPidFromType(None), 0u);
    EXPECT_EQ(FidPidFromType(static_cast<DeviceType>(31)), 0u);
    EXPECT_EQ(DeviceTypeFromFidpid(0x1904), Tivik);
    EXPECT_EQ(DeviceTypeFromFidpid(0x1905), Caspen);
    EXPECT_EQ(DeviceTypeFromFidpid(0x1344), None);
    EXPECT_EQ(DeviceTypeFromFidpid(0), None);
    // The low 16 bits are 0x1304, Ruvenna's code. A lookup that cut its argument to 16 bits would
    // wrongly find that model.
    EXPECT_EQ(DeviceTypeFromFidpid(0x11304), None);
    EXPECT_EQ(BootDeviceTypeFromFidpid(0x1304), None);
    // This is Holm's application code 0x1902 plus 0x40. The offset alone does not make a boot
    // code, since Holm has none.
    EXPECT_EQ(BootDeviceTypeFromFidpid(0x1942), None);
    EXPECT_EQ(BootDeviceTypeFromFidpid(0x1943), None);
    EXPECT_EQ(BootDeviceTypeFromFidpid(0), None);
}

// Fixes the fallbacks for None, for the first number past the table (31) and for a negative
// number. The answers differ by function, so one shared default would not do.
TEST(DeviceTypeRegistry, ValuesOutsideTheTable)
{
    const auto outside = static_cast<DeviceType>(31);
    EXPECT_FALSE(isNonJQDevice(static_cast<std::uint16_t>(0x1801)));
    EXPECT_FALSE(isNonJQDevice(static_cast<std::uint16_t>(0x1802)));
    // A code that belongs to no model counts as non-JQ; the answer is false just for the two JQ
    // codes.
    EXPECT_TRUE(isNonJQDevice(static_cast<std::uint16_t>(0xFFFF)));
    // Unknown types count as DC devices, whereas the JQ question is answered with no.
    EXPECT_TRUE(isDCDevice(None));
    EXPECT_TRUE(isDCDevice(outside));
    EXPECT_FALSE(isJQDevice(None));
    EXPECT_EQ(getName(None, true), "");
    EXPECT_EQ(getName(outside, false), "");
    // A type without a name gives an empty text even when the virtual name is asked for, not a
    // lone prefix.
    EXPECT_EQ(getName(static_cast<DeviceType>(-7), true), "");
    EXPECT_EQ(getPedalSelectColor(None), rgba(0));
    EXPECT_EQ(getPedalSelectColor(outside), rgba(0));
    EXPECT_EQ(getPedalLogoColor(None), rgba(0));
    // The logo colour tells None from other unknown types: None gives all zero bytes, the others
    // 0xFFFFFFFF. The select colour is zero for both.
    EXPECT_EQ(getPedalLogoColor(outside), rgba(0xFFFFFFFF));
    EXPECT_EQ(getPedalLogoColor(static_cast<DeviceType>(-7)), rgba(0xFFFFFFFF));
    EXPECT_TRUE(getFavoritePresetSlots(None).empty());
    EXPECT_TRUE(getFavoritePresetSlots(outside).empty());
}

TEST(DeviceTypeRegistry, ProductNames)
{
    // Letter case is handled per name: Caspen is accepted in any of the three mixtures here, while
    // HALVORN and "Cendral Jq" are refused. The whole text must match, so a trailing space, a
    // missing letter or extra bytes give -1. Cendral and Parrow are accepted with the JQ suffix
    // but not without it.
    const std::vector<std::pair<std::string, int>> cases{
        {"Halvorn", 1},       {"halvorn", 1},
        {"Ruvenna", 0},       {"ruvenna", 0},
        {"Nimbrel", 6},       {"nimbrel", 6},
        {"Osmuth", 4},        {"osmuth", 4},
        {"Wexley", 7},        {"wexley", 7},
        {"Quor", 8},          {"quor", 8},
        {"Dunmarch", 9},      {"dunmarch", 9},
        {"Tobb", 10},         {"tobb", 10},
        {"TOBB", 10},         {"Lirra", 11},
        {"lirra", 11},        {"Moorvale", 12},
        {"moorvale", 12},     {"Cendral JQ", 20},
        {"cendral jq", 20},   {"Parrow JQ", 28},
        {"parrow jq", 28},    {"Tivik", 27},
        {"tivik", 27},        {"Caspen", 30},
        {"CASPEN", 30},       {"cAsPeN", 30},
        {"Hathervane", 19},   {"hathervane", 19},
        {"Wendle", 29},       {"Wendle+", 29},
        {"wendle", 29},       {"wendle+", 29},
        {"HALVORN", -1},      {"Hathervane ", -1},
        {"HATHERVANE", -1},   {"Cendral", -1},
        {"Parrow", -1},       {"Tessaly", -1},
        {"Tindle", -1},       {"Fennix", -1},
        {"Holm", -1},         {"ZephylA", -1},
        {"SuperWendle+", -1}, {"WENDLE", -1},
        {"Cendral Jq", -1},   {"", -1},
        {"Caspe", -1},        {"Caspen\xC3\xA9", -1},
    };
    for (const auto& [product, type] : cases)
        EXPECT_EQ(createPedalTypeBy(product), type) << '"' << product << '"';
}

TEST(DeviceTypeRegistry, AcceptedNamesReadBackAsTheirModel)
{
    // Type 29 is absent because its registry name, SuperWendle+, is not an accepted product name;
    // it is reached through Wendle and Wendle+. Type 10 reads back because TOBB is accepted next
    // to Tobb.
    for (int type : {0, 1, 4, 6, 7, 8, 9, 10, 11, 12, 19, 20, 27, 28, 30})
        EXPECT_EQ(createPedalTypeBy(getName(static_cast<DeviceType>(type), false)), type);
}

TEST(DeviceTypeRegistry, FavouriteSlots)
{
    const VLColor green = rgba(0x27E450FF);
    const VLColor orange = rgba(0xF07B00FF);

    const auto ruvenna = getFavoritePresetSlots(Ruvenna);
    ASSERT_EQ(ruvenna.size(), 8u);
    for (int key = 0; key < 8; ++key) {
        EXPECT_EQ(ruvenna.at(key).color, green);
        // Map keys start at 0, the numbers shown at 1.
        EXPECT_EQ(ruvenna.at(key).number, key + 1);
    }

    const auto halvorn = getFavoritePresetSlots(Halvorn);
    ASSERT_EQ(halvorn.size(), 16u);
    for (int key = 0; key < 16; ++key) {
        EXPECT_EQ(halvorn.at(key).color, key < 8 ? green : orange) << key;
        // The second eight slots repeat the numbers 1 to 8 in orange: key 8 shows 1 and key 15
        // shows 8, so number alone does not identify a slot.
        EXPECT_EQ(halvorn.at(key).number, key < 8 ? key + 1 : key - 7) << key;
    }

    // These two models have a single slot whose number is 0, unlike the numbering from 1 above.
    for (DeviceType type : {Osmuth, Hathervane}) {
        const auto slots = getFavoritePresetSlots(type);
        ASSERT_EQ(slots.size(), 1u);
        EXPECT_EQ(slots.begin()->first, 0);
        EXPECT_EQ(slots.begin()->second.number, 0);
        EXPECT_EQ(slots.begin()->second.color, green);
    }

    for (int type = 0; type <= 30; ++type) {
        if (type != Ruvenna && type != Halvorn && type != Osmuth && type != Hathervane) {
            EXPECT_TRUE(getFavoritePresetSlots(static_cast<DeviceType>(type)).empty()) << type;
        }
    }
}

TEST(DeviceTypeRegistry, ModelGroups)
{
    // The ten compact pedals, the three byte-image models and the two JQ models; every other type is Other.
    const std::vector<DeviceType> compact{Ruvenna,  Osmuth, Nimbrel, Wexley,   Quor,
                                          Dunmarch, Tobb,   Lirra,   Moorvale, Hathervane};
    // The vectors are compared element by element, so the order counts too: each group lists its
    // models by rising type number.
    EXPECT_EQ(devicesOf(ModelGroup::Compact), compact);
    EXPECT_EQ(devicesOf(ModelGroup::Kavrinth), (std::vector<DeviceType>{Tessaly, Parrow, Cendral}));
    EXPECT_EQ(devicesOf(ModelGroup::JQ), (std::vector<DeviceType>{CendralJQ, ParrowJQ}));
    // A DC device can still be in Other, as Halvorn and Tivik are, so the DC flag cannot stand in
    // for the compact group.
    for (DeviceType type :
         {Halvorn, Tindle, Gallowby, Tivik, Caspen, Holm, Fennix, None, static_cast<DeviceType>(31)}) {
        EXPECT_EQ(getModelGroup(type), ModelGroup::Other) << type;
        EXPECT_FALSE(hasSettingsMap(type)) << type;
    }
    for (DeviceType type : compact)
        EXPECT_TRUE(hasSettingsMap(type) && isCompactDevice(type)) << type;
    // The settings map goes with the compact and JQ groups, not with the Kavrinth group.
    EXPECT_TRUE(hasSettingsMap(CendralJQ) && hasSettingsMap(ParrowJQ));
    EXPECT_FALSE(hasSettingsMap(Cendral) || isCompactDevice(Cendral));
    // Parrow and Parrow JQ share part of their name but belong to different groups.
    EXPECT_TRUE(isKavrinthDevice(Parrow) && !isKavrinthDevice(ParrowJQ));
}

// The parameter is named by a text, even where that text is a number, and an empty text means the
// model has none. Both JQ models give an empty text although their namesakes have a parameter.
TEST(DeviceTypeRegistry, TimeParameterOfTheKavrinthModels)
{
    EXPECT_EQ(timeParameterOf(Parrow), "3");
    EXPECT_EQ(timeParameterOf(Tessaly), "17");
    EXPECT_EQ(timeParameterOf(Cendral), "17");
    for (DeviceType type : {ParrowJQ, CendralJQ, Ruvenna, None})
        EXPECT_EQ(timeParameterOf(type), "") << type;
}

} // namespace
