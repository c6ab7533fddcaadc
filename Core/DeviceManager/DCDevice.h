#pragma once

#include "DeviceManager/BaseDevice.h"
#include "DeviceManager/IMidiInputDevice.h"

#include <memory>
#include <mutex>
#include <vector>

class DispatchQueue;
class MidiDevice;
class Process;
class Request;

namespace DC {

// The pedal object of the JSON-over-SysEx protocol, bound to one connection.
class DCDevice : public BaseDevice, public IMidiInputDevice {
public:
    DCDevice(std::shared_ptr<MidiDevice> connection, std::shared_ptr<Process> process);
    ~DCDevice() override;

    std::shared_ptr<MidiDevice> getMidiDevice() override;
    DeviceConnectionState getState() override;
    bool isHardwareConnected() const override;
    bool isUpdateRequired() override;
    std::unique_ptr<Updater::UpdaterSetup> getUpdaterSetup() override;
    int updateChannel() override { return mChannel.load(); }
    // Reads the slots from `first` up to, not including, `end`.
    void loadPresets(std::uint16_t first, std::uint16_t end,
                     std::function<void(std::shared_ptr<Request>)> done) override;

    std::shared_ptr<MidiCommand> processInput(std::shared_ptr<MidiCommand> command) override;
    void connectionStateChanged(DeviceConnectionState state) override;
    void connectionSettingsChanged(const MidiDeviceInfo&) override {}
    void setVersion(const Version& version) override { mVersion = version; }

    std::vector<std::shared_ptr<Request>> runningRequests() const;

private:
    std::shared_ptr<MidiDevice> mConnection;
    std::shared_ptr<DispatchQueue> mRequestQueue;
    mutable std::mutex mRequestsMutex;
    std::vector<std::shared_ptr<Request>> mPendingRequests;
};

} // namespace DC
