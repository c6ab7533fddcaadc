#include "DeviceManager/Device/DeviceInfo.h"

#include <algorithm>

namespace DC {

namespace {

const std::vector<std::uint16_t> compactReserved{127, 255};

Version minimum(int major, int minor)
{
    Version version(major, minor, false);
    version.noBetaRule = true;
    return version;
}

std::map<std::string, bool> flags(std::initializer_list<const char*> names)
{
    std::map<std::string, bool> result;
    for (const char* name : names)
        result[name] = true;
    return result;
}

struct FactoryFacts {
    std::uint16_t slots;
    int major;
    int minor;
    std::initializer_list<const char*> leds;
    std::vector<std::string> blinking;
    std::initializer_list<const char*> excluded;
};

std::shared_ptr<DeviceInfo> make(DeviceType type, const FactoryFacts& facts)
{
    auto info = std::make_shared<DeviceInfo>(type);
    info->slotCount = facts.slots;
    info->minimumFirmware = minimum(facts.major, facts.minor);
    info->ledParameters = flags(facts.leds);
    info->blinkingLeds = facts.blinking;
    info->historyExcluded = flags(facts.excluded);
    return info;
}

} // namespace

DeviceInfo::DeviceInfo(DeviceType type) : deviceType(type)
{
    switch (type) {
    case Ruvenna:
        engineSelector = "Type";
        reservedSlots = compactReserved;
        pollingTargets = {1, 2, 16};
        break;
    case Halvorn:
        reservedSlots = compactReserved;
        pollingTargets = {1, 2};
        break;
    case Tessaly:
    case Parrow:
    case Cendral:
        engineSelector = "Type encoder";
        break;
    case Osmuth:
        engineSelector = "Amp";
        curentStateIndex = 300;
        reservedSlots = compactReserved;
        pollingTargets = {1, 2, 16, 17};
        break;
    case Nimbrel:
    case Wexley:
    case Quor:
    case Dunmarch:
    case Tobb:
    case Lirra:
    case Moorvale:
    case Hathervane: {
        static const auto& selectors = *new std::map<DeviceType, const char*>{
            {Nimbrel, "Sweep"}, {Wexley, "Tremolo Type"}, {Quor, "Ramp"},     {Dunmarch, "Mode"},
            {Tobb, "Type"},     {Lirra, "Voice"},         {Moorvale, "Verb"}, {Hathervane, "Ensemble"}};
        engineSelector = selectors.at(type);
        reservedSlots = compactReserved;
        pollingTargets = {1, 2, 16};
        break;
    }
    case CendralJQ:
    case ParrowJQ:
        engineSelector = "Type encoder";
        pollingTargets = {1, 2, 1};
        break;
    default:
        break;
    }
}

bool DeviceInfo::isReservedSlot(std::int64_t slot) const
{
    return std::any_of(reservedSlots.begin(), reservedSlots.end(),
                       [slot](std::uint16_t reserved) { return reserved == slot; });
}

namespace DeviceTypes {

std::shared_ptr<DeviceInfo> Ruvenna::CreateDeviceInfo()
{
    return make(DC::Ruvenna,
                {300,
                 1,
                 71,
                 {"ON LED", "FAV LED", "playback 1 LED", "playback 2 LED", "playback 3 LED", "playback 4 LED",
                  "feedback 1 LED", "feedback 2 LED", "feedback 3 LED", "feedback 4 LED"},
                 {"TAP LED"},
                 {"Playback 1", "Playback 2", "Playback 3", "Playback 4"}});
}
std::shared_ptr<DeviceInfo> Halvorn::CreateDeviceInfo() { return make(DC::Halvorn, {300, 1, 22, {}, {}, {}}); }
std::shared_ptr<DeviceInfo> Tessaly::CreateDeviceInfo()
{
    return make(DC::Tessaly, {200, 1, 39, {}, {"C_LED"}, {"16", "9"}});
}
std::shared_ptr<DeviceInfo> Parrow::CreateDeviceInfo() { return make(DC::Parrow, {200, 1, 88, {}, {"C_LED"}, {}}); }
std::shared_ptr<DeviceInfo> Osmuth::CreateDeviceInfo()
{
    return make(DC::Osmuth, {300, 1, 33, {"FAV LED", "ON LED", "TAP ON"}, {}, {}});
}
std::shared_ptr<DeviceInfo> Cendral::CreateDeviceInfo() { return make(DC::Cendral, {300, 1, 49, {}, {}, {"16", "9"}}); }
std::shared_ptr<DeviceInfo> Nimbrel::CreateDeviceInfo()
{
    return make(DC::Nimbrel, {300, 1, 3, {"4-Stage ON LED", "6-Stage ON LED"}, {}, {}});
}
std::shared_ptr<DeviceInfo> Wexley::CreateDeviceInfo()
{
    return make(DC::Wexley, {300, 1, 21, {"Reverb ON LED"}, {"Tremolo ON LED"}, {}});
}
std::shared_ptr<DeviceInfo> Quor::CreateDeviceInfo() { return make(DC::Quor, {300, 1, 19, {"ON LED"}, {}, {}}); }
std::shared_ptr<DeviceInfo> Dunmarch::CreateDeviceInfo()
{
    return make(DC::Dunmarch, {300, 1, 23, {"ON LED"}, {"TAP LED"}, {}});
}
std::shared_ptr<DeviceInfo> Tobb::CreateDeviceInfo()
{
    return make(DC::Tobb, {300, 1, 26, {"ON LED"}, {"TAP LED"}, {}});
}
std::shared_ptr<DeviceInfo> Lirra::CreateDeviceInfo()
{
    return make(DC::Lirra, {300, 1, 34, {"Tape Saturation LED", "Doubletracker LED"}, {}, {}});
}
std::shared_ptr<DeviceInfo> Moorvale::CreateDeviceInfo()
{
    return make(DC::Moorvale, {300, 1, 20, {"FAV LED", "ON LED"}, {}, {}});
}
std::shared_ptr<DeviceInfo> Hathervane::CreateDeviceInfo()
{
    return make(DC::Hathervane, {300, 1, 24, {"LED"}, {}, {}});
}
std::shared_ptr<DeviceInfo> CendralJQ::CreateDeviceInfo()
{
    return make(DC::CendralJQ, {300, 2, 12, {}, {}, {"Param1", "Param2"}});
}
std::shared_ptr<DeviceInfo> ParrowJQ::CreateDeviceInfo()
{
    return make(DC::ParrowJQ, {300, 1, 22, {}, {}, {"Param1", "Param2"}});
}

} // namespace DeviceTypes

std::shared_ptr<DeviceInfo> CreateDeviceInfo(DeviceType type)
{
    switch (type) {
    case Ruvenna:
        return DeviceTypes::Ruvenna::CreateDeviceInfo();
    case Tessaly:
        return DeviceTypes::Tessaly::CreateDeviceInfo();
    case Parrow:
        return DeviceTypes::Parrow::CreateDeviceInfo();
    case Osmuth:
        return DeviceTypes::Osmuth::CreateDeviceInfo();
    case Cendral:
        return DeviceTypes::Cendral::CreateDeviceInfo();
    case Nimbrel:
        return DeviceTypes::Nimbrel::CreateDeviceInfo();
    case Wexley:
        return DeviceTypes::Wexley::CreateDeviceInfo();
    case Quor:
        return DeviceTypes::Quor::CreateDeviceInfo();
    case Dunmarch:
        return DeviceTypes::Dunmarch::CreateDeviceInfo();
    case Tobb:
        return DeviceTypes::Tobb::CreateDeviceInfo();
    case Lirra:
        return DeviceTypes::Lirra::CreateDeviceInfo();
    case Moorvale:
        return DeviceTypes::Moorvale::CreateDeviceInfo();
    case Hathervane:
        return DeviceTypes::Hathervane::CreateDeviceInfo();
    case CendralJQ:
        return DeviceTypes::CendralJQ::CreateDeviceInfo();
    case ParrowJQ:
        return DeviceTypes::ParrowJQ::CreateDeviceInfo();
    default:
        return DeviceTypes::Halvorn::CreateDeviceInfo();
    }
}

std::shared_ptr<DeviceInfo> CreateDeviceInfo(unsigned fidpid)
{
    return CreateDeviceInfo(DeviceTypes::DeviceTypeFromFidpid(fidpid));
}

} // namespace DC
