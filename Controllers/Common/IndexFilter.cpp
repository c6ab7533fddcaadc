/*
 * Keeps the filter settings and works out which names match the search. A new pattern takes effect
 * on the indexes only when updateFilterIndexes() runs again.
 */
#include "Controllers/Common/IndexFilter.h"

#include "Controllers/Common/StringComparator.h"

#include <algorithm>

void IndexFilter::setNamePattern(const std::string& pattern)
{
    namePattern = pattern;
    searchActive = !namePattern.empty();
}

void IndexFilter::setPedalTypes(const std::vector<DC::DeviceType>& types)
{
    pedalTypes = types;
    active = shouldBeActive();
}

void IndexFilter::setEngines(const std::vector<PresetEngine>& list)
{
    engines = list;
    active = shouldBeActive();
}

// The name pattern does not count here; searchActive tracks it separately.
bool IndexFilter::shouldBeActive() const { return !pedalTypes.empty() || !engines.empty(); }

void IndexFilter::updateFilterIndexes(const std::vector<std::string>& names)
{
    // No pattern leaves a null list, which differs from the empty list of a search that matched
    // nothing.
    if (namePattern.empty()) {
        filterIndexes.reset();
        return;
    }
    // Lowered once in a copy, so namePattern keeps its typed case.
    std::string pattern = namePattern;
    for (char& c : pattern)
        c = StringComparator::asciitolower(c);
    auto passing = std::make_shared<Indexes>();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (StringComparator::containsLowered(names[i], pattern))
            passing->push_back(static_cast<std::int32_t>(i));
    filterIndexes = std::move(passing);
}
