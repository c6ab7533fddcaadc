#pragma once

#include "DeviceManager/MidiComand.h"

#include <memory>
#include <string>

class Preset;

// Asks the pedal for the preset in one slot (GET PRESET CURRENT, the slot as
// the frame's index). Built from the pedal's answer it carries the slot and
// the preset read from it.
class GetPresetCommand : public MidiCommand {
public:
    explicit GetPresetCommand(int slot);
    // The pedal's preset message; the slot comes from the index pair when the
    // payload has one, else from the preset document's key. A payload that
    // does not parse gives no preset.
    explicit GetPresetCommand(const MidiCommand& reply);

    Bytes getPayloadData(int offset, int length) override;

    int presetIndex = -1;
    std::shared_ptr<Preset> preset;
    std::string replyText;
};

// Writes one slot (SET PRESET CURRENT, or the audition command 6), the slot as
// the frame's index and an empty length pair.
class SetPresetCommand : public MidiCommand {
public:
    SetPresetCommand(int slot, std::shared_ptr<Preset> preset);
    SetPresetCommand(int slot, std::string json);
    SetPresetCommand(int slot, std::shared_ptr<Preset> preset, bool audition);

    Bytes getPayloadData(int offset, int length) override;

    int slot;
    std::shared_ptr<Preset> preset;
    std::string text;
    bool fromText = false;

private:
    std::string payloadText() const;
};

// The document with its first top-level key replaced by the decimal slot,
// written compactly in 7-bit text (letters beyond ASCII as \u escapes); text
// that does not parse as an object comes back unchanged.
std::string withSlotKey(const std::string& json, int slot);
// A JSON text with every letter beyond ASCII written as its \u escape; 7-bit
// text, and text that does not parse, come back unchanged.
std::string sevenBitJson(const std::string& json);
