/*
 * Builds the trait table of the CendralJQ, a two-channel model whose effect types share their
 * parameter names, and returns the same object on every call. The channel effect types and the
 * preset engines list the same twelve effects in the same order, one in capitals and one as
 * captions, so a position means the same effect in both. Its settings words come from state tables
 * reached through two functions, one for each direction.
 */
#include "Profiles/ModelProfile.h"

#include "ParameterTables/CendralJQStates.h"

namespace DC::Profiles {

// Engine numbers are not interchangeable with the Cendral's: Bloom is 3 here and 0 there. The
// colours follow the position and not the effect, so the two models' colour lists are identical
// while Bloom's own colour differs. "FEEDBACK" and "SIZE" are kept absolute in the state and must
// not be looked up under a channel's effect type.
const ModelProfile& cendralJQ()
{
    // A polling cycle sends three requests, to targets 1, 2 and 1 again, so target 1 is asked
    // twice as often. The update limit of 2.12 stands in two places, as the minimum firmware and
    // as the oldest version offered for installing; raising just the first could demand an update
    // while older versions are still offered. The seven expression parameters appear once per
    // channel, under "[1]" and "[2]", fourteen in all. An expression turned off stays in the live
    // state with heel and toe at -1, which marks it as off and is not a position.
    static const ModelProfile profile{
        .type = CendralJQ,

        // The files that make the model, beside its profile: its document, state tables, editor layout, 3D look,
        // updater plug-in and simulator model.
        .files =
            {
                .document = "Core/2-Documents/Parsers/Documents/cendral_jq.json",
                .stateTables = "Core/1-Tables/ParameterTables/CendralJQStates.h",
                .editorLayout = "Core/6-Engine/Editor/CendralJQEditor.cpp",
                .look3D = "App/UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Looks/CendralJQ3D.cpp",
                .updaterPlugin = "Core/6-Engine/Updater/plugins/cendraljq/CendralJQInterface.h",
                .simulatorModel = "tools/pedal-sim/Models.cpp",
                .editor = "CendralJQ",
            },

        // How its preset and parameter documents and settings maps read.
        .document =
            {
                .documentName = "cendral_jq.json",
                .channelEffects = ChannelEffects::SharedParameters,
                .channelEffectTypes = {"IMPULSE", "CLOUD", "SHIMMER", "BLOOM", "CHORALE", "RUBRIX", "NONLINEAR", "ROOM",
                                       "HALL", "CHAMBER", "PLATE", "SPRING"},
                .absoluteParameterNames = {"FEEDBACK", "SIZE"},
                .statesMaps = CendralJQStates::statesMaps,
                .statesReverseMaps = CendralJQStates::statesReverseMaps,
            },

        // How its presets are made, filled, exchanged and kept in the history.
        .presets =
            {
                .engineParameter = "TYPE",
                .engines =
                    {
                        {"Impulse", "I", 0xF07B00},
                        {"Cloud", "C", 0xE4002B},
                        {"Shimmer", "S", 0xFF3826},
                        {"Bloom", "B", 0xF2556F},
                        {"Chorale", "C", 0xB955F2},
                        {"Rubrix", "M", 0x705FF0},
                        {"Nonlinear", "N", 0x0D7BFF},
                        {"Room", "R", 0x00BDF0},
                        {"Hall", "H", 0x03EFB6},
                        {"Chamber", "C", 0x19A65B},
                        {"Plate", "P", 0x8BE450},
                        {"Spring", "S", 0xE4D550},
                    },
                .fill = PresetFill::ChannelMembers,
                .impulses = true,
                .presetsPerBank = 2,
            },

        // What it is as a pedal: its description, its LEDs, what its interface reports.
        .device =
            {
                .describedAs = CendralJQ,
                .minimumFirmware = {2, 12},
                .pollingTargets = {1, 2, 1},
                .historyExcluded = {"Param1", "Param2"},
                .engineSelector = "Type encoder",
                .hasInterfaceObserver = true,
                .reportsImpulsePaths = true,
                .keepsDisabledExpressions = true,
                .usbPortName = "cendraljq",
            },

        // How it is spoken to: what a write becomes, which reads it answers, how it is polled.
        .protocol =
            {
                .keepsSettingsWords = true,
                .expressionParameters = {"[1]Decay", "[1]Pre-Delay", "[1]Mix", "[1]Tone", "[1]Param1", "[1]Param2",
                                         "[1]Mod", "[2]Decay", "[2]Pre-Delay", "[2]Mix", "[2]Tone", "[2]Param1",
                                         "[2]Param2", "[2]Mod"},
                .interfaceButtons = {{"A", 80, InterfaceButton::Kind::ChannelButton},
                                     {"B", 81, InterfaceButton::Kind::ChannelButton},
                                     {"INFINITE", 82, InterfaceButton::Kind::ChannelButton}},
                .readsPresetList = true,
                .refreshesSlotInPlace = true,
                .writableFrom = FirmwareRelease{1, 83, true},
                .streamsPresetsFrom = FirmwareRelease{1, 82, false},
                .takesStoreObject = false,
                .programChangeAfterRestore = true,
                .hasFileSystem = true,
                .pollsImpulsePaths = true,
            },

        // What the screens ask of it.
        .screens =
            {
                .pickerPlace = 0,
                .selectsSlotOnPedal = true,
                .topPanelShowsPedalSlots = true,
                .newerFirmwareByBeta = true,
                .managesImpulses = true,
            },

        // How its firmware is updated.
        .firmware =
            {
                .picture = "CendralJQ_1801",
                .plugin = "CendralJQInterface",
                .loaderPlugin = "CendralJQBootInterface",
                .builtInIndex = true,
                .indexName = "CendralJQ",
                .oldestOffered = FirmwareFloor{.appMajor = 2, .appMinor = 12, .dspMajor = 0, .dspMinor = 0},
                .portNamePattern = "cendraljq",
                .needsOwnPort = true,
                .rechunkFromRevision = 157,
            },
    };
    // Both port names are in lower case because they are matched against lower-case text; a
    // capital letter in either would keep the pedal from being found by its port. The index name,
    // by contrast, keeps its capitals, as it goes into the server address.
    return profile;
}

} // namespace DC::Profiles
