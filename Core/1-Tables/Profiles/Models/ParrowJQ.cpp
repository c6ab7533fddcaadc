#include "Profiles/ModelProfile.h"

#include "ParameterTables/ParrowJQStates.h"

namespace DC::Profiles {

const ModelProfile& parrowJQ()
{
    static const ModelProfile profile{
        .type = ParrowJQ,

        // The files that make the model, beside its profile: its document, state tables, editor layout, 3D look,
        // updater plug-in and simulator model.
        .files =
            {
                .document = "Core/2-Documents/Parsers/Documents/parrow_jq.json",
                .stateTables = "Core/1-Tables/ParameterTables/ParrowJQStates.h",
                .editorLayout = "Core/6-Engine/Editor/ParrowJQEditorFactory.cpp",
                .look3D = "App/UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Looks/ParrowJQ3D.cpp",
                .updaterPlugin = "Core/6-Engine/Updater/plugins/cendraljq/CendralJQInterface.h",
                .simulatorModel = "tools/pedal-sim/Models.cpp",
                .editor = "ParrowJQ",
            },

        // How its preset and parameter documents and settings maps read.
        .document =
            {
                .documentName = "parrow_jq.json",
                .channelEffects = ChannelEffects::ParametersPerEffect,
                .channelEffectTypes = {"SPECTR", "REVERS", "ICE", "LO-FI", "FILTER", "REVERB", "dTAPE", "dBUCK",
                                       "DIGITAL", "DRUM", "OILCAN", "MULTI"},
                .nameInState = true,
                .statesMaps = ParrowJQStates::statesMaps,
                .statesReverseMaps = ParrowJQStates::statesReverseMaps,
            },

        // How its presets are made, filled, exchanged and kept in the history.
        .presets =
            {
                .engines =
                    {
                        {"Spectral", "S", 0xF07B00},
                        {"Reverse", "R", 0xE4002B},
                        {"Ice", "I", 0xFF3826},
                        {"Lo-Fi", "L", 0xF2556F},
                        {"Filter", "F", 0xB955F2},
                        {"Reverb", "R", 0x705FF0},
                        {"dTape", "T", 0x0D7BFF},
                        {"dBucket", "B", 0x00BDF0},
                        {"Digital", "D", 0x03EFB6},
                        {"Drum", "D", 0x19A65B},
                        {"Oil Can", "O", 0x8BE450},
                        {"Multitap", "M", 0xE4D550},
                    },
                .presetsPerBank = 2,
            },

        // What it is as a pedal: its description, its LEDs, what its interface reports.
        .device =
            {
                .describedAs = ParrowJQ,
                .minimumFirmware = {1, 22},
                .pollingTargets = {1, 2, 1},
                .historyExcluded = {"Param1", "Param2"},
                .engineSelector = "Type encoder",
                .hasInterfaceObserver = true,
                .keepsDisabledExpressions = true,
                .usbPortName = "parrowjq",
            },

        // How it is spoken to: what a write becomes, which reads it answers, how it is polled.
        .protocol =
            {
                .keepsSettingsWords = true,
                .expressionParameters = {"[1]Time", "[1]Repeats", "[1]Filter", "[1]Grit", "[1]Param1", "[1]Param2",
                                         "[1]Mix", "[2]Time", "[2]Repeats", "[2]Filter", "[2]Grit", "[2]Param1",
                                         "[2]Param2", "[2]Mix"},
                .readsPresetList = true,
                .refreshesSlotInPlace = true,
                .keepsDuplicateNames = true,
                .writableFrom = FirmwareRelease{0, 0, true},
                .takesStoreObject = false,
                .pollingIgnores = {"preset dirty", "active channel", "preset number"},
                .roundsPolledTime = true,
            },

        // What the screens ask of it.
        .screens =
            {
                .captionsLeadWithEffectWord = true,
                .selectsSlotOnPedal = true,
                .keepsPastedNames = true,
            },

        // How its firmware is updated.
        .firmware =
            {
                .picture = "1802",
                .plugin = "CendralJQInterface",
                .loaderPlugin = "CendralJQBootInterface",
                .builtInIndex = true,
                .oldestOffered = FirmwareFloor{.appMajor = 1, .appMinor = 22, .dspMajor = 0, .dspMinor = 0},
                .portNamePattern = "parrowjq",
            },
    };
    return profile;
}

} // namespace DC::Profiles
