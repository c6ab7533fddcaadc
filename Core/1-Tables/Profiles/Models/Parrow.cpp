/*
 * Describes the Parrow model as one block of constant data and hands it out by reference, without
 * computing or sending anything itself. The sections lean on each other through plain names and
 * numbers: the engine list, the legacy field rows, the time tables and the display settings
 * describe the same pedal from different sides. The compiler checks the types and the order of the
 * members, but not that a field number or parameter name used in one section agrees with its use
 * in another. A change to an engine or a field number therefore has to be followed through the
 * whole block by hand.
 */
#include "Profiles/ModelProfile.h"

#include "ParameterTables/TimeMappings.h"

namespace DC::Profiles {

// The engine list and the legacy field rows line up by position. Counted from 0, place 4 is "Trem"
// and legacy row 4 holds "Trem: Speed" as field 61; place 10 is "Dual" and row 10 holds "Time 2"
// as field 32. Inserting or moving an entry in one list alone would set an engine beside another
// engine's fields. The short letters and colours can't replace the full name as a key: Duck,
// Digital and Dual share "D", Trem and dTape share "T", and Swell and Dual share one colour.
const ModelProfile& parrow()
{
    // Tables 20 and 21 sit outside the engine numbers 0 to 11, so an alternate can't collide with
    // an engine's own table. For engine 0, field 58 at 0 keeps timeMaping_30to1250, while a value
    // above 0 picks table 20, timeMaping_60to2500. For engine 1, field 45 above 0 moves from
    // timeMaping_40to400 to table 21, timeMaping_80to800. The protocol section repeats both rules,
    // so edit the pairs together or the two sections will disagree on the table. "Type encoder" is
    // also written twice, as engine parameter and as engine selector, and "3" serves both the tap
    // control and the history.
    static const ModelProfile profile{
        .type = Parrow,

        // The files that make the model, beside its profile: its document, state tables, editor layout, 3D look,
        // updater plug-in and simulator model.
        .files =
            {
                .document = "Core/2-Documents/Parsers/Documents/parrow.json",
                .editorLayout = "Core/6-Engine/Editor/KavrinthEditorsParrow.cpp",
                .look3D = "App/UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Looks/Parrow3D.cpp",
                .updaterPlugin = "Core/6-Engine/Updater/plugins/Kavrinth/DcBootControl.h",
                .simulatorModel = "tools/pedal-sim/Models.cpp",
                .editor = "Parrow",
            },

        // How its preset and parameter documents and settings maps read.
        .document =
            {
                .documentName = "parrow.json",
                .legacyProduct = "Parrow",
                .legacyKnobs = LegacyKnobRow::Delay,
                .legacyEngines =
                    {
                        {{"Smear", 38}, {"High pass", 47}},
                        {{"Interval", 30}, {"Slice", 46}, {"Blend", 25}, {"Smear", 38}, {"High pass", 47}},
                        {{"Sensitivity", 37}, {"Release", 55}, {"Feedback", 54}, {"High pass", 47}},
                        {{"Rise time", 44}, {"Smear", 38}, {"High pass", 47}},
                        {{"Trem: LFO", 29}, {"Trem: Speed", 61}, {"Trem: Depth", 57}, {"High pass", 47}},
                        {{"Filter: LFO", 28},
                         {"Filter: Speed", 42},
                         {"Filter: Depth", 41},
                         {"Filter Q", 40},
                         {"Location", 43},
                         {"High pass", 47}},
                        {{"Sample rate", 49},
                         {"Bit Depth", 50},
                         {"LoFi: Mix", 51},
                         {"Vinyl", 52},
                         {"Filter shape", 53}},
                        {{"Tape speed", 58}, {"Low end control", 59}},
                        {{"Range", 45}},
                        {{"Smear", 38}, {"High pass", 47}, {"Repeat Dynamics", 56}},
                        {{"Time 2", 32}, {"Repeats 2", 34}, {"Mix 2", 33}, {"High pass", 47}, {"Configuration", 36}},
                        {{"Pattern", 39}, {"Smear", 38}, {"High pass", 47}},
                    },
                .legacyTail = {{"Tap Division", 21},
                               {"Boost", 23},
                               {"Persist", 22},
                               {"NAME", 255},
                               {"EP", 60},
                               {"EP SET", 126},
                               {"Tap mode", 62},
                               {"MIDI Clock", 63}},
                .timeRange = TimeRangeRule::EngineTable,
                // A tape speed above 0 (engine 0) and a range above 0 (engine 1) pick their engine's second table.
                .timeTableAlternates = {{0, "58", 20}, {1, "45", 21}},
                .timeTables = {{0, Mappings::timeMaping_30to1250},
                               {1, Mappings::timeMaping_40to400},
                               {2, Mappings::timeMaping_60to2500},
                               {3, Mappings::timeMaping_60to2500},
                               {4, Mappings::timeMaping_60to2500},
                               {5, Mappings::timeMaping_60to2500},
                               {6, Mappings::timeMaping_60to2500},
                               {7, Mappings::timeMaping_60to2500},
                               {8, Mappings::timeMaping_60to2500},
                               {9, Mappings::timeMaping_60to2500},
                               {10, Mappings::timeMaping_60to2500},
                               {11, Mappings::timeMaping_2to2500},
                               {20, Mappings::timeMaping_60to2500},
                               {21, Mappings::timeMaping_80to800}},
            },

        // How its presets are made, filled, exchanged and kept in the history.
        .presets =
            {
                .engineParameter = "Type encoder",
                .engines =
                    {
                        {"Reverse", "R", 0xFF3826},
                        {"Ice", "I", 0x00BDF0},
                        {"Duck", "D", 0xF0C91F},
                        {"Swell", "S", 0x8BE450},
                        {"Trem", "T", 0xC49D58},
                        {"Filter", "F", 0xB955F2},
                        {"lo_Fi", "L", 0x0D7BFF},
                        {"dTape", "T", 0xA5A5A6},
                        {"dBucket", "B", 0xF2556F},
                        {"Digital", "D", 0x03EFB6},
                        {"Dual", "D", 0x8BE450},
                        {"Pattern", "P", 0xFF31C5},
                    },
                .presetsPerBank = 2,
                .image =
                    PresetImageTraits{
                        .product = "Parrow",
                        .knobRow = 2,
                        .knobCount = 8,
                        .time = ImageTime::FloatGroups,
                        .timeAt = 65,
                        .emptyImage = "620005003D3867140D00222160690B0C0D0E0F100000001E000101000001010101010101"
                                      "00036A013F3F005A3F3F3F3F3F3F3F3F3F3F3F3F12131415161718010203040506070809"
                                      "0A0B0C0D0E0F101112131415161718191A1B1C1D1E1F202122232425262728292A2B2C2D"
                                      "2E2F303132337F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F"
                                      "7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F"
                                      "7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F"
                                      "7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F"
                                      "7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F"
                                      "7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F"
                                      "7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F"
                                      "7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F"
                                      "7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F"
                                      "7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F"
                                      "7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F"
                                      "7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F"
                                      "7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F"
                                      "7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F"
                                      "7F7F7F7F7F7F7F7F7F7F7F7F7F7F44454641554C5420202020202020202021F7",
                    },
            },

        // What it is as a pedal: its description, its LEDs, what its interface reports.
        .device =
            {
                .describedAs = Parrow,
                .slotCount = 200,
                .minimumFirmware = {1, 88},
                .blinkingLeds = {{"C_LED", 0, 8, 0.2f, 0}},
                .engineSelector = "Type encoder",
                .hasInterfaceObserver = true,
                .samplePreset = SamplePreset::cendral,
                .keepsHistoryOfChangesTo = {"3"},
                .timeFormatField = 17,
                .displayEngines = DisplayEngineSet::tapeDelay,
            },

        // How it is spoken to: what a write becomes, which reads it answers, how it is polled.
        .protocol =
            {
                .ignoresKnobReports = true,
                .alternateTimeTables = {{0, "58", 20}, {1, "45", 21}},
                .timeFormatOffset = 14,
                .imageTime = ImageTimeField::EarlyPackedSingle,
                .displayModes = {{"BPM", DisplayShows::Tempo, 1, {1, 0, 1}, true},
                                 {"MS", DisplayShows::Milliseconds, 0, {0, 1, 0}, true},
                                 {"NAME"}},
            },

        // What the screens ask of it.
        .screens =
            {
                .tapControl = {{"TAP", "3"}},
                .showsPedalDisplay = true,
                .pickerPlace = 1,
                .virtualPedalSharesEmptyKey = true,
                .slotLeds = 2,
                .timeReadout = TimeReadout::MillisecondsOrSeconds,
            },

        // How its firmware is updated.
        .firmware =
            {
                .picture = "Parrow_1201",
                .builtInIndex = true,
                .lateSerialNumberBelow = 10808,
            },
    };
    // This reference stays valid until static objects are destroyed at exit, because the profile
    // is a function-level static; without that keyword it would refer to an object already gone.
    // The language lets one thread run the initialiser while others arriving at the same time
    // wait, and if building it throws, the next call tries again. Members left unnamed above, such
    // as the state tables and the updater plug-in names, keep the defaults of their types. Named
    // ones must follow their declaration order, so a new setting has to go in its declared place.
    // The adjacent pieces of the empty image join into one string, so no comma may come between
    // them.
    return profile;
}

} // namespace DC::Profiles
