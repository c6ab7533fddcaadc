#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ByteHelper {
public:
    // Two hexadecimal characters per byte from the start of a text without blanks;
    // a last single character is read alone, white space leading a pair is
    // skipped, any other non-digit ends a pair early.
    static std::vector<std::uint8_t> hexToBytes(const std::string& text);
    // Removes the blanks (character 32 only).
    static std::string filterWhiteSpace(const std::string& text);
    // A 32-bit number sent as five 7-bit MIDI data bytes, most significant first;
    // 0 when the bytes from offset on are fewer than five.
    static std::uint32_t get32bit(const std::vector<std::uint8_t>& bytes, int offset);
};
