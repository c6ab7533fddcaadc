/*
 * Keeps the state of one parameter's value editor, turning a device value into a control position
 * and a text, and typed text back into both. The constructor chooses a set-up path by device,
 * which settles the mode, the range and the value table; getText and setValue then branch on that
 * mode. intValue is the control's position, and floatValue is the table entry or device value that
 * belongs to it, so setValue updates the two together. The free functions at the end do the
 * nearest-entry search, the tempo conversion and the range look-ups that setValue relies on.
 */
#include "Controllers/Common/ValueEditorViewModelCore.h"

#include "Registry/DeviceType.h"
#include "Registry/ValueFormat.h"
#include "Registry/ValueMapper.h"
#include "DeviceManager/Device/Pedal.h"
#include "DeviceManager/KavrinthDisplayObserver/KavrinthDisplayObserver.h"
#include "DeviceManager/MidiProtocol.h"
#include "ParameterTables/CendralJQStates.h"
#include "ParameterTables/TimeMappings.h"
#include "Profiles/ModelProfile.h"
#include "Editor/EditorFactoryStrategies.h"
#include "Parsers/DCDeviceParameter.h"
#include "Utils/DroppedException.h"
#include "Utils/StringFormatter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// freshTimeTable accepts a pedal's table only at exactly this length; any other length counts as
// having no table.
constexpr std::size_t timeTableSize = 128;

// The number a text starts with, as float; 0 when it has none or no float
// holds it. Digits never depend on the user's locale.
float toFloat(const std::string& text)
{
    const char* first = text.data();
    const char* last = first + text.size();
    // std::from_chars takes a leading minus but not a leading plus, which isNumber lets through.
    if (first != last && *first == '+')
        ++first;
    float value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    (void)end;
    return error == std::errc() ? value : 0.0f;
}

// Truncated toward zero, saturated at the ends of the int range (a typed
// value no int holds must not wrap around or be undefined).
std::int32_t toInt(double v)
{
    // NaN compares false with both limits below and would reach the cast, so it is caught first.
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (v <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameLetters(const std::string& a, const std::string& b)
{
    // The sizes are compared first because std::equal reads as many characters of b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

} // namespace

ValueEditorViewModelCore::ValueEditorViewModelCore(std::shared_ptr<DC::Pedal> device_,
                                                   std::shared_ptr<DCDeviceParameter> parameter_, std::int32_t value,
                                                   std::shared_ptr<IValueMappingStrategy> strategy)
    : device(std::move(device_)), parameter(std::move(parameter_)), mappingStrategy(std::move(strategy))
{
    // The set-up must come first: it fills the range and the inverted flag that the position below
    // is computed from.
    if (isKavrinth())
        setUpKavrinth(value);
    else
        setUpOther();

    const float raw = static_cast<float>(value);
    // An inverted parameter mirrors its value within the range: without a reverse mapper, 27 in a
    // range of 0 to 127 becomes position 100.
    intValue = toInt(inverted ? maxValue + minValue - raw : raw);
    // JQ devices replace that position with the one their strategy gives for the device value,
    // while floatValue keeps the device value itself.
    if (isJQ()) {
        intValue = mappingStrategy ? mappingStrategy->mapToControlValue(getEffectType(), value) : value;
        floatValue = raw;
    }
}

bool ValueEditorViewModelCore::isKavrinth() const
{
    // A device of this family without a display takes the other set-up path, so setUpKavrinth can
    // use both the device and its display unchecked.
    return device && MidiProtocol::isFamily(device->fidpid(), MidiProtocol::Family::Kavrinth) && device->display();
}

bool ValueEditorViewModelCore::isJQ() const
{
    return device && DC::DeviceTypes::isJQDevice(DC::DeviceTypes::DeviceTypeFromFidpid(device->fidpid()));
}

void ValueEditorViewModelCore::setUpKavrinth(std::int32_t)
{
    const auto* pedal = device->display();
    const auto type = DC::DeviceTypes::DeviceTypeFromFidpid(static_cast<std::uint16_t>(device->fidpid()));
    const auto& screens = DC::profileOf(type).screens;
    timeSwitchList = pedal->getDisplayModes();
    showSwitcher = !timeSwitchList.empty();
    timeSwitch = 0;

    // Each core keeps the format of its own pedal's display, so two pedals
    // side by side never format their times by each other's read-out.
    const auto observer = pedal->getDisplayObserver();
    // Without an observer, format and precision keep the values they had; Milliseconds is the one
    // case that sets the format without asking it.
    switch (screens.timeReadout) {
    case DC::TimeReadout::MillisecondsOrSeconds:
        if (observer) {
            format = static_cast<std::int32_t>(observer->getFormat());
            if (format == static_cast<std::int32_t>(DC::TimeFormat::SEC)) {
                timeSwitch = 1;
                precision = 1;
            } else {
                precision = 2;
            }
        }
        break;
    case DC::TimeReadout::MillisecondsHertzOrBeats:
        if (observer) {
            format = static_cast<std::int32_t>(observer->getFormat());
            if (format == static_cast<std::int32_t>(DC::TimeFormat::HZ)) {
                timeSwitch = 1;
            } else if (format == static_cast<std::int32_t>(DC::TimeFormat::BPM)) {
                timeSwitch = 1;
                precision = 1;
            }
        }
        break;
    case DC::TimeReadout::Milliseconds:
        format = static_cast<std::int32_t>(DC::TimeFormat::MS);
        break;
    case DC::TimeReadout::None:
        break;
    }

    const std::string id = parameter ? parameter->identifier : std::string();
    const std::string timeId = DC::DeviceTypes::timeParameterOf(type);
    // The empty test matters: a missing parameter has an empty id, which would otherwise equal the
    // empty time id of a type that has no time parameter.
    const bool timeParameter = !timeId.empty() && id == timeId;
    if (timeParameter) {
        // A pedal without a table for its present engine keeps the parameter
        // an integer: there is nothing to look a typed time up in.
        std::vector<float> table = freshTimeTable();
        if (!table.empty()) {
            valueTable = std::move(table);
            floatValue = device->currentTime();
            currentMode = Mode::TimeTable;
            // A precision given by the profile wins over the one the read-out format chose above.
            if (screens.timeTablePrecision)
                precision = *screens.timeTablePrecision;
        }
    }
    // A parameter with both mappers switches the mode to Mapped even after a time table was taken,
    // so the range has to be chosen after this call, by the mode it leaves.
    takeMappers();
    units = pedal->getTimeUnits(id);
    if (currentMode != Mode::TimeTable)
        takeContinuousRange(true);
    else
        takeTableBounds(valueTable);
}

void ValueEditorViewModelCore::setUpOther()
{
    if (auto* files = device ? device->files() : nullptr; files && parameter)
        units = files->getTimeUnits(parameter->identifier);
    takeMappers();
    takeContinuousRange(false);
}

void ValueEditorViewModelCore::takeMappers()
{
    if (!parameter)
        return;
    valueMapper = parameter->displayMapper;
    reverseMapper = parameter->reverseMapper;
    // One mapper alone does not change the mode, but it stays stored: setValue uses a lone
    // valueMapper for empty input, and takeContinuousRange uses a lone reverseMapper for the
    // table.
    if (valueMapper && reverseMapper)
        currentMode = Mode::Mapped;
}

void ValueEditorViewModelCore::takeContinuousRange(bool kavrinth)
{
    const auto* continuous = parameter ? dynamic_cast<const ContinuousDCParameter*>(parameter->type.get()) : nullptr;
    if (!continuous) {
        // A parameter that is not continuous gets 0 to 127 on the display path; on the other path
        // the range stays as it was.
        if (kavrinth) {
            minValue = 0;
            maxValue = 127;
        }
        return;
    }
    minValue = static_cast<float>(continuous->start);
    maxValue = static_cast<float>(continuous->end);
    std::int32_t count = continuous->end + 1;
    std::int32_t lower = 0;
    if (!kavrinth) {
        inverted = continuous->inverted;
        // An inverted range may start at its higher end, so the table reaches up to whichever end
        // is greater.
        count = 1 + std::max(continuous->start, continuous->end);
        lower = continuous->start;
    }
    if (!reverseMapper)
        return;
    // From here the range is in displayed values instead of positions. The two ends are sorted
    // because a mapper may fall while the position rises.
    const float a = reverseMapper->map(lower);
    const float b = reverseMapper->map(continuous->end);
    minValue = std::min(a, b);
    maxValue = std::max(a, b);
    valueTable.clear();
    // The table starts at position 0 even when the range starts higher, so an index found in it is
    // the position itself: a range of 10 to 20 gives 21 entries, with the start's value at index
    // 10.
    for (std::int32_t i = 0; i < count; ++i)
        valueTable.push_back(reverseMapper->map(i));
}

// Reads only the two ends, so the table must not be empty and must run steadily up or down for
// them to be its extremes.
void ValueEditorViewModelCore::takeTableBounds(const std::vector<float>& table)
{
    minValue = std::min(table.front(), table.back());
    maxValue = std::max(table.back(), table.front());
}

// Gives a full table or an empty one, so callers need to test only for empty. A missing display, a
// table of another length and a std::out_of_range from the look-up all end as empty; other
// exceptions pass through.
std::vector<float> ValueEditorViewModelCore::freshTimeTable() const
{
    const auto* pedal = device ? std::as_const(*device).display() : nullptr;
    if (!pedal)
        return {};
    try {
        std::vector<float> table = pedal->getTimeMapper(true);
        if (table.size() == timeTableSize)
            return table;
    } catch (const std::out_of_range&) {
        logDroppedException("ValueEditorViewModelCore: time table");
    }
    return {};
}

// Finds the engine selector that belongs to the parameter's channel by the character after the
// bracket: "[2]Decay" looks up "[2]type" in the device's current state. The result is -1 when
// there is no device or parameter, no bracketed channel in the name, or no such state entry.
std::int32_t ValueEditorViewModelCore::getEffectType() const
{
    if (!device || !parameter)
        return -1;
    const std::string& name = parameter->name;
    const auto open = name.find('[');
    const auto close = name.find(']');
    if (open == std::string::npos || close == std::string::npos || open + 1 >= name.size())
        return -1;
    const std::string key = std::string("[") + name[open + 1] + "]type";
    const auto state = device->getCurrentState();
    // The exact key is tried first, since a map look-up is cheaper than walking the whole state.
    if (const auto found = state.find(key); found != state.end())
        return found->second;
    // The pedals name the engine selector "[1]TYPE"; the editor matches it
    // without regard to case, and so does this.
    for (const auto& [stateName, value] : state)
        if (sameLetters(stateName, key))
            return value;
    return -1;
}

unsigned ValueEditorViewModelCore::getFidPid() const { return device ? device->fidpid() : 0u; }

std::string ValueEditorViewModelCore::getText() const
{
    // In this mode the text comes from floatValue, the table's time, and not from the position;
    // precision matters only for a format none of the cases name.
    if (currentMode == Mode::TimeTable) {
        switch (format) {
        case static_cast<std::int32_t>(DC::TimeFormat::MS):
            return DC::Mappings::floatToMS(floatValue, "");
        case static_cast<std::int32_t>(DC::TimeFormat::HZ):
            return DC::Mappings::floatToHZ(floatValue, "");
        case static_cast<std::int32_t>(DC::TimeFormat::BPM):
            return DC::Mappings::floatToBPM(floatValue, "");
        case static_cast<std::int32_t>(DC::TimeFormat::SEC):
            return DC::Mappings::floatToSec(floatValue, 0, "", "");
        default:
            return ValueFormat::fixed(floatValue, precision);
        }
    }
    if (currentMode == Mode::Mapped && valueMapper) {
        const std::int32_t effectType = getEffectType();
        // The mapper expects a device value, so the strategy first undoes the conversion that made
        // the position.
        const std::int32_t shown = mappingStrategy ? mappingStrategy->mapToDeviceValue(effectType, intValue) : intValue;
        return valueMapper->map(shown, -1);
    }
    return ValueFormat::decimal(intValue);
}

// Accepts an optional sign, digits and one point, and nothing else: "+4", "-3" and ".5" pass,
// while an empty text, "-", "12.", "1e3" and a text with spaces or units fail.
bool ValueEditorViewModelCore::isNumber(const std::string& text)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    const std::size_t integerStart = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    const std::size_t integerDigits = i - integerStart;
    bool point = false;
    if (i < text.size() && text[i] == '.') {
        point = true;
        ++i;
    }
    const std::size_t fractionStart = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    if (i != text.size())
        return false;
    // A point needs digits after it; without one, the digits end the text.
    return point ? i > fractionStart : integerDigits > 0;
}

void ValueEditorViewModelCore::setValue(std::string text)
{
    // An emptied field falls back to the text of the current position. Without a mapper it stays
    // empty, fails the number test and leaves the value unchanged.
    if (text.empty() && valueMapper)
        text = validateParamValueString(valueMapper->map(intValue, -1));
    if (!isNumber(text))
        return;

    std::vector<float> table = valueTable;
    if (currentMode == Mode::TimeTable && isKavrinth()) {
        // The pedal's engine may have changed since the editor opened.
        if (std::vector<float> fresh = freshTimeTable(); !fresh.empty()) {
            // The fresh table serves this call alone and valueTable keeps its content, but
            // minValue and maxValue move to the fresh table's ends. If no fresh table is
            // available, the stored one is used.
            table = std::move(fresh);
            takeTableBounds(table);
        }
    }

    const float v = toFloat(text);
    switch (currentMode) {
    case Mode::TimeTable: {
        // A typed time snaps to the nearest entry, so floatValue is always a time from the table
        // and intValue its index.
        const auto [real, index] = reversMapping(table, v, minValue, maxValue);
        floatValue = real;
        intValue = index;
        break;
    }
    case Mode::Mapped:
        if (isJQ()) {
            setMappedValue(v);
        } else {
            const auto [real, index] = reversMapping(table, v, minValue, maxValue);
            // Without a value table there is no position to take.
            if (index < 0)
                break;
            floatValue = real;
            intValue = index;
        }
        break;
    case Mode::Integer: {
        // Typing is taken as a position and held to the range. With an inverted range of 0 to 127,
        // typing 100 gives position 100 and floatValue 27; typing 200 gives position 127 and
        // floatValue 0.
        const std::int32_t typed = leadingNumber(text);
        if (typed != intValue) {
            intValue = typed;
            if (minValue > static_cast<float>(typed))
                intValue = toInt(minValue);
            if (static_cast<float>(typed) > maxValue)
                intValue = toInt(maxValue);
        }
        // The device value of the position: what a typed whole number sends.
        floatValue = inverted ? maxValue + minValue - static_cast<float>(intValue) : static_cast<float>(intValue);
        break;
    }
    }
}

// Converts a typed number to device units, takes the nearest position from the strategy, then
// decides what floatValue holds. Channel times and decays keep the finer typed value while it lies
// in the engine's range; everything else gets the device value of the position.
void ValueEditorViewModelCore::setMappedValue(float typed)
{
    const std::int32_t effectType = getEffectType();
    const std::string& name = parameter ? parameter->name : std::string();
    const bool channelTime = isPRJQTopLevelTime(name);
    const bool decay = isCNJQTopLevelDecay(name);
    double v = typed;
    // 120 BPM and 500 milliseconds both become 500000 here.
    if (channelTime) {
        // Typed BPM or milliseconds become microseconds.
        if (msBpmSource && msBpmSource() == 1)
            v = bpmToMicroseconds(typed);
        else
            v = v * 1000.0;
    } else if (decay && effectType == 0) {
        // For effect type 0 the device unit is a hundredth of the typed one, so 1.5 becomes 150.
        v = static_cast<double>(typed * 100.0f);
    }
    const std::int32_t whole = toInt(v);
    const auto toDevice = [&](std::int32_t position) {
        return static_cast<float>(mappingStrategy ? mappingStrategy->mapToDeviceValue(effectType, position) : position);
    };
    intValue = mappingStrategy ? mappingStrategy->mapToControlValue(effectType, whole) : whole;

    if (channelTime) {
        const auto [lo, hi] = getPrjqTimeRangeForEffectType(effectType);
        // Outside the engine's range the typed value is dropped for the position's own device
        // value, so floatValue and intValue agree.
        floatValue = (whole < lo || whole > hi) ? toDevice(intValue) : static_cast<float>(v);
    } else if (decay) {
        const auto [lo, hi] = getCnjqDecayRangeForEffectType(effectType);
        if (whole < lo || whole > hi) {
            floatValue = toDevice(intValue);
        } else if (effectType == 0) {
            // Cut down to a multiple of ten: 157 becomes 150.
            floatValue = static_cast<float>(std::trunc(v / 10.0) * 10.0);
        } else {
            // The step grows with the value, and the rest is cut off, not rounded: 1234 becomes
            // 1230 and 12345 becomes 12300.
            const double step = v < 1000.0 ? 1.0 : v < 10000.0 ? 10.0 : 100.0;
            floatValue = static_cast<float>(std::trunc(v / step) * step);
        }
    } else {
        floatValue = toDevice(intValue);
    }
}

// Holds the value to the range and finds the table entry nearest to it, returning that entry with
// its index. An empty table gives the held value with index -1, which callers must check before
// using it as a position.
std::pair<float, std::int32_t> reversMapping(const std::vector<float>& table, float value, float min, float max)
{
    if (value < min)
        value = min;
    if (value > max)
        value = max;
    float best = 1e10f;
    std::int32_t index = -1;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const float d = std::fabs(table[i] - value);
        // On a tie the later entry wins: in a table of 0, 10 and 20, the value 15 gives index 2.
        if (best >= d) {
            index = static_cast<std::int32_t>(i);
            best = d;
        }
    }
    if (index >= 0)
        return {table[static_cast<std::size_t>(index)], index};
    return {value, -1};
}

std::int32_t bpmToMicroseconds(float bpm)
{
    // Written as a negation so that NaN gives 0 too, along with zero and negative tempos.
    if (!(bpm > 0.0f))
        return 0;
    // A minute has 60000000 microseconds, so 133 BPM gives 451128 after rounding; a tempo near
    // zero saturates in toInt.
    return toInt(std::round(60000000.0 / static_cast<double>(bpm)));
}

bool isCNJQTopLevelDecay(const std::string& name) { return name == "[1]Decay" || name == "[2]Decay"; }

std::pair<std::int32_t, std::int32_t> getCnjqDecayRangeForEffectType(std::int32_t effectType)
{
    const auto table = CendralJQStates::getCNJQDecayTable(effectType);
    // With no table the range is 0 to 0, so setMappedValue treats every whole value but 0 as out
    // of range and uses the position's device value.
    if (table.empty())
        return {0, 0};
    // The ends serve as lowest and highest value, which relies on an ascending table.
    return {table.front(), table.back()};
}
