#include "Controllers/PresetLibrary/OrvelFilter.h"

void OrvelFilter::updateFilterIndexes(const PresetList::NodeList& /*rows*/)
{
    ++filterSessionId;
    setFilterIndexes(nullptr);
}
