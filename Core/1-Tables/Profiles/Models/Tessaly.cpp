#include "Profiles/ModelProfile.h"

#include "ParameterTables/TimeMappings.h"

namespace DC::Profiles {

const ModelProfile& tessaly()
{
    static const ModelProfile profile{
        .type = Tessaly,

        // The files that make the model, beside its profile: its document, state tables, editor layout, 3D look,
        // updater plug-in and simulator model.
        .files =
            {
                .document = "Core/2-Documents/Parsers/Documents/tessaly.json",
                .editorLayout = "Core/6-Engine/Editor/KavrinthEditorsTessaly.cpp",
                .look3D = "App/UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Looks/Tessaly3D.cpp",
                .updaterPlugin = "Core/6-Engine/Updater/plugins/Kavrinth/DcBootControl.h",
                .simulatorModel = "tools/pedal-sim/Models.cpp",
                .editor = "Tessaly",
            },

        // How its preset and parameter documents and settings maps read.
        .document =
            {
                .documentName = "tessaly.json",
                .legacyProduct = "Tessaly",
                .legacyKnobs = LegacyKnobRow::Modulation,
                .legacyHostParameters = true,
                .legacyEngines =
                    {
                        {{"Filter: Mode", 48},
                         {"Filter: Waveshape", 49},
                         {"Frequency mid", 52},
                         {"Resonance", 50},
                         {"Dry level", 51},
                         {"Filter: Spread", 69}},
                        {{"Vowel 1", 65}, {"Vowel 2", 66}, {"Formant: Waveshape", 67}, {"Formant: Spread", 115}},
                        {{"Vintage trem: Mode", 31}, {"Vintage trem: Pan", 32}},
                        {{"Pattern trem: Waveshape", 113},
                         {"Beat 1", 105},
                         {"Beat 2", 106},
                         {"Beat 3", 107},
                         {"Beat 4", 108},
                         {"Beat 5", 109},
                         {"Beat 6", 110},
                         {"Beat 7", 111},
                         {"Beat 8", 112},
                         {"Pattern trem: Pan", 114}},
                        {{"Rise time", 57}, {"Shape", 58}},
                        {{"Bit depth", 59},
                         {"Sample rate", 61},
                         {"Filter shape", 62},
                         {"Vinyl", 63},
                         {"Destroyer: Mix", 64}},
                        {{"Quadrature: Mode", 53},
                         {"Shift", 54},
                         {"Quadrature: Waveshape", 56},
                         {"Quadrature: Mix", 55}},
                        {{"Chorus: Mode", 28}, {"Chorus: Mix", 29}, {"Chorus: Tone", 30}},
                        {{"Flanger: Mode", 24}, {"Flanger: Regeneration", 25}, {"Manual", 26}},
                        {{"Horn level", 34},
                         {"Preamp drive", 35},
                         {"Slow speed", 36},
                         {"Acceleration", 37},
                         {"Tap switch", 39}},
                        {{"Vibe: Waveshape", 40}, {"Low End Contour", 41}, {"Vibe: Headroom", 42}, {"Vibe: Mode", 43}},
                        {{"Phaser: Mode", 44},
                         {"Phaser: Regeneration", 45},
                         {"Phaser: Waveshape", 46},
                         {"Phaser: Headroom", 23},
                         {"Phaser: Spread", 47}},
                    },
                .legacyTail = {{"Tap Division", 21},
                               {"Pre/Post", 22},
                               {"NAME", 255},
                               {"EP", 60},
                               {"EP SET", 126},
                               {"MIDI Clock", 70}},
                .timeRange = TimeRangeRule::EngineTable,
                .timeTables = {{0, Mappings::timeMaping_27to550BPM},
                               {1, Mappings::timeMaping_60to600BPM_F},
                               {2, Mappings::timeMaping_255to510BPM},
                               {3, Mappings::timeMaping_60to600BPM_V},
                               {4, Mappings::timeMaping_60to600BPM_P},
                               {5, Mappings::timeMaping_60to600BPM},
                               {6, Mappings::timeMaping_60to600BPM},
                               {7, Mappings::timeMaping_90to600BPM},
                               {8, Mappings::timeMaping_69to600BPM},
                               {9, Mappings::timeMaping_27to550BPM},
                               {10, Mappings::timeMaping_33to78BPM},
                               {11, Mappings::timeMaping_60to600BPM}},
            },

        // How its presets are made, filled, exchanged and kept in the history.
        .presets =
            {
                .engineParameter = "Type encoder",
                .engines =
                    {
                        {"Filter", "F", 0xF07B00},
                        {"Formant", "F", 0xE4002B},
                        {"Vintage Trem", "V", 0xFF3826},
                        {"Pattern Trem", "P", 0xF2556F},
                        {"Autoswell", "A", 0xB955F2},
                        {"Destroyer", "D", 0x705FF0},
                        {"Quadrature", "Q", 0x0D7BFF},
                        {"Chorus", "C", 0x00BDF0},
                        {"Flanger", "F", 0x03EFB6},
                        {"Rotary", "R", 0x19A65B},
                        {"Vibe", "V", 0x8BE450},
                        {"Phaser", "P", 0xE4D550},
                    },
                .presetsPerBank = 2,
                .image =
                    PresetImageTraits{
                        .product = "Tessaly",
                        .knobRow = 1,
                        .knobCount = 7,
                        .time = ImageTime::FloatGroups,
                        .timeAt = 69,
                        .documentTimeIsFloatBits = true,
                        .emptyImage = "620005005F1E6501212C524E56290B0C0D0E0F100006050C060202000001020101010101"
                                      "00023F01007F3F3F3F3F3F3F3F3F3F3F3F3F3F3F12131415161718010202030100041C7E"
                                      "1B4B0C0D0E0F101112131415161718191A1B1C1D1E1F202122232425262728292A2B2C2D"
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
                                      "7F7F7F7F7F7F7F7F7F7F7F7F7F0244454641554C5420202020202020202030F7",
                    },
            },

        // What it is as a pedal: its description, its LEDs, what its interface reports.
        .device =
            {
                .describedAs = Tessaly,
                .slotCount = 200,
                .minimumFirmware = {1, 39},
                .blinkingLeds = {{"C_LED", 0, 6, 0.2f, 0}},
                .historyExcluded = {"16", "9"},
                .engineSelector = "Type encoder",
                .hasInterfaceObserver = true,
                .samplePreset = SamplePreset::cendral,
                .knobsFollowAssignedParameters = true,
                .keepsHistoryOfEveryChange = true,
                .timeFormatField = 12,
                .displayEngines = DisplayEngineSet::modulation,
            },

        // How it is spoken to: what a write becomes, which reads it answers, how it is polled.
        .protocol =
            {
                .knobAssignments =
                    {
                        {0, {"48", "49", "52", "50", "51", "69", "21", "22"}},
                        {1, {"65", "66", "67", "115", "21", "22"}},
                        {2, {"31", "32", "21", "22"}},
                        {3, {"113", "105", "106", "107", "108", "109", "110", "111", "112", "114", "21", "22"}},
                        {4, {"57", "58", "21", "22"}},
                        {5, {"59", "61", "62", "63", "64", "21", "22"}},
                        {6, {"53", "54", "56", "55", "21", "22"}},
                        {7, {"28", "29", "30", "21", "22"}},
                        {8, {"24", "25", "26", "21", "22"}},
                        {9, {"34", "35", "36", "37", "39", "21", "22"}},
                        {10, {"40", "41", "42", "43", "21", "22"}},
                        {11, {"44", "45", "46", "68", "47", "21", "22"}},
                    },
                .readsCurrentStateAsSlot = true,
                .displayModes = {{"BPM", DisplayShows::Tempo, 0, {0, 1, 0}, true},
                                 {"Hz", DisplayShows::Hertz, 1, {1, 0, 1}, true},
                                 {"NAME"}},
            },

        // What the screens ask of it.
        .screens =
            {
                .tapControl = {{"TAP", "17"}},
                .showsPedalDisplay = true,
                .pickerPlace = 2,
                .virtualPedalSharesEmptyKey = true,
                .slotLeds = 2,
                .rereadsAfterEngineChange = true,
                .timeReadout = TimeReadout::MillisecondsHertzOrBeats,
            },

        // How its firmware is updated.
        .firmware =
            {
                .picture = "Tessaly_1202",
                .builtInIndex = true,
                .lateSerialNumberBelow = 10309,
            },
    };
    return profile;
}

} // namespace DC::Profiles
