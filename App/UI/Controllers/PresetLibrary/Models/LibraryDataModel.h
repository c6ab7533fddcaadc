#pragma once

#include "UI/Common/Models/UINode.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

// Which list of a library data model is meant: the one table's flat list
// (also the backups' list) or one of the three tables' lists.
enum class LibraryModelType : int { main = 0, first = 1, second = 2, third = 3 };
// The list of that number; none for any other.
std::optional<LibraryModelType> makeLibraryModelType(int rawValue);

// The fields by which isNodeEqual tells two rows of one node.
struct NodeIdentity {
    explicit NodeIdentity(const UINode& node);
    bool isDeleted;
    std::optional<QString> name;
    UINodeType nodeType;
    std::int64_t order;
    UIPedalType pedalType;
    bool operator==(const NodeIdentity&) const = default;
    struct Hash {
        std::size_t operator()(const NodeIdentity& key) const;
    };
};

// The four lists of a data model, by their names.
struct NodeListModel {
    using Rows = std::vector<std::shared_ptr<UINode>>;
    Rows main, first, second, third;
    Rows& get(LibraryModelType type);
    const Rows& get(LibraryModelType type) const;
};

// The filters of the four lists: the positions of a list's rows that stay
// visible; none for a list shown whole.
struct NodeIndexesListModel {
    using Positions = std::vector<int>;
    std::optional<Positions> main, first, second, third;
    std::optional<Positions>& get(LibraryModelType type);
    const std::optional<Positions>& get(LibraryModelType type) const;
};

// The rows of one tab as the library bridge handed them over: four lists,
// each with an optional filter (the positions of its rows that stay visible).
// Lists and filters are only replaced whole; rows are never changed here.
// A list may be handed over as rows to make: each is made the first time it
// is read, and all that are left when the list is asked for whole.
class LibraryDataModel {
public:
    using Rows = NodeListModel::Rows;
    using Positions = NodeIndexesListModel::Positions;

    // A list of `kinds.size()` rows, the kind of each (kindOf) known
    // beforehand; `make(position)` makes the row at a position, never none.
    struct RowsToMake {
        std::vector<std::uint8_t> kinds;
        std::function<std::shared_ptr<UINode>(std::size_t)> make;
    };

    void set(Rows rows, LibraryModelType type);
    void setToMake(RowsToMake rows, LibraryModelType type);
    // How many rows of that list are still to make.
    std::size_t rowsToMake(LibraryModelType type) const { return unmade_[index(type)]; }
    // None removes the filter. The same positions as the filter in force
    // change nothing.
    void setFilter(std::optional<Positions> positions, LibraryModelType type);
    // Counts the changes of a list and of its filter: the same count, the
    // same rows.
    std::uint64_t revision(LibraryModelType type) const { return revisions_[index(type)]; }
    // The list, narrowed by its filter when `filtered`.
    const Rows& get(LibraryModelType type, bool filtered) const;
    // The length of that list and its row at `index` (none past its end).
    // A filter of positions in ascending order (as the library's filter
    // gives them) is read through: the narrowed list is not made.
    std::size_t size(LibraryModelType type, bool filtered) const;
    const std::shared_ptr<UINode>* at(LibraryModelType type, bool filtered, std::size_t index) const;
    // The kind of each row of that list (kindOf), kept beside the list and
    // its filter until either changes.
    const std::vector<std::uint8_t>& kinds(LibraryModelType type, bool filtered) const;
    // A row's kind as one byte: its node type, or noKind for no row.
    static constexpr std::uint8_t noKind = 0xff;
    static std::uint8_t kindOf(const UINode* node);
    static std::optional<UINodeType> typeOfKind(std::uint8_t kind);
    const std::optional<Positions>& getFilter(LibraryModelType type) const { return nodeFilter_.get(type); }
    // The position in the whole main list of row `index` of the filtered
    // main list; -1 past its end. Without a filter, `index` itself.
    int getRealIndex(int index) const;
    // The first position of the unfiltered main list holding the same node as
    // `node` (by isNodeEqual); none when it holds none. Looked up in a table
    // built once per main list, with the result of a search from the front.
    std::optional<int> flatPosition(const UINode& node) const;

private:
    static std::size_t index(LibraryModelType type) { return static_cast<std::size_t>(type); }
    const Rows& filter(LibraryModelType type) const;
    // Whether the list's filter lists positions of the list, each once, in
    // ascending order; worked out once per list and filter.
    bool readsThrough(LibraryModelType type) const;

    // The row at `position` of the list, made now if it was still to make.
    const std::shared_ptr<UINode>& row(LibraryModelType type, std::size_t position) const;
    // Makes every row of the list still to make.
    void makeAll(LibraryModelType type) const;

    NodeIndexesListModel nodeFilter_;
    // Rows still to make are empty, and filled as they are read.
    mutable NodeListModel model_;
    mutable std::array<std::function<std::shared_ptr<UINode>(std::size_t)>, 4> makers_;
    mutable std::array<std::size_t, 4> unmade_{};
    // The last filtered list, for that list and filter; rebuilt after either changes.
    mutable std::array<std::optional<Rows>, 4> filtered_;
    mutable std::array<std::optional<bool>, 4> readsThrough_;
    std::array<std::uint64_t, 4> revisions_{};
    // The kinds of each whole list and of each narrowed one.
    mutable std::array<std::optional<std::vector<std::uint8_t>>, 4> kinds_;
    mutable std::array<std::optional<std::vector<std::uint8_t>>, 4> filteredKinds_;
    // The main list's positions by their rows' order, a row's identity field
    // that nearly always tells it apart: the first position with each order,
    // and for each position the next one with the same order (-1 for none).
    struct OrderIndex {
        std::unordered_map<std::int64_t, int> first;
        std::vector<int> next;
    };
    mutable std::optional<OrderIndex> mainPositions_;
};
