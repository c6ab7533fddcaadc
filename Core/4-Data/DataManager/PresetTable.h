#pragma once

#include "Registry/UUID.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Preset;

// The library's presets by identifier, made from a list in one pass: each
// identifier once (of two presets with one identifier the later one stays,
// in the place of the first), kept in the order of the list, and found by
// its text through a hash table. A preset stays under the identifier it came
// with, as a map's key would. No lock: its owner guards it.
class PresetTable {
public:
    using PresetPtr = std::shared_ptr<Preset>;

    PresetTable() = default;
    // The list's presets; none are skipped but null ones.
    explicit PresetTable(const std::vector<PresetPtr>& list);

    // Adds `preset`, or puts it in the place of the one of its identifier.
    void put(PresetPtr preset);
    // The preset of that identifier; none when there is none. An empty text
    // stands for no identifier too.
    PresetPtr find(std::string_view uuid) const;
    // The same, looked for first at `next`, the place after the one found
    // before: a tree whose presets come in the order they were stored finds
    // each where the last left off. `next` is then the place after the one found.
    PresetPtr find(std::string_view uuid, std::size_t& next) const;

    bool empty() const { return presets_.empty(); }
    std::size_t size() const { return presets_.size(); }
    // In the order of the list they came in.
    const std::vector<PresetPtr>& presets() const { return presets_; }
    // Sorted by identifier.
    std::map<CoreTypes::UUID, PresetPtr> sorted() const;

private:
    // The slot of `uuid`: the one holding it, or the empty one where it goes.
    std::size_t slotOf(std::string_view uuid, std::size_t hash) const;
    void rehash(std::size_t slots);

    std::string_view keyAt(std::size_t place) const
    {
        return std::string_view(texts_).substr(keys_[place].at, keys_[place].size);
    }

    struct Key {
        std::size_t at;
        std::size_t size;
    };
    std::vector<PresetPtr> presets_;
    // The identifiers' texts as they came, one after the other.
    std::string texts_;
    std::vector<Key> keys_;
    std::vector<std::size_t> hashes_;
    // Open addressing over the places in `presets_`: 1 + the place, 0 for none;
    // at least twice as many slots as presets.
    std::vector<std::uint32_t> slots_;
};
