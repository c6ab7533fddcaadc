#pragma once

#include "Registry/DeviceType.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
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
    // The same, each element asking `valueOf` for its value by name (empty:
    // no such parameter), so no map of all the values is built.
    bool updateValuesFrom(const std::function<std::optional<std::int32_t>(const std::string&)>& valueOf);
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
