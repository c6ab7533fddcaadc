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
    if (session.hasBackup) {
        const auto devices = deviceManager();
        if (!backup || !devices || !devices->getDeviceOfType(backup->getPedalType())) {
            data->setDraggedBackup(nullptr);
            return;
        }
    }
    publish<EventName::DragSessionStarted>(session);
}

void PresetLibraryInterractor::endDragSession() { publish<EventName::DragSessionEnded>(DTO::DragSessionDTO{}); }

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
    NodePtr target = given;
    NodePtr dest;
    if (target && (target->nodeType == NodeType::PedalFolder || target->nodeType == NodeType::UserFolder)) {
        dest = target;
        dest->isFolded = false;
    } else if (target) {
        dest = target->parent.lock();
    }
    NodeList changed;
    std::vector<std::shared_ptr<Preset>> presets;
    const auto dragged = data->getDraggedPresets();
    for (auto it = dragged.rbegin(); it != dragged.rend(); ++it) {
        if (!*it)
            continue;
        const auto copied = (*it)->copy();
        const auto type = static_cast<DC::DeviceType>(copied->deviceType);
        if (dest && dest->getPedalType() != type)
            continue;
        auto node = std::make_shared<PresetList::PresetNode>(copied);
        if (!dest) {
            if (!model.root) {
                finish(false);
                return;
            }
            for (const auto& child : model.root->children)
                if (child && child->getPedalType() == node->getPedalType()) {
                    dest = child;
                    break;
                }
            if (dest) {
                dest->isFolded = false;
            } else {
                dest = std::make_shared<PresetList::FolderNode>(node->getPedalType());
                dest->isFolded = false;
                dest->parent = model.root;
                model.root->children.push_back(dest);
                changed.push_back(model.root);
            }
            if (createFolder) {
                std::transform(importFolderName.begin(), importFolderName.end(), importFolderName.begin(),
                               [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
                auto folder = std::make_shared<PresetList::FolderNode>(importFolderName);
                importFolder = folder;
                folder->isFolded = false;
                dest->addChildAfterFolders(folder);
                changed.push_back(dest);
                dest = folder;
            }
            target = dest;
        }
        const std::string unique = uniqueName(node->getName(), dest->getChilds(), node->getPedalType());
        if (unique != node->getName())
            node->setName(unique);
        copied->number = -1;
        // A row that has left its folder since the drop: the copy goes to the
        // top of the folder's presets instead of being lost.
        const bool targetHeld =
            target == dest || std::find(dest->children.begin(), dest->children.end(), target) != dest->children.end();
        dest->addChild(node, targetHeld ? target : dest);
        node->parent = dest;
        changed.push_back(node);
        presets.push_back(copied);
    }
    if (dest)
        changed.push_back(dest);
    if (const auto library = PresetLibraryInterractor::library()) {
        // Each write's answer decides what the drop was; presets first: an
        // interrupted drop leaves no node without its preset.
        const int writes = (presets.empty() ? 0 : 1) + (changed.empty() ? 0 : 1);
        if (writes == 0) {
            finish(true);
        } else {
            const auto outcome = writeOutcome(writes, std::move(stored));
            if (!presets.empty())
                library->savePresets(presets, outcome);
            if (!changed.empty())
                library->saveNodes(changed, outcome);
        }
    } else {
        finish(false);
    }
    updatePresenterModel();
    if (const auto shown = presenter.lock())
        shown->setSelectedNodes(changed);
    data->getDraggedPresets().clear();
    data->getDraggedFolders().clear();
}
