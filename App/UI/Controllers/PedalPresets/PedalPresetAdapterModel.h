#pragma once

#include "UI/Common/Widgets/PedalPresetCells/PedalPresetCellModel.h"

#include <map>
#include <optional>
#include <vector>

// The adapter's slot list and the rows of the table made from it: without a
// filter row r shows slot r; with one, row r shows slot filter[r]. A filter
// naming a slot beyond the list is ignored as a whole.
class PedalPresetAdapterModel {
public:
    using Rows = std::vector<PedalPresetCellModelPtr>;

    void setModel(Rows presets);
    // Puts the record at the position of its presetNumber; ignored outside the list.
    void updatePreset(const PedalPresetCellModelPtr& preset);
    void setFilter(std::optional<std::vector<int>> filter);
    const Rows& getModel() const { return presetListBuffer; }
    const Rows& getFullList() const { return fullPresetList; }
    const std::optional<std::vector<int>>& getFilter() const { return filter; }
    // Empties the slots; the filter stays.
    void removeAllPresets();
    // The state of each listed slot of the map; the others are skipped.
    void updatePresetStates(const std::map<int, int>& states);
    // The row showing the slot numbered `number`; none when no row shows it.
    std::optional<int> rowOfSlot(int number) const;

private:
    void updateModel();

    Rows fullPresetList;
    Rows presetListBuffer;
    std::optional<std::vector<int>> filter;
};
