#pragma once

#include "DataManager/PresetList/PresetList.h"

#include <memory>
#include <vector>

// The library tree as a screen shows it: the root it lists, the library's own
// root and bin, and what the library screen keeps beside them.
struct PresetLibraryModel {
    PresetList::NodePtr rootNode;
    PresetList::NodePtr libraryRootNode;
    PresetList::NodePtr binNode;
    PresetList::NodePtr auxiliaryNode;
    PresetList::NodeList copiedNodes;
};
