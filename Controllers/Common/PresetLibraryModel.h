#pragma once

#include "DataManager/PresetList/PresetList.h"

#include <memory>
#include <vector>

// A working library tree: the root a screen lists, the recycle bin beside it,
// and the library screen's node buffer (copied backups, the last pasted
// preset nodes).
struct PresetLibraryModel {
    PresetList::NodePtr root;
    PresetList::NodePtr bin;
    PresetList::NodeList nodeBuffer;
};
