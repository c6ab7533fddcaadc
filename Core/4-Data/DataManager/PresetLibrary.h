#pragma once

#include "Registry/DeviceType.h"
#include "DataManager/Observable.h"
#include "DataManager/PresetTable.h"
#include "Registry/UUID.h"
#include "ErrorTypes.h"
#include "EventCenter/EventBus.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

class DataBaseInterface;
class Preset;

namespace PresetList {
class Node;
class BinNode;
} // namespace PresetList

// Owns the preset library while the program runs: the stored presets by
// identifier, the library tree (root and recycle bin) and its own event bus
// (13 node list updated, 14 node selected). Every request goes to the database
// interface; completions run on the storage layer's serial queue and do nothing
// once the library is gone. Its own fields are guarded by one lock; the tree's
// nodes are the callers' to keep on one thread. Always held by shared pointer.
class PresetLibrary : public std::enable_shared_from_this<PresetLibrary> {
public:
    using NodePtr = std::shared_ptr<PresetList::Node>;
    using NodeList = std::vector<NodePtr>;
    using PresetPtr = std::shared_ptr<Preset>;
    using PresetListCallback = std::function<void(std::vector<PresetPtr>, DCError)>;
    using PresetCallback = std::function<void(PresetPtr, DCError)>;
    using ErrorCallback = std::function<void(DCError)>;
    using NodeObservable = Observable<NodePtr>;

    explicit PresetLibrary(std::shared_ptr<DataBaseInterface> dataBase);
    PresetLibrary(const PresetLibrary&) = delete;
    PresetLibrary& operator=(const PresetLibrary&) = delete;

    // Loads the presets first when none are loaded, then the tree. A request
    // made while such a load is under way adds nothing.
    void getLinkedLibraryNodesRequest();
    void getPresetList(PresetListCallback callback);
    // Asks the store for the tree unless one is loaded or on its way; a loaded
    // tree is only announced again.
    void getNodeList();
    // Gets the root on every announcement when made before the tree is loaded;
    // made afterwards it holds the root and is never called.
    std::shared_ptr<NodeObservable> getPresetList();
    // The callback is not called on an error.
    void getPreset(const CoreTypes::UUID& uuid, PresetCallback callback);
    void savePresets(std::vector<PresetPtr> presets, ErrorCallback callback);
    // Announces when stored, whatever the result.
    void saveNodes(NodeList nodes);
    // The same, then tells `callback` the store's result.
    void saveNodes(NodeList nodes, ErrorCallback callback);
    void saveNodesToDatabase(NodeList nodes, ErrorCallback callback);
    // Stores the nodes, then their presets and user folders' contents; the
    // callback runs once for an empty list, otherwise once per storing step.
    void saveNodesWithSubObjecs(NodeList nodes, ErrorCallback callback);
    void saveAllSubObjects(NodeList nodes, ErrorCallback callback);
    // Stores `node` with all its descendants.
    void addLibraryNodes(const NodePtr& node, ErrorCallback callback);
    void removeObjects(std::vector<CoreTypes::UUID> uuids, ErrorCallback callback);
    // Empties the store and forgets the loaded presets, the tree and the open
    // pedal folder, so that the next load reads what the store holds.
    void clearDatabase(std::function<void()> callback);
    // Reads the presets and the tree again from the store, after the writes
    // asked before, and puts them in place of the loaded ones, then announces
    // them: after a write the store refused, the library shows what it holds.
    // When the store cannot be read, the loaded tree stays; when it has no
    // open file, it holds nothing, and the tree becomes an empty one.
    void reloadFromStore();
    // True from a reloadFromStore until its tree is in place (or its read
    // failed): an edit made meanwhile would be lost when the tree lands.
    bool reloadPending() const { return reloadsPending > 0; }

    static NodePtr findPedalFolderNode(DC::DeviceType type, const NodeList& nodes);
    // Puts `node` into its pedal folder and gives [folder, node] to store; an
    // empty list when there is no such folder or no tree.
    NodeList prepareNodeToSave(const NodePtr& node);
    void setSelectedNode(const NodePtr& node);
    void notifyNodeListUpdated();
    void notifySetNodeSelected(const NodePtr& node);

    DC::Events::EventBus& getEventBus() { return eventBus; }
    // The loaded presets sorted by identifier.
    std::map<CoreTypes::UUID, PresetPtr> getPresets() const;
    PresetPtr findPreset(const CoreTypes::UUID& uuid) const;
    // The loaded preset of the identifier `uuid`, looked for first at `next`
    // (PresetTable::find): a rebuild of the tree hands the same `next` from
    // one preset node to the next.
    PresetPtr findPreset(std::string_view uuid, std::size_t& next) const;
    NodePtr getRoot() const;
    std::shared_ptr<PresetList::BinNode> getBin() const;
    // The one pedal folder of the tree that is open; none when all are folded.
    NodePtr getOpenedFolder() const;
    void setOpenedFolder(NodePtr folder);

private:
    std::shared_ptr<DataBaseInterface> dataBase;
    PresetTable presets;
    NodePtr root;
    std::shared_ptr<PresetList::BinNode> bin;
    NodePtr openedFolder;
    DC::Events::EventBus eventBus;
    std::vector<std::shared_ptr<NodeObservable>> observables;
    bool initialFoldDone = false;

    bool linkedLoadPending = false;
    bool treeLoadPending = false;
    std::atomic<int> reloadsPending{0};
    mutable std::mutex mutex;
    // One announcement reaches the observers at a time.
    std::recursive_mutex announceMutex;
};
