#include "SystemLayer/OSAL/RealmConversions.h"

#include "DataManager/PresetLibrary.h"
#include "DataManager/PresetList/PresetList.h"
#include "Models/DCPreset.h"
#include "Models/PedalPreset.h"

#include <set>

namespace {

std::string textOf(const std::optional<std::string>& stored) { return stored.value_or(std::string()); }

CoreTypes::UUID uuidOf(const std::optional<std::string>& stored) { return CoreTypes::UUIDFromString(textOf(stored)); }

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
    auto preset = std::make_shared<Preset>(uuidOf(record.uuid));
    preset->engine = low32(record.engine);
    preset->setName(textOf(record.presetName), false);
    preset->setJsonParameters(std::move(record.json).value_or(std::string()));
    return preset;
}

NodeRealmObject initRealmNodeFrom(const std::shared_ptr<PresetList::Node>& node)
{
    NodeRealmObject record;
    record.uuid = node->uuid.getString();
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
    for (const auto& child : node->children)
        record.appendChild(child ? child->uuid.getString() : std::string());
    return record;
}

namespace {

// The identifiers of the records already in the tree being rebuilt.
using Attached = std::set<std::string>;

std::shared_ptr<PresetList::Node> rebuild(const NodeRealmObject& record,
                                          const NodeRecordMap& records,
                                          const std::shared_ptr<PresetList::BinNode>& bin, const PresetLibrary& library,
                                          Attached& attached)
{
    const auto pedalType = static_cast<DC::DeviceType>(low32(record.pedalTypeRaw));
    std::shared_ptr<PresetList::Node> node;
    switch (record.nodeTypeRaw) {
    case PresetList::NodeType::PresetLeaf: {
        auto preset = library.findPreset(uuidOf(record.presetUUID));
        if (!preset)
            return nullptr;
        preset->deviceType = pedalType;
        node = std::make_shared<PresetList::PresetNode>(preset, uuidOf(record.uuid));
        node->setName(preset->getName());
        break;
    }
    case PresetList::NodeType::PedalFolder:
    case PresetList::NodeType::UserFolder: {
        auto folder = std::make_shared<PresetList::FolderNode>(pedalType, uuidOf(record.uuid));
        // Pedal folders are stored without their folder type; they keep the one
        // they are made with.
        if (record.nodeTypeRaw == PresetList::NodeType::UserFolder)
            folder->setFolderType(low32(record.folderTypeRaw));
        folder->isFolded = record.isFolded;
        if (record.name)
            folder->setName(*record.name);
        node = folder;
        break;
    }
    default:
        node = std::make_shared<PresetList::Node>(uuidOf(record.uuid));
        break;
    }
    node->pedalType = pedalType;
    node->nodeType = static_cast<PresetList::NodeType>(low32(record.nodeTypeRaw));
    node->setDeleted(record.isDeleted);
    node->setPedalType(pedalType);
    node->sortIndex = static_cast<std::uint16_t>(static_cast<std::uint64_t>(record.sortIndex) & 0xFFFF);

    const auto& childIds = record.childsUUID;
    if (childIds.empty())
        return node;
    std::int64_t expected = -2;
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
    auto attach = [&](const NodeRecordMap::value_type& entry) {
        // A record listed twice, in one list or in two, is shown once: where
        // it is first listed.
        if (!attached.insert(entry.first).second)
            return;
        if (auto child = rebuild(entry.second, records, bin, library, attached)) {
            child->parent = node;
            node->addChild(child);
        }
    };
    for (const auto& id : childIds) {
        auto found = records.find(id);
        if (found != records.end() && found->second.nodeTypeRaw == expected)
            attach(*found);
    }
    if (record.nodeTypeRaw == PresetList::NodeType::PedalFolder) {
        for (const auto& id : childIds) {
            auto found = records.find(id);
            if (found != records.end() && found->second.nodeTypeRaw == PresetList::NodeType::PresetLeaf &&
                !found->second.directlyInBin)
                attach(*found);
        }
    }
    return node;
}

} // namespace

std::shared_ptr<PresetList::Node> initNodeFrom(const NodeRealmObject& record,
                                               const NodeRecordMap& records,
                                               const std::shared_ptr<PresetList::BinNode>& bin,
                                               const PresetLibrary* library)
{
    if (!library)
        return nullptr;
    Attached attached;
    if (record.uuid)
        attached.insert(*record.uuid);
    return rebuild(record, records, bin, *library, attached);
}

PedalRealmObject initRealmPedalFrom(const StoredPedal& pedal)
{
    PedalRealmObject record;
    record.esn = pedal.esn;
    record.fid = (pedal.fidpid >> 8) & 0xFF;
    record.pid = pedal.fidpid & 0xFF;
    return record;
}

StoredPedal pedalInitFrom(const PedalRealmObject& record)
{
    StoredPedal pedal;
    pedal.esn = record.esn;
    pedal.fidpid = static_cast<std::uint16_t>(((record.fid & 0xFF) << 8) | (record.pid & 0xFF));
    return pedal;
}

std::vector<PedalPresetRealmObject> initRealmCacheFrom(const std::string& esn,
                                                       const std::shared_ptr<PresetCacheEntry>& block)
{
    std::vector<PedalPresetRealmObject> records;
    if (!block)
        return records;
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
        block->slots[preset->number] = preset;
    }
    return cache;
}
