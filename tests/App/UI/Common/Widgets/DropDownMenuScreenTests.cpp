/*
 * Checks drop-down menus in two ways: built alone for sizes, titles, selection and filtering, and
 * shown in a host window for hovering, clicking and closing. A menu is made from choices under
 * integer keys, lays its rows out by ascending key and from then on knows them by position. A
 * click runs from the row's button through a blink and the closing of the menu to viewClosed, and
 * only then to the delegate with the position. Tests outside the host fixture create their own
 * application first, because widgets need one.
 */
#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Widgets/Popups/DropDownMenu.h"
#include "UI/Common/Widgets/Popups/OrvelHoverMenuView.h"

#include "App/UI/Common/Widgets/PopupTestSupport.h"

#include <QCursor>
#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using popuptest::PopupHostTest;
using popuptest::waitGone;

namespace {

// The positions a menu reports; the report comes before the menu has gone.
struct Picks : DropDownMenuDelegate {
    void newValueSelected(int position, PopupWindowView* popup) override
    {
        positions.push_back(position);
        openAtReport = ContextMenuObserver::shared().openMenu() == popup;
    }
    std::vector<int> positions;
    // It starts as true, so the check for false also fails when no report arrives at all.
    bool openAtReport = true;
};

// The entries may be given in any order, since the menu sorts them by key. Every choice made here
// is active.
DropDownMenu::Choices titled(std::initializer_list<std::pair<int, const char*>> entries)
{
    DropDownMenu::Choices made;
    for (const auto& [key, title] : entries)
        made.emplace(key, DropDownMenu::Choice{QString::fromUtf8(title), true, nullptr});
    return made;
}

// Keys run from 0 and titles from "1", so key 0 is titled "1". A count of 0 gives a menu without
// rows.
DropDownMenu::Choices numbered(int count)
{
    DropDownMenu::Choices made;
    for (int i = 0; i < count; ++i)
        made.emplace(i, DropDownMenu::Choice{QString::number(i + 1), true, nullptr});
    return made;
}

// A row without a layer style counts as not lit.
bool lit(EditorDropDownMenuItem* row)
{
    const LayerStyle* style = LayerStyle::of(row);
    return style && style->backgroundColor == DropDownMenu::hoverColor();
}

} // namespace

TEST(DropDownMenuBuild, SizesPositionsAndTitles)
{
    screentest::Application app;
    // The height is the rows plus 8: 3 * 30 + 8 = 98 and 20 * 30 + 8 = 608. Above 20 rows each row
    // shrinks to 23, so 21 * 23 + 8 = 491, which is less than for 20 rows.
    for (const auto& [count, height] : std::vector<std::pair<int, int>>{{0, 8}, {3, 98}, {20, 608}, {21, 491}}) {
        DropDownMenu menu(100, numbered(count));
        EXPECT_EQ(menu.height(), height) << count;
        EXPECT_EQ(menu.width(), 100) << count;
        EXPECT_EQ(menu.heightRow(), count > 20 ? 23 : 30);
    }

    // Ascending keys, known by position.
    DropDownMenu ordered(100, titled({{5, "five"}, {1, "one"}, {3, "three"}}));
    ASSERT_EQ(ordered.rows().size(), 3u);
    EXPECT_EQ(ordered.rows()[2]->linkedChoice.title, "five");
    EXPECT_EQ(ordered.rows()[2]->value, 2);
    // The sorted keys are 1, 3, 5, so key 5 is at position 2 and position 2 leads back to key 5.
    // An unknown key or a position past the end gives nullopt.
    EXPECT_EQ(DropDownMenu::positionOfKey(titled({{5, ""}, {1, ""}, {3, ""}}), 5), 2);
    EXPECT_EQ(DropDownMenu::keyAtPosition(titled({{5, ""}, {1, ""}, {3, ""}}), 2), 5);
    EXPECT_EQ(DropDownMenu::keyAtPosition(titled({{5, ""}}), 1), std::nullopt);
    EXPECT_EQ(DropDownMenu::positionOfKey(titled({{5, ""}}), 4), std::nullopt);

    // Selected rows are positions: {1} lights the row of key 20, {20} none.
    DropDownMenu keyed(100, titled({{10, "a"}, {20, "b"}, {30, "c"}}), true, {1});
    EXPECT_FALSE(lit(keyed.rows()[0]));
    EXPECT_TRUE(lit(keyed.rows()[1]));
    EXPECT_EQ(keyed.rows()[1]->titleView()->color(), DropDownMenu::hoverenTitleColor());
    EXPECT_EQ(keyed.rows()[0]->titleView()->color(), OrvelColors::defaultTextColor());
    DropDownMenu byKey(100, titled({{10, "a"}, {20, "b"}, {30, "c"}}), true, {20});
    for (auto* row : byKey.rows())
        EXPECT_FALSE(lit(row));

    // Capitalised as shown, and measured so: the widest title plus 6.
    DropDownMenu capital(100, titled({{0, "delay"}, {1, "7th"}}));
    EXPECT_EQ(capital.rows()[0]->titleText(), "Delay");
    EXPECT_EQ(capital.rows()[1]->titleText(), "7th");
    DropDownMenu plain(100, titled({{0, "delay"}}), false);
    EXPECT_EQ(plain.rows()[0]->titleText(), "delay");
    DropDownMenu wide(100, titled({{0, "a rather long title for a list"}, {1, "x"}}));
    const int titleWidth = wide.rows()[0]->titleView()->width();
    // The given width is a minimum, so the title must be shown to need more than 100 before the
    // next check says anything about it.
    EXPECT_GT(titleWidth + 6, 100);
    EXPECT_EQ(wide.width(), titleWidth + 6);

    // An inactive choice is dimmed and takes no hover.
    DropDownMenu dimmed(100, {{0, DropDownMenu::Choice{QStringLiteral("off"), false, nullptr}}});
    EXPECT_FALSE(dimmed.rows()[0]->isActive);
    EXPECT_EQ(dimmed.rows()[0]->titleView()->color(), OrvelColors::disabledTextColor());
    // The hover handler is called directly, so the row's own inactive state is what keeps the
    // highlight hidden.
    dimmed.rows()[0]->mouseEntered();
    EXPECT_TRUE(dimmed.rows()[0]->selectedAreaView()->isHidden());
}

TEST(DropDownMenuBuild, FilteringKeepsTheTopEdgeAndRestoresTheFrame)
{
    screentest::Application app;
    DropDownMenu menu(100, titled({{0, "Abbey"}, {1, "Cab"}, {2, "Dune"}}));
    menu.setGeometry(40, 200, menu.width(), menu.height());
    const QRect before = menu.geometry();
    ASSERT_EQ(before.height(), 98);

    menu.filterChoicesByText(QStringLiteral("ab"));
    // "ab" matches "Abbey" and "Cab", in any case and anywhere in the title: 2 * 30 + 8 = 68. The
    // top stays at 200 and only the bottom moves.
    EXPECT_EQ(menu.geometry(), QRect(40, 200, 100, 68));
    EXPECT_FALSE(menu.rows()[0]->isHidden());
    EXPECT_FALSE(menu.rows()[1]->isHidden());
    EXPECT_TRUE(menu.rows()[2]->isHidden());
    menu.filterChoicesByText(QStringLiteral("a"));
    EXPECT_EQ(menu.height(), 68);
    menu.filterChoicesByText(QStringLiteral("zz"));
    // With no match only the 8 points around the rows are left.
    EXPECT_EQ(menu.geometry(), QRect(40, 200, 100, 8));
    menu.filterChoicesByText(QString());
    // The full frame comes back after three filters in a row, so the menu must keep the frame from
    // before the first one and not that of the last.
    EXPECT_EQ(menu.geometry(), before);
    for (auto* row : menu.rows())
        EXPECT_FALSE(row->isHidden());
    // Nothing to restore: nothing changes.
    menu.filterChoicesByText(QString());
    EXPECT_EQ(menu.geometry(), before);
}

TEST(HoverMenuRow, TitlesAndLeftViews)
{
    screentest::Application app;
    std::unique_ptr<OrvelTextField> inactive(
        OrvelHoverMenuView::createTitleMenu(QStringLiteral("Off"), OrvelColors::yellowAccent1(), false));
    // The requested yellow gives way to the disabled colour because the title is made inactive.
    EXPECT_EQ(titleColor(inactive.get()), OrvelColors::disabledTextColor());
    EXPECT_NEAR(inactive->kernValue(), 0.7, 1e-6);

    IconViewContainer empty(static_cast<QWidget*>(nullptr));
    std::unique_ptr<QWidget> one(empty.getContent());
    std::unique_ptr<QWidget> two(empty.getContent());
    // Each call makes a new view, which the caller owns here. One view handed out twice would be
    // deleted twice.
    EXPECT_NE(one.get(), two.get());

    // A row with no title colours keeps clear ones in both states.
    OrvelHoverMenuView row(nullptr, nullptr, nullptr, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(row.titleColorMouseEntered, QColor(Qt::transparent));
    EXPECT_EQ(row.titleColorMouseExited, QColor(Qt::transparent));
}

TEST_F(PopupHostTest, ARowUnderARestingPointerIsHighlightedAtOnce)
{
    auto* popup = new DropDownMenu(160, titled({{0, "Room"}, {1, "Hall"}, {2, "Plate"}}));
    // The pointer rests where the second row will be.
    QCursor::setPos(content->mapToGlobal(QPoint(300 + 40, 400 - 98 + 1 + 30 + 15)));
    popup->showMenu(QPointF(300, 400));
    ASSERT_EQ(popup->geometry().topLeft(), QPoint(300, 302));
    EXPECT_FALSE(popup->rows()[1]->selectedAreaView()->isHidden());
    EXPECT_TRUE(popup->rows()[0]->selectedAreaView()->isHidden());
    EXPECT_EQ(popup->rows()[1]->titleView()->color(), DropDownMenu::hoverenTitleColor());
    // Rows are two narrower than the menu.
    EXPECT_EQ(popup->rows()[1]->width(), popup->width() - 2);
    EXPECT_TRUE(screentest::saveScreen(*window, QStringLiteral("drop-down-menu")));
}

TEST_F(PopupHostTest, AClickBlinksClosesThenReportsThePosition)
{
    auto* menu = new DropDownMenu(120, titled({{5, "five"}, {1, "one"}, {3, "three"}}), true, {2});
    Picks picks;
    menu->setDelegate(&picks);
    std::vector<std::string> order;
    // The entry stores how many positions had been reported when the menu closed, so "closed:0"
    // proves that closing came before the report.
    menu->viewClosed = [&order, &picks] { order.push_back("closed:" + std::to_string(picks.positions.size())); };
    menu->showMenu(QPointF(200, 400));

    EditorDropDownMenuItem* five = menu->rows()[2];
    QTest::mouseClick(five->button(), Qt::LeftButton);
    EXPECT_TRUE(five->isBlinking());
    // Every row is locked while the menu closes: a second click does nothing.
    for (auto* row : menu->rows())
        EXPECT_FALSE(row->isActive);
    QTest::mouseClick(menu->rows()[0]->button(), Qt::LeftButton);

    // The report comes only after the closing, so the results are read once the menu has gone.
    ASSERT_TRUE(waitGone(menu));
    // The clicked row has key 5, but the report carries its position, 2.
    EXPECT_EQ(picks.positions, std::vector<int>{2});
    EXPECT_EQ(order, std::vector<std::string>{"closed:0"});
    EXPECT_FALSE(picks.openAtReport);
}

TEST_F(PopupHostTest, RowsWithoutTargetOrActiveChoiceSendNothing)
{
    // An inactive row: the menu stays open and nothing is reported.
    auto* menu = new DropDownMenu(120, {{0, DropDownMenu::Choice{QStringLiteral("off"), false, nullptr}},
                                        {1, DropDownMenu::Choice{QStringLiteral("on"), true, nullptr}}});
    Picks picks;
    menu->setDelegate(&picks);
    menu->showMenu(QPointF(200, 400));
    QTest::mouseClick(menu->rows()[0]->button(), Qt::LeftButton);
    EXPECT_FALSE(menu->rows()[0]->isBlinking());
    EXPECT_EQ(ContextMenuObserver::shared().openMenu(), menu);

    // A row without a target closes the popup and sends nothing.
    EditorDropDownMenuItem* on = menu->rows()[1];
    // The target is what receives the row's click, so clearing it cuts off the report but not the
    // closing.
    on->target = nullptr;
    QTest::mouseClick(on->button(), Qt::LeftButton);
    EXPECT_TRUE(waitGone(menu));
    EXPECT_TRUE(picks.positions.empty());
}

// A drop-down row draws its title where and as a title field draws it, to
// the pixel: titles that fit the field's room and titles a point too wide
// for it, which the field scrolls to keep its cursor in sight.
TEST(DropDownMenuBuild, ADrawnTitleLooksLikeATitleField)
{
    screentest::Application app;
    QWidget host;
    // Both titles are drawn over the same opaque black, so differing pixels can only come from the
    // titles themselves.
    host.setAutoFillBackground(true);
    QPalette dark = host.palette();
    dark.setColor(QPalette::Window, Qt::black);
    host.setPalette(dark);
    host.resize(400, 100);
    for (const char* text : {"Room", "Hall", "Plate", "Digital", "Tape", "Analog", "Lo-Fi", "7th", "W",
                             "A rather long title for a list", "Ünïcode ñ"}) {
        const QString title = QString::fromUtf8(text);
        std::unique_ptr<OrvelTextField> field(
            OrvelHoverMenuView::createTitleMenu(title, OrvelColors::defaultTextColor(), true, &host));
        // Widget sizes are whole numbers, so the fitted width is rounded up, for the field and for
        // the drawn title alike. The sizes must agree before comparing the images makes sense.
        field->resize(static_cast<int>(std::ceil(fittedTitleWidth(field.get()))), field->sizeHint().height());
        MenuTitleView drawn(title, OrvelColors::defaultTextColor(), &host);
        drawn.resize(static_cast<int>(std::ceil(drawn.fittedWidth())), MenuTitleView::fieldHeight());
        ASSERT_EQ(drawn.size(), field->size()) << text;
        EXPECT_EQ(drawn.accessibleName(), title);
        // Both images are brought to one format without alpha, so that the comparison covers the
        // visible colours only.
        EXPECT_TRUE(drawn.grab().toImage().convertToFormat(QImage::Format_RGB32) ==
                    field->grab().toImage().convertToFormat(QImage::Format_RGB32))
            << text;
    }
}
