// The library tree edits: copy and paste, duplicate, rename, new folder,
// removal, the recycle bin, and moves inside the library.
#include "Controllers/PresetLibrary/PresetLibraryInterractor.h"

#include "BackupManager/BackupManager.h"
#include "Controllers/Common/UniqueName.h"
#include "DataManager/DataManager.h"
#include "DataManager/PresetLibrary.h"
#include "Logger.h"
#include "Models/DCPreset.h"
#include "Utils/ThreadPool.h"

#include <algorithm>
#include <stdexcept>

using DC::Events::EventName;
using PresetList::NodeType;

namespace {

// Backup folders do not count, nor does null. In paste this sends a preset dropped on a backup
// folder to the branch that does nothing.
bool isFolder(const PresetList::NodePtr& node)
{
    return node && (node->nodeType == NodeType::PedalFolder || node->nodeType == NodeType::UserFolder);
}

// A preset node's own preset; the presets of every preset node below any other node.
void presetsOf(const PresetList::NodePtr& node, std::vector<std::shared_ptr<Preset>>& presets)
{
    if (!node)
        return;
    if (node->nodeType == NodeType::PresetLeaf) {
        if (const auto preset = node->castIntoPresetNode()->preset)
            presets.push_back(preset);
        return;
    }
    for (const auto& child : node->children)
        presetsOf(child, presets);
}

// Takes `node` off the list of the bin folder that lists it; its parent link,
// which names its library folder, stays.
void unlistFromBin(const PresetList::NodePtr& folder, const PresetList::NodePtr& node)
{
    auto& listed = folder->children;
    listed.erase(std::remove(listed.begin(), listed.end(), node), listed.end());
}

// Compares by pointer and ignores null, so a folder that loses several children in one edit is
// saved once.
void appendOnce(PresetList::NodeList& list, const PresetList::NodePtr& node)
{
    if (node && std::find(list.begin(), list.end(), node) == list.end())
        list.push_back(node);
}

} // namespace

std::string PresetLibraryInterractor::uniqueName(const std::string& base, const NodeList& siblings, DC::DeviceType type)
{
    std::vector<std::string> names;
    names.reserve(siblings.size());
    for (const auto& sibling : siblings)
        if (sibling)
            names.push_back(sibling->getName());
    return PresetNaming::uniqueName(base, names, DC::DeviceTypes::isDCDevice(type));
}

// Fills two buffers that paste reads: backups are deep-copied into model.nodeBuffer, and presets
// are copied into the data manager's dragged presets, the same slot startDragSession writes. A
// drag begun between copy and paste therefore replaces the copied presets.
void PresetLibraryInterractor::copy(const NodeList& nodes)
{
    if (nodes.empty())
        return;
    const auto data = dataManager();
    if (!data)
        return;
    const auto kept = filterOnlyPresets(nodes);
    model.nodeBuffer.clear();
    for (const auto& node : kept) {
        if (node->nodeType != NodeType::BackupFolder)
            continue;
        const auto backupNode = node->castIntoBackupNode();
        try {
            // The data is loaded before deepCopy so that the copy in the buffer is made from a
            // filled backup.
            BackupManager::fillBackupData(backupNode->getBackup());
        } catch (const std::exception& error) {
            // Kept without data: pasting it stores nothing.
            Util::Logger::getInstance().addLog(Util::LoggerTag::Debug, error.what());
        }
        if (auto copied = backupNode->deepCopy())
            model.nodeBuffer.push_back(std::move(copied));
    }
    if (!model.nodeBuffer.empty() && model.nodeBuffer.front()->nodeType == NodeType::BackupFolder)
        if (const auto shown = presenter.lock())
            shown->copyBufferBackupNotEmptyUpdated(true);
    DataManager::Presets copies;
    for (const auto& node : kept)
        if (node->nodeType == NodeType::PresetLeaf)
            if (const auto preset = node->castIntoPresetNode()->preset)
                copies.push_back(preset->copy());
    // Set even when the list is empty. After copying only backups, the empty list is what makes
    // paste use model.nodeBuffer instead of older presets.
    data->setDraggedPresets(copies);
    publish<EventName::CopyBufferUpdated>(DTO::CopyBufferUpdatedDTO{true});
}

// Works in two stages. Presets waiting in the data manager are first turned into nodes in
// model.nodeBuffer, and then whatever that buffer holds is pasted by kind. The buffer is not
// emptied afterwards, so the same content can be pasted again.
void PresetLibraryInterractor::paste(const NodePtr& target)
{
    if (refusedWhileReloading())
        return;
    const auto data = dataManager();
    if (!target || !data)
        return;
    // A reference to the data manager's own list, so clearing it below empties the store. The next
    // paste then finds nothing here and goes on with the nodes already in model.nodeBuffer.
    auto& buffer = data->getDraggedPresets();
    if (!buffer.empty()) {
        model.nodeBuffer.clear();
        const auto parent = target->parent.lock();
        const NodeList siblings = parent ? parent->getChilds() : NodeList{};
        for (const auto& preset : buffer) {
            if (!preset)
                continue;
            auto node = std::make_shared<PresetList::PresetNode>(preset);
            const std::string unique = uniqueName(preset->getName(), siblings, node->getPedalType());
            if (unique != preset->getName())
                preset->setName(unique, true);
            preset->setNumber(-1, true);
            model.nodeBuffer.push_back(node);
        }
        buffer.clear();
    }
    if (model.nodeBuffer.empty())
        return;
    // All or nothing: a single node for another pedal type refuses the whole paste before the tree
    // is touched.
    for (const auto& node : model.nodeBuffer)
        if (node->getPedalType() != target->getPedalType())
            return;

    const auto presets = library();
    // The first node decides how the whole buffer is treated, as presets or as backups.
    if (model.nodeBuffer.front()->nodeType == NodeType::PresetLeaf) {
        NodeList changed{target};
        std::vector<std::shared_ptr<Preset>> stored;
        if (isFolder(target)) {
            for (const auto& node : model.nodeBuffer) {
                // The tree gets a copy and the buffer keeps its own node, so that a second paste
                // does not list the same node twice.
                const auto copied = node->deepCopy();
                if (!copied)
                    continue;
                presetsOf(copied, stored);
                target->addChild(copied);
                changed.push_back(copied);
            }
        } else if (target->nodeType == NodeType::PresetLeaf) {
            const auto parent = target->parent.lock();
            if (!parent)
                return;
            int pos = target->getPositionInParent();
            // Decided once, before the loop makes the list longer. With three children and the
            // target at position 1, two copies go to positions 1 and 2; with the target at
            // position 2, 2 == 3 - 1 holds and both are appended. A negative position is passed on
            // as 0.
            const bool last = pos == static_cast<int>(parent->children.size()) - 1;
            for (const auto& node : model.nodeBuffer) {
                const auto copied = node->deepCopy();
                if (!copied)
                    continue;
                presetsOf(copied, stored);
                if (last) {
                    parent->addChild(copied);
                } else {
                    parent->addChild(copied, std::max(pos, 0));
                    ++pos;
                }
                changed.push_back(parent);
                changed.push_back(copied);
            }
        } else {
            return;
        }
        if (presets) {
            // Two answers are expected, one from each save below, and both calls are made even if
            // one list is empty.
            const auto outcome = writeOutcome(2);
            presets->savePresets(stored, outcome);
            presets->saveNodes(changed, outcome);
        }
        publish<EventName::CopyBufferUpdated>(DTO::CopyBufferUpdatedDTO{false});
        return;
    }
    if (model.nodeBuffer.front()->nodeType == NodeType::BackupFolder &&
        (target->nodeType == NodeType::PedalFolder || target->nodeType == NodeType::BackupFolder)) {
        // The backups are collected into their own list, which the queued task copies, so they
        // stay alive and unaffected if another copy refills model.nodeBuffer before the task runs.
        // The tree is not edited on this path; only the backup store is.
        std::vector<std::shared_ptr<Backup>> backups;
        for (const auto& node : model.nodeBuffer)
            if (node->nodeType == NodeType::BackupFolder)
                if (const auto backup = node->castIntoBackupNode()->getBackup())
                    backups.push_back(backup);
        queue.async([backups] {
            for (const auto& backup : backups)
                BackupManager::shared().addBackup(backup);
        });
        if (const auto shown = presenter.lock())
            shown->copyBufferBackupNotEmptyUpdated(false);
    }
}

// Puts a deep copy of each node next to its source, in the same parent. Null nodes, nodes that
// give no copy and nodes without a parent are passed over without stopping the rest.
void PresetLibraryInterractor::dublicate(const NodeList& nodes)
{
    if (refusedWhileReloading())
        return;
    NodeList changed;
    for (const auto& source : nodes) {
        if (!source)
            continue;
        const auto copied = source->deepCopy();
        if (!copied)
            continue;
        const auto parent = source->parent.lock();
        if (!parent) {
            // Nowhere to put it.
            continue;
        }
        // The parent's children are read again for each source, so copies added earlier in this
        // loop count when the name is chosen.
        copied->setName(uniqueName(source->getName(), parent->getChilds(), source->getPedalType()));
        const int pos = source->getPositionInParent();
        // A source at position 1 of four gets its copy at position 2. A source at position 3 is
        // the last one, as 3 == 4 - 1, and its copy is appended.
        if (pos == static_cast<int>(parent->children.size()) - 1)
            parent->addChild(copied);
        else
            parent->addChild(copied, pos + 1);
        changed.push_back(copied);
        changed.push_back(parent);
    }
    // The list holds just the top node of each copy and its parent, so storing what lies below a
    // copied folder is left to this call.
    if (const auto presets = library())
        presets->saveNodesWithSubObjecs(changed, writeOutcome());
}

// The name changes in the tree at once, before any write. What is saved depends on the kind: a
// preset row writes its preset, a user folder writes its node, and other kinds are renamed in
// memory only.
void PresetLibraryInterractor::rename(const NodePtr& node, const std::string& name)
{
    if (refusedWhileReloading())
        return;
    if (!node)
        return;
    node->setName(name);
    const auto presets = library();
    if (!presets)
        return;
    if (node->nodeType == NodeType::PresetLeaf) {
        if (const auto preset = node->castIntoPresetNode()->preset)
            presets->savePresets({preset}, writeOutcome());
    } else if (node->nodeType == NodeType::UserFolder) {
        presets->saveNodes({node}, writeOutcome());
    }
}

void PresetLibraryInterractor::newEmptyFolder(const NodePtr& target)
{
    if (refusedWhileReloading())
        return;
    if (!target)
        return;
    auto folder = std::make_shared<PresetList::FolderNode>(std::string("New folder"));
    target->addChild(folder, 0);
    const auto shown = presenter.lock();
    // Either way the target ends up showing its contents, which the rename request at the end
    // relies on to reach the new folder's row.
    if (shown && shown->showsTripleTable())
        openNode(target, false);
    else
        target->isFolded = false;
    // Both are saved: the folder is a new record, and the target's list of children has changed.
    saveNodes({target, folder}, writeOutcome());
    // The rows are rebuilt from the tree at once, so that the rename finds the
    // folder's row before the store has answered.
    updatePresenterModel();
    if (shown)
        shown->requestNodeRename(folder);
}

// Nothing is put in the bin here. The nodes and their records are removed for good, so restore
// cannot bring them back.
void PresetLibraryInterractor::moveToDeleted(const NodeList& nodes) { removePermanently(nodes); }

// Takes the nodes out of the tree first and then out of the store. The ids of the whole subtree
// are removed in one call, and the folders that lost a child are saved only once that has
// succeeded.
void PresetLibraryInterractor::removePermanently(const NodeList& nodes)
{
    if (refusedWhileReloading())
        return;
    std::vector<CoreTypes::UUID> ids;
    NodeList parents;
    for (const auto& node : nodes) {
        if (!node)
            continue;
        // The records of everything below go too: no node record is left
        // without its parent. An item listed in a bin folder also leaves the
        // library folder it still belongs to.
        const auto subtree = PresetList::Node::getFlatArrayAllChilds(node);
        for (const auto& gone : subtree) {
            ids.push_back(gone->uuid);
            // The node itself only gives its id here; it is detached from its bin folder and its
            // parent after this loop.
            if (gone == node)
                continue;
            const auto owner = gone->parent.lock();
            // An owner outside the subtree is a folder that survives. If a binned folder F lists
            // preset P, whose parent is library folder G, then G must drop P and be saved, while
            // links inside F vanish along with F.
            if (owner && std::find(subtree.begin(), subtree.end(), owner) == subtree.end()) {
                appendOnce(parents, owner);
                owner->remove(gone);
            }
        }
        if (const auto folder = node->binFolder.lock())
            unlistFromBin(folder, node);
        node->binFolder.reset();
        if (const auto parent = node->parent.lock()) {
            // Noted before the parent link is reset below, as the folder could not be found from
            // the node afterwards.
            appendOnce(parents, parent);
            parent->remove(node);
        }
        node->parent.reset();
    }
    const auto presets = library();
    if (!presets)
        return;
    // Two answers are expected: one for the removal and one for saving the parent folders.
    const auto outcome = writeOutcome(2);
    presets->removeObjects(std::move(ids), [weak = weak_from_this(), parents, outcome](DCError error) {
        if (error.code != DCErrorNone) {
            // The records are still there: the folders keep listing them, and
            // the tree read again shows them.
            outcome(error);
            // The folder save will not happen, so its answer is given here. Without it the outcome
            // would wait for a second answer that never comes.
            outcome(DCErrorMake(DCErrorNone));
            return;
        }
        outcome(error);
        performOnMainThread([weak, parents, outcome] {
            if (const auto self = weak.lock())
                self->saveNodes(parents, outcome);
        });
    });
}

// Empties the whole bin whatever node is passed. The guard against edits during a reload is the
// one in removePermanently.
void PresetLibraryInterractor::deleteAll(const NodePtr& /*node*/)
{
    if (model.bin)
        removePermanently(model.bin->getChilds());
}

// Takes nodes out of the bin by dropping the bin's listing and the deleted mark. The parent link
// was kept while the node was binned, so it still names the library folder the node belongs to.
void PresetLibraryInterractor::restore(const NodeList& nodes)
{
    if (refusedWhileReloading())
        return;
    // Goes from the last node to the first, and the order matters because the parent's deleted
    // mark is read on the way. For a deleted folder followed by its own child, the child is looked
    // at while the folder is still marked and is skipped, and then the folder is restored.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        const auto& node = *it;
        if (!node || PresetList::Node::isNull(node->parent))
            continue;
        const auto parent = node->parent.lock();
        // Read before binFolder is reset below. A node the bin lists in its own right can come
        // back alone even if its parent is deleted; one that merely sits inside a deleted folder
        // cannot.
        const bool inBin = !node->binFolder.expired();
        if (parent && parent->isDeleted && !inBin)
            continue;
        if (const auto folder = node->binFolder.lock())
            unlistFromBin(folder, node);
        node->binFolder.reset();
        node->setDeleted(false);
    }
    NodeList stored;
    for (const auto& node : nodes)
        if (node)
            stored.push_back(node);
    saveNodes(std::move(stored), writeOutcome());
}

// Moves rows inside the library instead of copying them, and takes what to move from the dragged
// presets. A user folder receives the rows itself and any other row stands for its parent; pedal
// folders are refused as targets.
void PresetLibraryInterractor::reorder(const NodeList& rows, const NodePtr& target)
{
    if (refusedWhileReloading())
        return;
    const auto data = dataManager();
    if (!target || !data || target->nodeType == NodeType::PedalFolder)
        return;
    NodePtr dest = target;
    if (target->nodeType == NodeType::UserFolder)
        target->isFolded = false;
    else
        dest = target->parent.lock();
    if (!dest)
        return;
    NodeList changed;
    const auto dragged = data->getDraggedPresets();
    for (auto it = dragged.rbegin(); it != dragged.rend(); ++it) {
        const auto& preset = *it;
        if (!preset || dest->getPedalType() != static_cast<DC::DeviceType>(preset->deviceType))
            continue;
        // Matches the preset object itself, not its name or content. This works because
        // startDragSession stages the tree's own presets; a dragged preset with no row in this
        // list is left alone.
        const auto found = std::find_if(rows.begin(), rows.end(), [&](const NodePtr& row) {
            return row && row->nodeType == NodeType::PresetLeaf && row->castIntoPresetNode()->preset == preset;
        });
        if (found == rows.end())
            continue;
        const NodePtr node = *found;
        if (node == target)
            continue;
        // Detached before it is added again, since a move within one folder would otherwise list
        // the node twice. The old folder is marked too, because its list of children changes.
        if (const auto parent = node->parent.lock()) {
            appendOnce(changed, parent);
            parent->remove(node);
        }
        dest->addChild(node, target);
        changed.push_back(node);
    }
    // The destination may already be in the list as the former parent of a moved row, so it is
    // added only if absent.
    appendOnce(changed, dest);
    saveNodes(std::move(changed), writeOutcome());
    // Emptied so that a later paste, which reads the same list, does not pick up the presets that
    // were just moved.
    data->getDraggedPresets().clear();
    data->getDraggedFolders().clear();
}
