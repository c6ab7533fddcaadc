#pragma once

// Fills the library store the shared database binding reaches, as an earlier
// run of the program would have: the tree `build` hangs under the root.

#include "DataBaseInterface.h"
#include "DataManager/PresetLibrary.h"
#include "DataManager/PresetList/PresetList.h"
#include "Models/DCPreset.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>

namespace librarytest {

inline std::shared_ptr<PresetList::PresetNode> presetNode(DC::DeviceType type, const std::string& name)
{
    auto preset = std::make_shared<Preset>();
    preset->deviceType = type;
    preset->setJsonParameters("{\"info\":{\"name\":\"" + name + "\"}}");
    preset->setName(name, false);
    return std::make_shared<PresetList::PresetNode>(preset);
}

inline void seedLibrary(const std::function<void(const std::shared_ptr<PresetList::Node>& root)>& build)
{
    using namespace std::chrono_literals;
    auto interface = std::make_shared<DataBaseInterface>();
    auto library = std::make_shared<PresetLibrary>(interface);
    interface->setPresetLibrary(library);
    auto loaded = std::make_shared<std::promise<std::shared_ptr<PresetList::Node>>>();
    auto once = std::make_shared<std::atomic<bool>>(false);
    library->getPresetList()->onNext([loaded, once](std::shared_ptr<PresetList::Node> root) {
        if (!once->exchange(true))
            loaded->set_value(root);
    });
    library->getLinkedLibraryNodesRequest();
    auto future = loaded->get_future();
    ASSERT_EQ(future.wait_for(20s), std::future_status::ready);
    const auto root = future.get();
    build(root);
    auto steps = std::make_shared<std::atomic<int>>(0);
    auto saved = std::make_shared<std::promise<void>>();
    library->addLibraryNodes(root, [steps, saved](DCError error) {
        EXPECT_EQ(error.code, 0);
        if (++*steps == 2)
            saved->set_value();
    });
    ASSERT_EQ(saved->get_future().wait_for(20s), std::future_status::ready);
}

} // namespace librarytest
