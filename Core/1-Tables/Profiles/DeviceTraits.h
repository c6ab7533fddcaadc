#pragma once

#include "Registry/DeviceType.h"

#include <cstdint>
#include <vector>

namespace DC {

// A firmware version, major.minor.
struct FirmwareMinimum {
    int major = 0;
    int minor = 0;
};

// An LED of the pedal the program blinks itself, as the pedal would: its
// name, the values it takes dark and lit, and the lit share of each period,
// or, when `fixedOnTime` is above 0, a lit phase of that many ms.
struct BlinkingLed {
    const char* name = "";
    std::int32_t offValue = 0;
    std::int32_t onValue = 0;
    float dutyCycle = 0.0f;
    std::int32_t fixedOnTime = 0;
};

// Which of the pedal's values give the blink period of its blinking LED.
enum class BlinkPeriod {
    none,       // no rule: the period stays as it is
    globalTime, // "global time", in ms
    speed,      // "speed", in ms
    time,       // "time", in ms
    tapeHead,   // "time" across the range its "tape head" and "mode" give
};

// When its blinking LED stops and stays dark.
enum class BlinkPause {
    never,
    tremoloBypassed,  // while "bypass tremolo" is set
    lastHeadLastMode, // while "tape head" and "mode" both stand at 2
};

// The engines its display shows the captions and value texts of, by the
// engine tables they are read from.
enum class DisplayEngineSet { none, tapeDelay, modulation, reverb };

// The sample preset a pedal object of the model starts from before the pedal
// reports its own, by the document it is read from.
enum class SamplePreset { none, ruvenna, halvorn, cendral, nimbrel, wexley, hathervane };

// What it is as a pedal: its description, its LEDs, what its interface reports.
struct DeviceTraits {
    // ---- its description (DeviceInfo), fixed for the life of a pedal object

    // The model whose description a pedal of this model is given: its own,
    // or, for a model without one and for no model, the first one's.
    DeviceType describedAs = Halvorn;
    std::uint16_t slotCount = 300;
    // The preset number that addresses the pedal's live preset rather than a slot.
    std::int32_t liveStateIndex = 301;
    // Slots that are never marked changed and cannot be a save target.
    std::vector<std::uint16_t> reservedSlots{};
    // A pedal with lower firmware needs an update; its beta mark is not weighed.
    FirmwareMinimum minimumFirmware{};
    // One polling request per entry and cycle, in this order.
    std::vector<std::uint8_t> pollingTargets{1};
    // Reported like parameters, but only LED states.
    std::vector<const char*> ledParameters{};
    // The LEDs the program blinks itself (at most one is blinked).
    std::vector<BlinkingLed> blinkingLeds{};
    // Parameters whose changes the history of changes leaves out.
    std::vector<const char*> historyExcluded{};
    // The parameter that picks the preset's engine; empty: none.
    const char* engineSelector = "";

    // ---- its interface and LEDs

    // Its 3D view shows the values of these footswitches and switches (none:
    // an observer without elements); without an observer the view shows none.
    bool hasInterfaceObserver = false;
    std::vector<const char*> interfaceElements{};
    BlinkPeriod blinkPeriod = BlinkPeriod::none;
    BlinkPause blinkPause = BlinkPause::never;
    // Its "on led" and "fav led" report 8 where the view shows 4, and a
    // "fav led" of 11 is shown by its "level trim" (up to 85: 3, to 170: 8, above: 4).
    bool ledStatesShownByTrim = false;

    // ---- what its pedal object does with what it reports

    SamplePreset samplePreset = SamplePreset::none;
    // Its live state reports the paths of its two impulse responses.
    bool reportsImpulsePaths = false;
    // An expression assignment turned off stays in the live state, its heel
    // and toe at -1, rather than being removed.
    bool keepsDisabledExpressions = false;
    // Its knobs 9 and 16 follow the parameters assigned to them, and those
    // parameters follow the knobs.
    bool knobsFollowAssignedParameters = false;
    // The pedal keeps the history of these changes itself, so a change of
    // them is neither held for a starting point nor recorded: every change,
    // or only those of the parameters listed.
    bool keepsHistoryOfEveryChange = false;
    std::vector<const char*> keepsHistoryOfChangesTo{};

    // ---- its settings block and display

    // The field of its globals that holds the time format; -1: none.
    std::int32_t timeFormatField = -1;
    DisplayEngineSet displayEngines = DisplayEngineSet::none;

    // ---- how the device manager meets it

    // The device manager makes no pedal object for it, though the others of
    // its group have one.
    bool noPedalObject = false;
    // A USB-MIDI port whose name holds this text (lower case) is taken for
    // one of the maker's pedals on any system; empty: its ports are known by code alone.
    const char* usbPortName = "";
};

} // namespace DC
