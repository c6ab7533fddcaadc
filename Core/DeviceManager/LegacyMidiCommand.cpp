/*
 * Splits a complete SysEx frame into model number, opcode and the bytes between the opcode and the
 * end marker; anything else throws.
 */
#include "DeviceManager/LegacyMidiCommand.h"

#include <stdexcept>

LegacyMidiCommand::LegacyMidiCommand(const Bytes& message) : MidiCommand(CMD::RSVD, TGT::RSVD, IDX::ABSENT)
{
    if (message.size() < 8 || message.front() != MidiProtocol::SysExStart || message.back() != MidiProtocol::SysExEnd)
        throw std::runtime_error("Wrong message size");
    // High byte first: 0x12 and 0x01 give 0x1201.
    fidpid = static_cast<std::uint16_t>((message[4] << 8) | message[5]);
    tgt = static_cast<TGT>(message[MidiProtocol::CodeByte]); // the opcode
    payload.assign(message.begin() + MidiProtocol::CodeByte + 1, message.end() - 1);
}
