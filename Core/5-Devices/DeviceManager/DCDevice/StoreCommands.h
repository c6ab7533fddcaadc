#pragma once

#include "DeviceManager/DCDevice/Commands.h"

#include <string>

// The pedal's store object: the request (GET STORE ALL) and the pedal's
// answer, whose JSON follows four bytes that are not read.
class GetPOSCommand : public MidiCommand {
public:
    GetPOSCommand();
    explicit GetPOSCommand(const MidiCommand& received);

    std::string text;
};

// Writes one member of the store object (SET STORE CURRENT, the JSON as the
// payload). Made from a received frame it is the pedal's acknowledgement.
class SetPOSCommand : public WholePayloadCommand {
public:
    explicit SetPOSCommand(std::string json);
    explicit SetPOSCommand(const MidiCommand& received);
    std::string payloadText() const override;

    std::string text;
};
