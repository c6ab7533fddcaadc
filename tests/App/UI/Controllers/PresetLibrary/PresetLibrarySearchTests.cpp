// The library tab's search: what typing, the suggestions and the filter popup
// send to the library logic, and where the popup opens.

#include "App/UI/GuiApplicationScope.h"
#include "LibraryPanelTestSupport.h"
#include "UI/Controllers/FilterView/FilterViewController.h"
#include "UI/Controllers/PresetLibrary/PresetLibrarySearch.h"

#include <QPointer>

#include <gtest/gtest.h>

using namespace librarytest;
using Strings = std::vector<std::string>;

namespace {

struct LibrarySearchTest : ::testing::Test {
    LibrarySearchTest()
    {
        panel.resize(400, 600);
        searchBar->setGeometry(0, 0, 400, 48);
        search.bridge = [this] { return &logic; };
        panel.show();
    }
    Strings take()
    {
        Strings calls = std::move(logic.calls);
        logic.calls.clear();
        return calls;
    }
    static std::shared_ptr<UIPedalModel> pedal(UIPedalType type) { return std::make_shared<UIPedalModel>(type); }
    static std::shared_ptr<UIPresetModel> effect(const char* name)
    {
        auto row = std::make_shared<UIPresetModel>(QString::fromLatin1(name), QStringLiteral("S"), QColor(Qt::red));
        row->engineRawValue = 3;
        return row;
    }

    GuiApplicationScope app;
    RecordingBridge logic;
    QWidget panel;
    QWidget* searchBar = new QWidget(&panel);
    PresetLibrarySearch search{&panel, searchBar};
};

} // namespace

TEST_F(LibrarySearchTest, TypedTextNarrowsTheLibraryOnlyAfterByName)
{
    for (const SearchCategory category : {SearchCategory::NONE, SearchCategory::BY_PEDAL, SearchCategory::BY_EFFECT}) {
        search.setCurrentSearchCategory(category);
        search.autocompleteUpdated(QStringLiteral("le"));
        search.searchPatternUpdated(QStringLiteral("le"));
    }
    EXPECT_EQ(take(), Strings(3, "autocompleteUpdated le"));

    search.setCurrentSearchCategory(SearchCategory::BY_NAME);
    search.searchPatternUpdated(QStringLiteral("lead"));
    search.autocompleteUpdated(QStringLiteral("leads"));
    search.searchPatternUpdated(QStringLiteral("leads"));
    EXPECT_EQ(take(), (Strings{"searchTextUpdated lead", "autocompleteUpdated leads", "searchTextUpdated leads"}));

    // Backspace in the empty field: the category goes back, nothing is sent.
    search.setCurrentSearchCategory(SearchCategory::NONE);
    search.searchPatternUpdated(QString());
    search.searchPatternPedalUpdated(nullptr);
    search.searchPatternEffectUpdated(nullptr);
    EXPECT_EQ(search.currentSearchCategory(), SearchCategory::NONE);
    EXPECT_TRUE(take().empty());
}

TEST_F(LibrarySearchTest, ChosenPedalsAndEffectsJoinOneFilterEachOnce)
{
    search.searchPatternPedalUpdated(pedal(UIPedalType::osmuth));
    search.searchPatternPedalUpdated(pedal(UIPedalType::osmuth));
    EXPECT_EQ(take(), (Strings{"updateNodeFilter"}));
    search.searchPatternEffectUpdated(effect("Studio"));
    search.searchPatternEffectUpdated(effect("Studio"));
    EXPECT_EQ(take(), (Strings{"updateNodeFilter"}));
    ASSERT_EQ(logic.filters.size(), 2u);
    EXPECT_EQ(logic.filters[0].pedalTypes, (std::vector<int>{4}));
    EXPECT_TRUE(logic.filters[0].enginesType.empty());
    EXPECT_EQ(logic.filters[1].pedalTypes, (std::vector<int>{4}));
    ASSERT_EQ(logic.filters[1].enginesType.size(), 1u);
    EXPECT_EQ(logic.filters[1].enginesType[0]->fullName, QStringLiteral("Studio"));
    EXPECT_EQ(logic.filters[1].enginesType[0]->value, 3);
    // The choices leave the filter's own active state alone.
    EXPECT_FALSE(search.filter()->isActive);
}

TEST_F(LibrarySearchTest, ThePopupOpensOnceUnderTheSearchBarWithTheFilterAndAnOutsideClickSendsNothing)
{
    search.searchPatternPedalUpdated(pedal(UIPedalType::parrow));
    take();
    auto* funnel = new QWidget(searchBar);
    funnel->setGeometry(360, 10, 28, 28);
    auto* first = new FilterViewController;
    first->ignoreClickView = funnel;
    search.searchBarWantShowFilter(first);
    EXPECT_EQ(first->currentFilter().pedalTypes(), (std::vector<UIPedalType>{UIPedalType::parrow}));
    ASSERT_EQ(search.filterVC(), first);
    QPointer<QWidget> container = search.filterContainer();
    ASSERT_TRUE(container);
    EXPECT_EQ(first->parentWidget(), container.data());
    // Held by the window, at the popup's own size: its top 6 into the search
    // bar, its right edge under the funnel's.
    EXPECT_EQ(container->parentWidget(), &panel);
    EXPECT_EQ(container->size(), first->sizeHint());
    EXPECT_EQ(container->width(), FilterViewController::popupWidth);
    EXPECT_EQ(container->geometry().topRight(), QPoint(387, 42));
    // The funnel moves with its bar; the popup follows at the next layout.
    searchBar->setGeometry(0, 0, 480, 48);
    funnel->move(440, 10);
    panel.resize(500, 700);
    EXPECT_EQ(container->geometry().topRight(), QPoint(467, 42));
    // A window narrower than the popup: it stays whole, from the left edge.
    panel.resize(300, 700);
    EXPECT_EQ(container->geometry().topLeft(), QPoint(0, 42));

    // A second one is not shown while the first is open.
    QPointer<FilterViewController> second = new FilterViewController;
    search.searchBarWantShowFilter(second);
    EXPECT_EQ(search.filterVC(), first);
    EXPECT_TRUE(waitUntil([&] { return second.isNull(); }));

    // A click outside closes it and sends no filter.
    search.detectClickOutside(first);
    EXPECT_FALSE(search.filterVC());
    EXPECT_TRUE(waitUntil([&] { return container.isNull(); }));
    EXPECT_TRUE(take().empty());

    // Applying replaces the filter with the popup's.
    UIFilterModel applied;
    applied.appendPedalType(UIPedalType::cendral);
    search.filterUpdate(applied);
    EXPECT_EQ(search.filter()->pedalTypes(), (std::vector<UIPedalType>{UIPedalType::cendral}));
    EXPECT_EQ(take(), (Strings{"updateNodeFilter"}));
    EXPECT_EQ(logic.filters.back().pedalTypes, (std::vector<int>{5}));
}
