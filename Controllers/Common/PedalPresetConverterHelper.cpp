/*
 * Lays a map of numbered slots out as consecutive list rows, closing the gaps that reserved slot
 * numbers leave.
 */
#include "Controllers/Common/PedalPresetConverterHelper.h"

#include <algorithm>

namespace PedalPresetConverterHelper {

std::vector<std::shared_ptr<PedalPreset>>
convertVectorPresets(const std::map<std::uint16_t, std::shared_ptr<PedalPreset>>& presets,
                     const std::vector<std::uint16_t>& reserved)
{
    std::vector<std::shared_ptr<PedalPreset>> rows;
    if (presets.empty())
        return rows;
    const std::size_t mapSize = presets.size();
    rows.resize(mapSize > reserved.size() ? mapSize - reserved.size() : 0);
    for (const auto& [number, preset] : presets) {
        // The map runs in ascending order, so when two slots share a row the later one stays: with
        // 0 reserved and present in the map, slots 0 and 1 both compute row 0 and slot 1 keeps it.
        const auto below = std::count_if(reserved.begin(), reserved.end(), [n = number](auto r) { return r < n; });
        const std::size_t row = static_cast<std::size_t>(number) - static_cast<std::size_t>(below);
        if (row >= mapSize) {
            if (rows.size() < row + 1)
                rows.resize(row + 1);
            break;
        }
        if (row >= rows.size())
            rows.resize(row + 1);
        rows[row] = preset;
    }
    return rows;
}

} // namespace PedalPresetConverterHelper
