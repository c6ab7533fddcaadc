#include "Controllers/PresetLibrary/OrvelFilter.h"

#include "Controllers/Common/StringComparator.h"

#include <algorithm>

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
            result.insert(up);
        }
        NodePtr next = up->binFolder.lock();
        up = next ? std::move(next) : up->parent.lock();
    }
}

bool isPreset(const NodePtr& node) { return node && node->nodeType == NodeType::PresetLeaf; }

bool isNamed(const NodePtr& node, const std::string& pattern)
{
    return node && StringComparator::isMatching(node->getName(), pattern);
}

// Whether the preset's catalogue engine (by its engine number and the node's
// model) equals one of `engines`.
bool matchesEngine(const PresetList::Node& preset, const std::vector<PresetEngine>& engines)
{
    const auto* presetNode = static_cast<const PresetList::PresetNode*>(&preset);
    const PresetEngine engine = Engine::getEngine(presetNode->getEngine(), preset.pedalType);
    return std::any_of(engines.begin(), engines.end(),
                       [&](const PresetEngine& wanted) { return Engine::isEqual(engine, wanted); });
}

} // namespace

LibraryNodeSet pedalTypeFilter(const std::vector<DC::DeviceType>& types, const LibraryNodeSet& nodes, int stamp)
{
    LibraryNodeSet result;
    result.reserve(nodes.size());
    for (const auto& node : nodes) {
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
    LibraryNodeSet result;
    result.reserve(nodes.size());
    for (const auto& q : nodes) {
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
            if (matchesEngine(*q, engines)) {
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
                            if (matchesEngine(*g, engines)) {
                                mark(*q, stamp);
                                mark(*g, stamp);
                                mark(*c, stamp);
                                keepFolder();
                            }
                }
                if (found)
                    break;
                if (c->nodeType == NodeType::PresetLeaf)
                    if (matchesEngine(*c, engines)) {
                        mark(*q, stamp);
                        mark(*c, stamp);
                        keepFolder();
                    }
            }
        } else if (q->nodeType == NodeType::UserFolder && (q->isFolded || q->children.empty())) {
            for (const auto& c : q->children)
                if (isPreset(c))
                    if (matchesEngine(*c, engines)) {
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
    LibraryNodeSet result;
    result.reserve(nodes.size());
    for (const auto& q : nodes) {
        if (!q)
            continue;
        if (isNamed(q, pattern)) {
            result.insert(q);
            addAncestors(*q, result, stamp);
            mark(*q, stamp);
        }
        if (q->nodeType == NodeType::PedalFolder && q->isFolded) {
            for (const auto& c : q->children) {
                if (isPreset(c) && isNamed(c, pattern)) {
                    result.insert(q);
                    mark(*c, stamp);
                    mark(*q, stamp);
                } else if (c && c->nodeType == NodeType::UserFolder) {
                    for (const auto& g : c->children)
                        if (isNamed(g, pattern)) {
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
                if (isNamed(c, pattern)) {
                    result.insert(q);
                    addAncestors(*q, result, stamp);
                    mark(*c, stamp);
                    mark(*q, stamp);
                }
        }
    }
    return result;
}

bool findInString(std::string text, std::string pattern)
{
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; };
    std::transform(text.begin(), text.end(), text.begin(), upper);
    std::transform(pattern.begin(), pattern.end(), pattern.begin(), upper);
    return text.find(pattern) != std::string::npos;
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
    LibraryNodeSet kept(rows.begin(), rows.end());
    if (hasTypes)
        kept = pedalTypeFilter(getPedalTypes(), kept, hasEngines || hasPattern ? -1 : filterSessionId);
    if (hasEngines)
        kept = presetEngineFilter(getEngines(), kept, hasPattern ? -1 : filterSessionId);
    if (hasPattern)
        kept = searchFilter(getStringPattern(), kept, filterSessionId);
    auto indexes = std::make_shared<Indexes>();
    for (std::size_t row = 0; row < rows.size(); ++row)
        if (kept.count(rows[row]))
            indexes->push_back(static_cast<std::int32_t>(row));
    setFilterIndexes(std::move(indexes));
}
