/*
 * Builds a preset tree of a chosen size in memory for benchmarks to work on. Each call makes new
 * nodes and presets, reached from the returned root, and the content depends only on the requested
 * count, so runs can be compared.
 */
#pragma once

#include "DataManager/PresetList/PresetList.h"
#include "Models/DCPreset.h"

#include <array>
#include <memory>
#include <string>

namespace BenchLibrary {

// A library of `presets` presets (50,000 unless asked) in user folders of 25
// under four pedal folders (2,000 folders for 50,000), every folder open;
// names and engines vary from preset to preset.
inline PresetList::NodePtr presetLibrary(int presets = 50000)
{
    // Integer division rounds down to whole folders: 50,000 gives 500 a pedal, 1,030 gives 10 and
    // so 1,000 presets, and fewer than 100 leaves the pedal folders empty.
    const int foldersPerPedal = presets / 25 / 4;
    static const std::array<const char*, 8> words{"Lead",  "Delay", "Ambient",  "Dual Delay",
                                                  "Clean", "Hall",  "Slapback", "Shimmer"};
    static const std::array<DC::DeviceType, 4> models{DC::Osmuth, DC::Parrow, DC::Cendral, DC::Nimbrel};
    auto root = std::make_shared<PresetList::Node>();
    int number = 0;
    for (const DC::DeviceType model : models) {
        auto pedal = std::make_shared<PresetList::FolderNode>(model);
        pedal->isFolded = false;
        root->addChild(pedal);
        for (int f = 0; f < foldersPerPedal; ++f) {
            auto folder = std::make_shared<PresetList::FolderNode>("Set " + std::to_string(f));
            folder->isFolded = false;
            pedal->addChild(folder);
            // The number runs on across folders and pedals, which keeps preset names unique: 25,
            // the first in the second folder, becomes "Delay 25" with engine 1.
            for (int p = 0; p < 25; ++p, ++number) {
                auto preset = std::make_shared<Preset>();
                preset->setName(std::string(words[static_cast<std::size_t>(number) % words.size()]) + " " +
                                    std::to_string(number),
                                false);
                preset->deviceType = model;
                preset->engine = number % 3;
                folder->addChild(std::make_shared<PresetList::PresetNode>(preset));
            }
        }
    }
    return root;
}

} // namespace BenchLibrary
