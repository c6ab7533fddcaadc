/*
 * Keeps the listed devices, the current device and the connections under one mutex. Lookups return
 * copies or shared pointers, so callers keep what they got after the lock is gone. The current
 * device is held apart from the list and need not be on it. Connections are a separate table:
 * removing or clearing devices leaves them in place.
 */
#include "DeviceManager/Discovery/DeviceList.h"

#include "DeviceManager/Device/BaseDevice.h"
#include "Models/DCPreset.h"

#include <utility>

namespace {

// False when either pointer is empty, so callers need no checks of their own.
bool ofModel(const std::shared_ptr<Preset>& preset, const DeviceList::DevicePtr& device)
{
    return device && preset && preset->deviceType == static_cast<std::int32_t>(device->deviceType());
}

} // namespace

DeviceList::DeviceMap DeviceList::devices() const
{
    std::lock_guard lock(mutex_);
    return devices_;
}

DeviceList::DevicePtr DeviceList::find(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    auto it = devices_.find(key);
    return it == devices_.end() ? nullptr : it->second;
}

DeviceList::DevicePtr DeviceList::findOfType(DC::DeviceType type) const
{
    std::lock_guard lock(mutex_);
    for (const auto& [key, device] : devices_) {
        if (device && device->deviceType() == type)
            return device;
    }
    return nullptr;
}

DeviceList::DevicePtr DeviceList::findForPreset(const std::shared_ptr<Preset>& preset) const
{
    std::lock_guard lock(mutex_);
    // The current device wins over an earlier key of the same model, and is returned even when it
    // is not listed.
    if (ofModel(preset, current_))
        return current_;
    for (const auto& [key, device] : devices_) {
        if (ofModel(preset, device))
            return device;
    }
    return nullptr;
}

DeviceList::DevicePtr DeviceList::firstOfModel(const std::shared_ptr<Preset>& preset) const
{
    std::lock_guard lock(mutex_);
    for (const auto& [key, device] : devices_) {
        if (ofModel(preset, device))
            return device;
    }
    return nullptr;
}

bool DeviceList::contains(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    return devices_.count(key) != 0;
}

bool DeviceList::empty() const
{
    std::lock_guard lock(mutex_);
    return devices_.empty();
}

bool DeviceList::add(const std::string& key, const DevicePtr& device)
{
    std::lock_guard lock(mutex_);
    const bool wasEmpty = devices_.empty();
    // A second device under the same key replaces the first.
    devices_[key] = device;
    return wasEmpty;
}

bool DeviceList::remove(const DevicePtr& device)
{
    if (!device)
        return false;
    // Read before locking, to keep the call into the device outside the lock. The entry is found
    // by this serial number, so add must have used it as the key.
    const std::string key = device->getSerialNumber();
    std::lock_guard lock(mutex_);
    devices_.erase(key);
    // Compared by object, not by serial number: another object with the same number stays current
    // though its entry is gone.
    if (current_ != device)
        return false;
    // A removed device is no longer current, with or without a next one.
    current_->mIsCurrent = false;
    current_.reset();
    return true;
}

DeviceList::DeviceMap DeviceList::clear()
{
    std::lock_guard lock(mutex_);
    if (current_)
        current_->mIsCurrent = false;
    current_.reset();
    DeviceMap listed;
    // Swapping hands the entries to the caller, so the list drops no listed device while it holds
    // the lock.
    listed.swap(devices_);
    return listed;
}

DeviceList::DevicePtr DeviceList::current() const
{
    std::lock_guard lock(mutex_);
    return current_;
}

bool DeviceList::makeCurrent(const DevicePtr& device, bool& listed)
{
    listed = false;
    if (!device)
        return false;
    const std::string key = device->getSerialNumber();
    std::lock_guard lock(mutex_);
    // Set before the early return, so the caller learns it even when the device was current
    // already.
    listed = devices_.count(key) != 0;
    if (current_ == device)
        return false;
    if (current_)
        current_->mIsCurrent = false;
    current_ = device;
    device->mIsCurrent = true;
    return true;
}

DeviceList::ConnectionPtr DeviceList::connection(const std::string& serial) const
{
    std::lock_guard lock(mutex_);
    auto it = connections_.find(serial);
    return it == connections_.end() ? nullptr : it->second;
}

DeviceList::ConnectionTable DeviceList::connections() const
{
    std::lock_guard lock(mutex_);
    return connections_;
}

DeviceList::ConnectionPtr DeviceList::putConnection(const std::string& serial, const ConnectionPtr& connection)
{
    std::lock_guard lock(mutex_);
    // For a new serial number operator[] makes an empty entry first, so the returned pointer is
    // empty.
    return std::exchange(connections_[serial], connection);
}

DeviceList::ConnectionTable DeviceList::takeConnections()
{
    std::lock_guard lock(mutex_);
    ConnectionTable held;
    held.swap(connections_);
    return held;
}
