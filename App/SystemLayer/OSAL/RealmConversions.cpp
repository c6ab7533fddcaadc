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

// An open-addressing table of the slots of `size` entries, twice as many
// slots as entries: where an entry of hash `hash` goes or is found, the first
// slot from its home on for which `stop` holds.
template <typename Stop>
std::size_t probe(const std::vector<std::uint32_t>& slots, std::size_t hash, Stop stop)
{
    const std::size_t mask = slots.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask)
        if (stop(at))
            return at;
}

std::size_t slotCountFor(std::size_t entries)
{
    std::size_t slots = 16;
    while (slots < entries * 2)
        slots *= 2;
    return slots;
}

constexpr std::uint32_t emptySlot = 0;

// The records already in the tree being rebuilt, by their place in the map.
class Attached {
public:
    explicit Attached(std::size_t records) : slots_(slotCountFor(records), emptySlot) {}

    // False when the record is there already.
    bool insert(const NodeRecordMap::value_type* record)
    {
        const std::size_t hash = std::hash<const void*>{}(record) ^ (reinterpret_cast<std::uintptr_t>(record) >> 4);
        bool found = false;
        const std::size_t at = probe(slots_, hash, [&](std::size_t slot) {
            if (slots_[slot] == emptySlot)
                return true;
            found = records_[slots_[slot] - 1] == record;
            return found;
        });
        if (found)
            return false;
        records_.push_back(record);
        slots_[at] = static_cast<std::uint32_t>(records_.size());
        if (records_.size() * 2 > slots_.size())
            grow();
        return true;
    }

private:
    void grow()
    {
        std::vector<std::uint32_t> old(slots_.size() * 2, emptySlot);
        slots_.swap(old);
        for (std::size_t i = 0; i < records_.size(); ++i) {
            const auto* record = records_[i];
            const std::size_t hash =
                std::hash<const void*>{}(record) ^ (reinterpret_cast<std::uintptr_t>(record) >> 4);
            slots_[probe(slots_, hash, [&](std::size_t slot) { return slots_[slot] == emptySlot; })] =
                static_cast<std::uint32_t>(i + 1);
        }
    }

    std::vector<std::uint32_t> slots_;
    std::vector<const NodeRecordMap::value_type*> records_;
};

// The library's loaded presets as the rebuild looks them up, taken under the
// library's lock once instead of once per preset node: by the text of their
// identifiers, each entry holding the preset whose identifier it names. A
// preset held under another identifier than its own (never made so by the
// library) is looked up in `others`.
class PresetIndex {
public:
    explicit PresetIndex(const PresetLibrary& library)
    {
        library.readPresets([this](const std::map<CoreTypes::UUID, std::shared_ptr<Preset>>& loaded) {
            presets_.reserve(loaded.size());
            for (const auto& [uuid, preset] : loaded) {
                if (preset && preset->uuid == uuid)
                    presets_.push_back(preset);
                else
                    others_.emplace(uuid, preset);
            }
        });
        slots_.assign(slotCountFor(presets_.size()), emptySlot);
        hashes_.reserve(presets_.size());
        for (std::size_t i = 0; i < presets_.size(); ++i) {
            const std::string_view text = presets_[i]->uuid.text();
            const std::size_t hash = std::hash<std::string_view>{}(text);
            hashes_.push_back(hash);
            // The map's keys are unique: no text comes twice.
            slots_[probe(slots_, hash, [&](std::size_t slot) { return slots_[slot] == emptySlot; })] =
                static_cast<std::uint32_t>(i + 1);
        }
    }

    std::shared_ptr<Preset> find(const std::optional<std::string>& uuid) const
    {
        const std::string_view text = uuid ? std::string_view(*uuid) : std::string_view();
        const std::size_t hash = std::hash<std::string_view>{}(text);
        const std::size_t at = probe(slots_, hash, [&](std::size_t slot) {
            const std::uint32_t entry = slots_[slot];
            return entry == emptySlot ||
                   (hashes_[entry - 1] == hash && presets_[entry - 1]->uuid.text() == text);
        });
        if (slots_[at] != emptySlot)
            return presets_[slots_[at] - 1];
        if (others_.empty())
            return nullptr;
        auto other = others_.find(uuidOf(uuid));
        return other == others_.end() ? nullptr : other->second;
    }

private:
    std::vector<std::shared_ptr<Preset>> presets_;
    std::vector<std::size_t> hashes_;
    std::vector<std::uint32_t> slots_;
    std::map<CoreTypes::UUID, std::shared_ptr<Preset>> others_;
};

std::shared_ptr<PresetList::Node> rebuild(const NodeRealmObject& record,
                                          const NodeRecordMap& records,
                                          const std::shared_ptr<PresetList::BinNode>& bin, const PresetIndex& presets,
                                          Attached& attached)
{
    const auto pedalType = static_cast<DC::DeviceType>(low32(record.pedalTypeRaw));
    std::shared_ptr<PresetList::Node> node;
    switch (record.nodeTypeRaw) {
    case PresetList::NodeType::PresetLeaf: {
        auto preset = presets.find(record.presetUUID);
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
        if (!attached.insert(&entry))
            return;
        if (auto child = rebuild(entry.second, records, bin, presets, attached)) {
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
    const PresetIndex presets(*library);
    Attached attached(records.size());
    if (record.uuid)
        if (auto self = records.find(*record.uuid); self != records.end())
            attached.insert(&*self);
    return rebuild(record, records, bin, presets, attached);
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
