/*
 * Keeps the loaded presets and the folder tree in memory, reads and writes them through the
 * database interface and announces the result. Completions arrive on a database thread, so the
 * shared state is reached under `mutex`, which is released before listeners are called. They hold
 * the library weakly, so it must be owned by a shared pointer, and a late answer finds it gone
 * without harm. Presets have to be loaded before the tree, because tree nodes are matched to them.
 * Loads, reloads and most saves end in notifyNodeListUpdated, which publishes the event and feeds
 * the waiting observables.
 */
#include "DataManager/PresetLibrary.h"

#include "DataBaseInterface.h"
#include "DataManager/PresetList/PresetList.h"
#include "EventCenter/Events.h"
#include "Models/DCPreset.h"

using PresetList::NodeType;

PresetLibrary::PresetLibrary(std::shared_ptr<DataBaseInterface> interface) : dataBase(std::move(interface)) {}

std::map<CoreTypes::UUID, PresetLibrary::PresetPtr> PresetLibrary::getPresets() const
{
    std::lock_guard lock(mutex);
    return presets.sorted();
}

PresetLibrary::PresetPtr PresetLibrary::findPreset(const CoreTypes::UUID& uuid) const
{
    std::lock_guard lock(mutex);
    return presets.find(uuid.text());
}

PresetLibrary::PresetPtr PresetLibrary::findPreset(std::string_view uuid, std::size_t& next) const
{
    std::lock_guard lock(mutex);
    return presets.find(uuid, next);
}

// The lock covers the pointer only. The nodes behind it are the live tree, shared with the other
// holders, not a copy.
PresetLibrary::NodePtr PresetLibrary::getRoot() const
{
    std::lock_guard lock(mutex);
    return root;
}

std::shared_ptr<PresetList::BinNode> PresetLibrary::getBin() const
{
    std::lock_guard lock(mutex);
    return bin;
}

PresetLibrary::NodePtr PresetLibrary::getOpenedFolder() const
{
    std::lock_guard lock(mutex);
    return openedFolder;
}

void PresetLibrary::setOpenedFolder(NodePtr folder)
{
    std::lock_guard lock(mutex);
    openedFolder = std::move(folder);
}

void PresetLibrary::getLinkedLibraryNodesRequest()
{
    bool loadPresets = false;
    {
        std::lock_guard lock(mutex);
        // An empty table counts as not loaded, so a library that really has no presets reads the
        // store again on each request.
        if (presets.empty()) {
            // The pending load goes on to the tree by itself.
            if (linkedLoadPending)
                return;
            linkedLoadPending = true;
            loadPresets = true;
        }
    }
    if (!loadPresets) {
        getNodeList();
        return;
    }
    // The error is ignored on purpose of the chain: the tree is asked for after a failed preset
    // read too, so the screens still get an announcement.
    getPresetList([weak = weak_from_this()](std::vector<PresetPtr>, DCError) {
        auto self = weak.lock();
        if (!self)
            return;
        {
            std::lock_guard lock(self->mutex);
            self->linkedLoadPending = false;
        }
        self->getNodeList();
    });
}

void PresetLibrary::getPresetList(PresetListCallback callback)
{
    dataBase->getPresetList(
        [weak = weak_from_this(), callback = std::move(callback)](std::vector<PresetPtr> list, DCError error) {
            auto self = weak.lock();
            if (self && error.code == DCErrorNone) {
                // Built before the lock is taken, so other threads wait only for the move. A
                // failed read leaves the current presets in place.
                PresetTable loaded(list);
                {
                    std::lock_guard lock(self->mutex);
                    self->presets = std::move(loaded);
                }
                self->notifyNodeListUpdated();
            }
            if (callback)
                callback(std::move(list), error);
        });
}

// Has three outcomes: a loaded tree is announced at once on the calling thread, a load under way
// is left to announce itself, and otherwise the store is asked.
void PresetLibrary::getNodeList()
{
    bool loaded = false;
    {
        std::lock_guard lock(mutex);
        if (root) {
            loaded = true;
        } else {
            // The tree on its way is announced when it arrives.
            if (treeLoadPending)
                return;
            treeLoadPending = true;
        }
    }
    if (loaded) {
        notifyNodeListUpdated();
        return;
    }
    dataBase->getNodeList(
        [weak = weak_from_this()](NodePtr newRoot, std::shared_ptr<PresetList::BinNode> newBin, DCError error) {
            auto self = weak.lock();
            if (!self)
                return;
            {
                std::lock_guard lock(self->mutex);
                self->treeLoadPending = false;
                // A loaded tree is never swapped under the screens that hold it
                // here; only a reload after a refused write puts another in place.
                if (!self->root) {
                    // A failed first load leaves an empty tree, not a null one. The root is then
                    // set, so later calls announce that tree without asking the store again, until
                    // clearDatabase or reloadFromStore changes it.
                    if (error.code != DCErrorNone) {
                        self->root = std::make_shared<PresetList::Node>();
                        self->bin = std::make_shared<PresetList::BinNode>();
                    } else {
                        self->root = std::move(newRoot);
                        self->bin = std::move(newBin);
                    }
                }
            }
            self->notifyNodeListUpdated();
        });
}

// The root is read and the observable registered under one lock, so a tree arriving at that moment
// is either seen here or pushed to the observable later, and can't be missed.
std::shared_ptr<PresetLibrary::NodeObservable> PresetLibrary::getPresetList()
{
    auto observable = std::make_shared<NodeObservable>();
    NodePtr loaded;
    {
        std::lock_guard lock(mutex);
        loaded = root;
        if (!loaded)
            observables.push_back(observable);
    }
    // Nobody can have subscribed yet, so this push only stores the value: the caller reads it with
    // getValue. Such an observable isn't registered and gets no later trees.
    if (loaded)
        observable->push(loaded);
    return observable;
}

void PresetLibrary::getPreset(const CoreTypes::UUID& uuid, PresetCallback callback)
{
    dataBase->getPreset(uuid, [callback = std::move(callback)](PresetPtr preset, DCError error) {
        // On an error the callback is not called at all, so a caller can't wait for it as a sign
        // that the read has ended.
        if (error.code == DCErrorNone && callback)
            callback(std::move(preset), error);
    });
}

void PresetLibrary::savePresets(std::vector<PresetPtr> list, ErrorCallback callback)
{
    dataBase->savePresets(list, [weak = weak_from_this(), list, callback = std::move(callback)](DCError error) {
        auto self = weak.lock();
        if (self && error.code == DCErrorNone) {
            {
                std::lock_guard lock(self->mutex);
                // Entered only once the store has accepted the write, so a refused save leaves the
                // table as it was.
                for (const auto& preset : list)
                    self->presets.put(preset);
            }
            self->notifyNodeListUpdated();
        }
        if (callback)
            callback(error);
    });
}

void PresetLibrary::saveNodes(NodeList nodes)
{
    dataBase->saveNodes(std::move(nodes), [weak = weak_from_this()](DCError) {
        if (auto self = weak.lock())
            self->notifyNodeListUpdated();
    });
}

void PresetLibrary::saveNodes(NodeList nodes, ErrorCallback callback)
{
    dataBase->saveNodes(std::move(nodes), [weak = weak_from_this(), callback = std::move(callback)](DCError error) {
        if (auto self = weak.lock())
            self->notifyNodeListUpdated();
        if (callback)
            callback(error);
    });
}

void PresetLibrary::saveNodesToDatabase(NodeList nodes, ErrorCallback callback)
{
    dataBase->saveNodes(std::move(nodes), [callback = std::move(callback)](DCError error) {
        if (callback)
            callback(error);
    });
}

// Writes the preset nodes of `nodes` and their presets, going down into user folders. For a folder
// holding p1 and p2 next to a node p3, the inner call queues p1 and p2 first, then this level
// queues p3. Results of inner levels are dropped; the callback hears of this level only. Folder
// rows themselves are not written here.
void PresetLibrary::saveAllSubObjects(NodeList nodes, ErrorCallback callback)
{
    NodeList presetNodes;
    std::vector<PresetPtr> held;
    for (const auto& node : nodes) {
        if (!node)
            continue;
        if (node->nodeType == NodeType::PresetLeaf) {
            presetNodes.push_back(node);
            if (auto preset = node->castIntoPresetNode()->preset)
                held.push_back(std::move(preset));
        } else if (node->nodeType == NodeType::UserFolder) {
            saveAllSubObjects(node->getChilds(), [](DCError) {});
        }
    }
    // With no preset node there is nothing to store: the store would refuse an
    // empty list although nothing failed.
    if (presetNodes.empty()) {
        if (callback)
            callback(DCErrorMake(DCErrorNone));
    } else {
        // The callback is copied here and moved into savePresets below, so it is called for the
        // node step and again for the preset step.
        saveNodesToDatabase(std::move(presetNodes), callback);
    }
    savePresets(std::move(held), std::move(callback));
}

void PresetLibrary::saveNodesWithSubObjecs(NodeList nodes, ErrorCallback callback)
{
    if (nodes.empty()) {
        if (callback)
            callback(DCErrorMake(DCErrorNone));
        notifyNodeListUpdated();
        return;
    }
    // The node rows go first, and their contents follow only when the store took them, so a
    // refused write queues no presets. `nodes` is copied because both steps need it.
    saveNodesToDatabase(nodes, [weak = weak_from_this(), nodes, callback](DCError error) {
        auto self = weak.lock();
        if (!self)
            return;
        if (error.code != DCErrorNone) {
            self->notifyNodeListUpdated();
            if (callback)
                callback(error);
            return;
        }
        self->saveAllSubObjects(nodes, [weak, callback](DCError stepError) {
            if (auto library = weak.lock())
                library->notifyNodeListUpdated();
            if (callback)
                callback(stepError);
        });
    });
}

void PresetLibrary::addLibraryNodes(const NodePtr& node, ErrorCallback callback)
{
    saveNodesWithSubObjecs(PresetList::Node::getFlatArrayAllChilds(node), std::move(callback));
}

void PresetLibrary::removeObjects(std::vector<CoreTypes::UUID> uuids, ErrorCallback callback)
{
    dataBase->removeObjects(std::move(uuids), [callback = std::move(callback)](DCError error) {
        if (callback)
            callback(error);
    });
}

void PresetLibrary::clearDatabase(std::function<void()> callback)
{
    {
        // Memory is emptied before the store is asked. With no root, notifyNodeListUpdated stays
        // silent until a tree is loaded again.
        std::lock_guard lock(mutex);
        presets = PresetTable();
        root.reset();
        bin.reset();
        openedFolder.reset();
    }
    dataBase->clearDataBase([callback = std::move(callback)] {
        if (callback)
            callback();
    });
}

void PresetLibrary::reloadFromStore()
{
    // Raised once per call and lowered once on each path that ends with the library alive: a
    // failed preset read, or the answer to the tree read.
    ++reloadsPending;
    // Both reads queue behind the writes asked before this call.
    dataBase->getPresetList([weak = weak_from_this()](std::vector<PresetPtr> list, DCError error) {
        auto self = weak.lock();
        if (!self)
            return;
        if (error.code != DCErrorNone) {
            // A store with no open file holds nothing: the rows show the
            // empty tree a first load without the file shows, not what was
            // never saved.
            if (error.code == DCErrorNoDatabase) {
                std::lock_guard lock(self->mutex);
                self->presets = PresetTable();
                self->root = std::make_shared<PresetList::Node>();
                self->bin = std::make_shared<PresetList::BinNode>();
                self->openedFolder.reset();
            }
            // Lowered before the announcement, so listeners see this reload as finished. After
            // errors other than DCErrorNoDatabase the current presets and tree stay.
            --self->reloadsPending;
            self->notifyNodeListUpdated();
            return;
        }
        {
            // The tree is rebuilt over these.
            PresetTable loaded(list);
            std::lock_guard lock(self->mutex);
            self->presets = std::move(loaded);
        }
        self->dataBase->getNodeList(
            [weak](NodePtr newRoot, std::shared_ptr<PresetList::BinNode> newBin, DCError treeError) {
                auto library = weak.lock();
                if (!library)
                    return;
                // No tree stored: an empty one, as the first load makes.
                if (treeError.code == DCErrorNoRoot) {
                    newRoot = std::make_shared<PresetList::Node>();
                    newBin = std::make_shared<PresetList::BinNode>();
                }
                // Another error, or a null root or bin, keeps the tree that is already shown.
                if ((treeError.code == DCErrorNone || treeError.code == DCErrorNoRoot) && newRoot && newBin) {
                    std::lock_guard lock(library->mutex);
                    library->root = std::move(newRoot);
                    library->bin = std::move(newBin);
                    // The open pedal folder is the one of the new tree.
                    library->openedFolder.reset();
                    // The first unfolded pedal folder wins: with A folded and B and C unfolded, B
                    // becomes the open one. If none is unfolded, it stays null.
                    for (const auto& folder : library->root->children)
                        if (folder && folder->nodeType == NodeType::PedalFolder && !folder->isFolded) {
                            library->openedFolder = folder;
                            break;
                        }
                }
                --library->reloadsPending;
                library->notifyNodeListUpdated();
            });
    });
}

PresetLibrary::NodePtr PresetLibrary::findPedalFolderNode(DC::DeviceType type, const NodeList& nodes)
{
    for (const auto& node : nodes)
        if (node && node->pedalType == type)
            return node;
    return nullptr;
}

PresetLibrary::NodeList PresetLibrary::prepareNodeToSave(const NodePtr& node)
{
    auto tree = getRoot();
    if (!node || !tree)
        return {};
    auto folder = findPedalFolderNode(node->pedalType, tree->getChilds());
    if (!folder)
        return {};
    folder->addChild(node);
    node->parent = folder;
    // Both are returned because both changed: the folder gained a child and the node a parent.
    // Nothing is written here, so the caller has to save the list. An empty list means the tree
    // was left untouched.
    return {folder, node};
}

void PresetLibrary::setSelectedNode(const NodePtr& node) { notifySetNodeSelected(node); }

void PresetLibrary::notifySetNodeSelected(const NodePtr& node)
{
    if (!node)
        return;
    auto payload = std::make_shared<DTO::SetNodeSelectedDTO>();
    payload->node = node;
    DC::Events::publish<DC::Events::EventName::SetNodeSelected>(eventBus, payload);
}

void PresetLibrary::notifyNodeListUpdated()
{
    NodePtr loadedRoot;
    NodePtr loadedBin;
    NodeList folded;
    std::vector<std::shared_ptr<NodeObservable>> waiting;
    {
        std::lock_guard lock(mutex);
        if (!root)
            return;
        loadedRoot = root;
        loadedBin = bin;
        // Done once, on the first announcement with a tree. With A, B and C unfolded and no open
        // folder yet, A becomes the open one, and B and C are folded and collected for saving.
        if (!initialFoldDone) {
            // At most one pedal folder stays open after start-up.
            for (const auto& folder : root->children) {
                if (!folder || folder->isFolded)
                    continue;
                if (!openedFolder) {
                    openedFolder = folder;
                    continue;
                }
                folder->isFolded = true;
                folded.push_back(folder);
            }
            initialFoldDone = true;
        }
        // Copied, so that getPresetList can register another observable while these are being
        // pushed.
        waiting = observables;
    }
    // The completion of this save calls notifyNodeListUpdated again. That ends there, because
    // initialFoldDone is already set and the second pass folds nothing.
    if (!folded.empty())
        saveNodes(std::move(folded));

    auto payload = std::make_shared<DTO::NodeListUpdatedDTO>();
    payload->root = loadedRoot;
    payload->bin = loadedBin;
    DC::Events::publish<DC::Events::EventName::NodeListUpdate>(eventBus, payload);

    // Observable has no lock of its own, so announcements from two threads must push one after the
    // other.
    std::lock_guard announcing(announceMutex);
    for (const auto& observable : waiting)
        observable->push(loadedRoot);
}
