#pragma once

#include "DeviceManager/MidiComand.h"

#include <cstdint>
#include <string>

// The commands of the Cendral JQ's file system. Their frames always carry the
// Cendral JQ's header (F0 00 01 55 18 01) and, where a frame has a channel,
// 7F; the JSON commands take their texts through the escaping JSON writer.
enum class FileComandType : std::int32_t {
    DirNext = 2,        // the next part of a folder listing
    WriteChunk = 3,     // one block of file data, more to follow
    WriteLastChunk = 4, // the last, short block
    WriteEnd = 5,       // end of the file data
    Dir = 257,          // list a folder
    Move = 258,
    Mkdir = 259,
    Remove = 260,
    Write = 261, // open a file for writing
    Read = 262,
};

class FileCommand : public MidiCommand {
public:
    // Longest block of file data one frame carries.
    static constexpr std::size_t maxBlock = 512;

    // `source` is the path of Dir, Mkdir, Remove and Read and the source of
    // Move; `destination` the destination of Move and Write; `data` the raw
    // block of WriteChunk and WriteLastChunk. Unused arguments are ignored.
    FileCommand(FileComandType type, const std::string& source, const std::string& destination, const Bytes& data);
    // A reply of the pedal's file system (byte 6 is 'P'); throws "Wrong
    // message size" below 8 bytes and "Not a sysex message" without F0 ... F7.
    explicit FileCommand(const Bytes& message);

    Bytes getData() override;

    // 7-in-8 packing: each group of up to 7 bytes is led by a byte holding
    // their top bits (bit 6 for the first byte), followed by the bytes' low
    // seven bits.
    static Bytes translateToMidiFormat(const Bytes& data);

    FileComandType type = FileComandType::Read;
    // The frame to send, or the reply as received.
    Bytes frame;

    // Reply layout: byte 7 a status letter, byte 8 a result byte, listing
    // text from byte 9 up to the closing F7.
    static constexpr std::size_t statusByte = 7;
    static constexpr std::size_t resultByte = 8;
    static constexpr std::uint8_t moreToCome = 'E';
    static constexpr std::uint8_t finished = 'F';
};
