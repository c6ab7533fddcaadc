#pragma once

#include "Registry/DeviceType.h"
#include "DeviceManager/Device/Pedal.h"
#include "Models/PedalPreset.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// What the pedal preset list shows: the device whose slots it lists, one
// entry per listed slot (an entry may be empty), the model's favourite slots,
// whether the device is still loading its list, the paste scratch list (only
// while a paste runs) and the slots each device is reading or writing.
struct PedalPresetsModel {
    using DevicePtr = std::shared_ptr<DC::Pedal>;
    using Slots = std::vector<std::shared_ptr<PedalPreset>>;
    using SlotStates = std::map<std::int32_t, PresetState>;

    DevicePtr device;
    Slots presets;
    std::map<std::int32_t, DC::DCFavoriteSlot> favoriteSlots;
    bool isLoading = false;
    // Why a read of the list stopped short ("Read failed: the pedal was
    // disconnected"); empty while none did.
    std::string loadingFailure;
    std::vector<std::shared_ptr<Preset>> pasteBuffer;
    std::map<DevicePtr, SlotStates> presetStates;
};
