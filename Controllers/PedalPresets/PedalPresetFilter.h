#pragma once

#include "Controllers/Common/IndexFilter.h"
#include "Models/PedalPreset.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

using PedalPresetSet = std::set<std::shared_ptr<PedalPreset>>;

// The slots among `presets` whose catalogue engine (by engine id and model)
// equals one of `engines`. Empty entries never pass.
PedalPresetSet enginesFilter(const std::vector<PresetEngine>& engines, const PedalPresetSet& presets);
// The slots among `presets` whose name holds `pattern`, case ignored.
PedalPresetSet searchFilter(const std::string& pattern, const PedalPresetSet& presets);

// The pedal preset list's filter. Pedal types never remove a slot (the list
// holds one pedal's slots); engines and the name pattern do.
class PedalPresetFilter : public IndexFilter {
public:
    // No criteria at all: no index list (nothing is filtered). Otherwise the
    // rows, ascending, whose slot passes every criterion set.
    void updateFilterIndexesFrom(const std::vector<std::shared_ptr<PedalPreset>>& presets);
};
