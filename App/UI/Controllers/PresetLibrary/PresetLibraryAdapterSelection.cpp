// The adapter's translation between the rows the tables show and the
// positions of the library logic's flat lists, and the selection records.

#include "UI/Controllers/PresetLibrary/PresetLibraryAdapter.h"

#include "UI/Controllers/PresetLibrary/PresetLibraryPresenterWrapper.h"

#include <unordered_map>

namespace {

// One shared empty list, so getModelForTableViewType can hand out a reference even when a table
// shows nothing. Being static, it outlives the call.
const PresetLibraryAdapter::Rows& noRows()
{
    static const PresetLibraryAdapter::Rows empty;
    return empty;
}

} // namespace

// Maps a table to the store and list behind it, or to nullopt when that table shows nothing in the
// present tab and state. The row lookups below start here, so a row number means the same row in
// each of them. The backups tab is tested first, so libraryState_ has no say while it is open.
std::optional<std::pair<const LibraryDataModel*, LibraryModelType>>
PresetLibraryAdapter::listShownIn(TableViewType type) const
{
    if (currentTab_ == SelectedTab::backups) {
        if (type == TableViewType::main)
            return std::pair{&dataTreeBackups_, LibraryModelType::main};
        return std::nullopt;
    }
    switch (libraryState_) {
    case LibraryState::defaultState:
        if (type == TableViewType::main)
            return std::pair{&dataModelLibrary_, LibraryModelType::main};
        return std::nullopt;
    case LibraryState::tripleTable:
        // The main table shows the `first` list here but the `main` list in the default state, so
        // a row number kept from one state can name another node in the other.
        switch (type) {
        case TableViewType::main:
            return std::pair{&dataModelLibrary_, LibraryModelType::first};
        case TableViewType::second:
            return std::pair{&dataModelLibrary_, LibraryModelType::second};
        case TableViewType::third:
            return std::pair{&dataModelLibrary_, LibraryModelType::third};
        }
        break;
    case LibraryState::minSize:
        break;
    }
    return std::nullopt;
}

const PresetLibraryAdapter::Rows& PresetLibraryAdapter::getModelForTableViewType(TableViewType type) const
{
    const auto list = listShownIn(type);
    return list ? list->first->get(list->second, useFilter_) : noRows();
}

std::size_t PresetLibraryAdapter::rowCountIn(TableViewType type) const
{
    const auto list = listShownIn(type);
    return list ? list->first->size(list->second, useFilter_) : 0;
}

// Two levels of null: a null pointer means there is no such row, while a valid pointer may still
// hold an empty row. A negative row is turned away before the cast, which would make -1 a huge
// index; the upper bound is left to at().
const std::shared_ptr<UINode>* PresetLibraryAdapter::rowIn(TableViewType type, int row) const
{
    const auto list = listShownIn(type);
    if (!list || row < 0)
        return nullptr;
    return list->first->at(list->second, useFilter_, static_cast<std::size_t>(row));
}

// Store, list and revision as they stand at the call. The record does not carry useFilter_.
std::optional<PresetLibraryAdapter::ShownList> PresetLibraryAdapter::shownListIn(TableViewType type) const
{
    const auto list = listShownIn(type);
    if (!list)
        return std::nullopt;
    return ShownList{list->first, list->second, list->first->revision(list->second)};
}

const std::vector<std::uint8_t>& PresetLibraryAdapter::rowKindsIn(TableViewType type) const
{
    static const std::vector<std::uint8_t> none;
    const auto list = listShownIn(type);
    return list ? list->first->kinds(list->second, useFilter_) : none;
}

std::shared_ptr<UINode> PresetLibraryAdapter::getNodeData(const SelectedNode& node) const
{
    const auto* row = rowIn(node.tableViewType, node.indexRow);
    return row ? *row : nullptr;
}

// Turns shown rows into positions in the flat list. Nullopt means no selection was given; an empty
// vector means none of its rows could be placed. `backups` picks only the store that is searched,
// while the rows are read from whatever the table shows now.
std::optional<std::vector<int>> PresetLibraryAdapter::getFlatIndex(const std::optional<SelectedNodesSet>& set,
                                                                   bool backups) const
{
    if (!set)
        return std::nullopt;
    const auto& rows = getModelForTableViewType(set->tableViewType);
    const LibraryDataModel& flat = store(backups);
    std::vector<int> positions;
    positions.reserve(set->indexes.size());
    for (const int row : set->indexes) {
        // Rows that are out of range, empty or unknown to the store are dropped, so the result may
        // be shorter than the selection. With ten rows shown and {2, 5, 40} selected, 40 is
        // skipped; if rows 2 and 5 lie at 7 and 12, the result is {7, 12}.
        if (row < 0 || static_cast<std::size_t>(row) >= rows.size() || !rows[static_cast<std::size_t>(row)])
            continue;
        if (const auto position = flat.flatPosition(*rows[static_cast<std::size_t>(row)]))
            positions.push_back(*position);
    }
    return positions;
}

std::optional<int> PresetLibraryAdapter::findAbsoluteNodeIndex(const std::optional<SelectedNode>& node,
                                                               bool backups) const
{
    if (!node)
        return std::nullopt;
    const auto row = getNodeData(*node);
    if (!row)
        return std::nullopt;
    return store(backups).flatPosition(*row);
}

std::optional<LibraryStructs::SelectedNodesSet> PresetLibraryAdapter::findNode(const UINode& node,
                                                                               TableViewType table) const
{
    const auto& rows = getModelForTableViewType(table);
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i] && rows[i]->isNodeEqual(node))
            return SelectedNodesSet(table, {static_cast<int>(i)});
    return std::nullopt;
}

// Indexes the rows by identity once and then looks each node up, instead of scanning the table per
// node as repeated findNode calls would.
std::optional<LibraryStructs::SelectedNodesSet> PresetLibraryAdapter::findNodes(const Rows& nodes,
                                                                                TableViewType table) const
{
    const auto& rows = getModelForTableViewType(table);
    std::unordered_map<NodeIdentity, int, NodeIdentity::Hash> firstRow;
    firstRow.reserve(rows.size());
    // try_emplace keeps the entry already there, so among rows of equal identity the topmost wins.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i])
            firstRow.try_emplace(NodeIdentity(*rows[i]), static_cast<int>(i));
    SelectedNodesSet found(table);
    for (const auto& node : nodes)
        if (node)
            if (const auto row = firstRow.find(NodeIdentity(*node)); row != firstRow.end())
                found.indexes.insert(row->second);
    // Nullopt rather than an empty set, so that setSelectedNodes goes on to the next table.
    if (found.indexes.empty())
        return std::nullopt;
    return found;
}

// The order matters, since the callers stop at the first table with a match.
std::vector<LibraryStructs::TableViewType> PresetLibraryAdapter::tablesToSearch() const
{
    if (libraryState_ == LibraryState::tripleTable)
        return {TableViewType::main, TableViewType::second, TableViewType::third};
    return {TableViewType::main};
}

// The node is recorded before the search, so it is kept even if no table shows it. In that case
// currentSelectedNodes_ stays as it was and the listener hears nothing.
void PresetLibraryAdapter::setSelectedNode(std::shared_ptr<UINode> node)
{
    selectedNodes_ = {node};
    if (!node)
        return;
    for (const auto table : tablesToSearch()) {
        if (const auto set = findNode(*node, table)) {
            // Both records are written before the listener is called, so it finds them up to date
            // if it asks back.
            restoreSelectedNodeInTripleTableState = set->convertToSelectedNode();
            currentSelectedNodes_ = set;
            if (auto* listener = delegate_.get())
                listener->setSelectedNodes(*set);
            return;
        }
    }
}

// The selection ends up in a single table, the first that shows at least one of the nodes. If A is
// in the second table and B in the third, only A's row is selected.
void PresetLibraryAdapter::setSelectedNodes(Rows nodes)
{
    selectedNodes_ = nodes;
    for (const auto table : tablesToSearch()) {
        if (const auto set = findNodes(nodes, table)) {
            currentSelectedNodes_ = set;
            if (auto* listener = delegate_.get())
                listener->setSelectedNodes(*set);
            return;
        }
    }
}

// Takes over rows without calling the listener, unlike the two setters above, and leaves
// selectedNodes_ alone.
void PresetLibraryAdapter::storeSelectedRows(const std::set<int>& currentSelectedIndexes, TableViewType tableViewType)
{
    currentSelectedNodes_ = SelectedNodesSet(tableViewType, currentSelectedIndexes);
}

void PresetLibraryAdapter::unselectAllSelectedNodes()
{
    if (!currentSelectedNodes_)
        return;
    if (auto* listener = delegate_.get())
        listener->unselectTableView(*currentSelectedNodes_);
}

std::int64_t PresetLibraryAdapter::getConter(int index) const
{
    const int position = dataModelLibrary_.getRealIndex(index);
    if (position == -1 || !wrapper_)
        return 0;
    return static_cast<std::int64_t>(wrapper_->getCounter(static_cast<std::int32_t>(position)));
}

// The node's own count is the fallback; only folders and pedals ask the wrapper. With an own count
// of 3, a wrapper answer of 7 gives 7 and 0 gives 0, but a negative answer gives 3.
std::int64_t PresetLibraryAdapter::getCounterForNode(const UINode& node) const
{
    const auto* folder = dynamic_cast<const UIFolderNodeProtocol*>(&node);
    const std::int64_t own = folder ? folder->count : 0;
    const auto type = node.nodeType();
    if (type != UINodeType::folder && type != UINodeType::pedal)
        return own;
    if (node.order < 0 || !wrapper_)
        return own;
    // Only the row at that position is made, should it still be to make.
    const auto* there = dataModelLibrary_.at(LibraryModelType::main, false, static_cast<std::size_t>(node.order));
    // `order` is a position in the unfiltered main list and may be out of date. Without this
    // comparison the count of whichever row now stands there would be returned.
    if (!there || !*there || !(*there)->isNodeEqual(node))
        return own;
    const int counted = wrapper_->getCounter(static_cast<std::int32_t>(node.order));
    return counted < 0 ? own : counted;
}
