#include "Profiles/ModelProfile.h"

namespace DC::Profiles {

const ModelProfile& cendral()
{
    static const ModelProfile profile{
        .type = Cendral,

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
                        {0, {"31", "32", "30", "23", "22", "70"}},
                        {1, {"38", "37", "23", "22", "70"}},
                        {2, {"33", "34", "23", "22", "70"}},
                        {3, {"25", "26", "27", "28", "24", "23", "22", "70"}},
                        {4, {"55", "56", "57", "54", "23", "22", "70"}},
                        {5, {"44", "46", "45", "47", "48", "43", "23", "22", "70"}},
                        {6, {"52", "50", "49", "51", "23", "22", "70"}},
                        {7, {"61", "59", "58", "23", "22", "70"}},
                        {8, {"39", "42", "40", "23", "22", "70"}},
                        {9, {"69", "68", "23", "22", "70"}},
                        {10, {"64", "63", "62", "23", "22", "70"}},
                        {11, {"65", "66", "67", "23", "22", "70"}},
                    },
                .slotsPerBank = 3,
                .readsCurrentStateAsSlot = true,
                .imageTime = ImageTimeField::Whole,
                .displayModes = {{"TIME", DisplayShows::Seconds, 0, {1, 0, 1}}, {"NAME"}},
            },

        // What the screens ask of it.
        .screens = {},

        // How its firmware is updated.
        .firmware = {},
    };
    return profile;
}

} // namespace DC::Profiles
