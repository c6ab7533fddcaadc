#include "SystemLayer/RealmObjects/RealmObjects.h"

void PedalPresetRealmObject::makeKey(const std::string& serial, std::int64_t slot)
{
    esn = serial;
    number = slot;
    presetKey = serial + std::to_string(slot);
}

std::map<std::string, PedalPresetRealmObject> CachePoint::getPresetList() const
{
    return presetList ? *presetList : std::map<std::string, PedalPresetRealmObject>{};
}

void CachePoint::append(std::int64_t index, const PedalPresetRealmObject& preset)
{
    if (presetList)
        (*presetList)[std::to_string(index)] = preset;
}

void PedalCacheEntry::append(std::int64_t offset, const CachePoint& cachePoint)
{
    _cachePoints[std::to_string(offset)] = cachePoint;
}

std::optional<VLColor> VLColorInitFrom(const std::vector<std::int64_t>& colorStruct)
{
    if (colorStruct.size() < 4)
        return std::nullopt;
    for (std::size_t i = 0; i < 4; ++i)
        if (colorStruct[i] < 0 || colorStruct[i] > 255)
            return std::nullopt;
    return VLColor{static_cast<std::uint8_t>(colorStruct[0]), static_cast<std::uint8_t>(colorStruct[1]),
                   static_cast<std::uint8_t>(colorStruct[2]), static_cast<std::uint8_t>(colorStruct[3])};
}
