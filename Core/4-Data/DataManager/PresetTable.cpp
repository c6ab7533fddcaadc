/*
 * Keeps presets in arrival order in parallel arrays and indexes them by hash with linear probing.
 * Insertion, lookup and rebuilding all rely on a power-of-two slot count and on at least half the
 * slots staying empty. Entries are never removed, so a probe can stop at the first empty slot.
 */
#include "DataManager/PresetTable.h"

#include "Models/DCPreset.h"

#include <functional>

namespace {

constexpr std::uint32_t emptySlot = 0;

// Doubling from 16 keeps the count a power of two, so `slots - 1` works as a mask: 8 entries get
// 16 slots, 9 get 32.
std::size_t slotCountFor(std::size_t entries)
{
    std::size_t slots = 16;
    while (slots < entries * 2)
        slots *= 2;
    return slots;
}

std::size_t hashOf(std::string_view text) { return std::hash<std::string_view>{}(text); }

} // namespace

PresetTable::PresetTable(const std::vector<PresetPtr>& list)
{
    std::size_t bytes = 0;
    for (const auto& preset : list)
        if (preset)
            bytes += preset->uuid.text().size();
    texts_.reserve(bytes);
    presets_.reserve(list.size());
    keys_.reserve(list.size());
    hashes_.reserve(list.size());
    slots_.assign(slotCountFor(list.size()), emptySlot);
    for (const auto& preset : list)
        if (preset)
            put(preset);
}

// Needs a non-empty `slots_`, which callers check first; the load limit guarantees an empty slot
// that ends the loop.
std::size_t PresetTable::slotOf(std::string_view uuid, std::size_t hash) const
{
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const std::uint32_t entry = slots_[at];
        if (entry == emptySlot || (hashes_[entry - 1] == hash && keyAt(entry - 1) == uuid))
            return at;
    }
}

void PresetTable::rehash(std::size_t slots)
{
    slots_.assign(slots, emptySlot);
    const std::size_t mask = slots - 1;
    // Stored hashes suffice here: the identifiers are already distinct, so no texts are compared.
    for (std::size_t place = 0; place < presets_.size(); ++place) {
        std::size_t at = hashes_[place] & mask;
        while (slots_[at] != emptySlot)
            at = (at + 1) & mask;
        slots_[at] = static_cast<std::uint32_t>(place + 1);
    }
}

void PresetTable::put(PresetPtr preset)
{
    if (!preset)
        return;
    // Must precede `slotOf`, since a rehash moves entries and would make `at` stale. With 16
    // slots, the ninth preset gives 18 > 16 and grows the table.
    if (slots_.empty() || (presets_.size() + 1) * 2 > slots_.size())
        rehash(slotCountFor(presets_.size() + 1));
    const std::string& text = preset->uuid.text();
    const std::size_t hash = hashOf(text);
    const std::size_t at = slotOf(text, hash);
    if (slots_[at] != emptySlot) {
        presets_[slots_[at] - 1] = std::move(preset);
        return;
    }
    // The offset is taken before the append; being an offset, it survives reallocation of
    // `texts_`.
    keys_.push_back({texts_.size(), text.size()});
    texts_.append(text);
    hashes_.push_back(hash);
    presets_.push_back(std::move(preset));
    slots_[at] = static_cast<std::uint32_t>(presets_.size());
}

PresetTable::PresetPtr PresetTable::find(std::string_view uuid) const
{
    if (slots_.empty())
        return nullptr;
    const std::uint32_t entry = slots_[slotOf(uuid, hashOf(uuid))];
    return entry == emptySlot ? nullptr : presets_[entry - 1];
}

PresetTable::PresetPtr PresetTable::find(std::string_view uuid, std::size_t& next) const
{
    if (next < presets_.size() && keyAt(next) == uuid)
        return presets_[next++];
    if (slots_.empty())
        return nullptr;
    const std::uint32_t entry = slots_[slotOf(uuid, hashOf(uuid))];
    if (entry == emptySlot)
        return nullptr;
    // `entry` is the place plus one, so a hit at place 4 leaves `next` at 5; a miss leaves it
    // unchanged.
    next = entry;
    return presets_[entry - 1];
}

std::map<CoreTypes::UUID, PresetTable::PresetPtr> PresetTable::sorted() const
{
    std::map<CoreTypes::UUID, PresetPtr> map;
    for (std::size_t place = 0; place < presets_.size(); ++place)
        map.emplace(CoreTypes::UUID(std::string(keyAt(place))), presets_[place]);
    return map;
}
