/*
 * Checks text byte by byte against a fixed set of upper-case letters, digits and punctuation;
 * strict mode narrows the set and limits the length.
 */
#include "Utils/TextFilter.h"

bool TextFilter::isCharacterValid(char c, bool strict)
{
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '\0':
    case ' ':
    case '+':
        return true;
    case '!':
    case '*':
    case '-':
    case '<':
    case '>':
    case '?':
    case '_':
    case '{':
    case '}':
        return !strict;
    default:
        return false;
    }
}

bool TextFilter::isStringValid(const std::string& text, bool strict)
{
    // Strict text may have at most 19 bytes; empty text passes.
    if (strict && text.size() >= 20)
        return false;
    for (char c : text) {
        if (!isCharacterValid(c, strict))
            return false;
    }
    return true;
}
