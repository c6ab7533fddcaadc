#pragma once

#include "Registry/DeviceType.h"
#include "Models/PresetEngine.h"

#include <map>
#include <vector>

// What the filter popup may offer: the models, each once, in ascending model
// number, and every offered model's engines in ascending engine id (a model
// without engines has an empty map).
struct DataSourceForExpandViews {
    std::vector<DC::DeviceType> pedalTypes;
    std::map<DC::DeviceType, EngineMap> engines;
};

class FilterViewPresenter;

// The filter popup's engine side. It subscribes to nothing and never calls
// its presenter: it answers the popup's one question, synchronously, on the
// calling thread, reading the device list and the library tree afresh.
class FilterViewInterractor {
public:
    void setPresenter(FilterViewPresenter* presenter) { presenter_ = presenter; }
    void start() {}

    // The models of the connected and virtual pedals (`includeHardware`) and of
    // the library's pedal folders that hold anything (`includeStored`), with
    // their engines. Never fails: what is missing adds nothing.
    DataSourceForExpandViews dataSourceRequest(bool includeHardware, bool includeStored) const;

private:
    FilterViewPresenter* presenter_ = nullptr;
};
