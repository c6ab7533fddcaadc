/*
 * Turns hexadecimal text and 7-bit data bytes into numbers with independent, stateless functions.
 * Bad input yields zeros or shortened values, not errors.
 */
#include "Utils/ByteHelper.h"

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::vector<std::uint8_t> ByteHelper::hexToBytes(const std::string& text)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve((text.size() + 1) / 2);
    // Always advances by two characters, however many digits a pair yielded, so one bad pair does
    // not shift the rest: "4g7f" gives 0x04 and 0x7F, and "zz" gives 0.
    for (std::size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        std::size_t j = i;
        // Leading white space of a pair is skipped, as strtol skips it.
        while (j < i + 2 && j < text.size() && (text[j] == ' ' || (text[j] >= '\t' && text[j] <= '\r')))
            ++j;
        for (; j < i + 2 && j < text.size(); ++j) {
            const int digit = hexDigit(text[j]);
            if (digit < 0)
                break;
            value = value * 16 + static_cast<unsigned>(digit);
        }
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return bytes;
}

std::string ByteHelper::filterWhiteSpace(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != ' ')
            out += c;
    }
    return out;
}

std::uint32_t ByteHelper::get32bit(const std::vector<std::uint8_t>& bytes, int offset)
{
    // The sign is tested first, because a negative offset cast to size_t would become huge.
    if (offset < 0 || bytes.size() < static_cast<std::size_t>(offset) + 5)
        return 0;
    const std::size_t o = static_cast<std::size_t>(offset);
    // Bytes 0, 0, 0, 1, 2 give 1 * 128 + 2 = 130. Nothing is masked, so each byte should be below
    // 0x80; of the first, only the low four bits fit.
    return static_cast<std::uint32_t>(bytes[o + 4]) + (static_cast<std::uint32_t>(bytes[o + 3]) << 7) +
           (static_cast<std::uint32_t>(bytes[o + 2]) << 14) + (static_cast<std::uint32_t>(bytes[o + 1]) << 21) +
           (static_cast<std::uint32_t>(bytes[o]) << 28);
}
