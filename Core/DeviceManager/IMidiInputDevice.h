#pragma once

#include <memory>

class MidiCC;
class MidiCommand;

enum class DeviceConnectionState : int { Connected = 0, Disconnected = 1 };

namespace DC {

struct Version;

// How a pedal connection hands its input to the pedal's device object.
class IMidiInputDevice {
public:
    virtual ~IMidiInputDevice() = default;
    virtual void inputPatch(int program) = 0;
    virtual void inputBank(int bank) = 0;
    virtual void inputCC(std::shared_ptr<MidiCC> change) = 0;
    // Applies an incoming frame; returns the device kind's parsed form of it,
    // or empty when the device kind does not take it.
    virtual std::shared_ptr<MidiCommand> processInput(std::shared_ptr<MidiCommand> command) = 0;
    virtual void connectionStateChanged(DeviceConnectionState state) = 0;
    virtual void connectionSettingsChanged() {}
    virtual void setVersion(const Version&) {}
};

} // namespace DC
