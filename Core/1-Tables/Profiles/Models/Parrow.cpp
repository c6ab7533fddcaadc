#include "Profiles/ModelProfile.h"

namespace DC::Profiles {

const ModelProfile& parrow()
{
    static const ModelProfile profile{
        .type = Parrow,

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
                .ignoresKnobReports = true,
                .alternateTimeTables = {{0, "58", 20}, {1, "45", 21}},
                .timeFormatOffset = 14,
                .imageTime = ImageTimeField::EarlyPackedSingle,
                .displayModes = {{"BPM", DisplayShows::Tempo, 1, {1, 0, 1}, true},
                                 {"MS", DisplayShows::Milliseconds, 0, {0, 1, 0}, true},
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
