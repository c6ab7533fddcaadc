#pragma once

#include "DeviceManager/MidiComand.h"

// A file-system reply of the JQ models (byte 6 of the frame is 'P').
class FileCommand : public MidiCommand {
public:
    explicit FileCommand(const Bytes& message);
};
