#include "Profiles/ModelProfile.h"

#include "ParameterTables/LirraStates.h"

namespace DC::Profiles {

const ModelProfile& lirra()
{
    static const ModelProfile profile{
        .type = Lirra,

        // The files that make the model, beside its profile: its document, state tables, editor layout, 3D look,
        // updater plug-in and simulator model.
        .files =
            {
                .document = "Core/2-Documents/Parsers/Documents/lirra.json",
                .stateTables = "Core/1-Tables/ParameterTables/LirraStates.h",
                .editorLayout = "Core/6-Engine/Editor/CompactLayoutLirra.cpp",
                .look3D = "App/UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Looks/Lirra3D.cpp",
                .updaterPlugin = "Core/6-Engine/Updater/plugins/lirra/LirraInterface.h",
                .simulatorModel = "tools/pedal-sim/Models.cpp",
                .editor = "Lirra",
            },

        // How its preset and parameter documents and settings maps read.
        .document =
            {
                .documentName = "lirra.json",
                .stateReaderName = "Lirra",
                .engine = {.member = "Voice", .read = EngineRead::Word, .words = {"classic", "cassette"}},
                .statesMaps = LirraStates::statesMaps,
                .statesReverseMaps = LirraStates::statesReverseMaps,
            },

        // How its presets are made, filled, exchanged and kept in the history.
        .presets =
            {
                .engineParameter = "Voice",
                .engines =
                    {
                        {"classic", "C", 0xA300F0},
                        {"cassette", "T", 0x19A65B},
                    },
            },

        // What it is as a pedal: its description, its LEDs, what its interface reports.
        .device =
            {
                .describedAs = Lirra,
                .reservedSlots = {127, 255},
                .minimumFirmware = {1, 34},
                .pollingTargets = {1, 2, 16},
                .ledParameters = {"Tape Saturation LED", "Doubletracker LED"},
                .engineSelector = "Voice",
                .hasInterfaceObserver = true,
                .interfaceElements = {"Bypass Tape", "Bypass Doubletracker"},
                .samplePreset = SamplePreset::wexley,
                .usbPortName = "lirra",
            },

        // How it is spoken to: what a write becomes, which reads it answers, how it is polled.
        .protocol =
            {
                .keepsSettingsWords = true,
                .expressionsInState = true,
                .expressionParameters = {"Saturation", "Volume", "Tone", "Lag Time", "Wobble", "Blend"},
                .answersUserRead = true,
                .selectsWithLoad = true,
                .readsPresetList = true,
                .refreshesSlotInPlace = true,
                .takesStoreObject = false,
                .reselectsAfterRestore = true,
            },

        // What the screens ask of it.
        .screens =
            {
                .pickerPlace = 11,
                .selectsSlotOnPedal = true,
            },

        // How its firmware is updated.
        .firmware =
            {
                .picture = "Lirra_1705",
                .plugin = "LirraInterface",
                .loaderPlugin = "LirraBootInterface",
                .builtInIndex = true,
                .oldestOffered = FirmwareFloor{.appMajor = 1, .appMinor = 34, .dspMajor = 0, .dspMinor = 0},
                .portNamePattern = "(lirra)",
            },
    };
    return profile;
}

} // namespace DC::Profiles
