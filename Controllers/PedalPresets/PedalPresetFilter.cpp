/*
 * Narrows the preset list to the rows that meet the criteria held by the filter. The criteria work
 * one after another on a set of slots, so a slot has to pass both engines and name, and the
 * survivors are then turned back into row numbers.
 */
#include "Controllers/PedalPresets/PedalPresetFilter.h"

#include "Controllers/Common/StringComparator.h"

PedalPresetSet enginesFilter(const std::vector<PresetEngine>& engines, const PedalPresetSet& presets)
{
    PedalPresetSet passed;
    for (const auto& preset : presets) {
        if (!preset)
            continue;
        const auto engine = preset->getPresetEngine();
        for (const auto& wanted : engines)
            if (Engine::isEqual(engine, wanted)) {
                passed.insert(preset);
                break;
            }
    }
    return passed;
}

PedalPresetSet searchFilter(const std::string& pattern, const PedalPresetSet& presets)
{
    PedalPresetSet passed;
    for (const auto& preset : presets)
        if (preset && StringComparator::isMatching(preset->getName(), pattern))
            passed.insert(preset);
    return passed;
}

void PedalPresetFilter::updateFilterIndexesFrom(const std::vector<std::shared_ptr<PedalPreset>>& presets)
{
    if (getPedalTypes().empty() && getEngines().empty() && getStringPattern().empty()) {
        // Null means that nothing is filtered; an empty index list would mean that no row passes.
        setFilterIndexes(nullptr);
        return;
    }
    PedalPresetSet candidates(presets.begin(), presets.end());
    if (!getEngines().empty())
        candidates = enginesFilter(getEngines(), candidates);
    if (!getStringPattern().empty())
        candidates = searchFilter(getStringPattern(), candidates);
    auto indexes = std::make_shared<Indexes>();
    // The set is ordered by pointer, so walking the original list restores row order: if rows 0
    // and 2 pass, the result is {0, 2}.
    for (std::size_t row = 0; row < presets.size(); ++row)
        if (candidates.count(presets[row]))
            indexes->push_back(static_cast<std::int32_t>(row));
    setFilterIndexes(std::move(indexes));
}
