#pragma once

// Hex text of the Kavrinth boot layer: message templates ("F0 00 01 55 42 11 F7")
// read into bytes, reply patterns read nibble by nibble into matchers, and the
// numbered markers "0%1", "0%2", … filled with byte values.

#include <cstdint>
#include <string>
#include <vector>

namespace HexUtil {

// One nibble matcher: no values matches any nibble, otherwise any of the values.
class DcChar {
public:
    DcChar() = default;
    explicit DcChar(std::vector<signed char> values) : values_(std::move(values)) {}
    explicit DcChar(signed char value) : values_{value} {}

    bool operator==(char c) const;
    bool operator!=(char c) const { return !(*this == c); }
    void print() const {}

    const std::vector<signed char>& values() const { return values_; }
    bool isWildcard() const { return values_.empty(); }

private:
    std::vector<signed char> values_;
};

// The value of a character read as a hex digit: '0'-'9', 'A'-'F' and 'a'-'f'
// give 0 to 15; every other character gives some number outside that range
// ("v" 31, "." -2), of which callers that want a nibble keep the low four bits.
int GetHexVal(char c);

// Blanks are removed, then the characters are read in pairs into bytes
// (low four bits of each digit value, so "vv" reads FF and ".." EE). False,
// with `bytes` empty, when an odd number of characters is left.
bool message(std::string text, std::vector<std::uint8_t>& bytes);

// Blanks are removed; "." is a wildcard, "[…]" a set of nibbles (up to "]" or
// the end of the text), any other character one nibble. Always true.
bool pattern(std::string text, std::vector<DcChar>& matchers);

} // namespace HexUtil

// Replaces "0%1" by the first byte, "0%2" by the second and so on, each as two
// upper-case hex digits. Up to nine bytes; markers without a byte stay.
std::string buildString(std::string text, std::vector<std::uint8_t> bytes);
