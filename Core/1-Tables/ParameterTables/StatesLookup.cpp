#include "ParameterTables/StatesLookup.h"

#include "Profiles/ModelProfile.h"

namespace DC::States {

namespace {

// Only a model's own application code names it: a bootloader has no settings maps.
const DocumentTraits& documentOf(std::uint32_t fidpid)
{
    return profileOf(DeviceTypes::DeviceTypeFromFidpid(fidpid)).document;
}

} // namespace

const StatesMap* statesMapsFor(std::uint32_t fidpid)
{
    const auto reading = documentOf(fidpid).statesMaps;
    return reading ? &reading() : nullptr;
}

const StatesReverseMap* statesReverseMapsFor(std::uint32_t fidpid)
{
    const auto writing = documentOf(fidpid).statesReverseMaps;
    return writing ? &writing() : nullptr;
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
