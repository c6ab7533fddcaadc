#pragma once

// Choosing a model's settings maps, and looking words and numbers up in them.
// Lookups never change a table and never throw: what is not there gives no
// result.

#include "ParameterTables/StatesTables.h"

#include <cstdint>
#include <optional>
#include <string>

namespace DC::States {

// The caption indexes of the model with this fidpid; null for a model without
// settings maps.
const StatesMap* statesMapsFor(std::uint32_t fidpid);
const StatesReverseMap* statesReverseMapsFor(std::uint32_t fidpid);

// The number of a word read under a caption. When the reading index does not
// know the word, a word that the writing index gives for that caption is taken
// with its number: some models write words that their reading maps lack, and a
// stored preset rewritten once carries them.
std::optional<std::int32_t> readWord(const StatesMap& reading, const StatesReverseMap* writing,
                                     const std::string& caption, const std::string& word);

// The word written for a number under a caption.
std::optional<std::string> writtenWord(const StatesReverseMap& writing, const std::string& caption,
                                       std::int32_t number);

} // namespace DC::States
