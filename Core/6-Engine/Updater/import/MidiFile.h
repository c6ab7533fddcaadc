#pragma once

// Firmware files: ".syx" files of system-exclusive messages stored back to
// back, their check before anything is sent, and the re-chunking of a JQ
// firmware part's payload into frames of 2048 bytes.

#include <cstdint>
#include <string>
#include <vector>

namespace Updater {

using SyxMessage = std::vector<std::uint8_t>;

// The file's messages; none for an empty path or a file that cannot be read.
std::vector<SyxMessage> loadMidiFile(const std::string& path);
// Every F0 starts a message and every F7 ends one; bytes between messages
// form messages of their own.
std::vector<SyxMessage> splitOnStatus(const std::vector<std::uint8_t>& bytes);

// The file's messages without the fragments of only line ends and blanks that
// editors leave between messages.
std::vector<SyxMessage> loadFirmwareMessages(const std::string& path);

// What a firmware file must be before any of it is sent to a device.
struct FirmwareFileRules {
    std::uint8_t family = 0;
    std::uint8_t product = 0;
};
// Empty when the messages may be sent to the device, else what is wrong:
// every message complete (F0 00 01 55, data below 0x80, F7), no stray bytes
// but line ends and blanks, the first message naming the device's family and,
// unless it is a DSP part (byte 6 0x42), its product's low nibble, and at
// least one message of 7 bytes or more.
// A JQ data frame must also hold its whole 10-byte header.
std::string checkFirmwareMessages(const std::vector<SyxMessage>& raw, const FirmwareFileRules& rules);

// For the parts of the Kavrinth and JQ pedals (family 0x12 and 0x18): empty
// when the part is for the device, else what is wrong. Every device message
// (for a Kavrinth part, every message outside the bootloader's own, byte 4
// 0x42) must carry the device's family and product bytes; the bootloader's
// bit of the product (0x40) takes no part.
std::string checkModelBytes(const std::vector<SyxMessage>& raw, const FirmwareFileRules& rules);

// Empty when the ".syx" file may be sent to a device of the family and
// product, else what is wrong: the general rules above, and for the
// Kavrinth and JQ parts, which those do not tell apart (a Kavrinth file may
// open with the bootloader's own messages), their model bytes.
std::string checkFirmwareFile(const std::string& path, const FirmwareFileRules& rules);

// The impulse-response name that a JQ part's first message carries after
// "/ir/", up to the next double quote; empty without either.
std::string extractFileName(const SyxMessage& message);

// A JQ data frame of the payload: F0 00 01 55 18 01 50 01, the length in two
// 7-bit bytes, the packed payload, F7.
SyxMessage encodeFrame(const std::vector<std::uint8_t>& payload);

namespace FileBufferConverter {

// 8-bit payload into 7-bit groups: a header byte holding the top bits, then
// up to seven bytes with their top bit cleared.
std::vector<std::uint8_t> Syx8to7(const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> Syx7to8(const std::vector<std::uint8_t>& packed);
// The part's first text message, its payload in frames of 2048 bytes (the
// last one shorter), its last text message.
std::vector<SyxMessage> remapSyxVector(const std::vector<SyxMessage>& messages, int frameSize);

} // namespace FileBufferConverter

} // namespace Updater
