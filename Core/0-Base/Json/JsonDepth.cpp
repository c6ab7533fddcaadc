#include "Json/RapidJson.h"

#include <cstring>

namespace JsonDepth {

std::size_t tooDeepAt(std::string_view text, std::size_t deepest)
{
    // A text of fewer brackets than that cannot nest deeper.
    if (text.size() <= deepest)
        return std::string_view::npos;
    std::size_t depth = 0;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    for (const char* at = begin; at < end; ++at) {
        switch (*at) {
        case '[':
        case '{':
            if (++depth > deepest)
                return static_cast<std::size_t>(at - begin);
            break;
        case ']':
        case '}':
            if (depth > 0)
                --depth;
            break;
        case '"':
            // A text's brackets are no levels: on to its closing quote, past
            // its escapes.
            for (++at; at < end && *at != '"'; ++at)
                if (*at == '\\')
                    ++at;
            if (at >= end)
                return std::string_view::npos;
            break;
        default:
            break;
        }
    }
    return std::string_view::npos;
}

std::string refusal(std::size_t at)
{
    return "the JSON nests deeper than " + std::to_string(kDeepest) + " levels (at byte " + std::to_string(at) + ")";
}

} // namespace JsonDepth
