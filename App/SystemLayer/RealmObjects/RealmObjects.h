#pragma once

#include "DataManager/DeviceType.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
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
