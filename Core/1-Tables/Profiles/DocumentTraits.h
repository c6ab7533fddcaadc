#pragma once

#include "ParameterTables/StatesTables.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace DC {

// How a preset's engine (the number of its effect type, which picks its time
// table and its parameter list) is read from the member of its state that holds it.
enum class EngineRead {
    None,         // the state names no engine: engine 0
    Word,         // the member holds one of the words: its index (0 for another word or a member that is no text)
    Number,       // the member holds the number itself (a member that is no integer is an error)
    NumberOrZero, // the member holds the number itself; 0 when it is no integer
};

struct EngineSetting {
    const char* member = nullptr;
    EngineRead read = EngineRead::None;
    std::vector<std::string_view> words{};
};

// Two-channel documents: how the effect type of each channel holds its parameters.
enum class ChannelEffects {
    None,                // no channels
    SharedParameters,    // the effect types share their parameter names: a new type keeps the shared ones
                         // and each effect's fixed list of fields is filled in
    ParametersPerEffect, // each effect type has its own parameters, named absolutely in the document, whose
                         // names the parameter list takes; a new type drops the old type's and is filled in
                         // from the document's own defaults
};

// The knob row of a one-byte-opcode preset image (the rows of LegacyPresetStruct::PotsLayout).
enum class LegacyKnobRow : std::int32_t {
    None = -1,
    Reverb = 0,     // Decay, Mix, Pre-Delay, Tone, Param1, Expression, Param2, Mod
    Modulation = 1, // Speed, Level, Depth, -, Param1, Expression, Param2, -
    Delay = 2,      // Time, Mix, Repeats, Filter, Grit, Expression, Speed, Depth
};

// One named byte of a one-byte-opcode preset image's parameter area.
struct LegacyParameter {
    std::string_view name{};
    std::uint8_t number = 0;
};

// A name of the common tail that one engine's list writes otherwise.
struct LegacyTailRename {
    int engine = 0;
    std::string_view name{};
    std::string_view written{};
};

// How the span of delay times that a tapped interval is measured against is found.
enum class TimeRangeRule {
    None,            // no span
    SettingTable,    // the time table whose id is the value of `timeSetting`; its end values are the span
    EngineTable,     // the time table of the current engine (setting "19"); its end values are the span
    TapeHeadAndMode, // the span of the current "tape head" and "mode" (TimeRange::dunmarchTimeRangeMap), no table
};

// An engine's time table that another one replaces while a setting is above 0.
struct TimeTableAlternate {
    int timeId = 0;
    const char* setting = nullptr;
    int alternateId = 0;
};

// One of its time tables: for each knob position of a time or speed control, the time in milliseconds.
struct TimeTableEntry {
    std::uint8_t timeId = 0;
    std::vector<float> (*table)() = nullptr;
};

// How its preset and parameter documents and settings maps read.
struct DocumentTraits {
    // The name of its built-in parameter document among the embedded documents; null for a model without one.
    const char* documentName = nullptr;
    // The name its preset state's reader gives in the errors it raises (the reader of no model's when null).
    const char* stateReaderName = nullptr;
    // Where its preset state names its engine.
    EngineSetting engine{};

    // Its channels' effect types, how they hold their parameters and, in the engine's order, their names.
    ChannelEffects channelEffects = ChannelEffects::None;
    std::vector<std::string_view> channelEffectTypes{};
    // Parameter names that its state keeps absolute, not under a channel's effect type.
    std::vector<std::string_view> absoluteParameterNames{};
    // The preset's name is kept also in its state, as "preset name".
    bool nameInState = false;

    // One-byte-opcode models: the preset's product word, the knob row of its image, and whether its
    // document's parameters "9" and "16" are the host's parameters 0 and 1 (its Param1 and Param2 knobs).
    std::string_view legacyProduct{};
    LegacyKnobRow legacyKnobs = LegacyKnobRow::None;
    bool legacyHostParameters = false;
    // The parameter area of its image for each engine: the engine's own entries, then the common tail
    // (with the names some engines write otherwise).
    std::vector<std::vector<LegacyParameter>> legacyEngines{};
    std::vector<LegacyParameter> legacyTail{};
    std::vector<LegacyTailRename> legacyTailRenames{};

    // Its settings maps (caption -> word -> number and caption -> number -> word); null for a model without.
    const StatesMap& (*statesMaps)() = nullptr;
    const StatesReverseMap& (*statesReverseMaps)() = nullptr;

    // How its tapped time's span and table of selectable times are found.
    TimeRangeRule timeRange = TimeRangeRule::None;
    const char* timeSetting = nullptr;
    std::vector<TimeTableAlternate> timeTableAlternates{};
    // Its time tables by time id (DC::Mappings::time gathers them by model code).
    std::vector<TimeTableEntry> timeTables{};
};

} // namespace DC
