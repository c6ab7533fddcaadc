#include "SystemLayer/RealmObjects/RealmObjects.h"

#include <algorithm>
#include <functional>

void PedalPresetRealmObject::makeKey(const std::string& serial, std::int64_t slot)
{
    esn = serial;
    number = slot;
    presetKey = serial + std::to_string(slot);
}

std::map<std::string, PedalPresetRealmObject> CachePoint::getPresetList() const
{
    return presetList ? *presetList : std::map<std::string, PedalPresetRealmObject>{};
}

void CachePoint::append(std::int64_t index, const PedalPresetRealmObject& preset)
{
    if (presetList)
        (*presetList)[std::to_string(index)] = preset;
}

void PedalCacheEntry::append(std::int64_t offset, const CachePoint& cachePoint)
{
    _cachePoints[std::to_string(offset)] = cachePoint;
}

std::optional<VLColor> VLColorInitFrom(const std::vector<std::int64_t>& colorStruct)
{
    if (colorStruct.size() < 4)
        return std::nullopt;
    for (std::size_t i = 0; i < 4; ++i)
        if (colorStruct[i] < 0 || colorStruct[i] > 255)
            return std::nullopt;
    return VLColor{static_cast<std::uint8_t>(colorStruct[0]), static_cast<std::uint8_t>(colorStruct[1]),
                   static_cast<std::uint8_t>(colorStruct[2]), static_cast<std::uint8_t>(colorStruct[3])};
}

namespace {

constexpr std::size_t kTextBlock = 64 * 1024;

std::size_t hashOf(std::string_view text) { return std::hash<std::string_view>{}(text); }

} // namespace

NodeSnapshot NodeSnapshot::from(const NodeRecordMap& records)
{
    NodeSnapshot snapshot;
    snapshot.reserve(records.size());
    for (const auto& [key, record] : records) {
        if (key.empty())
            continue;
        Node node;
        if (record.name) {
            node.name = snapshot.keep(*record.name);
            node.hasName = true;
        }
        if (record.presetUUID) {
            node.presetUUID = snapshot.keep(*record.presetUUID);
            node.hasPresetUUID = true;
        }
        node.pedalTypeRaw = record.pedalTypeRaw;
        node.nodeTypeRaw = record.nodeTypeRaw;
        node.sortIndex = record.sortIndex;
        node.folderTypeRaw = record.folderTypeRaw;
        node.directlyInBin = record.directlyInBin;
        node.isDeleted = record.isDeleted;
        node.isFolded = record.isFolded;
        snapshot.put(key, node);
    }
    for (const auto& [key, record] : records) {
        const std::uint32_t owner = key.empty() ? none : snapshot.find(key);
        if (owner == none || record.childsUUID.empty())
            continue;
        snapshot.startChildren(owner);
        for (const auto& child : record.childsUUID)
            if (const std::uint32_t place = snapshot.find(child); place != none)
                snapshot.addChild(place);
    }
    return snapshot;
}

void NodeSnapshot::reserve(std::size_t count)
{
    nodes.reserve(count);
    hashes_.reserve(count);
    std::size_t slots = 16;
    while (slots < count * 2)
        slots *= 2;
    if (slots > slots_.size()) {
        slots_.assign(slots, 0);
        for (std::size_t i = 0; i < nodes.size(); ++i)
            slots_[slotOf(nodes[i].uuid, hashes_[i])] = static_cast<std::uint32_t>(i + 1);
    }
}

std::string_view NodeSnapshot::keep(std::string_view text)
{
    if (text.empty())
        return {};
    if (text.size() > room_) {
        const std::size_t size = std::max(kTextBlock, text.size());
        blocks_.push_back(std::make_unique<char[]>(size));
        free_ = blocks_.back().get();
        room_ = size;
    }
    std::copy(text.begin(), text.end(), free_);
    const std::string_view kept(free_, text.size());
    free_ += text.size();
    room_ -= text.size();
    return kept;
}

std::size_t NodeSnapshot::slotOf(std::string_view uuid, std::size_t hash) const
{
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const std::uint32_t entry = slots_[at];
        if (entry == 0 || (hashes_[entry - 1] == hash && nodes[entry - 1].uuid == uuid))
            return at;
    }
}

void NodeSnapshot::grow()
{
    std::vector<std::uint32_t> slots(std::max<std::size_t>(16, slots_.size() * 2), 0);
    slots_.swap(slots);
    for (std::size_t i = 0; i < nodes.size(); ++i)
        slots_[slotOf(nodes[i].uuid, hashes_[i])] = static_cast<std::uint32_t>(i + 1);
}

std::uint32_t NodeSnapshot::put(std::string_view uuid, Node node)
{
    if (uuid.empty())
        return none;
    if ((nodes.size() + 1) * 2 > slots_.size())
        grow();
    const std::size_t hash = hashOf(uuid);
    const std::size_t at = slotOf(uuid, hash);
    if (slots_[at] != 0) {
        Node& held = nodes[slots_[at] - 1];
        node.uuid = held.uuid;
        node.firstChild = held.firstChild;
        node.childCount = held.childCount;
        held = node;
        return slots_[at] - 1;
    }
    node.uuid = keep(uuid);
    node.firstChild = 0;
    node.childCount = 0;
    nodes.push_back(node);
    hashes_.push_back(hash);
    slots_[at] = static_cast<std::uint32_t>(nodes.size());
    return static_cast<std::uint32_t>(nodes.size() - 1);
}

std::uint32_t NodeSnapshot::find(std::string_view uuid) const
{
    if (slots_.empty() || uuid.empty())
        return none;
    const std::size_t at = slotOf(uuid, hashOf(uuid));
    return slots_[at] == 0 ? none : slots_[at] - 1;
}

void NodeSnapshot::startChildren(std::uint32_t owner)
{
    listOwner = owner;
    nodes[owner].firstChild = static_cast<std::uint32_t>(children.size());
    nodes[owner].childCount = 0;
}

std::uint32_t NodeSnapshot::root() const
{
    std::uint32_t found = none;
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].nodeTypeRaw == 0 && (found == none || nodes[i].uuid < nodes[found].uuid))
            found = static_cast<std::uint32_t>(i);
    return found;
}
