#include "Profiles/ModelProfile.h"

#include "ParameterTables/RuvennaStates.h"
#include "ParameterTables/TimeMappings.h"

namespace DC::Profiles {

const ModelProfile& ruvenna()
{
    static const ModelProfile profile{
        .type = Ruvenna,

        // The files that make the model, beside its profile: its document, state tables, editor layout, 3D layout,
        // updater plug-in and simulator model.
        .files = {},

        // How its preset and parameter documents and settings maps read.
        .document =
            {
                .documentName = "ruvenna.json",
                .stateReaderName = "Ruvenna",
                .engine = {.member = "Type", .read = EngineRead::Word, .words = {"Drum", "Tape", "Studio"}},
                .statesMaps = RuvennaStates::statesMaps,
                .statesReverseMaps = RuvennaStates::statesReverseMaps,
                .timeRange = TimeRangeRule::SettingTable,
                .timeSetting = "speed",
                .timeTables = {{0, Mappings::timeMaping_399to3999},
                               {1, Mappings::timeMaping_199to1999},
                               {2, Mappings::timeMaping_99to999}},
            },

        // How its presets are made, filled, exchanged and kept in the history.
        .presets = {},

        // What it is as a pedal: its description, its LEDs, what its interface reports.
        .device = {},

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
