#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace DefaultLegacyPreset {

// One field copied from a short preset message into the full image; offsets
// count from the start of the system-exclusive message.
struct PresetMap {
    std::string name;
    std::int32_t shortOffset;
    std::int32_t fullOffset;
    std::int32_t length;
};

extern const std::vector<PresetMap> presetMapper;

// The full 644-byte image of a short preset message laid over the model's
// default image; empty for a model code without one.
std::vector<std::uint8_t> shortPresetToFullForm(std::int32_t modelCode, const std::vector<std::uint8_t>& shortList);

} // namespace DefaultLegacyPreset
