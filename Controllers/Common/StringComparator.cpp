#include "Controllers/Common/StringComparator.h"

#include <algorithm>

char StringComparator::asciitolower(char c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<char>(c + ('a' - 'A'));
    return c;
}

bool StringComparator::isMatching(std::string text, std::string pattern)
{
    std::transform(text.begin(), text.end(), text.begin(), asciitolower);
    std::transform(pattern.begin(), pattern.end(), pattern.begin(), asciitolower);
    return text.find(pattern) != std::string::npos;
}

bool StringComparator::containsLowered(const std::string& text, const std::string& loweredPattern)
{
    const auto same = [](char fromText, char fromPattern) { return asciitolower(fromText) == fromPattern; };
    return std::search(text.begin(), text.end(), loweredPattern.begin(), loweredPattern.end(), same) != text.end();
}
