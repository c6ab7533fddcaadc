#include "Profiles/ModelProfile.h"

#include "ParameterTables/HathervaneStates.h"

namespace DC::Profiles {

const ModelProfile& hathervane()
{
    static const ModelProfile profile{
        .type = Hathervane,

        // The files that make the model, beside its profile: its document, state tables, editor layout, 3D layout,
        // updater plug-in and simulator model.
        .files = {},

        // How its preset and parameter documents and settings maps read.
        .document =
            {
                .documentName = "hathervane.json",
                .stateReaderName = "Hathervane",
                .engine = {.member = "Ensemble", .read = EngineRead::Word, .words = {"off", "mp", "forte"}},
                .statesMaps = HathervaneStates::statesMaps,
                .statesReverseMaps = HathervaneStates::statesReverseMaps,
            },

        // How its presets are made, filled, exchanged and kept in the history.
        .presets = {},

        // What it is as a pedal: its description, its LEDs, what its interface reports.
        .device =
            {
                .describedAs = Hathervane,
                .reservedSlots = {127, 255},
                .minimumFirmware = {1, 24},
                .pollingTargets = {1, 2, 16},
                .ledParameters = {"LED"},
                .engineSelector = "Ensemble",
                .samplePreset = SamplePreset::hathervane,
                .usbPortName = "hathervane",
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
