/*
 * Stores a copy of the latest arguments and raises a counter in each of four filter callbacks, so
 * a test can check both what arrived and how often. A new call overwrites the stored arguments
 * while the counters keep growing, so a repeated call with equal arguments shows up in the counter
 * alone.
 */
#pragma once

#include "Controllers/Common/RightPedalPanelFilterDelegate.h"

#include <string>
#include <vector>

// A search and filter receiver standing in for the preset list: it counts the
// right panel's calls and keeps the latest arguments of each.
class RecordingSearchFilter : public RightPedalPanelFilterDelegate {
public:
    void filterUpdated(const std::vector<DC::DeviceType>& pedalTypes, const std::vector<PresetEngine>& engines) override
    {
        ++filterCalls;
        filterPedalTypes = pedalTypes;
        filterEngines = engines;
    }
    void searchTextChanged(const std::string& text) override
    {
        ++searchCalls;
        searchText_ = text;
    }
    void autocompleteUpdated(const std::string& text) override
    {
        ++autocompleteCalls;
        autocompleteText = text;
    }
    void updateFilterNode(const std::vector<PresetEngine>& engines, const std::vector<std::string>& tags) override
    {
        ++nodeFilterCalls;
        nodeEngines = engines;
        nodeTags = tags;
    }
    // Empty both before any call and after a call with empty text; searchCalls tells the two cases
    // apart.
    const std::string& searchText() const { return searchText_; }

    int filterCalls = 0;
    int searchCalls = 0;
    int autocompleteCalls = 0;
    int nodeFilterCalls = 0;
    std::vector<DC::DeviceType> filterPedalTypes;
    std::vector<PresetEngine> filterEngines;
    std::string autocompleteText;
    std::vector<PresetEngine> nodeEngines;
    std::vector<std::string> nodeTags;

private:
    std::string searchText_;
};
