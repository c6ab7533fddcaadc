#pragma once

#include "Registry/DeviceType.h"
#include "Models/PresetEngine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The filter state behind a filtered list: a name pattern, the pedal models
// and the engines to keep, whether filtering by name (search) and by model or
// engine (filter) is on, and the positions of the entries that passed the last
// computation.
//
// The positions follow one rule for every list filter: none at all means every
// entry is shown; a list, even an empty one, holds exactly the positions to
// show, ascending and without repeats. Each computation installs a new list;
// one handed out is never changed, so a reader may keep it.
//
// Setters never compute: the owner sets its criteria, asks for a computation,
// then reads the positions. No lock: calls on one filter must not overlap.
class IndexFilter {
public:
    using Indexes = std::vector<std::int32_t>;

    void setNamePattern(const std::string& pattern);
    void setPedalTypes(const std::vector<DC::DeviceType>& types);
    void setEngines(const std::vector<PresetEngine>& engines);

    bool shouldBeActive() const;
    bool isActive() const { return active; }
    bool isSearchActive() const { return searchActive; }
    std::string getStringPattern() const { return namePattern; }
    const std::vector<DC::DeviceType>& getPedalTypes() const { return pedalTypes; }
    const std::vector<PresetEngine>& getEngines() const { return engines; }
    // None: nothing is filtered out.
    std::shared_ptr<const Indexes> getFilterIndexes() const { return filterIndexes; }

    // Filters `names`, given in list order, by the name pattern alone.
    void updateFilterIndexes(const std::vector<std::string>& names);

protected:
    void setFilterIndexes(std::shared_ptr<const Indexes> indexes) { filterIndexes = std::move(indexes); }

private:
    std::string namePattern;
    std::vector<DC::DeviceType> pedalTypes;
    std::vector<PresetEngine> engines;
    std::shared_ptr<const Indexes> filterIndexes;
    bool active = false;
    bool searchActive = false;
};
