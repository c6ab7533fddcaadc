#pragma once

#include <optional>
#include <set>
#include <vector>

// The kind of a library row; the raw value is the library's own node kind.
enum class UINodeType : int {
    bin = -1,
    root = 0,
    pedal = 1,
    folder = 2,
    preset = 3,
    ir = 4,
    cab = 5,
    spare = 6,
    backup = 7,
};
std::optional<UINodeType> makeUINodeType(int rawValue);

// The folder kind of folder-like rows, copied from the library node.
enum class UIFolderType : int {
    plainFolder = 0,
    rootFolder = 1,
    binFolder = 2,
    namedFolder = 3,
    pedalFolder = 4,
};
std::optional<UIFolderType> makeUIFolderType(int rawValue);

namespace LibraryStructs {

// The tab the library panel shows.
enum class SelectedTab { library = 0, backups = 1 };
std::optional<SelectedTab> makeSelectedTab(int rawValue);

// Which table of the panel a row or a selection belongs to.
enum class TableViewType { main = 0, second = 1, third = 2 };
std::optional<TableViewType> makeTableViewType(int rawValue);

// Which tree of the impulse-response windows a view belongs to.
enum class OutlineViewType { computerMemory = 0, deviceMemory = 1 };

// The tree of that raw value; none for any other number.
inline std::optional<OutlineViewType> makeOutlineViewType(int rawValue)
{
    switch (rawValue) {
    case 0:
        return OutlineViewType::computerMemory;
    case 1:
        return OutlineViewType::deviceMemory;
    default:
        return std::nullopt;
    }
}

// The library tab's table layout.
enum class LibraryState { defaultState, tripleTable, minSize };

// One selected row.
struct SelectedNode {
    SelectedNode(TableViewType table, int row, bool empty = false) : tableViewType(table), indexRow(row), isEmpty(empty)
    {
    }

    TableViewType tableViewType;
    int indexRow;
    bool isEmpty = false;

    bool operator==(const SelectedNode&) const = default;
};

// The selected rows of one table; never rows of another.
struct SelectedNodesSet {
    SelectedNodesSet(TableViewType table, std::set<int> rows = {}) : tableViewType(table), indexes(std::move(rows)) {}

    static SelectedNodesSet initFrom(const SelectedNode& node);
    // Adds the node's row when it is of this set's table.
    void addIndex(const SelectedNode& node);
    // The set's table and its smallest row (0 when it has none).
    SelectedNode convertToSelectedNode() const;

    TableViewType tableViewType;
    std::set<int> indexes;

    bool operator==(const SelectedNodesSet&) const = default;
};

// Predicates over the distinct kinds of a list of rows' kinds.
bool isContainsPedalOnly(const std::vector<UINodeType>& kinds);
bool isContainsFoldersOnly(const std::vector<UINodeType>& kinds);
bool isContainsPresetsOnly(const std::vector<UINodeType>& kinds);
bool isContainsBackupOnly(const std::vector<UINodeType>& kinds);
bool isContainsFoldersAndPresets(const std::vector<UINodeType>& kinds);
bool isContainsPedalAndSomeOther(const std::vector<UINodeType>& kinds);

} // namespace LibraryStructs
