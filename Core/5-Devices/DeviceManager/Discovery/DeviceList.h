#pragma once

#include "Registry/DeviceType.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

class MidiDevice;
class Preset;

namespace DC {
class BaseDevice;
}

// The pedals the engine knows during a run: the listed device objects under
// their serial numbers, the current one, and the connection of each pedal
// that has been found. Every operation holds the list's own lock for its
// whole length and calls nothing outside the list while holding it (the
// current mark of a device is an atomic flag of its own).
class DeviceList {
public:
    using DevicePtr = std::shared_ptr<DC::BaseDevice>;
    using DeviceMap = std::map<std::string, DevicePtr>;
    using ConnectionPtr = std::shared_ptr<MidiDevice>;
    using ConnectionTable = std::map<std::string, ConnectionPtr>;

    // ---- devices
    DeviceMap devices() const;
    DevicePtr find(const std::string& key) const;
    DevicePtr findOfType(DC::DeviceType type) const;
    // The current device when the preset belongs to its model, else the first
    // listed device of the preset's model.
    DevicePtr findForPreset(const std::shared_ptr<Preset>& preset) const;
    // The first listed device of the preset's model.
    DevicePtr firstOfModel(const std::shared_ptr<Preset>& preset) const;
    bool contains(const std::string& key) const;
    bool empty() const;
    // Lists the device under the key; true when the list was empty before.
    bool add(const std::string& key, const DevicePtr& device);
    // Takes the device off the list; true when it was the current device (it
    // is no longer marked current).
    bool remove(const DevicePtr& device);
    // Empties the list and clears the current device; returns what was listed.
    DeviceMap clear();

    // ---- current device
    DevicePtr current() const;
    // Makes the device current and marks it so (and the previous one not);
    // false when it was current already. `listed` tells whether it is on the list.
    bool makeCurrent(const DevicePtr& device, bool& listed);

    // ---- connections
    ConnectionPtr connection(const std::string& serial) const;
    ConnectionTable connections() const;
    // Puts the connection under the serial number; returns the one it replaced.
    ConnectionPtr putConnection(const std::string& serial, const ConnectionPtr& connection);
    // Empties the connection table; returns what it held.
    ConnectionTable takeConnections();

private:
    mutable std::mutex mutex_;
    DeviceMap devices_;
    DevicePtr current_;
    ConnectionTable connections_;
};
