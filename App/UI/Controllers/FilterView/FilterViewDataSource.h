#pragma once

#include "UI/Common/Models/UIFilterModel.h"

#include <map>
#include <vector>

// Everything the filter popup may offer: the models (ascending model number
// as the bridge hands them), each model's engines (ascending engine id) and
// the tags, which are always none.
class FilterViewDataSource {
public:
    FilterViewDataSource() = default;
    // Model numbers, engines by model number, tags. A number that is no model
    // becomes the undefined model; the tags given are not kept.
    FilterViewDataSource(const std::vector<int>& pedalNumbers,
                         const std::map<int, std::vector<UIEnginePtr>>& engineLists, const std::vector<TagPtr>& tags);

    std::vector<UIPedalType> pedals;
    std::map<UIPedalType, std::vector<UIEnginePtr>> engines;
    std::vector<TagPtr> tags;
};
