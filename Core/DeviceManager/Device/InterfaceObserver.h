#pragma once

#include "DataManager/DeviceType.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace DC {

// The values of a pedal's footswitches and switches as the 3D view shows them.
class InterfaceObserver {
public:
    using Values = std::map<std::string, std::int32_t>;

    explicit InterfaceObserver(const std::vector<std::string>& elements = {});

    void setElementsList(const std::vector<std::string>& elements);
    // True when at least one element took a new value; other names are ignored.
    bool updateValuesFromParameters(const Values& parameters);
    // True when the name is an element (also when the value was already set).
    bool updateElementValue(const std::string& name, std::int32_t value);
    Values getValues() const;

private:
    mutable std::mutex mMutex;
    Values mValues;
};

class InterfaceObserverFactory {
public:
    // Empty for a model whose 3D view has no interface elements.
    static std::shared_ptr<InterfaceObserver> createInterfaceObserver(DeviceType type);
};

} // namespace DC
