#include "Profiles/ModelProfile.h"

#include "ParameterTables/WexleyStates.h"

namespace DC::Profiles {

const ModelProfile& wexley()
{
    static const ModelProfile profile{
        .type = Wexley,

        // The files that make the model, beside its profile: its document, state tables, editor layout, 3D look,
        // updater plug-in and simulator model.
        .files =
            {
                .document = "Core/2-Documents/Parsers/Documents/wexley.json",
                .stateTables = "Core/1-Tables/ParameterTables/WexleyStates.h",
                .editorLayout = "Core/6-Engine/Editor/CompactLayoutWexley.cpp",
                .look3D = "App/UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Looks/Wexley3D.cpp",
                .updaterPlugin = "Core/6-Engine/Updater/plugins/wexley/WexleyInterface.h",
                .simulatorModel = "tools/pedal-sim/Models.cpp",
                .editor = "Wexley",
            },

        // How its preset and parameter documents and settings maps read.
        .document =
            {
                .documentName = "wexley.json",
                .stateReaderName = "Wexley",
                .engine = {.member = "Tremolo Type",
                           .read = EngineRead::Word,
                           .words = {"61 harm", "63 tube", "65 photo"}},
                .statesMaps = WexleyStates::statesMaps,
                .statesReverseMaps = WexleyStates::statesReverseMaps,
            },

        // How its presets are made, filled, exchanged and kept in the history.
        .presets =
            {
                .engineParameter = "Tremolo Type",
                .engines =
                    {
                        {"harm", "H", 0xA300F0},
                        {"tube", "T", 0x19A65B},
                        {"photo", "P", 0xE4002B},
                    },
            },

        // What it is as a pedal: its description, its LEDs, what its interface reports.
        .device =
            {
                .describedAs = Wexley,
                .reservedSlots = {127, 255},
                .minimumFirmware = {1, 21},
                .pollingTargets = {1, 2, 16},
                .ledParameters = {"Reverb ON LED"},
                .blinkingLeds = {{"Tremolo ON LED", 0, 6, 0.5f, 0}},
                .engineSelector = "Tremolo Type",
                .hasInterfaceObserver = true,
                .interfaceElements = {"Bypass Tremolo", "Bypass Reverb"},
                .blinkPeriod = BlinkPeriod::speed,
                .blinkPause = BlinkPause::tremoloBypassed,
                .samplePreset = SamplePreset::wexley,
                .usbPortName = "wexley",
            },

        // How it is spoken to: what a write becomes, which reads it answers, how it is polled.
        .protocol =
            {
                .keepsSettingsWords = true,
                .expressionsInState = true,
                .expressionParameters = {"Intensity", "Speed", "Mix", "Color", "Decay"},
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
                .pickerPlace = 13,
                .selectsSlotOnPedal = true,
            },

        // How its firmware is updated.
        .firmware =
            {
                .picture = "Wexley_1707",
                .plugin = "WexleyInterface",
                .loaderPlugin = "WexleyBootInterface",
                .builtInIndex = true,
                .oldestOffered = FirmwareFloor{.appMajor = 1, .appMinor = 21, .dspMajor = 0, .dspMinor = 0},
                .portNamePattern = "(wexley)",
            },
    };
    return profile;
}

} // namespace DC::Profiles
