#include "DeviceManager/Device/LEDBlinckerFactory.h"

// The emulated blinking LED of each model: name, off value, on value,
// duty cycle and fixed on time in ms.
const LEDBlinckerFactory::InfoMap LEDBlinckerFactory::ruvennaInfoMap{{"TAP LED", {"TAP LED", 0, 3, 0.2f, 0}}};
const LEDBlinckerFactory::InfoMap LEDBlinckerFactory::dunmarchInfoMap{{"TAP LED", {"TAP LED", 0, 6, 0.0f, 100}}};
const LEDBlinckerFactory::InfoMap LEDBlinckerFactory::tessalyInfoMap{{"C_LED", {"C_LED", 0, 6, 0.2f, 0}}};
const LEDBlinckerFactory::InfoMap LEDBlinckerFactory::parrowInfoMap{{"C_LED", {"C_LED", 0, 8, 0.2f, 0}}};
const LEDBlinckerFactory::InfoMap LEDBlinckerFactory::wexleyInfoMap{
    {"Tremolo ON LED", {"Tremolo ON LED", 0, 6, 0.5f, 0}}};
const LEDBlinckerFactory::InfoMap LEDBlinckerFactory::tobbInfoMap{{"TAP LED", {"TAP LED", 0, 6, 0.2f, 0}}};
