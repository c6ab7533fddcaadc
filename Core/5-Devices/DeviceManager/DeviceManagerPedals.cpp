/*
 * Gives callers the pedals as DC::Pedal, with each call forwarding to its counterpart on device
 * objects. Results go out by the implicit upcast from DC::BaseDevice. Pedals coming in pass
 * through DC::deviceOf first, which yields the device object the counterpart takes.
 */
#include "DeviceManager/DeviceManager.h"

#include "DeviceManager/Device/BaseDevice.h"

std::vector<std::shared_ptr<DC::Pedal>> DeviceManager::pedals() const
{
    const auto devices = getDeviceList();
    // Both iterators must come from the one local copy; two getDeviceList calls would give
    // iterators of different vectors.
    return {devices.begin(), devices.end()};
}

std::shared_ptr<DC::Pedal> DeviceManager::currentPedal() const { return getCurrentDevice(); }

std::shared_ptr<DC::Pedal> DeviceManager::pedal(const std::string& key) const { return getDevice(key); }

std::shared_ptr<DC::Pedal> DeviceManager::pedalOfType(DC::DeviceType type) const { return getDeviceOfType(type); }

std::shared_ptr<DC::Pedal> DeviceManager::pedalForPreset(const std::shared_ptr<Preset>& preset, Source source) const
{
    return getDeviceForPreset(preset, source);
}

void DeviceManager::setCurrentPedal(const std::shared_ptr<DC::Pedal>& pedal) { setCurrentDevice(DC::deviceOf(pedal)); }

void DeviceManager::setPresetToCurrentPedal(const std::shared_ptr<Preset>& preset, Source source)
{
    setPresetToCurrentState(preset, source, nullptr);
}

void DeviceManager::addPedalToList(const std::string& key, const std::shared_ptr<DC::Pedal>& pedal)
{
    addDeviceToList(key, DC::deviceOf(pedal));
}

void DeviceManager::removePedalFromList(const std::shared_ptr<DC::Pedal>& pedal, const std::shared_ptr<DC::Pedal>& next)
{
    removeDeviceFromList(DC::deviceOf(pedal), DC::deviceOf(next));
}
