#pragma once

#include "Controllers/Common/IndexFilter.h"
#include "DataManager/PresetList/PresetList.h"

#include <cstdint>

// The library's filter over the presenter's flat rows. Each computation is a
// pass of its own, numbered from 1; a node that passes is stamped with that
// number, so that a folder row can count its children that pass.
class OrvelFilter : public IndexFilter {
public:
    // Starts the next pass over `rows`. With no criterion set there is no index
    // list: every row is shown.
    void updateFilterIndexes(const PresetList::NodeList& rows);
    std::int32_t getFilterSessionId() const { return filterSessionId; }

private:
    std::int32_t filterSessionId = 0;
};
