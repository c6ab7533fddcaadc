#pragma once

#include <string>

// Characters allowed in preset names. The Cendral JQ follows the stricter rule
// (strict = true): no punctuation beyond the blank and "+", and fewer than 20 characters.
class TextFilter {
public:
    static bool isCharacterValid(char c, bool strict);
    static bool isStringValid(const std::string& text, bool strict);
};
