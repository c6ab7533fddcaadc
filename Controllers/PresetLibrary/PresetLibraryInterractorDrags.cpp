// Drags that start in the library, and drops of the shared drag store's
// presets into it.
#include "Controllers/PresetLibrary/PresetLibraryInterractor.h"

#include "DataManager/DataManager.h"
#include "DataManager/PresetLibrary.h"
#include "DeviceManager/DeviceManager.h"
#include "Models/DCPreset.h"
#include "Utils/ThreadPool.h"

#include <algorithm>
#include <cctype>

using DC::Events::EventName;
using PresetList::NodeType;

// Stages the selection in the data manager and then announces the drag. The presets go in as the
// tree's own objects, not copies: reorder later finds their rows by comparing pointers, while
// placeDroppedPreset makes its own copies. A null node ends the call before anything is staged, so
// the earlier contents stay.
void PresetLibraryInterractor::startDragSession(const NodeList& nodes)
{
    const auto data = dataManager();
    if (!data)
        return;
    DataManager::Presets presets;
    DataManager::Folders folders;
    std::shared_ptr<PresetList::BackupNode> backup;
    DTO::DragSessionDTO session;
    for (const auto& node : nodes) {
        if (!node)
            return;
        switch (node->nodeType) {
        case NodeType::PresetLeaf: {
            const auto preset = node->castIntoPresetNode()->preset;
            // Blank and unnamed presets are left out of the drag, while the rest of the selection
            // still goes.
            if (preset && !preset->isBlank && !preset->getName().empty())
                presets.push_back(preset);
            break;
        }
        case NodeType::UserFolder:
            folders.push_back(node->castIntoFolderNode());
            session.hasFolders = true;
            break;
        case NodeType::BackupFolder:
            backup = node->castIntoBackupNode();
            session.hasBackup = true;
            break;
        default:
            break;
        }
    }
    data->setDraggedPresets(presets);
    data->setDraggedFolders(folders);
    data->setDraggedBackup(backup);
    // A backup can only be dragged while a pedal of its type is listed. Otherwise it is taken back
    // out and no session is announced, even if presets or folders were selected with it.
    if (session.hasBackup) {
        const auto devices = deviceManager();
        if (!backup || !devices || !devices->pedalOfType(backup->getPedalType())) {
            data->setDraggedBackup(nullptr);
            return;
        }
    }
    publish<EventName::DragSessionStarted>(session);
}

void PresetLibraryInterractor::endDragSession() { publish<EventName::DragSessionEnded>(DTO::DragSessionDTO{}); }

// Settles where a drop lands before any preset is looked at. A pedal or user folder takes the drop
// itself, and any other row passes it to its parent. With no row given, dest stays null and
// placeDroppedPreset chooses it from the first preset.
PresetLibraryInterractor::PresetDrop PresetLibraryInterractor::startPresetDrop(const NodePtr& given, bool createFolder)
{
    PresetDrop drop;
    drop.target = given;
    drop.createFolder = createFolder;
    if (given && (given->nodeType == NodeType::PedalFolder || given->nodeType == NodeType::UserFolder)) {
        drop.dest = given;
        drop.dest->isFolded = false;
    } else if (given) {
        drop.dest = given->parent.lock();
    }
    return drop;
}

// Returns false only when a destination has to be found and the tree has no root. A null preset,
// or one for another pedal type, is skipped with true so that the rest of the drop goes on. Since
// dest refers to drop.dest, the folder found for the first preset also decides which later ones
// fit.
bool PresetLibraryInterractor::placeDroppedPreset(PresetDrop& drop, const std::shared_ptr<Preset>& preset)
{
    if (!preset)
        return true;
    const auto copied = preset->copy();
    const auto type = static_cast<DC::DeviceType>(copied->deviceType);
    if (drop.dest && drop.dest->getPedalType() != type)
        return true;
    auto node = std::make_shared<PresetList::PresetNode>(copied);
    NodePtr& dest = drop.dest;
    if (!dest) {
        if (!model.root)
            return false;
        for (const auto& child : model.root->children)
            if (child && child->getPedalType() == node->getPedalType()) {
                dest = child;
                break;
            }
        if (dest) {
            dest->isFolded = false;
        } else {
            // The tree has no folder for this pedal type yet. It is pushed straight onto the
            // root's list, so its parent link is set by hand and the root is marked for saving.
            dest = std::make_shared<PresetList::FolderNode>(node->getPedalType());
            dest->isFolded = false;
            dest->parent = model.root;
            model.root->children.push_back(dest);
            drop.changed.push_back(model.root);
        }
        if (drop.createFolder) {
            std::transform(importFolderName.begin(), importFolderName.end(), importFolderName.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            auto folder = std::make_shared<PresetList::FolderNode>(importFolderName);
            importFolder = folder;
            folder->isFolded = false;
            dest->addChildAfterFolders(folder);
            // Marked now because the next line replaces dest, and storePresetDrop adds only the
            // final destination.
            drop.changed.push_back(dest);
            dest = folder;
        }
        drop.target = dest;
    }
    // The folder's names are read once, for the first preset it receives. Later presets of the
    // same drop reuse that set instead of walking the children again.
    auto names = drop.folderNames.find(dest.get());
    if (names == drop.folderNames.end()) {
        std::vector<std::string> held;
        for (const auto& sibling : dest->getChilds())
            if (sibling)
                held.push_back(sibling->getName());
        names = drop.folderNames.emplace(dest.get(), PresetNaming::NameSet(held)).first;
    }
    const std::string unique = names->second.take(node->getName(), DC::DeviceTypes::isDCDevice(node->getPedalType()));
    if (unique != node->getName())
        node->setName(unique);
    copied->number = -1;
    // A row that has left its folder since the drop: the copy goes to the
    // top of the folder's presets instead of being lost.
    const NodePtr& target = drop.target;
    const bool targetHeld =
        target == dest || std::find(dest->children.begin(), dest->children.end(), target) != dest->children.end();
    dest->addChild(node, targetHeld ? target : dest);
    node->parent = dest;
    drop.changed.push_back(node);
    drop.presets.push_back(copied);
    return true;
}

void PresetLibraryInterractor::storePresetDrop(PresetDrop& drop, std::function<void(bool)> stored)
{
    if (drop.dest)
        drop.changed.push_back(drop.dest);
    if (const auto library = PresetLibraryInterractor::library()) {
        // Each write's answer decides what the drop was; presets first: an
        // interrupted drop leaves no node without its preset.
        const int writes = (drop.presets.empty() ? 0 : 1) + (drop.changed.empty() ? 0 : 1);
        if (writes == 0) {
            if (stored)
                performOnMainThread([stored = std::move(stored)] { stored(true); });
        } else {
            const auto outcome = writeOutcome(writes, std::move(stored));
            if (!drop.presets.empty())
                library->savePresets(drop.presets, outcome);
            if (!drop.changed.empty())
                library->saveNodes(drop.changed, outcome);
        }
    } else if (stored) {
        performOnMainThread([stored = std::move(stored)] { stored(false); });
    }
    // The rows are rebuilt before the selection is set, so that the new nodes have rows to select.
    updatePresenterModel();
    if (const auto shown = presenter.lock())
        shown->setSelectedNodes(drop.changed);
}

void PresetLibraryInterractor::copyFromPedalPresets(const NodePtr& given, bool createFolder,
                                                    std::function<void(bool)> stored)
{
    // Told once, on the main thread.
    const auto finish = [&stored](bool all) {
        if (stored)
            performOnMainThread([stored = std::move(stored), all] { stored(all); });
    };
    const auto data = dataManager();
    if (!data || refusedWhileReloading()) {
        finish(false);
        return;
    }
    PresetDrop drop = startPresetDrop(given, createFolder);
    const auto dragged = data->getDraggedPresets();
    // Walked backwards because each copy is placed at the same target: dropping A, B, C on a
    // folder puts C at the top, then B above it, then A, which leaves A, B, C.
    for (auto it = dragged.rbegin(); it != dragged.rend(); ++it)
        if (!placeDroppedPreset(drop, *it)) {
            finish(false);
            return;
        }
    storePresetDrop(drop, std::move(stored));
    data->getDraggedPresets().clear();
    data->getDraggedFolders().clear();
}
