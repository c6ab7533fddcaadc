// The library presenter's search and filter inputs: a re-filter or a rebuild,
// the model and engine searches and the search bar's suggestions.

#include "Controllers/Common/PresetLibraryConverterHelper.h"
#include "Controllers/PresetLibrary/PresetLibraryRig.h"

namespace {

using namespace LibraryTest;

struct Reports {
    std::vector<std::pair<bool, bool>> filters; // (indexes given, active)
    std::vector<std::vector<DC::DeviceType>> pedals;
    std::vector<std::vector<std::string>> effects;
};

// A loaded library: an Osmuth folder with "Preset one" and "Lead", a Parrow
// folder with "Pad", an empty Cendral folder.
struct SearchRig {
    SearchRig()
    {
        osmuth = pedalFolder(rig.root, DC::Osmuth);
        presetIn(osmuth, "Preset one");
        presetIn(osmuth, "Lead");
        auto parrow = pedalFolder(rig.root, DC::Parrow);
        presetIn(parrow, "Pad");
        pedalFolder(rig.root, DC::Cendral);
        for (const auto& folder : rig.root->children)
            folder->isFolded = false;
        rig.presenter->registerFilterUpdatedCallback(
            [this](std::shared_ptr<const std::vector<std::int32_t>> indexes, bool active) {
                reports.filters.emplace_back(indexes != nullptr, active);
            });
        rig.presenter->registerAutocompleteUpdatedCallback([this](std::shared_ptr<std::vector<DC::DeviceType>> pedals,
                                                                  std::shared_ptr<std::vector<PresetEngine>> engines,
                                                                  bool) {
            reports.pedals.push_back(*pedals);
            std::vector<std::string> names;
            for (const auto& engine : *engines)
                names.push_back(engine.name);
            reports.effects.push_back(names);
        });
    }
    void load()
    {
        rig.load();
        reports.filters.clear();
    }
    // Rebuilds the presenter ran for `act`: a rebuild runs at once, on the
    // caller's thread.
    int rebuildsFor(const std::function<void()>& act)
    {
        const int before = rig.output->treeCount();
        act();
        return rig.output->treeCount() - before;
    }
    std::vector<std::string> shownNames()
    {
        std::vector<std::string> names;
        const auto rows = rig.output->shownRows();
        const auto indexes = rig.presenter->getFilter()->getFilterIndexes();
        if (!indexes)
            return {"all"};
        for (const auto row : *indexes)
            names.push_back(rows[static_cast<std::size_t>(row)]->getName());
        return names;
    }

    Rig rig;
    NodePtr osmuth;
    Reports reports;
};

} // namespace

TEST(PresetLibrarySearch, TheFirstLetterRebuildsTheNextOnlyFiltersAgain)
{
    SearchRig s;
    s.load();
    // Nothing set: no indexes, filter off.
    s.rig.presenter->filterSearchUpdated("");
    EXPECT_EQ(s.reports.filters.back(), std::make_pair(false, false));

    EXPECT_EQ(s.rebuildsFor([&] { s.rig.presenter->filterSearchUpdated("p"); }), 1);
    EXPECT_EQ(s.reports.filters.back(), std::make_pair(true, true));
    s.reports.filters.clear();
    EXPECT_EQ(s.rebuildsFor([&] { s.rig.presenter->filterSearchUpdated("pr"); }), 0);
    ASSERT_EQ(s.reports.filters.size(), 1u);
    EXPECT_EQ(s.reports.filters.back(), std::make_pair(true, true));
    EXPECT_EQ(s.shownNames(), (std::vector<std::string>{"", "Preset one"}));

    // Cleared: the filter goes off and the rows are rebuilt whole.
    EXPECT_EQ(s.rebuildsFor([&] { s.rig.presenter->filterSearchUpdated(""); }), 1);
    EXPECT_EQ(s.shownNames(), (std::vector<std::string>{"all"}));
}

namespace {

// What the presenter holds and reports after a filter change.
struct Shown {
    NodeList flat;
    Columns triple;
    std::optional<std::vector<std::int32_t>> indexes;
    std::vector<int> counters;
    NodeList handed; // the flat rows the output holds
    bool operator==(const Shown&) const = default;
};

Shown shownBy(SearchRig& s)
{
    Shown shown;
    const auto& presenter = *s.rig.presenter;
    shown.flat = presenter.getFlatNodes();
    shown.triple = presenter.getTripleNodes();
    if (const auto indexes = presenter.getFilter()->getFilterIndexes())
        shown.indexes = *indexes;
    for (std::size_t i = 0; i < shown.flat.size(); ++i)
        shown.counters.push_back(presenter.getCounter(static_cast<int>(i)));
    shown.handed = s.rig.output->shownRows();
    return shown;
}

} // namespace

// The filter going on or off, the tree unchanged, takes the rows already
// made: what it shows is what a full rebuild under the same filter shows.
TEST(PresetLibrarySearch, TheFilterGoingOnOrOffShowsWhatAFullRebuildShows)
{
    SearchRig s;
    // A folded Osmuth folder: the three lists differ with the filter on.
    s.osmuth->isFolded = true;
    s.load();
    const PresetEngine engine = Engine::getEngine(0, DC::Parrow);
    struct Case {
        const char* what;
        std::function<void(PresetLibraryPresenter&)> change;
        bool on;
    };
    const std::vector<Case> cases{
        {"first letter", [](PresetLibraryPresenter& p) { p.filterSearchUpdated("p"); }, true},
        {"next letter", [](PresetLibraryPresenter& p) { p.filterSearchUpdated("pa"); }, true},
        {"field cleared", [](PresetLibraryPresenter& p) { p.filterSearchUpdated(""); }, false},
        {"a model", [](PresetLibraryPresenter& p) { p.updateFilterNode({DC::Parrow}, {}, {}); }, true},
        {"an engine", [&](PresetLibraryPresenter& p) { p.updateFilterNode({}, {engine}, {}); }, true},
        {"a name with it", [](PresetLibraryPresenter& p) { p.filterSearchUpdated("a"); }, true},
        {"popup cleared", [](PresetLibraryPresenter& p) { p.updateFilterNode({}, {}, {}); }, true},
        {"all cleared", [](PresetLibraryPresenter& p) { p.filterSearchUpdated(""); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(*s.rig.presenter);
        EXPECT_EQ(s.reports.filters.back().second, c.on);
        const Shown after = shownBy(s);
        s.rig.interactor->updatePresenterModel();
        EXPECT_TRUE(after == shownBy(s));
        EXPECT_EQ(after.handed, after.flat);
    }
    // The folded folder stands for the match it hides.
    s.rig.presenter->filterSearchUpdated("l");
    EXPECT_EQ(s.shownNames(), (std::vector<std::string>{""}));
    EXPECT_EQ(s.rig.presenter->getCounter(0), 1);
}

// A tree changed since the rows were made, in any of the ways its rows can
// change, each written straight into the tree: the filter going on rebuilds
// the rows, which are then the tree's rows, each at its position.
TEST(PresetLibrarySearch, TheFilterGoingOnOverAChangedTreeRebuildsTheRows)
{
    struct Case {
        const char* what;
        // Made before the rows, which the presenter then makes (may be none).
        std::function<void(const NodePtr& osmuth, const NodePtr& parrow, NodePtr& kept)> before;
        std::function<void(const NodePtr& osmuth, const NodePtr& parrow, NodePtr& kept)> change;
    };
    const std::vector<Case> cases{
        {"a preset added", {}, [](const NodePtr&, const NodePtr& parrow, NodePtr&) { presetIn(parrow, "Pod"); }},
        {"a child added to the list itself",
         {},
         [](const NodePtr& osmuth, const NodePtr&, NodePtr&) {
             osmuth->children.push_back(std::make_shared<PresetNode>(makePreset(DC::Osmuth, "Pulse")));
         }},
        {"a folder folded", {}, [](const NodePtr& osmuth, const NodePtr&, NodePtr&) { osmuth->isFolded = true; }},
        {"a preset linked to a folder of the bin",
         {},
         [](const NodePtr& osmuth, const NodePtr&, NodePtr& kept) {
             kept = std::make_shared<FolderNode>(DC::Osmuth);
             osmuth->children[0]->binFolder = kept;
         }},
        {"a row's number changed",
         {},
         [](const NodePtr& osmuth, const NodePtr&, NodePtr&) { osmuth->children[1]->sortIndex = 999; }},
        {"the bin folder a preset was linked to gone",
         [](const NodePtr& osmuth, const NodePtr&, NodePtr& kept) {
             kept = std::make_shared<FolderNode>(DC::Osmuth);
             osmuth->children[0]->binFolder = kept;
         },
         [](const NodePtr&, const NodePtr&, NodePtr& kept) { kept.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SearchRig s;
        s.load();
        // The tree the library delivered, both folders open.
        const auto root = s.rig.interactor->getModel().root;
        const auto osmuth = root->children[0];
        const auto parrow = root->children[1];
        ASSERT_EQ(parrow->pedalType, DC::Parrow);
        osmuth->isFolded = false;
        parrow->isFolded = false;
        NodePtr kept;
        if (c.before)
            c.before(osmuth, parrow, kept);
        s.rig.interactor->updatePresenterModel();
        const NodeList made = s.rig.presenter->getFlatNodes();
        c.change(osmuth, parrow, kept);
        const auto now = PresetLibraryConverterHelper::parseLibraryFlatModel(root, {}, false, false);
        s.rig.presenter->filterSearchUpdated("p");
        const NodeList& rows = s.rig.presenter->getFlatNodes();
        EXPECT_EQ(rows, now);
        EXPECT_EQ(s.rig.output->shownRows(), rows);
        for (std::size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i]->sortIndex, static_cast<std::uint16_t>(i));
        if (std::string(c.what) != "a row's number changed") {
            EXPECT_NE(rows, made);
        }
    }
    // The rows a changed tree gives are searched.
    SearchRig s;
    s.load();
    const auto parrow = s.rig.interactor->getModel().root->children[1];
    parrow->isFolded = false;
    s.rig.interactor->updatePresenterModel();
    presetIn(parrow, "Pod");
    EXPECT_EQ(s.rebuildsFor([&] { s.rig.presenter->filterSearchUpdated("po"); }), 1);
    EXPECT_EQ(s.shownNames(), (std::vector<std::string>{"", "Pod"}));
}

TEST(PresetLibrarySearch, ModelAndEngineSearchesFollowTheLibrarysFolders)
{
    SearchRig s;
    s.load();
    // By model: the Cendral's empty folder counts for the search.
    s.rebuildsFor([&] { s.rig.presenter->filterSearchPedalUpdated("cEnD"); });
    EXPECT_EQ(s.rig.presenter->getFilter()->getPedalTypes(), (std::vector<DC::DeviceType>{DC::Cendral}));
    s.rig.presenter->filterSearchPedalUpdated("rrow");
    EXPECT_EQ(s.rig.presenter->getFilter()->getPedalTypes(), (std::vector<DC::DeviceType>{DC::Parrow}));
    // A text no model matches, no engines set: the filter turns off and the rows are rebuilt.
    EXPECT_EQ(s.rebuildsFor([&] { s.rig.presenter->filterSearchPedalUpdated("zz"); }), 1);
    EXPECT_TRUE(s.rig.presenter->getFilter()->getPedalTypes().empty());
    EXPECT_FALSE(s.rig.presenter->getFilter()->isActive());
    EXPECT_EQ(s.reports.filters.back(), std::make_pair(false, false));

    // By engine: the engines of the library's models whose name holds the text,
    // folder by folder, without a second channel's engine.
    s.rebuildsFor([&] { s.rig.presenter->filterSearchEffectUpdated("i"); });
    std::vector<std::string> names;
    for (const auto& engine : s.rig.presenter->getFilter()->getEngines()) {
        names.push_back(engine.name);
        EXPECT_FALSE(engine.linked);
    }
    std::vector<std::string> expected;
    const EngineCatalogue catalogue = Engine::getEngineList();
    for (const DC::DeviceType type : {DC::Osmuth, DC::Parrow, DC::Cendral})
        for (const auto& [id, engine] : catalogue.at(type))
            if (PresetLibraryPresenter::findInString(engine.name, "i"))
                expected.push_back(engine.name);
    EXPECT_EQ(names, expected);
    EXPECT_FALSE(names.empty());
}

TEST(PresetLibrarySearch, SuggestionsWaitForTheLibraryAndLeaveOutEmptyFolders)
{
    SearchRig s;
    // Two requests before the library has loaded: only the second runs, once.
    s.rig.presenter->autocompleteUpdated("ar");
    s.rig.presenter->autocompleteUpdated("r");
    EXPECT_TRUE(s.reports.pedals.empty());
    s.load();
    // The waiting request runs once the library's root has come, which may be
    // after the rows were built.
    ASSERT_TRUE(s.rig.pumpUntil([&] { return !s.reports.pedals.empty(); }));
    ASSERT_EQ(s.reports.pedals.size(), 1u);
    // "r" names Parrow and Cendral, but the Cendral's folder is empty.
    EXPECT_EQ(s.reports.pedals[0], (std::vector<DC::DeviceType>{DC::Parrow}));
    std::vector<std::string> expected;
    const EngineCatalogue catalogue = Engine::getEngineList();
    for (const DC::DeviceType type : {DC::Osmuth, DC::Parrow, DC::Cendral})
        for (const auto& [id, engine] : catalogue.at(type))
            if (PresetLibraryPresenter::findInString(engine.name, "r"))
                expected.push_back(engine.name);
    EXPECT_EQ(s.reports.effects[0], expected);

    // Once loaded, a request answers at once; an empty text suggests nothing.
    s.rig.presenter->autocompleteUpdated("");
    ASSERT_EQ(s.reports.pedals.size(), 2u);
    EXPECT_TRUE(s.reports.pedals[1].empty());
    EXPECT_TRUE(s.reports.effects[1].empty());
}

TEST(PresetLibrarySearch, FindInStringIgnoresTheCaseOfLettersAToZOnly)
{
    struct Case {
        const char* text;
        const char* pattern;
        bool found;
    };
    const std::vector<Case> cases{
        {"Osmuth", "MUT", true},
        {"OSMUTH", "smu", true},
        {"Osmuth", "", true},
        {"", "", true},
        {"", "o", false},
        {"Parrow JQ", "w j", true},
        {"Parrow", "cendral", false},
        {"Caf\xC3\xA9", "CAF\xC3\x89", false},
        {"a{", "A[", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PresetLibraryPresenter::findInString(c.text, c.pattern), c.found) << c.text << " / " << c.pattern;
}
