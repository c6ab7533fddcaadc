/*
 * Converts between live preset objects and the flat records they are stored as, in both
 * directions. On the way out a tree node writes its parent and children as ids; on the way in
 * rebuild() walks a NodeSnapshot, whose nodes refer to each other by index, and takes the presets
 * from a PresetLibrary. The pedal cache is flattened into one record per filled slot and grouped
 * into blocks again by offset.
 */
#include "SystemLayer/OSAL/RealmConversions.h"

#include "DataManager/PresetLibrary.h"
#include "DataManager/PresetList/PresetList.h"
#include "Models/DCPreset.h"
#include "Models/PedalPreset.h"

#include <map>
#include <string_view>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

// An absent text reads as an empty one, so the two cannot be told apart afterwards.
std::string textOf(const std::optional<std::string>& stored) { return stored.value_or(std::string()); }

CoreTypes::UUID uuidOf(const std::optional<std::string>& stored) { return CoreTypes::UUIDFromString(textOf(stored)); }

// Keeps the low 32 bits and does not reject values out of range: 4294967297 becomes 1 and
// 4294967295 becomes -1.
std::int32_t low32(std::int64_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

} // namespace

PresetRealmObject initRealmPresetFrom(const std::shared_ptr<Preset>& preset)
{
    PresetRealmObject record;
    record.uuid = preset->uuid.getString();
    record.presetName = preset->getName();
    record.engine = preset->engine;
    record.json = preset->getJsonParameters();
    return record;
}

std::shared_ptr<Preset> presetInitFrom(PresetRealmObject record)
{
    // The record is taken by value, so its id and its JSON text can be moved out and not copied.
    auto preset = std::make_shared<Preset>(CoreTypes::UUID(std::move(record.uuid).value_or(std::string())));
    preset->engine = low32(record.engine);
    preset->setName(textOf(record.presetName), false);
    preset->setJsonParameters(std::move(record.json).value_or(std::string()));
    return preset;
}

NodeRealmObject initRealmNodeFrom(const std::shared_ptr<PresetList::Node>& node)
{
    NodeRealmObject record;
    record.uuid = node->uuid.getString();
    // A leaf is stored under its preset's name, not its own. Without a preset the name is empty
    // and no preset id is written.
    if (node->nodeType == PresetList::NodeType::PresetLeaf) {
        auto presetNode = node->castIntoPresetNode();
        record.name = presetNode->preset ? presetNode->preset->getName() : std::string();
        if (presetNode->preset)
            record.presetUUID = presetNode->preset->uuid.getString();
    } else {
        record.name = node->getName();
    }
    if (node->nodeType == PresetList::NodeType::UserFolder)
        record.folderTypeRaw = node->castIntoFolderNode()->getFolderType();
    // True while the node's weak link to a bin folder still leads to a living one.
    record.directlyInBin = !node->binFolder.expired();
    if (node->nodeType != PresetList::NodeType::Root && node->nodeType != PresetList::NodeType::Bin) {
        // A node whose parent is gone is stored without one.
        if (auto parent = node->parent.lock())
            record.parentUUID = parent->uuid.getString();
    }
    record.isDeleted = node->isDeleted;
    record.isFolded = node->isFolded;
    record.nodeTypeRaw = node->nodeType;
    record.sortIndex = node->sortIndex;
    record.pedalTypeRaw = node->pedalType;
    // A null child is written as an empty id and not skipped.
    for (const auto& child : node->children)
        record.appendChild(child ? child->uuid.getString() : std::string());
    return record;
}

namespace {

// The tree under the node at `place`; `attached` marks the nodes already in it.
std::shared_ptr<PresetList::Node> rebuild(std::uint32_t place, const NodeSnapshot& nodes,
                                          const std::shared_ptr<PresetList::BinNode>& bin, const PresetLibrary& presets,
                                          std::size_t& nextPreset, std::vector<bool>& attached)
{
    const NodeSnapshot::Node& record = nodes.nodes[place];
    const auto pedalType = static_cast<DC::DeviceType>(low32(record.pedalTypeRaw));
    CoreTypes::UUID uuid{std::string(record.uuid)};
    std::shared_ptr<PresetList::Node> node;
    switch (record.nodeTypeRaw) {
    case PresetList::NodeType::PresetLeaf: {
        auto preset = presets.findPreset(record.presetUUID, nextPreset);
        // A leaf whose preset is not in the library yields null, and the attach step of its parent
        // then leaves it out.
        if (!preset)
            return nullptr;
        preset->deviceType = pedalType;
        // The document takes the preset's name when it is first read or changed.
        preset->writeNameToDocumentLater();
        node = std::make_shared<PresetList::PresetNode>(std::move(preset), std::move(uuid));
        break;
    }
    case PresetList::NodeType::PedalFolder:
    case PresetList::NodeType::UserFolder: {
        auto folder = std::make_shared<PresetList::FolderNode>(pedalType, std::move(uuid));
        // Pedal folders are stored without their folder type; they keep the one
        // they are made with.
        if (record.nodeTypeRaw == PresetList::NodeType::UserFolder)
            folder->setFolderType(low32(record.folderTypeRaw));
        folder->isFolded = record.isFolded;
        if (record.hasName)
            folder->setName(std::string(record.name));
        node = folder;
        break;
    }
    // Root, bin and unknown types become a plain node; the stored type is set on it below.
    default:
        node = std::make_shared<PresetList::Node>(std::move(uuid));
        break;
    }
    node->pedalType = pedalType;
    node->nodeType = static_cast<PresetList::NodeType>(low32(record.nodeTypeRaw));
    node->setDeleted(record.isDeleted);
    node->setPedalType(pedalType);
    // Only the low 16 bits are kept, so 65537 becomes 1.
    node->sortIndex = static_cast<std::uint16_t>(static_cast<std::uint64_t>(record.sortIndex) & 0xFFFF);

    if (record.childCount == 0)
        return node;
    // This start value is never compared: a type that does not replace it returns from the switch.
    std::int64_t expected = -2;
    // Each type accepts one type of child: root, then pedal folder, then user folder, then preset.
    // As leaves and other types take no children, the recursion is at most four levels deep,
    // whatever the stored links say.
    switch (record.nodeTypeRaw) {
    case PresetList::NodeType::Root:
        expected = PresetList::NodeType::PedalFolder;
        break;
    case PresetList::NodeType::PedalFolder:
        expected = PresetList::NodeType::UserFolder;
        break;
    case PresetList::NodeType::UserFolder:
        expected = PresetList::NodeType::PresetLeaf;
        break;
    default:
        return node;
    }
    const std::uint32_t* first = nodes.children.data() + record.firstChild;
    const std::uint32_t* last = first + record.childCount;
    node->children.reserve(record.childCount);
    auto attach = [&](std::uint32_t child) {
        // A record listed twice, in one list or in two, is shown once: where
        // it is first listed.
        if (attached[child])
            return;
        // Marked before the descent, so a link from below back to this record finds it taken. A
        // leaf without a preset stays marked too.
        attached[child] = true;
        if (auto made = rebuild(child, nodes, bin, presets, nextPreset, attached)) {
            // The parent link is weak, so parent and child do not keep each other alive.
            made->parent = node;
            node->addChild(made);
        }
    };
    for (const std::uint32_t* child = first; child != last; ++child)
        if (nodes.nodes[*child].nodeTypeRaw == expected)
            attach(*child);
    // A second pass takes the presets lying directly in a pedal folder, after its user folders: a
    // stored list of preset A, folder F, preset B is attached as F, A, B. Presets marked as
    // directly in the bin are left out.
    if (record.nodeTypeRaw == PresetList::NodeType::PedalFolder) {
        for (const std::uint32_t* child = first; child != last; ++child) {
            const auto& entry = nodes.nodes[*child];
            if (entry.nodeTypeRaw == PresetList::NodeType::PresetLeaf && !entry.directlyInBin)
                attach(*child);
        }
    }
    return node;
}

} // namespace

std::shared_ptr<PresetList::Node>
initNodeFrom(const NodeSnapshot& nodes, const std::shared_ptr<PresetList::BinNode>& bin, const PresetLibrary* library)
{
    if (!library)
        return nullptr;
    const std::uint32_t root = nodes.root();
    if (root == NodeSnapshot::none) {
        // The node a default record makes, as a read without a root has always given.
        auto node = std::make_shared<PresetList::Node>(CoreTypes::UUID());
        node->pedalType = static_cast<DC::DeviceType>(-1);
        node->nodeType = PresetList::NodeType::Bin;
        return node;
    }
    std::size_t nextPreset = 0;
    std::vector<bool> attached(nodes.nodes.size(), false);
    // Marked at once, so a child list naming the root cannot attach it beneath itself.
    attached[root] = true;
    return rebuild(root, nodes, bin, *library, nextPreset, attached);
}

PedalRealmObject initRealmPedalFrom(const StoredPedal& pedal)
{
    PedalRealmObject record;
    record.esn = pedal.esn;
    // fidpid packs two bytes: 0x1234 is stored as fid 0x12 and pid 0x34.
    record.fid = (pedal.fidpid >> 8) & 0xFF;
    record.pid = pedal.fidpid & 0xFF;
    return record;
}

StoredPedal pedalInitFrom(const PedalRealmObject& record)
{
    StoredPedal pedal;
    pedal.esn = record.esn;
    // The masks keep an oversized value from spilling into the other byte: fid 0x112 with pid 0x34
    // still gives 0x1234.
    pedal.fidpid = static_cast<std::uint16_t>(((record.fid & 0xFF) << 8) | (record.pid & 0xFF));
    return pedal;
}

std::vector<PedalPresetRealmObject> initRealmCacheFrom(const std::string& esn,
                                                       const std::shared_ptr<PresetCacheEntry>& block)
{
    std::vector<PedalPresetRealmObject> records;
    if (!block)
        return records;
    // Each record repeats the offset, crc and size of its block, which is what lets
    // cacheInitFrom() rebuild the block. Empty slots leave no record, so a block without presets
    // is not stored at all.
    for (const auto& [slot, preset] : block->slots) {
        if (!preset)
            continue;
        PedalPresetRealmObject record;
        record.uuid = preset->uuid.getString();
        record.presetId = preset->number;
        record.presetName = preset->getName();
        record.json = preset->getJsonParameters();
        record.engine = preset->engine;
        record.makeKey(esn, preset->number);
        record.offset = static_cast<std::int32_t>(block->offset);
        // A crc above 0x7FFFFFFF is stored as a negative number, 0xFFFFFFFF as -1; the cast back
        // on reading restores it.
        record.crc = static_cast<std::int32_t>(block->crc);
        record.size = static_cast<std::int64_t>(block->size);
        record.pedalType = preset->deviceType;
        records.push_back(std::move(record));
    }
    return records;
}

std::shared_ptr<PedalPresetCache> cacheInitFrom(const std::string& esn,
                                                const std::vector<PedalPresetRealmObject>& records)
{
    auto cache = std::make_shared<PedalPresetCache>();
    cache->esn = esn;
    for (const auto& record : records) {
        // The reference points into the map, so the block made below lands there. Records with the
        // same offset share one block, whose size and crc come from the first of them.
        auto& block = cache->blocks[record.offset];
        if (!block) {
            block = std::make_shared<PresetCacheEntry>();
            block->size = static_cast<std::uint32_t>(record.size);
            block->offset = static_cast<std::uint32_t>(record.offset);
            block->crc = static_cast<std::uint32_t>(record.crc);
        }
        auto preset = std::make_shared<PedalPreset>(uuidOf(record.uuid));
        preset->number = low32(record.number);
        preset->engine = low32(record.engine);
        preset->setJsonParameters(textOf(record.json));
        preset->deviceType = low32(record.pedalType);
        preset->setName(textOf(record.presetName), false);
        preset->isBlank = false;
        // When two records of a block have the same number, the later one replaces the earlier.
        block->slots[preset->number] = preset;
    }
    return cache;
}
