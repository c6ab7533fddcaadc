#pragma once

// The shape shared by every model's settings maps: a setting's words and their
// numbers in both directions, and the caption indexes that hold a copy of each
// map under the name the pedal reports the setting by.
//
// Each map is built from a constant list of (number, word) pairs in the list's
// order; an ordered map keeps the first of two pairs with one key. Words and
// captions compare byte by byte, so case, blanks and signs count.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

using StatesWords = std::map<std::string, std::int32_t>;   // word -> number
using StatesNumbers = std::map<std::int32_t, std::string>; // number -> word
// Caption -> (word -> number), and caption -> (number -> word).
using StatesMap = std::map<std::string, StatesWords>;
using StatesReverseMap = std::map<std::string, StatesNumbers>;

namespace DC::States {

struct Entry {
    std::int32_t number;
    const char* word;
};

template <std::size_t N>
StatesWords words(const Entry (&list)[N])
{
    StatesWords map;
    for (const Entry& e : list)
        map.emplace(e.word, e.number);
    return map;
}

template <std::size_t N>
StatesNumbers numbers(const Entry (&list)[N])
{
    StatesNumbers map;
    for (const Entry& e : list)
        map.emplace(e.number, e.word);
    return map;
}

// The LED colour words every model shares.
inline constexpr Entry ledColours[] = {{0, "off"},    {1, "aqua"},    {2, "blue"},        {3, "green"},
                                       {4, "orange"}, {5, "purple"},  {6, "red"},         {7, "white"},
                                       {8, "yellow"}, {9, "dim red"}, {10, "dim yellow"}, {11, "custom"}};

// The on/off word pairs that recur across models.
inline constexpr Entry offOn[] = {{0, "OFF"}, {1, "ON"}};
inline constexpr Entry onOff[] = {{0, "ON"}, {1, "OFF"}};

} // namespace DC::States
