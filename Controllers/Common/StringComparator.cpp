#include "Controllers/Common/StringComparator.h"

#include <algorithm>

bool StringComparator::isMatching(std::string text, std::string pattern)
{
    std::transform(text.begin(), text.end(), text.begin(), asciitolower);
    std::transform(pattern.begin(), pattern.end(), pattern.begin(), asciitolower);
    return text.find(pattern) != std::string::npos;
}

bool StringComparator::containsLowered(std::string_view text, std::string_view loweredPattern)
{
    const std::size_t length = loweredPattern.size();
    if (length == 0)
        return true;
    if (length > text.size())
        return false;
    // A filter pass tests tens of thousands of short names: each start is
    // tried on its first byte before the rest is compared.
    const char first = loweredPattern[0];
    const std::size_t last = text.size() - length;
    for (std::size_t at = 0; at <= last; ++at) {
        if (asciitolower(text[at]) != first)
            continue;
        std::size_t i = 1;
        while (i < length && asciitolower(text[at + i]) == loweredPattern[i])
            ++i;
        if (i == length)
            return true;
    }
    return false;
}
