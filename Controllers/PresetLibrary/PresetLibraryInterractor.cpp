/*
 * Carries out what the library panel asks of the preset tree: linking to it, loading, resetting
 * and refilling the store, folding, and opening a node. An edit first passes
 * refusedWhileReloading(), then changes the shared nodes in place, then goes to the store through
 * saveNodes() with a completion from writeOutcome(), which handles a refusal. Answers that come on
 * other threads hop to the main thread and find the interactor through a weak pointer, so a late
 * one does nothing once it is gone. The library, the device manager and the bus are looked up anew
 * for each use, and may be null.
 */
#include "Controllers/PresetLibrary/PresetLibraryInterractor.h"

#include "BackupManager/BackupManager.h"
#include "Controllers/Common/LibraryWrites.h"
#include "Controllers/Common/PresetLibraryConverterHelper.h"
#include "Core.h"
#include "DataManager/DataManager.h"
#include "DataManager/PresetLibrary.h"
#include "DeviceManager/Device/Pedal.h"
#include "DeviceManager/DeviceManager.h"
#include "Logger.h"
#include "MidiLogger/MidiLogger.h"
#include "Models/DCPreset.h"
#include "Utils/ThreadPool.h"

#include <algorithm>

using PresetList::NodeType;

PresetLibraryInterractor::PresetLibraryInterractor() = default;

// Weak pointers to this object no longer lock by the time this runs, so main-thread work that is
// still waiting skips its body.
PresetLibraryInterractor::~PresetLibraryInterractor()
{
    stop();
    // A running job finishes first; queued ones are dropped.
    queue.stop();
}

void PresetLibraryInterractor::setPresenter(std::weak_ptr<PresetLibraryInterractorOutput> given)
{
    presenter = std::move(given);
}

std::shared_ptr<DeviceManager> PresetLibraryInterractor::deviceManager()
{
    const auto core = Core::Instance();
    return core ? core->deviceManager.load() : nullptr;
}

std::shared_ptr<DataManager> PresetLibraryInterractor::dataManager()
{
    const auto core = Core::Instance();
    return core ? core->dataManager.load() : nullptr;
}

std::shared_ptr<PresetLibrary> PresetLibraryInterractor::library()
{
    const auto data = dataManager();
    return data ? data->getPresetLibrary() : nullptr;
}

std::shared_ptr<DC::Events::EventBus> PresetLibraryInterractor::bus()
{
    const auto devices = deviceManager();
    // The pointer aims at the bus but shares ownership of the device manager, so whoever holds it
    // keeps the manager, and with it the bus, alive.
    return devices ? std::shared_ptr<DC::Events::EventBus>(devices, &devices->eventBus) : nullptr;
}

void PresetLibraryInterractor::onMainThread(std::function<void(PresetLibraryInterractor&)> work)
{
    // Only a weak pointer travels with the work: a strong one would keep the interactor alive
    // until the main thread got to it.
    performOnMainThread([weak = weak_from_this(), work = std::move(work)] {
        if (const auto self = weak.lock())
            work(*self);
    });
}

void PresetLibraryInterractor::saveNodes(NodeList nodes)
{
    if (const auto presets = library())
        presets->saveNodes(std::move(nodes));
}

// Without a library the completion is called at once, on the caller's thread, with the no-database
// error. A completion must therefore not count on running later or on the store's thread.
void PresetLibraryInterractor::saveNodes(NodeList nodes, std::function<void(DCError)> completion)
{
    if (const auto presets = library())
        presets->saveNodes(std::move(nodes), std::move(completion));
    else if (completion)
        completion(DCErrorMake(DCErrorNoDatabase));
}

// `writes` has to equal the number of times the returned function will be called, since `done`
// waits for the count to reach 0. With 2 writes of which the first is refused, that call reports
// the failure and takes the count to 1; the second takes it to 0 and `done` gets false. If the
// interactor is gone by then, `done` is not called.
std::function<void(DCError)> PresetLibraryInterractor::writeOutcome(int writes, std::function<void(bool)> done)
{
    struct Outcome {
        std::atomic<int> left;
        std::atomic<bool> failed{false};
        std::function<void(bool)> done;
    };
    // Shared because a std::function may be copied: all copies have to count down the same number
    // and see the same failure flag.
    auto outcome = std::make_shared<Outcome>();
    outcome->left = writes;
    outcome->done = std::move(done);
    // Runs on the store's thread.
    return [weak = weak_from_this(), outcome](DCError error) {
        // The exchange lets just the first refusal through, so several refused writes of one
        // change cause one reload and one message. The flag is set before the count goes down, so
        // the last write sees it.
        if (LibraryWrites::refused(error) && !outcome->failed.exchange(true)) {
            // Queued behind the other writes of the change, so the tree read
            // is what the store kept of all of them.
            if (const auto presets = library())
                presets->reloadFromStore();
            MidiLog::coreLog.opError_Info() << "The library was not saved: " << LibraryWrites::reasonOf(error);
            performOnMainThread([weak, reason = LibraryWrites::reasonOf(error)] {
                if (const auto self = weak.lock())
                    if (const auto shown = self->presenter.lock())
                        shown->libraryNotSaved(reason);
            });
        }
        if (--outcome->left == 0 && outcome->done)
            performOnMainThread([weak, outcome] {
                if (weak.lock())
                    outcome->done(!outcome->failed);
            });
    };
}

bool PresetLibraryInterractor::refusedWhileReloading()
{
    const auto presets = library();
    const bool reloading = presets && presets->reloadPending();
    if (!reloading && !runningImport)
        return false;
    static const std::string importReason = "Presets are being imported. Try again once they are in.";
    // When a reload and an import are both under way, the reload is the reason given.
    const std::string reason = reloading ? std::string(LibraryWrites::kWhileReloading) : importReason;
    MidiLog::coreLog.opError_Info() << "The library was not changed: " << reason;
    // The rows are sent again because the panel may already show the edit that is being turned
    // down.
    updatePresenterModel();
    if (const auto shown = presenter.lock())
        shown->libraryNotSaved(reason);
    return true;
}

// ---- the library's root ----

void PresetLibraryInterractor::linkToPresetLibrary()
{
    const auto presets = library();
    if (!presets)
        return;
    // The handler is set before the current value is read, so a root that arrives in between is
    // not missed. It may then be delivered twice, which rootArrived() can take.
    const auto observable = presets->getPresetList();
    // The library pushes on whatever thread its store answers on.
    observable->onNext([weak = weak_from_this()](NodePtr root) {
        performOnMainThread([weak, root] {
            if (const auto self = weak.lock())
                self->rootArrived(root);
        });
    });
    // A library that had its root already handed it over before the handler was there.
    if (const auto root = observable->getValue())
        onMainThread([root](PresetLibraryInterractor& self) { self.rootArrived(root); });
}

void PresetLibraryInterractor::rootArrived(const NodePtr& root)
{
    model.root = root;
    isLibraryLoaded = true;
    if (pendingRequest) {
        // The member is emptied before the job runs, so a second root does not run the job again,
        // and a job that sets a new pending request does not have it wiped afterwards.
        auto job = std::exchange(pendingRequest, nullptr);
        job();
    }
}

void PresetLibraryInterractor::setModel(NodePtr root, NodePtr bin)
{
    model.root = std::move(root);
    model.bin = std::move(bin);
}

// ---- loading and resetting ----

void PresetLibraryInterractor::startDataUpdate()
{
    if (const auto presets = library())
        presets->getLinkedLibraryNodesRequest();
}

// Runs as a chain: clear the store, hop to the main thread, wait on the timer, hop again, then
// fillDataBase(). Each link holds the interactor weakly, so the chain ends if it goes away in
// between.
void PresetLibraryInterractor::resetDataBase()
{
    const auto presets = library();
    if (!presets)
        return;
    presets->clearDatabase([weak = weak_from_this()] {
        performOnMainThread([weak] {
            const auto self = weak.lock();
            if (!self)
                return;
            // The store settles for a moment before the new tree goes in.
            self->resetTimer.start(200, [weak] {
                performOnMainThread([weak] {
                    if (const auto again = weak.lock())
                        again->fillDataBase();
                });
            });
        });
    });
}

// `answer` is not tied to the interactor's life: it is still called after the interactor is gone,
// so it has to guard whatever it captures itself.
void PresetLibraryInterractor::storeHoldsPresets(std::function<void(bool)> answer)
{
    if (!answer)
        return;
    const auto presets = library();
    if (!presets) {
        performOnMainThread([answer = std::move(answer)] { answer(false); });
        return;
    }
    presets->getPresetList([answer = std::move(answer)](std::vector<PresetLibrary::PresetPtr> stored, DCError error) {
        // A store that cannot be read is taken as holding the user's presets:
        // nothing of theirs is ever cleared on a guess.
        const bool holds = error.code != DCErrorNone || !stored.empty();
        performOnMainThread([answer, holds] { answer(holds); });
    });
}

// Builds an empty tree, a root and a bin, and stores the root first and the bin once the store has
// reported on the root. The model takes the new nodes at once, before either is stored; the load
// that follows the bin is what brings the stored tree back.
void PresetLibraryInterractor::fillDataBase()
{
    const auto presets = library();
    if (!presets)
        return;
    auto root = std::make_shared<PresetList::Node>();
    root->nodeType = NodeType::Root;
    root->sortIndex = 0;
    auto bin = std::make_shared<PresetList::BinNode>();
    model = PresetLibraryModel{root, bin, {}};
    // Held weakly, so that a callback kept by the library does not keep the library itself alive.
    std::weak_ptr<PresetLibrary> weakLibrary = presets;
    presets->addLibraryNodes(
        root, [weak = weak_from_this(), weakLibrary, bin, asked = std::make_shared<std::atomic<bool>>(false)](DCError) {
            // The store reports once per storing step: the bin goes in once.
            if (asked->exchange(true))
                return;
            const auto owner = weakLibrary.lock();
            if (!owner)
                return;
            owner->addLibraryNodes(bin, [weak, reported = std::make_shared<std::atomic<bool>>(false)](DCError error) {
                if (reported->exchange(true))
                    return;
                performOnMainThread([weak, error] {
                    const auto self = weak.lock();
                    if (!self)
                        return;
                    // Code 101 is accepted like no error and the load goes ahead; with another
                    // code the failure is logged and no load is asked for.
                    if (error.code == DCErrorNone || error.code == 101)
                        self->startDataUpdate();
                    else
                        Util::Logger::getInstance().addLog(Util::LoggerTag::Debug, "fail to addLibraryNodes");
                });
            });
        });
}

void PresetLibraryInterractor::updatePresenterModel()
{
    if (const auto shown = presenter.lock())
        shown->presetLibraryUpdated(model.root, model.bin);
}

// ---- folding ----

void PresetLibraryInterractor::setFolded(const NodePtr& node, bool folded)
{
    // The fold is stored: while the tree is read again it would be lost, as an edit would.
    if (!node || refusedWhileReloading())
        return;
    saveNodes(foldInPlace(node, folded), writeOutcome());
}

// Keeps one pedal folder open at a time. With A open, unfolding B folds A, makes B the library's
// open folder and returns A and B, so that both get stored. Other kinds of node just take the new
// fold and are returned alone. Nothing is saved here: the caller stores the list.
PresetLibraryInterractor::NodeList PresetLibraryInterractor::foldInPlace(const NodePtr& node, bool folded)
{
    NodeList changed;
    if (!node)
        return changed;
    if (node->nodeType == NodeType::PedalFolder) {
        if (const auto presets = library()) {
            // The store's thread may have read the tree again since the rows
            // were made (after a refused write): the library's open folder is
            // then one of that tree, which is not this one's to fold, and it
            // stays the open folder of the tree that replaces this one.
            const auto tree = node->parent.lock();
            if (const auto open = presets->getOpenedFolder(); open && open->parent.lock() == tree) {
                open->isFolded = true;
                changed.push_back(open);
            }
            if (tree && tree == presets->getRoot())
                presets->setOpenedFolder(folded ? nullptr : node);
        }
    }
    // Has to come after the open folder was folded above, because `node` may be that same folder;
    // its own value must win. The list then names it twice.
    node->isFolded = folded;
    changed.push_back(node);
    return changed;
}

// Changes the tree in memory only; storing it or showing it is left to the caller.
void PresetLibraryInterractor::foldAll()
{
    if (model.root)
        model.root->deepFold();
}

void PresetLibraryInterractor::setFoldBin(bool folded) { setFolded(model.bin, folded); }

// Opens the folders above a node so that its row can be seen. For a preset in a user folder in a
// pedal folder, both folders unfold; the node itself and the topmost node, which has no parent,
// are left as they are. Nothing is stored.
void PresetLibraryInterractor::unfoldAllPathNode(const NodePtr& node)
{
    if (!node)
        return;
    for (auto up = node->parent.lock(); up; up = up->parent.lock())
        if (up->parent.lock())
            up->isFolded = false;
}

// Folds the side that `node` is not on: a node with a bin folder folds the library, another one
// folds the bin.
void PresetLibraryInterractor::switchBin_Library(const NodePtr& node)
{
    if (!node)
        return;
    const auto& other = node->binFolder.lock() ? model.root : model.bin;
    if (other)
        other->deepFold();
}

// What opening means depends on the node: the bin or a folder unfolds while its neighbours fold, a
// preset is loaded into a pedal, and a backup folder toggles. `save` matters to folders only;
// without it they unfold in memory and the reload check is skipped.
void PresetLibraryInterractor::openNode(const NodePtr& node, bool save)
{
    if (!node)
        return;
    switch (node->nodeType) {
    case NodeType::Bin:
        // The bin's fold is stored whatever `save` says, so this check does not depend on it.
        if (refusedWhileReloading())
            return;
        if (model.root)
            model.root->deepFold();
        node->isFolded = false;
        saveNodes({node}, writeOutcome());
        break;
    case NodeType::PedalFolder:
    case NodeType::UserFolder: {
        if (save && refusedWhileReloading())
            return;
        switchBin_Library(node);
        const auto parent = node->parent.lock();
        if (!parent)
            return;
        // `node` is left out so that the folds inside it survive; its siblings are folded with all
        // that is below them.
        for (const auto& sibling : parent->getChilds())
            if (sibling && sibling != node)
                sibling->deepFold();
        node->isFolded = false;
        if (save)
            saveNodes({node}, writeOutcome());
        break;
    }
    case NodeType::PresetLeaf: {
        const auto devices = deviceManager();
        const auto preset = node->castIntoPresetNode()->preset;
        if (!devices || !preset)
            return;
        const auto device = devices->pedalForPreset(preset, Source::APP);
        if (!device)
            return;
        const auto current = devices->currentPedal();
        // A real pedal that is current but not connected gets no preset. A virtual one has no
        // hardware to wait for and goes on.
        if (device == current && !device->isVirtual() && !device->isHardwareConnected())
            return;
        const auto live = device->getCurrentPreset();
        // The live preset's slot is looked up among the model's reserved ones; if it is there,
        // nothing is loaded, so a reserved slot is not overwritten.
        if (const auto info = device->DeviceInfo(); info && live) {
            const auto& reserved = info->reservedSlots;
            if (std::find(reserved.begin(), reserved.end(), live->number) != reserved.end())
                return;
        }
        // The pedal gets a copy because the slot number is written into it next, and the library's
        // own preset must not take on that number.
        const auto copy = preset->copy();
        // With live preset 12, the copy becomes number 12, replaces entry 12 in the pedal's list
        // and the pedal is marked as changed. Without a live preset, or with a negative number,
        // there is no list entry to replace and the copy is just loaded.
        if (live && live->number >= 0) {
            copy->setNumber(live->number, true);
            device->updatePresetInList(live->number, copy, true);
            device->markChanged(true);
        }
        devices->setPresetToCurrentPedal(copy, Source::APP);
        device->markChanged(true);
        // The load may have made another pedal of the model current.
        if (const auto loaded = devices->currentPedal()) {
            const auto state = loaded->getCurrentStatePtr();
            state->loadedPresetOrigin = 1;
            // The id is taken from the library's preset, not from the copy, so the state points
            // back to the node that was opened. The focus event below carries the same id.
            state->setSourcePresetId(preset->uuid.getString());
        }
        DTO::LRGotFocusDTO focus;
        focus.panel = "left";
        focus.index = -1;
        focus.nodeId = preset->uuid.getString();
        publish<DC::Events::EventName::LRPanelGotFocus>(std::move(focus));
        break;
    }
    case NodeType::BackupFolder: {
        // The store's queue changes the tree's lists: the fold and the rows
        // are taken with the tree held still.
        auto& store = BackupManager::shared();
        const auto root = store.getBackupList();
        PresetList::NodeList rows;
        // The lambda fills `rows` by reference and they are used right after, so this relies on
        // the call having run it before returning.
        store.readHeld([&] {
            node->isFolded = !node->isFolded;
            rows = PresetLibraryConverterHelper::parseBackupFlatModel(root);
        });
        // The presenter is told after the tree has been let go, so that its work does not hold up
        // the store's queue.
        if (const auto shown = presenter.lock())
            shown->backupLibraryUpdated(root, std::move(rows));
        break;
    }
    default:
        break;
    }
}

// Keeps preset leaves and also backup folders, in the order given; null entries are dropped. A
// library folder is dropped whole: the presets inside it are not gathered.
PresetLibraryInterractor::NodeList PresetLibraryInterractor::filterOnlyPresets(const NodeList& nodes)
{
    NodeList kept;
    for (const auto& node : nodes)
        if (node && (node->nodeType == NodeType::PresetLeaf || node->nodeType == NodeType::BackupFolder))
            kept.push_back(node);
    return kept;
}
