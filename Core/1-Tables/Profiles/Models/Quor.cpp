#include "Profiles/ModelProfile.h"

#include "ParameterTables/QuorStates.h"

namespace DC::Profiles {

const ModelProfile& quor()
{
    static const ModelProfile profile{
        .type = Quor,

        // The files that make the model, beside its profile: its document, state tables, editor layout, 3D look,
        // updater plug-in and simulator model.
        .files =
            {
                .document = "Core/2-Documents/Parsers/Documents/quor.json",
                .stateTables = "Core/1-Tables/ParameterTables/QuorStates.h",
                .editorLayout = "Core/6-Engine/Editor/CompactLayoutQuor.cpp",
                .look3D = "App/UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Looks/Quor3D.cpp",
                .updaterPlugin = "Core/6-Engine/Updater/plugins/quor/QuorInterface.h",
                .simulatorModel = "tools/pedal-sim/Models.cpp",
                .editor = "Quor",
            },

        // How its preset and parameter documents and settings maps read.
        .document =
            {
                .documentName = "quor.json",
                .stateReaderName = "Quor",
                .engine = {.member = "Ramp", .read = EngineRead::Word, .words = {"slow", "med", "fast"}},
                .statesMaps = QuorStates::statesMaps,
                .statesReverseMaps = QuorStates::statesReverseMaps,
            },

        // How its presets are made, filled, exchanged and kept in the history.
        .presets =
            {
                .engineParameter = "Ramp",
                .engines =
                    {
                        {"slow", "S", 0xA300F0},
                        {"med", "M", 0x19A65B},
                        {"fast", "F", 0xE4002B},
                    },
            },

        // What it is as a pedal: its description, its LEDs, what its interface reports.
        .device =
            {
                .describedAs = Quor,
                .reservedSlots = {127, 255},
                .minimumFirmware = {1, 19},
                .pollingTargets = {1, 2, 16},
                .ledParameters = {"ON LED"},
                .engineSelector = "Ramp",
                .hasInterfaceObserver = true,
                .interfaceElements = {"Slow / Fast", "Bypass"},
                .samplePreset = SamplePreset::wexley,
                .noPedalObject = true,
                .usbPortName = "quor",
            },

        // How it is spoken to: what a write becomes, which reads it answers, how it is polled.
        .protocol =
            {
                .keepsSettingsWords = true,
                .expressionsInState = true,
                .expressionParameters = {"Speed", "Mic Distance", "Horn Level", "Volume", "Dry", "Preamp Drive"},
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
                .pickerPlace = 10,
                .selectsSlotOnPedal = true,
            },

        // How its firmware is updated.
        .firmware =
            {
                .picture = "Quor_1704",
                .plugin = "QuorInterface",
                .loaderPlugin = "QuorBootInterface",
                .portNamePattern = "(quor)",
            },
    };
    return profile;
}

} // namespace DC::Profiles
