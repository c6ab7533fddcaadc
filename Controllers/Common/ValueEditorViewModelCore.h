#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace DC {
class Pedal;
}
struct DCDeviceParameter;
class IValueMappingStrategy;
class ValueMapper;
class ReverseValueMapper;

// Typed numeric entry for one parameter of one pedal: the current value as
// the text the user edits (milliseconds, hertz, BPM, seconds, a mapped text or
// a plain integer), and a typed number turned back into the control position
// the editor sends, with the real value it stands for.
//
// Three kinds of parameter: the time of a Kavrinth-platform pedal (the
// position is an index into its 128-entry time table), a parameter with a
// display and a reverse mapper (the position is the mapper's; on the two JQ
// models the engine's mapping strategy and ranges apply), and a plain integer.
//
// Used on one thread at a time; it has no locks. Its creator owns it.
class ValueEditorViewModelCore {
public:
    enum class Mode { TimeTable = 0, Mapped = 1, Integer = 2 };

    // `value` is the raw value of the device's current state.
    ValueEditorViewModelCore(std::shared_ptr<DC::Pedal> device, std::shared_ptr<DCDeviceParameter> parameter,
                             std::int32_t value, std::shared_ptr<IValueMappingStrategy> strategy);
    ValueEditorViewModelCore(const ValueEditorViewModelCore&) = delete;
    ValueEditorViewModelCore& operator=(const ValueEditorViewModelCore&) = delete;

    std::string getText() const;
    std::string getUnits() const { return units; }
    // The engine of the parameter's channel ("[2]Decay" reads "[2]type"), or -1.
    std::int32_t getEffectType() const;
    unsigned getFidPid() const;
    std::int32_t selectedTimeSwitch() const { return timeSwitch; }
    bool showTimeSwitcher() const { return showSwitcher; }
    std::vector<std::string> getTimeSwitchList() const { return timeSwitchList; }

    // Interprets a typed value; a text that is no number changes nothing.
    // Read the result with getIntValue and getFloatValue.
    void setValue(std::string text);
    void apply(const std::string& text) { setValue(text); }
    // An optional sign, optional digits, an optional point and at least one
    // digit; nothing else (no exponent, no blanks).
    static bool isNumber(const std::string& text);

    std::int32_t getIntValue() const { return intValue; }
    float getFloatValue() const { return floatValue; }

    void startEditing() {}
    void endEditing(float) {}
    void setTimeSwitcher(std::int32_t) {}

    Mode mode() const { return currentMode; }
    // The time read-out format this core formats its times by (1 ms, 2 Hz,
    // 3 BPM, 4 s; anything else: fixed-point text). Read once, from this
    // core's own pedal, at construction.
    std::int32_t timeFormat() const { return format; }

    // Asked while a Parrow JQ channel time is typed: 1 when the editor shows
    // that pedal's times in BPM, anything else for milliseconds. Unbound, the
    // time counts as milliseconds.
    std::function<std::int32_t()> msBpmSource;

private:
    bool isKavrinth() const;
    bool isJQ() const;
    void setUpKavrinth(std::int32_t rawValue);
    void setUpOther();
    void takeMappers();
    void takeContinuousRange(bool kavrinth);
    void takeTableBounds(const std::vector<float>& table);
    // The pedal's time table of 128 entries; empty when it has none.
    std::vector<float> freshTimeTable() const;
    void setMappedValue(float v);

    Mode currentMode = Mode::Integer;
    std::int32_t precision = 2;
    std::int32_t format = 0;
    std::shared_ptr<DC::Pedal> device;
    std::shared_ptr<DCDeviceParameter> parameter;
    bool showSwitcher = false;
    std::vector<std::string> timeSwitchList;
    std::int32_t timeSwitch = 0;
    std::int32_t intValue = 0;
    float floatValue = 0;
    std::vector<float> valueTable;
    float minValue = 0;
    float maxValue = 0;
    std::string units;
    bool inverted = false;
    std::shared_ptr<ReverseValueMapper> reverseMapper;
    std::shared_ptr<ValueMapper> valueMapper;
    std::shared_ptr<IValueMappingStrategy> mappingStrategy;
};

// The entry nearest to `value` clamped to [min, max] and its index; of two
// equally near entries the later wins. An empty table gives the clamped
// value and -1.
std::pair<float, std::int32_t> reversMapping(const std::vector<float>& table, float value, float min, float max);

// The beat length in microseconds, rounded half away from zero; 0 for a
// tempo of 0 or below.
std::int32_t bpmToMicroseconds(float bpm);

// "[1]Decay" or "[2]Decay" exactly: a Cendral JQ channel's main decay.
bool isCNJQTopLevelDecay(const std::string& name);

// The first and last entry of the engine's decay table.
std::pair<std::int32_t, std::int32_t> getCnjqDecayRangeForEffectType(std::int32_t effectType);
