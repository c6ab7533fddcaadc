#include "Profiles/ModelProfile.h"

#include "ParameterTables/HathervaneStates.h"

namespace DC::Profiles {

const ModelProfile& hathervane()
{
    static const ModelProfile profile{
        .type = Hathervane,

        // The files that make the model, beside its profile: its document, state tables, editor layout, 3D look,
        // updater plug-in and simulator model.
        .files =
            {
                .document = "Core/2-Documents/Parsers/Documents/hathervane.json",
                .stateTables = "Core/1-Tables/ParameterTables/HathervaneStates.h",
                .editorLayout = "Core/6-Engine/Editor/CompactLayoutHathervane.cpp",
                .look3D = "App/UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Looks/Hathervane3D.cpp",
                .updaterPlugin = "Core/6-Engine/Updater/plugins/hathervane/HathervaneInterface.h",
                .simulatorModel = "tools/pedal-sim/Models.cpp",
                .editor = "Hathervane",
            },

        // How its preset and parameter documents and settings maps read.
        .document =
            {
                .documentName = "hathervane.json",
                .stateReaderName = "Hathervane",
                .engine = {.member = "Ensemble", .read = EngineRead::Word, .words = {"off", "mp", "forte"}},
                .statesMaps = HathervaneStates::statesMaps,
                .statesReverseMaps = HathervaneStates::statesReverseMaps,
            },

        // How its presets are made, filled, exchanged and kept in the history.
        .presets =
            {
                .engineParameter = "Ensemble",
                .engines =
                    {
                        {"off", "O", 0xC8C8D7},
                        {"mp", "M", 0x19A65B},
                        {"forte", "F", 0xE4002B},
                    },
            },

        // What it is as a pedal: its description, its LEDs, what its interface reports.
        .device =
            {
                .describedAs = Hathervane,
                .reservedSlots = {127, 255},
                .minimumFirmware = {1, 24},
                .pollingTargets = {1, 2, 16},
                .ledParameters = {"LED"},
                .engineSelector = "Ensemble",
                .samplePreset = SamplePreset::hathervane,
                .usbPortName = "hathervane",
            },

        // How it is spoken to: what a write becomes, which reads it answers, how it is polled.
        .protocol =
            {
                .keepsSettingsWords = true,
                .expressionsInState = true,
                .expressionParameters = {"Decay", "Pre-Delay", "Tone", "Mod", "Mix"},
                .answersUserRead = true,
                .parameterUnits = {{"Pre-Delay", "ms"}, {"Decay", "s"}},
                .selectsWithLoad = true,
                .currentPresetWrite = CurrentPresetWrite::EachSettingQueued,
                .readsPresetList = true,
                .refreshesSlotInPlace = true,
                .takesStoreObject = false,
                .reselectsAfterRestore = true,
            },

        // What the screens ask of it.
        .screens =
            {
                .pickerPlace = 14,
                .selectsSlotOnPedal = true,
            },

        // How its firmware is updated.
        .firmware =
            {
                .picture = "Hathervane_1901",
                .plugin = "HathervaneInterface",
                .loaderPlugin = "HathervaneBootInterface",
                .builtInIndex = true,
                .oldestOffered = FirmwareFloor{.appMajor = 1, .appMinor = 24, .dspMajor = 0, .dspMinor = 0},
            },
    };
    return profile;
}

} // namespace DC::Profiles
