/*
 * Turns raw integers into the library's enums, holds a selection of rows within one table, and
 * classifies lists of row kinds. The make functions check the range before casting, so a number
 * outside the table gives none. The predicates first reduce the list to its distinct kinds, so
 * order and repeats do not matter.
 */
#include "UI/Common/Models/LibraryStructs.h"

#include <algorithm>

std::optional<UINodeType> makeUINodeType(int rawValue)
{
    // The kinds run from -1 to 7 without gaps, so two bounds are enough; a kind added after 7
    // needs the upper bound raised too.
    if (rawValue >= -1 && rawValue <= 7)
        return static_cast<UINodeType>(rawValue);
    return std::nullopt;
}

std::optional<UIFolderType> makeUIFolderType(int rawValue)
{
    if (rawValue >= 0 && rawValue <= 4)
        return static_cast<UIFolderType>(rawValue);
    return std::nullopt;
}

namespace LibraryStructs {

std::optional<SelectedTab> makeSelectedTab(int rawValue)
{
    if (rawValue == 0 || rawValue == 1)
        return static_cast<SelectedTab>(rawValue);
    return std::nullopt;
}

std::optional<TableViewType> makeTableViewType(int rawValue)
{
    if (rawValue >= 0 && rawValue <= 2)
        return static_cast<TableViewType>(rawValue);
    return std::nullopt;
}

SelectedNodesSet SelectedNodesSet::initFrom(const SelectedNode& node)
{
    // Starting empty and going through addIndex applies its checks here as well: a node with row
    // -1 gives an empty set.
    SelectedNodesSet set(node.tableViewType);
    set.addIndex(node);
    return set;
}

void SelectedNodesSet::addIndex(const SelectedNode& node)
{
    // Negative rows are dropped too, and a row already present is kept once.
    if (node.tableViewType == tableViewType && node.indexRow >= 0)
        indexes.insert(node.indexRow);
}

SelectedNode SelectedNodesSet::convertToSelectedNode() const
{
    // std::set is sorted, so rows {7, 2, 5} give 2. An empty set gives row 0 with isEmpty still
    // false, so only indexes tells it from a selected row 0.
    return SelectedNode(tableViewType, indexes.empty() ? 0 : *indexes.begin());
}

namespace {

std::set<UINodeType> distinct(const std::vector<UINodeType>& kinds) { return {kinds.begin(), kinds.end()}; }

bool onlyKind(const std::vector<UINodeType>& kinds, UINodeType kind)
{
    const auto set = distinct(kinds);
    // Two presets reduce to one kind and pass; an empty list has size 0 and fails.
    return set.size() == 1 && set.count(kind) == 1;
}

} // namespace

bool isContainsPedalOnly(const std::vector<UINodeType>& kinds) { return onlyKind(kinds, UINodeType::pedal); }
bool isContainsFoldersOnly(const std::vector<UINodeType>& kinds) { return onlyKind(kinds, UINodeType::folder); }
bool isContainsPresetsOnly(const std::vector<UINodeType>& kinds) { return onlyKind(kinds, UINodeType::preset); }
bool isContainsBackupOnly(const std::vector<UINodeType>& kinds) { return onlyKind(kinds, UINodeType::backup); }

bool isContainsFoldersAndPresets(const std::vector<UINodeType>& kinds)
{
    const auto set = distinct(kinds);
    return set.size() == 2 && set.count(UINodeType::folder) == 1 && set.count(UINodeType::preset) == 1;
}

bool isContainsPedalAndSomeOther(const std::vector<UINodeType>& kinds)
{
    const auto set = distinct(kinds);
    // Two pedals are still one kind and fail; a pedal and a preset pass.
    return set.size() > 1 && set.count(UINodeType::pedal) == 1;
}

} // namespace LibraryStructs
