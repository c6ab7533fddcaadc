/*
 * Builds the preset library tree and its recycle bin. Ordinary nodes adopt children through
 * link(), while the bin sorts them into pedal folders by device type and records the folder in
 * binFolder. setDeleted() reads that link, so its order relative to the bin calls matters.
 */
#include "DataManager/PresetList/PresetList.h"

#include "Models/DCPreset.h"

namespace PresetList {

namespace {
bool isLive(const std::weak_ptr<Node>& link)
{
    return !link.expired();
}
} // namespace

Node::Node() : uuid(CoreTypes::generateUUID()) {}

void Node::link(const std::shared_ptr<Node>& child)
{
    child->parent = weak_from_this();
    // A parent without a pedal type leaves the child's own type alone.
    if (pedalType != DC::DeviceType::None)
        child->pedalType = pedalType;
}

void Node::addChild(std::shared_ptr<Node> child)
{
    if (!child)
        return;
    children.push_back(child);
    link(child);
}

std::string Node::getName() const
{
    return {};
}

void Node::setName(const std::string& /*name*/) {}

void Node::setDeleted(bool deleted)
{
    // A binned node keeps its mark, but its children are still visited.
    if (!isLive(binFolder))
        isDeleted = deleted;
    for (const auto& child : children)
        if (child)
            child->setDeleted(deleted);
}

std::shared_ptr<FolderNode> Node::castIntoFolderNode()
{
    // The cast is unchecked, so callers must look at nodeType first.
    return std::static_pointer_cast<FolderNode>(shared_from_this());
}

std::shared_ptr<PresetNode> Node::castIntoPresetNode()
{
    return std::static_pointer_cast<PresetNode>(shared_from_this());
}

FolderNode::FolderNode(DC::DeviceType type) : folderType(FolderType::Pedal)
{
    nodeType = NodeType::PedalFolder;
    pedalType = type;
}

FolderNode::FolderNode(const std::string& folderName) : name(folderName), folderType(FolderType::User)
{
    nodeType = NodeType::UserFolder;
}

PresetNode::PresetNode(std::shared_ptr<Preset> held) : preset(std::move(held))
{
    nodeType = NodeType::PresetLeaf;
    // Without a preset the type stays None.
    if (preset)
        pedalType = static_cast<DC::DeviceType>(preset->deviceType);
}

std::string PresetNode::getName() const
{
    return preset ? preset->getName() : std::string();
}

void PresetNode::setName(const std::string& newName)
{
    if (preset)
        preset->setName(newName, true);
}

BinNode::BinNode()
{
    nodeType = NodeType::Bin;
}

void BinNode::addChild(std::shared_ptr<Node> child)
{
    if (!child)
        return;
    for (const auto& folder : children) {
        if (folder && folder->nodeType == NodeType::PedalFolder && folder->pedalType == child->pedalType) {
            folder->children.push_back(child);
            // Only binFolder changes; the child's parent still points to where it was.
            child->binFolder = folder;
            break;
        }
    }
    // The link is live if the loop found a folder or the child already had one; no new folder is
    // then needed.
    if (isLive(child->binFolder))
        return;
    auto folder = std::make_shared<FolderNode>(child->pedalType);
    // Marked before binFolder is set, because setDeleted() would skip the folder afterwards.
    folder->setDeleted(true);
    children.push_back(folder);
    folder->binFolder = weak_from_this();
    folder->parent = weak_from_this();
    folder->children.push_back(child);
    child->binFolder = folder;
}

} // namespace PresetList
