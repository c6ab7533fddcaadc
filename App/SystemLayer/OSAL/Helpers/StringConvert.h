#pragma once

// Conversions between Qt strings and the engine's UTF-8 byte strings.

#include <QString>

#include <optional>

namespace StringConvert {

// A newly allocated, NUL-terminated copy of all UTF-8 bytes of the string (embedded
// NULs included); the caller releases it with free(). Null only when memory runs out.
char* toCString(const QString& text);

// The string the NUL-terminated bytes spell as UTF-8; none for a null pointer or
// for bytes that are not valid UTF-8.
std::optional<QString> stringFromCPP(const char* bytes);

} // namespace StringConvert
