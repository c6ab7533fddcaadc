#include "Profiles/ModelProfile.h"

namespace DC::Profiles {

const ModelProfile& parrow()
{
    static const ModelProfile profile{
        .type = Parrow,

        // The files that make the model, beside its profile: its document, state tables, editor layout, 3D layout,
        // updater plug-in and simulator model.
        .files =
            {
                .document = "Core/2-Documents/Parsers/Documents/parrow.json",
                .editorLayout = "Core/6-Engine/Editor/KavrinthEditorsParrow.cpp",
                .layout3D = "App/UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/"
                            "LayoutFactory3DParrow.cpp",
                .updaterPlugin = "Core/6-Engine/Updater/plugins/Kavrinth/DcBootControl.h",
                .simulatorModel = "tools/pedal-sim/Models.cpp",
                .editor = "Parrow",
            },

        // How its preset and parameter documents and settings maps read.
        .document = {},

        // How its presets are made, filled, exchanged and kept in the history.
        .presets =
            {
                .engineParameter = "Type encoder",
                .engines =
                    {
                        {"Reverse", "R", 0xFF3826},
                        {"Ice", "I", 0x00BDF0},
                        {"Duck", "D", 0xF0C91F},
                        {"Swell", "S", 0x8BE450},
                        {"Trem", "T", 0xC49D58},
                        {"Filter", "F", 0xB955F2},
                        {"lo_Fi", "L", 0x0D7BFF},
                        {"dTape", "T", 0xA5A5A6},
                        {"dBucket", "B", 0xF2556F},
                        {"Digital", "D", 0x03EFB6},
                        {"Dual", "D", 0x8BE450},
                        {"Pattern", "P", 0xFF31C5},
                    },
                .presetsPerBank = 2,
                .image =
                    PresetImageTraits{
                        .product = "Parrow",
                        .knobRow = 2,
                        .knobCount = 8,
                        .time = ImageTime::FloatGroups,
                        .timeAt = 65,
                        .emptyImage = "620005003D3867140D00222160690B0C0D0E0F100000001E000101000001010101010101"
                                      "00036A013F3F005A3F3F3F3F3F3F3F3F3F3F3F3F12131415161718010203040506070809"
                                      "0A0B0C0D0E0F101112131415161718191A1B1C1D1E1F202122232425262728292A2B2C2D"
                                      "2E2F303132337F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F"
                                      "7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F"
                                      "7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F"
                                      "7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F"
                                      "7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F"
                                      "7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F"
                                      "7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F"
                                      "7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F"
                                      "7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F"
                                      "7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F"
                                      "7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F"
                                      "7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F"
                                      "7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F"
                                      "7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F"
                                      "7F7F7F7F7F7F7F7F7F7F7F7F7F7F44454641554C5420202020202020202021F7",
                    },
            },

        // What it is as a pedal: its description, its LEDs, what its interface reports.
        .device = {},

        // How it is spoken to: what a write becomes, which reads it answers, how it is polled.
        .protocol = {},

        // What the screens ask of it.
        .screens = {},

        // How its firmware is updated.
        .firmware =
            {
                .picture = "Parrow_1201",
                .builtInIndex = true,
                .lateSerialNumberBelow = 10808,
            },
    };
    return profile;
}

} // namespace DC::Profiles
