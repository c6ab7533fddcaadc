#include "Profiles/ModelProfile.h"

namespace DC::Profiles {

const ModelProfile& tessaly()
{
    static const ModelProfile profile{
        .type = Tessaly,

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
                .knobAssignments =
                    {
                        {0, {"48", "49", "52", "50", "51", "69", "21", "22"}},
                        {1, {"65", "66", "67", "115", "21", "22"}},
                        {2, {"31", "32", "21", "22"}},
                        {3, {"113", "105", "106", "107", "108", "109", "110", "111", "112", "114", "21", "22"}},
                        {4, {"57", "58", "21", "22"}},
                        {5, {"59", "61", "62", "63", "64", "21", "22"}},
                        {6, {"53", "54", "56", "55", "21", "22"}},
                        {7, {"28", "29", "30", "21", "22"}},
                        {8, {"24", "25", "26", "21", "22"}},
                        {9, {"34", "35", "36", "37", "39", "21", "22"}},
                        {10, {"40", "41", "42", "43", "21", "22"}},
                        {11, {"44", "45", "46", "68", "47", "21", "22"}},
                    },
                .readsCurrentStateAsSlot = true,
                .displayModes = {{"BPM", DisplayShows::Tempo, 0, {0, 1, 0}, true},
                                 {"Hz", DisplayShows::Hertz, 1, {1, 0, 1}, true},
                                 {"NAME"}},
            },

        // What the screens ask of it.
        .screens = {},

        // How its firmware is updated.
        .firmware = {},
    };
    return profile;
}

} // namespace DC::Profiles
