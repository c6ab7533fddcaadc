#include "FirmwareUpdater.h"

#include "Connection.h"
#include "DFUProgressController.h"
#include "DeviceInfo.h"
#include "MidiLogger/MidiLogger.h"
#include "PlatformServices.h"
#include "Timing.h"
#include "plugins/DeviceInterface.h"

namespace Updater {

using ms = std::chrono::milliseconds;

int FirmwareUpdater::updateFirmware(const std::shared_ptr<DeviceInfo>& device, std::vector<std::string> paths,
                                    bool local)
{
    if (!device || paths.empty() || !device->connection || !device->connection->isConnectionOpened())
        return ResultNoDevice;
    return programDevice(device, std::move(paths), local) ? ResultDone : ResultFailed;
}

bool FirmwareUpdater::programDevice(const std::shared_ptr<DeviceInfo>& device, std::vector<std::string> paths,
                                    bool local)
{
    if (!device || !device->plugin)
        return false;
    if (device->connection && device->connection->kind == 3)
        return false;
    if (!local && device->getGender() == 0x7F003F)
        return false;
    const bool result = _programmer.programDevice(device, paths);
    Timing::sleep(ms(10));
    return result;
}

namespace {

// Waits, then tests the connection up to `tests` times and switches at the first open one.
int commandWhenOpen(const std::shared_ptr<DeviceInfo>& device, int tests, bool needsConnection,
                    const std::function<bool()>& needed, const std::function<bool()>& command)
{
    if (!device || (needsConnection && !device->connection))
        return ResultNoDevice;
    Timing::sleep(ms(200));
    for (int i = 0; i < tests; ++i) {
        if (device->connection && device->connection->isConnectionOpened()) {
            if (!needed())
                return ResultDone;
            return command() ? ResultDone : ResultFailed;
        }
    }
    return ResultFailed;
}

} // namespace

int FirmwareUpdater::commandToBootcode(const std::shared_ptr<DeviceInfo>& device, bool)
{
    return commandWhenOpen(
        device, 7, true, [&] { return device->plugin && !device->plugin->isBootcode(); },
        [&] { return commandDeviceToBootcode(device); });
}

int FirmwareUpdater::commandToUsercode(const std::shared_ptr<DeviceInfo>& device, bool)
{
    return commandWhenOpen(
        device, 5, true, [&] { return device->plugin && device->plugin->isBootcode(); },
        [&] { return commandDeviceToUsercode(device); });
}

int FirmwareUpdater::commandToDFU(const std::shared_ptr<DeviceInfo>& device, bool)
{
    return commandWhenOpen(
        device, 7, false, [] { return true; }, [&] { return commandDeviceToDFU(device); });
}

bool FirmwareUpdater::commandDeviceToBootcode(const std::shared_ptr<DeviceInfo>& device)
{
    if (!device || !device->plugin || device->plugin->isBootcode())
        return false;
    return selectBootCodeAndReset(device);
}

bool FirmwareUpdater::commandDeviceToUsercode(const std::shared_ptr<DeviceInfo>& device)
{
    if (!device || !device->plugin || !device->plugin->isBootcode())
        return false;
    return selectUserCodeAndReset(device);
}

bool FirmwareUpdater::commandDeviceToDFU(const std::shared_ptr<DeviceInfo>& device)
{
    if (!device || !device->plugin)
        return false;
    return selectDFUAndReset(device);
}

bool FirmwareUpdater::selectBootCodeAndReset(const std::shared_ptr<DeviceInfo>& device)
{
    Timing::sleep(ms(500));
    if (!writeCommand("loader.set.boot", device))
        return false;
    Timing::sleep(ms(500));
    if (!writeCommand("reset", device))
        return false;
    Timing::sleep(ms(1000));
    if (device->connection)
        device->connection->deactivate();
    USBBusManager::Shared().resetUSBBus();
    return true;
}

bool FirmwareUpdater::selectDFUAndReset(const std::shared_ptr<DeviceInfo>& device)
{
    Timing::sleep(ms(500));
    if (!writeCommand("loader.set.dfu", device))
        return false;
    Timing::sleep(ms(500));
    if (!writeCommand("reset", device))
        return false;
    Timing::sleep(ms(1000));
    if (device->connection)
        device->connection->deactivate();
    return true;
}

bool FirmwareUpdater::selectUserCodeAndReset(const std::shared_ptr<DeviceInfo>& device)
{
    if (!writeCommand("loader.set.user", device))
        return false;
    Timing::sleep(ms(500));
    if (!writeCommand("reset", device))
        return false;
    if (device->connection)
        device->connection->deactivate();
    Timing::sleep(ms(1000));
    return true;
}

bool FirmwareUpdater::writeCommand(const std::string& key, const std::shared_ptr<DeviceInfo>& device)
{
    if (!device || !device->plugin || !device->connection || !device->connection->isConnectionOpened())
        return false;
    const auto bytes = convertFromStringToArray(device->plugin->lookupStr(key));
    if (bytes.empty())
        return false;
    return device->connection->sendWithoutResponse(bytes);
}

int FirmwareUpdater::downloadDFU(const std::string& path)
{
    if (path.empty())
        return ResultFailed;
    const auto download = Platform::dfu();
    const int attempts = Timing::current().dfuAttempts;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        // Each attempt tells anew whether it touched the device's memory.
        dfu_global::memoryWasErased = false;
        if (download && download(path) == 0)
            return ResultDone;
    }
    return ResultFailed;
}

USBBusManager& USBBusManager::Shared()
{
    static USBBusManager instance;
    return instance;
}

void USBBusManager::resetUSBBus()
{
    const int count = ++resets_;
    MidiLog::coreLog.opDebug() << "Updater: MIDI bus reset " << count
                               << " asked; the MIDI service lists re-enumerated devices by itself";
}

} // namespace Updater
