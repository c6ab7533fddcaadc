#include "Editor/EditorFactoryCapabilities.h"

#include "Profiles/ModelProfile.h"
#include "Registry/DeviceType.h"

#include <string_view>

namespace {

bool isNameOf(const std::string& displayName, DC::DeviceType type)
{
    return displayName == DC::DeviceTypes::getName(type, false) || displayName == DC::DeviceTypes::getName(type, true);
}

std::shared_ptr<IValueMappingStrategy> directStrategy(const std::string&)
{
    return std::make_shared<DirectMappingStrategy>();
}

std::shared_ptr<IValueMappingStrategy> cendralJQStrategy(const std::string& parameterName)
{
    if (parameterName.find("Decay") != std::string::npos)
        return std::make_shared<CNJQDecayMappingStrategy>();
    return std::make_shared<DirectMappingStrategy>();
}

std::shared_ptr<IValueMappingStrategy> parrowJQStrategy(const std::string& parameterName)
{
    if (isPRJQTopLevelTime(parameterName))
        return std::make_shared<PRJQMappingStrategy>(&mapPrjqTimeValueToIndex, &mapPrjqControlValueToPrjqTimeValue, 0,
                                                     255);
    return std::make_shared<DirectMappingStrategy>();
}

// The editor layouts whose values map through strategies of their own, by
// the name a model's profile gives its layout; every other maps directly.
struct LayoutStrategy {
    const char* layout;
    std::shared_ptr<IValueMappingStrategy> (*factory)(const std::string& parameterName);
};
constexpr LayoutStrategy layoutStrategies[] = {
    {"CendralJQ", &cendralJQStrategy},
    {"ParrowJQ", &parrowJQStrategy},
};

// The editor layout of the model the pedal's name (as a pedal or as a virtual one) is; empty for none.
std::string_view layoutNamed(const std::string& displayName)
{
    for (const DC::ModelProfile* profile : DC::allProfiles())
        if (isNameOf(displayName, profile->type))
            return profile->files.editor;
    return {};
}

} // namespace

std::shared_ptr<PedalDeviceCapabilities> PedalDeviceCapabilities::createForDevice(const std::string& displayName)
{
    auto capabilities = std::make_shared<PedalDeviceCapabilities>();
    capabilities->mappingStrategyFactory = &directStrategy;
    const auto layout = layoutNamed(displayName);
    for (const auto& [name, factory] : layoutStrategies)
        if (!layout.empty() && layout == name) {
            capabilities->mappingStrategyFactory = factory;
            capabilities->specialParameters = {"[1]type", "[2]type"};
        }
    return capabilities;
}
