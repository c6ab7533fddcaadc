#pragma once

#include "Registry/DeviceType.h"

#include <cstdint>
#include <map>
#include <string>

// The rules of the emulated blinking LEDs, as each model's profile names
// them: the blink period from the pedal's values, when the blinking pauses,
// and each blinking LED's description.
class LEDBlinckerFactory {
public:
    struct LedInfo {
        std::string name;
        std::int32_t offValue = 0;
        std::int32_t onValue = 0;
        float dutyCycle = 0.0f;
        std::int32_t fixedOnTime = 0; // ms; above 0 the lit phase has this length
    };
    using Values = std::map<std::string, std::int32_t>;

    // Period in ms; 0 when the model has no rule or a value it needs is missing.
    static std::int32_t getDelay(const Values& values, DC::DeviceType type);
    static bool getIsPaused(const Values& values, DC::DeviceType type);
    // A default description for a model without a blinking LED or an unknown name.
    static LedInfo getLedInfo(DC::DeviceType type, const std::string& name);
};
