#pragma once

#include "Registry/DeviceType.h"
#include "Models/PresetEngine.h"

#include <string>
#include <vector>

// What the right panel's search field and filter popup tell the list they
// narrow. Every operation does nothing unless overridden.
class RightPedalPanelFilterDelegate {
public:
    virtual ~RightPedalPanelFilterDelegate() = default;
    virtual void filterUpdated(const std::vector<DC::DeviceType>& /*pedalTypes*/,
                               const std::vector<PresetEngine>& /*engines*/)
    {
    }
    virtual void searchTextChanged(const std::string& /*text*/) {}
    virtual void autocompleteUpdated(const std::string& /*text*/) {}
    virtual void updateFilterNode(const std::vector<PresetEngine>& /*engines*/,
                                  const std::vector<std::string>& /*texts*/)
    {
    }
};
