#pragma once

#include "DataManager/DeviceType.h"
#include "Models/PresetEngine.h"

#include <string>
#include <vector>

// What the right panel's search bar and filter ask of the pedal preset list.
// Every operation does nothing unless the list overrides it.
class RightPedalPanelFilterDelegate {
public:
    virtual ~RightPedalPanelFilterDelegate() = default;
    // Keep the slots of these models and engines.
    virtual void filterUpdated(const std::vector<DC::DeviceType>& /*pedalTypes*/,
                               const std::vector<PresetEngine>& /*engines*/)
    {
    }
    // Keep the slots whose name matches the text.
    virtual void searchTextChanged(const std::string& /*text*/) {}
    virtual void autocompleteUpdated(const std::string& /*text*/) {}
    // Keep the slots of these engines; the tags take no part.
    virtual void updateFilterNode(const std::vector<PresetEngine>& /*engines*/, const std::vector<std::string>& /*tags*/)
    {
    }
};
