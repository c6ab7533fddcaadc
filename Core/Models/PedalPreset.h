#pragma once

#include "Models/DCPreset.h"
#include "Models/ExpressionParam.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

// Guards the changed flag of every pedal preset.
extern std::mutex pedalPresetMutex;

// One preset slot as read from or written to a pedal.
class PedalPreset : public Preset {
public:
    PedalPreset();
    explicit PedalPreset(const std::shared_ptr<Preset>& source);

    bool getIsChanged() const;
    void setIsChanged(bool changed, const std::string& reason);

    std::map<std::string, int> parameters;
    std::map<std::string, std::shared_ptr<ExpressionParam>> expressionParameters;

private:
    bool isChanged = false;
};
