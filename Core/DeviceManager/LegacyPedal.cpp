/*
 * Answers questions about a pedal by asking its connection each time, so state and firmware
 * version are not cached here. Without a connection the pedal counts as disconnected and needs no
 * update.
 */
#include "DeviceManager/LegacyPedal.h"

#include "DeviceManager/DeviceInfo.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"

namespace DC {

LegacyPedal::LegacyPedal(std::shared_ptr<MidiDevice> connection, std::shared_ptr<Process> process)
    : BaseDevice(connection ? DeviceTypes::DeviceTypeFromFidpid(static_cast<std::uint32_t>(connection->fidpid()))
                            : None,
                 std::move(process)),
      mConnection(std::move(connection))
{
    if (mConnection)
        mFidpid = static_cast<std::uint32_t>(mConnection->fidpid());
}

// Must happen here: by the time the base destructor runs, mConnection and the overrides of this
// class are already gone.
LegacyPedal::~LegacyPedal() { shutdownQueues(); }

std::shared_ptr<MidiDevice> LegacyPedal::getMidiDevice() { return mConnection; }

DeviceConnectionState LegacyPedal::getState()
{
    if (!mConnection)
        return DeviceConnectionState::Disconnected;
    return mConnection->getState() == 0 ? DeviceConnectionState::Connected : DeviceConnectionState::Disconnected;
}

bool LegacyPedal::isHardwareConnected() const { return mConnection && mConnection->getState() == 0; }

bool LegacyPedal::isUpdateRequired()
{
    if (!mConnection)
        return false;
    const auto info = CreateDeviceInfo(static_cast<unsigned>(mConnection->fidpid()));
    // A model with no device info never asks for an update; firmware equal to the minimum is
    // accepted too.
    return info && mConnection->version() < info->minimumFirmware;
}

// Only raises a flag; the state passed in is ignored because getState() reads it from the
// connection.
void LegacyPedal::connectionStateChanged(DeviceConnectionState) { mConnectionChanged = true; }

} // namespace DC
