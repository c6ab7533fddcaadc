#include "Profiles/ModelProfile.h"

#include "ParameterTables/DunmarchStates.h"

namespace DC::Profiles {

const ModelProfile& dunmarch()
{
    static const ModelProfile profile{
        .type = Dunmarch,

        // The files that make the model, beside its profile: its document, state tables, editor layout, 3D look,
        // updater plug-in and simulator model.
        .files =
            {
                .document = "Core/2-Documents/Parsers/Documents/dunmarch.json",
                .stateTables = "Core/1-Tables/ParameterTables/DunmarchStates.h",
                .editorLayout = "Core/6-Engine/Editor/CompactLayoutDunmarch.cpp",
                .look3D = "App/UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Looks/Dunmarch3D.cpp",
                .updaterPlugin = "Core/6-Engine/Updater/plugins/dunmarch/DunmarchInterface.h",
                .simulatorModel = "tools/pedal-sim/Models.cpp",
                .editor = "Dunmarch",
            },

        // How its preset and parameter documents and settings maps read.
        .document =
            {
                .documentName = "dunmarch.json",
                .stateReaderName = "Dunmarch",
                .engine = {.member = "Mode", .read = EngineRead::Word, .words = {"a", "b", "c"}},
                .statesMaps = DunmarchStates::statesMaps,
                .statesReverseMaps = DunmarchStates::statesReverseMaps,
                .timeRange = TimeRangeRule::TapeHeadAndMode,
            },

        // How its presets are made, filled, exchanged and kept in the history.
        .presets =
            {
                .engineParameter = "Mode",
                .engines =
                    {
                        {"a", "A", 0xA300F0},
                        {"b", "B", 0x19A65B},
                        {"c", "C", 0xE4002B},
                    },
            },

        // What it is as a pedal: its description, its LEDs, what its interface reports.
        .device =
            {
                .describedAs = Dunmarch,
                .reservedSlots = {127, 255},
                .minimumFirmware = {1, 23},
                .pollingTargets = {1, 2, 16},
                .ledParameters = {"ON LED"},
                .blinkingLeds = {{"TAP LED", 0, 6, 0.0f, 100}},
                .engineSelector = "Mode",
                .hasInterfaceObserver = true,
                .interfaceElements = {"Time", "Bypass"},
                .blinkPeriod = BlinkPeriod::tapeHead,
                .blinkPause = BlinkPause::lastHeadLastMode,
                .samplePreset = SamplePreset::wexley,
                .usbPortName = "dunmarch",
            },

        // How it is spoken to: what a write becomes, which reads it answers, how it is polled.
        .protocol =
            {
                .keepsSettingsWords = true,
                .expressionsInState = true,
                .expressionParameters = {"Time", "Wow & Flutter", "Tape Age", "Repeats", "Spring", "Mix"},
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
                .tapControl = {{"Tap", "Time"}},
                .pickerPlace = 8,
                .selectsSlotOnPedal = true,
            },

        // How its firmware is updated.
        .firmware =
            {
                .picture = "Dunmarch_1702",
                .plugin = "DunmarchInterface",
                .loaderPlugin = "DunmarchBootInterface",
                .builtInIndex = true,
                .oldestOffered = FirmwareFloor{.appMajor = 1, .appMinor = 23, .dspMajor = 0, .dspMinor = 0},
                .portNamePattern = "(dunmarch)",
            },
    };
    return profile;
}

} // namespace DC::Profiles
