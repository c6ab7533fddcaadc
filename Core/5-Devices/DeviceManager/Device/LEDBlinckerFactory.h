#pragma once

#include "Registry/DeviceType.h"

#include <cstdint>
#include <map>
#include <string>

// Per-model rules of the emulated blinking LEDs: the blink period from the
// pedal's values, when the blinking pauses, and each blinking LED's description.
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
    using InfoMap = std::map<std::string, LedInfo>;

    // The descriptions, one table per model with a blinking LED.
    static const InfoMap ruvennaInfoMap;
    static const InfoMap dunmarchInfoMap;
    static const InfoMap tessalyInfoMap;
    static const InfoMap parrowInfoMap;
    static const InfoMap wexleyInfoMap;
    static const InfoMap tobbInfoMap;

    // Period in ms; 0 when the model has no rule or a value it needs is missing.
    static std::int32_t getDelay(const Values& values, DC::DeviceType type);
    static bool getIsPaused(const Values& values, DC::DeviceType type);
    // A default description for a model without a table or an unknown name.
    static LedInfo getLedInfo(DC::DeviceType type, const std::string& name);

    static std::int32_t getRuvennaDelay(const Values& values);
    static std::int32_t getWexleyDelay(const Values& values);
    static std::int32_t getDunmarchDelay(const Values& values);
    static std::int32_t getTobbDelay(const Values& values);
    static bool getWexleyIsPaused(const Values& values);
    static bool getDunmarchIsPaused(const Values& values);
};
