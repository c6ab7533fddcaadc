#include "DeviceManager/Device/InterfaceObserver.h"

#include "Profiles/ModelProfile.h"

namespace DC {

InterfaceObserver::InterfaceObserver(const std::vector<std::string>& elements) { setElementsList(elements); }

void InterfaceObserver::setElementsList(const std::vector<std::string>& elements)
{
    std::lock_guard lock(mMutex);
    mValues.clear();
    for (const auto& name : elements)
        mValues[name] = 0;
}

bool InterfaceObserver::updateValuesFromParameters(const Values& parameters)
{
    std::lock_guard lock(mMutex);
    bool changed = false;
    for (const auto& [name, value] : parameters) {
        const auto it = mValues.find(name);
        if (it != mValues.end() && it->second != value) {
            it->second = value;
            changed = true;
        }
    }
    return changed;
}

bool InterfaceObserver::updateValuesFrom(const std::function<std::optional<std::int32_t>(const std::string&)>& valueOf)
{
    std::lock_guard lock(mMutex);
    bool changed = false;
    for (auto& [name, held] : mValues) {
        const auto value = valueOf(name);
        if (value && *value != held) {
            held = *value;
            changed = true;
        }
    }
    return changed;
}

bool InterfaceObserver::updateElementValue(const std::string& name, std::int32_t value)
{
    std::lock_guard lock(mMutex);
    const auto it = mValues.find(name);
    if (it == mValues.end())
        return false;
    it->second = value;
    return true;
}

InterfaceObserver::Values InterfaceObserver::getValues() const
{
    std::lock_guard lock(mMutex);
    return mValues;
}

std::shared_ptr<InterfaceObserver> InterfaceObserverFactory::createInterfaceObserver(DeviceType type)
{
    const auto& traits = profileOf(type).device;
    if (!traits.hasInterfaceObserver)
        return nullptr;
    return std::make_shared<InterfaceObserver>(
        std::vector<std::string>(traits.interfaceElements.begin(), traits.interfaceElements.end()));
}

} // namespace DC
