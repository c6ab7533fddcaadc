#include "UI/Controllers/FilterView/FilterViewDataSource.h"

FilterViewDataSource::FilterViewDataSource(const std::vector<int>& pedalNumbers,
                                           const std::map<int, std::vector<UIEnginePtr>>& engineLists,
                                           const std::vector<TagPtr>& /*tags*/)
{
    pedals.reserve(pedalNumbers.size());
    for (const int number : pedalNumbers)
        pedals.push_back(uiPedalTypeFromRawValue(number));
    // Two numbers that are no model both land on the undefined model; the
    // later list replaces the earlier one.
    for (const auto& [number, list] : engineLists)
        engines[uiPedalTypeFromRawValue(number)] = list;
}
