/*
 * Holds four lists of library rows, each with an optional filter of positions, and answers reads
 * of the whole or the filtered list. Rows can be handed over ready with set, or made on first read
 * after setToMake. Reads go through row or makeAll, so callers do not meet a row still to be made.
 * Filtered rows, kinds and the main list's index are worked out on demand and kept until set or
 * setFilter drops them. Even const reads write to these caches without a lock, so reads from
 * several threads need protection by the caller.
 */
#include "UI/Controllers/PresetLibrary/Models/LibraryDataModel.h"

#include <QHash>

#include <vector>

// Only 0 to 3 convert; -1 or 4 gives none.
std::optional<LibraryModelType> makeLibraryModelType(int rawValue)
{
    if (rawValue >= 0 && rawValue <= 3)
        return static_cast<LibraryModelType>(rawValue);
    return std::nullopt;
}

namespace {

// One switch serves the row lists and the filters, const or not, since the returned reference
// keeps the holder's constness. The main list is returned after the switch, so every path returns
// a field.
template <class Holder>
auto& field(Holder& holder, LibraryModelType type)
{
    switch (type) {
    case LibraryModelType::first:
        return holder.first;
    case LibraryModelType::second:
        return holder.second;
    case LibraryModelType::third:
        return holder.third;
    case LibraryModelType::main:
        break;
    }
    return holder.main;
}

} // namespace

NodeListModel::Rows& NodeListModel::get(LibraryModelType type) { return field(*this, type); }
const NodeListModel::Rows& NodeListModel::get(LibraryModelType type) const { return field(*this, type); }
std::optional<NodeIndexesListModel::Positions>& NodeIndexesListModel::get(LibraryModelType type)
{
    return field(*this, type);
}
const std::optional<NodeIndexesListModel::Positions>& NodeIndexesListModel::get(LibraryModelType type) const
{
    return field(*this, type);
}

NodeIdentity::NodeIdentity(const UINode& node)
    : isDeleted(node.isDeleted), name(node.name), nodeType(node.nodeType()), order(node.order),
      pedalType(node.pedalType)
{
}

// Equal identities must hash alike, so a field mixed in here must also count in the comparison. An
// absent name mixes in a constant instead of a text hash.
std::size_t NodeIdentity::Hash::operator()(const NodeIdentity& key) const
{
    std::size_t seed = std::hash<std::int64_t>{}(key.order);
    const auto mix = [&seed](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    mix(static_cast<std::size_t>(key.nodeType));
    mix(static_cast<std::size_t>(key.pedalType));
    mix(key.isDeleted ? 1 : 0);
    mix(key.name ? qHash(*key.name) : 0x51);
    return seed;
}

// Replaces a list and drops all that was derived from it. The old maker and count go first, or
// row() would call that maker for null entries of the new list. The filter itself stays and
// applies to the new rows, so its check in readsThrough_ must be redone against the new size.
void LibraryDataModel::set(Rows rows, LibraryModelType type)
{
    makers_[index(type)] = nullptr;
    unmade_[index(type)] = 0;
    model_.get(type) = std::move(rows);
    ++revisions_[index(type)];
    filtered_[index(type)].reset();
    readsThrough_[index(type)].reset();
    kinds_[index(type)].reset();
    filteredKinds_[index(type)].reset();
    if (type == LibraryModelType::main)
        mainPositions_.reset();
}

void LibraryDataModel::setToMake(RowsToMake rows, LibraryModelType type)
{
    const std::size_t count = rows.kinds.size();
    set(Rows(count), type);
    // Must follow set(), which clears the kinds and the maker. With the kinds known up front,
    // kinds() can answer without making a single row.
    kinds_[index(type)] = std::move(rows.kinds);
    if (count > 0) {
        makers_[index(type)] = std::move(rows.make);
        unmade_[index(type)] = count;
    }
}

// Makes a row on its first read and keeps it: with three unmade rows, reading position 1 twice
// calls the maker once and leaves two. Null marks a row still to be made, so the maker must return
// a node. The position is not checked here. The maker is released after the last row, along with
// whatever it holds.
const std::shared_ptr<UINode>& LibraryDataModel::row(LibraryModelType type, std::size_t position) const
{
    auto& held = model_.get(type)[position];
    if (!held && unmade_[index(type)] > 0) {
        held = makers_[index(type)](position);
        if (--unmade_[index(type)] == 0)
            makers_[index(type)] = nullptr;
    }
    return held;
}

void LibraryDataModel::makeAll(LibraryModelType type) const
{
    const auto& rows = model_.get(type);
    for (std::size_t i = 0; i < rows.size() && unmade_[index(type)] > 0; ++i)
        row(type, i);
}

// Finds the first main row equal to the node, testing only rows with the same `order`. The index
// keeps the orders as they were when it was built, and a new main list drops it.
std::optional<int> LibraryDataModel::flatPosition(const UINode& node) const
{
    makeAll(LibraryModelType::main);
    const auto& rows = model_.main;
    if (!mainPositions_) {
        auto& index = mainPositions_.emplace();
        index.next.assign(rows.size(), -1);
        index.first.reserve(rows.size());
        // Walking backwards leaves each chain in ascending position. Orders 5, 7, 5 give first[5]
        // = 0 and next[0] = 2, so a search for order 5 tries row 0, then row 2.
        for (std::size_t i = rows.size(); i-- > 0;) {
            if (!rows[i])
                continue;
            auto [slot, added] = index.first.try_emplace(rows[i]->order, static_cast<int>(i));
            if (!added) {
                index.next[i] = slot->second;
                slot->second = static_cast<int>(i);
            }
        }
    }
    const auto found = mainPositions_->first.find(node.order);
    for (int i = found == mainPositions_->first.end() ? -1 : found->second; i != -1;
         i = mainPositions_->next[static_cast<std::size_t>(i)])
        if (rows[static_cast<std::size_t>(i)]->isNodeEqual(node))
            return i;
    return std::nullopt;
}

void LibraryDataModel::setFilter(std::optional<Positions> positions, LibraryModelType type)
{
    // An unchanged filter keeps the caches and the revision. No filter differs from an empty one:
    // the first shows the whole list, the second nothing.
    if (positions == nodeFilter_.get(type))
        return;
    nodeFilter_.get(type) = std::move(positions);
    ++revisions_[index(type)];
    filtered_[index(type)].reset();
    readsThrough_[index(type)].reset();
    filteredKinds_[index(type)].reset();
}

// True when the filter's positions rise strictly and lie inside the list, so they can be used
// directly as a map from shown row to real row. With five rows {0, 2, 4} passes, while {2, 0}, {1,
// 1} and {3, 5} fail. An empty filter passes; no filter gives false.
bool LibraryDataModel::readsThrough(LibraryModelType type) const
{
    auto& known = readsThrough_[index(type)];
    if (!known) {
        const auto& positions = nodeFilter_.get(type);
        const auto rows = static_cast<long long>(model_.get(type).size());
        bool ascending = positions.has_value();
        long long before = -1;
        if (positions)
            for (const int position : *positions) {
                if (position <= before || position >= rows) {
                    ascending = false;
                    break;
                }
                before = position;
            }
        known = ascending;
    }
    return *known;
}

std::size_t LibraryDataModel::size(LibraryModelType type, bool filtered) const
{
    if (!filtered || !nodeFilter_.get(type))
        return model_.get(type).size();
    if (readsThrough(type))
        return nodeFilter_.get(type)->size();
    // Repeated and out-of-range positions do not count: {3, 1, 1, 9} over five rows gives 2.
    return filter(type).size();
}

// Null means the index is past the end. The pointer leads into the model's own storage, so it must
// not be kept across set or setFilter.
const std::shared_ptr<UINode>* LibraryDataModel::at(LibraryModelType type, bool filtered, std::size_t index) const
{
    const auto& positions = nodeFilter_.get(type);
    if (filtered && positions && readsThrough(type)) {
        if (index >= positions->size())
            return nullptr;
        // Makes just the one row asked for; the path through get() below makes the whole list.
        return &row(type, static_cast<std::size_t>((*positions)[index]));
    }
    if (!filtered || !positions)
        return index < model_.get(type).size() ? &row(type, index) : nullptr;
    const Rows& rows = get(type, filtered);
    return index < rows.size() ? &rows[index] : nullptr;
}

// Shifts the type up by one so that it fits an unsigned byte: -1 is stored as 0, and typeOfKind
// takes the one off again.
std::uint8_t LibraryDataModel::kindOf(const UINode* node)
{
    // The node types run from -1 (the bin) up.
    return node ? static_cast<std::uint8_t>(static_cast<int>(node->nodeType()) + 1) : noKind;
}

std::optional<UINodeType> LibraryDataModel::typeOfKind(std::uint8_t kind)
{
    if (kind == noKind)
        return std::nullopt;
    return static_cast<UINodeType>(static_cast<int>(kind) - 1);
}

const std::vector<std::uint8_t>& LibraryDataModel::kinds(LibraryModelType type, bool filtered) const
{
    auto& whole = kinds_[index(type)];
    if (!whole) {
        // Reached only when setToMake supplied no kinds, as they then have to be read from the
        // rows themselves.
        makeAll(type);
        const Rows& rows = model_.get(type);
        auto& list = whole.emplace();
        list.reserve(rows.size());
        for (const auto& row : rows)
            list.push_back(kindOf(row.get()));
    }
    const auto& positions = nodeFilter_.get(type);
    if (!filtered || !positions)
        return *whole;
    auto& narrowed = filteredKinds_[index(type)];
    if (!narrowed) {
        auto& list = narrowed.emplace();
        // Picks from the known kinds without making rows; the other branch needs the filtered
        // rows, and so every row.
        if (readsThrough(type)) {
            list.reserve(positions->size());
            for (const int position : *positions)
                list.push_back((*whole)[static_cast<std::size_t>(position)]);
        } else {
            for (const auto& row : filter(type))
                list.push_back(kindOf(row.get()));
        }
    }
    return *narrowed;
}

const LibraryDataModel::Rows& LibraryDataModel::get(LibraryModelType type, bool filtered) const
{
    makeAll(type);
    return filtered ? filter(type) : model_.get(type);
}

// Marks the chosen positions, then collects the rows in list order, so {3, 1, 1, 9} over five rows
// yields rows 1 and 3. The result shares its nodes with the whole list.
const LibraryDataModel::Rows& LibraryDataModel::filter(LibraryModelType type) const
{
    makeAll(type);
    const auto& rows = model_.get(type);
    const auto& positions = nodeFilter_.get(type);
    if (!positions)
        return rows;
    auto& cached = filtered_[index(type)];
    if (!cached) {
        std::vector<bool> chosen(rows.size(), false);
        for (const int position : *positions)
            if (position >= 0 && static_cast<std::size_t>(position) < rows.size())
                chosen[static_cast<std::size_t>(position)] = true;
        Rows narrowed;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (chosen[i])
                narrowed.push_back(rows[i]);
        cached = std::move(narrowed);
    }
    return *cached;
}

// Turns a row of the filtered main list into its position in the whole list: with the filter {2,
// 5}, 1 gives 5 and 2 gives -1. Without a filter the index comes back unchecked.
int LibraryDataModel::getRealIndex(int index) const
{
    const auto& positions = nodeFilter_.main;
    if (!positions)
        return index;
    if (index >= 0 && static_cast<std::size_t>(index) < positions->size())
        return (*positions)[static_cast<std::size_t>(index)];
    return -1;
}
