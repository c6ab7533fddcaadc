/*
 * Looks up the unit text of a parameter by model id and exact, case-sensitive name, apart from the
 * display callbacks; an unknown model or name yields an empty string.
 */
#include "Registry/ValueMapper.h"

const ValueMapperFactory::UnitTable& ValueMapperFactory::unitMap()
{
    // Allocated once and never deleted, so references handed out stay valid during static
    // destruction; the language makes this first initialization thread-safe.
    static const auto& table = *new UnitTable{
        {0x1201,
         {{"Boost", "dB"},
          {"High pass", "Hz"},
          {"Digital: High pass", "Hz"},
          {"Rise time", "ms"},
          {"Release", "s"},
          {"Sample rate", "Hz"},
          {"Bit Depth", "BIT"}}},
        {0x1202, {{"Rise time", "ms"}, {"Sample rate", "Hz"}, {"Bit depth", "BIT"}}},
        {0x1203, {{"Boost", "dB"}, {"Rise time", "ms"}}},
        {0x1303, {{"Level Trim", "dB"}}},
        {0x1705, {{"Lag Time", "ms"}}},
        {0x1901, {{"Pre-Delay", "ms"}, {"Decay", "s"}}},
    };
    return table;
}

std::string ValueMapperFactory::getUnits(std::uint16_t fidpid, const std::string& paramName)
{
    const auto& table = unitMap();
    const auto model = table.find(fidpid);
    if (model == table.end())
        return {};
    const auto unit = model->second.find(paramName);
    return unit == model->second.end() ? std::string() : unit->second;
}
