#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace DC {

// One effect engine of a model, numbered by its place in the model's list: its
// name, its badge's letter and the badge's colour (0xRRGGBB). A row without a
// name is a number the model leaves unused.
struct EngineRow {
    const char* name = nullptr;
    const char* letter = "";
    std::uint32_t colour = 0;
};

// What the preset parser does to a model's document before it reads it.
enum class PresetFill : std::uint8_t {
    // Reads it as it stands.
    None,
    // Adds the settings the state lacks with their defaults; a state that is
    // not an object is refused.
    StateMembers,
    // Rewrites each channel of the state (its engine's word for its number);
    // the preset made has its settings' numbers made words.
    ChannelMembers,
};

// How a byte-image preset holds its time.
enum class ImageTime : std::uint8_t {
    // A float, in five 7-bit groups.
    FloatGroups,
    // A whole number of milliseconds, in three 7-bit groups.
    IntegerGroups,
};

// The byte image a model keeps its presets in (the models of the byte-opcode
// protocol), and how its document reads it.
struct PresetImageTraits {
    // The product its document names.
    const char* product = "";
    // Its row of the knobs' layout, and how many of the row's knobs it has.
    int knobRow = 0;
    int knobCount = 8;
    // How and where (the first of its groups; the whole number, then the rest
    // in two groups, as the document's time_int and extra_time read it) the
    // image holds the time.
    ImageTime time = ImageTime::FloatGroups;
    int timeAt = 69;
    // Its document's time is the float whose bits time_int and extra_time
    // hold, rather than the whole number of "time".
    bool documentTimeIsFloatBits = false;
    // The image of its empty preset, as hexadecimal text.
    const char* emptyImage = "";
};

// How its presets are made, filled, exchanged and kept in the history.
struct PresetTraits {
    // The preset parameter that holds the engine's number; empty for none.
    const char* engineParameter = "";
    // Its engines, by number; none for a model without.
    std::vector<EngineRow> engines{};
    // What the parser does to its document first.
    PresetFill fill = PresetFill::None;
    // Its presets hold a pair of impulse responses' names.
    bool impulses = false;
    // It comes with built-in presets (made by the preset defaults).
    bool builtInPresets = false;
    // Presets a bank, for the history's names ("#4B"); 0 for presets numbered
    // on their own ("#07").
    int presetsPerBank = 0;
    // Its presets are byte images; none for the JSON-document models.
    std::optional<PresetImageTraits> image{};
};

} // namespace DC
