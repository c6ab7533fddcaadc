#include "Profiles/ModelProfile.h"

#include "ParameterTables/ParrowJQStates.h"

namespace DC::Profiles {

const ModelProfile& parrowJQ()
{
    static const ModelProfile profile{
        .type = ParrowJQ,

        // The files that make the model, beside its profile: its document, state tables, editor layout, 3D layout,
        // updater plug-in and simulator model.
        .files = {},

        // How its preset and parameter documents and settings maps read.
        .document =
            {
                .documentName = "parrow_jq.json",
                .channelEffects = ChannelEffects::ParametersPerEffect,
                .channelEffectTypes = {"SPECTR", "REVERS", "ICE", "LO-FI", "FILTER", "REVERB", "dTAPE", "dBUCK",
                                       "DIGITAL", "DRUM", "OILCAN", "MULTI"},
                .nameInState = true,
                .statesMaps = ParrowJQStates::statesMaps,
                .statesReverseMaps = ParrowJQStates::statesReverseMaps,
            },

        // How its presets are made, filled, exchanged and kept in the history.
        .presets = {},

        // What it is as a pedal: its description, its LEDs, what its interface reports.
        .device =
            {
                .describedAs = ParrowJQ,
                .minimumFirmware = {1, 22},
                .pollingTargets = {1, 2, 1},
                .historyExcluded = {"Param1", "Param2"},
                .engineSelector = "Type encoder",
                .hasInterfaceObserver = true,
                .keepsDisabledExpressions = true,
                .usbPortName = "parrowjq",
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
