#pragma once

#include "Models/PedalPreset.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace PedalPresetConverterHelper {

// The device's slot map as the list's rows. Each slot takes the row of its
// number less the reserved slots below it; the list starts with (map size
// less reserved count, at least 0) empty rows. A row at or past the list's end
// but below the map size grows the list to take it. The first slot whose row
// reaches the map size ends the list: it and all later slots are left out,
// and the list grows with empty rows up to that row.
std::vector<std::shared_ptr<PedalPreset>>
convertVectorPresets(const std::map<std::uint16_t, std::shared_ptr<PedalPreset>>& presets,
                     const std::vector<std::uint16_t>& reserved);

} // namespace PedalPresetConverterHelper
