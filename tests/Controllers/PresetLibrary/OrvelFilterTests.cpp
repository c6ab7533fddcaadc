#include "Controllers/Common/PresetLibraryConverterHelper.h"
#include "Controllers/PresetLibrary/OrvelFilter.h"
#include "Models/DCPreset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using PresetList::FolderNode;
using PresetList::NodePtr;
using PresetList::PresetNode;

PresetEngine catalogueEngine(DC::DeviceType type, std::int32_t id) { return Engine::getEngine(id, type); }

// root
//  ├ Osmuth folder "P"
//  │   ├ user folder "U": "xAbY" (Round), "cd" (Chime), "Caf\xC3\xA9" (Round)
//  │   └ "Lone" (Chime)
//  └ Parrow folder "Q": "Ice ab" (Ice), "CAF\xC3\x89" (Reverse)
// Every folder open at first.
// The rows a flat list shows: depth first, folded folders' content left out.
PresetList::NodeList flatRows(const NodePtr& root)
{
    PresetList::NodeList list;
    std::function<void(const NodePtr&)> walk = [&](const NodePtr& node) {
        list.push_back(node);
        if (!node->isFolded)
            for (const auto& child : node->children)
                walk(child);
    };
    for (const auto& top : root->children)
        walk(top);
    return list;
}

struct Library {
    Library()
    {
        root->addChild(P);
        P->addChild(U);
        U->addChild(preset("xAbY", DC::Osmuth, 0));
        U->addChild(preset("cd", DC::Osmuth, 1));
        U->addChild(preset("Caf\xC3\xA9", DC::Osmuth, 0));
        P->addChild(preset("Lone", DC::Osmuth, 1));
        root->addChild(Q);
        Q->addChild(preset("Ice ab", DC::Parrow, 1));
        Q->addChild(preset("CAF\xC3\x89", DC::Parrow, 0));
        labels[P.get()] = "P";
        labels[U.get()] = "U";
        labels[Q.get()] = "Q";
        for (auto* folder : {P.get(), U.get(), Q.get()})
            folder->isFolded = false;
    }

    NodePtr preset(const std::string& name, DC::DeviceType type, std::int32_t engine)
    {
        auto record = std::make_shared<Preset>();
        record->setName(name, false);
        record->deviceType = type;
        record->engine = engine;
        auto node = std::make_shared<PresetNode>(record);
        labels[node.get()] = name;
        byName[name] = node;
        return node;
    }

    // The rows a flat list shows: depth first, folded folders' content left out.
    PresetList::NodeList rows() const
    {
        PresetList::NodeList list = flatRows(root);
        if (numberRows)
            for (std::size_t at = 0; at < list.size(); ++at)
                list[at]->sortIndex = static_cast<std::uint16_t>(at);
        return list;
    }

    int counter(const NodePtr& folder, const OrvelFilter& filter) const
    {
        int passed = 0;
        for (const auto& child : folder->children)
            passed += filter.passed(*child);
        return passed;
    }

    NodePtr root = std::make_shared<PresetList::Node>();
    NodePtr P = std::make_shared<FolderNode>(DC::Osmuth);
    NodePtr U = std::make_shared<FolderNode>("U");
    NodePtr Q = std::make_shared<FolderNode>(DC::Parrow);
    std::map<const PresetList::Node*, std::string> labels;
    std::map<std::string, NodePtr> byName;
    // Whether rows() numbers its rows' sortIndex by position, as the library's list does.
    bool numberRows = false;
};

// The labels of the rows that pass, in row order; none when nothing is filtered.
std::optional<std::vector<std::string>> passing(const Library& library, OrvelFilter& filter)
{
    const auto rows = library.rows();
    filter.updateFilterIndexes(rows);
    const auto indexes = filter.getFilterIndexes();
    if (!indexes)
        return std::nullopt;
    std::vector<std::string> names;
    for (const auto row : *indexes)
        names.push_back(library.labels.at(rows.at(static_cast<std::size_t>(row)).get()));
    return names;
}

using Names = std::vector<std::string>;

} // namespace

TEST(OrvelFilter, StagesNarrowTheRowsByModelEngineAndName)
{
    struct Case {
        const char* what;
        std::function<void(Library&, OrvelFilter&)> set;
        std::optional<Names> expected;
        // A folder and how many of its children the pass counted.
        std::function<NodePtr(Library&)> folder = nullptr;
        int count = 0;
    };
    const std::vector<Case> cases{
        {"nothing set", [](Library&, OrvelFilter&) {}, std::nullopt},
        {"a name, every folder open", [](Library&, OrvelFilter& f) { f.setNamePattern("ab"); },
         Names{"P", "U", "xAbY", "Q", "Ice ab"}, [](Library& l) { return l.U; }, 1},
        {"a name inside a folded user folder",
         [](Library& l, OrvelFilter& f) {
             l.U->isFolded = true;
             f.setNamePattern("ab");
         },
         Names{"P", "U", "Q", "Ice ab"}},
        {"a name found in a folded pedal folder, two levels down",
         [](Library& l, OrvelFilter& f) {
             l.P->isFolded = true;
             f.setNamePattern("xab");
         },
         Names{"P"}, [](Library& l) { return l.P; }, 1},
        {"a non-ASCII name matches only the same bytes", [](Library&, OrvelFilter& f) { f.setNamePattern("\xC3\xA9"); },
         Names{"P", "U", "Caf\xC3\xA9"}},
        {"a model", [](Library&, OrvelFilter& f) { f.setPedalTypes({DC::Parrow}); },
         Names{"Q", "Ice ab", "CAF\xC3\x89"}, [](Library& l) { return l.Q; }, 2},
        {"an engine no preset of the open user folder has",
         [](Library&, OrvelFilter& f) { f.setEngines({catalogueEngine(DC::Osmuth, 2)}); }, Names{"P", "U", "Q"}},
        {"an engine found one user folder down in a folded pedal folder",
         [](Library& l, OrvelFilter& f) {
             l.P->isFolded = true;
             f.setEngines({catalogueEngine(DC::Osmuth, 0)});
         },
         Names{"P", "Q"}, [](Library& l) { return l.P; }, 1},
        {"an engine and a name: the name stage counts",
         [](Library&, OrvelFilter& f) {
             f.setEngines({catalogueEngine(DC::Osmuth, 1)});
             f.setNamePattern("c");
         },
         Names{"P", "U", "cd"}, [](Library& l) { return l.U; }, 1},
        {"a model and an engine of another model",
         [](Library&, OrvelFilter& f) {
             f.setPedalTypes({DC::Osmuth});
             f.setEngines({catalogueEngine(DC::Parrow, 1)});
         },
         Names{"P", "U"}},
    };
    for (const Case& c : cases) {
        Library library;
        OrvelFilter filter;
        c.set(library, filter);
        EXPECT_EQ(passing(library, filter), c.expected) << c.what;
        if (c.folder) {
            EXPECT_EQ(library.counter(c.folder(library), filter), c.count) << c.what;
        }
    }
}

TEST(OrvelFilter, EveryPassHasANumberOfItsOwnAndOnlyTheLastStageStamps)
{
    Library library;
    OrvelFilter filter;
    EXPECT_EQ(filter.getFilterSessionId(), 0);
    filter.updateFilterIndexes(library.rows());
    EXPECT_EQ(filter.getFilterSessionId(), 1);
    EXPECT_FALSE(filter.getFilterIndexes());

    // The model stage runs first but leaves the stamps to the name stage.
    filter.setPedalTypes({DC::Osmuth});
    filter.setNamePattern("lone");
    filter.updateFilterIndexes(library.rows());
    EXPECT_EQ(filter.getFilterSessionId(), 2);
    EXPECT_EQ(library.byName["Lone"]->filterSessionId, 2);
    EXPECT_EQ(library.P->filterSessionId, 2);
    EXPECT_NE(library.U->filterSessionId, 2);
    EXPECT_NE(library.byName["cd"]->filterSessionId, 2);
    EXPECT_EQ(library.counter(library.P, filter), 1);

    // Earlier stamps stay on the nodes but no longer count.
    filter.setNamePattern("zz");
    filter.updateFilterIndexes(library.rows());
    ASSERT_TRUE(filter.getFilterIndexes());
    EXPECT_TRUE(filter.getFilterIndexes()->empty());
    EXPECT_EQ(library.byName["Lone"]->filterSessionId, 2);
    EXPECT_EQ(library.counter(library.P, filter), 0);
}

// A filter that searches pass after pass keeps the rows' names between passes,
// and a text that holds the one before is searched only in the names that
// held that one: each pass must show and count what a new filter's pass over
// the library as it stands shows and counts, after a rename, a fold, a row
// added, removed or moved, or a model filter set or cleared, too.
TEST(OrvelFilter, AKeptFilterSearchesAsANewOneDoes)
{
    struct Step {
        const char* what;
        std::function<void(Library&)> change;
        std::string pattern;
        std::vector<DC::DeviceType> types{};
    };
    const auto none = [](Library&) {};
    // An open user folder "E" made before the preset first named "Lone".
    const auto emptyFolder = [](Library& l) {
        auto folder = std::make_shared<FolderNode>("E");
        folder->isFolded = false;
        l.labels[folder.get()] = "E";
        l.P->addChild(folder, 1);
    };
    const std::vector<Step> steps{
        {"a first pattern", none, "c"},
        {"a longer one", none, "ca"},
        {"a preset renamed to match", [](Library& l) { l.byName["Lone"]->setName("Cane"); }, "ca"},
        {"a preset renamed in its record",
         [](Library& l) { l.byName["cd"]->castIntoPresetNode()->preset->setName("cab", false); }, "cab"},
        {"a user folder renamed", [](Library& l) { l.U->setName("Cabinet"); }, "cab"},
        {"a folder folded", [](Library& l) { l.U->isFolded = true; }, "cab"},
        {"a preset added", [](Library& l) { l.Q->addChild(l.preset("Cabaret", DC::Parrow, 0)); }, "cab"},
        {"a shorter one", none, "a"},
        {"one that matches nothing", none, "zz"},
        {"a letter", none, "a"},
        {"a letter after it", none, "ab"},
        {"a letter before it", none, "xab"},
        {"its first letter changed", none, "cab"},
        {"shortened to its middle", none, "a"},
        {"a letter before that", none, "ca"},
        // "Ice ab" did not hold "ca".
        {"a preset renamed between two letters",
         [](Library& l) { l.byName["Ice ab"]->castIntoPresetNode()->preset->setName("Ice cab", false); }, "cab"},
        {"a preset added between two letters", [](Library& l) { l.Q->addChild(l.preset("Cabot", DC::Parrow, 1)); },
         "cabo"},
        {"a preset removed between two letters", [](Library& l) { l.Q->remove(l.byName["Cabaret"]); }, "cabot"},
        {"shortened again", none, "cab"},
        {"a user folder renamed between two letters", [](Library& l) { l.U->setName("Cabal"); }, "caba"},
        {"an empty folder made", emptyFolder, "an"},
        {"a preset moved into the empty folder before its row",
         [](Library& l) {
             const NodePtr moved = l.byName["Lone"];
             l.P->remove(moved);
             l.P->children[1]->addChild(moved);
         },
         "ane"},
        {"a model filter set", none, "ca", {DC::Parrow}},
        {"a letter with it", none, "cab", {DC::Parrow}},
        {"the model filter cleared", none, "cabo"},
        {"a letter after it again", none, "cabot"},
    };
    for (const bool numbered : {false, true}) {
        Library library;
        library.numberRows = numbered;
        OrvelFilter kept;
        for (const Step& step : steps) {
            step.change(library);
            kept.setPedalTypes(step.types);
            kept.setNamePattern(step.pattern);
            const auto shown = passing(library, kept);
            const std::vector<int> counted{library.counter(library.P, kept), library.counter(library.U, kept),
                                           library.counter(library.Q, kept)};
            // The new filter's numbers start again: the kept one's stamps go first.
            std::function<void(const NodePtr&)> unstamp = [&](const NodePtr& node) {
                node->filterSessionId = -1;
                for (const auto& child : node->children)
                    unstamp(child);
            };
            unstamp(library.root);
            OrvelFilter fresh;
            fresh.setPedalTypes(step.types);
            fresh.setNamePattern(step.pattern);
            EXPECT_EQ(shown, passing(library, fresh)) << step.what;
            EXPECT_EQ(counted, (std::vector<int>{library.counter(library.P, fresh), library.counter(library.U, fresh),
                                                 library.counter(library.Q, fresh)}))
                << step.what << (numbered ? ", rows numbered" : "");
        }
    }
}

// A search over names taken keeps the marks of the rows it finds by row, and
// reaches their ancestors through the parents taken with the names: after
// each change between two passes, what a kept filter shows and counts must be
// what the search over the tree as it stands gives, and the counts of a pass
// stand when the names are let go for other rows before the next.
TEST(OrvelFilter, MarksKeptByRowFollowEveryChangeBetweenPasses)
{
    struct Step {
        const char* what;
        std::function<void(Library&)> change;
        std::string pattern;
    };
    const auto none = [](Library&) {};
    const std::vector<Step> steps{
        {"a first pattern", none, "caf"},
        // The rows come in the same order, but "Caf\xC3\xA9" is no longer U's.
        {"a folder's last preset moved to just after the folder",
         [](Library& l) {
             const NodePtr moved = l.byName["Caf\xC3\xA9"];
             l.U->remove(moved);
             l.P->addChild(moved, 1);
         },
         "caf"},
        {"moved back",
         [](Library& l) {
             const NodePtr moved = l.byName["Caf\xC3\xA9"];
             l.P->remove(moved);
             l.U->addChild(moved);
         },
         "caf"},
        {"a preset renamed to match", [](Library& l) { l.byName["cd"]->setName("Cafe"); }, "caf"},
        {"a preset deleted", [](Library& l) { l.byName["xAbY"]->setDeleted(true); }, "a"},
        {"a preset added", [](Library& l) { l.U->addChild(l.preset("Cabaret", DC::Osmuth, 0)); }, "a"},
        {"a preset removed", [](Library& l) { l.U->remove(l.byName["Cafe"]); }, "a"},
        // A folder's own name, between two passes of the same pattern.
        {"a pattern only a folder's new name holds", none, "zes"},
        {"a user folder renamed to match", [](Library& l) { l.U->setName("Zest"); }, "zes"},
        {"renamed not to match", [](Library& l) { l.U->setName("Rest"); }, "zes"},
        {"a pattern its name holds", none, "r"},
        {"a folder folded", [](Library& l) { l.U->isFolded = true; }, "a"},
    };
    Library library;
    library.numberRows = true;
    OrvelFilter kept;
    const auto counts = [&](const std::function<bool(const PresetList::Node&)>& passed) {
        std::vector<int> counted;
        for (const NodePtr& folder : {library.P, library.U, library.Q})
            counted.push_back(static_cast<int>(std::count_if(folder->children.begin(), folder->children.end(),
                                                             [&](const NodePtr& c) { return passed(*c); })));
        return counted;
    };
    int stamp = 1000;
    for (const Step& step : steps) {
        step.change(library);
        kept.setNamePattern(step.pattern);
        const auto shown = passing(library, kept);
        const auto counted = counts([&](const PresetList::Node& n) { return kept.passed(n); });
        // The search over the tree, stamping its own number.
        const auto rows = library.rows();
        LibraryNodeSet all;
        for (const auto& row : rows)
            all.insert(row.get());
        const LibraryNodeSet found = searchFilter(step.pattern, all, ++stamp);
        Names expected;
        for (const auto& row : rows)
            if (found.count(row.get()))
                expected.push_back(library.labels.at(row.get()));
        EXPECT_EQ(shown, expected) << step.what;
        EXPECT_EQ(counted, counts([&](const PresetList::Node& n) { return n.filterSessionId == stamp; })) << step.what;
    }
    // A preset added after the last pass: the names are let go for the new
    // rows before the counts are asked.
    kept.setNamePattern("a");
    passing(library, kept);
    const auto counted = counts([&](const PresetList::Node& n) { return kept.passed(n); });
    library.Q->addChild(library.preset("Zed", DC::Parrow, 0));
    ASSERT_TRUE(kept.beginTakingNames(library.rows()));
    EXPECT_EQ(counts([&](const PresetList::Node& n) { return kept.passed(n); }), counted);
}

// Rows given a number are known by it: another list of as many rows, with a
// number of its own, is searched in its own names, and the first list again
// in its names once more.
TEST(OrvelFilter, NumberedRowsAreSearchedInTheNamesOfTheirNumber)
{
    Library first;
    Library second;
    second.byName["Lone"]->castIntoPresetNode()->preset->setName("Cab", false);
    for (Library* library : {&first, &second})
        library->numberRows = true;
    const auto firstRows = first.rows();
    const auto secondRows = second.rows();
    ASSERT_EQ(firstRows.size(), secondRows.size());
    const std::uint64_t firstNumber = OrvelFilter::numberRows();
    const std::uint64_t secondNumber = OrvelFilter::numberRows();
    ASSERT_NE(firstNumber, secondNumber);
    OrvelFilter filter;
    filter.setNamePattern("ca");
    const auto shown = [&](const Library& library, const PresetList::NodeList& rows, std::uint64_t number) {
        filter.updateFilterIndexes(rows, number);
        Names names;
        for (const auto row : *filter.getFilterIndexes())
            names.push_back(library.labels.at(rows.at(static_cast<std::size_t>(row)).get()));
        return names;
    };
    EXPECT_EQ(shown(first, firstRows, firstNumber), (Names{"P", "U", "Caf\xC3\xA9", "Q", "CAF\xC3\x89"}));
    EXPECT_FALSE(filter.beginTakingNames(firstRows, firstNumber)) << "the names stand by the number";
    EXPECT_EQ(shown(second, secondRows, secondNumber), (Names{"P", "U", "Caf\xC3\xA9", "Lone", "Q", "CAF\xC3\x89"}));
    EXPECT_EQ(shown(first, firstRows, firstNumber), (Names{"P", "U", "Caf\xC3\xA9", "Q", "CAF\xC3\x89"}));
}

// A library longer than a row's 16-bit number, so that rows share their
// sortIndex, with folders nested in folders, empty folders and a bin: a kept
// filter's passes, each a new pattern or one narrowing the last, show and
// count what the search over the tree shows and counts, for every folder,
// whether the folder is open, folded, or matches by its name; and again after
// folders and presets are moved, deleted, folded and unfolded.
TEST(OrvelFilter, PassesOverManyRowsShowAndCountAsTheTreeSearch)
{
    auto root = std::make_shared<PresetList::Node>();
    auto bin = std::make_shared<PresetList::BinNode>();
    bin->isFolded = false;
    std::vector<NodePtr> pedals;
    std::vector<NodePtr> sets;
    int number = 0;
    const auto presetsInto = [&](const NodePtr& folder, DC::DeviceType model, int count) {
        static const char* const words[] = {"Lead", "Hall", "Dual Delay", "Clean"};
        for (int p = 0; p < count; ++p, ++number) {
            auto record = std::make_shared<Preset>();
            record->setName(std::string(words[number % 4]) + " " + std::to_string(number), false);
            record->deviceType = model;
            folder->addChild(std::make_shared<PresetNode>(record));
        }
    };
    const auto userFolder = [](const std::string& name, bool folded) {
        auto folder = std::make_shared<FolderNode>(name);
        folder->isFolded = folded;
        return folder;
    };
    for (const DC::DeviceType model : {DC::Osmuth, DC::Parrow, DC::Cendral}) {
        auto pedal = std::make_shared<FolderNode>(model);
        pedal->isFolded = false;
        root->addChild(pedal);
        pedals.push_back(pedal);
        for (int f = 0; f < 900; ++f) {
            // Some folded, so that their presets are not rows.
            auto folder = userFolder(f % 97 == 5 ? "Dusk " + std::to_string(f) : "Set", f % 50 == 7);
            pedal->addChild(folder);
            sets.push_back(folder);
            presetsInto(folder, model, 25);
            // Folders in folders, down two levels, open, folded and empty.
            if (f % 60 == 3) {
                auto inner = userFolder(f % 120 == 3 ? "Dusk inner" : "Inner", false);
                folder->addChild(inner);
                presetsInto(inner, model, 4);
                auto deep = userFolder("Deep", f % 180 == 3);
                inner->addChild(deep);
                presetsInto(deep, model, 3);
                inner->addChild(userFolder("Hollow", false));
                presetsInto(inner, model, 2);
            }
        }
        pedal->addChild(userFolder("Empty", false));
    }
    // Into the bin, whose pedal folders are open: presets of a few folders,
    // and a whole folder.
    const auto intoBin = [&](const NodePtr& node) {
        node->setDeleted(true);
        bin->addChild(node);
        for (const auto& folder : bin->children)
            folder->isFolded = false;
    };
    for (const std::size_t set : {2u, 903u, 1804u})
        for (std::size_t p = 0; p < 6; p += 2)
            intoBin(sets[set]->children[p]);
    intoBin(sets[1000]);

    OrvelFilter kept;
    int stamp = 1000;
    const auto passesAsTheTree = [&](const std::string& round) {
        const PresetList::NodeList rows = PresetLibraryConverterHelper::parseLibraryFlatModel(root, bin, false, false);
        ASSERT_GT(rows.size(), 0x10000u);
        for (std::size_t at = 0; at < rows.size(); ++at)
            rows[at]->sortIndex = static_cast<std::uint16_t>(at);
        const std::uint64_t rowsNumber = OrvelFilter::numberRows();
        std::vector<NodePtr> folders;
        for (const auto& row : rows)
            if (row->nodeType != PresetList::NodeType::PresetLeaf)
                folders.push_back(row);
        for (const char* pattern : {"d", "du", "dusk", "D", "7", "77", "lead 6", " ", "i", "inner", "x"}) {
            kept.setNamePattern(pattern);
            kept.updateFilterIndexes(rows, rowsNumber);
            const auto shown = kept.getFilterIndexes();
            ASSERT_TRUE(shown) << round << pattern;
            // The filter's counts first: the tree search stamps the nodes over.
            std::vector<int> counted;
            for (const NodePtr& folder : folders)
                counted.push_back(static_cast<int>(std::count_if(folder->children.begin(), folder->children.end(),
                                                                 [&](const NodePtr& c) { return kept.passed(*c); })));
            LibraryNodeSet all(rows.size());
            for (const auto& row : rows)
                all.insert(row.get());
            const LibraryNodeSet found = searchFilter(pattern, all, ++stamp);
            std::vector<std::int32_t> expected;
            for (std::size_t at = 0; at < rows.size(); ++at)
                if (found.count(rows[at].get()))
                    expected.push_back(static_cast<std::int32_t>(at));
            EXPECT_EQ(*shown, expected) << round << ", \"" << pattern << '"';
            int wrong = 0;
            for (std::size_t f = 0; f < folders.size(); ++f)
                wrong += counted[f] != std::count_if(folders[f]->children.begin(), folders[f]->children.end(),
                                                     [&](const NodePtr& c) { return c->filterSessionId == stamp; });
            EXPECT_EQ(wrong, 0) << round << ", folders counted otherwise, \"" << pattern << '"';
        }
    };
    passesAsTheTree("as made");
    // A folder with folders in it moved to another pedal, one moved to the
    // end of its own, presets deleted for good, a folded folder unfolded, an
    // open one folded, a pedal's last folder emptied, more into the bin.
    pedals[0]->remove(sets[3]);
    pedals[2]->addChild(sets[3], 0);
    pedals[1]->remove(sets[905]);
    pedals[1]->addChild(sets[905]);
    for (const std::size_t set : {10u, 63u})
        while (!sets[set]->children.empty())
            sets[set]->children.back()->removePermanently();
    sets[7]->isFolded = false;
    sets[8]->isFolded = true;
    // The third pedal's fourth folder: 25 presets, then its inner folder; in that, 4 presets, then Deep.
    sets[1803]->children.at(25)->children.at(4)->isFolded = false;
    intoBin(sets[1500]);
    intoBin(sets[20]->children[1]);
    passesAsTheTree("after moves and deletes");
}

// Names taken ahead of a search, a few rows at a time, answer a search as
// names taken by the search itself do, whether the search comes before they
// are all taken or after, and whatever changed between the slices.
TEST(OrvelFilter, NamesTakenAheadAnswerASearchAsTheSearchsOwnDo)
{
    struct Case {
        const char* what;
        std::size_t slices;
        std::function<void(Library&)> between;
    };
    const auto none = [](Library&) {};
    const std::vector<Case> cases{
        {"no slice taken", 0, none},
        {"some slices taken", 2, none},
        {"every slice taken", 5, none},
        {"a preset renamed in its record", 1,
         [](Library& l) { l.byName["Lone"]->castIntoPresetNode()->preset->setName("Cane", false); }},
        {"a preset added", 1, [](Library& l) { l.Q->addChild(l.preset("Cabaret", DC::Parrow, 0)); }},
        {"a preset removed", 1, [](Library& l) { l.U->remove(l.byName["cd"]); }},
        {"a folder folded", 1, [](Library& l) { l.U->isFolded = true; }},
        {"a user folder renamed", 1, [](Library& l) { l.U->setName("Cabinet"); }},
    };
    for (const Case& c : cases) {
        Library library;
        library.numberRows = true;
        OrvelFilter ahead;
        ASSERT_TRUE(ahead.beginTakingNames(library.rows())) << c.what;
        for (std::size_t slice = 0; slice < c.slices; ++slice)
            ahead.takeNamesAhead(2);
        c.between(library);
        // A slice after the change, as the main thread's next turn would take it.
        ahead.takeNamesAhead(2);
        for (const char* pattern : {"ca", "cab", "a"}) {
            ahead.setNamePattern(pattern);
            const auto shown = passing(library, ahead);
            OrvelFilter fresh;
            fresh.setNamePattern(pattern);
            EXPECT_EQ(shown, passing(library, fresh)) << c.what << ", \"" << pattern << '"';
        }
    }
}

TEST(OrvelFilter, NamesAreTakenAheadInSlicesOnlyWhenNotTakenAlready)
{
    Library library;
    library.numberRows = true;
    const auto rows = library.rows();
    ASSERT_EQ(rows.size(), 9u);
    OrvelFilter filter;
    EXPECT_FALSE(filter.beginTakingNames({}));
    EXPECT_FALSE(filter.takeNamesAhead(4));
    ASSERT_TRUE(filter.beginTakingNames(rows));
    EXPECT_TRUE(filter.takeNamesAhead(4));
    EXPECT_TRUE(filter.takeNamesAhead(4));
    EXPECT_FALSE(filter.takeNamesAhead(4));
    EXPECT_FALSE(filter.beginTakingNames(rows)) << "the names stand";
    // A rename: the names are taken again.
    library.byName["cd"]->castIntoPresetNode()->preset->setName("Cab", false);
    EXPECT_TRUE(filter.beginTakingNames(rows));
    // A search finishes the take (rows are labelled by their first names).
    filter.setNamePattern("cab");
    EXPECT_EQ(passing(library, filter), (Names{"P", "U", "cd"}));
    EXPECT_FALSE(filter.takeNamesAhead(4));
    EXPECT_FALSE(filter.beginTakingNames(rows));
}
