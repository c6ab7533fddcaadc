#pragma once

#include <string>
#include <string_view>

// The name test of the list filters: case is ignored for the letters A to Z
// only, byte by byte; every other byte (digits, punctuation, each byte of a
// UTF-8 character) must match as it is.
class StringComparator {
public:
    // 'A' to 'Z' become 'a' to 'z'; every other byte stays.
    static char asciitolower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }
    // Whether `pattern` occurs anywhere in `text` once both are lowered as
    // above; an empty pattern matches every text.
    static bool isMatching(std::string text, std::string pattern);
    // isMatching for a pattern already lowered, without copying either text:
    // for filters that test one pattern against many names.
    static bool containsLowered(std::string_view text, std::string_view loweredPattern);
};
