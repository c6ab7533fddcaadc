#pragma once

#include "Controllers/Common/IndexFilter.h"
#include "DataManager/PresetList/PresetList.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

// Nodes of the library tree, compared by identity. The tree owns them; a set
// is only used while the tree stands still.
using LibraryNodeSet = std::unordered_set<PresetList::Node*>;

// The three stages of a library filter pass. Each keeps what passes of
// `nodes` and adds the ancestors its rule names; a `stamp` that is not
// negative is written into the `filterSessionId` of the nodes the rule marks,
// so that a folder's counter can tell which of its children passed (a pass
// of the filter below may keep the marks of rows it found by their name
// itself: OrvelFilter::passed tells both).
//
// Rows of those models, with their ancestors; a stamp marks each such row,
// its children and their children.
LibraryNodeSet pedalTypeFilter(const std::vector<DC::DeviceType>& types, const LibraryNodeSet& nodes, int stamp);
// Presets of those engines. Unfolded folders always stay; a folded one stays
// when a preset it hides matches (in a pedal folder: directly or one user
// folder down), and then with its ancestors.
LibraryNodeSet presetEngineFilter(const std::vector<PresetEngine>& engines, const LibraryNodeSet& nodes, int stamp);
// Rows whose name holds `pattern` (ASCII case ignored) with their ancestors,
// and folded folders that hide such a row (a pedal folder: two levels down; a
// user folder: one).
LibraryNodeSet searchFilter(const std::string& pattern, const LibraryNodeSet& nodes, int stamp);

// The library panel's filter: by pedal model, by engine and by name, in that
// order, each stage narrowing what the one before kept. Every pass has a
// number of its own; the last stage that runs stamps the nodes it keeps with
// it.
class OrvelFilter : public IndexFilter {
public:
    // A number for a list of rows that no other list is given: a holder of
    // rows takes a new one whenever its rows change, and hands it with them,
    // so that a pass knows the rows its names were taken of without comparing
    // every row (0: rows without a number, compared).
    static std::uint64_t numberRows();

    // Counts a new pass, then sets the positions in `rows` (the library's
    // flat rows) whose node passes; none when no criterion is set.
    void updateFilterIndexes(const PresetList::NodeList& rows, std::uint64_t rowsNumber = 0);
    std::int32_t getFilterSessionId() const { return filterSessionId; }
    // Whether the last pass marked `node` (a folder's counter counts its
    // children so marked). `fromRow`: a row of the rows passed at or before
    // the node's, when known (a folder's own row for its children).
    bool passed(const PresetList::Node& node, std::size_t fromRow = 0) const;

    // Names taken ahead of a search, a slice at a time, so that the first
    // letter typed into a large library does not wait for all of them.
    // Begins a take of the names of `rows` (keeping their nodes): false when
    // they are taken already or there are none. A take in progress goes on
    // only while no preset's name and nothing the rows are made of has
    // changed; a search over the same rows finishes it.
    bool beginTakingNames(const PresetList::NodeList& rows, std::uint64_t rowsNumber = 0);
    // Takes up to `count` more names of the take begun; whether some are
    // left to take.
    bool takeNamesAhead(std::size_t count);

private:
    // The lowered names of the rows' presets, one after the other, each
    // ended by a zero byte (an empty name for every other row), as they were
    // when taken; kept while the rows are the same nodes and no preset's name
    // has changed since, so that a search pass reads no preset record for a
    // name that does not match.
    struct PresetNames {
        std::uint64_t nameChanges = 0;
        // The rows' number, when they had one.
        std::uint64_t rowsNumber = 0;
        std::vector<PresetList::Node*> nodes;
        // Where each row's name starts in `text`, and where the text ends.
        std::vector<std::uint32_t> starts;
        // The rows that are not presets, in order: they are tested in the
        // tree, but for those marked `nameInText`, open folders whose name is
        // in the text, which a pass over rows whose parents are those taken
        // finds there (every other row has an empty name there).
        std::vector<std::uint32_t> treeRows;
        static constexpr std::uint32_t nameInText = 0x80000000u;
        std::string text;
        // For each ASCII byte, the rows whose name holds it, a bit a row (none
        // for a byte no name holds): a first letter typed is looked up there,
        // not searched for in the whole text.
        std::array<std::vector<std::uint64_t>, 128> letters;
        // Whether each row's sortIndex held its position's low 16 bits then.
        bool sortIndexesHoldPositions = true;
        // The rows whose parent is not a row (a node in the bin, one whose
        // parent is a root), in order: while the tree's shape has not changed
        // since `shapeMark`, a pass reads the nodes of only these, of every
        // other row found its bit, and of its folders their span's.
        std::uint64_t shapeMark = 0;
        std::vector<std::uint32_t> tops;
        // Each row that holds rows, in order, with the end of the rows below
        // it: the rows come down the tree, so a folder's content is the rows
        // from the one after it up to `end` (`topSpan` set: the folder is one
        // of `tops`). A pass shows a folder when a row in its span is found,
        // reading the found rows' bits in order and not their parents.
        struct Span {
            std::uint32_t row = 0;
            std::uint32_t end = 0;
        };
        std::vector<Span> spans;
        static constexpr std::uint32_t topSpan = 0x80000000u;
        // The folders on the way down to the last row taken: each one's row,
        // its span, and a link to compare its children's parent with.
        struct PathStep {
            std::uint32_t row = 0;
            std::uint32_t span = 0;
            std::weak_ptr<const PresetList::Node> node;
        };
        std::vector<PathStep> path;
        static constexpr std::uint32_t noUp = 0xFFFFFFFF;
    };
    // The names of `rows`, taken again when they may have changed; none when
    // they do not fit the offsets.
    const PresetNames* presetNames(const PresetList::NodeList& rows, std::uint64_t rowsNumber);
    // Whether the names taken are those of `rows` as they are now.
    bool namesStand(const PresetList::NodeList& rows, std::uint64_t rowsNumber) const;
    // Whether `taken` was begun of these rows.
    static bool takenOf(const PresetNames& taken, const PresetList::NodeList& rows, std::uint64_t rowsNumber);
    // A take whose nodes are those of `rows`, begun now.
    static PresetNames namesToTake(const PresetList::NodeList& rows, std::uint64_t rowsNumber);
    // Adds the names of the take's rows from `from` to `to`; false when
    // they no longer fit the offsets.
    static bool takeNames(PresetNames& taken, std::size_t from, std::size_t to);
    // Ends a take whose every row is in: its names are the names taken.
    void namesTakenAre(PresetNames&& taken);

    // A take of names begun ahead of a search: the rows taken so far, and
    // the mark of the shapes taken when it began.
    struct NamesAhead {
        PresetNames taken;
        std::size_t next = 0;
        std::uint64_t shapeMark = 0;
    };

    // The rows of the names taken whose name held the last pattern searched
    // there alone, and that pattern, lowered.
    struct NamedRows {
        std::string pattern;
        // A bit a row.
        std::vector<std::uint64_t> rows;
    };

    // The rows a pass over the taken names showed, a bit a row (the nodes
    // of the rows it found by their name and of their folders are not
    // written), for the pass `pass`; the rows are the names' nodes while
    // `ofNames`, else kept here when the names were let go after that pass.
    struct RowMarks {
        std::int32_t pass = -1;
        std::uint64_t shapeMark = 0;
        std::vector<std::uint64_t> shown;
        bool ofNames = false;
        std::vector<PresetList::Node*> nodes;
    };
    // Keeps the rows of the last pass's marks before the names are let go.
    void keepMarkedRows();

    std::int32_t filterSessionId = 0;
    RowMarks marks;
    PresetNames names;
    bool namesTaken = false;
    // Kept only while the names taken stand and each pass searches them.
    std::optional<NamedRows> lastNamed;
    std::optional<NamesAhead> ahead;
};
