// The older editor control cell and its P1/P2 assignment ring, on the display.

#include "UI/Common/Style/Constants.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Controllers/EditorPanel/Common/Views/AssignSelectView.h"
#include "UI/Controllers/EditorPanel/Common/Views/EditorControlView.h"
#include "UI/Common/Support/ValueObserver.h"

#include "App/UI/ScreenTestSupport.h"

#include <QHBoxLayout>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The cell gets no parent, so the returned pointer alone owns it. Tests that place a cell in a
// window build it directly with that window as its parent.
std::unique_ptr<EditorControlView> cellWith(const QString& id, const QString& title,
                                            EditorControlView::ValueMapper mapper = {})
{
    return std::make_unique<EditorControlView>(id, title, 64, OrvelColors::clrHalvorn(),
                                               ExpressionParameterUI::makeEmpty(), std::move(mapper));
}

// Gives null if the title view is of another class.
OrvelTextField* titleOf(const EditorControlView& cell)
{
    return qobject_cast<OrvelTextField*>(cell.getTitleLabelView());
}

// Looks at direct children only and leaves out hidden ones. isHidden() reads the widget's own
// flag, not whether its window is on the screen. The result can hold more rings than the one
// assignView() returns.
std::vector<AssignSelectView*> ringsOf(const QWidget& cell)
{
    std::vector<AssignSelectView*> rings;
    for (auto* ring : cell.findChildren<AssignSelectView*>(Qt::FindDirectChildrenOnly))
        if (!ring->isHidden())
            rings.push_back(ring);
    return rings;
}

// One object serves both interfaces, which report differently: a cell passes its ID, while a ring
// only says that it was pressed. Keeping the two records apart shows which path a press took.
struct RecordingDelegate : EditorControlViewDelegate, AssignSelectViewDelegate {
    void controlAssignSelected(const QString& id) override { selected.push_back(id); }
    void assignViewSelected() override { ++presses; }
    std::vector<QString> selected;
    int presses = 0;
};

// A plain widget filled with one colour, to paint cells and rings over.
class Backdrop : public QWidget {
public:
    explicit Backdrop(QColor fill) : colour(fill) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour); }

private:
    QColor colour;
};

// `over` seen through `top` at `alpha`.
QColor blended(const QColor& top, double alpha, const QColor& over)
{
    // Mixes each channel separately and rounds to the nearest integer: 50 at alpha 0.9 over 200
    // gives 45 + 20 = 65.
    auto mix = [&](int a, int b) { return static_cast<int>(std::lround(alpha * a + (1 - alpha) * b)); };
    return QColor(mix(top.red(), over.red()), mix(top.green(), over.green()), mix(top.blue(), over.blue()));
}

::testing::AssertionResult near(const QColor& actual, const QColor& expected, int tolerance = 2)
{
    // The tolerance applies to each channel, not to their sum; the default of 2 absorbs rounding
    // in the blending. The result carries both colour names, so a failed check prints them.
    if (std::abs(actual.red() - expected.red()) <= tolerance &&
        std::abs(actual.green() - expected.green()) <= tolerance &&
        std::abs(actual.blue() - expected.blue()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.name().toStdString() << " is not " << expected.name().toStdString();
}

} // namespace

TEST(EditorControlCell, TheTitleIsShownInCapitalsWithTwoShortForms)
{
    screentest::Application app;
    // A short form is used only when the whole title matches, whatever its case. A trailing " 2"
    // or a leading space is enough to miss it, and the title is then merely put in capitals, with
    // its spaces kept.
    const std::pair<const char*, const char*> titles[] = {
        {"glimmer gain", "GLIM. GAIN"},
        {"Glimmer Gain", "GLIM. GAIN"},
        {"gLiMmEr GaIN", "GLIM. GAIN"},
        {"shimmer level", "SHIM. LEVEL"},
        {"SHIMMER LEVEL", "SHIM. LEVEL"},
        {"GLIMMER GAIN 2", "GLIMMER GAIN 2"},
        {" glimmer gain", " GLIMMER GAIN"},
        {"Mix", "MIX"},
        {"", ""},
    };
    for (const auto& [given, shown] : titles) {
        SCOPED_TRACE(given);
        const auto cell = cellWith(QStringLiteral("3"), QString::fromUtf8(given));
        // title() keeps the text as given; capitals and short forms exist only in the label.
        EXPECT_EQ(cell->title(), QString::fromUtf8(given));
        EXPECT_EQ(titleOf(*cell)->text(), QString::fromUtf8(shown));
    }

    const auto cell = cellWith(QStringLiteral("3"), QStringLiteral("mix"));
    OrvelTextField* label = titleOf(*cell);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->font().family(), EditorControlView::defaultTitleFont().family());
    EXPECT_EQ(label->font().pointSizeF(), 12);
    EXPECT_FLOAT_EQ(label->kernValue(), 0.4f);
    EXPECT_NEAR(label->palette().color(QPalette::Text).alphaF(), 0.4, 0.01);
    // A later rename goes through the same shortening as the constructor's title.
    cell->updateName(QStringLiteral("shimmer level"));
    EXPECT_EQ(cell->title(), QStringLiteral("shimmer level"));
    EXPECT_EQ(label->text(), QStringLiteral("SHIM. LEVEL"));
    cell->setTitleLabelTextColor(Qt::white);
    // The comparison includes alpha, so the new colour must replace the default 0.4 opacity as
    // well.
    EXPECT_EQ(label->palette().color(QPalette::Text), QColor(Qt::white));

    // The observer replaces the mapper; the visibility part hides alone.
    auto mapped = cellWith(QStringLiteral("3"), QStringLiteral("mix"), [](qint64 v) { return QString::number(v); });
    // The mapper must be seen here first, or its absence after the observer is set would prove
    // nothing.
    ASSERT_TRUE(mapped->valueMapper());
    mapped->setValueObserver(std::make_shared<ValueObserver>(nullptr));
    EXPECT_FALSE(mapped->valueMapper());
    EXPECT_TRUE(mapped->valueObserver());
    // True hides the value part and false shows it again; the title label is not touched by the
    // hiding.
    mapped->setVisibility(true);
    EXPECT_TRUE(mapped->visibilityView()->isHidden());
    EXPECT_FALSE(titleOf(*mapped)->isHidden());
    mapped->setVisibility(false);
    EXPECT_FALSE(mapped->visibilityView()->isHidden());
    mapped->updateCurrentValue(12);
    EXPECT_EQ(mapped->currentValue(), 12);
    EXPECT_EQ(mapped->assignTag(), 0);
    EXPECT_EQ(mapped->activeColor(), OrvelColors::clrHalvorn());
}

TEST(EditorControlCell, TheRingNumbersOnlyTheTwoAssignableIds)
{
    screentest::Application app;
    // IDs are compared as whole strings, with no trimming and no reading as numbers, so a leading
    // zero or a stray space gives 0, the number for a cell that is neither parameter.
    const std::pair<QString, qint64> ids[] = {
        {Constants::SpecificID::legacyAssignParams::parameter1, 1},
        {Constants::SpecificID::legacyAssignParams::parameter2, 2},
        {QStringLiteral("09"), 0},
        {QStringLiteral(" 9"), 0},
        {QStringLiteral("16 "), 0},
        {QString(), 0},
        {QStringLiteral("3"), 0},
    };
    for (const auto& [id, number] : ids) {
        SCOPED_TRACE(id.toStdString());
        const auto cell = cellWith(id, QStringLiteral("gain"));
        // A ring is created even when the ID is not assignable; it then carries the number 0.
        cell->setupAssignState();
        ASSERT_TRUE(cell->assignView());
        EXPECT_EQ(cell->assignView()->paramNumber(), number);
        EXPECT_EQ(cell->assignView()->activeColor(), OrvelColors::clrHalvorn());
    }
}

TEST(EditorControlCell, RingsComeAndGo)
{
    screentest::Application app;
    ASSERT_TRUE(app.hasGui());
    const auto cell = cellWith(QStringLiteral("9"), QStringLiteral("gain"));
    ASSERT_TRUE(screentest::showAndExpose(*cell, QRect(100, 100, 200, 80)));
    // Nothing shown: removing is harmless, twice too.
    cell->removeAssignView();
    cell->removeAssignView();
    EXPECT_FALSE(cell->assignView());

    cell->setupAssignState();
    AssignSelectView* first = cell->assignView();
    // A second setup without a removal does not reuse the first ring. The cell now holds the new
    // one, and the first remains as a child that removeAssignView() no longer reaches.
    cell->setupAssignState();
    AssignSelectView* second = cell->assignView();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    // Both in the cell, only the second held; each covers the whole cell.
    EXPECT_EQ(ringsOf(*cell).size(), 2u);
    EXPECT_EQ(second->geometry(), cell->rect());
    // The ring is centred with the half pixel dropped: (200 - 29) / 2 is 85 and (80 - 29) / 2 is
    // 25.
    EXPECT_EQ(second->ring()->geometry(), QRect(85, 25, 29, 29));
    // The held ring's view must follow the cell's size, since the view covers the whole cell.
    cell->resize(240, 90);
    EXPECT_EQ(second->geometry(), cell->rect());

    cell->removeAssignView();
    EXPECT_FALSE(cell->assignView());
    cell->removeAssignView();
    // Removed rings are deleted through the event loop, so the pending deletions are carried out
    // by hand before counting. `first` is left, as the second removal found nothing held.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ringsOf(*cell), std::vector<AssignSelectView*>{first});
}

TEST(AssignRing, LooksTheSameForAnyColourAndNumberAndStaysCentred)
{
    screentest::Application app;
    ASSERT_TRUE(app.hasGui());
    const QColor ground(Qt::white);
    Backdrop host(ground);
    ASSERT_TRUE(screentest::showAndExpose(host, QRect(100, 100, 200, 80)));
    // Takes a picture of the host with one ring on it, then hides that ring so that the next
    // picture does not contain it.
    auto look = [&](AssignSelectView& ring) {
        ring.setParent(&host);
        ring.setGeometry(host.rect());
        ring.show();
        const QImage image = host.grab().toImage();
        ring.hide();
        return image;
    };
    // The rings live on the stack but become children of `host`. Being declared after it, they are
    // destroyed first and leave its child list, so the host does not try to delete them.
    AssignSelectView red(QColor(Qt::red), 1);
    AssignSelectView plain;
    AssignSelectView other(QColor(QStringLiteral("#4077B6")), 2);
    const QImage picture = look(red);
    // Whole pictures are compared, so neither the colour nor the number passed in may change a
    // single pixel.
    EXPECT_EQ(picture, look(plain));
    EXPECT_EQ(picture, look(other));

    // The ring: 29 x 29, centred; the panel fills the view.
    EXPECT_EQ(red.ring()->geometry(), QRect(85, 25, 29, 29));
    const QColor fill = OrvelColors::activePanelControl();
    const QColor border = OrvelColors::borderGray();
    EXPECT_TRUE(near(picture.pixelColor(100, 40), fill)) << "the ring's middle";
    // Edge pixels can be mixed with their neighbours by smoothing, so this check and the corner
    // check allow far more than the usual 2.
    EXPECT_TRUE(near(picture.pixelColor(100, 25), border, 40)) << "the ring's edge";
    // The panel is drawn at 0.9 opacity, so the expected colour includes a tenth of the white
    // behind it.
    EXPECT_TRUE(near(picture.pixelColor(10, 10), blended(fill, 0.9, ground))) << "the panel near a corner";
    EXPECT_TRUE(near(picture.pixelColor(190, 70), blended(fill, 0.9, ground))) << "the panel near a corner";
    EXPECT_TRUE(near(picture.pixelColor(0, 40), blended(border, 0.9, ground), 6)) << "the panel's border";
    // The panel's corners are rounded: the very corner shows the ground.
    EXPECT_TRUE(near(picture.pixelColor(0, 0), ground, 60));

    plain.show();
    plain.resize(300, 121);
    EXPECT_EQ(plain.ring()->size(), QSize(29, 29));
    // The odd height divides evenly: the ring's top is (121 - 29) / 2 = 46, and its centre is
    // (149, 60), the same as that of the whole view.
    EXPECT_EQ(plain.ring()->geometry().center(), QRect(0, 0, 300, 121).center());
}

TEST(AssignRing, APressReachesTheDelegateOnceAndTheCellsDelegateWithItsId)
{
    screentest::Application app;
    ASSERT_TRUE(app.hasGui());
    Backdrop window(OrvelColors::accent2());
    auto* cell = new EditorControlView(QStringLiteral("16"), QStringLiteral("level"), 0, OrvelColors::clrHalvorn(),
                                       nullptr, {}, &window);
    cell->setGeometry(20, 20, 200, 80);
    ASSERT_TRUE(screentest::showAndExpose(window, QRect(100, 100, 240, 120)));

    RecordingDelegate receiver;
    cell->setupAssignState();
    AssignSelectView* ring = cell->assignView();
    ASSERT_TRUE(ring);
    // Without a delegate of the cell: nothing, wherever the press lands.
    const QPoint centre = cell->mapTo(&window, cell->rect().center());
    const QPoint corner = cell->mapTo(&window, QPoint(3, 3));
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, centre);
    EXPECT_TRUE(receiver.selected.empty());

    cell->setDelegate(&receiver);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(receiver.selected, std::vector<QString>{QStringLiteral("16")});
    // A press near the corner, far from the 29-pixel ring, counts the same, because the whole view
    // takes presses.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, corner);
    EXPECT_EQ(receiver.selected, (std::vector<QString>{QStringLiteral("16"), QStringLiteral("16")}));

    // The ring's own delegate: one call a press; none without it.
    AssignSelectView lone;
    // This ring is never shown, so the clicks are sent straight to the widget and not through a
    // window.
    lone.resize(60, 60);
    QTest::mouseClick(&lone, Qt::LeftButton, {}, QPoint(30, 30));
    lone.setDelegate(&receiver);
    QTest::mouseClick(&lone, Qt::LeftButton, {}, QPoint(30, 30));
    QTest::mouseClick(&lone, Qt::LeftButton, {}, QPoint(2, 58));
    // Three clicks were made, but the first came before the delegate was set and is not counted.
    EXPECT_EQ(receiver.presses, 2);

    // A delegate may take the ring off from within the press.
    struct Remover : EditorControlViewDelegate {
        EditorControlView* cell = nullptr;
        int calls = 0;
        void controlAssignSelected(const QString&) override
        {
            ++calls;
            // This runs while the ring is still handling its own press. The ring must therefore
            // survive until that handler has returned, which is why its deletion is deferred and
            // carried out by the test further down.
            cell->removeAssignView();
        }
    } remover;
    remover.cell = cell;
    cell->setDelegate(&remover);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(remover.calls, 1);
    EXPECT_FALSE(cell->assignView());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ringsOf(*cell).empty());
    // With the ring gone, a press at the same place no longer reaches the delegate, so the count
    // stays at 1.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(remover.calls, 1);
}

// Two cells as a deriving cell fills them, value under the title, the
// second marked as the P1 parameter.
TEST(EditorControlCell, PictureOfACellWithItsRing)
{
    screentest::Application app;
    ASSERT_TRUE(app.hasGui());
    Backdrop panel(OrvelColors::accent2());
    auto* row = new QHBoxLayout(&panel);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(16);
    // Adds a value field inside the cell's visibility part, so that hiding this part would hide
    // the value and leave the title. The cell belongs to `panel`, and the layout sets its
    // position.
    auto addCell = [&](const QString& id, const QString& title, const QString& value) {
        auto* cell = new EditorControlView(id, title, 0, OrvelColors::clrHalvorn(), nullptr, {}, &panel);
        cell->setFixedSize(120, 80);
        auto* text = new OrvelTextField(cell->visibilityView());
        text->setupAsStaticField();
        text->setAlignment(Qt::AlignCenter);
        text->setFont(EditorControlView::defaultValueFont());
        // The palette is copied, changed and set again, so the field's other colours are kept.
        QPalette colours = text->palette();
        colours.setColor(QPalette::Text, EditorControlView::defaultValueColor());
        text->setPalette(colours);
        text->setStringValue(value);
        auto* column = new QHBoxLayout(cell->visibilityView());
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(text);
        row->addWidget(cell);
        return cell;
    };
    addCell(QStringLiteral("3"), QStringLiteral("glimmer gain"), QStringLiteral("6.5 dB"));
    EditorControlView* assignable = addCell(QStringLiteral("9"), QStringLiteral("shimmer level"), QStringLiteral("42"));
    // The ring is added before the layout has placed the cell; it gets its final size when the
    // cell does.
    assignable->setupAssignState();
    // The window fits its content exactly: three gaps of 16 and two cells of 120 make 288, and 12
    // + 80 + 12 makes 104.
    ASSERT_TRUE(screentest::showAndExpose(panel, QRect(100, 100, 288, 104)));
    EXPECT_EQ(titleOf(*assignable)->text(), QStringLiteral("SHIM. LEVEL"));
    EXPECT_TRUE(screentest::saveScreen(panel, QStringLiteral("control-cell-assign")));
}
