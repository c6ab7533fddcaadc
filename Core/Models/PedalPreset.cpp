#include "Models/PedalPreset.h"

std::mutex pedalPresetMutex;

PedalPreset::PedalPreset()
{
    isBlank = true;
}

PedalPreset::PedalPreset(const std::shared_ptr<Preset>& source)
{
    setName(source->getName(), false);
    engine = source->engine;
    setJsonParameters(source->getJsonParameters());
    number = source->number;
    deviceType = source->deviceType;
    uuid = source->uuid;
    isBlank = source->isBlank;
}

bool PedalPreset::getIsChanged() const
{
    std::lock_guard lock(pedalPresetMutex);
    return isChanged;
}

void PedalPreset::setIsChanged(bool changed, const std::string& /*reason*/)
{
    std::lock_guard lock(pedalPresetMutex);
    isChanged = changed;
    if (changed && isBlank)
        isBlank = false;
}
