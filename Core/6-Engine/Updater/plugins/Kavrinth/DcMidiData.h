#pragma once

// One system-exclusive message of the Kavrinth boot layer, built from a hex
// template whose "vv" markers are filled in order from integer values.

#include <cstdint>
#include <string>
#include <vector>

class DcMidiData {
public:
    DcMidiData() = default;
    // A template without "vv" markers.
    explicit DcMidiData(const std::string& text);
    explicit DcMidiData(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    // Each "vv" takes the next value as upper-case hex, at least two digits;
    // a filled text of an odd digit count leaves the message empty.
    template <typename... Values>
    void setData(const std::string& text, Values... values)
    {
        fill(text, std::vector<int>{static_cast<int>(values)...});
    }

    // 1 to 4 bytes from `offset` (two bytes as two 7-bit halves); `fallback`
    // when they do not fit or for another count.
    int toInt(int offset, int count, int fallback) const;
    // count - 1 bytes from `offset` as blank-separated upper-case hex.
    std::string toAsciiString(int offset, unsigned count) const;
    // Every byte as blank-separated upper-case hex ("F0 F7"), whatever the separator.
    std::string toString(char separator = ' ') const;
    unsigned length() const { return static_cast<unsigned>(bytes_.size()); }
    std::vector<std::uint8_t> data() const { return bytes_; }
    std::uint8_t& operator[](int index) { return bytes_[static_cast<std::size_t>(index)]; }
    std::uint8_t operator[](int index) const { return bytes_[static_cast<std::size_t>(index)]; }

    // Byte by byte against a template of the same length, FF ("vv") accepting any byte.
    bool match(const std::string& pattern) const;
    // Exactly the bytes of the template.
    bool operator==(const char* text) const;

private:
    void fill(const std::string& text, const std::vector<int>& values);

    std::vector<std::uint8_t> bytes_;
};
