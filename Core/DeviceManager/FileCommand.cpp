/*
 * Turns a message of at least seven bytes into a command that carries the whole message as its
 * payload.
 */
#include "DeviceManager/FileCommand.h"

#include <stdexcept>

FileCommand::FileCommand(const Bytes& message) : MidiCommand(CMD::SET, TGT::FILE, IDX::CURRENT)
{
    if (message.size() < 7)
        throw std::runtime_error("Wrong message size");
    // High byte first: 0x12 then 0x01 gives 0x1201.
    fidpid = static_cast<std::uint16_t>((message[4] << 8) | message[5]);
    payload = message;
}
