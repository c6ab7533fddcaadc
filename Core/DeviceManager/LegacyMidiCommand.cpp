#include "DeviceManager/LegacyMidiCommand.h"

#include <stdexcept>

LegacyMidiCommand::LegacyMidiCommand(const Bytes& message) : MidiCommand(CMD::RSVD, TGT::RSVD, IDX::ABSENT)
{
    if (message.size() < 8 || message.front() != 0xF0 || message.back() != 0xF7)
        throw std::runtime_error("Wrong message size");
    fidpid = static_cast<std::uint16_t>((message[4] << 8) | message[5]);
    tgt = static_cast<TGT>(message[6]);
    payload.assign(message.begin() + 7, message.end() - 1);
}
