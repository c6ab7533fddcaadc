#include "Profiles/ModelProfile.h"

#include "ParameterTables/QuorStates.h"

namespace DC::Profiles {

const ModelProfile& quor()
{
    static const ModelProfile profile{
        .type = Quor,

        // The files that make the model, beside its profile: its document, state tables, editor layout, 3D layout,
        // updater plug-in and simulator model.
        .files = {},

        // How its preset and parameter documents and settings maps read.
        .document =
            {
                .documentName = "quor.json",
                .stateReaderName = "Quor",
                .engine = {.member = "Ramp", .read = EngineRead::Word, .words = {"slow", "med", "fast"}},
                .statesMaps = QuorStates::statesMaps,
                .statesReverseMaps = QuorStates::statesReverseMaps,
            },

        // How its presets are made, filled, exchanged and kept in the history.
        .presets = {},

        // What it is as a pedal: its description, its LEDs, what its interface reports.
        .device =
            {
                .describedAs = Quor,
                .reservedSlots = {127, 255},
                .minimumFirmware = {1, 19},
                .pollingTargets = {1, 2, 16},
                .ledParameters = {"ON LED"},
                .engineSelector = "Ramp",
                .hasInterfaceObserver = true,
                .interfaceElements = {"Slow / Fast", "Bypass"},
                .samplePreset = SamplePreset::wexley,
                .noPedalObject = true,
                .usbPortName = "quor",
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
