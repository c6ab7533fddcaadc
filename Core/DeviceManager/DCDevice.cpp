/*
 * Binds a pedal object to one MIDI connection: it reports connection state and firmware need,
 * reads ranges of presets, and picks out the incoming commands that matter. loadPresets records a
 * request in mPendingRequests, then runs it on mRequestQueue; the finish callback takes it off the
 * list before telling the caller. processInput turns a SET PRESET frame into a preset reply,
 * passes ACK and NACK through and answers null for the rest.
 */
#include "DeviceManager/DCDevice.h"

#include "DeviceManager/Commands.h"
#include "DeviceManager/DeviceInfo.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "DeviceManager/Requests/PresetListRequest.h"
#include "DispatchQueue/DispatchQueue.h"
#include "Utils/DroppedException.h"

#include <algorithm>

namespace DC {

namespace {

DeviceType typeOf(const std::shared_ptr<MidiDevice>& connection)
{
    return connection ? DeviceTypes::DeviceTypeFromFidpid(static_cast<std::uint32_t>(connection->fidpid())) : None;
}

} // namespace

// The base is initialised before the members, so typeOf still sees the pointer that mConnection
// then moves from.
DCDevice::DCDevice(std::shared_ptr<MidiDevice> connection, std::shared_ptr<Process> process)
    : BaseDevice(typeOf(connection), std::move(process)), mConnection(std::move(connection)),
      mRequestQueue(std::make_shared<DispatchQueue>())
{
    if (mConnection)
        mFidpid = static_cast<std::uint32_t>(mConnection->fidpid());
}

DCDevice::~DCDevice()
{
    shutdownQueues();
    // Requests may still hold the queue: it ends now all the same. Dropped by
    // the last request's finish, it ends once that task has returned.
    mRequestQueue->stop();
}

std::shared_ptr<MidiDevice> DCDevice::getMidiDevice() { return mConnection; }

DeviceConnectionState DCDevice::getState()
{
    if (!mConnection)
        return DeviceConnectionState::Disconnected;
    return mConnection->getState() == 0 ? DeviceConnectionState::Connected : DeviceConnectionState::Disconnected;
}

bool DCDevice::isHardwareConnected() const { return mConnection && mConnection->getState() == 0; }

bool DCDevice::isUpdateRequired()
{
    if (!mConnection)
        return false;
    const auto info = CreateDeviceInfo(static_cast<unsigned>(mConnection->fidpid()));
    return info && mConnection->version() < info->minimumFirmware;
}

std::unique_ptr<Updater::UpdaterSetup> DCDevice::getUpdaterSetup()
{
    auto setup = std::make_unique<Updater::UpdaterSetup>();
    setup->fidpid = static_cast<std::uint16_t>(fidpid());
    setup->deviceName = getName();
    setup->allDevices = false;
    if (const auto connection = mConnection) {
        const std::string serial = connection->serialNumber();
        setup->serialNumber.assign(serial.begin(), serial.end());
        connection->fill(*setup);
    }
    return setup;
}

void DCDevice::loadPresets(std::uint16_t first, std::uint16_t end, std::function<void(std::shared_ptr<Request>)> done)
{
    std::vector<std::uint16_t> slots;
    // The end is exclusive: first 3 and end 6 give slots 3, 4 and 5. With first at or above end
    // the list is empty, and the request is run all the same.
    for (unsigned slot = first; slot < end; ++slot)
        slots.push_back(static_cast<std::uint16_t>(slot));
    auto request = std::make_shared<PresetListRequest>(std::move(slots), mPresetLoadingHandler);
    // A weak pointer, because the device's list holds the request and the request holds this
    // callback; a strong one would close a cycle.
    std::weak_ptr<BaseDevice> weakSelf = weak_from_this();
    request->onFinish([weakSelf, done](Request* finished) {
        auto held = finished->shared_from_this();
        // No longer running by the time its caller hears of its end.
        if (auto self = std::dynamic_pointer_cast<DCDevice>(weakSelf.lock())) {
            // The lock ends with this block, before done is called, so done may call loadPresets
            // or runningRequests without blocking itself. The local held keeps the request alive
            // once it is off the list.
            std::lock_guard lock(self->mRequestsMutex);
            auto& list = self->mPendingRequests;
            list.erase(std::remove(list.begin(), list.end(), held), list.end());
        }
        if (done)
            done(held);
    });
    {
        // Listed before it runs, so that a quick finish finds it to remove, and unlocked before
        // runOn, since the finish callback takes the same mutex.
        std::lock_guard lock(mRequestsMutex);
        request->addToQueue(mPendingRequests);
    }
    request->setQueue(mRequestQueue);
    request->runOn(mConnection, nullptr);
}

std::vector<std::shared_ptr<Request>> DCDevice::runningRequests() const
{
    std::lock_guard lock(mRequestsMutex);
    return mPendingRequests;
}

std::shared_ptr<MidiCommand> DCDevice::processInput(std::shared_ptr<MidiCommand> command)
{
    if (!command)
        return nullptr;
    try {
        if (command->tgt == TGT::PRESET && command->cmd == CMD::SET)
            return std::make_shared<GetPresetCommand>(*command);
        if (command->cmd == CMD::ACK || command->cmd == CMD::NACK)
            return command;
    } catch (const std::exception&) {
        logDroppedException("DCDevice::processInput");
    }
    return nullptr;
}

// DeviceManager::devicesConnectionUpdated reads and clears this flag and then publishes the
// change.
void DCDevice::connectionStateChanged(DeviceConnectionState) { mConnectionChanged = true; }

} // namespace DC
