#include "Profiles/ModelProfile.h"

#include "ParameterTables/CendralJQStates.h"

namespace DC::Profiles {

const ModelProfile& cendralJQ()
{
    static const ModelProfile profile{
        .type = CendralJQ,

        // The files that make the model, beside its profile: its document, state tables, editor layout, 3D layout,
        // updater plug-in and simulator model.
        .files =
            {
                .document = "Core/2-Documents/Parsers/Documents/cendral_jq.json",
                .stateTables = "Core/1-Tables/ParameterTables/CendralJQStates.h",
                .editorLayout = "Core/6-Engine/Editor/CendralJQEditor.cpp",
                .layout3D = "App/UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/"
                            "LayoutFactory3DCendralJQ.cpp",
                .updaterPlugin = "Core/6-Engine/Updater/plugins/cendraljq/CendralJQInterface.h",
                .simulatorModel = "tools/pedal-sim/Models.cpp",
                .editor = "CendralJQ",
            },

        // How its preset and parameter documents and settings maps read.
        .document =
            {
                .documentName = "cendral_jq.json",
                .channelEffects = ChannelEffects::SharedParameters,
                .channelEffectTypes = {"IMPULSE", "CLOUD", "SHIMMER", "BLOOM", "CHORALE", "RUBRIX", "NONLINEAR", "ROOM",
                                       "HALL", "CHAMBER", "PLATE", "SPRING"},
                .absoluteParameterNames = {"FEEDBACK", "SIZE"},
                .statesMaps = CendralJQStates::statesMaps,
                .statesReverseMaps = CendralJQStates::statesReverseMaps,
            },

        // How its presets are made, filled, exchanged and kept in the history.
        .presets =
            {
                .engineParameter = "TYPE",
                .engines =
                    {
                        {"Impulse", "I", 0xF07B00},
                        {"Cloud", "C", 0xE4002B},
                        {"Shimmer", "S", 0xFF3826},
                        {"Bloom", "B", 0xF2556F},
                        {"Chorale", "C", 0xB955F2},
                        {"Rubrix", "M", 0x705FF0},
                        {"Nonlinear", "N", 0x0D7BFF},
                        {"Room", "R", 0x00BDF0},
                        {"Hall", "H", 0x03EFB6},
                        {"Chamber", "C", 0x19A65B},
                        {"Plate", "P", 0x8BE450},
                        {"Spring", "S", 0xE4D550},
                    },
                .fill = PresetFill::ChannelMembers,
                .impulses = true,
                .presetsPerBank = 2,
            },

        // What it is as a pedal: its description, its LEDs, what its interface reports.
        .device =
            {
                .describedAs = CendralJQ,
                .minimumFirmware = {2, 12},
                .pollingTargets = {1, 2, 1},
                .historyExcluded = {"Param1", "Param2"},
                .engineSelector = "Type encoder",
                .hasInterfaceObserver = true,
                .reportsImpulsePaths = true,
                .keepsDisabledExpressions = true,
                .usbPortName = "cendraljq",
            },

        // How it is spoken to: what a write becomes, which reads it answers, how it is polled.
        .protocol = {},

        // What the screens ask of it.
        .screens = {},

        // How its firmware is updated.
        .firmware =
            {
                .picture = "CendralJQ_1801",
                .plugin = "CendralJQInterface",
                .loaderPlugin = "CendralJQBootInterface",
                .builtInIndex = true,
                .indexName = "CendralJQ",
                .oldestOffered = FirmwareFloor{.appMajor = 2, .appMinor = 12, .dspMajor = 0, .dspMinor = 0},
                .portNamePattern = "cendraljq",
                .needsOwnPort = true,
                .rechunkFromRevision = 157,
            },
    };
    return profile;
}

} // namespace DC::Profiles
