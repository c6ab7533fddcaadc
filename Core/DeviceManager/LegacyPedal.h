/*
 * Declares the common part of byte-opcode pedals. The input methods of IMidiInputDevice stay pure
 * here, so a derived class must supply them before a pedal can be created.
 */
#pragma once

#include "DeviceManager/BaseDevice.h"
#include "DeviceManager/IMidiInputDevice.h"

#include <memory>

class MidiDevice;
class Process;

namespace DC {

// The pedal object of the byte-opcode protocol, bound to one connection.
class LegacyPedal : public BaseDevice, public IMidiInputDevice {
public:
    LegacyPedal(std::shared_ptr<MidiDevice> connection, std::shared_ptr<Process> process);
    ~LegacyPedal() override;

    std::shared_ptr<MidiDevice> getMidiDevice() override;
    DeviceConnectionState getState() override;
    bool isHardwareConnected() const override;
    bool isUpdateRequired() override;
    bool isLegacyPedal() const override { return true; }
    int updateChannel() override { return mChannel.load(); }

    void connectionStateChanged(DeviceConnectionState state) override;
    // Takes the overload with an argument; the one without keeps its empty default from
    // IMidiInputDevice.
    void connectionSettingsChanged(const MidiDeviceInfo&) override {}
    void setVersion(const Version& version) override { mVersion = version; }

private:
    // May be null, so each use checks it first.
    std::shared_ptr<MidiDevice> mConnection;
};

} // namespace DC
