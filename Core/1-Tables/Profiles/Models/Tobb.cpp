#include "Profiles/ModelProfile.h"

namespace DC::Profiles {

const ModelProfile& tobb()
{
    static const ModelProfile profile{
        .type = Tobb,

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
                .controlChangeWrites = {{"Config", 22}},
                .keepsSettingsWords = true,
                .expressionsInState = true,
                .expressionParameters = {"Time", "Time 2", "Tone", "Mix", "Mix 2", "Repeats"},
                .answersUserRead = true,
                .selectsWithLoad = true,
                .readsPresetList = true,
                .refreshesSlotInPlace = true,
                .fallbackPresetBody =
                    R"("info":{"product":"TOBB","name":"","format":1},"state":{"MIDI Clock":false,"MIDI Expression":true,)"
                    R"("Mix 2":0,"Time 2":127,"Mix":127,"Tone":127,"Repeats":255,"Type":"24/96","Mod":"off","Dry Level":0,)"
                    R"("Delay 2 Repeats":0,"Bypass":false,"Time":800,"Sync / Free":"sync","Config":"series",)"
                    R"("Delay 1 Subdivision":"dot eight","Clock Division":"1","expression":[]})",
                .takesStoreObject = false,
                .reselectsAfterRestore = true,
            },

        // What the screens ask of it.
        .screens = {},

        // How its firmware is updated.
        .firmware = {},
    };
    return profile;
}

} // namespace DC::Profiles
