#pragma once

#include "DataManager/PresetList/PresetList.h"

#include <memory>

namespace PresetLibraryConverterHelper {

// The nodes below `root` in display order, depth first, without the root and
// without deleted nodes. With `ignoreFolds` false the children of folded
// nodes are left out; with `keepEmpty` false nodes without children are too.
// The rows of a non-empty `bin` follow. Empty when the root is gone.
PresetList::NodeList parseLibraryFlatModel(const std::weak_ptr<PresetList::Node>& root,
                                           const std::weak_ptr<PresetList::Node>& bin, bool ignoreFolds,
                                           bool keepEmpty);

} // namespace PresetLibraryConverterHelper
