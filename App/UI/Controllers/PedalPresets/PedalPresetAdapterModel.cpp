/*
 * Keeps the full slot list and derives from it the rows a table shows. Each change goes to the
 * full list or the filter first, and updateModel then rebuilds the rows, so row numbers may change
 * after any setter.
 */
#include "UI/Controllers/PedalPresets/PedalPresetAdapterModel.h"

#include <algorithm>

void PedalPresetAdapterModel::setModel(Rows presets)
{
    fullPresetList = std::move(presets);
    updateModel();
}

void PedalPresetAdapterModel::updatePreset(const PedalPresetCellModelPtr& preset)
{
    if (!preset || preset->presetNumber < 0 || static_cast<std::size_t>(preset->presetNumber) >= fullPresetList.size())
        return;
    // Replaces the pointer, so the rows would still show the old record without the rebuild.
    fullPresetList[static_cast<std::size_t>(preset->presetNumber)] = preset;
    updateModel();
}

void PedalPresetAdapterModel::setFilter(std::optional<std::vector<int>> given)
{
    filter = std::move(given);
    updateModel();
}

void PedalPresetAdapterModel::removeAllPresets()
{
    fullPresetList.clear();
    updateModel();
}

void PedalPresetAdapterModel::updatePresetStates(const std::map<int, int>& states)
{
    for (const auto& [slot, state] : states)
        if (slot >= 0 && static_cast<std::size_t>(slot) < fullPresetList.size() && fullPresetList[slot])
            fullPresetList[static_cast<std::size_t>(slot)]->state = state;
    updateModel();
}

std::optional<int> PedalPresetAdapterModel::rowOfSlot(int number) const
{
    // A plain search, because a filter can put slots in any order.
    for (std::size_t row = 0; row < presetListBuffer.size(); ++row)
        if (presetListBuffer[row] && presetListBuffer[row]->presetNumber == number)
            return static_cast<int>(row);
    return std::nullopt;
}

void PedalPresetAdapterModel::updateModel()
{
    if (!filter) {
        presetListBuffer = fullPresetList;
        return;
    }
    // With filter {4, 1}, a list of 6 slots shows slots 4 and 1, while a list of 4 shows its 4
    // slots unfiltered. An empty filter shows no rows.
    const int largest = filter->empty() ? 0 : *std::max_element(filter->begin(), filter->end());
    if (largest >= 0 && static_cast<std::size_t>(largest) < fullPresetList.size()) {
        presetListBuffer.clear();
        for (const int position : *filter)
            if (position >= 0)
                presetListBuffer.push_back(fullPresetList[static_cast<std::size_t>(position)]);
    } else {
        presetListBuffer = fullPresetList;
    }
}
