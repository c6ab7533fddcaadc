#pragma once

// The main window tests' library store: presets made as the library stores
// them, and the event loop run until something has happened.

#include "DataBaseInterface.h"
#include "DataManager/PresetLibrary.h"
#include "DataManager/PresetList/PresetList.h"
#include "Models/DCPreset.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>

namespace librarystoretest {

// Runs the event loop until `done` holds; false when two minutes went by.
inline bool pumpUntil(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 120000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// A preset of that model and name; `json` is its document (a bare one with
// the name when empty).
inline std::shared_ptr<PresetList::PresetNode> presetNode(DC::DeviceType type, const std::string& name,
                                                          const std::string& json = {})
{
    auto preset = std::make_shared<Preset>();
    preset->deviceType = type;
    preset->setJsonParameters(json.empty() ? "{\"info\":{\"name\":\"" + name + "\"}}" : json);
    preset->setName(name, !json.empty());
    return std::make_shared<PresetList::PresetNode>(preset);
}

// The library tree as the store holds it now; none when it did not come.
// It is read as the library reads it (its presets first, to link the tree's
// leaves to), but not through the library's announcement of a tree: a
// library's first tree folds all pedal folders but one and stores them, and
// a reader that stores what it read would write back a tree it read while the
// program's own write was under way.
inline std::shared_ptr<PresetList::Node> storedLibrary()
{
    auto interface = std::make_shared<DataBaseInterface>();
    auto library = std::make_shared<PresetLibrary>(interface);
    interface->setPresetLibrary(library);
    auto loaded = std::make_shared<std::promise<std::shared_ptr<PresetList::Node>>>();
    auto once = std::make_shared<std::atomic<bool>>(false);
    // As the library takes them: a tree that cannot be read is an empty one.
    library->getPresetList([interface, loaded, once](std::vector<std::shared_ptr<Preset>>, DCError) {
        interface->getNodeList(
            [loaded, once](PresetList::NodePtr root, std::shared_ptr<PresetList::BinNode>, DCError error) {
                if (error.code != DCErrorNone || !root)
                    root = std::make_shared<PresetList::Node>();
                if (!once->exchange(true))
                    loaded->set_value(root);
            });
    });
    // Waited for however long the store takes on a loaded machine (a store
    // that never answers ends in the test's own timeout).
    return loaded->get_future().get();
}

// Stores the tree under `root` as an earlier run of the program would have;
// true once both of the store's steps ended without an error.
inline bool saveLibrary(const std::shared_ptr<PresetList::Node>& root)
{
    auto interface = std::make_shared<DataBaseInterface>();
    auto library = std::make_shared<PresetLibrary>(interface);
    interface->setPresetLibrary(library);
    auto steps = std::make_shared<std::atomic<int>>(0);
    auto failed = std::make_shared<std::atomic<bool>>(false);
    auto saved = std::make_shared<std::promise<void>>();
    library->addLibraryNodes(root, [steps, failed, saved](DCError error) {
        if (error.code != 0)
            *failed = true;
        if (++*steps == 2)
            saved->set_value();
    });
    saved->get_future().wait();
    return !*failed;
}

} // namespace librarystoretest
