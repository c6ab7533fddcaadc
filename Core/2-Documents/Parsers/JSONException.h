#pragma once

#include <stdexcept>
#include <string>

// Error of the JSON readers and writers; the message names the operation and,
// for most operations, carries the input text.
class JSONException : public std::runtime_error {
public:
    explicit JSONException(const std::string& message) : std::runtime_error(message) {}
};

// The head of the message of a preset document that cannot be read; the
// document's text follows it.
inline constexpr const char* kParsePresetError = "JSONException:\nJSON_Parser::parsePreset:\n";
