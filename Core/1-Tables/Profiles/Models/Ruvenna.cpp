#include "Profiles/ModelProfile.h"

#include "ParameterTables/RuvennaStates.h"
#include "ParameterTables/TimeMappings.h"

namespace DC::Profiles {

const ModelProfile& ruvenna()
{
    static const ModelProfile profile{
        .type = Ruvenna,

        // The files that make the model, beside its profile: its document, state tables, editor layout, 3D look,
        // updater plug-in and simulator model.
        .files =
            {
                .document = "Core/2-Documents/Parsers/Documents/ruvenna.json",
                .stateTables = "Core/1-Tables/ParameterTables/RuvennaStates.h",
                .editorLayout = "Core/6-Engine/Editor/CompactLayoutRuvenna.cpp",
                .look3D = "App/UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Looks/Ruvenna3D.cpp",
                .updaterPlugin = "Core/6-Engine/Updater/plugins/ruvenna/RuvennaInterface.h",
                .simulatorModel = "tools/pedal-sim/Models.cpp",
                .editor = "Ruvenna",
            },

        // How its preset and parameter documents and settings maps read.
        .document =
            {
                .documentName = "ruvenna.json",
                .stateReaderName = "Ruvenna",
                .engine = {.member = "Type", .read = EngineRead::Word, .words = {"Drum", "Tape", "Studio"}},
                .statesMaps = RuvennaStates::statesMaps,
                .statesReverseMaps = RuvennaStates::statesReverseMaps,
                .timeRange = TimeRangeRule::SettingTable,
                .timeSetting = "speed",
                .timeTables = {{0, Mappings::timeMaping_399to3999},
                               {1, Mappings::timeMaping_199to1999},
                               {2, Mappings::timeMaping_99to999}},
            },

        // How its presets are made, filled, exchanged and kept in the history.
        .presets =
            {
                .engineParameter = "Type",
                .engines =
                    {
                        {"Drum", "D", 0x00BDF0},
                        {"Tape", "T", 0xF07B00},
                        {"Studio", "S", 0x8BE450},
                    },
            },

        // What it is as a pedal: its description, its LEDs, what its interface reports.
        .device =
            {
                .describedAs = Ruvenna,
                .reservedSlots = {127, 255},
                .minimumFirmware = {1, 71},
                .pollingTargets = {1, 2, 16},
                .ledParameters = {"ON LED", "FAV LED", "playback 1 LED", "playback 2 LED", "playback 3 LED",
                                  "playback 4 LED", "feedback 1 LED", "feedback 2 LED", "feedback 3 LED",
                                  "feedback 4 LED"},
                .blinkingLeds = {{"TAP LED", 0, 3, 0.2f, 0}},
                .historyExcluded = {"Playback 1", "Playback 2", "Playback 3", "Playback 4"},
                .engineSelector = "Type",
                .hasInterfaceObserver = true,
                .interfaceElements = {"Bypass", "Favorite", "Tap", "Feedback 1", "Feedback 2", "Feedback 3",
                                      "Feedback 4", "Playback 1", "Playback 2", "Playback 3", "Playback 4"},
                .blinkPeriod = BlinkPeriod::globalTime,
                .samplePreset = SamplePreset::ruvenna,
                .usbPortName = "ruvenna",
            },

        // How it is spoken to: what a write becomes, which reads it answers, how it is polled.
        .protocol =
            {
                .keepsSettingsWords = true,
                .expressionsInState = true,
                .expressionParameters = {"Echo Level", "Spring", "Mechanics", "Repeats", "Time", "Wear", "Rec Level",
                                         "Low Cut", "Spacing"},
                .interfaceButtons = {{"FAV Switch", 27}},
                .answersUserRead = true,
                .selectsWithLoad = true,
                .readsPresetList = true,
                .refreshesSlotInPlace = true,
                .documentNamesSlot = true,
                .reselectsAfterRestore = true,
                .pollingIgnores = {"Global Time"},
                .pollingWithinOne = {"Head Pan"},
            },

        // What the screens ask of it.
        .screens =
            {
                .tapControl = {{"Tap", "Time"}},
                .pickerPlace = 5,
                .selectsSlotOnPedal = true,
            },

        // How its firmware is updated.
        .firmware =
            {
                .picture = "Ruvenna_1304",
                .plugin = "RuvennaInterface",
                .loaderPlugin = "Boot44Interface",
                .dspVersion = true,
                .updatesLoader = true,
                .builtInIndex = true,
                .oldestOffered = FirmwareFloor{.appMajor = 1, .appMinor = 71, .dspMajor = 1, .dspMinor = 71},
                .portNamePattern = "ruvenna",
                .needsOwnPort = true,
            },
    };
    return profile;
}

} // namespace DC::Profiles
