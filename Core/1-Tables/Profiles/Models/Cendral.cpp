#include "Profiles/ModelProfile.h"

namespace DC::Profiles {

const ModelProfile& cendral()
{
    static const ModelProfile profile{
        .type = Cendral,

        // The files that make the model, beside its profile: its document, state tables, editor layout, 3D layout,
        // updater plug-in and simulator model.
        .files =
            {
                .document = "Core/2-Documents/Parsers/Documents/cendral.json",
                .editorLayout = "Core/6-Engine/Editor/KavrinthEditorsCendral.cpp",
                .layout3D = "App/UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/"
                            "LayoutFactory3DCendral.cpp",
                .updaterPlugin = "Core/6-Engine/Updater/plugins/Kavrinth/DcBootControl.h",
                .simulatorModel = "tools/pedal-sim/Models.cpp",
                .editor = "Cendral",
            },

        // How its preset and parameter documents and settings maps read.
        .document = {},

        // How its presets are made, filled, exchanged and kept in the history.
        .presets =
            {
                .engineParameter = "Type encoder",
                .engines =
                    {
                        {"Bloom", "B", 0xF07B00},
                        {"Cloud", "C", 0xE4002B},
                        {"Chorale", "C", 0xFF3826},
                        {"Shimmer", "S", 0xF2556F},
                        {"Rubrix", "M", 0xB955F2},
                        {"Nonlinear", "N", 0x705FF0},
                        {"Reflections", "R", 0x0D7BFF},
                        {"Room", "R", 0x00BDF0},
                        {"Hall", "H", 0x03EFB6},
                        {"Plate", "P", 0x19A65B},
                        {"Spring", "S", 0x8BE450},
                        {"Swell", "S", 0xE4D550},
                    },
                .presetsPerBank = 3,
                .image =
                    PresetImageTraits{
                        .product = "Cendral",
                        .knobRow = 0,
                        .knobCount = 8,
                        .time = ImageTime::IntegerGroups,
                        .timeAt = 69,
                        .emptyImage = "62000200453F0063702C255F56290B0C0D0E0F1010050F1E000000000101010101010101"
                                      "00013A01007F3F3F3F3F3F3F3F3F3F3F3F3F3F3F1213141516171801020201010100143C"
                                      "35090C0D0E0F101112131415161718191A1B1C1D1E1F202122232425262728292A2B2C2D"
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
                                      "7F7F7F7F7F7F7F7F7F7F7F7F7F0344454641554C542020202020202020200CF7",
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
                .picture = "Cendral_1203",
                .builtInIndex = true,
                .lateSerialNumberBelow = 10409,
            },
    };
    return profile;
}

} // namespace DC::Profiles
