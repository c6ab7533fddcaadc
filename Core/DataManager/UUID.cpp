/*
 * Makes random identifiers as text and hands that text out as a string or into a C buffer.
 */
#include "DataManager/UUID.h"

#include <cstring>
#include <random>

namespace CoreTypes {

std::string UUID::getString() const
{
    // Text shorter than 16 characters counts as no identifier.
    if (text_.size() < 16)
        return {};
    return text_.substr(0, 37);
}

void UUID::getCString(char* buffer) const
{
    // At most 36 characters are copied and a terminator follows, so the buffer needs room for 37.
    const size_t n = std::min<size_t>(text_.size(), 36);
    std::memcpy(buffer, text_.data(), n);
    buffer[n] = '\0';
}

UUID generateUUID()
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::random_device device;
    unsigned char bytes[16];
    for (int i = 0; i < 16; i += 4) {
        const auto value = static_cast<std::uint32_t>(device());
        for (int k = 0; k < 4; ++k)
            bytes[i + k] = static_cast<unsigned char>(value >> (8 * k));
    }
    // Only the high half changes: 0xAB becomes 0x4B.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    std::string text;
    text.reserve(36);
    for (int i = 0; i < 16; ++i) {
        // Dashes before these bytes give groups of 8-4-4-4-12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return UUID(std::move(text));
}

UUID UUIDFromString(const std::string& text) { return UUID(text); }

} // namespace CoreTypes
