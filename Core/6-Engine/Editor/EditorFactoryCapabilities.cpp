#include "Editor/EditorFactoryCapabilities.h"

#include "Registry/DeviceType.h"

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

} // namespace

std::shared_ptr<PedalDeviceCapabilities> PedalDeviceCapabilities::createForDevice(const std::string& displayName)
{
    auto capabilities = std::make_shared<PedalDeviceCapabilities>();
    if (isNameOf(displayName, DC::CendralJQ)) {
        capabilities->mappingStrategyFactory = &cendralJQStrategy;
        capabilities->specialParameters = {"[1]type", "[2]type"};
    } else if (isNameOf(displayName, DC::ParrowJQ)) {
        capabilities->mappingStrategyFactory = &parrowJQStrategy;
        capabilities->specialParameters = {"[1]type", "[2]type"};
    } else {
        capabilities->mappingStrategyFactory = &directStrategy;
    }
    return capabilities;
}
