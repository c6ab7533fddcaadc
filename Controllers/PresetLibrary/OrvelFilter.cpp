#include "Controllers/PresetLibrary/OrvelFilter.h"

#include "Controllers/Common/StringComparator.h"

#include <algorithm>
#include <unordered_map>

namespace {

using PresetList::NodePtr;
using PresetList::NodeType;

void mark(PresetList::Node& node, int stamp)
{
    if (stamp >= 0)
        node.filterSessionId = stamp;
}

// Adds the node's ancestors as Node::getAllParents lists them (through the
// bin for a node put into it, the roots left out), marking each; it walks the
// links itself, as a pass runs this for tens of thousands of rows.
void addAncestors(const PresetList::Node& node, LibraryNodeSet& result, int stamp)
{
    NodePtr up = node.binFolder.lock();
    if (!up)
        up = node.parent.lock();
    while (up) {
        if (up->nodeType != NodeType::Root) {
            mark(*up, stamp);
            result.insert(up.get());
        }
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
    bool operator()(const PresetList::Node* node) const
    {
        return node && StringComparator::containsLowered(node->getName(), lowered);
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
    bool operator()(const PresetList::Node& preset)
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

} // namespace

LibraryNodeSet pedalTypeFilter(const std::vector<DC::DeviceType>& types, const LibraryNodeSet& nodes, int stamp)
{
    LibraryNodeSet result;
    result.reserve(nodes.size());
    for (auto* node : nodes) {
        if (!node || std::find(types.begin(), types.end(), node->pedalType) == types.end())
            continue;
        result.insert(node);
        addAncestors(*node, result, stamp);
        if (stamp < 0)
            continue;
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
    return result;
}

LibraryNodeSet presetEngineFilter(const std::vector<PresetEngine>& engines, const LibraryNodeSet& nodes, int stamp)
{
    EngineTest matchesEngine(engines);
    LibraryNodeSet result;
    result.reserve(nodes.size());
    for (auto* q : nodes) {
        if (!q)
            continue;
        bool found = false;
        // Keeps the folded folder q for a match found inside it; its ancestors
        // come with the first match.
        const auto keepFolder = [&] {
            result.insert(q);
            if (!found) {
                addAncestors(*q, result, stamp);
                found = true;
            }
        };
        if (q->nodeType == NodeType::PresetLeaf) {
            if (matchesEngine(*q)) {
                mark(*q, stamp);
                result.insert(q);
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
            result.insert(q);
            addAncestors(*q, result, stamp);
        }
    }
    return result;
}

LibraryNodeSet searchFilter(const std::string& pattern, const LibraryNodeSet& nodes, int stamp)
{
    const NameTest isNamed(pattern);
    LibraryNodeSet result;
    result.reserve(nodes.size());
    for (auto* q : nodes) {
        if (!q)
            continue;
        if (isNamed(q)) {
            result.insert(q);
            addAncestors(*q, result, stamp);
            mark(*q, stamp);
        }
        if (q->nodeType == NodeType::PedalFolder && q->isFolded) {
            for (const auto& c : q->children) {
                if (isPreset(c) && isNamed(c)) {
                    result.insert(q);
                    mark(*c, stamp);
                    mark(*q, stamp);
                } else if (c && c->nodeType == NodeType::UserFolder) {
                    for (const auto& g : c->children)
                        if (isNamed(g)) {
                            result.insert(q);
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
                    result.insert(q);
                    addAncestors(*q, result, stamp);
                    mark(*c, stamp);
                    mark(*q, stamp);
                }
        }
    }
    return result;
}

void OrvelFilter::updateFilterIndexes(const PresetList::NodeList& rows)
{
    ++filterSessionId;
    const bool hasTypes = !getPedalTypes().empty();
    const bool hasEngines = !getEngines().empty();
    const bool hasPattern = !getStringPattern().empty();
    if (!hasTypes && !hasEngines && !hasPattern) {
        setFilterIndexes(nullptr);
        return;
    }
    LibraryNodeSet kept;
    kept.reserve(rows.size());
    for (const auto& row : rows)
        kept.insert(row.get());
    if (hasTypes)
        kept = pedalTypeFilter(getPedalTypes(), kept, hasEngines || hasPattern ? -1 : filterSessionId);
    if (hasEngines)
        kept = presetEngineFilter(getEngines(), kept, hasPattern ? -1 : filterSessionId);
    if (hasPattern)
        kept = searchFilter(getStringPattern(), kept, filterSessionId);
    auto indexes = std::make_shared<Indexes>();
    for (std::size_t row = 0; row < rows.size(); ++row)
        if (kept.count(rows[row].get()))
            indexes->push_back(static_cast<std::int32_t>(row));
    setFilterIndexes(std::move(indexes));
}
