#include "Profiles/ModelProfile.h"

#include "ParameterTables/CendralJQStates.h"

namespace DC::Profiles {

const ModelProfile& cendralJQ()
{
    static const ModelProfile profile{
        .type = CendralJQ,

        // The files that make the model, beside its profile: its document, state tables, editor layout, 3D layout,
        // updater plug-in and simulator model.
        .files = {},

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
        .presets = {},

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
        .protocol = {},

        // What the screens ask of it.
        .screens = {},

        // How its firmware is updated.
        .firmware = {},
    };
    return profile;
}

} // namespace DC::Profiles
