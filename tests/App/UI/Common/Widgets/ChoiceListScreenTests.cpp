/*
 * Checks the popup choice list, its variant with a search row, and the field that opens such a
 * list. The first tests build lists directly and compare sizes, ticks and filtering; later ones
 * show them in a host window and drive them with clicks and keys. A click on the field goes to its
 * delegate, which opens a menu that reports back to the field, and the field then passes the
 * picked key to the delegate. Menus work with row positions and fields with keys, so several cases
 * use keys that differ from the positions.
 */
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Support/StringExtensions.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Widgets/OrvelImageView.h"
#include "UI/Common/Widgets/Popups/ChoiceListExpandMenu.h"
#include "UI/Common/Widgets/Popups/ChoiceListExpandMenuWithTextField.h"
#include "UI/Common/Widgets/ChoiceField.h"
#include "UI/Common/Widgets/Popups/EditorChoiceMenuItem.h"

#include "App/UI/Common/Widgets/PopupTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using popuptest::PopupHostTest;
using popuptest::waitGone;

namespace {

// Makes a list's choices from pairs of key and title, so a test can choose keys that differ from
// the row positions.
ChoiceListExpandMenu::Choices titled(std::initializer_list<std::pair<int, const char*>> entries)
{
    ChoiceListExpandMenu::Choices made;
    for (const auto& [key, title] : entries)
        made.emplace(key, ChoiceListExpandMenu::Choice{QString::fromUtf8(title), true, nullptr});
    return made;
}

// The keys a field reports and the lists it asks for, opened as the
// backup-upload sheet opens them.
struct FieldHost : ChoiceFieldDelegate {
    void choiceFieldSelectValue(int value) override { picked.push_back(value); }
    // Counts every click, but opens a list only when `open` is set, so a test can check delegation
    // without a popup.
    void choceFieldClicked(QWidget* anchor, const std::map<int, QString>&, int, ChoiceField* field) override
    {
        ++clicks;
        if (!open)
            return;
        // The list is as wide as the anchor at least, and takes its choices and ticks from the
        // field rather than from the map passed in.
        menu = new ChoiceListExpandMenu(anchor->width(), field->menuChoices(), field->selectedPositions());
        // With the field as the menu's delegate, a picked row goes to the field first, and this
        // host hears of it through choiceFieldSelectValue().
        menu->setDelegate(field);
        menu->showMenu(anchor, nullptr);
    }
    bool open = false;
    int clicks = 0;
    std::vector<int> picked;
    // Not owned by the host; a test must not use it once the menu has gone.
    ChoiceListExpandMenu* menu = nullptr;
};

} // namespace

TEST(ChoiceListBuild, SizesTicksAndFiltering)
{
    screentest::Application app;
    ChoiceListExpandMenu three(100, titled({{0, "Abbey"}, {1, "Cab"}, {2, "Dune"}}), {});
    // Three rows of 32 and 8 more: 3 * 32 + 8 = 104.
    EXPECT_EQ(three.height(), 104);
    // "Abbey" with its check mark's room is wider than the minimum.
    EXPECT_GT(three.width(), 100);

    const QString longTitle = QStringLiteral("a rather long title for a list");
    ChoiceListExpandMenu wide(100, titled({{0, "a rather long title for a list"}}), {});
    const double titleWidth =
        StringExtensions::width(longTitle, 20, OrvelFont::getFont(OrvelFontType::regular, 14), 0.7f) + 4;
    // Confirms that the long title exceeds the minimum of 100; otherwise the next check would only
    // measure that minimum.
    EXPECT_GT(titleWidth + 80, 100);
    EXPECT_NEAR(wide.width(), titleWidth + 80, 1);
    EXPECT_EQ(ChoiceListExpandMenu(100, titled({{0, "A"}}), {}).width(), 100);

    // Ticks on positions 1 and 3 of the keys 10 to 40; the space stays on the others.
    ChoiceListExpandMenu ticked(100, titled({{10, "a"}, {20, "b"}, {30, "c"}, {40, "d"}}), {1, 3});
    std::vector<bool> ticks;
    for (EditorChoiceMenuItem* row : ticked.rows())
        ticks.push_back(row->imageViewDone->hasImage());
    EXPECT_EQ(ticks, (std::vector<bool>{false, true, false, true}));
    EditorChoiceMenuItem* row = ticked.rows()[1];
    EXPECT_EQ(row->imageViewDone->contentTintColor(), QColor(QStringLiteral("#F0C91F")));
    row->mouseEntered();
    EXPECT_EQ(row->imageViewDone->contentTintColor(), OrvelColors::accent2());
    row->mouseExited();
    EXPECT_EQ(row->imageViewDone->contentTintColor(), OrvelColors::yellowAccent1());

    three.move(0, 300);
    const QRect before = three.geometry();
    three.filterChoicesByText(QStringLiteral("ab"));
    // "ab" matches "Abbey" and "Cab" whatever the case, leaving 2 * 32 + 8 = 72. The top left
    // corner stays, and the width drops to the minimum of 100.
    EXPECT_EQ(three.geometry(), QRect(0, 300, 100, 72));
    EXPECT_TRUE(three.rows()[2]->isHidden());
    three.filterChoicesByText(QString());
    EXPECT_EQ(three.geometry(), before);
}

TEST(ChoiceListBuild, TheSearchRowAddsItsHeightAndFiltersOnEveryEdit)
{
    screentest::Application app;
    ChoiceListExpandMenuWithTextField own(100, titled({{0, "Abbey"}, {1, "Cab"}, {2, "Dune"}}), {});
    // The search variant adds 45 to its rows instead of 8: 3 * 32 + 45 = 141. With "zz" matching
    // nothing, 45 is left.
    EXPECT_EQ(own.height(), 141);
    ASSERT_TRUE(own.textField());
    EXPECT_EQ(own.textField()->placeholderText(), "Pedal name");
    EXPECT_TRUE(own.textField()->text().isEmpty());
    QTest::keyClicks(own.textField(), QStringLiteral("zz"));
    EXPECT_EQ(own.height(), 45);
    own.textField()->clear();
    // The test reports the change itself, so the check does not rest on clear() being noticed as
    // an edit.
    own.controlTextDidChange(own.textField());
    EXPECT_EQ(own.height(), 141);

    // A lent field holding text at build narrows nothing until its next edit.
    OrvelTextField lent;
    lent.setText(QStringLiteral("a"));
    {
        ChoiceListExpandMenuWithTextField menu(100, titled({{0, "Abbey"}, {1, "Cab"}, {2, "Dune"}}), {}, false, &lent);
        EXPECT_EQ(menu.textField(), &lent);
        EXPECT_EQ(menu.height(), 141);
        // The lent field now holds "ab", so "Abbey" and "Cab" stay and "Dune" is hidden.
        QTest::keyClicks(&lent, QStringLiteral("b"));
        EXPECT_EQ(menu.height(), 32 * 2 + 45);
        EXPECT_TRUE(menu.rows()[2]->isHidden());
        // Not a text field: nothing changes.
        QObject other;
        menu.controlTextDidChange(&other);
        EXPECT_EQ(menu.height(), 32 * 2 + 45);
        // A child widget is deleted with its parent. The lent field lives on the stack, so it is
        // detached before the menu ends at the brace.
        lent.setParent(nullptr);
    }
}

TEST_F(PopupHostTest, AChoiceListOpensOneRowHigherAndReportsPositions)
{
    auto* menu = new ChoiceListExpandMenu(180, titled({{10, "Room"}, {20, "Hall"}, {30, "Plate"}}), {1});
    menu->showMenu(QPointF(200, 500));
    // The expected place is worked out from a point one row of 32 above the one asked for: 500
    // becomes 468.
    const QRectF expected = PopupWindowView::placement(QPointF(200, 500 - 32), menu->size(), menu->width(),
                                                       QRectF(content->geometry()), 700, false);
    EXPECT_EQ(QRectF(menu->geometry()), expected);
    EXPECT_TRUE(screentest::saveScreen(*window, QStringLiteral("choice-list")));
    menu->viewClosed = nullptr;
    // Announcing another context menu makes the open list close.
    ContextMenuObserver::shared().willOpenContextMenu(nullptr);
    EXPECT_TRUE(waitGone(menu));

    auto* search =
        new ChoiceListExpandMenuWithTextField(220, titled({{0, "Osmuth"}, {1, "Parrow"}, {2, "Tessaly"}}), {2});
    search->showMenu(QPointF(200, 500));
    // "o" is in "Osmuth" and "Parrow" but not in "Tessaly", so two rows remain.
    QTest::keyClicks(search->textField(), QStringLiteral("o"));
    EXPECT_EQ(search->height(), 32 * 2 + 45);
    EXPECT_TRUE(screentest::saveScreen(*window, QStringLiteral("choice-list-search")));
}

TEST(ChoiceFieldBehaviour, ShowsReportsAndDelegatesItsClicks)
{
    screentest::Application app;
    ChoiceField field;
    EXPECT_EQ(field.valueLabel()->text(), "unknown");
    EXPECT_EQ(field.value(), 0);

    FieldHost host;
    field.setDelegate(&host);
    // Key 7 is not among the choices: the field keeps it as its value, but shows "unknown" and
    // ticks nothing.
    field.setupChoiceControl({{0, QStringLiteral("A")}, {1, QStringLiteral("B")}}, 7);
    EXPECT_EQ(field.valueLabel()->text(), "unknown");
    EXPECT_EQ(field.value(), 7);
    EXPECT_TRUE(field.selectedPositions().empty());

    // A value set from code changes the label without a call to the delegate.
    field.updateControlValue(1);
    EXPECT_EQ(field.valueLabel()->text(), "B");
    EXPECT_TRUE(host.picked.empty());
    // The position of the current key: nothing changes, no call.
    field.newValueSelected(1, nullptr);
    EXPECT_TRUE(host.picked.empty());
    field.newValueSelected(0, nullptr);
    EXPECT_EQ(host.picked, std::vector<int>{0});
    EXPECT_EQ(field.valueLabel()->text(), "A");

    // Disabled: dimmed, and a click still reaches the delegate.
    field.setIsEnabled(false);
    EXPECT_FALSE(field.imageShevron()->isEnabled());
    EXPECT_NEAR(field.valueLabel()->palette().color(QPalette::Disabled, QPalette::Text).alphaF(), 0.5, 0.01);
    // Gives the field a size that contains the point clicked below.
    field.resize(160, 32);
    QTest::mouseClick(field.contentView(), Qt::LeftButton, {}, QPoint(20, 16));
    EXPECT_EQ(host.clicks, 1);
    field.setDelegate(nullptr);
    QTest::mouseClick(field.contentView(), Qt::LeftButton, {}, QPoint(20, 16));
    EXPECT_EQ(host.clicks, 1);
}

// Keys 10, 20 and 30 sit at positions 0, 1 and 2. Picking the last row must report 30; a field
// that passed the position on would report 2.
TEST_F(PopupHostTest, AChoiceFieldWithKeysBeyondItsPositionsShowsAndReportsTheKeyPicked)
{
    auto* field = new ChoiceField(content);
    field->setGeometry(300, 300, 180, 32);
    field->show();
    FieldHost host;
    host.open = true;
    field->setDelegate(&host);
    field->setupChoiceControl(
        {{10, QStringLiteral("Ruvenna")}, {20, QStringLiteral("Osmuth")}, {30, QStringLiteral("Cendral JQ")}}, 20);
    EXPECT_TRUE(screentest::saveScreen(*field, QStringLiteral("choice-field")));

    QTest::mouseClick(field->contentView(), Qt::LeftButton, {}, QPoint(20, 16));
    ASSERT_TRUE(host.menu);
    ChoiceListExpandMenu* menu = host.menu;
    // The current key's row has the tick.
    EXPECT_TRUE(menu->rows()[1]->imageViewDone->hasImage());
    EXPECT_FALSE(menu->rows()[2]->imageViewDone->hasImage());
    QTest::mouseClick(menu->rows()[2]->button(), Qt::LeftButton);
    // The pick is read only after the menu has gone, so the whole closing sequence has run by
    // then.
    ASSERT_TRUE(waitGone(menu));
    EXPECT_EQ(host.picked, std::vector<int>{30});
    EXPECT_EQ(field->value(), 30);
    EXPECT_EQ(field->valueLabel()->text(), "Cendral JQ");
}
