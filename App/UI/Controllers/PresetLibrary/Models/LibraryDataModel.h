#pragma once

#include "UI/Controllers/PresetLibrary/Models/UINode.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

// Which list of a library data model is meant: the one table's flat list
// (also the backups' list) or one of the three tables' lists.
enum class LibraryModelType : int { main = 0, first = 1, second = 2, third = 3 };
// The list of that number; none for any other.
std::optional<LibraryModelType> makeLibraryModelType(int rawValue);

// The rows of one tab as the library bridge handed them over: four lists,
// each with an optional filter (the positions of its rows that stay visible).
// Lists and filters are only replaced whole; rows are never changed here.
class LibraryDataModel {
public:
    using Rows = std::vector<std::shared_ptr<UINode>>;
    using Positions = std::vector<int>;

    void set(Rows rows, LibraryModelType type);
    // None removes the filter.
    void setFilter(std::optional<Positions> positions, LibraryModelType type);
    // The list, narrowed by its filter when `filtered`.
    const Rows& get(LibraryModelType type, bool filtered) const;
    const std::optional<Positions>& getFilter(LibraryModelType type) const { return filters_[index(type)]; }
    // The position in the whole main list of row `index` of the filtered
    // main list; -1 past its end. Without a filter, `index` itself.
    int getRealIndex(int index) const;

private:
    static std::size_t index(LibraryModelType type) { return static_cast<std::size_t>(type); }
    const Rows& filter(LibraryModelType type) const;

    std::array<std::optional<Positions>, 4> filters_;
    std::array<Rows, 4> lists_;
    // The last filtered list, for that list and filter; rebuilt after either changes.
    mutable std::array<std::optional<Rows>, 4> filtered_;
};
