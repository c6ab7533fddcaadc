#pragma once

// Runs the firmware update of one device: the numbered steps of a local-file
// update (states -1 to 5) and of a server update (-1 and 6 to 13). Every
// flow blocks its caller until it ends; `cancel` may come from any thread.

#include "FirmwareUpdater.h"
#include "Version.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class DcMidiData;

namespace Updater {

class Connection;
class DcBootControl;
class DeviceInfo;
class DeviceScanner;

// The boot-code part of a server update.
struct DFUData {
    Version::Revision revision;
    std::string path;
};

class FwUpdateViewController {
public:
    // Devices are looked up through `scanner` (the application's by default).
    explicit FwUpdateViewController(DeviceScanner* scanner = nullptr);
    FwUpdateViewController(const FwUpdateViewController&) = delete;
    FwUpdateViewController& operator=(const FwUpdateViewController&) = delete;

    // True when every file was programmed and the device was sent back to its
    // application. A failure leaves a device that got part of an image in its
    // bootloader, where the update can run again; one that got nothing is
    // sent back to its application first.
    bool doLocalUpdate(const std::vector<std::uint8_t>& esn, const std::vector<std::string>& files, DFUData& dfu);
    bool doServerUpdate(const std::vector<std::uint8_t>& esn, const std::vector<std::string>& files, DFUData& dfu);

    void performState(const std::shared_ptr<DeviceInfo>& device);
    void InitState(const std::shared_ptr<DeviceInfo>& device);
    void StartLocalUpdate(const std::shared_ptr<DeviceInfo>& device);
    void BeginLocalUpdate(const std::shared_ptr<DeviceInfo>& device);
    void LocalUpdate_GotoBoot(const std::shared_ptr<DeviceInfo>& device);
    void LocalUpdate_GotoUser(const std::shared_ptr<DeviceInfo>& device);
    void CompleteLocalUpdate(const std::shared_ptr<DeviceInfo>& device);
    void UpdateToLatestVersion_Start(const std::shared_ptr<DeviceInfo>& device);
    void UpdateToLatestVersion_GoToDFU(const std::shared_ptr<DeviceInfo>& device);
    void UpdateToLatestVersion_DownloadDFU(const std::shared_ptr<DeviceInfo>& device);
    void UpdateToLatestVersion_WaitDevice(const std::shared_ptr<DeviceInfo>& device);
    void UpdateToLatestVersion_GoToBoot(const std::shared_ptr<DeviceInfo>& device);
    void UpdateToLatestVersion_ProgramFirmware(const std::shared_ptr<DeviceInfo>& device);
    void UpdateToLatestVersion_GotoUser(const std::shared_ptr<DeviceInfo>& device);
    void UpdateToLatestVersion_Complete(const std::shared_ptr<DeviceInfo>& device);

    // The result code of the firmware update.
    int programLocalFile(const std::shared_ptr<DeviceInfo>& device, const std::vector<std::string>& files, bool flag);
    int updateDeviceFirmware(const std::shared_ptr<DeviceInfo>& device, const std::vector<std::string>& files,
                             bool flag);
    // 3 when the boot-code download succeeded, else 0.
    int downloadDFU(const std::string& path);

    // Whether the device's boot code differs from the file's revision: asked
    // of the device; one that does not answer needs it only when it runs its
    // bootloader.
    bool checkIsBootUpdateNeed(const std::shared_ptr<DeviceInfo>& device, Version::Revision revision);
    // Checks the ".dfu" file, then switches the device with that serial
    // number to USB DFU mode and downloads the file. A file that fails its
    // check leaves the device as it was.
    bool doDFUUpdate(const std::vector<std::uint8_t>& esn, DFUData& dfu);

    // The progress of the Kavrinth and JQ flows: the fraction done, a text,
    // and whether the step shows no fraction yet.
    using FlowProgress = std::function<void(float fraction, const std::string& text, bool busy)>;
    // A Kavrinth-platform pedal (family 0x12) through its bootloader with one
    // ".syx" file. A transfer that fails leaves the pedal in its bootloader,
    // where the update can run again.
    bool doKavrinthUpdate(const std::string& path, const std::vector<std::uint8_t>& esn, const FlowProgress& progress);
    // A JQ model's parts (bootloader, tables, UI code, user code, root file
    // system, impulse responses) in that order, every message acknowledged.
    // `canceller` receives the call that cancels this run (as `cancel` does):
    // the run ends false before its next message, and a device that took part
    // of the code is restarted. Called after the run ended, it does nothing.
    bool doJQUpdate(const std::vector<std::string>& paths, const std::vector<std::uint8_t>& esn,
                    const FlowProgress& progress, std::function<void()>& canceller);

    void cancel();
    void setProgrammerStatusCallback(Programmer::StatusCallback callback);
    void setCancleCallback(Programmer::CancelCallback callback);

    // ---- what the last flow did ----
    int state() const { return _state; }
    // The text of the step that ended the last flow; empty after a success.
    const std::string& lastErrorText() const { return lastError_; }
    std::shared_ptr<DeviceInfo> deviceInfo() const { return _deviceInfo; }
    // The last flow lost its device: its port went in the middle of the
    // programming, or it did not come back after a restart.
    bool deviceWentAway() const { return deviceWentAway_; }
    // The parts a JQ update that ended early did not send whole ("root file
    // system", "impulse responses"), once the pedal had taken some of the
    // others; empty after a success or a run that sent nothing.
    const std::vector<std::string>& unsentParts() const { return unsentParts_; }
    // The last state-machine flow ended with the device in its bootloader
    // holding part of an image: an update must finish it.
    bool leftInBootloader() const;
    // Every state the flows ran, in order, since the object was made.
    std::vector<int> stateTrail() const { return trail_; }
    // Told every state right before it runs, and after each look-up of the device.
    std::function<void(int state)> stateObserver;
    std::function<void(const std::shared_ptr<DeviceInfo>& found)> lookupObserver;
    // Told each time a JQ's ports are looked at after its reset: whether it is back on them.
    std::function<void(bool back)> restartObserver;

    FirmwareUpdater _updater;
    int _state = -1;
    std::shared_ptr<DeviceInfo> _deviceInfo;
    std::vector<std::uint8_t> _esn;
    bool _isLocalUpdate = true;
    std::vector<std::string> _localSrcFiles;
    bool _localUpdateDone = false;
    std::vector<std::string> _serverSrcFiles;
    DFUData _dfuData;
    bool _serverUpdateDone = false;
    std::string _errorText;
    std::atomic<bool> _cancelled{false};
    int _waitDeviceCount = 0;
    Version::Revision _revisions[5]{};
    int _jqFidpid = 0;

private:
    DeviceScanner& scanner();
    std::shared_ptr<DeviceInfo> lookUp();
    // Looks the device up with the scanner running and returns with the
    // scanner held; a record the last round dropped is looked up again.
    std::shared_ptr<DeviceInfo> lookUpAndHold();
    // Resets and resumes the scanner and looks the device up to `attempts`
    // times; a device found is returned with the scanner held.
    std::shared_ptr<DeviceInfo> findAfresh(int attempts);
    // Fails the step with the text; a device that got nothing of the files is
    // first sent back to its application.
    void failProgramming(const std::shared_ptr<DeviceInfo>& device, const std::string& step);
    // Sends a JQ its reset and waits for it to come back on its ports, where
    // it is found afresh (`_deviceInfo`, its connection exclusive, the
    // scanner held). False when it went, sets deviceWentAway_, or when the
    // run was stopped meanwhile.
    bool awaitRestart(const std::shared_ptr<Connection>& connection, const DcMidiData& reset, DcBootControl& control,
                      const std::function<bool()>& stopped);

    DeviceScanner* scanner_;
    std::vector<int> trail_;
    std::string lastError_;
    bool deviceWentAway_ = false;
    std::vector<std::string> unsentParts_;
};

} // namespace Updater
