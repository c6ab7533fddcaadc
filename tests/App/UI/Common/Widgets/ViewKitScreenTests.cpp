/*
 * Checks the smaller view pieces one by one, from anchors, engine tags and logo plates to tab
 * rows, the loading overlay, the progress bar and factory-made labels, then lays most of them out
 * in one saved picture. The fixture only keeps the application alive, and each test builds its own
 * widgets. Much of what is checked is geometry or visibility, which settles only after a show, a
 * layout or a queued event, so the order of those calls matters. Colours are read from a widget's
 * palette or from the style attached to it, which may be absent.
 */
#include "UI/Common/Widgets/AnchoredView.h"
#include "UI/Common/Models/EngineView.h"
#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Widgets/LoaderOverlayView.h"

#include <QVariantAnimation>
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Widgets/PedalLogoView.h"
#include "UI/Common/Widgets/TabButton.h"

#include "App/UI/ScreenTestSupport.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSet>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

class ViewKit : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(app.hasGui()); }
    screentest::Application app;
};

QColor textColorOf(const OrvelTextField* field) { return field->palette().color(QPalette::Text); }

// ---- anchored layer and view ----

TEST_F(ViewKit, AnchoredLayerKeepsItsChosenAnchor)
{
    AnchoredLayer layer;
    // Anchors count y upwards: (0, 1) is the top left corner, as the comparison with
    // topLeftAnchor() below confirms.
    EXPECT_EQ(layer.anchorPoint(), QPointF(0, 1));
    layer.customAnchorPoint = AnchorPoints::centerAnchor();
    // A custom anchor wins over a later assignment: (0, 0) is asked for here, and the layer stays
    // at (0.5, 0.5).
    layer.setAnchorPoint(QPointF(0, 0));
    EXPECT_EQ(layer.anchorPoint(), QPointF(0.5, 0.5));
    EXPECT_EQ(layer.realAnchorPoint(), QPointF(0.5, 0.5));
    const AnchoredLayer copy = AnchoredLayer();
    EXPECT_EQ(copy.anchorPoint(), AnchorPoints::topLeftAnchor());

    // The view's anchor reaches the layer at the next layout, whatever it assigns.
    std::unique_ptr<AnchoredView> view(AnchoredView::anchoredTo(AnchorPoints::centerAnchor()));
    EXPECT_EQ(view->geometry(), QRect(0, 0, 0, 0));
    EXPECT_EQ(view->anchorPoint(), QPointF(0.5, 0.5));
    ASSERT_TRUE(screentest::showAndExpose(*view, QRect(0, 0, 40, 20)));
    EXPECT_EQ(view->layer().realAnchorPoint(), QPointF(0.5, 0.5));
    // Half of 40 by 20 is (20, 10), now in view coordinates, where y counts downwards.
    EXPECT_EQ(view->anchorInView(), QPointF(20, 10));
    view->setAnchorPoint(AnchorPoints::topRightAnchor());
    // Still the old point, because the new anchor waits for the next layout.
    EXPECT_EQ(view->anchorInView(), QPointF(20, 10));
    view->resize(40, 30);
    // Delivers a resize event that may still be queued, so the check below need not wait for the
    // event loop. The top right corner of the view, now 40 by 30, is (40, 0).
    QCoreApplication::sendPostedEvents(view.get(), QEvent::Resize);
    EXPECT_EQ(view->anchorInView(), QPointF(40, 0));
}

// ---- engine ----

TEST_F(ViewKit, UIEngineComparesValuesButCountsByIdentity)
{
    UIEngine a(QStringLiteral("S"), QStringLiteral("Studio"), 3, QColor(10, 20, 30));
    UIEngine b(QStringLiteral("S"), QStringLiteral("Studio"), 3, QColor(10, 20, 30));
    UIEngine c(QStringLiteral("S"), QStringLiteral("Studio"), 3, QColor(10, 20, 31));
    EXPECT_TRUE(a.isEqualTo(b));
    // One step of blue, 31 against 30, is enough to make two engines differ.
    EXPECT_FALSE(a.isEqualTo(c));
    // Containers of pointers compare addresses, so `a` and `b` count as two although their values
    // match. Code that looks for an equal engine has to call isEqualTo() itself.
    const QSet<UIEngine*> set{&a, &b};
    EXPECT_EQ(set.size(), 2);
    const QList<UIEngine*> list{&a};
    EXPECT_FALSE(list.contains(&b));
}

TEST_F(ViewKit, EngineTagShowsTheTitleOrFoldsToAGreyBar)
{
    EngineView tag;
    EXPECT_EQ(tag.size(), QSize(23, 23));
    tag.updateEngine(QStringLiteral("studio"), OrvelColors::greenCrl10());
    EXPECT_EQ(tag.engineLabel()->text(), QStringLiteral("STUDIO"));
    EXPECT_EQ(textColorOf(tag.engineLabel()), OrvelColors::greenCrl10());
    EXPECT_EQ(tag.size(), QSize(23, 23));
    // The box sits 2 pixels inside the tag on each side: 23 - 2 * 2 = 19.
    EXPECT_EQ(tag.box()->geometry(), QRect(2, 2, 19, 19));
    EXPECT_EQ(tag.container()->geometry(), QRect(0, 0, 23, 23));

    tag.updateEngine(QString(), OrvelColors::redCrl9());
    // Without a title the tag keeps its height but shrinks to a bar 1 pixel wide, grey whatever
    // colour is passed in.
    EXPECT_EQ(tag.size(), QSize(1, 23));
    // The next line dereferences the style, so a missing one has to end the test here.
    ASSERT_TRUE(LayerStyle::of(&tag));
    EXPECT_EQ(LayerStyle::of(&tag)->backgroundColor, OrvelColors::borderGray());

    tag.updateEngine(QStringLiteral("r"), OrvelColors::redCrl9());
    EXPECT_EQ(tag.size(), QSize(23, 23));
    // The background is set to a fully transparent colour here, not left without a value, so
    // reading its alpha is valid.
    EXPECT_EQ(LayerStyle::of(&tag)->backgroundColor->alpha(), 0);

    // A changed build size holds only until the first update.
    const QSizeF saved = EngineView::engineSize;
    // engineSize is shared by all tags and read while one is built. It is put back before any
    // check, so the other tests do not see 30 by 30.
    EngineView::engineSize = QSizeF(30, 30);
    EngineView large;
    EngineView::engineSize = saved;
    EXPECT_EQ(large.size(), QSize(30, 30));
    large.updateEngine(QStringLiteral("S"), Qt::white);
    EXPECT_EQ(large.size(), QSize(23, 23));
}

// ---- logo plate ----

TEST_F(ViewKit, LogoPlateTakesTheModelsLogoAndColour)
{
    PedalLogoView logo;
    EXPECT_TRUE(logo.logoImageView()->image().isNull());
    // No style is attached to the plate until a model with a logo has been set.
    EXPECT_FALSE(LayerStyle::of(logo.borderView()));
    // Models that have no logo, and the raw number 15, leave a new plate as it was: no image name
    // and no style.
    for (UIPedalType none :
         {UIPedalType::tivik, UIPedalType::wendlePlus, UIPedalType::undefined, static_cast<UIPedalType>(15)}) {
        logo.setupUI(none);
        EXPECT_TRUE(logo.imageName().isEmpty());
        EXPECT_FALSE(LayerStyle::of(logo.borderView()));
    }

    logo.setupUI(UIPedalType::halvorn);
    EXPECT_EQ(logo.imageName(), QStringLiteral("logo-halvorn"));
    EXPECT_EQ(ibBackgroundColor(logo.borderView()), OrvelColors::clrHalvorn());
    EXPECT_EQ(ibCornerRadius(logo.borderView()), 2);
    EXPECT_FALSE(logo.logoImageView()->image().isNull());

    // A model outside the table keeps the previous logo.
    logo.setupUI(UIPedalType::tivik);
    EXPECT_EQ(logo.imageName(), QStringLiteral("logo-halvorn"));
    logo.setupUI(UIPedalType::parrowJQ);
    // The image name does not follow the enumerator's name: parrowJQ shows logo-1802 on the parrow
    // colour.
    EXPECT_EQ(logo.imageName(), QStringLiteral("logo-1802"));
    EXPECT_EQ(ibBackgroundColor(logo.borderView()), OrvelColors::PedalColors::parrowColor());
}

TEST_F(ViewKit, LogoPlateSizeAndMargins)
{
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* logo = new PedalLogoView;
    layout->addWidget(logo);
    logo->setupUI(UIPedalType::cendral);
    // Fixes the width only; std::nullopt leaves the height to the layout, which stretches it to
    // fill most of the 120 pixels of the host.
    logo->setSize(40, std::nullopt);
    ASSERT_TRUE(screentest::showAndExpose(host, QRect(0, 0, 300, 120)));
    EXPECT_EQ(logo->width(), 40);
    EXPECT_GT(logo->height(), 40);
    EXPECT_EQ(logo->borderView()->geometry(), logo->rect());
    const QRect image = logo->logoImageView()->geometry();
    EXPECT_GE(image.left(), 6);
    // QRect::right() is left + width - 1, so 1 is added to get the true edge before the margin of
    // 6 is compared.
    EXPECT_LE(image.right() + 1, logo->width() - 6);
    // Centres are whole pixels, so an odd and an even height can differ by 1.
    EXPECT_NEAR(image.center().y(), logo->rect().center().y(), 1);

    // Giving neither size also releases the width of 40 that was fixed before.
    logo->setSize(std::nullopt, std::nullopt);
    // Lays out at once; otherwise the new width would appear only when the event loop handled the
    // layout request.
    layout->activate();
    EXPECT_GT(logo->width(), 40);
    const QRect wide = logo->logoImageView()->geometry();
    EXPECT_GE(wide.left(), 6);
    EXPECT_LE(wide.right() + 1, logo->width() - 6);
    EXPECT_NEAR(wide.center().x(), logo->rect().center().x(), 1);
}

// ---- tab buttons ----

TEST_F(ViewKit, TabRowSelectsByNumber)
{
    // Declared before its buttons, so it is destroyed after them. A button leaves its row when it
    // is destroyed, and the row must still exist then.
    TabButtonOutletCollection row;
    EXPECT_FALSE(row.getSelectedId());

    TabButton library, backups, other;
    library.setId(0);
    backups.setId(1);
    other.setId(2);
    for (TabButton* button : {&library, &backups, &other}) {
        // Joining the same row twice must not list the button twice, so the count below is 3 and
        // not 6.
        button->setContainer(&row);
        button->setContainer(&row);
    }
    EXPECT_EQ(row.tabButtons().size(), 3);
    EXPECT_FALSE(row.getSelectedId());

    row.selectButton(1);
    EXPECT_FALSE(library.selected());
    EXPECT_TRUE(backups.selected());
    EXPECT_EQ(row.getSelectedId(), 1);
    EXPECT_EQ(LayerStyle::of(&backups)->backgroundColor, OrvelColors::yellowAccent1());
    EXPECT_EQ(backups.contentTintColor(), OrvelColors::accent2());
    EXPECT_EQ(library.contentTintColor(), OrvelColors::disabledTextColor());
    // An unselected button has a style, but no background colour in it.
    EXPECT_FALSE(LayerStyle::of(&library)->backgroundColor);

    // A new selection colour shows at once when selected, on the next selection otherwise.
    backups.setSelectColor(OrvelColors::greenCrl10());
    EXPECT_EQ(LayerStyle::of(&backups)->backgroundColor, OrvelColors::greenCrl10());
    library.setSelectColor(OrvelColors::redCrl9());
    EXPECT_FALSE(LayerStyle::of(&library)->backgroundColor);

    // No button has the number 7, and that clears the selection instead of keeping button 1.
    row.selectButton(7);
    EXPECT_FALSE(row.getSelectedId());
    for (TabButton* button : {&library, &backups, &other})
        EXPECT_FALSE(button->selected());

    row.selectButton(0);
    // The red given while the button was unselected was kept, and shows now that it is selected.
    EXPECT_EQ(LayerStyle::of(&library)->backgroundColor, OrvelColors::redCrl9());
}

TEST_F(ViewKit, TabRowWithDuplicateIds)
{
    TabButtonOutletCollection row;
    TabButton first, second;
    first.setId(4);
    second.setId(4);
    first.setContainer(&row);
    second.setContainer(&row);
    // Selecting reaches every button with the number, so both light up, whereas setEnable() below
    // changes just one of them.
    row.selectButton(4);
    EXPECT_TRUE(first.selected());
    EXPECT_TRUE(second.selected());
    EXPECT_EQ(row.getSelectedId(), 4);
    row.setEnable(4, false);
    // The sum says that exactly one button is still enabled, without fixing which one.
    EXPECT_EQ(static_cast<int>(first.isEnabled()) + static_cast<int>(second.isEnabled()), 1);
    // An unknown number changes nothing, so the sum stays at 1.
    row.setEnable(9, false);
    EXPECT_EQ(static_cast<int>(first.isEnabled()) + static_cast<int>(second.isEnabled()), 1);
    {
        // Lives only inside this block: the row counts 3 buttons while it exists and 2 after its
        // destructor has run.
        TabButton gone;
        gone.setContainer(&row);
        EXPECT_EQ(row.tabButtons().size(), 3);
    }
    EXPECT_EQ(row.tabButtons().size(), 2);
}

// ---- loader, progress, factory ----

TEST_F(ViewKit, LoaderOverlayCoversItsContainerAndShowsOnTheNextTurn)
{
    QWidget list;
    list.resize(200, 150);
    auto* earlier = new QLabel(QStringLiteral("rows"), &list);
    LoaderOverlayView* overlay = new LoaderOverlayView;
    EXPECT_TRUE(overlay->progressIndicator()->isAnimating());
    EXPECT_EQ(overlay->progressIndicator()->size(), QSize(24, 24));
    overlay->setupInto(&list);
    EXPECT_EQ(overlay->parentWidget(), &list);
    EXPECT_TRUE(overlay->isHidden());
    EXPECT_EQ(overlay->geometry(), list.rect());
    // Qt draws later siblings over earlier ones, so the overlay has to come after the rows to
    // cover them.
    EXPECT_GT(list.children().indexOf(overlay), list.children().indexOf(earlier));

    ASSERT_TRUE(screentest::showAndExpose(list, QRect(0, 0, 200, 150)));
    overlay->setShown(true);
    // Still hidden, because setShown() only queues the change; processEvents() then carries it
    // out.
    EXPECT_TRUE(overlay->isHidden());
    QCoreApplication::processEvents();
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_TRUE(overlay->progressIndicator()->isAnimating());
    EXPECT_EQ(overlay->progressIndicator()->geometry().center(), overlay->rect().center());

    overlay->setShown(false);
    // A repeated hide ends in the same state as a single one.
    overlay->setShown(false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(overlay->isHidden());
    EXPECT_FALSE(overlay->progressIndicator()->isAnimating());

    // From another thread the calls keep their order.
    std::thread worker([overlay] {
        overlay->setShown(true);
        overlay->setShown(false);
        overlay->setShown(true);
    });
    // After the join all three requests are queued, and one processEvents() runs them in order.
    // Show, hide, show must end visible; if the hide ran last, the overlay would be hidden.
    worker.join();
    QCoreApplication::processEvents();
    EXPECT_TRUE(overlay->isVisible());
    list.resize(260, 90);
    // The overlay follows a new size of its container without another setupInto().
    EXPECT_EQ(overlay->geometry(), list.rect());
}

// A spinner turns only while it is on screen: hidden, its animation's timer
// (which ticks at the frame rate) rests, and it turns again once shown.
TEST_F(ViewKit, ASpinnerTurnsOnlyWhileOnScreen)
{
    // isAnimating() tells whether the spinner is meant to turn, and this tells whether its timer
    // really runs. The two differ while the spinner is hidden, which is what the test is about.
    const auto running = [](const SpinningIndicator* spinner) {
        return spinner->animation()->state() == QAbstractAnimation::Running;
    };
    // An overlay made and never shown, as each list has one.
    LoaderOverlayView unshown;
    EXPECT_TRUE(unshown.progressIndicator()->isAnimating());
    EXPECT_FALSE(running(unshown.progressIndicator()));

    QWidget box;
    box.resize(60, 60);
    auto* spinner = new SpinningIndicator(&box);
    spinner->move(18, 18);
    spinner->startAnimation();
    // Started but not yet shown: the wish is noted and the timer waits.
    EXPECT_FALSE(running(spinner));
    ASSERT_TRUE(screentest::showAndExpose(box, QRect(0, 0, 60, 60)));
    EXPECT_TRUE(running(spinner));
    ASSERT_TRUE(screentest::saveScreen(box, QStringLiteral("spinner-on-screen")));
    spinner->hide();
    EXPECT_FALSE(running(spinner));
    EXPECT_TRUE(spinner->isAnimating()) << "it still turns once shown again";
    spinner->show();
    EXPECT_TRUE(running(spinner));
    spinner->stopAnimation();
    // Hiding and showing after a stop must not restart the timer, since only a spinner that is
    // meant to turn resumes.
    spinner->hide();
    spinner->show();
    EXPECT_FALSE(running(spinner));
    EXPECT_FALSE(spinner->isAnimating());
}

TEST_F(ViewKit, ProgressFillIsAPercentageOfTheWidth)
{
    const QRectF bounds(0, 0, 200, 20);
    struct Case {
        double percent;
        double width;
    };
    for (const Case& c : {Case{0, 0}, Case{50, 100}, Case{100, 200}, Case{150, 300}}) {
        // The width is percent / 100 of the bounds, so 50 of 200 gives 100. It is not capped: 150
        // gives 300, wider than the bar itself.
        const QRectF fill = OrvelProgressIndicator::fillRect(bounds, c.percent);
        EXPECT_DOUBLE_EQ(fill.width(), c.width) << c.percent;
        // The fill is a strip 6 pixels high, centred in the height of 20: (20 - 6) / 2 = 7, and 7
        // + 6 = 13.
        EXPECT_DOUBLE_EQ(fill.top(), 7);
        EXPECT_DOUBLE_EQ(fill.bottom(), 13);
    }

    // Drawn: rows 7 to 12 are yellow in the middle, rows 6 and 13 are not.
    OrvelProgressIndicator bar;
    bar.setRange(0, 100);
    bar.setValue(50);
    bar.resize(200, 20);
    // grab() paints the bar into an image without showing it. At 50 percent of 200 the fill ends
    // at x = 100, so x 50 lies inside it and x 150 outside. The bottom edge 13 is exclusive, which
    // makes 12 the last yellow row.
    const QImage drawn = bar.grab().toImage();
    const QColor fill = OrvelColors::yellowAccent1();
    EXPECT_EQ(drawn.pixelColor(50, 7).rgb(), fill.rgb());
    EXPECT_EQ(drawn.pixelColor(50, 12).rgb(), fill.rgb());
    EXPECT_NE(drawn.pixelColor(50, 6).rgb(), fill.rgb());
    EXPECT_NE(drawn.pixelColor(50, 13).rgb(), fill.rgb());
    EXPECT_NE(drawn.pixelColor(150, 10).rgb(), fill.rgb());
}

TEST_F(ViewKit, FactoryMakesTheClearLabelAndTheEngineChip)
{
    // The factory returns a text field that behaves like a label: it cannot be edited or focused,
    // and mouse events pass through to whatever lies beneath.
    std::unique_ptr<OrvelTextField> label(CommonViewFactory::createClearLabel());
    EXPECT_TRUE(label->isReadOnly());
    EXPECT_FALSE(label->hasFrame());
    EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(label->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(textColorOf(label.get()), OrvelColors::defaultTextColor());
    EXPECT_FLOAT_EQ(label->kernValue(), 0.7f);
    EXPECT_EQ(label->font().pointSizeF(), 14);

    auto [container, chip] = CommonViewFactory::Preset::createPresetEngineContainer();
    // Only the container is owned here. The chip is its child and is deleted with it, so a second
    // owner would delete it twice.
    std::unique_ptr<QWidget> owner(container);
    // Showing it runs the layout, without which the chip's position would not be settled yet.
    container->show();
    EXPECT_EQ(container->size(), QSize(20, 20));
    EXPECT_EQ(ibBorderColor(container), OrvelColors::borderGray());
    EXPECT_EQ(ibBorderWidth(container), 1);
    EXPECT_EQ(ibCornerRadius(container), 2);
    EXPECT_EQ(chip->parentWidget(), container);
    EXPECT_TRUE(chip->text().isEmpty());
    EXPECT_EQ(chip->geometry().center(), container->rect().center());
    EXPECT_EQ(CommonViewFactory::Preset::engineSize, 20);
}

// ---- the kit together ----

TEST_F(ViewKit, KitPicture)
{
    QWidget window;
    window.setObjectName(QStringLiteral("viewKit"));
    LayerStyle::ensure(&window).backgroundColor = OrvelColors::inactivePanelControl();
    auto* grid = new QVBoxLayout(&window);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setSpacing(14);

    auto* tags = new QHBoxLayout;
    // The table holds addresses, which works because the colour functions return references. The
    // lower-case titles come out as capitals, and the empty one puts the folded grey bar between
    // the tags.
    const std::pair<const char*, const QColor*> engines[] = {{"s", &OrvelColors::greenCrl10()},
                                                             {"r", &OrvelColors::redCrl9()},
                                                             {"", &OrvelColors::yellowAccent1()},
                                                             {"b", &OrvelColors::yellowAccent1()}};
    for (const auto& [title, color] : engines) {
        auto* tag = new EngineView;
        tag->updateEngine(QString::fromLatin1(title), *color);
        tags->addWidget(tag);
    }
    auto [chip, chipLabel] = CommonViewFactory::Preset::createPresetEngineContainer();
    chipLabel->setText(QStringLiteral("C"));
    QPalette chipText = chipLabel->palette();
    // Changes one role in a copy of the label's palette, so the other colours stay as the factory
    // set them.
    chipText.setColor(QPalette::Text, OrvelColors::PedalColors::cendralColor());
    chipLabel->setPalette(chipText);
    tags->addWidget(chip);
    OrvelTextField* caption = CommonViewFactory::createClearLabel();
    caption->setStringValue(QStringLiteral("Studio"));
    tags->addWidget(caption);
    tags->addStretch();
    grid->addLayout(tags);

    auto* logos = new QHBoxLayout;
    for (UIPedalType type : {UIPedalType::parrow, UIPedalType::cendral, UIPedalType::halvorn, UIPedalType::tessaly,
                             UIPedalType::parrowJQ}) {
        auto* logo = new PedalLogoView;
        logo->setupUI(type);
        logo->setSize(96, 28);
        logos->addWidget(logo);
    }
    logos->addStretch();
    grid->addLayout(logos);

    auto* tabs = new QHBoxLayout;
    auto* row = new TabButtonOutletCollection(&window);
    int id = 0;
    for (const char* title : {"LIBRARY", "BACKUPS"}) {
        auto* tab = new TabButton;
        // LIBRARY gets 0 and BACKUPS 1, so selectButton(0) below lights LIBRARY.
        tab->setId(id++);
        tab->setStringValue(QString::fromLatin1(title));
        tab->setFixedSize(120, 30);
        tab->setContainer(row);
        tabs->addWidget(tab);
    }
    row->selectButton(0);
    tabs->addStretch();
    grid->addLayout(tabs);

    // Shows the bar empty, half full and full, at the same height of 20 as in the fill test.
    for (int value : {0, 50, 100}) {
        auto* bar = new OrvelProgressIndicator;
        bar->setRange(0, 100);
        bar->setValue(value);
        bar->setFixedHeight(20);
        grid->addWidget(bar);
    }

    auto* list = new QWidget;
    list->setFixedHeight(90);
    LayerStyle::ensure(list).backgroundColor = OrvelColors::activePanelControl();
    auto* overlay = new LoaderOverlayView;
    overlay->setupInto(list);
    grid->addWidget(list);

    ASSERT_TRUE(screentest::showAndExpose(window, QRect(20, 20, 640, 380)));
    // The overlay is shown after the window is up, and the queued change needs the processEvents()
    // below, or the picture would be taken without it.
    overlay->setShown(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(row->getSelectedId(), 0);
    ASSERT_TRUE(screentest::saveScreen(window, QStringLiteral("view-kit")));
}

} // namespace
