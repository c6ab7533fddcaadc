#include "Profiles/ModelProfile.h"

namespace DC::Profiles {

const ModelProfile& tessaly()
{
    static const ModelProfile profile{
        .type = Tessaly,

        // The files that make the model, beside its profile: its document, state tables, editor layout, 3D layout,
        // updater plug-in and simulator model.
        .files =
            {
                .document = "Core/2-Documents/Parsers/Documents/tessaly.json",
                .editorLayout = "Core/6-Engine/Editor/KavrinthEditorsTessaly.cpp",
                .layout3D = "App/UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/"
                            "LayoutFactory3DTessaly.cpp",
                .updaterPlugin = "Core/6-Engine/Updater/plugins/Kavrinth/DcBootControl.h",
                .simulatorModel = "tools/pedal-sim/Models.cpp",
                .editor = "Tessaly",
            },

        // How its preset and parameter documents and settings maps read.
        .document = {},

        // How its presets are made, filled, exchanged and kept in the history.
        .presets =
            {
                .engineParameter = "Type encoder",
                .engines =
                    {
                        {"Filter", "F", 0xF07B00},
                        {"Formant", "F", 0xE4002B},
                        {"Vintage Trem", "V", 0xFF3826},
                        {"Pattern Trem", "P", 0xF2556F},
                        {"Autoswell", "A", 0xB955F2},
                        {"Destroyer", "D", 0x705FF0},
                        {"Quadrature", "Q", 0x0D7BFF},
                        {"Chorus", "C", 0x00BDF0},
                        {"Flanger", "F", 0x03EFB6},
                        {"Rotary", "R", 0x19A65B},
                        {"Vibe", "V", 0x8BE450},
                        {"Phaser", "P", 0xE4D550},
                    },
                .presetsPerBank = 2,
                .image =
                    PresetImageTraits{
                        .product = "Tessaly",
                        .knobRow = 1,
                        .knobCount = 7,
                        .time = ImageTime::FloatGroups,
                        .timeAt = 69,
                        .documentTimeIsFloatBits = true,
                        .emptyImage = "620005005F1E6501212C524E56290B0C0D0E0F100006050C060202000001020101010101"
                                      "00023F01007F3F3F3F3F3F3F3F3F3F3F3F3F3F3F12131415161718010202030100041C7E"
                                      "1B4B0C0D0E0F101112131415161718191A1B1C1D1E1F202122232425262728292A2B2C2D"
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
                                      "7F7F7F7F7F7F7F7F7F7F7F7F7F0244454641554C5420202020202020202030F7",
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
                .picture = "Tessaly_1202",
                .builtInIndex = true,
                .lateSerialNumberBelow = 10309,
            },
    };
    return profile;
}

} // namespace DC::Profiles
