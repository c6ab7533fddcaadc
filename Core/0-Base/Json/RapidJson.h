#pragma once

// Every file includes RapidJSON through this header, so that a failed internal
// assertion (malformed use, wrong value type) throws instead of aborting.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#ifndef RAPIDJSON_ASSERT
#define RAPIDJSON_ASSERT(x)                                                                                            \
    do {                                                                                                               \
        if (!(x))                                                                                                      \
            throw std::runtime_error("RAPIDJSON_ASSERT");                                                              \
    } while (0)
#endif
#ifndef RAPIDJSON_HAS_STDSTRING
#define RAPIDJSON_HAS_STDSTRING 1
#endif
#define RAPIDJSON_NOEXCEPT_ASSERT(x) ((void)0)

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

// The documents that come from outside (a pedal's messages, files, the
// store) are read through these: rapidjson's parser and every reader of a
// parsed document descend level by level on the thread's stack, so a text
// nested deeply enough would end the program. Past kDeepest levels a text is
// refused as a malformed one is: the document holds a parse error (at the
// bracket that opens the level too many) and no value.
namespace JsonDepth {

// Far deeper than any document the pedals, the files or the store hold (a
// preset nests six levels), and shallow enough for any thread's stack.
inline constexpr std::size_t kDeepest = 64;

// The place of the bracket that opens a level past `deepest`, outside the
// texts; npos when the text nests no deeper.
std::size_t tooDeepAt(std::string_view text, std::size_t deepest = kDeepest);

// What to say of a text refused for its depth.
std::string refusal(std::size_t at);

template <typename Document>
Document& parse(Document& document, const char* text, std::size_t length)
{
    const auto at = tooDeepAt(std::string_view(text, length));
    // The text up to that bracket ends inside its levels: it fails as a
    // malformed document does, there.
    return document.Parse(text, at == std::string_view::npos ? length : at);
}

template <typename Document>
Document& parse(Document& document, const std::string& text)
{
    return parse(document, text.data(), text.size());
}

// The text is read up to its NUL.
template <typename Document>
Document& parse(Document& document, const char* text)
{
    return parse(document, text, std::char_traits<char>::length(text));
}

// In place: the NUL-ended text of `length` bytes is the document's storage.
template <typename Document>
Document& parseInsitu(Document& document, char* text, std::size_t length)
{
    const auto at = tooDeepAt(std::string_view(text, length));
    if (at != std::string_view::npos)
        return document.Parse(text, at);
    return document.ParseInsitu(text);
}

} // namespace JsonDepth
