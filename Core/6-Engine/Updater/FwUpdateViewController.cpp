#include "FwUpdateViewController.h"

#include "DeviceInfo.h"
#include "DeviceScanner.h"
#include "Timing.h"
#include "import/DfuFile.h"
#include "import/MidiFile.h"
#include "plugins/DeviceInterface.h"
#include "plugins/Kavrinth/DcMidiTrigger.h"

namespace Updater {

using ms = std::chrono::milliseconds;

namespace {

// A record without plug-in cannot be updated: the steps take it as no device.
bool usable(const std::shared_ptr<DeviceInfo>& device) { return device && device->plugin; }

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

FwUpdateViewController::FwUpdateViewController(DeviceScanner* scanner) : scanner_(scanner) {}

DeviceScanner& FwUpdateViewController::scanner() { return scanner_ ? *scanner_ : DeviceScanner::Instance(); }

std::shared_ptr<DeviceInfo> FwUpdateViewController::lookUp()
{
    auto found = scanner().findDeviceByESN(_esn);
    if (lookupObserver)
        lookupObserver(found);
    return found;
}

std::shared_ptr<DeviceInfo> FwUpdateViewController::lookUpAndHold()
{
    // A bus reset in the round under way while the record was read drops it
    // with its connection; the scanner lists the device afresh after it.
    const int attempts = Timing::current().holdLookups;
    std::shared_ptr<DeviceInfo> device;
    for (int i = 0; i < attempts; ++i) {
        scanner().resume();
        device = lookUp();
        scanner().pause();
        if (!device || scanner().isListed(device))
            break;
    }
    return device;
}

bool FwUpdateViewController::doLocalUpdate(const std::vector<std::uint8_t>& esn, const std::vector<std::string>& files,
                                           DFUData&)
{
    _state = -1;
    _updater._programmer._localUpdate = true;
    _isLocalUpdate = true;
    _esn = esn;
    _localSrcFiles.clear();
    for (const auto& file : files) {
        if (endsWith(file, "fwu.syx"))
            _localSrcFiles.insert(_localSrcFiles.begin(), file);
        else
            _localSrcFiles.push_back(file);
    }
    _cancelled = false;
    lastError_.clear();
    deviceWentAway_ = false;
    unsentParts_.clear();
    _updater._programmer.clearInterrupted();
    _deviceInfo = lookUp();
    // The pedal the update was started for went before it began.
    deviceWentAway_ = !_deviceInfo;
    if (!_deviceInfo)
        return false;
    while (_state != 5) {
        const int before = _state;
        performState(_deviceInfo);
        if (!_errorText.empty()) {
            lastError_ = std::exchange(_errorText, {});
            deviceWentAway_ = !_deviceInfo || _updater._programmer.interrupted();
            return false;
        }
        if (before == 3 || before == 4) {
            scanner().reset();
            USBBusManager::Shared().resetUSBBus();
            Timing::sleep(ms(300));
            _deviceInfo = lookUpAndHold();
        }
    }
    return true;
}

bool FwUpdateViewController::doServerUpdate(const std::vector<std::uint8_t>& esn, const std::vector<std::string>& files,
                                            DFUData& dfu)
{
    _state = -1;
    _updater._programmer._localUpdate = false;
    _isLocalUpdate = false;
    _esn = esn;
    _serverSrcFiles = files;
    _dfuData = dfu;
    _cancelled = false;
    lastError_.clear();
    deviceWentAway_ = false;
    unsentParts_.clear();
    _updater._programmer.clearInterrupted();
    USBBusManager::Shared().resetUSBBus();
    _deviceInfo = lookUpAndHold();
    deviceWentAway_ = !_deviceInfo;
    if (!_deviceInfo)
        return false;
    while (_state != 13) {
        const int before = _state;
        performState(_deviceInfo);
        if (!_errorText.empty()) {
            lastError_ = std::exchange(_errorText, {});
            deviceWentAway_ = !_deviceInfo || _updater._programmer.interrupted();
            return false;
        }
        if (before == 8 || before == 9 || before == 10 || before == 12) {
            scanner().reset();
            USBBusManager::Shared().resetUSBBus();
            _deviceInfo = lookUpAndHold();
        }
    }
    return true;
}

void FwUpdateViewController::performState(const std::shared_ptr<DeviceInfo>& device)
{
    if (_state >= -1 && _state <= 13 && _state != 0) {
        trail_.push_back(_state);
        if (stateObserver)
            stateObserver(_state);
    }
    switch (_state) {
    case -1:
        InitState(device);
        break;
    case 1:
        StartLocalUpdate(device);
        break;
    case 2:
        BeginLocalUpdate(device);
        break;
    case 3:
        LocalUpdate_GotoBoot(device);
        break;
    case 4:
        LocalUpdate_GotoUser(device);
        break;
    case 5:
        CompleteLocalUpdate(device);
        break;
    case 6:
        UpdateToLatestVersion_Start(device);
        break;
    case 7:
        UpdateToLatestVersion_GoToDFU(device);
        break;
    case 8:
        UpdateToLatestVersion_DownloadDFU(device);
        break;
    case 9:
        UpdateToLatestVersion_WaitDevice(device);
        break;
    case 10:
        UpdateToLatestVersion_GoToBoot(device);
        break;
    case 11:
        UpdateToLatestVersion_ProgramFirmware(device);
        break;
    case 12:
        UpdateToLatestVersion_GotoUser(device);
        break;
    case 13:
        UpdateToLatestVersion_Complete(device);
        break;
    default:
        break;
    }
}

void FwUpdateViewController::InitState(const std::shared_ptr<DeviceInfo>&)
{
    _localUpdateDone = false;
    _serverUpdateDone = false;
    _state = _isLocalUpdate ? 1 : 6;
}

void FwUpdateViewController::StartLocalUpdate(const std::shared_ptr<DeviceInfo>& device)
{
    if (!usable(device)) {
        _errorText = "StartLocalUpdate: deviceInfo == nullptr ";
        return;
    }
    if (_localSrcFiles.empty()) {
        _errorText = "StartLocalUpdate: _localSrcFiles.size() == 0 ";
        return;
    }
    if (_localSrcFiles[0].empty()) {
        _errorText = "StartLocalUpdate: _localSrcFiles[0].size() == 0";
        return;
    }
    const auto firstFileData = loadMidiFile(_localSrcFiles[0]);
    if (firstFileData.empty()) {
        _errorText = "StartLocalUpdate: firstFileData.size() == 0";
        return;
    }
    if (firstFileData[0].size() < 6) {
        _errorText = "StartLocalUpdate: firstFileData[0].size() < 6";
        return;
    }
    if (endsWith(_localSrcFiles[0], ".dfu")) {
        _errorText = "StartLocalUpdate: extension == .dfu";
        return;
    }
    const bool bootFile = (firstFileData[0][5] & 0x40) != 0;
    if (bootFile) {
        _state = device->plugin->hasBootcode() ? 3 : 2;
        return;
    }
    // A device in its bootloader (an update that did not end left it there)
    // takes the application's file as the server update gives it: programmed
    // there, then sent back to its application.
    _state = 2;
}

void FwUpdateViewController::failProgramming(const std::shared_ptr<DeviceInfo>& device, const std::string& step)
{
    if (_updater._programmer.messagesSent() == 0)
        _updater.commandToUsercode(device, true);
    _errorText = step + ": programming failed ";
}

void FwUpdateViewController::BeginLocalUpdate(const std::shared_ptr<DeviceInfo>& device)
{
    if (_cancelled) {
        // Nothing was sent: a device already in its bootloader goes back.
        if (usable(device))
            _updater.commandToUsercode(device, true);
        _errorText = "BeginLocalUpdate: programming failed ";
        return;
    }
    if (!usable(device)) {
        _errorText = "BeginLocalUpdate: deviceInfo == nullptr ";
        return;
    }
    if (_localSrcFiles.empty()) {
        _errorText = "BeginLocalUpdate: _localSrcFiles.size() == 0 ";
        return;
    }
    if (_localSrcFiles[0].empty()) {
        _errorText = "BeginLocalUpdate: _localSrcFiles[0].size() == 0";
        return;
    }
    if (programLocalFile(device, _localSrcFiles, false) != ResultDone || _cancelled) {
        failProgramming(device, "BeginLocalUpdate");
        return;
    }
    _state = 4;
}

void FwUpdateViewController::LocalUpdate_GotoBoot(const std::shared_ptr<DeviceInfo>& device)
{
    if (!usable(device)) {
        _errorText = "LocalUpdate_GotoBoot: deviceInfo == nullptr ";
        return;
    }
    if (_cancelled) {
        _errorText = "LocalUpdate_GotoBoot: switching failed ";
        return;
    }
    if (!device->plugin->isBootcode() && _updater.commandToBootcode(device, true) != ResultDone) {
        _errorText = "LocalUpdate_GotoBoot: switching failed ";
        return;
    }
    _state = 2;
}

void FwUpdateViewController::LocalUpdate_GotoUser(const std::shared_ptr<DeviceInfo>& device)
{
    if (!usable(device)) {
        _errorText = "LocalUpdate_GotoUser: deviceInfo == nullptr ";
        return;
    }
    if (_updater._programmer._statusCallback)
        _updater._programmer._statusCallback("Finishing", 1.0f);
    if (device->plugin->isBootcode() && _updater.commandToUsercode(device, true) != ResultDone) {
        _errorText = "LocalUpdate_GotoUser: switching failed ";
        return;
    }
    _state = 5;
}

void FwUpdateViewController::CompleteLocalUpdate(const std::shared_ptr<DeviceInfo>&)
{
    _localUpdateDone = true;
    _state = -1;
}

void FwUpdateViewController::UpdateToLatestVersion_Start(const std::shared_ptr<DeviceInfo>& device)
{
    if (!usable(device)) {
        _errorText = "UpdateToLatestVersion_Start: deviceInfo == nullptr ";
        return;
    }
    if (_serverSrcFiles.empty()) {
        _errorText = "UpdateToLatestVersion_Start: _localSrcFiles.size() == 0 ";
        return;
    }
    if (_serverSrcFiles[0].empty()) {
        _errorText = "UpdateToLatestVersion_Start: _localSrcFiles[0].size() == 0";
        return;
    }
    _state = device->plugin->hasBootcode() && !device->plugin->isBootcode() ? 10 : 11;
}

void FwUpdateViewController::UpdateToLatestVersion_GoToDFU(const std::shared_ptr<DeviceInfo>& device)
{
    if (!usable(device)) {
        _errorText = "UpdateToLatestVersion_GoToDFU: deviceInfo == nullptr ";
        return;
    }
    _updater.commandToDFU(device, true);
    Timing::sleep(ms(1000));
    _state = 8;
}

void FwUpdateViewController::UpdateToLatestVersion_DownloadDFU(const std::shared_ptr<DeviceInfo>& device)
{
    if (!usable(device)) {
        _errorText = "UpdateToLatestVersion_DownloadDFU: deviceInfo == nullptr ";
        return;
    }
    if (downloadDFU(_dfuData.path) == ResultFailed) {
        _errorText = "UpdateToLatestVersion_DownloadDFU: DFU downloading was failed ";
        return;
    }
    _waitDeviceCount = 0;
    _state = 9;
}

void FwUpdateViewController::UpdateToLatestVersion_WaitDevice(const std::shared_ptr<DeviceInfo>& device)
{
    if (!usable(device)) {
        if (++_waitDeviceCount > 4)
            _errorText = "UpdateToLatestVersion_WaitDevice: deviceInfo == nullptr ";
        return;
    }
    _state = device->plugin->hasBootcode() && !device->plugin->isBootcode() ? 10 : 11;
}

void FwUpdateViewController::UpdateToLatestVersion_GoToBoot(const std::shared_ptr<DeviceInfo>& device)
{
    if (!usable(device)) {
        _errorText = "UpdateToLatestVersion_GoToBoot: deviceInfo == nullptr ";
        return;
    }
    if (_cancelled) {
        _errorText = "UpdateToLatestVersion_GoToBoot: switching failed ";
        return;
    }
    if (_updater.commandToBootcode(device, true) != ResultDone) {
        _errorText = "UpdateToLatestVersion_GoToBoot: switching failed ";
        return;
    }
    _state = 11;
}

void FwUpdateViewController::UpdateToLatestVersion_ProgramFirmware(const std::shared_ptr<DeviceInfo>& device)
{
    if (!usable(device)) {
        _errorText = "UpdateToLatestVersion_ProgramFirmware: deviceInfo == nullptr ";
        return;
    }
    if (_cancelled) {
        _updater.commandToUsercode(device, true);
        _errorText = "UpdateToLatestVersion_ProgramFirmware: programming failed ";
        return;
    }
    if (updateDeviceFirmware(device, _serverSrcFiles, false) != ResultDone || _cancelled) {
        failProgramming(device, "UpdateToLatestVersion_ProgramFirmware");
        return;
    }
    _state = 12;
}

void FwUpdateViewController::UpdateToLatestVersion_GotoUser(const std::shared_ptr<DeviceInfo>& device)
{
    if (!usable(device)) {
        _errorText = "UpdateToLatestVersion_GotoUser: deviceInfo == nullptr ";
        return;
    }
    if (_updater._programmer._statusCallback)
        _updater._programmer._statusCallback("Finishing", 1.0f);
    if (device->plugin->hasBootcode() && _updater.commandToUsercode(device, true) != ResultDone) {
        _errorText = "UpdateToLatestVersion_GotoUser: switching failed ";
        return;
    }
    _state = 13;
}

void FwUpdateViewController::UpdateToLatestVersion_Complete(const std::shared_ptr<DeviceInfo>&)
{
    _serverUpdateDone = true;
    _state = -1;
}

int FwUpdateViewController::programLocalFile(const std::shared_ptr<DeviceInfo>& device,
                                             const std::vector<std::string>& files, bool flag)
{
    if (!usable(device)) {
        _errorText = "programLocalFile: deviceInfo == nullptr ";
        return ResultNoDevice;
    }
    device->plugin->setUserCtxBool("localupdate", true);
    return _updater.updateFirmware(device, files, flag);
}

int FwUpdateViewController::updateDeviceFirmware(const std::shared_ptr<DeviceInfo>& device,
                                                 const std::vector<std::string>& files, bool flag)
{
    if (!usable(device)) {
        _errorText = "updateDeviceFirmware: deviceInfo == nullptr ";
        return ResultNoDevice;
    }
    device->plugin->setUserCtxBool("localupdate", false);
    return _updater.updateFirmware(device, files, flag);
}

int FwUpdateViewController::downloadDFU(const std::string& path)
{
    if (path.empty()) {
        _errorText = "downloadDFU: fileName is empty ";
        return ResultFailed;
    }
    return _updater.downloadDFU(path);
}

bool FwUpdateViewController::checkIsBootUpdateNeed(const std::shared_ptr<DeviceInfo>& device,
                                                   Version::Revision revision)
{
    if (!device)
        return false;
    const std::vector<std::uint8_t> query{0xF0, 0x00, 0x01, 0x55, device->family, device->product, 0x32, 0xF7};
    const auto trigger = std::make_shared<DcMidiTrigger>("F0 00 01 55 .. .. 32 .. .. .. .. F7");
    DcMidiData reply;
    if (device->connection && device->connection->sendAndWait(query, trigger, 1000, true) && trigger->dequeue(reply) &&
        reply.length() >= 12) {
        const bool beta = reply[7] == 0x39;
        const int major = reply[8];
        const int minor = reply[9] * 10 + reply[10];
        return beta != revision.beta || major != revision.major || minor != revision.minor;
    }
    return (device->product & 0xF0) == 0x40;
}

bool FwUpdateViewController::doDFUUpdate(const std::vector<std::uint8_t>& esn, DFUData& dfu)
{
    const std::string path = dfu.path;
    // The file is read and checked before the device leaves its firmware: a
    // device switched to DFU mode with nothing to write stays there.
    if (path.empty() || !checkDfuFile(path).empty()) {
        _errorText = "doDFUUpdate: DFU downloading was failed ";
        return false;
    }
    scanner().resume();
    auto device = scanner().findDeviceByESN(esn);
    if (lookupObserver)
        lookupObserver(device);
    scanner().pause();
    if (!device) {
        _errorText = "doDFUUpdate: deviceInfo == nullptr ";
        return false;
    }
    _updater.commandToDFU(device, true);
    Timing::sleep(ms(3000));
    USBBusManager::Shared().resetUSBBus();
    if (downloadDFU(path) == ResultFailed) {
        _errorText = "doDFUUpdate: DFU downloading was failed ";
        return false;
    }
    return true;
}

bool FwUpdateViewController::leftInBootloader() const
{
    return _deviceInfo && _deviceInfo->isBootloader() && _updater._programmer.messagesSent() > 0;
}

void FwUpdateViewController::cancel()
{
    _cancelled = true;
    _updater.cancel();
}

void FwUpdateViewController::setProgrammerStatusCallback(Programmer::StatusCallback callback)
{
    _updater._programmer._statusCallback = std::move(callback);
}

void FwUpdateViewController::setCancleCallback(Programmer::CancelCallback callback)
{
    _updater._programmer._cancelCallback = std::move(callback);
}

} // namespace Updater
