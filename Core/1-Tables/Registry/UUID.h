#pragma once

#include <string>

namespace CoreTypes {

// The identifier of presets, library nodes, backups, history entries and
// impulse-response files, held as its text.
class UUID {
public:
    UUID() = default;
    explicit UUID(std::string text) : text_(std::move(text)) {}

    // Empty for texts under 16 characters; otherwise at most the first 37.
    std::string getString() const;
    // Writes at most 36 characters and a terminating zero into `buffer` (37 bytes or more).
    void getCString(char* buffer) const;
    // The text as held, for hashing and comparing without a copy.
    const std::string& text() const { return text_; }

    bool operator<(const UUID& other) const { return text_ < other.text_; }
    friend bool operator==(const UUID& a, const UUID& b) { return a.text_ == b.text_; }

private:
    std::string text_;
};

// A new random (version 4) identifier: 36 upper-case characters, 8-4-4-4-12.
// Drawn from a generator of the calling thread, seeded once per thread.
UUID generateUUID();
UUID UUIDFromString(const std::string& text);

} // namespace CoreTypes
