#include "Profiles/ModelProfile.h"

#include "ParameterTables/TobbStates.h"

namespace DC::Profiles {

const ModelProfile& tobb()
{
    static const ModelProfile profile{
        .type = Tobb,

        // The files that make the model, beside its profile: its document, state tables, editor layout, 3D look,
        // updater plug-in and simulator model.
        .files =
            {
                .document = "Core/2-Documents/Parsers/Documents/tobb.json",
                .stateTables = "Core/1-Tables/ParameterTables/TobbStates.h",
                .editorLayout = "Core/6-Engine/Editor/CompactLayoutTobb.cpp",
                .look3D = "App/UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Looks/Tobb3D.cpp",
                .updaterPlugin = "Core/6-Engine/Updater/plugins/tobb/TOBBInterface.h",
                .simulatorModel = "tools/pedal-sim/Models.cpp",
                .editor = "Tobb",
            },

        // How its preset and parameter documents and settings maps read.
        .document =
            {
                .documentName = "tobb.json",
                .stateReaderName = "Tobb",
                .engine = {.member = "Type", .read = EngineRead::Word, .words = {"24/96", "adm", "12 bit"}},
                .statesMaps = TobbStates::statesMaps,
                .statesReverseMaps = TobbStates::statesReverseMaps,
            },

        // How its presets are made, filled, exchanged and kept in the history.
        .presets =
            {
                .engineParameter = "Type",
                .engines =
                    {
                        {"24/96", "M", 0xA300F0},
                        {"adm", "A", 0x19A65B},
                        {"12 bit", "H", 0xE4002B},
                    },
            },

        // What it is as a pedal: its description, its LEDs, what its interface reports.
        .device =
            {
                .describedAs = Tobb,
                .reservedSlots = {127, 255},
                .minimumFirmware = {1, 26},
                .pollingTargets = {1, 2, 16},
                .ledParameters = {"ON LED"},
                .blinkingLeds = {{"TAP LED", 0, 6, 0.2f, 0}},
                .engineSelector = "Type",
                .hasInterfaceObserver = true,
                .interfaceElements = {"Time", "Bypass"},
                .blinkPeriod = BlinkPeriod::time,
                .samplePreset = SamplePreset::wexley,
                .usbPortName = "tobb",
            },

        // How it is spoken to: what a write becomes, which reads it answers, how it is polled.
        .protocol =
            {
                .controlChangeWrites = {{"Config", 22}},
                .keepsSettingsWords = true,
                .expressionsInState = true,
                .expressionParameters = {"Time", "Time 2", "Tone", "Mix", "Mix 2", "Repeats"},
                .answersUserRead = true,
                .selectsWithLoad = true,
                .readsPresetList = true,
                .refreshesSlotInPlace = true,
                .fallbackPresetBody =
                    R"("info":{"product":"TOBB","name":"","format":1},"state":{"MIDI Clock":false,"MIDI Expression":true,)"
                    R"("Mix 2":0,"Time 2":127,"Mix":127,"Tone":127,"Repeats":255,"Type":"24/96","Mod":"off","Dry Level":0,)"
                    R"("Delay 2 Repeats":0,"Bypass":false,"Time":800,"Sync / Free":"sync","Config":"series",)"
                    R"("Delay 1 Subdivision":"dot eight","Clock Division":"1","expression":[]})",
                .takesStoreObject = false,
                .reselectsAfterRestore = true,
            },

        // What the screens ask of it.
        .screens =
            {
                .pickerPlace = 9,
                .selectsSlotOnPedal = true,
                .editorSnapsSecondTime = true,
            },

        // How its firmware is updated.
        .firmware =
            {
                .picture = "Tobb_1703",
                .plugin = "TOBBInterface",
                .loaderPlugin = "TOBBBootInterface",
                .builtInIndex = true,
                .oldestOffered = FirmwareFloor{.appMajor = 1, .appMinor = 26, .dspMajor = 0, .dspMinor = 0},
                .portNamePattern = "(tobb)",
            },
    };
    return profile;
}

} // namespace DC::Profiles
