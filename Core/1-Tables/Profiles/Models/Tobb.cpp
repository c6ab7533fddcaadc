#include "Profiles/ModelProfile.h"

#include "ParameterTables/TobbStates.h"

namespace DC::Profiles {

const ModelProfile& tobb()
{
    static const ModelProfile profile{
        .type = Tobb,

        // The files that make the model, beside its profile: its document, state tables, editor layout, 3D layout,
        // updater plug-in and simulator model.
        .files = {},

        // How its preset and parameter documents and settings maps read.
        .document =
            {
                .documentName = "tobb.json",
                .stateReaderName = "Tobb",
                .engine = {.member = "Type", .read = EngineRead::Word, .words = {"24/96", "adm", "12 bit"}},
                .statesMaps = TobbStates::statesMaps,
                .statesReverseMaps = TobbStates::statesReverseMaps,
            },

        // How its presets are made, filled, exchanged and kept in the history.
        .presets = {},

        // What it is as a pedal: its description, its LEDs, what its interface reports.
        .device =
            {
                .describedAs = Tobb,
                .reservedSlots = {127, 255},
                .minimumFirmware = {1, 26},
                .pollingTargets = {1, 2, 16},
                .ledParameters = {"ON LED"},
                .blinkingLeds = {{"TAP LED", 0, 6, 0.2f, 0}},
                .engineSelector = "Type",
                .hasInterfaceObserver = true,
                .interfaceElements = {"Time", "Bypass"},
                .blinkPeriod = BlinkPeriod::time,
                .samplePreset = SamplePreset::wexley,
                .usbPortName = "tobb",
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
