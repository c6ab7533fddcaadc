/*
 * Checks widget helpers on real Qt widgets: pinned and chained geometry, layer styles and the
 * corners drawn from them, solid images, a table's selection across a reload, and the defaults of
 * a scroll area. A fixture gives each test an application and a 300 by 200 container, which stays
 * hidden unless the test shows it. Views made with `new` end up as children of that container and
 * are freed with it, so the tests never delete them. Expected positions are worked out from the
 * container's size and the inset or gap passed in.
 */
#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Widgets/ViewUtilities.h"

#include "App/UI/ScreenTestSupport.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ViewUtilitiesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no widget is created without
        // a GUI.
        ASSERT_TRUE(app.hasGui());
        container = std::make_unique<QWidget>();
        container->resize(300, 200);
    }

    // Declared before the container so that it is destroyed after it: a QWidget may not outlive
    // the application object.
    screentest::Application app;
    std::unique_ptr<QWidget> container;
};

} // namespace

TEST_F(ViewUtilitiesTest, APinnedViewKeepsItsInsetsThroughResizes)
{
    // Qt holds back the resize event of a hidden widget until it is shown. With the container
    // exposed, each resize below is delivered at once.
    ASSERT_TRUE(screentest::showAndExpose(*container, QRect(0, 0, 300, 200)));
    auto* view = new QWidget;
    const Pinning pinning = createDefaultConstraints(view, container.get(), true, 8);
    EXPECT_TRUE(pinning.isActive());
    EXPECT_EQ(view->parentWidget(), container.get());
    // An inset of 8 on both sides: 300 - 16 = 284 and 200 - 16 = 184.
    EXPECT_EQ(view->geometry(), QRect(8, 8, 284, 184));
    container->resize(500, 120);
    EXPECT_EQ(view->geometry(), QRect(8, 8, 484, 104));

    // Made inactive: a child of the container, not moved by it.
    auto* loose = new QWidget;
    loose->setGeometry(1, 2, 30, 40);
    Pinning inactive = createDefaultConstraints(loose, container.get(), false, 8);
    EXPECT_FALSE(inactive.isActive());
    EXPECT_EQ(loose->parentWidget(), container.get());
    container->resize(320, 220);
    EXPECT_EQ(loose->geometry(), QRect(1, 2, 30, 40));
    // Activating applies the container's present size without waiting for another resize: 320 - 16
    // = 304 and 220 - 16 = 204.
    inactive.activate();
    EXPECT_EQ(loose->geometry(), QRect(8, 8, 304, 204));
    // Deactivating leaves the last geometry in place; a live pinning would give 384 by 284 after
    // the next resize.
    inactive.deactivate();
    container->resize(400, 300);
    EXPECT_EQ(loose->geometry(), QRect(8, 8, 304, 204));
}

TEST_F(ViewUtilitiesTest, AChainPlacesEachViewAfterThePreviousOne)
{
    QList<QWidget*> views;
    for (const int width : {40, 25, 60}) {
        auto* view = new QWidget(container.get());
        // All views start at x 0 with different widths, so a wrong order or a missed width shows
        // in the positions: 4, then 48, then 77.
        view->setGeometry(0, 10, width, 20);
        views.append(view);
    }
    createHorizontalChainConstraints(views, container.get(), 4);
    EXPECT_EQ(views[0]->x(), 4);
    EXPECT_EQ(views[1]->x(), 4 + 40 + 4);
    EXPECT_EQ(views[2]->x(), 4 + 40 + 4 + 25 + 4);
    EXPECT_EQ(views[2]->width(), 60);
    // An empty chain has no first view to place; the call only has to return.
    createHorizontalChainConstraints({}, container.get(), 4);
}

TEST_F(ViewUtilitiesTest, OnlyTheChosenCornersAreRounded)
{
    auto* view = new QWidget(container.get());
    view->setGeometry(0, 0, 100, 60);

    // Without a style nothing happens, and reading gives the defaults.
    roundCustomCorners(view, {CornerSide::topLeft}, 4);
    EXPECT_EQ(LayerStyle::of(view), nullptr);
    EXPECT_EQ(ibCornerRadius(view), 0);
    EXPECT_EQ(ibBorderWidth(view), 0);
    EXPECT_EQ(ibBorderColor(view), QColor(Qt::white));
    EXPECT_EQ(ibBackgroundColor(view), QColor(Qt::white));

    // The first setter attaches the style, where `of` gave null before.
    setIbBorderColor(view, OrvelColors::borderGray());
    ASSERT_NE(LayerStyle::of(view), nullptr);
    EXPECT_EQ(ibBorderColor(view), OrvelColors::borderGray());
    setIbBackgroundColor(view, OrvelColors::redCrl9());
    setIbCornerRadius(view, 10);

    roundCustomCorners(view, {CornerSide::topLeft, CornerSide::bottomRight}, 4);
    EXPECT_EQ(LayerStyle::of(view)->maskedCorners, 6);
    EXPECT_EQ(ibCornerRadius(view), 4);
    // An empty corner list changes nothing: the mask stays, and the 9 does not replace the radius
    // of 4.
    roundCustomCorners(view, {}, 9);
    EXPECT_EQ(LayerStyle::of(view)->maskedCorners, 6);
    EXPECT_EQ(ibCornerRadius(view), 4);

    // Drawn under the view: a square corner is filled, a rounded one is not.
    setIbCornerRadius(view, 12);
    const QImage image = view->grab().toImage();
    const double ratio = image.devicePixelRatio();
    // The grabbed image is in device pixels, so points are scaled by the ratio; (0, 0) needs no
    // scaling.
    EXPECT_EQ(image.pixelColor(QPoint(99, 0) * ratio), OrvelColors::redCrl9());
    EXPECT_NE(image.pixelColor(QPoint(0, 0)), OrvelColors::redCrl9());
    EXPECT_EQ(image.pixelColor(QPoint(50, 30) * ratio), OrvelColors::redCrl9());
}

TEST_F(ViewUtilitiesTest, ASolidImageIsOpaqueAndWholeOrNone)
{
    // Fractions are cut off, not rounded: 40.7 gives 40, where rounding would give 41.
    const auto image = drawRectangleOnImage(QRectF(0, 0, 40.7, 20.2), OrvelColors::yellowAccent1(), 4);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), QSize(40, 20));
    EXPECT_FALSE(image->hasAlphaChannel());
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(image->pixelColor(x, y), OrvelColors::yellowAccent1()) << x << "," << y;
    EXPECT_FALSE(drawRectangleOnImage(QRectF(0, 0, 0, 20), Qt::red, 4).has_value());
    // A height of 0.5 is cut to 0, so there is no image, just as with a width of 0.
    EXPECT_FALSE(drawRectangleOnImage(QRectF(0, 0, 40, 0.5), Qt::red, 4).has_value());
}

TEST_F(ViewUtilitiesTest, AReloadKeepsTheSelectedRow)
{
    QStandardItemModel model(6, 2);
    // On the stack although it has a parent: it is destroyed before the model and the container,
    // and leaves the container's child list as it goes.
    QTableView table(container.get());
    table.setModel(&model);
    table.setSelectionBehavior(QAbstractItemView::SelectRows);

    table.selectRow(3);
    EXPECT_EQ(reloadDataWithSelection(&table), 3);
    const auto rows = table.selectionModel()->selectedRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.front().row(), 3);

    table.clearSelection();
    EXPECT_EQ(reloadDataWithSelection(&table), std::nullopt);
    EXPECT_TRUE(table.selectionModel()->selectedRows().isEmpty());

    // In this mode selectRow adds to the selection instead of replacing it, so rows 1, 2 and 5 are
    // selected together.
    table.setSelectionMode(QAbstractItemView::MultiSelection);
    table.selectRow(1);
    table.selectRow(2);
    table.selectRow(5);
    deselectRows(&table, {5, 1});
    const auto left = table.selectionModel()->selectedRows();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.front().row(), 2);
}

TEST_F(ViewUtilitiesTest, TheDefaultScrollViewIsFramelessAndTopDown)
{
    std::unique_ptr<QScrollArea> scroll(createDefaultScrollView());
    EXPECT_EQ(scroll->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(scroll->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_NE(scroll->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    ASSERT_NE(scroll->widget(), nullptr);
    EXPECT_FALSE(scroll->widget()->autoFillBackground());
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
}

TEST_F(ViewUtilitiesTest, DrawsStyledViews)
{
    container->resize(260, 120);
    QPalette palette = container->palette();
    palette.setColor(QPalette::Window, OrvelColors::inactivePanelControl());
    container->setPalette(palette);
    container->setAutoFillBackground(true);
    auto* card = new QWidget(container.get());
    createDefaultConstraints(card, container.get(), true, 16);
    setIbBackgroundColor(card, OrvelColors::activePanelControl());
    setIbBorderColor(card, OrvelColors::borderGray());
    setIbBorderWidth(card, 1);
    setIbCornerRadius(card, 6);
    // Also replaces the radius of 6 set just before with 12.
    roundCustomCorners(card, {CornerSide::topLeft, CornerSide::bottomRight}, 12);
    ASSERT_TRUE(screentest::showAndExpose(*container, QRect(0, 0, 260, 120)));
    EXPECT_TRUE(screentest::saveScreen(*container, QStringLiteral("view-utilities")));
}
