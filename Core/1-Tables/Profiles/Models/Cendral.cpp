/*
 * Builds the Cendral's trait table on the first call and hands out a reference to that one object.
 * The engine number, 0 to 11, ties its parts together: it is the position in the preset engines
 * and in the image's parameter lists, and the written key in the time tables and knob assignments.
 * Parameter numbers link the image's lists to the knob assignments in the same way, as numbers in
 * one and as text in the other. Nothing here checks these lists against one another, so an engine
 * or parameter that is added, moved or renumbered must be changed in all of them together.
 */
#include "Profiles/ModelProfile.h"

#include "ParameterTables/TimeMappings.h"

namespace DC::Profiles {

// Engine 3, Shimmer, shows how the lists meet: the fourth row of the image's engines gives 25, 26,
// 27, 28 and 24, and knob assignment 3 repeats them in that order, followed by "23", "22" and
// "70", which the common tail names Boost, Persist and Hold. The other tail entries, such as NAME
// and MIDI Clock, are not among the assignable ones. For engine 4, Rubrix, the tail name "Persist"
// is written "Persistist"; its number stays 22, so the spelling has to be kept for that engine
// even though it differs from the other eleven.
const ModelProfile& cendral()
{
    // Designated initialisers must follow the order in which the traits declare their fields, and
    // a field left out keeps its default. So the Cendral has 300 slots, which at 3 per bank make
    // 100 banks, its live preset is number 301, and tapped time has no span although time tables
    // are listed. Firmware 1.48 needs an update, 1.49 does not. The late serial-number limit uses
    // the other notation: 10409 is 1.04.09, so 1.04.08 (10408) answers late and 1.04.09 no longer
    // does. Parameters "9" and "16" stay out of the history and are also the two host parameters,
    // so the settings naming them belong together.
    static const ModelProfile profile{
        .type = Cendral,

        // The files that make the model, beside its profile: its document, state tables, editor layout, 3D look,
        // updater plug-in and simulator model.
        .files =
            {
                .document = "Core/2-Documents/Parsers/Documents/cendral.json",
                .editorLayout = "Core/6-Engine/Editor/KavrinthEditorsCendral.cpp",
                .look3D = "App/UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Looks/Cendral3D.cpp",
                .updaterPlugin = "Core/6-Engine/Updater/plugins/Kavrinth/DcBootControl.h",
                .simulatorModel = "tools/pedal-sim/Models.cpp",
                .editor = "Cendral",
            },

        // How its preset and parameter documents and settings maps read.
        .document =
            {
                .documentName = "cendral.json",
                .legacyProduct = "Cendral",
                .legacyKnobs = LegacyKnobRow::Reverb,
                .legacyHostParameters = true,
                .legacyEngines =
                    {
                        {{"Bloom: Low end", 31}, {"Length", 32}, {"Feedback", 30}},
                        {{"Cloud: Low end", 38}, {"Cloud: Diffusion", 37}},
                        {{"Vowel", 33}, {"Resonance", 34}},
                        {{"Shift 1", 25},
                         {"Shift 2", 26},
                         {"Amount", 27},
                         {"Shimmer: Mode", 28},
                         {"Shimmer: Low end", 24}},
                        {{"Rubrix: Low end", 55}, {"Rubrix: Diffusion", 56}, {"#Of heads", 57}, {"Spacing", 54}},
                        {{"Nonlinear: Low end", 44},
                         {"Nonlinear: Shape", 46},
                         {"Nonlinear: Diffusion", 45},
                         {"Late decay", 47},
                         {"Late level", 48},
                         {"Mod speed", 43}},
                        {{"Reflections: Low end", 52},
                         {"Location Y", 50},
                         {"Location X", 49},
                         {"Reflections: Shape", 51}},
                        {{"Room: Low end", 61}, {"Room: Size", 59}, {"Room: Diffusion", 58}},
                        {{"Hall: Low end", 39}, {"Mid", 42}, {"Hall: Size", 40}},
                        {{"Plate: Low end", 69}, {"Plate: Size", 68}},
                        {{"Spring: Low end", 64}, {"Dwell", 63}, {"#Of Springs", 62}},
                        {{"Swell: Low end", 65}, {"Swell: Rise time", 66}, {"Swell: Mode", 67}},
                    },
                .legacyTail = {{"Boost", 23},
                               {"Persist", 22},
                               {"Hold", 70},
                               {"NAME", 255},
                               {"EP", 60},
                               {"EP SET", 126},
                               {"MIDI Clock", 71}},
                .legacyTailRenames = {{4, "Persist", "Persistist"}},
                .timeTables = {{0, Mappings::timeMaping_200to20000},
                               {1, Mappings::timeMaping_500to20000},
                               {2, Mappings::timeMaping_500to20000},
                               {3, Mappings::timeMaping_800to10000},
                               {4, Mappings::timeMaping_500to20000},
                               {5, Mappings::timeMaping_500to20000},
                               {6, Mappings::timeMaping_1000to50000},
                               {7, Mappings::timeMaping_500to20000},
                               {8, Mappings::timeMaping_500to20000_2},
                               {9, Mappings::timeMaping_200to1500},
                               {10, Mappings::timeMaping_50to2000},
                               {11, Mappings::timeMaping_133to400}},
            },

        // How its presets are made, filled, exchanged and kept in the history.
        .presets =
            {
                .engineParameter = "Type encoder",
                .engines =
                    {
                        {"Bloom", "B", 0xF07B00},
                        {"Cloud", "C", 0xE4002B},
                        {"Chorale", "C", 0xFF3826},
                        {"Shimmer", "S", 0xF2556F},
                        {"Rubrix", "M", 0xB955F2},
                        {"Nonlinear", "N", 0x705FF0},
                        {"Reflections", "R", 0x0D7BFF},
                        {"Room", "R", 0x00BDF0},
                        {"Hall", "H", 0x03EFB6},
                        {"Plate", "P", 0x19A65B},
                        {"Spring", "S", 0x8BE450},
                        {"Swell", "S", 0xE4D550},
                    },
                .presetsPerBank = 3,
                .image =
                    PresetImageTraits{
                        .product = "Cendral",
                        .knobRow = 0,
                        .knobCount = 8,
                        .time = ImageTime::IntegerGroups,
                        .timeAt = 69,
                        .emptyImage = "62000200453F0063702C255F56290B0C0D0E0F1010050F1E000000000101010101010101"
                                      "00013A01007F3F3F3F3F3F3F3F3F3F3F3F3F3F3F1213141516171801020201010100143C"
                                      "35090C0D0E0F101112131415161718191A1B1C1D1E1F202122232425262728292A2B2C2D"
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
                                      "7F7F7F7F7F7F7F7F7F7F7F7F7F0344454641554C542020202020202020200CF7",
                    },
            },

        // What it is as a pedal: its description, its LEDs, what its interface reports.
        .device =
            {
                .describedAs = Cendral,
                .minimumFirmware = {1, 49},
                .historyExcluded = {"16", "9"},
                .engineSelector = "Type encoder",
                .hasInterfaceObserver = true,
                .samplePreset = SamplePreset::cendral,
                .knobsFollowAssignedParameters = true,
                .keepsHistoryOfEveryChange = true,
                // The Parrow's field: nothing reads its value, its display always shows seconds.
                .timeFormatField = 17,
                .displayEngines = DisplayEngineSet::reverb,
            },

        // How it is spoken to: what a write becomes, which reads it answers, how it is polled.
        .protocol =
            {
                .knobAssignments =
                    {
                        {0, {"31", "32", "30", "23", "22", "70"}},
                        {1, {"38", "37", "23", "22", "70"}},
                        {2, {"33", "34", "23", "22", "70"}},
                        {3, {"25", "26", "27", "28", "24", "23", "22", "70"}},
                        {4, {"55", "56", "57", "54", "23", "22", "70"}},
                        {5, {"44", "46", "45", "47", "48", "43", "23", "22", "70"}},
                        {6, {"52", "50", "49", "51", "23", "22", "70"}},
                        {7, {"61", "59", "58", "23", "22", "70"}},
                        {8, {"39", "42", "40", "23", "22", "70"}},
                        {9, {"69", "68", "23", "22", "70"}},
                        {10, {"64", "63", "62", "23", "22", "70"}},
                        {11, {"65", "66", "67", "23", "22", "70"}},
                    },
                .slotsPerBank = 3,
                .readsCurrentStateAsSlot = true,
                .imageTime = ImageTimeField::Whole,
                .displayModes = {{"TIME", DisplayShows::Seconds, 0, {1, 0, 1}}, {"NAME"}},
            },

        // What the screens ask of it.
        .screens =
            {
                .showsPedalDisplay = true,
                .pickerPlace = 3,
                .virtualPedalSharesEmptyKey = true,
                .slotLeds = 3,
                .rereadsAfterEngineChange = true,
                .timeReadout = TimeReadout::Milliseconds,
                .timeTablePrecision = 1,
            },

        // How its firmware is updated.
        .firmware =
            {
                .picture = "Cendral_1203",
                .builtInIndex = true,
                .lateSerialNumberBelow = 10409,
            },
    };
    // The reference stays valid until static destruction, which allProfiles relies on because it
    // stores the address; a profile local to the call would leave a dangling pointer there. The
    // time tables are held as function pointers, so building the profile computes none of them.
    // Engines 1, 2, 4, 5 and 7 share one such function, and a change to it reaches all five, while
    // engine 8 has its own variant. The one-letter engine marks repeat, "C" for both Cloud and
    // Chorale, so they cannot serve as a key. The pieces of the empty image join into a single
    // string without separators.
    return profile;
}

} // namespace DC::Profiles
