#pragma once

#include "Editor/EditorFactoryStrategies.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

// What an editor needs to know of a pedal's model: which value mapping strategy
// each parameter gets, and which reported parameters (names in lower case) the
// editor model handles specially. Made once per editor model.
class PedalDeviceCapabilities {
public:
    using StrategyFactory = std::function<std::shared_ptr<IValueMappingStrategy>(const std::string& parameterName)>;

    // Every call makes a new strategy object.
    StrategyFactory mappingStrategyFactory;
    std::set<std::string> specialParameters;

    // Chosen by the pedal's model: the display name of a connected pedal, or of
    // a virtual one without its "Virtual " prefix, so an offline pedal maps its
    // values as the connected pedal does. Names of other models, and names that
    // differ in any other way, get the direct strategy for every parameter.
    static std::shared_ptr<PedalDeviceCapabilities> createForDevice(const std::string& displayName);
};
