#pragma once

#include "DataBaseInterface.h"
#include "SystemLayer/RealmObjects/RealmObjects.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class Preset;
class PresetLibrary;

namespace PresetList {
class Node;
class BinNode;
} // namespace PresetList

// Conversions between the core's library objects and the stored records. Each
// makes a new object or record and keeps nothing.

PresetRealmObject initRealmPresetFrom(const std::shared_ptr<Preset>& preset);
std::shared_ptr<Preset> presetInitFrom(PresetRealmObject record);

// One node by itself: its children appear only as identifiers.
NodeRealmObject initRealmNodeFrom(const std::shared_ptr<PresetList::Node>& node);

// Rebuilds the tree under the snapshot's root; preset nodes take their
// presets from the library's loaded presets. Without a root, the lone node of
// a default record. Null without a library.
std::shared_ptr<PresetList::Node>
initNodeFrom(const NodeSnapshot& nodes, const std::shared_ptr<PresetList::BinNode>& bin, const PresetLibrary* library);

PedalRealmObject initRealmPedalFrom(const StoredPedal& pedal);
StoredPedal pedalInitFrom(const PedalRealmObject& record);

// One record per slot that holds a preset, in ascending slot order.
std::vector<PedalPresetRealmObject> initRealmCacheFrom(const std::string& esn,
                                                       const std::shared_ptr<PresetCacheEntry>& block);
std::shared_ptr<PedalPresetCache> cacheInitFrom(const std::string& esn,
                                                const std::vector<PedalPresetRealmObject>& records);
