#pragma once

// Moves a device between its application ("user code"), its bootloader
// ("boot code") and USB DFU mode, starts the programmer on a list of files
// and runs the USB DFU download of a boot-code file.

#include "Programmer.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace Updater {

class DeviceInfo;

// Result codes of the switching and programming operations.
enum FirmwareResult { ResultFailed = 0, ResultDone = 3, ResultNoDevice = 4 };

class FirmwareUpdater {
public:
    // 4 without a device, files or open connection; 3 when programming succeeded, else 0.
    int updateFirmware(const std::shared_ptr<DeviceInfo>& device, std::vector<std::string> paths, bool local);
    bool programDevice(const std::shared_ptr<DeviceInfo>& device, std::vector<std::string> paths, bool local);

    // 3 when the switch worked or none was needed, 0 when a tried switch
    // failed or the connection never opened, 4 without a device.
    int commandToBootcode(const std::shared_ptr<DeviceInfo>& device, bool unused);
    int commandToUsercode(const std::shared_ptr<DeviceInfo>& device, bool unused);
    int commandToDFU(const std::shared_ptr<DeviceInfo>& device, bool unused);

    bool commandDeviceToBootcode(const std::shared_ptr<DeviceInfo>& device);
    bool commandDeviceToUsercode(const std::shared_ptr<DeviceInfo>& device);
    bool commandDeviceToDFU(const std::shared_ptr<DeviceInfo>& device);

    bool selectBootCodeAndReset(const std::shared_ptr<DeviceInfo>& device);
    bool selectUserCodeAndReset(const std::shared_ptr<DeviceInfo>& device);
    bool selectDFUAndReset(const std::shared_ptr<DeviceInfo>& device);

    bool writeCommand(const std::string& key, const std::shared_ptr<DeviceInfo>& device);

    // Up to three runs of the platform's DFU download; 3 after one that
    // succeeded, 0 after three failures or for an empty path.
    int downloadDFU(const std::string& path);

    void cancel() { _programmer.cancel(); }

    Programmer _programmer;
};

// Brings devices that switched mode back onto the MIDI ports under their new
// identity. The MIDI services this program runs on (ALSA, JACK) list a
// re-enumerated device's ports by themselves, so the reset only notes itself.
class USBBusManager {
public:
    static USBBusManager& Shared();
    void resetUSBBus();
    // How many resets were asked for since the program started.
    int resetCount() const { return resets_; }

private:
    std::atomic<int> resets_{0};
};

} // namespace Updater
