#include "Profiles/ModelProfile.h"

namespace DC::Profiles {

const ModelProfile& halvorn()
{
    static const ModelProfile profile{
        .type = Halvorn,

        // The files that make the model, beside its profile: its document, state tables, editor layout, 3D look,
        // updater plug-in and simulator model.
        .files =
            {
                .document = "Core/2-Documents/Parsers/Documents/halvorn.json",
                .look3D = "App/UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Looks/Halvorn3D.cpp",
                .updaterPlugin = "Core/6-Engine/Updater/plugins/halvorn/HalvornInterface.h",
                .simulatorModel = "tools/pedal-sim/Models.cpp",
            },

        // How its preset and parameter documents and settings maps read.
        .document =
            {
                .documentName = "halvorn.json",
                .engine = {.member = "shape", .read = EngineRead::Number},
            },

        // How its presets are made, filled, exchanged and kept in the history.
        .presets =
            {
                .engineParameter = "Shape",
                .engines =
                    {
                        {"Triangle", "T", 0xA300F0},
                        {"Squared", "Q", 0x19A65B},
                        {"Saw", "S", 0x8BD550},
                        {"Backward Saw", "B", 0xF08200},
                        {"Random", "R", 0xE4002B},
                        {"Env", "E", 0x00C5F0},
                    },
            },

        // What it is as a pedal: its description, its LEDs, what its interface reports.
        .device =
            {
                .describedAs = Halvorn,
                .reservedSlots = {127, 255},
                .minimumFirmware = {1, 22},
                .pollingTargets = {1, 2},
                .hasInterfaceObserver = true,
                .samplePreset = SamplePreset::halvorn,
                .usbPortName = "halvorn",
            },

        // How it is spoken to: what a write becomes, which reads it answers, how it is polled.
        .protocol =
            {
                .readsPresetList = true,
            },

        // What the screens ask of it.
        .screens =
            {
                .pickerPlace = 6,
            },

        // How its firmware is updated.
        .firmware =
            {
                .picture = "Halvorn_1305",
                .plugin = "HalvornInterface",
                .loaderPlugin = "Boot45Interface",
                .dspVersion = true,
            },
    };
    return profile;
}

} // namespace DC::Profiles
