#pragma once

#include "Logger.h"

#include <memory>

class MidiCC;
class MidiCommand;

enum class DeviceConnectionState : int { Connected = 0, Disconnected = 1 };

namespace DC {

struct Version;
struct MidiDeviceInfo;

// How a pedal connection hands its input to the pedal's device object. Every
// operation has a default, so a device kind overrides only what it takes.
class IMidiInputDevice {
public:
    virtual ~IMidiInputDevice() = default;
    virtual void inputPatch(int /*program*/) {}
    virtual void inputBank(int /*bank*/) {}
    virtual void inputCC(std::shared_ptr<MidiCC> /*change*/) {}
    // Applies an incoming frame; returns the device kind's parsed form of it,
    // or empty when the device kind does not take it.
    virtual std::shared_ptr<MidiCommand> processInput(std::shared_ptr<MidiCommand> /*command*/) { return {}; }
    virtual void connectionStateChanged(DeviceConnectionState /*state*/)
    {
        DCLog("connectionStateChanged unimplemented");
    }
    virtual void connectionSettingsChanged(const MidiDeviceInfo& /*info*/)
    {
        DCLog("connectionStateChanged unimplemented");
    }
    virtual void setVersion(const Version& /*version*/) { DCLog("setVersion unimplemented"); }
};

} // namespace DC
