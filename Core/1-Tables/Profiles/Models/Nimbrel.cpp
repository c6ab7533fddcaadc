#include "Profiles/ModelProfile.h"

#include "ParameterTables/NimbrelStates.h"

namespace DC::Profiles {

const ModelProfile& nimbrel()
{
    static const ModelProfile profile{
        .type = Nimbrel,

        // The files that make the model, beside its profile: its document, state tables, editor layout, 3D look,
        // updater plug-in and simulator model.
        .files =
            {
                .document = "Core/2-Documents/Parsers/Documents/nimbrel.json",
                .stateTables = "Core/1-Tables/ParameterTables/NimbrelStates.h",
                .editorLayout = "Core/6-Engine/Editor/CompactLayoutNimbrel.cpp",
                .look3D = "App/UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Looks/Nimbrel3D.cpp",
                .updaterPlugin = "Core/6-Engine/Updater/plugins/nimbrel/NimbrelInterface.h",
                .simulatorModel = "tools/pedal-sim/Models.cpp",
                .editor = "Nimbrel",
            },

        // How its preset and parameter documents and settings maps read.
        .document =
            {
                .documentName = "nimbrel.json",
                .stateReaderName = "Nimbrel",
                .engine = {.member = "Sweep", .read = EngineRead::NumberOrZero},
                .statesMaps = NimbrelStates::statesMaps,
                .statesReverseMaps = NimbrelStates::statesReverseMaps,
            },

        // How its presets are made, filled, exchanged and kept in the history.
        .presets =
            {
                .engineParameter = "Sweep",
                .engines =
                    {
                        {"Classic", "C", 0xA300F0},
                        {"Barber", "B", 0xF08200},
                        {"Env", "E", 0x00C5F0},
                    },
            },

        // What it is as a pedal: its description, its LEDs, what its interface reports.
        .device =
            {
                .describedAs = Nimbrel,
                .reservedSlots = {127, 255},
                .minimumFirmware = {1, 3},
                .pollingTargets = {1, 2, 16},
                .ledParameters = {"4-Stage ON LED", "6-Stage ON LED"},
                .engineSelector = "Sweep",
                .hasInterfaceObserver = true,
                .interfaceElements = {"Bypass 4-Stage", "Bypass 6-Stage"},
                .samplePreset = SamplePreset::nimbrel,
                .noPedalObject = true,
                .usbPortName = "nimbrel",
            },

        // How it is spoken to: what a write becomes, which reads it answers, how it is polled.
        .protocol =
            {
                .keepsSettingsWords = true,
                .wrapsRawConfig = true,
                .expressionsInState = true,
                .expressionParameters = {"Speed 6-Stage", "Speed 4-Stage", "Depth 6-Stage", "Depth 4-Stage",
                                         "Voice 6-Stage", "Mix 4-Stage"},
                .answersUserRead = true,
                .selectsWithLoad = true,
                .readsPresetList = true,
                .refreshesSlotInPlace = true,
                .documentNamesSlot = true,
                .takesStoreObject = false,
                .reselectsAfterRestore = true,
            },

        // What the screens ask of it.
        .screens =
            {
                .pickerPlace = 7,
                .selectsSlotOnPedal = true,
            },

        // How its firmware is updated.
        .firmware =
            {
                .picture = "Nimbrel_1701",
                .plugin = "NimbrelInterface",
                .loaderPlugin = "NimbrelBootInterface",
                .builtInIndex = true,
                .portNamePattern = "(nimbrel)",
            },
    };
    return profile;
}

} // namespace DC::Profiles
