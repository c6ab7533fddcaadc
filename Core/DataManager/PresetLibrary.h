#pragma once

#include "DataManager/UUID.h"
#include "ErrorTypes.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class DataBaseInterface;
class Preset;

namespace PresetList {
class Node;
class BinNode;
} // namespace PresetList

// Owns the preset library while the program runs: the loaded presets by
// identifier and the library tree, loaded and stored through the database
// interface. Completions run on the storage layer's serial queue and do
// nothing once the library is gone. Always held by shared pointer.
class PresetLibrary : public std::enable_shared_from_this<PresetLibrary> {
public:
    using PresetListCallback = std::function<void(std::vector<std::shared_ptr<Preset>>, DCError)>;

    explicit PresetLibrary(std::shared_ptr<DataBaseInterface> dataBase);

    // Loads the presets first when none are loaded, then the tree.
    void getLinkedLibraryNodesRequest();
    void getPresetList(PresetListCallback callback);
    // Asks the store for the tree unless one is loaded.
    void getNodeList();

    // The loaded presets; read and written on the storage layer's queue.
    const std::map<CoreTypes::UUID, std::shared_ptr<Preset>>& getPresets() const { return presets; }
    std::shared_ptr<Preset> findPreset(const CoreTypes::UUID& uuid) const;
    std::shared_ptr<PresetList::Node> getRoot() const { return root; }
    std::shared_ptr<PresetList::BinNode> getBin() const { return bin; }

private:
    std::shared_ptr<DataBaseInterface> dataBase;
    std::map<CoreTypes::UUID, std::shared_ptr<Preset>> presets;
    std::shared_ptr<PresetList::Node> root;
    std::shared_ptr<PresetList::BinNode> bin;
};
