#pragma once

#include <stdexcept>
#include <string>

// Error of the JSON readers and writers; the message names the operation and,
// for most operations, carries the input text.
class JSONException : public std::runtime_error {
public:
    explicit JSONException(const std::string& message) : std::runtime_error(message) {}
};
