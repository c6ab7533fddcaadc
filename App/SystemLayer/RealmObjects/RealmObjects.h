#pragma once

#include "Registry/DeviceType.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The record types of the preset database. Each is a plain value until the
// store adds it; the store keeps one table per type, named as the type, with
// one column per property named as the property. Nullable texts are optional.

struct RealmOrvelObject {
    std::optional<std::string> uuid;

    static std::optional<std::string> primaryKey() { return std::nullopt; }
};

struct NodeRealmObject : RealmOrvelObject {
    std::vector<NodeRealmObject> children;
    std::int64_t pedalTypeRaw = -1;
    std::int64_t nodeTypeRaw = -1;
    bool directlyInBin = false;
    std::optional<std::string> parentUUID;
    std::vector<std::string> childsUUID;
    std::int64_t sortIndex = 0;
    bool isDeleted = false;
    std::optional<std::string> name;
    std::optional<std::string> presetUUID;
    std::int64_t folderTypeRaw = -1;
    bool isFolded = false;

    static std::optional<std::string> primaryKey() { return "uuid"; }

    void appendChild(const std::string& childUuid) { childsUUID.push_back(childUuid); }
    std::vector<std::string> getListChildrens() const { return childsUUID; }
    bool isNodeIsRoot() const { return nodeTypeRaw == 0; }
    bool isNodeIsBin() const { return nodeTypeRaw == -1; }
};

// Node records by uuid, as the store hands them over.
using NodeRecordMap = std::unordered_map<std::string, NodeRealmObject>;

// The stored nodes as the library's tree is rebuilt from them, read in one
// pass: what a node record holds but its parent and its links, each node's
// child list resolved to its children's places in `nodes`. Every text is a
// view into blocks the snapshot owns, filled as it is read: no text has a
// heap block of its own, and the whole snapshot goes in a few frees. The
// nodes are those of `NodeRecordMap`: one per uuid (of several records of
// one uuid the last read), none without a uuid.
class NodeSnapshot {
public:
    static constexpr std::uint32_t none = 0xFFFFFFFFu;

    struct Node {
        std::string_view uuid;
        std::string_view name;
        std::string_view presetUUID;
        std::int64_t pedalTypeRaw = -1;
        std::int64_t nodeTypeRaw = -1;
        std::int64_t sortIndex = 0;
        std::int64_t folderTypeRaw = -1;
        // The node's children are `children[firstChild]` on, `childCount` of them.
        std::uint32_t firstChild = 0;
        std::uint32_t childCount = 0;
        bool hasName = false;
        bool hasPresetUUID = false;
        bool directlyInBin = false;
        bool isDeleted = false;
        bool isFolded = false;
    };

    NodeSnapshot() = default;
    NodeSnapshot(const NodeSnapshot&) = delete;
    NodeSnapshot& operator=(const NodeSnapshot&) = delete;
    NodeSnapshot(NodeSnapshot&&) = default;
    NodeSnapshot& operator=(NodeSnapshot&&) = default;

    // The snapshot of records as `DataBase::getNodeList` hands them over.
    static NodeSnapshot from(const NodeRecordMap& records);

    // Room for this many nodes, without growing.
    void reserve(std::size_t nodes);
    // Adds a node of a non-empty uuid, or overwrites the one of that uuid
    // (whose child list it keeps); its texts are copied in. Its place in `nodes`.
    std::uint32_t put(std::string_view uuid, Node node);
    // The place of the node of `uuid`; `none` when there is none.
    std::uint32_t find(std::string_view uuid) const;
    // The same, looked at `guess` first: the children of a list stored as
    // the writer stores them sit one after the other.
    std::uint32_t find(std::string_view uuid, std::uint32_t guess) const
    {
        if (guess < nodes.size() && !uuid.empty() && nodes[guess].uuid == uuid)
            return guess;
        return find(uuid);
    }
    // Starts the child list of the node at `owner`, which had none; the
    // children added until the next start are its list.
    void startChildren(std::uint32_t owner);
    // A child of the list under way, by its place in `nodes`.
    void addChild(std::uint32_t place)
    {
        children.push_back(place);
        ++nodes[listOwner].childCount;
    }
    // Copies `text` into the snapshot's blocks.
    std::string_view keep(std::string_view text);

    // The node of the tree's root: of the nodes of root type the one of the
    // smallest uuid; `none` when there is none.
    std::uint32_t root() const;
    std::vector<Node> nodes;
    std::vector<std::uint32_t> children;

private:
    std::size_t slotOf(std::string_view uuid, std::size_t hash) const;
    void grow();

    std::vector<std::unique_ptr<char[]>> blocks_;
    char* free_ = nullptr;
    std::size_t room_ = 0;
    // Open addressing over the nodes by uuid: 1 + the node's place, 0 for none.
    std::vector<std::uint32_t> slots_;
    std::vector<std::size_t> hashes_;
    std::uint32_t listOwner = 0;
};

struct PresetRealmObject : RealmOrvelObject {
    std::optional<std::string> presetName;
    std::int64_t engine = -1;
    std::optional<std::string> json;

    static std::optional<std::string> primaryKey() { return "uuid"; }
};

struct PedalPresetRealmObject : PresetRealmObject {
    std::string presetKey;
    std::int64_t presetId = -1;
    std::string esn;
    std::int64_t number = -1;
    std::int64_t size = -1;
    std::int32_t crc = 0;
    std::int32_t offset = -1;
    std::int64_t pedalType = -1;

    static std::optional<std::string> primaryKey() { return "presetKey"; }

    // Sets esn and number, and the key: the serial number followed by the
    // decimal slot number.
    void makeKey(const std::string& serial, std::int64_t slot);
};

struct PedalRealmObject {
    std::string esn;
    std::int64_t fid = -1;
    std::int64_t pid = -1;

    static std::optional<std::string> primaryKey() { return "esn"; }
};

struct CachePoint {
    std::int64_t offset = 0;
    std::int64_t size = 0;
    std::int32_t crc = 0;
    // Not stored.
    std::optional<std::map<std::string, PedalPresetRealmObject>> presetList =
        std::map<std::string, PedalPresetRealmObject>{};

    static std::optional<std::string> primaryKey() { return std::nullopt; }

    std::map<std::string, PedalPresetRealmObject> getPresetList() const;
    void append(std::int64_t index, const PedalPresetRealmObject& preset);
};

struct PedalCacheEntry {
    std::string esn;
    std::string cachePoints;
    // Not stored.
    std::map<std::string, CachePoint> _cachePoints;

    static std::optional<std::string> primaryKey() { return "esn"; }

    const std::map<std::string, CachePoint>& getCachePoints() const { return _cachePoints; }
    void append(std::int64_t offset, const CachePoint& cachePoint);
    void map() {}
};

// A colour from the first four elements of a list (red, green, blue, alpha);
// none when the list is shorter or one of them is outside 0 to 255.
std::optional<VLColor> VLColorInitFrom(const std::vector<std::int64_t>& colorStruct);
