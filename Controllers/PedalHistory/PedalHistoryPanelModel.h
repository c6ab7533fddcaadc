#pragma once

#include "PedalHistoryObserver/PedalHistoryObserver.h"

#include <cstdint>
#include <vector>

// The history tab's copy of the current pedal's edit history.
struct PedalHistoryPanelModel {
    // Oldest first.
    std::vector<PedalHistoryModel> entries;
    // The entry the pedal stands at; -1 for none (the newest).
    std::int32_t selectedIndex = -1;
};
