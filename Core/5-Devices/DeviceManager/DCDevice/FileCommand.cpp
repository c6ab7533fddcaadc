/*
 * Builds the system-exclusive frames for the pedal's file operations and takes in its replies. The
 * sending constructor lays down a six-byte header, adds a body chosen by the command type and
 * closes with F7, so `frame` is complete once the object exists and getData returns it as it is.
 * Raw file data passes through translateToMidiFormat, paths through jsonText. The receiving
 * constructor checks a message's length and both ends, then keeps it whole.
 */
#include "DeviceManager/DCDevice/FileCommand.h"

#include "Json/PayloadWriter.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr std::uint8_t kFamily = 0x18, kProduct = 0x01, kAnyChannel = 0x7F;

const char* verbOf(FileComandType type)
{
    switch (type) {
    case FileComandType::Dir:
        return "dir";
    case FileComandType::Move:
        return "move";
    case FileComandType::Mkdir:
        return "mkdir";
    case FileComandType::Remove:
        return "remove";
    case FileComandType::Write:
        return "write";
    default:
        return "read";
    }
}

// The key a path travels under depends on the verb. Move from a to b gives
// {"cmd":"move","src":"a","dst":"b"}; Write sends its path as "dst" alone, and Mkdir, Remove and
// Read share the default "src".
std::string jsonText(FileComandType type, const std::string& source, const std::string& destination)
{
    PayloadWriter json;
    json.startObject().key("cmd").string(verbOf(type));
    switch (type) {
    case FileComandType::Dir:
        json.key("path").string(source);
        break;
    case FileComandType::Write:
        json.key("dst").string(destination);
        break;
    case FileComandType::Move:
        json.key("src").string(source).key("dst").string(destination);
        break;
    default:
        json.key("src").string(source);
        break;
    }
    return json.endObject().text();
}

// Splits a length into two 7-bit bytes, high part first: 512 becomes 04 00 and 100 becomes 00 64.
// Two such bytes reach 16383 at most, which maxBlock stays well below.
void appendPair(Bytes& out, std::size_t n)
{
    out.push_back(static_cast<unsigned char>((n >> 7) & 0x7F));
    out.push_back(static_cast<unsigned char>(n & 0x7F));
}

} // namespace

FileCommand::FileCommand(FileComandType type, const std::string& source, const std::string& destination,
                         const Bytes& data)
    : MidiCommand(CMD::EXEC, TGT::FILE, IDX::CURRENT), type(type)
{
    frame = {MidiProtocol::SysExStart,
             MidiProtocol::MakerId0,
             MidiProtocol::MakerId1,
             MidiProtocol::MakerId2,
             kFamily,
             kProduct};
    const auto target = static_cast<unsigned char>(TGT::FILE);
    switch (type) {
    case FileComandType::DirNext:
        frame.insert(frame.end(), {MidiProtocol::FileSystemReply, 0x01, 0x02, 0x00});
        break;
    case FileComandType::WriteChunk:
    case FileComandType::WriteLastChunk: {
        // Bytes beyond maxBlock are dropped here, so the caller has to cut longer data into
        // blocks.
        const Bytes block(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(std::min(data.size(), maxBlock)));
        // The index tells the two block kinds apart: PENDING when more blocks follow, CURRENT for
        // the last one.
        const auto index = type == FileComandType::WriteChunk ? IDX::PENDING : IDX::CURRENT;
        frame.insert(frame.end(), {MidiProtocol::JsonFrame, kAnyChannel, static_cast<unsigned char>(CMD::SET), target,
                                   static_cast<unsigned char>(index), 0x00, 0x00});
        // The length counts raw bytes, not packed ones: a full block announces 512 although 586
        // bytes follow.
        appendPair(frame, block.size());
        // A byte of 0x80 or above inside a system-exclusive message would be taken for a MIDI
        // status byte, hence the packing.
        const Bytes packed = translateToMidiFormat(block);
        frame.insert(frame.end(), packed.begin(), packed.end());
        break;
    }
    // The same bytes as a WriteLastChunk with an empty block: length 00 00 and no data.
    case FileComandType::WriteEnd:
        frame.insert(frame.end(), {MidiProtocol::JsonFrame, kAnyChannel, static_cast<unsigned char>(CMD::SET), target,
                                   static_cast<unsigned char>(IDX::CURRENT), 0x00, 0x00, 0x00, 0x00});
        break;
    case FileComandType::Dir: {
        const std::string text = jsonText(type, source, destination);
        frame.insert(frame.end(), {MidiProtocol::FileSystemReply, 0x00});
        frame.insert(frame.end(), text.begin(), text.end());
        break;
    }
    default: {
        const std::string text = jsonText(type, source, destination);
        frame.insert(frame.end(), {MidiProtocol::JsonFrame, kAnyChannel, static_cast<unsigned char>(CMD::EXEC), target,
                                   static_cast<unsigned char>(IDX::CURRENT)});
        frame.insert(frame.end(), text.begin(), text.end());
        break;
    }
    }
    frame.push_back(MidiProtocol::SysExEnd);
}

FileCommand::FileCommand(const Bytes& message) : MidiCommand(CMD::SET, TGT::FILE, IDX::CURRENT)
{
    // Has to come first, since the reads below do no bounds checks. At exactly 8 bytes, index 7 is
    // already the closing F7, so passing does not promise a status letter or a result byte.
    if (message.size() < 8)
        throw std::runtime_error("Wrong message size");
    if (message.front() != MidiProtocol::SysExStart || message.back() != MidiProtocol::SysExEnd)
        throw std::runtime_error("Not a sysex message");
    fidpid = static_cast<std::uint16_t>((message[MidiProtocol::FamilyByte] << 8) |
                                        (message[MidiProtocol::ProductByte] & 0x7F));
    // Kept with F0 and the header, so statusByte and resultByte count from the start of the
    // payload too.
    payload = message;
    frame = message;
}

Bytes FileCommand::getData() { return frame; }

Bytes FileCommand::translateToMidiFormat(const Bytes& data)
{
    Bytes out;
    out.reserve(data.size() + (data.size() + 6) / 7);
    for (std::size_t group = 0; group < data.size(); group += 7) {
        const std::size_t end = std::min(group + 7, data.size());
        unsigned char high = 0;
        // A short last group also fills from bit 6 downwards: 81 02 FF sets bits 6 and 4, giving
        // 0x50, and packs to 50 01 02 7F.
        for (std::size_t k = group; k < end; ++k)
            if (data[k] & 0x80)
                high = static_cast<unsigned char>(high | (1u << (6 - (k - group))));
        out.push_back(high);
        for (std::size_t k = group; k < end; ++k)
            out.push_back(static_cast<unsigned char>(data[k] & 0x7F));
    }
    return out;
}
