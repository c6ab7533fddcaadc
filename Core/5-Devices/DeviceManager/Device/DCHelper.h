#pragma once

// Lookups over collections of pedal objects and parameter records. They read a
// device's fidpid() and its list key getKey() (the text the device manager lists
// it under), and a parameter record's identifier.

#include "Registry/DeviceType.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace DC {

class DCHelper {
public:
    // The first device, in key order, of that model; empty when there is none.
    template <class Device>
    static std::shared_ptr<Device> getDeviceByType(DeviceType type,
                                                   const std::map<std::string, std::shared_ptr<Device>>& devices)
    {
        for (const auto& [key, device] : devices) {
            if (device && DeviceTypes::DeviceTypeFromFidpid(static_cast<std::uint32_t>(device->fidpid())) == type)
                return device;
        }
        return {};
    }

    // The device stored under exactly that key; empty when there is none.
    template <class Device>
    static std::shared_ptr<Device> getDeviceByFidpid(const std::string& key,
                                                     const std::map<std::string, std::shared_ptr<Device>>& devices)
    {
        const auto found = devices.find(key);
        return found == devices.end() ? std::shared_ptr<Device>() : found->second;
    }

    // The position of the first device with the same list key as `device`, or -1.
    template <class Device>
    static int getIndexFromVector(const std::vector<std::shared_ptr<Device>>& devices,
                                  const std::shared_ptr<Device>& device)
    {
        if (!device)
            return -1;
        const auto key = device->getKey();
        for (std::size_t i = 0; i < devices.size(); ++i) {
            if (devices[i] && devices[i]->getKey() == key)
                return static_cast<int>(i);
        }
        return -1;
    }

    // The first parameter whose identifier is `id`; empty when there is none.
    template <class Parameter>
    static std::shared_ptr<Parameter> getParameteryById(const std::string& id,
                                                        const std::vector<std::shared_ptr<Parameter>>& parameters)
    {
        for (const auto& parameter : parameters) {
            if (parameter && parameter->identifier == id)
                return parameter;
        }
        return {};
    }
};

} // namespace DC
