#include "Profiles/ModelProfile.h"

namespace DC::Profiles {

const ModelProfile& cendralJQ()
{
    static const ModelProfile profile{
        .type = CendralJQ,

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
        .screens = {},

        // How its firmware is updated.
        .firmware = {},
    };
    return profile;
}

} // namespace DC::Profiles
