#pragma once

// Fills the library store the shared database binding reaches, as an earlier
// run of the program would have: the tree `build` hangs under the root.

#include "App/UI/Controllers/PresetLibrary/LibraryStoreTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace librarytest {

using librarystoretest::presetNode;

inline void seedLibrary(const std::function<void(const std::shared_ptr<PresetList::Node>& root)>& build)
{
    const auto root = librarystoretest::storedLibrary();
    ASSERT_TRUE(root) << "the store's library did not come";
    build(root);
    ASSERT_TRUE(librarystoretest::saveLibrary(root)) << "the store did not save the library";
}

} // namespace librarytest
