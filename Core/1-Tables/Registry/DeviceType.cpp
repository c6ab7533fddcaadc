#include "Registry/DeviceType.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <vector>

namespace DC::DeviceTypes {
namespace {

struct ModelRow {
    const char* name;
    std::uint32_t fidpid;     // 0: none
    std::uint32_t bootFidpid; // 0: none
    VLColor select;
    VLColor logo;
    ModelGroup group;
};

constexpr VLColor rgba(std::uint32_t v)
{
    return VLColor{std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)};
}

// Indexed by device type.
constexpr std::array<ModelRow, 31> models{{
    {"Ruvenna", 0x1304, 0x1344, rgba(0xE0EC5CFF), rgba(0xB7BF62FF), ModelGroup::Compact},
    {"Halvorn", 0x1305, 0x1345, rgba(0x4077B6FF), rgba(0x2E5C90FF), ModelGroup::Other},
    {"Tessaly", 0x1202, 0x1242, rgba(0x0170C1FF), rgba(0x0170C1FF), ModelGroup::Kavrinth},
    {"Parrow", 0x1201, 0x1241, rgba(0x99A4A9FF), rgba(0x8E8D93FF), ModelGroup::Kavrinth},
    {"Osmuth", 0x1303, 0x1343, rgba(0xFFFFFFFF), rgba(0x000000FF), ModelGroup::Compact},
    {"Cendral", 0x1203, 0x1243, rgba(0x5CC9F4FF), rgba(0x009AC2FF), ModelGroup::Kavrinth},
    {"Nimbrel", 0x1701, 0x1741, rgba(0xB955F2FF), rgba(0xB955F2FF), ModelGroup::Compact},
    {"Wexley", 0x1707, 0x1747, rgba(0xFFFFFFFF), rgba(0x000000FF), ModelGroup::Compact},
    {"Quor", 0x1704, 0x1744, rgba(0x8F4A44FF), rgba(0x763630FF), ModelGroup::Compact},
    {"Dunmarch", 0x1702, 0x1742, rgba(0xE6E6E6FF), rgba(0x525961FF), ModelGroup::Compact},
    {"TOBB", 0x1703, 0x1743, rgba(0xEB80A4FF), rgba(0xEB80A4FF), ModelGroup::Compact},
    {"Lirra", 0x1705, 0x1745, rgba(0xDDDAD8FF), rgba(0xDDDAD8FF), ModelGroup::Compact},
    {"Moorvale", 0x1706, 0x1746, rgba(0x009AC2FF), rgba(0x009AC2FF), ModelGroup::Compact},
    {"Tindle", 0x1302, 0x1342, rgba(0x00000000), rgba(0xFFFFFFFF), ModelGroup::Other},
    {"Gallowby", 0x1301, 0x1341, rgba(0x00000000), rgba(0xFFFFFFFF), ModelGroup::Other},
    {"Ostrel", 0x1601, 0x1641, rgba(0x00000000), rgba(0xFFFFFFFF), ModelGroup::Other},
    {"Kelvane", 0x1502, 0x1542, rgba(0x00000000), rgba(0xFFFFFFFF), ModelGroup::Other},
    {"Rubrix", 0x1501, 0x1541, rgba(0x00000000), rgba(0xFFFFFFFF), ModelGroup::Other},
    {"Fennix", 0x3001, 0x3041, rgba(0x00000000), rgba(0xFFFFFFFF), ModelGroup::Other},
    {"Hathervane", 0x1901, 0x1941, rgba(0x009AC2FF), rgba(0x009AC2FF), ModelGroup::Compact},
    {"Cendral JQ", 0x1801, 0x1841, rgba(0x00000000), rgba(0x009AC2FF), ModelGroup::JQ},
    {"Holm", 0x1902, 0, rgba(0x00000000), rgba(0xFFFFFFFF), ModelGroup::Other},
    {"Essendra", 0x1903, 0, rgba(0x00000000), rgba(0xFFFFFFFF), ModelGroup::Other},
    {"ZephylA", 0, 0, rgba(0x00000000), rgba(0xFFFFFFFF), ModelGroup::Other},
    {"ZephylB", 0, 0, rgba(0x00000000), rgba(0xFFFFFFFF), ModelGroup::Other},
    {"ZephylC", 0, 0, rgba(0x00000000), rgba(0xFFFFFFFF), ModelGroup::Other},
    {"ZephylD", 0, 0, rgba(0x00000000), rgba(0xFFFFFFFF), ModelGroup::Other},
    {"Tivik", 0x1904, 0x1944, rgba(0xE6E6E6FF), rgba(0x525961FF), ModelGroup::Other},
    {"Parrow JQ", 0x1802, 0x1842, rgba(0x99A4A9FF), rgba(0x8E8D93FF), ModelGroup::JQ},
    {"SuperWendle+", 0x1503, 0x1543, rgba(0xFFFFFFFF), rgba(0xFFFFFFFF), ModelGroup::Other},
    {"Caspen", 0x1905, 0x1945, rgba(0xE6E6E6FF), rgba(0x525961FF), ModelGroup::Other},
}};

const ModelRow* row(DeviceType type)
{
    const auto index = static_cast<std::int32_t>(type);
    return index >= 0 && index < static_cast<std::int32_t>(models.size()) ? &models[index] : nullptr;
}

// ASCII only, whatever the user's locale.
std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return text;
}

} // namespace

ModelGroup getModelGroup(DeviceType type)
{
    const auto* r = row(type);
    return r ? r->group : ModelGroup::Other;
}

bool isKavrinthDevice(DeviceType type) { return getModelGroup(type) == ModelGroup::Kavrinth; }
bool isCompactDevice(DeviceType type) { return getModelGroup(type) == ModelGroup::Compact; }
bool hasSettingsMap(DeviceType type) { return isCompactDevice(type) || isJQDevice(type); }

std::string timeParameterOf(DeviceType type)
{
    switch (type) {
    case Parrow:
        return "3";
    case Tessaly:
    case Cendral:
        return "17";
    default:
        return {};
    }
}

std::vector<DeviceType> devicesOf(ModelGroup group)
{
    std::vector<DeviceType> types;
    for (std::size_t i = 0; i < models.size(); ++i)
        if (models[i].group == group)
            types.push_back(static_cast<DeviceType>(i));
    return types;
}

bool isJQDevice(DeviceType type) { return getModelGroup(type) == ModelGroup::JQ; }
bool isNonJQDevice(DeviceType type) { return !isJQDevice(type); }
bool isNonJQDevice(std::uint16_t fidpid) { return !isJQDevice(DeviceTypeFromFidpid(fidpid)); }

bool isDCDevice(DeviceType type) { return !isKavrinthDevice(type) && !isJQDevice(type); }

DeviceType DeviceTypeFromFidpid(std::uint32_t fidpid)
{
    if (fidpid == 0)
        return None;
    for (std::size_t i = 0; i < models.size(); ++i)
        if (models[i].fidpid == fidpid)
            return static_cast<DeviceType>(i);
    return None;
}

std::uint32_t FidPidFromType(DeviceType type)
{
    // The MIDI interface converts from its code but not back.
    if (type == Fennix)
        return 0;
    const auto* r = row(type);
    return r ? r->fidpid : 0;
}

DeviceType BootDeviceTypeFromFidpid(std::uint32_t bootFidpid)
{
    if (bootFidpid == 0)
        return None;
    for (std::size_t i = 0; i < models.size(); ++i)
        if (models[i].bootFidpid == bootFidpid)
            return static_cast<DeviceType>(i);
    return None;
}

DeviceType createPedalTypeBy(const std::string& product)
{
    struct Accepted {
        const char* name;
        DeviceType type;
    };
    static constexpr Accepted accepted[] = {
        {"Halvorn", Halvorn}, {"Ruvenna", Ruvenna},   {"Nimbrel", Nimbrel},      {"Osmuth", Osmuth},
        {"Wexley", Wexley},   {"Quor", Quor},         {"Dunmarch", Dunmarch},    {"Tobb", Tobb},
        {"Lirra", Lirra},     {"Moorvale", Moorvale}, {"Cendral JQ", CendralJQ}, {"Parrow JQ", ParrowJQ},
        {"Tivik", Tivik},
    };
    // Each name as it is and in small letters.
    static const auto& lowered = *new std::vector<std::string>([] {
        std::vector<std::string> names;
        for (const auto& a : accepted)
            names.push_back(lower(a.name));
        return names;
    }());
    for (std::size_t i = 0; i < std::size(accepted); ++i)
        if (product == accepted[i].name || product == lowered[i])
            return accepted[i].type;
    if (product == "TOBB")
        return Tobb;
    if (product.size() == 6 && lower(product) == "caspen")
        return Caspen;
    if (product == "Hathervane" || product == "hathervane")
        return Hathervane;
    if (product == "Wendle" || product == "Wendle+" || product == "wendle" || product == "wendle+")
        return SuperWendlePlus;
    return None;
}

VLColor getPedalSelectColor(DeviceType type)
{
    const auto* r = row(type);
    return r ? r->select : VLColor{};
}

VLColor getPedalLogoColor(DeviceType type)
{
    if (const auto* r = row(type))
        return r->logo;
    return type == None ? VLColor{} : rgba(0xFFFFFFFF);
}

std::string getName(DeviceType type, bool isVirtual)
{
    const auto* r = row(type);
    if (!r)
        return {};
    return std::string(isVirtual ? "Virtual " : "") + r->name;
}

std::map<std::int32_t, DCFavoriteSlot> getFavoritePresetSlots(DeviceType type)
{
    constexpr VLColor green = rgba(0x27E450FF);
    constexpr VLColor orange = rgba(0xF07B00FF);
    std::map<std::int32_t, DCFavoriteSlot> slots;
    switch (type) {
    case Ruvenna:
        for (int k = 0; k < 8; ++k)
            slots[k] = {green, k + 1};
        break;
    case Halvorn:
        for (int k = 0; k < 8; ++k)
            slots[k] = {green, k + 1};
        for (int k = 8; k < 16; ++k)
            slots[k] = {orange, k - 7};
        break;
    case Osmuth:
    case Hathervane:
        slots[0] = {green, 0};
        break;
    default:
        break;
    }
    return slots;
}

} // namespace DC::DeviceTypes
