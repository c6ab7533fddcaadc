#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct VLColor {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;
    friend bool operator==(const VLColor&, const VLColor&) = default;
};

namespace DC {

enum DeviceType : std::int32_t {
    None = -1,
    Ruvenna = 0,
    Halvorn = 1,
    Tessaly = 2,
    Parrow = 3,
    Osmuth = 4,
    Cendral = 5,
    Nimbrel = 6,
    Wexley = 7,
    Quor = 8,
    Dunmarch = 9,
    Tobb = 10,
    Lirra = 11,
    Moorvale = 12,
    Tindle = 13,
    Gallowby = 14,
    Ostrel = 15,
    Kelvane = 16,
    Rubrix = 17,
    Fennix = 18,
    Hathervane = 19,
    CendralJQ = 20,
    Holm = 21,
    Essendra = 22,
    ZephylA = 23,
    ZephylB = 24,
    ZephylC = 25,
    ZephylD = 26,
    Tivik = 27,
    ParrowJQ = 28,
    SuperWendlePlus = 29,
    Caspen = 30,
};

struct DCFavoriteSlot {
    VLColor color;
    std::int32_t number = 0;
};

// How a model's presets are laid out and read: the byte-image models of the
// Kavrinth platform, the ten compact pedals (each with its settings map), the
// two JQ models, and every other model.
enum class ModelGroup { Kavrinth, Compact, JQ, Other };

namespace DeviceTypes {

ModelGroup getModelGroup(DeviceType type);
// Every device type of the group, in device-type order.
std::vector<DeviceType> devicesOf(ModelGroup group);
bool isKavrinthDevice(DeviceType type);
bool isCompactDevice(DeviceType type);
// The compact pedals and the JQ models read their text settings through a settings map.
bool hasSettingsMap(DeviceType type);
// The number, as text, of a Kavrinth model's time parameter ("3" on the Parrow,
// "17" on the Tessaly and the Cendral); empty for every other model.
std::string timeParameterOf(DeviceType type);
bool isJQDevice(DeviceType type);
bool isNonJQDevice(DeviceType type);
bool isNonJQDevice(std::uint16_t fidpid);
bool isDCDevice(DeviceType type);
DeviceType DeviceTypeFromFidpid(std::uint32_t fidpid);
std::uint32_t FidPidFromType(DeviceType type);
// The fidpid a Cendral JQ reports.
inline constexpr std::uint32_t kCendralJQFidpid = 0x1801;
DeviceType BootDeviceTypeFromFidpid(std::uint32_t bootFidpid);
DeviceType createPedalTypeBy(const std::string& productName);
VLColor getPedalSelectColor(DeviceType type);
VLColor getPedalLogoColor(DeviceType type);
std::string getName(DeviceType type, bool isVirtual);
std::map<std::int32_t, DCFavoriteSlot> getFavoritePresetSlots(DeviceType type);

} // namespace DeviceTypes
} // namespace DC
