#include "Registry/UUID.h"

#include "Utils/ThreadRandom.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace CoreTypes {

std::string UUID::getString() const
{
    if (text_.size() < 16)
        return {};
    return text_.substr(0, 37);
}

void UUID::getCString(char* buffer) const
{
    const size_t n = std::min<size_t>(text_.size(), 36);
    std::memcpy(buffer, text_.data(), n);
    buffer[n] = '\0';
}

UUID generateUUID()
{
    static constexpr char digits[] = "0123456789ABCDEF";
    auto& generator = Util::threadRandomGenerator();
    unsigned char bytes[16];
    for (int i = 0; i < 16; i += 8) {
        const std::uint64_t value = generator();
        for (int k = 0; k < 8; ++k)
            bytes[i + k] = static_cast<unsigned char>(value >> (8 * k));
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    // Written in a buffer of its own, where the stores of the digits do not
    // make the string's storage be looked up again for each one.
    char text[36];
    std::memset(text, '-', sizeof text);
    for (int i = 0, at = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            ++at;
        text[at++] = digits[bytes[i] >> 4];
        text[at++] = digits[bytes[i] & 0x0F];
    }
    return UUID(std::string(text, sizeof text));
}

UUID UUIDFromString(const std::string& text) { return UUID(text); }

} // namespace CoreTypes
