#pragma once

// The bytes of the maker's MIDI protocols, named once. Frames of the JSON
// protocol: F0 00 01 55 family product 39 channel CMD TGT IDX [index] [length]
// json F7 (the CMD, TGT and IDX values are the enums of MidiComand.h). Frames
// of the byte-opcode models (family Kavrinth): F0 00 01 55 family product
// opcode data F7. Universal system-exclusive messages: F0 7E device 06 ... F7.

#include <cstddef>
#include <cstdint>

namespace MidiProtocol {

// Framing.
inline constexpr std::uint8_t SysExStart = 0xF0;
inline constexpr std::uint8_t SysExEnd = 0xF7;

// The maker's three-byte manufacturer ID, bytes 1 to 3 of each of its frames.
inline constexpr std::uint8_t MakerId0 = 0x00;
inline constexpr std::uint8_t MakerId1 = 0x01;
inline constexpr std::uint8_t MakerId2 = 0x55;

// Byte positions in a maker frame.
inline constexpr std::size_t FamilyByte = 4;
inline constexpr std::size_t ProductByte = 5;
inline constexpr std::size_t CodeByte = 6; // the JSON mark, an opcode or a reply code

// Byte 6 of a JSON-protocol frame.
inline constexpr std::uint8_t JsonFrame = 0x39;
// Byte 6 of a serial-number request and of its reply.
inline constexpr std::uint8_t SerialNumber = 0x21;
// Byte 6 of a file-system reply of a JQ model ('P').
inline constexpr std::uint8_t FileSystemReply = 0x50;
// Any byte, in a header mask.
inline constexpr std::uint8_t AnyByte = 0xFF;

// The family byte: the high byte of a model code (fidpid).
enum class Family : std::uint8_t {
    Kavrinth = 0x12, // the byte-opcode models
    Compact13 = 0x13,
    Compact17 = 0x17,
    JQ = 0x18,
    Compact19 = 0x19,
};

constexpr std::uint8_t familyByte(std::uint32_t fidpid) { return static_cast<std::uint8_t>((fidpid >> 8) & 0xFF); }
constexpr bool isFamily(std::uint32_t fidpid, Family family)
{
    return familyByte(fidpid) == static_cast<std::uint8_t>(family);
}
// The families whose pedals answer the maker's frames and its serial-number request.
constexpr bool isMakerFamily(std::uint8_t family)
{
    switch (static_cast<Family>(family)) {
    case Family::Kavrinth:
    case Family::Compact13:
    case Family::Compact17:
    case Family::JQ:
    case Family::Compact19:
        return true;
    }
    return false;
}

// Opcodes of the byte-opcode models (byte 6). A received frame keeps its
// opcode as its target, so these values also occur as TGT.
namespace Opcode {
inline constexpr std::uint8_t Bypass = 'a';          // 0x61
inline constexpr std::uint8_t SetPreset = 'b';       // 0x62; also the reply to GetPreset
inline constexpr std::uint8_t GetPreset = 'c';       // 0x63
inline constexpr std::uint8_t GetShortPreset = 'g';  // 0x67
inline constexpr std::uint8_t SetTime = 'i';         // 0x69
inline constexpr std::uint8_t SetGlobals = 'j';      // 0x6A
inline constexpr std::uint8_t GetGlobals = 'k';      // 0x6B
inline constexpr std::uint8_t SetDisplayMode = '|';  // 0x7C
inline constexpr std::uint8_t GetUUIDForBatch = '4'; // 0x34
inline constexpr std::uint8_t SetPresetIndex = '3';  // 0x33
inline constexpr std::uint8_t SetParameter = '0';    // 0x30
inline constexpr std::uint8_t SetEditorMode = ',';   // 0x2C
inline constexpr std::uint8_t Acknowledge = 'E';     // 0x45
} // namespace Opcode

// Universal non-real-time messages (device inquiry).
inline constexpr std::uint8_t UniversalNonRealtime = 0x7E;
inline constexpr std::uint8_t AllDevices = 0x7F;
inline constexpr std::uint8_t GeneralInformation = 0x06;
inline constexpr std::uint8_t IdentityRequest = 0x01;
inline constexpr std::uint8_t IdentityReply = 0x02;

} // namespace MidiProtocol
