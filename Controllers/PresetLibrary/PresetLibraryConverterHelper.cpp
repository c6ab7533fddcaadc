/*
 * Turns the preset tree into the lists that views show: one flat list, one list per column, or the
 * flat list of a backup tree. The library forms lock the root first and give an empty result when
 * it is gone, then append the rows of the bin if the bin is still there and has children. The
 * nodes are shared, not copied, so a row is the tree's own node.
 */
#include "Controllers/PresetLibrary/PresetLibraryConverterHelper.h"

#include "Logger.h"

namespace PresetLibraryConverterHelper {

namespace {

void weakPointerLost() { Util::Logger::getInstance().addLog(Util::LoggerTag::Debug, "presetList weak pointer lost"); }

// A bin that is gone and a bin without children are treated alike: neither adds a row.
bool holdsNodes(const PresetList::NodePtr& node) { return node && !node->children.empty(); }

} // namespace

PresetList::NodeList parseLibraryFlatModel(const std::weak_ptr<PresetList::Node>& root,
                                           const std::weak_ptr<PresetList::Node>& bin, bool ignoreFolds,
                                           bool keepEmpty)
{
    const auto top = root.lock();
    if (!top) {
        weakPointerLost();
        return {};
    }
    auto rows = top->getFlatPresentation(true, ignoreFolds, keepEmpty, false);
    if (const auto binNode = bin.lock(); holdsNodes(binNode)) {
        // The bin's rows keep empty nodes whatever `keepEmpty` says, so an emptied folder in the
        // bin is still listed.
        const auto binRows = binNode->getFlatPresentation(true, ignoreFolds, true, true);
        rows.insert(rows.end(), binRows.begin(), binRows.end());
    }
    return rows;
}

PresetList::Columns parseLibraryTripleModel(const std::weak_ptr<PresetList::Node>& root,
                                            const std::weak_ptr<PresetList::Node>& bin, bool ignoreFolds)
{
    const auto top = root.lock();
    if (!top) {
        weakPointerLost();
        return {};
    }
    auto tables = top->getLeveledPresentation(false, ignoreFolds);
    if (const auto binNode = bin.lock(); holdsNodes(binNode)) {
        const auto binTables = binNode->getLeveledPresentation(true, ignoreFolds);
        // Column t of the bin goes below column t of the library. The count comes from the
        // library's tables alone, so both calls have to give the same number of columns.
        for (std::size_t t = 0; t < tables.size(); ++t)
            tables[t].insert(tables[t].end(), binTables[t].begin(), binTables[t].end());
    }
    return tables;
}

int findBinIndex(const PresetList::NodeList& rows)
{
    // The first bin row wins and null rows are passed over; -1 means that the list has no bin.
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
