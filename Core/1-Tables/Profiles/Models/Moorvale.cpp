#include "Profiles/ModelProfile.h"

#include "ParameterTables/MoorvaleStates.h"

namespace DC::Profiles {

const ModelProfile& moorvale()
{
    static const ModelProfile profile{
        .type = Moorvale,

        // The files that make the model, beside its profile: its document, state tables, editor layout, 3D layout,
        // updater plug-in and simulator model.
        .files = {},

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
        .presets = {},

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
        .protocol = {},

        // What the screens ask of it.
        .screens = {},

        // How its firmware is updated.
        .firmware = {},
    };
    return profile;
}

} // namespace DC::Profiles
