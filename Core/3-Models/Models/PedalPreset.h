#pragma once

#include "Models/DCPreset.h"
#include "Parsers/ExpressionParam.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

// Guards the changed flag of every pedal preset; taken before a preset's own mutex.
extern std::mutex pedalPresetMutex;

// One preset slot as read from or written to a pedal.
class PedalPreset : public Preset {
public:
    PedalPreset();
    // A blank slot that already has an identifier (one read from the store).
    explicit PedalPreset(CoreTypes::UUID id);
    explicit PedalPreset(const std::shared_ptr<Preset>& source);

    using Preset::getParameters;
    Values getParameters() const;
    bool getIsChanged() const;
    void setIsChanged(bool changed, const std::string& reason);
    std::shared_ptr<PedalPreset> copyWithUUID() const;

    std::map<std::string, int> parameters;
    std::map<std::string, std::shared_ptr<ExpressionParam>> expressionParameters;

private:
    bool isChanged = false;
};
