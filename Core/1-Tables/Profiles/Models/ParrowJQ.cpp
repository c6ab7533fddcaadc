#include "Profiles/ModelProfile.h"

namespace DC::Profiles {

const ModelProfile& parrowJQ()
{
    static const ModelProfile profile{
        .type = ParrowJQ,

        // The files that make the model, beside its profile: its document, state tables, editor layout, 3D layout,
        // updater plug-in and simulator model.
        .files = {},

        // How its preset and parameter documents and settings maps read.
        .document = {},

        // How its presets are made, filled, exchanged and kept in the history.
        .presets = {},

        // What it is as a pedal: its description, its LEDs, what its interface reports.
        .device = {},

        // How it is spoken to: what a write becomes, which reads it answers, how it is polled.
        .protocol =
            {
                .keepsSettingsWords = true,
                .expressionParameters = {"[1]Time", "[1]Repeats", "[1]Filter", "[1]Grit", "[1]Param1", "[1]Param2",
                                         "[1]Mix", "[2]Time", "[2]Repeats", "[2]Filter", "[2]Grit", "[2]Param1",
                                         "[2]Param2", "[2]Mix"},
                .readsPresetList = true,
                .refreshesSlotInPlace = true,
                .keepsDuplicateNames = true,
                .writableFrom = FirmwareRelease{0, 0, true},
                .takesStoreObject = false,
                .pollingIgnores = {"preset dirty", "active channel", "preset number"},
                .roundsPolledTime = true,
            },

        // What the screens ask of it.
        .screens = {},

        // How its firmware is updated.
        .firmware = {},
    };
    return profile;
}

} // namespace DC::Profiles
