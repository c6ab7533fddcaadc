/*
 * Checks the filter's values without showing a window. Lists set on UIFilterModel drive its active
 * flag, wrapper() boxes those lists with the pedal types turned into model numbers, and
 * FilterViewDataSource goes the other way, from numbers to pedal types and the engines listed
 * under them. The last test goes through the router to the bridge and its adapter, then closes the
 * router twice. Each test builds its own objects, so no state passes from one to the next.
 */
#include "UI/Controllers/FilterView/FilterViewDataSource.h"
#include "UI/Controllers/FilterView/FilterViewPresenterWrapper.h"
#include "UI/Controllers/FilterView/FilterViewRouter.h"
#include "UI/Common/Models/UIFilterModel.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The colour is the same for each engine because no test here looks at it.
UIEnginePtr engine(const char* title, const char* name, int value)
{
    return std::make_shared<UIEngine>(QString::fromLatin1(title), QString::fromLatin1(name), value, QColor(10, 20, 30));
}

} // namespace

TEST(UIFilterModel, ActiveFollowsEveryChangeOfTheListsButNotTheInitialiser)
{
    UIFilterModel model;
    EXPECT_FALSE(model.isActive);
    EXPECT_TRUE(model.pedalTypes().empty());
    EXPECT_TRUE(model.enginesTypes().empty());
    EXPECT_TRUE(model.tags().empty());

    model.appendPedalType(UIPedalType::parrow);
    EXPECT_TRUE(model.isActive);
    // Taking out the last entry by its index must switch the flag back off, so the flag follows
    // the lists rather than staying set once raised.
    model.removePedalType(0);
    EXPECT_FALSE(model.isActive);

    model.appendEngine(engine("S", "Studio", 1));
    EXPECT_TRUE(model.isActive);
    model.setEnginesTypes({});
    EXPECT_FALSE(model.isActive);

    model.appendTag(std::make_shared<Tag>());
    EXPECT_TRUE(model.isActive) << "a tag alone is active";

    // All lists are empty here, yet the flag reads true: it is not worked out until a list is set.
    // Setting an empty tag list changes no content but still turns it to false.
    UIFilterModel given(true);
    EXPECT_TRUE(given.isActive) << "the initialiser stores the flag as given";
    given.setTags({});
    EXPECT_FALSE(given.isActive);

    // A copy is a value of its own.
    UIFilterModel copy = model;
    // The copy starts with the model's one tag. Removing it there must leave the model's own tag,
    // and so its flag, alone.
    copy.removeTag(0);
    EXPECT_FALSE(copy.isActive);
    EXPECT_TRUE(model.isActive);
}

TEST(UIFilterModel, BoxingGivesModelNumbersAndTheSameEngines)
{
    const UIEnginePtr studio = engine("S", "Studio", 1);
    UIFilterModel model;
    model.setPedalTypes({UIPedalType::cendralJQ, UIPedalType::parrow, UIPedalType::undefined});
    model.appendEngine(studio);
    const UIFilterModelWrapper boxed = model.wrapper();
    // The numbers keep the order of the types: cendralJQ gives 20, parrow 3 and undefined -1.
    EXPECT_EQ(boxed.pedalTypes, (std::vector<int>{20, 3, -1}));
    ASSERT_EQ(boxed.enginesType.size(), 1u);
    EXPECT_EQ(boxed.enginesType[0], studio);
    EXPECT_TRUE(boxed.tags.empty());
    // Boxing must leave the model's lists in place instead of moving them out.
    EXPECT_EQ(model.pedalTypes().size(), 3u);

    const UIFilterModelWrapper empty(UIFilterModel{});
    EXPECT_TRUE(empty.pedalTypes.empty());
    EXPECT_TRUE(empty.enginesType.empty());
    EXPECT_TRUE(empty.tags.empty());
}

TEST(FilterViewDataSource, KeepsTheEnginesGivenAndDropsTheTags)
{
    const std::vector<UIEnginePtr> parrowEngines{engine("A", "Analog", 0), engine("T", "Tape", 1)};
    const std::vector<UIEnginePtr> jqEngines{engine("R", "Room", 4)};
    // Model 5 is listed but has no entry among the engines, which the check on cendral below
    // needs.
    const FilterViewDataSource source({3, 20, 5}, {{3, parrowEngines}, {20, jqEngines}}, {std::make_shared<Tag>()});
    EXPECT_EQ(source.pedals,
              (std::vector<UIPedalType>{UIPedalType::parrow, UIPedalType::cendralJQ, UIPedalType::cendral}));
    ASSERT_EQ(source.engines.size(), 2u);
    EXPECT_EQ(source.engines.at(UIPedalType::parrow), parrowEngines);
    EXPECT_EQ(source.engines.at(UIPedalType::cendralJQ), jqEngines);
    EXPECT_FALSE(source.engines.contains(UIPedalType::cendral)) << "a listed model without engines finds none";
    EXPECT_TRUE(source.tags.empty()) << "tags given are not kept";

    // A number that is no model becomes the undefined model, in both lists.
    const FilterViewDataSource unknown({24, 99}, {{24, jqEngines}, {99, parrowEngines}}, {});
    EXPECT_EQ(unknown.pedals, (std::vector<UIPedalType>{UIPedalType::undefined, UIPedalType::undefined}));
    // Keys 24 and 99 both turn into undefined and so meet in one entry. Which of the two engine
    // lists stays there is left open.
    EXPECT_EQ(unknown.engines.size(), 1u);
    EXPECT_TRUE(unknown.engines.contains(UIPedalType::undefined));

    const FilterViewDataSource none({}, {}, {});
    EXPECT_TRUE(none.pedals.empty());
    EXPECT_TRUE(none.engines.empty());
}

TEST(FilterViewRouter, ClosingLeavesTheBridgeAnsweringWithAnEmptyOffer)
{
    FilterViewRouter router;
    // The router hands out a more general pointer, so the cast also proves which class stands
    // behind it.
    auto* bridge = dynamic_cast<FilterViewPresenterWrapper*>(router.getPresenter());
    ASSERT_NE(bridge, nullptr);
    const auto adapter = bridge->getAdapter();
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->wrapper, bridge);
    EXPECT_EQ(FilterViewPresenterWrapper::convertDeviceType(20), 20);
    // Neither flag: nothing to offer.
    const auto offer = bridge->dataSourceRequest(false, false);
    // An offer with nothing in it is still an object, never null here.
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(offer->pedals.empty());

    router.close();
    EXPECT_TRUE(router.isClosed());
    // A second close must be tolerated; the test asks no more of it than to return.
    router.close();
}
