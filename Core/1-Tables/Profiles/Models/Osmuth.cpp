#include "Profiles/ModelProfile.h"

#include "ParameterTables/OsmuthStates.h"

namespace DC::Profiles {

const ModelProfile& osmuth()
{
    static const ModelProfile profile{
        .type = Osmuth,

        // The files that make the model, beside its profile: its document, state tables, editor layout, 3D look,
        // updater plug-in and simulator model.
        .files =
            {
                .document = "Core/2-Documents/Parsers/Documents/osmuth.json",
                .stateTables = "Core/1-Tables/ParameterTables/OsmuthStates.h",
                .editorLayout = "Core/6-Engine/Editor/CompactLayoutOsmuth.cpp",
                .look3D = "App/UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Looks/Osmuth3D.cpp",
                .updaterPlugin = "Core/6-Engine/Updater/plugins/osmuth/OsmuthInterface.h",
                .simulatorModel = "tools/pedal-sim/Models.cpp",
                .editor = "Osmuth",
            },

        // How its preset and parameter documents and settings maps read.
        .document =
            {
                .documentName = "osmuth.json",
                .stateReaderName = "Osmuth",
                .engine = {.member = "Amp", .read = EngineRead::Word, .words = {"round", "chime", "punch"}},
                .statesMaps = OsmuthStates::statesMaps,
                .statesReverseMaps = OsmuthStates::statesReverseMaps,
            },

        // How its presets are made, filled, exchanged and kept in the history.
        .presets =
            {
                .engineParameter = "Amp",
                .engines =
                    {
                        {"Round", "R", 0xA300F0},
                        {"Chime", "C", 0x19A65B},
                        {"Punch", "P", 0xE4002B},
                    },
                .fill = PresetFill::StateMembers,
                .builtInPresets = true,
            },

        // What it is as a pedal: its description, its LEDs, what its interface reports.
        .device =
            {
                .describedAs = Osmuth,
                .liveStateIndex = 300,
                .reservedSlots = {127, 255},
                .minimumFirmware = {1, 33},
                .pollingTargets = {1, 2, 16, 17},
                .ledParameters = {"FAV LED", "ON LED", "TAP ON"},
                .engineSelector = "Amp",
                .hasInterfaceObserver = true,
                .ledStatesShownByTrim = true,
                .usbPortName = "osmuth",
            },

        // How it is spoken to: what a write becomes, which reads it answers, how it is polled.
        .protocol =
            {
                .bareSettingsPayload = true,
                .expressionParameters = {"Drive", "Level", "Bass", "Middle", "Treble", "Room"},
                .interfaceButtons = {{"FAV", 27}},
                .selectsWithLoad = true,
                .settingsAfterLoad = {{"Amp Disable"},
                                      {"MIDI Expression Enable", SettingAfterLoad::Kind::Switch},
                                      {"MIDI Vol Pedal Posn"}},
                .currentPresetWrite = CurrentPresetWrite::EachSettingWaited,
                .readsPresetList = true,
                .refreshesSlotInPlace = true,
                .reselectsAfterRestore = true,
            },

        // What the screens ask of it.
        .screens =
            {
                .foldedControl = {{"Cab", "amp", 3}},
                .pickerPlace = 4,
                .selectsSlotOnPedal = true,
            },

        // How its firmware is updated.
        .firmware =
            {
                .picture = "Osmuth_1303",
                .plugin = "OsmuthInterface",
                .loaderPlugin = "Boot43Interface",
                .dspVersion = true,
                .builtInIndex = true,
                .oldestOffered = FirmwareFloor{.appMajor = 1, .appMinor = 33, .dspMajor = 1, .dspMinor = 33},
                .portNamePattern = "(osmuth)",
            },
    };
    return profile;
}

} // namespace DC::Profiles
