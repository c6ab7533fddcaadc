// The pedal preset list's presenter: its filter, the slot list made from a
// device's slot map, and the search field's reports.

#include "Controllers/Common/PedalPresetConverterHelper.h"
#include "Controllers/PedalPresets/PedalPresetsInterractor.h"
#include "Controllers/PedalPresets/PedalPresetsPresenter.h"
#include "Controllers/Common/UniqueName.h"

#include <gtest/gtest.h>

namespace {

// The converter tests compare these presets by pointer, so a name there is only a label; the
// filter tests do depend on the name and engine.
std::shared_ptr<PedalPreset> slot(const std::string& name, std::int32_t engine = 0, DC::DeviceType type = DC::Ruvenna)
{
    auto preset = std::make_shared<PedalPreset>();
    preset->setName(name, false);
    preset->engine = engine;
    preset->deviceType = type;
    return preset;
}

// Holds just the latest report plus a running count, so a test can tell silence from a repeated
// report. The callback captures this, so the object must stay in place and outlive the last
// report.
struct Reports {
    explicit Reports(PedalPresetsPresenter& presenter)
    {
        presenter.registerFilterUpdatedCallback([this](std::shared_ptr<const IndexFilter::Indexes> given, bool flag) {
            rows = given;
            active = flag;
            ++count;
        });
    }
    std::shared_ptr<const IndexFilter::Indexes> rows;
    bool active = false;
    int count = 0;
};

TEST(PedalPresetFilter, NarrowsTheRowsByEngineAndName)
{
    PedalPresetsInterractor interactor;
    PedalPresetsPresenter presenter(&interactor);
    Reports reports(presenter);
    presenter.searchTextChanged("lead");
    EXPECT_EQ(reports.count, 0) << "typing with an empty list reports nothing";
    // The text is emptied again before the model arrives; a leftover "lead" would already narrow
    // the rows at modelUpdated and break the unfiltered checks.
    presenter.searchTextChanged("");

    // Copied, not bound by reference, so the two engines below stay valid whatever getEngineList
    // returns. The size check guards the std::next dereference.
    const auto engines = Engine::getEngineList().at(DC::Ruvenna);
    ASSERT_GE(engines.size(), 2u);
    const auto first = engines.begin()->second;
    const auto second = std::next(engines.begin())->second;
    PedalPresetsModel model;
    // Rows 0 and 3 have the first engine, rows 1 and 4 the second, and row 2 is an empty slot. The
    // null keeps its row number, so Clean stays row 3.
    model.presets = {slot("Lead", first.id), slot("LEAD 2", second.id), nullptr, slot("Clean", first.id),
                     slot("Slow Lead", second.id)};
    presenter.modelUpdated(model, 300);
    // No filter is reported as a null pointer, which differs from an empty list, where a filter is
    // on and matches nothing.
    EXPECT_FALSE(reports.rows);
    EXPECT_FALSE(reports.active);

    struct Case {
        std::vector<DC::DeviceType> types;
        std::vector<PresetEngine> engines;
        std::string text;
        std::vector<std::int32_t> rows;
    };
    // A device type alone keeps the null row 2, while a text or an engine drops it. Text matches
    // anywhere in the name and ignores case: "lead" finds Lead, LEAD 2 and Slow Lead. Engines and
    // text must both match, so the second engine with "lead" gives 1 and 4.
    for (const Case& c :
         {Case{{DC::Ruvenna}, {}, "", {0, 1, 2, 3, 4}}, Case{{}, {}, "lead", {0, 1, 4}}, Case{{}, {first}, "", {0, 3}},
          Case{{}, {second}, "lead", {1, 4}}, Case{{}, {first, second}, "", {0, 1, 3, 4}}}) {
        SCOPED_TRACE(c.text + std::to_string(c.engines.size()));
        // Both parts of the filter are set in each round, so nothing of the previous case remains
        // when the rows are checked.
        presenter.filterUpdated(c.types, c.engines);
        presenter.searchTextChanged(c.text);
        ASSERT_TRUE(reports.rows);
        EXPECT_EQ(*reports.rows, c.rows);
        EXPECT_TRUE(reports.active);
    }
}

TEST(PedalPresetFilter, SuggestsTheCurrentModelsEngines)
{
    PedalPresetsInterractor interactor;
    PedalPresetsPresenter presenter(&interactor);
    std::shared_ptr<std::vector<PresetEngine>> suggested;
    presenter.registerAutocompleteUpdatedCallback([&](auto engines, bool) { suggested = engines; });
    presenter.autocompleteUpdated("");
    ASSERT_TRUE(suggested);
    EXPECT_TRUE(suggested->empty());
    presenter.autocompleteUpdated("a");
    EXPECT_TRUE(suggested->empty()) << "no current device, no suggestions";
}

TEST(PedalPresetConverter, PlacesSlotsByNumberLessTheReservedBelow)
{
    using Map = std::map<std::uint16_t, std::shared_ptr<PedalPreset>>;
    EXPECT_TRUE(PedalPresetConverterHelper::convertVectorPresets({}, {}).empty());

    Map full;
    // 300 slots go past one byte: a number cut to 8 bits would send slot 299 to row 43.
    for (std::uint16_t n = 0; n < 300; ++n)
        full[n] = slot("S" + std::to_string(n));
    const auto rows = PedalPresetConverterHelper::convertVectorPresets(full, {});
    ASSERT_EQ(rows.size(), 300u);
    EXPECT_EQ(rows[299], full[299]);

    const Map gaps{{0, slot("A")}, {1, slot("B")}, {5, slot("F")}};
    const auto gapRows = PedalPresetConverterHelper::convertVectorPresets(gaps, {});
    // The length follows the highest slot number, 5, and not the three entries. The loop below
    // reaches row 5 too, so slot 5's preset is not expected in the list.
    ASSERT_EQ(gapRows.size(), 6u);
    EXPECT_EQ(gapRows[1], gaps.at(1));
    for (std::size_t row = 2; row < 6; ++row)
        EXPECT_FALSE(gapRows[row]) << row;

    // Reserved slots: slot 3 takes row 2, as slot 2 would have.
    const Map reserved{{0, slot("A")}, {1, slot("B")}, {2, slot("R")}, {3, slot("D")}};
    const auto reservedRows = PedalPresetConverterHelper::convertVectorPresets(reserved, {2});
    // Slot 2 has no reserved number below it and slot 3 has one, so both come to row 2, and D is
    // the one expected there.
    ASSERT_EQ(reservedRows.size(), 3u);
    EXPECT_EQ(reservedRows[2], reserved.at(3));

    // A row between the list's end and the map size grows the list.
    const Map grows{{0, slot("A")}, {1, slot("B")}, {2, slot("C")}};
    // The reserved 7 lies above all the slots, so it shifts none of them, and slot 2 must still
    // get row 2.
    const auto grownRows = PedalPresetConverterHelper::convertVectorPresets(grows, {7});
    ASSERT_EQ(grownRows.size(), 3u);
    EXPECT_EQ(grownRows[2], grows.at(2));
}

TEST(PresetNaming, TakesTheFirstFreeSuffixOfTheBaseName)
{
    // The flag picks the suffix style, "Lead (1)" for true and "Lead 1" for false. A free name
    // comes back unchanged, a base that already ends in a suffix is not stripped, and case counts,
    // so "lead" is free beside "Lead".
    EXPECT_EQ(PresetNaming::uniqueName("Lead", {"Clean"}, true), "Lead");
    EXPECT_EQ(PresetNaming::uniqueName("Lead", {"Lead (1)", "Lead", "Lead (2)"}, true), "Lead (3)");
    EXPECT_EQ(PresetNaming::uniqueName("Lead", {"Lead 1", "Lead"}, false), "Lead 2");
    EXPECT_EQ(PresetNaming::uniqueName("Lead (1)", {"Lead (1)"}, true), "Lead (1) (1)");
    EXPECT_EQ(PresetNaming::uniqueName("lead", {"Lead"}, true), "lead");
}

// Names taken one after another from a set are those the search gives among
// the names taken so far, in either style and for bases that look suffixed.
TEST(PresetNaming, ANameSetTakesWhatTheSearchWouldGive)
{
    const std::vector<std::string> held{"Lead", "Lead (2)", "Lead 1", "Init"};
    struct Take {
        std::string base;
        bool dcStyle;
    };
    // The held "Lead (2)" leaves a gap: the first three takes give "Lead (1)", "Lead (3)" and
    // "Lead (4)". The plain style then gives "Lead 2" and "Lead 3", and "Lead (1)" becomes "Lead
    // (1) (1)".
    const std::vector<Take> takes{{"Lead", true},   {"Lead", true},     {"Lead", true},     {"Lead", false},
                                  {"Lead", false},  {"Lead (1)", true}, {"Lead (1)", true}, {"Clean", false},
                                  {"Clean", false}, {"Init", true},     {"Lead 2", false}};
    PresetNaming::NameSet set(held);
    std::vector<std::string> names = held;
    for (const auto& take : takes) {
        SCOPED_TRACE(take.base);
        const std::string expected = PresetNaming::uniqueName(take.base, names, take.dcStyle);
        EXPECT_EQ(set.take(take.base, take.dcStyle), expected);
        // uniqueName does not add its result to the list, so it is added here to keep names in
        // step with what the set has taken.
        names.push_back(expected);
    }
    // Thousands of one name, as an export of empty slots holds them.
    PresetNaming::NameSet many({});
    std::string last;
    for (int i = 0; i < 5000; ++i)
        last = many.take("INIT", false);
    // The first take returns the bare name, so the 5000th gets suffix 4999. Searching again from 1
    // each time would need about 12.5 million tries.
    EXPECT_EQ(last, "INIT 4999");
}

} // namespace
