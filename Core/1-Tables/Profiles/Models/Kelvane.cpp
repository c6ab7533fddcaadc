#include "Profiles/ModelProfile.h"

namespace DC::Profiles {

const ModelProfile& kelvane()
{
    static const ModelProfile profile{
        .type = Kelvane,

        // The files that make the model, beside its profile: its document, state tables, editor layout, 3D look,
        // updater plug-in and simulator model.
        .files =
            {
                .updaterPlugin = "Core/6-Engine/Updater/plugins/kelvane/KelvaneInterface.h",
                .simulatorModel = "tools/pedal-sim/Models.cpp",
            },

        // How its preset and parameter documents and settings maps read.
        .document = {},

        // How its presets are made, filled, exchanged and kept in the history.
        .presets = {},

        // What it is as a pedal: its description, its LEDs, what its interface reports.
        .device =
            {
                .hasInterfaceObserver = true,
            },

        // How it is spoken to: what a write becomes, which reads it answers, how it is polled.
        .protocol = {},

        // What the screens ask of it.
        .screens = {},

        // How its firmware is updated.
        .firmware =
            {
                .picture = "Kelvane_1502",
                .plugin = "KelvaneInterface",
                .loaderPlugin = "KelvaneBootInterface",
                .euroRack = true,
                .dspVersion = true,
            },
    };
    return profile;
}

} // namespace DC::Profiles
