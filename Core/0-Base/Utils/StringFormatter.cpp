/*
 * Joins and splits flat parameter keys by searching for blanks, brackets and dots, converts ASCII
 * case, and turns numbers and bytes into text and back. Each key parser first runs the same shape
 * test that its yes/no counterpart uses, then cuts the parts out by position; the array parser can
 * still refuse a key whose index is not a usable number. Nothing is kept between calls, and a
 * malformed key shows as a false result, not an exception.
 */
#include "Utils/StringFormatter.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

void createAbsoluteParamName(const std::string& parent, const std::string& name, std::string& out)
{
    out = parent + " " + name;
}

void parseRelativeParamName(const std::string& absolute, const std::string& parent, std::string& out)
{
    // The blank belongs to the compared head, so parent "Amp" does not match "Amplifier Gain".
    const std::string head = parent + " ";
    if (absolute.compare(0, head.size(), head) == 0)
        out = absolute.substr(head.size());
    else
        out = absolute;
}

namespace {

// Positions of the first "[" and the first "]" after it, when a "." follows that "]".
bool arrayBrackets(const std::string& key, std::size_t& open, std::size_t& close)
{
    open = key.find('[');
    if (open == std::string::npos)
        return false;
    close = key.find(']', open);
    if (close == std::string::npos)
        return false;
    // The size test comes first because "A[0]" has nothing after the bracket. In "[1]A[0].x" the
    // first pair is the prefix, followed by "A", so the answer is false.
    return close + 1 < key.size() && key[close + 1] == '.';
}

} // namespace

bool isArrayLeafParam(const std::string& key)
{
    std::size_t open = 0;
    std::size_t close = 0;
    return arrayBrackets(key, open, close);
}

bool parseArrayParamKey(const std::string& key, std::string& arrayName, int& index, std::string& leaf)
{
    std::size_t open = 0;
    std::size_t close = 0;
    if (!arrayBrackets(key, open, close))
        return false;

    // For "Amp EQ[3].Gain", open is 6 and close is 8: the index text is "3", the name after the
    // blank at 3 is "EQ", and the leaf starts at 10, past "].".
    const std::string indexText = key.substr(open + 1, close - open - 1);
    const char* begin = indexText.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good index.
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    if (end == begin || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return false;

    // With open at 0, open - 1 would wrap round and the search would cover the whole key,
    // including blanks after the bracket.
    const std::size_t blank = open == 0 ? std::string::npos : key.rfind(' ', open - 1);
    arrayName = blank == std::string::npos ? key.substr(0, open) : key.substr(blank + 1, open - blank - 1);
    index = static_cast<int>(value);
    leaf = key.substr(close + 2);
    return true;
}

bool isObjectLeafParam(const std::string& key)
{
    // Any bracket rules the key out, so no key passes both this test and the array one.
    if (key.find('[') != std::string::npos)
        return false;
    const std::size_t first = key.find('.');
    return first != std::string::npos && key.find('.', first + 1) != std::string::npos;
}

bool parseObjectParamKey(const std::string& key, std::string& objectName, std::string& member, std::string& leaf)
{
    if (!isObjectLeafParam(key))
        return false;
    const std::size_t d1 = key.find('.');
    const std::size_t d2 = key.find('.', d1 + 1);
    // A blank ends a parent name only when it stands before the first dot. "Amp EQ.Low.Gain" gives
    // "EQ", "Low" and "Gain", while in "EQ.Low Cut.Gain" it stays in the member "Low Cut".
    const std::size_t blank = key.find(' ');
    if (blank == std::string::npos || d1 < blank)
        objectName = key.substr(0, d1);
    else
        objectName = key.substr(blank + 1, d1 - blank - 1);
    member = key.substr(d1 + 1, d2 - d1 - 1);
    leaf = key.substr(d2 + 1);
    return true;
}

namespace {

// The C library's conversions in the "C" locale change only A-Z and a-z.
char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

std::string uppercase(std::string* text)
{
    if (text == nullptr)
        return {};
    for (char& c : *text)
        c = asciiUpper(c);
    return *text;
}

std::string lowercase(std::string* text)
{
    if (text == nullptr)
        return {};
    for (char& c : *text)
        c = asciiLower(c);
    return *text;
}

std::string lowered(std::string text) { return lowercase(&text); }

std::string validateParamValueString(const std::string& text)
{
    // Characters are filtered one by one without parsing, so "-1.5 dB" gives "-1.5" but "1.2-3"
    // stays as it is; the result need not be a number.
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if ((c >= '0' && c <= '9') || c == '.' || c == '-')
            out += c;
    }
    return out;
}

namespace HexString {

std::string make_hex_string(int value, bool upper)
{
    // A 32-bit pattern needs at most 8 digits and the terminator; -1 gives "FFFFFFFF" and 5 gives
    // "05".
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, upper ? "%02X" : "%02x",
                  static_cast<unsigned>(static_cast<std::uint32_t>(value)));
    return buffer;
}

std::string make_hex_string(const std::uint8_t* first, const std::uint8_t* last, bool upper, bool blankSeparated)
{
    static const char lowerDigits[] = "0123456789abcdef";
    static const char upperDigits[] = "0123456789ABCDEF";
    const char* digits = upper ? upperDigits : lowerDigits;
    std::string text;
    if (first == last)
        return text;
    text.reserve(static_cast<std::size_t>(last - first) * 3);
    for (const std::uint8_t* byte = first; byte != last; ++byte) {
        if (blankSeparated && byte != first)
            text += ' ';
        text += digits[*byte >> 4];
        text += digits[*byte & 0x0F];
    }
    return text;
}

std::vector<std::uint8_t> hex_string_to_vector(const std::string& text)
{
    std::vector<std::uint8_t> bytes;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t blank = text.find(' ', start);
        if (blank == std::string::npos)
            blank = text.size();
        const std::string piece = text.substr(start, blank - start);
        // Only the low 8 bits are kept, so "1FF" gives FF. Two blanks in a row enclose an empty
        // piece: "6B  7F" gives 6B 00 7F.
        const long value = std::strtol(piece.c_str(), nullptr, 16);
        bytes.push_back(static_cast<std::uint8_t>(static_cast<unsigned long>(value) & 0xFFu));
        start = blank + 1;
    }
    return bytes;
}

} // namespace HexString

std::int32_t leadingNumber(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Holding the value at 2147483648 keeps long long from overflowing however many digits
        // follow, and still lets a negative text reach INT_MIN; a positive one is cut to INT_MAX
        // below.
        if (value > INT_MAX)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<std::int32_t>(value);
}
