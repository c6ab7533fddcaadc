#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <vector>

// A matrix of dots: rows top first, each row leftmost column first, 1 for a
// lit dot and 0 for a dark one; every row of one matrix has the same length.
using DotMatrix = std::vector<std::vector<std::uint8_t>>;

// The JQ screen's font: 38 glyphs (the space, "+", the digits and the
// upper-case letters), each 32 rows tall and 5 to 15 columns wide, its last
// column dark as the gap to the next. One table for the process, made on
// first use and never changed.
namespace CNJQFont {

inline constexpr int glyphRows = 32;

const std::map<QString, DotMatrix>& glyphs();

} // namespace CNJQFont
