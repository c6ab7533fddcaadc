#include "ParameterTables/StatesLookup.h"

#include "ParameterTables/CendralJQStates.h"
#include "ParameterTables/DunmarchStates.h"
#include "ParameterTables/HathervaneStates.h"
#include "ParameterTables/LirraStates.h"
#include "ParameterTables/MoorvaleStates.h"
#include "ParameterTables/NimbrelStates.h"
#include "ParameterTables/OsmuthStates.h"
#include "ParameterTables/ParrowJQStates.h"
#include "ParameterTables/QuorStates.h"
#include "ParameterTables/RuvennaStates.h"
#include "ParameterTables/TobbStates.h"
#include "ParameterTables/WexleyStates.h"

namespace DC::States {

namespace {

struct Indexes {
    const StatesMap& (*reading)();
    const StatesReverseMap& (*writing)();
};

std::optional<Indexes> indexesFor(std::uint32_t fidpid)
{
    switch (fidpid) {
    case 0x1303:
        return Indexes{OsmuthStates::statesMaps, OsmuthStates::statesReverseMaps};
    case 0x1304:
        return Indexes{RuvennaStates::statesMaps, RuvennaStates::statesReverseMaps};
    case 0x1701:
        return Indexes{NimbrelStates::statesMaps, NimbrelStates::statesReverseMaps};
    case 0x1702:
        return Indexes{DunmarchStates::statesMaps, DunmarchStates::statesReverseMaps};
    case 0x1703:
        return Indexes{TobbStates::statesMaps, TobbStates::statesReverseMaps};
    case 0x1704:
        return Indexes{QuorStates::statesMaps, QuorStates::statesReverseMaps};
    case 0x1705:
        return Indexes{LirraStates::statesMaps, LirraStates::statesReverseMaps};
    case 0x1706:
        return Indexes{MoorvaleStates::statesMaps, MoorvaleStates::statesReverseMaps};
    case 0x1707:
        return Indexes{WexleyStates::statesMaps, WexleyStates::statesReverseMaps};
    case 0x1801:
        return Indexes{CendralJQStates::statesMaps, CendralJQStates::statesReverseMaps};
    case 0x1802:
        return Indexes{ParrowJQStates::statesMaps, ParrowJQStates::statesReverseMaps};
    case 0x1901:
        return Indexes{HathervaneStates::statesMaps, HathervaneStates::statesReverseMaps};
    default:
        return std::nullopt;
    }
}

} // namespace

const StatesMap* statesMapsFor(std::uint32_t fidpid)
{
    const auto indexes = indexesFor(fidpid);
    return indexes ? &indexes->reading() : nullptr;
}

const StatesReverseMap* statesReverseMapsFor(std::uint32_t fidpid)
{
    const auto indexes = indexesFor(fidpid);
    return indexes ? &indexes->writing() : nullptr;
}

std::optional<std::int32_t> readWord(const StatesMap& reading, const StatesReverseMap* writing,
                                     const std::string& caption, const std::string& word)
{
    const auto words = reading.find(caption);
    if (words == reading.end())
        return std::nullopt;
    const auto number = words->second.find(word);
    if (number != words->second.end())
        return number->second;
    if (!writing)
        return std::nullopt;
    const auto written = writing->find(caption);
    if (written == writing->end())
        return std::nullopt;
    for (const auto& [value, text] : written->second)
        if (text == word)
            return value;
    return std::nullopt;
}

std::optional<std::string> writtenWord(const StatesReverseMap& writing, const std::string& caption, std::int32_t number)
{
    const auto words = writing.find(caption);
    if (words == writing.end())
        return std::nullopt;
    const auto word = words->second.find(number);
    if (word == words->second.end())
        return std::nullopt;
    return word->second;
}

} // namespace DC::States
