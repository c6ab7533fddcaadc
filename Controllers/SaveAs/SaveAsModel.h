#pragma once

#include "Controllers/Common/PresetLibraryModel.h"
#include "DeviceManager/Device/Source.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Preset;
class PedalPreset;
namespace DC {
class Pedal;
}

// One save request: the name, where it goes (library or pedal) and the chosen
// row of that storage's list.
struct PresetSaveInfo {
    PresetSaveInfo(Source where, std::string saveName) : name(std::move(saveName)), source(where) {}

    std::string name;
    Source source;
    std::int32_t index = -1;
};

// What the save-as sheet offers, gathered when it asks for its first model.
struct SaveAsModel {
    std::shared_ptr<DC::Pedal> device;
    // A copy of the device's current preset at that moment; may be empty.
    std::shared_ptr<Preset> currentPreset;
    // The model's pedal folder under a root of the sheet's own, and the bin.
    PresetLibraryModel libraryModel;
    // The library's own root, which a new pedal folder joins.
    std::shared_ptr<PresetList::Node> libraryRoot;
    // The pedal's slots in slot order; a position may be empty.
    std::vector<std::shared_ptr<PedalPreset>> devicePresets;
    PresetSaveInfo saveInfo{Source::APP, "New preset"};
};
