#include "Controllers/Common/PresetLibraryConverterHelper.h"

#include "Logger.h"

namespace PresetLibraryConverterHelper {

namespace {

void weakPointerLost() { Util::Logger::getInstance().addLog(Util::LoggerTag::Debug, "presetList weak pointer lost"); }

bool holdsNodes(const PresetList::NodePtr& node) { return node && !node->children.empty(); }

// Compares the rows of a flat presentation, as Node::getFlatPresentation
// makes them with a head (folds respected), with `rows` from `next` on.
class FlatCheck {
public:
    explicit FlatCheck(const PresetList::NodeList& given) : rows(given) {}

    // One node's row; false at the first difference.
    bool row(const PresetList::Node* node)
    {
        if (next >= rows.size() || rows[next].get() != node || node->sortIndex != static_cast<std::uint16_t>(next))
            return false;
        ++next;
        fetchAhead();
        return true;
    }
    // The subtree below a top-level child, as the presentation's steps walk it.
    bool step(const PresetList::NodePtr& node, int level, bool ignoreBinLinks)
    {
        if (!node)
            return true;
        if (level > 1 && !node->binFolder.expired() && !ignoreBinLinks)
            return true;
        if (!row(node.get()))
            return false;
        if (node->isFolded)
            return true;
        for (const auto& child : node->children)
            if (!step(child, level + 1, ignoreBinLinks))
                return false;
        return true;
    }
    // A whole presentation of `top`.
    bool presentation(const PresetList::NodePtr& top, bool keepEmpty, bool ignoreBinLinks)
    {
        if (top->nodeType != PresetList::NodeType::Root) {
            if (!row(top.get()))
                return false;
            if (top->isFolded)
                return true;
        }
        for (const auto& child : top->children) {
            if (!child || (child->children.empty() && !keepEmpty))
                continue;
            if (!step(child, 1, ignoreBinLinks))
                return false;
        }
        return true;
    }
    bool atEnd() const { return next == rows.size(); }

private:
    // A library's nodes lie all over the heap, and the walk learns where the
    // next one is only from the node before: waiting for each in turn, a
    // library larger than the processor's cache costs a memory fetch a row.
    // While the tree still gives the rows, the rows say which nodes come
    // next: the fields a step reads of a node (its row, fold and links) are
    // asked for that many rows ahead, so that they stream in.
    static constexpr std::size_t rowsAhead = 24;
    void fetchAhead() const
    {
        if (next + rowsAhead >= rows.size())
            return;
        if (const PresetList::Node* later = rows[next + rowsAhead].get()) {
            __builtin_prefetch(&later->sortIndex);
            __builtin_prefetch(&later->binFolder);
            __builtin_prefetch(reinterpret_cast<const char*>(&later->children + 1) - 1);
        }
    }

    const PresetList::NodeList& rows;
    std::size_t next = 0;
};

} // namespace

PresetList::NodeList parseLibraryFlatModel(const std::weak_ptr<PresetList::Node>& root,
                                           const std::weak_ptr<PresetList::Node>& bin, bool ignoreFolds, bool keepEmpty)
{
    const auto top = root.lock();
    if (!top) {
        weakPointerLost();
        return {};
    }
    auto rows = top->getFlatPresentation(true, ignoreFolds, keepEmpty, false);
    if (const auto binNode = bin.lock(); holdsNodes(binNode)) {
        const auto binRows = binNode->getFlatPresentation(true, ignoreFolds, true, true);
        rows.insert(rows.end(), binRows.begin(), binRows.end());
    }
    return rows;
}

bool holdsLibraryFlatModel(const std::weak_ptr<PresetList::Node>& root, const std::weak_ptr<PresetList::Node>& bin,
                           const PresetList::NodeList& rows)
{
    const auto top = root.lock();
    if (!top)
        return false;
    FlatCheck check(rows);
    if (!check.presentation(top, false, false))
        return false;
    if (const auto binNode = bin.lock(); holdsNodes(binNode) && !check.presentation(binNode, true, true))
        return false;
    return check.atEnd();
}

PresetList::Columns parseLibraryTripleModel(const std::weak_ptr<PresetList::Node>& root,
                                            const std::weak_ptr<PresetList::Node>& bin, bool ignoreFolds,
                                            bool* foldsMet)
{
    const auto top = root.lock();
    if (!top) {
        weakPointerLost();
        return {};
    }
    auto tables = top->getLeveledPresentation(false, ignoreFolds, foldsMet);
    if (const auto binNode = bin.lock(); holdsNodes(binNode)) {
        const auto binTables = binNode->getLeveledPresentation(true, ignoreFolds, foldsMet);
        for (std::size_t t = 0; t < tables.size(); ++t)
            tables[t].insert(tables[t].end(), binTables[t].begin(), binTables[t].end());
    }
    return tables;
}

int findBinIndex(const PresetList::NodeList& rows)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i] && rows[i]->nodeType == PresetList::NodeType::Bin)
            return static_cast<int>(i);
    return -1;
}

PresetList::NodeList parseBackupFlatModel(const PresetList::NodePtr& root)
{
    if (!root) {
        weakPointerLost();
        return {};
    }
    return root->getFlatPresentation(true, false, false, false);
}

} // namespace PresetLibraryConverterHelper
