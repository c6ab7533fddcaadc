#include "Profiles/ModelProfile.h"

#include "ParameterTables/MoorvaleStates.h"

namespace DC::Profiles {

const ModelProfile& moorvale()
{
    static const ModelProfile profile{
        .type = Moorvale,

        // The files that make the model, beside its profile: its document, state tables, editor layout, 3D look,
        // updater plug-in and simulator model.
        .files =
            {
                .document = "Core/2-Documents/Parsers/Documents/moorvale.json",
                .stateTables = "Core/1-Tables/ParameterTables/MoorvaleStates.h",
                .editorLayout = "Core/6-Engine/Editor/CompactLayoutMoorvale.cpp",
                .look3D = "App/UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Looks/Moorvale3D.cpp",
                .updaterPlugin = "Core/6-Engine/Updater/plugins/moorvale/MoorvaleInterface.h",
                .simulatorModel = "tools/pedal-sim/Models.cpp",
                .editor = "Moorvale",
            },

        // How its preset and parameter documents and settings maps read.
        .document =
            {
                .documentName = "moorvale.json",
                .stateReaderName = "Moorvale",
                .engine = {.member = "Verb", .read = EngineRead::Word, .words = {"plate", "room", "spring"}},
                .statesMaps = MoorvaleStates::statesMaps,
                .statesReverseMaps = MoorvaleStates::statesReverseMaps,
            },

        // How its presets are made, filled, exchanged and kept in the history.
        .presets =
            {
                .engineParameter = "Verb",
                .engines =
                    {
                        {"plate", "P", 0xA300F0},
                        {"room", "R", 0x19A65B},
                        {"spring", "S", 0xE4002B},
                    },
            },

        // What it is as a pedal: its description, its LEDs, what its interface reports.
        .device =
            {
                .describedAs = Moorvale,
                .reservedSlots = {127, 255},
                .minimumFirmware = {1, 20},
                .pollingTargets = {1, 2, 16},
                .ledParameters = {"FAV LED", "ON LED"},
                .engineSelector = "Verb",
                .hasInterfaceObserver = true,
                .samplePreset = SamplePreset::wexley,
                .usbPortName = "moorvale",
            },

        // How it is spoken to: what a write becomes, which reads it answers, how it is polled.
        .protocol =
            {
                .controlChangeWrites = {{"Verb", 11, ControlChangeWrite::Value::PlusOne},
                                        {"Mod", 15, ControlChangeWrite::Value::PlusOne}},
                .keepsSettingsWords = true,
                .expressionsInState = true,
                .expressionParameters = {"Decay", "Low", "Pre-Delay", "High", "Shimmer", "Mix"},
                .interfaceButtons = {{"FAV", 27}},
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
                .pickerPlace = 12,
                .selectsSlotOnPedal = true,
            },

        // How its firmware is updated.
        .firmware =
            {
                .picture = "Moorvale_1706",
                .plugin = "MoorvaleInterface",
                .loaderPlugin = "MoorvaleBootInterface",
                .builtInIndex = true,
                .oldestOffered = FirmwareFloor{.appMajor = 1, .appMinor = 20, .dspMajor = 0, .dspMinor = 0},
                .portNamePattern = "(moorvale)",
            },
    };
    return profile;
}

} // namespace DC::Profiles
