#pragma once

#include "DeviceManager/MidiComand.h"

// A frame of the byte-opcode models (family Kavrinth): the opcode becomes the target.
class LegacyMidiCommand : public MidiCommand {
public:
    explicit LegacyMidiCommand(const Bytes& message);
};
