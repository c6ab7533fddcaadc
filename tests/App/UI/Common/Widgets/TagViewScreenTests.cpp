/*
 * Checks how a chip area sets its chips in rows, reports the height it needs and shows a close
 * control on the chip under the pointer. AreaHost gives the area a known width, a gap of 8 and
 * chips 24 high, so chips of 68 start 76 apart and rows 32 apart. The layout tests show no window,
 * since places are settled as soon as a chip is inserted or removed. The hover test does show one
 * and sends the enter and leave events itself.
 */
#include "UI/Common/Models/EngineView.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Widgets/PedalLogoView.h"
#include "UI/Common/Widgets/TagView.h"
#include "UI/Common/Widgets/TagViewCollection.h"

#include "App/UI/ScreenTestSupport.h"

#include <QEnterEvent>
#include <QPointer>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A row of a given width holding a chip area, in a window on the display.
struct AreaHost {
    explicit AreaHost(int rowWidth)
    {
        window.setObjectName(QStringLiteral("host"));
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, OrvelColors::inactivePanelControl());
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        row = new QWidget(&window);
        row->setGeometry(12, 12, rowWidth, 200);
        area = new TagViewCollection(row);
        area->setGeometry(0, 0, rowWidth, 200);
        area->setSpacing(8);
        area->setTagHeight(24);
        // The listener is called at once with the height so far, which is why the list holds a 0
        // before the first chip.
        area->addHeightConstraint([this](double h) { heights.push_back(h); });
    }

    TagView* insert(double width)
    {
        auto* logo = new PedalLogoView;
        logo->setupUI(UIPedalType::parrow);
        return area->insertTag(logo, width);
    }

    QWidget window;
    QWidget* row = nullptr;
    TagViewCollection* area = nullptr;
    std::vector<double> heights;
};

QPoint placeOf(const TagView* tag) { return tag->geometry().topLeft(); }

void enter(QWidget* widget)
{
    // The event is sent straight to the widget, so the real pointer does not move; its position is
    // given relative to the widget, its window and the screen.
    const QPointF inside(widget->width() / 2.0, widget->height() / 2.0);
    QEnterEvent event(inside, widget->mapTo(widget->window(), inside), widget->mapToGlobal(inside));
    QCoreApplication::sendEvent(widget, &event);
}

void leave(QWidget* widget)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
}

void clickOn(QWidget* widget)
{
    const QPoint centre(widget->width() / 2, widget->height() / 2);
    QTest::mousePress(widget, Qt::LeftButton, {}, centre);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, centre);
}

} // namespace

TEST(TagViewCollectionLayout, ChipsWrapAtTheParentsWidthAndReportTheirHeight)
{
    screentest::Application app;
    AreaHost host(200);
    ASSERT_EQ(host.heights, (std::vector<double>{0}));
    std::vector<TagView*> chips;
    for (int i = 0; i < 4; ++i)
        chips.push_back(host.insert(68));
    EXPECT_EQ(placeOf(chips[0]), QPoint(0, 0));
    EXPECT_EQ(placeOf(chips[1]), QPoint(76, 0));
    EXPECT_EQ(placeOf(chips[2]), QPoint(0, 32));
    EXPECT_EQ(placeOf(chips[3]), QPoint(76, 32));
    EXPECT_EQ(chips[0]->size(), QSize(68, 24));
    // After the first 0 there is one report per chip, even when the height is unchanged. Two chips
    // take 2 * 76 = 152 of the 200; a third would need 228, so it starts a second row and the
    // height goes from 32 to 64.
    EXPECT_EQ(host.heights, (std::vector<double>{0, 32, 32, 64, 64}));

    // Removing the second chip moves the ones after it; the first stays.
    const auto firstLeft = chips[0]->dynamicConstaintLeft;
    host.area->removeTag(chips[1]);
    EXPECT_EQ(placeOf(chips[2]), QPoint(76, 0));
    EXPECT_EQ(placeOf(chips[3]), QPoint(0, 32));
    EXPECT_EQ(chips[0]->dynamicConstaintLeft, firstLeft);
    EXPECT_EQ(host.area->tags().size(), 3u);

    // The last of several goes: the height stays as it was.
    host.heights.clear();
    host.area->removeTag(chips[3]);
    EXPECT_TRUE(host.heights.empty());
    // The two chips left stand in the first row, but the height is still that of two rows and no
    // report was made.
    EXPECT_EQ(host.area->heightConstant(), 64);
    // A chip that is not listed changes nothing.
    TagView stranger;
    host.area->removeTag(&stranger);
    EXPECT_EQ(host.area->tags().size(), 2u);

    host.area->clearTagView();
    EXPECT_EQ(host.area->heightConstant(), 0);
    EXPECT_TRUE(host.area->tags().empty());
    host.area->clearTagView();
    EXPECT_EQ(host.area->heightConstant(), 0);

    TagView* only = host.insert(68);
    EXPECT_EQ(host.area->heightConstant(), 32);
    host.area->removeTag(only);
    EXPECT_EQ(host.area->heightConstant(), 0) << "removing the only chip";
}

TEST(TagViewCollectionLayout, TheFirstRowWantsOneGapMoreThanItsChips)
{
    screentest::Application app;
    struct Case {
        int width;
        QPoint second;
    };
    // The gap after the last chip counts as well: 2 * (68 + 8) = 152 just fits. At 151 the second
    // chip wraps, although the chips and the gap between them take only 144.
    for (const Case& c : {Case{152, QPoint(76, 0)}, Case{151, QPoint(0, 32)}}) {
        SCOPED_TRACE(c.width);
        AreaHost host(c.width);
        host.insert(68);
        EXPECT_EQ(placeOf(host.insert(68)), c.second);
    }

    // Without a parent there is no width: every chip starts a row, the first already the second.
    TagViewCollection loose;
    // No spacing is set here, so the step of 32 also shows that the gap is 8 by default.
    loose.setTagHeight(24);
    TagView* first = loose.insertTag(new QWidget, 68);
    TagView* second = loose.insertTag(new QWidget, 68);
    EXPECT_EQ(placeOf(first), QPoint(0, 32));
    EXPECT_EQ(placeOf(second), QPoint(0, 64));
    EXPECT_FALSE(loose.heightConstant()) << "no height before addHeightConstraint";

    // A chip wider than the row sticks out and pushes the next one down.
    AreaHost narrow(100);
    // The test for room is made for the first chip too, so a chip of 140 in a row of 100 leaves
    // the top row empty and starts at 32.
    TagView* wide = narrow.insert(140);
    TagView* next = narrow.insert(40);
    EXPECT_EQ(placeOf(wide), QPoint(0, 32));
    EXPECT_EQ(placeOf(next), QPoint(0, 64));
}

TEST(TagViewChips, TheCloseControlShowsOnHoverAndReportsTheChip)
{
    screentest::Application app;
    AreaHost host(200);
    host.area->move(0, 0);
    std::vector<TagView*> removed;
    TagView* chip = host.insert(68);
    chip->removeTagHandler = [&](TagView* tag) { removed.push_back(tag); };
    auto* engineContent = new EngineView;
    engineContent->updateEngine(QStringLiteral("S"), QColor(240, 201, 31));
    host.area->insertTag(engineContent, 68);
    ASSERT_TRUE(screentest::showAndExpose(host.window, QRect(100, 100, 240, 120)));

    EXPECT_EQ(chip->prefferedWidth(), 68);
    enter(chip);
    QWidget* control = chip->closeControl();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->parentWidget(), host.area) << "the control lives in the area, above the chips";
    // For a chip of 68 x 24 at the origin: 68 - 14 - 4 = 50 leaves 4 at the right, and (24 - 14) /
    // 2 = 5 centres the control vertically.
    EXPECT_EQ(control->geometry(), QRect(50, 5, 14, 14));
    EXPECT_TRUE(screentest::saveScreen(host.window, QStringLiteral("tag-chips")));

    clickOn(control);
    EXPECT_EQ(removed, (std::vector<TagView*>{chip})) << "once, with the chip";
    // A click on the chip itself is reported as well. Neither click removes the chip: that is left
    // to the handler, which here only writes it down.
    clickOn(chip);
    EXPECT_EQ(removed.size(), 2u);
    leave(chip);
    EXPECT_EQ(chip->closeControl(), nullptr);

    // Removed while the pointer is over it: no control stays once the chip is gone.
    enter(chip);
    QPointer<QWidget> shown = chip->closeControl();
    ASSERT_TRUE(shown);
    QPointer<TagView> held(chip);
    host.area->removeTag(chip);
    // The chip is deleted through a posted event, which has to be delivered by hand as no event
    // loop is running.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(held);
    // The control is a child of the area, so it would not be deleted along with the chip; the area
    // is searched for one left behind.
    for (QWidget* child : host.area->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_NE(child->objectName(), QStringLiteral("tagCloseControl"));

    // A chip outside any area shows no control, and without a handler ignores clicks.
    QWidget lonelyParent;
    auto* lonely = new TagView(&lonelyParent);
    lonely->resize(68, 24);
    enter(lonely);
    EXPECT_EQ(lonely->closeControl(), nullptr);
    clickOn(lonely);
    TagView fresh;
    fresh.resize(30, 10);
    EXPECT_EQ(fresh.prefferedWidth(), 30) << "never given a width: its frame's";
}
