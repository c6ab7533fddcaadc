#include "Profiles/ModelProfile.h"

#include "ParameterTables/OsmuthStates.h"

namespace DC::Profiles {

const ModelProfile& osmuth()
{
    static const ModelProfile profile{
        .type = Osmuth,

        // The files that make the model, beside its profile: its document, state tables, editor layout, 3D layout,
        // updater plug-in and simulator model.
        .files = {},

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
        .presets = {},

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
        .protocol = {},

        // What the screens ask of it.
        .screens = {},

        // How its firmware is updated.
        .firmware = {},
    };
    return profile;
}

} // namespace DC::Profiles
