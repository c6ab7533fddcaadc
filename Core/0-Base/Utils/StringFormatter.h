#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Utils/ParamKeyGrammar.h"

// Flat keys of nested parameters of the JSON-protocol pedals.
// Nothing is escaped: the parts of a key must not contain "[", "]", "." or a
// blank where the grammar uses them.
//   array member:  NAME[index].LEAF
//   object member: NAME.MEMBER.LEAF
// A channel prefix ("[1]", "[2]") is joined without a separator and must be
// stripped before a key is parsed.

// out = parent + " " + name
void createAbsoluteParamName(const std::string& parent, const std::string& name, std::string& out);
// out = absolute without its leading parent and blank, or absolute unchanged when
// it does not start with parent + " ".
void parseRelativeParamName(const std::string& absolute, const std::string& parent, std::string& out);

bool isArrayLeafParam(const std::string& key);
bool isObjectLeafParam(const std::string& key);

// The outputs are written only when the result is true.
bool parseArrayParamKey(const std::string& key, std::string& arrayName, int& index, std::string& leaf);
bool parseObjectParamKey(const std::string& key, std::string& objectName, std::string& member, std::string& leaf);

// ASCII case conversion in place ("C" locale); returns a copy of the converted text.
std::string uppercase(std::string* text);
std::string lowercase(std::string* text);
// A lower-case copy of the text (ASCII letters, as lowercase does).
std::string lowered(std::string text);

// Leading decimal number of a text (a member name such as "12" or "3 name"):
// blanks and one sign skipped, digits read up to the first other character,
// clamped to 32 bits; 0 without digits.
std::int32_t leadingNumber(const std::string& text);

// Keeps only decimal digits, "." and "-".
std::string validateParamValueString(const std::string& text);

namespace HexString {

// At least two digits; a negative value prints as its 32-bit two's-complement pattern.
std::string make_hex_string(int value, bool upper);

// Two digits per byte of [first, last), zero-filled; with `blankSeparated`
// one blank between bytes and none after the last ("6B 7F 00").
std::string make_hex_string(const std::uint8_t* first, const std::uint8_t* last, bool upper, bool blankSeparated);

// Blank-separated hexadecimal bytes; an empty or digitless piece gives 0, a
// trailing blank adds nothing.
std::vector<std::uint8_t> hex_string_to_vector(const std::string& text);

} // namespace HexString
