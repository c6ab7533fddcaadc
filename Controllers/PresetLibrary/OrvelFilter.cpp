#include "Controllers/PresetLibrary/OrvelFilter.h"

#include "Controllers/Common/StringComparator.h"
#include "Models/DCPreset.h"

#include <algorithm>
#include <atomic>
#include <string_view>
#include <limits>
#include <optional>
#include <unordered_map>

namespace {

using PresetList::Node;
using PresetList::NodePtr;
using PresetList::NodeType;

void mark(Node& node, int stamp)
{
    if (stamp >= 0)
        node.filterSessionId = stamp;
}

// A set of nodes by identity for one pass: open addressing over a table a
// power of two long, at most half full. A pass puts tens of thousands of rows
// into a set, tests and adds their ancestors, then tests every row again.
class NodeTable {
public:
    explicit NodeTable(std::size_t expected = 0) { grow(expected); }

    // Whether the node was not in yet.
    bool insert(const Node* node)
    {
        if (!node)
            return false;
        if ((count + 1) * 2 > slots.size())
            grow(slots.size());
        std::size_t at = slotOf(node);
        while (slots[at]) {
            if (slots[at] == node)
                return false;
            at = (at + 1) & (slots.size() - 1);
        }
        slots[at] = node;
        ++count;
        return true;
    }
    bool contains(const Node* node) const
    {
        if (!node)
            return false;
        for (std::size_t at = slotOf(node); slots[at]; at = (at + 1) & (slots.size() - 1))
            if (slots[at] == node)
                return true;
        return false;
    }

private:
    std::size_t slotOf(const Node* node) const
    {
        const auto key = reinterpret_cast<std::uintptr_t>(node) >> 4;
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & (slots.size() - 1);
    }
    void grow(std::size_t atLeast)
    {
        std::size_t size = 16;
        while (size < atLeast * 2)
            size *= 2;
        std::vector<const Node*> old(size, nullptr);
        old.swap(slots);
        count = 0;
        for (const Node* node : old)
            if (node)
                insert(node);
    }

    std::vector<const Node*> slots;
    std::size_t count = 0;
};

// What a stage keeps: the node it is looking at (`keep`) and ancestors
// (`insert`), into the set given or, inside a pass, as a mark for each
// position of the stage's list and a table of the ancestors.
struct SetResult {
    LibraryNodeSet& nodes;
    void keep(Node* node) { nodes.insert(node); }
    void insert(Node* node) { nodes.insert(node); }
};
struct PassResult {
    explicit PassResult(std::size_t size) : kept(size, 0), ancestors(size / 16) {}
    void keep(Node*) { kept[at] = 1; }
    void insert(Node* node)
    {
        if (ancestors.insert(node)) {
            ancestorList.push_back(node);
            ancestorFrom.push_back(at);
        }
    }
    bool holds(std::size_t position, const Node* node) const { return kept[position] || ancestors.contains(node); }
    // The nodes kept, for the next stage (a node may come twice: a stage
    // keeps the same for it either time).
    std::vector<Node*> nodes(const std::vector<Node*>& given) const
    {
        std::vector<Node*> list;
        for (std::size_t i = 0; i < given.size(); ++i)
            if (kept[i])
                list.push_back(given[i]);
        list.insert(list.end(), ancestorList.begin(), ancestorList.end());
        return list;
    }

    std::size_t at = 0;
    std::vector<char> kept;
    NodeTable ancestors;
    std::vector<Node*> ancestorList;
    // The position of the node each ancestor was first reached from.
    std::vector<std::size_t> ancestorFrom;
};

// Adds the node's ancestors as Node::getAllParents lists them (through the
// bin for a node put into it, the roots left out), marking each. A pass runs
// this for tens of thousands of rows: it walks the links itself, and stops at
// an ancestor it has walked from before in this stage, whose own ancestors
// are in already (`complete`).
template <class Result>
void addAncestors(const Node& node, Result& result, NodeTable& complete, int stamp)
{
    NodePtr up = node.binFolder.lock();
    if (!up)
        up = node.parent.lock();
    while (up) {
        if (up->nodeType != NodeType::Root) {
            mark(*up, stamp);
            result.insert(up.get());
        }
        if (!complete.insert(up.get()))
            return;
        NodePtr next = up->binFolder.lock();
        up = next ? std::move(next) : up->parent.lock();
    }
}

bool isPreset(const NodePtr& node) { return node && node->nodeType == NodeType::PresetLeaf; }

// The name test of StringComparator::isMatching, the pattern lowered once.
class NameTest {
public:
    explicit NameTest(const std::string& pattern) : lowered(pattern)
    {
        for (char& c : lowered)
            c = StringComparator::asciitolower(c);
    }
    bool operator()(const Node* node) const
    {
        if (!node)
            return false;
        // A preset's name is tested where it is held, under its lock, not copied.
        if (node->nodeType == NodeType::PresetLeaf)
            if (const auto& preset = static_cast<const PresetList::PresetNode*>(node)->preset)
                return preset->readName(
                    [this](const std::string& name) { return StringComparator::containsLowered(name, lowered); });
        return StringComparator::containsLowered(node->getName(), lowered);
    }
    bool operator()(const NodePtr& node) const { return (*this)(node.get()); }

private:
    std::string lowered;
};

// Whether a preset's catalogue engine (by its engine number and the node's
// model) equals one of the wanted engines; each model and number is looked up
// once per stage.
class EngineTest {
public:
    explicit EngineTest(const std::vector<PresetEngine>& wanted) : engines(wanted) {}
    bool operator()(const Node& preset)
    {
        const auto number = static_cast<const PresetList::PresetNode&>(preset).getEngine();
        const auto key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(preset.pedalType)) << 32) |
                         static_cast<std::uint32_t>(number);
        if (const auto known = answers.find(key); known != answers.end())
            return known->second;
        const PresetEngine engine = Engine::getEngine(number, preset.pedalType);
        const bool matches = std::any_of(engines.begin(), engines.end(),
                                         [&](const PresetEngine& e) { return Engine::isEqual(engine, e); });
        answers.emplace(key, matches);
        return matches;
    }

private:
    const std::vector<PresetEngine>& engines;
    std::unordered_map<std::uint64_t, bool> answers;
};

// The three stages, one node at a time. Each keeps what passes of the nodes
// it is shown and adds the ancestors its rule names; a stage's result does
// not depend on the order it is shown the nodes in, nor on a node shown twice.
class PedalTypeStage {
public:
    PedalTypeStage(const std::vector<DC::DeviceType>& wanted, int stampWith, std::size_t size)
        : types(wanted), stamp(stampWith), complete(size / 16)
    {
    }
    template <class Result>
    void operator()(Node* node, Result& result)
    {
        if (!node || std::find(types.begin(), types.end(), node->pedalType) == types.end())
            return;
        result.keep(node);
        addAncestors(*node, result, complete, stamp);
        if (stamp < 0)
            return;
        node->filterSessionId = stamp;
        for (const auto& child : node->children) {
            if (!child)
                continue;
            child->filterSessionId = stamp;
            for (const auto& grandchild : child->children)
                if (grandchild)
                    grandchild->filterSessionId = stamp;
        }
    }

private:
    const std::vector<DC::DeviceType>& types;
    int stamp;
    NodeTable complete;
};

class PresetEngineStage {
public:
    PresetEngineStage(const std::vector<PresetEngine>& wanted, int stampWith, std::size_t size)
        : matchesEngine(wanted), stamp(stampWith), complete(size / 16)
    {
    }
    template <class Result>
    void operator()(Node* q, Result& result)
    {
        if (!q)
            return;
        bool found = false;
        // Keeps the folded folder q for a match found inside it; its ancestors
        // come with the first match.
        const auto keepFolder = [&] {
            result.keep(q);
            if (!found) {
                addAncestors(*q, result, complete, stamp);
                found = true;
            }
        };
        if (q->nodeType == NodeType::PresetLeaf) {
            if (matchesEngine(*q)) {
                mark(*q, stamp);
                result.keep(q);
            }
        } else if (q->nodeType == NodeType::PedalFolder && q->isFolded) {
            for (const auto& c : q->children) {
                if (!c)
                    continue;
                if (c->nodeType == NodeType::UserFolder) {
                    for (const auto& g : c->children)
                        if (isPreset(g))
                            if (matchesEngine(*g)) {
                                mark(*q, stamp);
                                mark(*g, stamp);
                                mark(*c, stamp);
                                keepFolder();
                            }
                }
                if (found)
                    break;
                if (c->nodeType == NodeType::PresetLeaf)
                    if (matchesEngine(*c)) {
                        mark(*q, stamp);
                        mark(*c, stamp);
                        keepFolder();
                    }
            }
        } else if (q->nodeType == NodeType::UserFolder && (q->isFolded || q->children.empty())) {
            for (const auto& c : q->children)
                if (isPreset(c))
                    if (matchesEngine(*c)) {
                        mark(*q, stamp);
                        mark(*c, stamp);
                        keepFolder();
                    }
        } else {
            // Unfolded folders, the bin, backups: they stay, with their ancestors.
            mark(*q, stamp);
            result.keep(q);
            addAncestors(*q, result, complete, stamp);
        }
    }

private:
    EngineTest matchesEngine;
    int stamp;
    NodeTable complete;
};

class SearchStage {
public:
    SearchStage(const std::string& pattern, int stampWith, std::size_t size)
        : isNamed(pattern), stamp(stampWith), complete(size / 16)
    {
    }
    template <class Result>
    void operator()(Node* q, Result& result)
    {
        if (!q)
            return;
        if (isNamed(q)) {
            result.keep(q);
            addAncestors(*q, result, complete, stamp);
            mark(*q, stamp);
        }
        if (q->nodeType == NodeType::PedalFolder && q->isFolded) {
            for (const auto& c : q->children) {
                if (isPreset(c) && isNamed(c)) {
                    result.keep(q);
                    mark(*c, stamp);
                    mark(*q, stamp);
                } else if (c && c->nodeType == NodeType::UserFolder) {
                    for (const auto& g : c->children)
                        if (isNamed(g)) {
                            result.keep(q);
                            mark(*g, stamp);
                            mark(*q, stamp);
                            mark(*c, stamp);
                        }
                }
            }
        }
        if (q->nodeType == NodeType::UserFolder && q->isFolded) {
            for (const auto& c : q->children)
                if (isNamed(c)) {
                    result.keep(q);
                    addAncestors(*q, result, complete, stamp);
                    mark(*c, stamp);
                    mark(*q, stamp);
                }
        }
    }

    // A preset whose name is known to hold the pattern: what the call above
    // does for it. Presets of one folder come one after the other: for one
    // whose parent is that of the last preset walked up from (compared by
    // the links' owners, nothing locked), the walk would only mark the same
    // ancestors again.
    template <class Result>
    void named(Node* preset, Result& result)
    {
        result.keep(preset);
        mark(*preset, stamp);
        const bool byParent = PresetList::Node::isNull(preset->binFolder);
        if (byParent && lastParent && !lastParent->owner_before(preset->parent) &&
            !preset->parent.owner_before(*lastParent))
            return;
        addAncestors(*preset, result, complete, stamp);
        lastParent = byParent ? &preset->parent : nullptr;
    }
    // Adds the node's ancestors as the stage does.
    template <class Result>
    void ancestorsOf(Node* node, Result& result)
    {
        addAncestors(*node, result, complete, stamp);
    }

private:
    NameTest isNamed;
    int stamp;
    NodeTable complete;
    const std::weak_ptr<Node>* lastParent = nullptr;
};

template <class Stage>
LibraryNodeSet overSet(Stage stage, const LibraryNodeSet& nodes)
{
    LibraryNodeSet kept;
    kept.reserve(nodes.size());
    SetResult result{kept};
    for (auto* node : nodes)
        stage(node, result);
    return kept;
}

// A bit a row.
using RowBits = std::vector<std::uint64_t>;

// The bits set in `word`, counted without the processor's instruction, which
// the build does not assume.
constexpr std::size_t ones(std::uint64_t word)
{
    word -= (word >> 1) & 0x5555555555555555ull;
    word = (word & 0x3333333333333333ull) + ((word >> 2) & 0x3333333333333333ull);
    word = (word + (word >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<std::size_t>((word * 0x0101010101010101ull) >> 56);
}

// Calls `visit` with each row whose bit is set, in order.
template <class Visit>
void forEachRow(const RowBits& rows, Visit visit)
{
    for (std::size_t w = 0; w < rows.size(); ++w)
        for (std::uint64_t word = rows[w]; word != 0; word &= word - 1)
            visit(w * 64 + static_cast<std::size_t>(__builtin_ctzll(word)));
}

// The rows of `taken` whose name holds `lowered`, a bit a row. `named` holds
// the rows whose name held the last pattern searched in these names, or none:
// when the pattern holds that one, only those rows can match, and only their
// names are searched.
template <class Names, class Named>
RowBits rowsNamed(const Names& taken, const std::string& lowered, const std::optional<Named>& named)
{
    const std::string_view text(taken.text);
    RowBits found((taken.nodes.size() + 63) / 64, 0);
    const auto find = [&found](std::size_t row) { found[row >> 6] |= std::uint64_t{1} << (row & 63); };
    if (lowered.size() == 1 && static_cast<unsigned char>(lowered[0]) < taken.letters.size()) {
        if (const auto& rows = taken.letters[static_cast<unsigned char>(lowered[0])]; !rows.empty())
            found = rows;
        return found;
    }
    if (named && lowered.find(named->pattern) != std::string::npos) {
        forEachRow(named->rows, [&](std::size_t row) {
            if (text.substr(taken.starts[row], taken.starts[row + 1] - taken.starts[row]).find(lowered) !=
                std::string_view::npos)
                find(row);
        });
        return found;
    }
    std::size_t row = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t offset = text.find(lowered, at);
        if (offset == std::string_view::npos)
            break;
        while (taken.starts[row + 1] <= offset)
            ++row;
        find(row);
        at = taken.starts[row + 1];
    }
    return found;
}

// Moves on at every change of a preset's or a folder's name.
std::uint64_t namesChanges() { return Preset::nameChanges() + PresetList::FolderNode::nameChanges(); }

std::string loweredPattern(const std::string& pattern)
{
    std::string lowered = pattern;
    for (char& c : lowered)
        c = StringComparator::asciitolower(c);
    return lowered;
}

// The search stage over the rows `taken` was taken of, stamping with
// `stamp`: the names kept in the text are searched there, each row found is
// kept as the stage keeps it; every other row is shown to the stage as in a
// pass over the tree. `named` (see rowsNamed) is left holding the rows whose
// name holds `pattern`. The positions of the rows that pass.
template <class Names, class Named>
std::shared_ptr<IndexFilter::Indexes> searchTakenNames(const Names& taken, const std::string& pattern, int stamp,
                                                       std::optional<Named>& named)
{
    std::string lowered = loweredPattern(pattern);
    const std::size_t count = taken.nodes.size();
    RowBits foundBits = rowsNamed(taken, lowered, named);
    std::vector<std::uint32_t> found;
    forEachRow(foundBits, [&found](std::size_t row) { found.push_back(static_cast<std::uint32_t>(row)); });
    // The rows found (`foundRow` set) and the rows tested in the tree, in
    // row order; a folder found by its name is tested in the tree alone.
    constexpr std::uint32_t foundRow = 0x80000000u;
    std::vector<std::uint32_t> visit;
    const auto& tree = taken.treeRows;
    visit.reserve(found.size() + tree.size());
    for (std::size_t f = 0, t = 0; f < found.size() || t < tree.size();) {
        const std::uint32_t treeRow = t < tree.size() ? tree[t] & ~Names::nameInText : foundRow;
        if (f < found.size() && found[f] == treeRow)
            ++f;
        else if (f < found.size() && found[f] < treeRow)
            visit.push_back(found[f++] | foundRow);
        else
            visit.push_back(treeRow), ++t;
    }
    SearchStage stage(pattern, stamp, count);
    PassResult result(count);
    constexpr std::size_t nodeAhead = 16;
    for (std::size_t k = 0; k < visit.size(); ++k) {
        // What a row's visit reads of its node, down to the end of its bin
        // link (a found preset's test of its parent), which may lie on the
        // node's next cache line.
        if (k + nodeAhead < visit.size())
            if (const Node* later = taken.nodes[visit[k + nodeAhead] & ~foundRow]) {
                __builtin_prefetch(&later->parent);
                __builtin_prefetch(&later->nodeType);
                __builtin_prefetch(&later->filterSessionId);
                __builtin_prefetch(reinterpret_cast<const char*>(&later->binFolder) + sizeof(later->binFolder) - 1);
            }
        const std::uint32_t entry = visit[k];
        const std::size_t at = entry & ~foundRow;
        result.at = at;
        if (entry & foundRow)
            stage.named(taken.nodes[at], result);
        else
            stage(taken.nodes[at], result);
    }
    named.emplace();
    named->pattern = std::move(lowered);
    named->rows = std::move(foundBits);
    auto indexes = std::make_shared<IndexFilter::Indexes>();
    indexes->reserve(visit.size());
    // While every row's sortIndex holds its position's low 16 bits, as when
    // the names were taken, an ancestor's rows are found in the places its
    // sortIndex gives: first the last such place up to the row it was
    // reached from (a folder's row comes before its content's), then the
    // others; one found in none is looked for in every row.
    bool placed = taken.sortIndexesHoldPositions;
    std::vector<char> shown = std::move(result.kept);
    for (std::size_t k = 0; placed && k < result.ancestorList.size(); ++k) {
        const Node* ancestor = result.ancestorList[k];
        const std::size_t from = result.ancestorFrom[k];
        const std::size_t before = from - ((from - ancestor->sortIndex) & 0xFFFF);
        if (from >= ancestor->sortIndex && taken.nodes[before] == ancestor) {
            shown[before] = 1;
            continue;
        }
        placed = false;
        for (std::size_t at = ancestor->sortIndex; at < count; at += 0x10000)
            if (taken.nodes[at] == ancestor)
                shown[at] = placed = true;
    }
    for (std::size_t at = 0; at < count; ++at)
        if (shown[at] != 0 || (!placed && result.ancestors.contains(taken.nodes[at])))
            indexes->push_back(static_cast<std::int32_t>(at));
    return indexes;
}

// What the search stage keeps of the few rows a pass over names taken shows
// it one at a time, by their positions.
struct RowsResult {
    void keep(Node*) { kept.push_back(static_cast<std::uint32_t>(at)); }
    void insert(Node* node)
    {
        if (ancestors.insert(node)) {
            ancestorList.push_back(node);
            ancestorFrom.push_back(at);
        }
    }

    std::size_t at = 0;
    std::vector<std::uint32_t> kept;
    NodeTable ancestors;
    std::vector<Node*> ancestorList;
    // The position of the node each ancestor was first reached from.
    std::vector<std::size_t> ancestorFrom;
};

// The search stage over names taken while the rows' parents and numbers are
// those taken, marking the rows that pass in `shown` (a bit a row): the rows
// found are marked, and so is each folder with a row found in its span; the
// rest of the way up from a folder whose parent is not a row (a root, the
// bin) is walked in the tree, and so is every found row whose parent is not a
// row. Only the found bits, the spans and the few rows whose name is not in
// the text (folded folders, the bin), shown to the stage in the tree, are
// read: neither the found presets' nodes nor their folders', all over the
// heap, nor any row's parent. `named`: as searchTakenNames. The positions of
// the rows that pass.
template <class Names, class Named>
std::shared_ptr<IndexFilter::Indexes> searchTakenNamesByRow(const Names& taken, const std::string& pattern, int stamp,
                                                            std::optional<Named>& named, RowBits& shown)
{
    std::string lowered = loweredPattern(pattern);
    const std::size_t count = taken.nodes.size();
    RowBits found = rowsNamed(taken, lowered, named);
    shown = found;
    const auto isFound = [&](std::size_t at) { return ((found[at >> 6] >> (at & 63)) & 1u) != 0; };
    const auto show = [&](std::size_t at) { shown[at >> 6] |= std::uint64_t{1} << (at & 63); };
    // For each word of the found bits, how many words before it have a bit
    // set: whether a span holds a found row is its two end words and the
    // difference of two of these.
    std::vector<std::uint32_t> setBefore(found.size() + 1, 0);
    for (std::size_t w = 0; w < found.size(); ++w)
        setBefore[w + 1] = setBefore[w] + (found[w] != 0 ? 1u : 0u);
    const auto foundIn = [&](std::size_t from, std::size_t to) {
        if (from >= to)
            return false;
        const std::size_t first = from >> 6;
        const std::size_t last = (to - 1) >> 6;
        const std::uint64_t head = ~std::uint64_t{0} << (from & 63);
        const std::uint64_t tail = ~std::uint64_t{0} >> (63 - ((to - 1) & 63));
        if (first == last)
            return (found[first] & head & tail) != 0;
        return (found[first] & head) != 0 || (found[last] & tail) != 0 || setBefore[last] != setBefore[first + 1];
    };
    SearchStage stage(pattern, stamp, 0);
    RowsResult result;
    for (const auto& span : taken.spans) {
        if (!foundIn(span.row + std::size_t{1}, span.end & ~Names::topSpan))
            continue;
        show(span.row);
        if ((span.end & Names::topSpan) != 0) {
            result.at = span.row;
            stage.ancestorsOf(taken.nodes[span.row], result);
        }
    }
    for (const std::uint32_t row : taken.tops)
        if (isFound(row)) {
            result.at = row;
            stage.named(taken.nodes[row], result);
        }
    // The rows of the folders whose name is not in the text (folded ones,
    // the bin), in the tree.
    for (const std::uint32_t row : taken.treeRows)
        if ((row & Names::nameInText) == 0) {
            result.at = row;
            stage(taken.nodes[row], result);
        }
    named.emplace();
    named->pattern = std::move(lowered);
    named->rows = std::move(found);
    for (const std::uint32_t at : result.kept)
        show(at);
    // Every row's sortIndex holds its position's low 16 bits, as when the
    // names were taken: an ancestor reached in the tree is found in the
    // places its sortIndex gives, first the last such place up to the row it
    // was reached from (a folder's row comes before its content's), then the
    // others; one found in none is looked for in every row.
    bool placed = true;
    for (std::size_t k = 0; placed && k < result.ancestorList.size(); ++k) {
        const Node* ancestor = result.ancestorList[k];
        const std::size_t from = result.ancestorFrom[k];
        const std::size_t before = from - ((from - ancestor->sortIndex) & 0xFFFF);
        if (from >= ancestor->sortIndex && taken.nodes[before] == ancestor) {
            show(before);
            continue;
        }
        placed = false;
        for (std::size_t at = ancestor->sortIndex; at < count; at += 0x10000)
            if (taken.nodes[at] == ancestor) {
                show(at);
                placed = true;
            }
    }
    if (!placed)
        for (std::size_t at = 0; at < count; ++at)
            if (result.ancestors.contains(taken.nodes[at]))
                show(at);
    auto indexes = std::make_shared<IndexFilter::Indexes>();
    std::size_t total = 0;
    for (const std::uint64_t word : shown)
        total += ones(word);
    indexes->resize(total);
    std::int32_t* out = indexes->data();
    forEachRow(shown, [&out](std::size_t row) { *out++ = static_cast<std::int32_t>(row); });
    return indexes;
}
} // namespace

std::uint64_t OrvelFilter::numberRows()
{
    static std::atomic<std::uint64_t> numbers{0};
    return numbers.fetch_add(1, std::memory_order_relaxed) + 1;
}

bool OrvelFilter::takenOf(const PresetNames& taken, const PresetList::NodeList& rows, std::uint64_t rowsNumber)
{
    if (taken.nodes.size() != rows.size())
        return false;
    // Numbered rows are the same rows while their number is.
    if (rowsNumber != 0 && rowsNumber == taken.rowsNumber)
        return true;
    return std::equal(rows.begin(), rows.end(), taken.nodes.begin(),
                      [](const NodePtr& row, const Node* node) { return row.get() == node; });
}

bool OrvelFilter::namesStand(const PresetList::NodeList& rows, std::uint64_t rowsNumber) const
{
    return namesTaken && names.nameChanges == namesChanges() && takenOf(names, rows, rowsNumber);
}

OrvelFilter::PresetNames OrvelFilter::namesToTake(const PresetList::NodeList& rows, std::uint64_t rowsNumber)
{
    PresetNames taken;
    taken.nameChanges = namesChanges();
    taken.rowsNumber = rowsNumber;
    taken.shapeMark = PresetList::ShapeChanges::mark();
    taken.nodes.reserve(rows.size());
    for (const auto& row : rows)
        taken.nodes.push_back(row.get());
    taken.starts.reserve(rows.size() + 1);
    taken.text.reserve(rows.size() * 16);
    return taken;
}

bool OrvelFilter::takeNames(PresetNames& taken, std::size_t from, std::size_t to)
{
    const auto& nodes = taken.nodes;
    // A row's number shares 32 bits with a mark (a found row's, a span's end, a row tested in the tree).
    if (to >= 0x80000000u)
        return false;
    // The nodes and their records lie all over the heap: a node is asked for
    // well ahead, and once it has come, the part of its record a name is
    // read from, still rows ahead of the read.
    constexpr std::size_t nodeAhead = 32;
    constexpr std::size_t presetAhead = 12;
    for (std::size_t at = from; at < to; ++at) {
        if (at + nodeAhead < to)
            if (const Node* later = nodes[at + nodeAhead]) {
                // Its kind in its first bytes; a preset node's record link in its last.
                __builtin_prefetch(&later->nodeType);
                __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(later) +
                                                                 sizeof(PresetList::PresetNode) - 1));
            }
        if (at + presetAhead < to)
            if (const Node* soon = nodes[at + presetAhead]; soon && soon->nodeType == NodeType::PresetLeaf)
                if (const auto& record = static_cast<const PresetList::PresetNode*>(soon)->preset)
                    record->prefetchName();
        const Node* node = nodes[at];
        if (!node || node->sortIndex != static_cast<std::uint16_t>(at))
            taken.sortIndexesHoldPositions = false;
        taken.starts.push_back(static_cast<std::uint32_t>(taken.text.size()));
        const auto* preset = node && node->nodeType == NodeType::PresetLeaf
                                 ? static_cast<const PresetList::PresetNode*>(node)->preset.get()
                                 : nullptr;
        // An open folder's name: the search stage tests only that of it.
        const bool openFolder = node && !preset && !node->isFolded &&
                                (node->nodeType == NodeType::UserFolder || node->nodeType == NodeType::PedalFolder);
        if (!preset)
            taken.treeRows.push_back(static_cast<std::uint32_t>(at) | (openFolder ? PresetNames::nameInText : 0));
        // Its parent's row: the rows come down the tree, so the parent, when
        // a row, is one of the folders on the way down to this row; the
        // spans of those left end here.
        auto& path = taken.path;
        const auto leave = [&taken, at] {
            taken.spans[taken.path.back().span].end |= static_cast<std::uint32_t>(at);
            taken.path.pop_back();
        };
        std::uint32_t up = PresetNames::noUp;
        if (node && PresetList::Node::isNull(node->binFolder) && !PresetList::Node::isNull(node->parent)) {
            while (!path.empty() &&
                   (path.back().node.owner_before(node->parent) || node->parent.owner_before(path.back().node)))
                leave();
            if (!path.empty())
                up = path.back().row;
        } else {
            while (!path.empty())
                leave();
        }
        if (up == PresetNames::noUp)
            taken.tops.push_back(static_cast<std::uint32_t>(at));
        if (node && node->nodeType != NodeType::Root && !node->children.empty())
            if (std::weak_ptr<const Node> self = node->weak_from_this(); !self.expired()) {
                path.push_back(
                    {static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(taken.spans.size()), std::move(self)});
                taken.spans.push_back(
                    {static_cast<std::uint32_t>(at), up == PresetNames::noUp ? PresetNames::topSpan : 0u});
            }
        const auto takeName = [&taken, at](const std::string& name) {
            for (const char c : name) {
                const char lowered = StringComparator::asciitolower(c);
                taken.text.push_back(lowered);
                if (const auto byte = static_cast<unsigned char>(lowered); byte < taken.letters.size()) {
                    auto& rows = taken.letters[byte];
                    if (rows.empty())
                        rows.assign((taken.nodes.size() + 63) / 64, 0);
                    rows[at >> 6] |= std::uint64_t{1} << (at & 63);
                }
            }
            return true;
        };
        if (preset)
            preset->readName(takeName);
        else if (openFolder)
            takeName(node->getName());
        taken.text.push_back('\0');
        if (taken.text.size() > std::numeric_limits<std::uint32_t>::max())
            return false;
    }
    return true;
}

void OrvelFilter::keepMarkedRows()
{
    if (!marks.ofNames)
        return;
    marks.ofNames = false;
    if (marks.pass == filterSessionId)
        marks.nodes = std::move(names.nodes);
    else
        marks.shown = {};
}

bool OrvelFilter::passed(const PresetList::Node& node, std::size_t fromRow) const
{
    if (node.filterSessionId == filterSessionId)
        return true;
    if (marks.pass != filterSessionId)
        return false;
    const auto& rows = marks.ofNames ? names.nodes : marks.nodes;
    const std::size_t count = std::min(rows.size(), marks.shown.size() * 64);
    const auto markedAt = [&](std::size_t at) { return rows[at] == &node; };
    const auto shownAt = [&](std::size_t at) { return ((marks.shown[at >> 6] >> (at & 63)) & 1u) != 0; };
    // The rows were numbered by their sortIndex: the node's row is one of
    // those its sortIndex gives, first those from `fromRow` on.
    const std::size_t low = node.sortIndex;
    const std::size_t from = std::min(fromRow, count);
    for (std::size_t at = from + ((low - from) & 0xFFFF); at < count; at += 0x10000)
        if (markedAt(at))
            return shownAt(at);
    for (std::size_t at = low; at < from; at += 0x10000)
        if (markedAt(at))
            return shownAt(at);
    // Renumbered since: looked for in every row.
    if (PresetList::ShapeChanges::changedSince(marks.shapeMark))
        for (std::size_t at = 0; at < count; ++at)
            if (markedAt(at))
                return shownAt(at);
    return false;
}

void OrvelFilter::namesTakenAre(PresetNames&& taken)
{
    taken.starts.push_back(static_cast<std::uint32_t>(taken.text.size()));
    // The spans of the folders on the way down to the last row end with the rows.
    for (const auto& step : taken.path)
        taken.spans[step.span].end |= static_cast<std::uint32_t>(taken.nodes.size());
    taken.path = {};
    keepMarkedRows();
    names = std::move(taken);
    namesTaken = true;
    lastNamed.reset();
}

const OrvelFilter::PresetNames* OrvelFilter::presetNames(const PresetList::NodeList& rows, std::uint64_t rowsNumber)
{
    if (namesStand(rows, rowsNumber))
        return &names;
    namesTaken = false;
    lastNamed.reset();
    // A take begun ahead over these rows is finished from where it stopped.
    std::optional<NamesAhead> begun;
    begun.swap(ahead);
    if (begun && begun->taken.nameChanges == namesChanges() &&
        !PresetList::ShapeChanges::changedSince(begun->shapeMark) && takenOf(begun->taken, rows, rowsNumber)) {
        if (!takeNames(begun->taken, begun->next, rows.size()))
            return nullptr;
        namesTakenAre(std::move(begun->taken));
        return &names;
    }
    begun.reset();
    PresetNames taken = namesToTake(rows, rowsNumber);
    if (!takeNames(taken, 0, rows.size()))
        return nullptr;
    namesTakenAre(std::move(taken));
    return &names;
}

bool OrvelFilter::beginTakingNames(const PresetList::NodeList& rows, std::uint64_t rowsNumber)
{
    ahead.reset();
    if (rows.empty() || namesStand(rows, rowsNumber))
        return false;
    // The names taken are of other rows: they are let go.
    namesTaken = false;
    lastNamed.reset();
    keepMarkedRows();
    names = PresetNames{};
    ahead.emplace();
    ahead->shapeMark = PresetList::ShapeChanges::mark();
    ahead->taken = namesToTake(rows, rowsNumber);
    return true;
}

bool OrvelFilter::takeNamesAhead(std::size_t count)
{
    if (!ahead)
        return false;
    // A node may have gone, or a name changed: the search takes them all.
    if (ahead->taken.nameChanges != namesChanges() || PresetList::ShapeChanges::changedSince(ahead->shapeMark)) {
        ahead.reset();
        return false;
    }
    const std::size_t size = ahead->taken.nodes.size();
    const std::size_t to = std::min(size, ahead->next + count);
    if (!takeNames(ahead->taken, ahead->next, to)) {
        ahead.reset();
        return false;
    }
    ahead->next = to;
    if (to < size)
        return true;
    namesTakenAre(std::move(ahead->taken));
    ahead.reset();
    return false;
}

LibraryNodeSet pedalTypeFilter(const std::vector<DC::DeviceType>& types, const LibraryNodeSet& nodes, int stamp)
{
    return overSet(PedalTypeStage(types, stamp, nodes.size()), nodes);
}

LibraryNodeSet presetEngineFilter(const std::vector<PresetEngine>& engines, const LibraryNodeSet& nodes, int stamp)
{
    return overSet(PresetEngineStage(engines, stamp, nodes.size()), nodes);
}

LibraryNodeSet searchFilter(const std::string& pattern, const LibraryNodeSet& nodes, int stamp)
{
    return overSet(SearchStage(pattern, stamp, nodes.size()), nodes);
}

void OrvelFilter::updateFilterIndexes(const PresetList::NodeList& rows, std::uint64_t rowsNumber)
{
    ++filterSessionId;
    const bool hasTypes = !getPedalTypes().empty();
    const bool hasEngines = !getEngines().empty();
    const bool hasPattern = !getStringPattern().empty();
    if (!hasTypes && !hasEngines && !hasPattern) {
        lastNamed.reset();
        setFilterIndexes(nullptr);
        return;
    }
    // A search alone reads the rows' names where they were taken, while they
    // stand (a zero byte in the pattern could match across two names).
    if (!hasTypes && !hasEngines && getStringPattern().find('\0') == std::string::npos)
        if (const PresetNames* taken = presetNames(rows, rowsNumber)) {
            // The found rows are marked by row while their parents and
            // numbers are those taken.
            const bool byRow =
                taken->sortIndexesHoldPositions && !PresetList::ShapeChanges::changedSince(taken->shapeMark);
            if (byRow) {
                marks.pass = filterSessionId;
                marks.shapeMark = taken->shapeMark;
                marks.ofNames = true;
                marks.nodes = {};
                setFilterIndexes(
                    searchTakenNamesByRow(*taken, getStringPattern(), filterSessionId, lastNamed, marks.shown));
            } else {
                setFilterIndexes(searchTakenNames(*taken, getStringPattern(), filterSessionId, lastNamed));
            }
            return;
        }
    lastNamed.reset();
    // The stages as the set functions above run them, each over what the one
    // before kept; the first over the rows themselves.
    std::vector<Node*> shown;
    shown.reserve(rows.size());
    for (const auto& row : rows)
        shown.push_back(row.get());
    std::vector<Node*> nodes = shown;
    std::optional<PassResult> last;
    int stages = 0;
    const auto run = [&](auto stage) {
        ++stages;
        if (last)
            nodes = last->nodes(nodes);
        last.emplace(nodes.size());
        // The nodes and their presets lie all over the heap, and a stage is
        // quicker than memory: the fields a stage reads of a node (its links,
        // its kind, its flags and preset) are asked for well ahead; once they
        // have come, a preset node's whole record (its name and the name's
        // lock) is asked for, still rows ahead of its test.
        constexpr std::size_t nodeAhead = 40;
        constexpr std::size_t presetAhead = 20;
        const std::size_t count = nodes.size();
        for (std::size_t at = 0; at < count; ++at) {
            if (at + nodeAhead < count)
                if (const Node* later = nodes[at + nodeAhead]) {
                    __builtin_prefetch(&later->parent);
                    __builtin_prefetch(&later->nodeType);
                    __builtin_prefetch(&later->filterSessionId);
                }
            if (const Node* soon = at + presetAhead < count ? nodes[at + presetAhead] : nullptr;
                soon && soon->nodeType == NodeType::PresetLeaf)
                if (const auto* record =
                        reinterpret_cast<const char*>(static_cast<const PresetList::PresetNode*>(soon)->preset.get())) {
                    for (std::size_t offset = 0; offset < sizeof(Preset); offset += 64)
                        __builtin_prefetch(record + offset);
                    __builtin_prefetch(record + sizeof(Preset) - 1);
                }
            last->at = at;
            stage(nodes[at], *last);
        }
    };
    const std::size_t size = rows.size();
    if (hasTypes)
        run(PedalTypeStage(getPedalTypes(), hasEngines || hasPattern ? -1 : filterSessionId, size));
    if (hasEngines)
        run(PresetEngineStage(getEngines(), hasPattern ? -1 : filterSessionId, size));
    if (hasPattern)
        run(SearchStage(getStringPattern(), filterSessionId, size));
    auto indexes = std::make_shared<Indexes>();
    if (stages == 1) {
        // One stage, over the rows: its marks are by row.
        for (std::size_t row = 0; row < shown.size(); ++row)
            if (last->holds(row, shown[row]))
                indexes->push_back(static_cast<std::int32_t>(row));
    } else {
        NodeTable kept(nodes.size());
        for (std::size_t at = 0; at < nodes.size(); ++at)
            if (last->kept[at])
                kept.insert(nodes[at]);
        for (Node* ancestor : last->ancestorList)
            kept.insert(ancestor);
        for (std::size_t row = 0; row < shown.size(); ++row)
            if (kept.contains(shown[row]))
                indexes->push_back(static_cast<std::int32_t>(row));
    }
    setFilterIndexes(std::move(indexes));
}
