// The editor's rotary knob, its ring and entry field, the stepped knob and the
// slider, bound through the real bridge to control nodes whose hooks record
// what reaches them; offscreen.

#include "KnobControlsSupport.h"

#include "UI/Controllers/EditorPanel/EditorControls/RadialSliderControl/AssignType.h"
#include "UI/Controllers/EditorPanel/EditorControls/RadialSliderControl/KnobParts.h"
#include "UI/Controllers/EditorPanel/EditorControls/RadialSliderControl/KnobContainer.h"
#include "UI/Controllers/EditorPanel/EditorControls/RadialSliderControl/KnobTextFields.h"
#include "UI/Controllers/EditorPanel/EditorControls/RadialSliderControl/RadialSliderControlView.h"
#include "UI/Controllers/EditorPanel/EditorControls/Slider/Slider.h"
#include "UI/Controllers/EditorPanel/EditorControls/StateSliderView/StateSliderView.h"
#include "UI/Controllers/EditorPanel/NibLoadable.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Widgets/ViewUtilities.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace knobtest;
using Knob = RadialSliderControlView;

namespace {

constexpr double pi = std::numbers::pi;

// Fixture shared by the knob, stepped knob and slider tests. Members are built in declaration
// order and destroyed in reverse, so the application exists before the queue and outlives it.
// Tests declare their recorded control before the view bound to it, so the view is destroyed
// first.
class KnobControl : public ::testing::Test {
protected:
    GuiApplicationScope app;
    TestMainQueue main;

    // A knob view of the design's size bound to `control`.
    std::unique_ptr<Knob> bind(RecordedKnob& control, QSize size = {70, 75})
    {
        // The caller owns the returned view. It gets its size before setup and is shown and
        // settled before it is handed over, so geometry, angles and visibility can be read at
        // once.
        std::unique_ptr<Knob> view(NibLoadable::createFromNib<Knob>());
        view->resize(size);
        view->setup(std::static_pointer_cast<UIEditorView>(control.wrapper));
        view->show();
        settle(main);
        return view;
    }
    void editorState(RecordedKnob& control, Editor::State state)
    {
        // Drives the node's own callback instead of the view, so the state travels the same route
        // as an engine change. Without the settle that follows, expectations could run before the
        // view has taken the state.
        control.node->onStateChanged(state);
        settle(main);
    }
};

// The curves the knobs of the Lirra (lag time) and the Wexley (speed) turn
// along, which the engine's mappings of those knobs hold.
TEST(KnobCurves, BreakpointsSnapsAndSlopes)
{
    using Lag = LirraLagTimeMappingStrategy;
    // x is the value in the unit that hundredthsAt later returns times one hundred: 1.07 here and
    // 107 there are the same end of the scale.
    struct Forward {
        double x, position;
    };
    // 1.2 and 10.25 are breakpoints, at a twentieth and at three fifths of the travel. 499.9 and
    // 499.95 already count as the end, and 0.5, below the first entry, is held at 0 instead of
    // going negative.
    for (const auto& c : {Forward{1.07, 0}, Forward{1.2, 0.05}, Forward{10.25, 0.6}, Forward{499.9, 1},
                          Forward{499.95, 1}, Forward{0.5, 0}})
        EXPECT_NEAR(Lag::fractionOf(c.x), c.position, 1e-9) << c.x;
    struct Back {
        double position;
        std::int64_t value;
    };
    // The way back snaps to a breakpoint that is close by: 0.0004 gives the first entry 107, and
    // 0.0496 gives 120 just as 0.05 does. The far end gives 49999, although 499.9 was enough to
    // reach position 1 on the way in.
    for (const auto& c :
         {Back{0, 107}, Back{1, 49999}, Back{0.05, 120}, Back{0.6, 1025}, Back{0.0004, 107}, Back{0.0496, 120}})
        EXPECT_EQ(Lag::hundredthsAt(c.position), c.value) << c.position;
    using Speed = WexleySpeedMappingStrategy;
    // The bend lies at 0.845, which takes the first half of the travel. Below it the line is
    // straight, so 0.5 lands at 0.5 * 0.5 / 0.845, about 0.296. The long divisor is 0.845 as a
    // float holds it, widened to double.
    EXPECT_NEAR(Speed::travelOf(0.5f), 0.5 * 0.5 / 0.8450000286102295, 1e-6);
    EXPECT_NEAR(Speed::travelOf(0.845f), 0.5, 1e-6);
    // Input beyond 1 is clamped, so the exact comparison holds.
    EXPECT_DOUBLE_EQ(Speed::travelOf(2), 1);
}

// A curved knob shows the position its mapping gives the device value, evenly
// along the scale: where the curve put the value, to the nearest position.
TEST_F(KnobControl, EachCurvedKnobPlacesTheDeviceValue)
{
    const auto lag = std::make_shared<LirraLagTimeMappingStrategy>();
    const auto speed = std::make_shared<WexleySpeedMappingStrategy>();
    const auto delay = std::make_shared<TobbTimeMappingStrategy>();
    // value is the device value given to the control, while position is the expected fraction of
    // the scale. min may exceed max, as for the speed knob that runs from 891 down to 99.
    struct Case {
        std::shared_ptr<IValueMappingStrategy> strategy;
        std::int32_t min, max, value;
        double position;
    };
    // The speed value 495 is halfway from 891 to 99, so it enters the curve as 0.5 and shows at
    // about 0.296. For the delay, 19 lies below the range and stays at 0, and the position falls
    // from 0.8667 at 1030 to 0.8630 at 1031, so the curve must not be taken as rising throughout.
    // The range 7..7 has no width, and no strategy means a straight scale.
    for (const auto& c :
         {Case{lag, 1, 49999, 107, 0}, Case{lag, 1, 49999, 1025, 0.6}, Case{lag, 1, 49999, 49999, 1},
          Case{speed, 891, 99, 495, 0.5 * 0.5 / 0.8450000286102295}, Case{delay, 20, 1600, 19, 0},
          Case{delay, 20, 1600, 20, 0}, Case{delay, 20, 1600, 90, 0.1294}, Case{delay, 20, 1600, 330, 0.4980},
          Case{delay, 20, 1600, 1030, 0.8667}, Case{delay, 20, 1600, 1031, 0.8630}, Case{delay, 20, 1600, 1599, 1},
          Case{nullptr, 0, 100, 25, 0.25}, Case{nullptr, 7, 7, 7, 0}}) {
        RecordedKnob control("Time", c.min, c.max, c.value);
        if (c.strategy)
            control.node->setLayoutMappingStrategy(c.strategy);
        const auto view = bind(control);
        // The old read-outs to four places, and half a position.
        const double tolerance = 1e-4 + (c.max == c.min ? 0 : 0.5 / std::abs(c.max - c.min));
        // Positions are whole numbers, so the view can miss the curve by half a step. For 20..1600
        // that is 0.5 / 1580, about 0.0003, on top of the 0.0001 for the four-place figures. An
        // empty range skips the division.
        EXPECT_NEAR(view->normalValue, c.position, tolerance) << c.min << ".." << c.max << " value " << c.value;
        EXPECT_EQ(view->value(), control.node->getValue()) << "the view shows the engine's position";
        // Guards the 7..7 case, where dividing by the width of the range would give a value that
        // is not a number.
        EXPECT_TRUE(std::isfinite(view->normalValue));
    }
}

// A drag on a curved knob sends positions evenly over the control's range;
// the engine maps them to the pedal's values. Heel and toe turn over the
// expression's range, as on any knob.
TEST_F(KnobControl, ADragOnACurvedKnobSendsPositionsTheEngineMaps)
{
    // from is a device value and upward a distance in points. position is what the view holds
    // after the drag, and sent is what the hook records once the engine has mapped that position.
    struct Case {
        const char* what;
        std::shared_ptr<IValueMappingStrategy> strategy;
        bool inverted;
        std::int32_t from;
        double upward;
        std::int32_t position, sent;
    };
    const auto lag = std::make_shared<LirraLagTimeMappingStrategy>();
    const auto speed = std::make_shared<WexleySpeedMappingStrategy>();
    const auto delay = std::make_shared<TobbTimeMappingStrategy>();
    // 51 points are a fifth of the 255 that cross a range: 1 + 0.2 * 49998 is 10000.6, so position
    // 10001, and 20 + 0.2 * 1580 is 336. The inverted speed knob moves one position a point, so
    // 396 points take 891 to 495. That is half the travel, where the curve reaches 0.845 of the
    // range: 891 - 0.845 * 792 is about 222. Longer drags stop at the ends.
    for (const auto& c : std::vector<Case>{
             {"lag time, a fifth of the travel: the fifth entry", lag, false, 107, 51, 10001, 164},
             {"lag time, to the end", lag, false, 107, 300, 49999, 49999},
             {"lag time, to the start: the first entry", lag, false, 2000, -300, 1, 107},
             {"speed, inverted, half the range: the bend", speed, true, 891, 396, 495, 222},
             {"speed, inverted, to the fast end", speed, true, 891, 900, 99, 99},
             {"time, a fifth of the travel", delay, false, 20, 51, 336, 136},
             {"time, to the end", delay, false, 20, 255, 1600, 1600},
         }) {
        SCOPED_TRACE(c.what);
        const auto [min, max] = c.strategy->getRange(-1);
        RecordedKnob control("Time", min, max, c.from);
        // Direction and mapping are set before the view is bound, so the view starts from a node
        // that already has both.
        control.node->isInverted = c.inverted;
        control.node->setLayoutMappingStrategy(c.strategy);
        const auto view = bind(control);
        dragUp(view.get(), {c.upward});
        EXPECT_EQ(view->value(), c.position);
        // The drag has a single move, so a single value is due. Asserting the count first also
        // keeps back() off an empty vector.
        ASSERT_EQ(control.sent.size(), 1u);
        EXPECT_EQ(control.sent.back(), c.sent);
    }

    RecordedKnob control("Lag Time", 1, 49999, 2000);
    control.node->setLayoutMappingStrategy(lag);
    // The fields are the name, the on flag, heel and toe. Heel starts at 10, so 30 points give 40
    // on the plain 0..255 scale. Had the lag curve or the 1..49999 range been used, the result
    // would be far from that.
    control.node->param->expression = {"Lag Time", true, 10, 200};
    const auto view = bind(control);
    editorState(control, Editor::State::HeelSetup);
    dragUp(view.get(), {30});
    ASSERT_EQ(control.expressions.size(), 1u);
    EXPECT_EQ(control.expressions[0].heel, 40) << "one step of 0..255 a point";
    // In heel set-up the drag changes the expression only; the knob's own value must not be sent
    // as well.
    EXPECT_TRUE(control.sent.empty());
}

TEST_F(KnobControl, SetupSplitsTheValueTextAndReadsTheRangesByControlId)
{
    RecordedKnob control("Spring", 0, 255, 10);
    const auto view = bind(control);
    struct Text {
        const char* given;
        const char* value;
        const char* unit;
    };
    // Seeds the label with text that differs from the first expected result, so the first case can
    // pass only if the callback really writes it.
    view->valueText->setText(QStringLiteral("kept"));
    // The first piece is the value and the last one the unit. "10 to 20" therefore loses its
    // middle, and "5 5", whose two pieces are equal, gets no unit. An underscore becomes a space
    // only after the split, which keeps "1 000" whole. A tab does not split. Order matters here:
    // blank text leaves the value alone, so the "word" expected there comes from the case before.
    for (const auto& c : {Text{"12.5 ms", "12.5", "ms"}, Text{"1_000 Hz", "1 000", "Hz"}, Text{"5 5", "5", ""},
                          Text{"10 to 20", "10", "20"}, Text{"word", "word", ""}, Text{"   ", "word", ""},
                          Text{"1\tms", "1\tms", ""}}) {
        control.wrapper->onStringValueChanged(QString::fromUtf8(c.given));
        EXPECT_EQ(view->valueText->text(), QString::fromUtf8(c.value)) << c.given;
        EXPECT_EQ(view->postFix->text(), QString::fromUtf8(c.unit)) << c.given;
    }

    // The id sets the expression's range; a drag turns every id alike, the
    // lag time's too, whose curve lies in the engine's mapping.
    struct Id {
        const char* id;
        double maxExp;
    };
    // Only an id that reads wholly as an integer, sign allowed, gets 127. A trailing letter or a
    // leading space makes it a name with 255. The drag result stays 10 for each id because it
    // follows the control's own 0..255 range, not maxExpV.
    for (const auto& c : {Id{"12", 127}, Id{"+12", 127}, Id{"-3", 127}, Id{"12a", 255}, Id{" 12", 255},
                          Id{"Lag Time", 255}, Id{"LAG TIME", 255}, Id{"LagTime", 255}}) {
        RecordedKnob other(c.id, 0, 255, 0);
        const auto knob = bind(other);
        EXPECT_EQ(knob->maxExpV, c.maxExp) << c.id;
        dragUp(knob.get(), {10});
        EXPECT_EQ(other.sent, std::vector<std::int32_t>{10}) << c.id;
    }

    struct Tag {
        std::int32_t tag;
        const char* text;
    };
    // The tags 0 and 4 follow ones that set a text, or an already empty one, so they also show
    // that a stale "(P1/2)" is cleared and that a tag outside 1..3 gives no text.
    for (const auto& c : {Tag{1, "(P1)"}, Tag{2, "(P2)"}, Tag{3, "(P1/2)"}, Tag{0, ""}, Tag{4, ""}}) {
        control.node->assignTag = c.tag;
        control.node->onSettingsChanged();
        settle(main);
        EXPECT_EQ(view->assignTag->text(), QString::fromUtf8(c.text)) << c.tag;
    }
    // The control is called "Spring"; the view shows the name in capitals.
    EXPECT_EQ(view->name->text(), "SPRING");
}

TEST_F(KnobControl, TheValueSizeFollowsTheRingAndTheValueCallbackKeepsNegativesOut)
{
    RecordedKnob control("Mix", 0, 255, 0);
    struct Size {
        QSize knob;
        double value, reduced;
    };
    // The size grows with the ring, from 10 at a width of 40 to about 21 at 120. A knob only 10
    // high gets 12 instead of a size worked out from its ring. The reduced size is three quarters
    // of the normal one in each case, such as 7.5 for 10.
    for (const auto& c : {Size{{40, 54}, 10, 7.5}, Size{{120, 134}, 20.986, 15.74}, Size{{40, 10}, 12, 9}}) {
        const auto view = bind(control, c.knob);
        EXPECT_NEAR(view->defaultTextSize, c.value, 0.01) << c.knob.width();
        EXPECT_NEAR(view->reducedTextSize, c.reduced, 0.01) << c.knob.width();
    }

    const auto view = bind(control);
    // The arguments are value, minimum and maximum. A negative minimum makes the view ignore the
    // range, so maxV stays at 255 and not 300, while the value 50 is still taken.
    control.wrapper->onValueChanged(50, -1, 300);
    EXPECT_EQ(view->value(), 50);
    EXPECT_EQ(view->maxV, 255);
    // The reverse case: the negative value is dropped and 50 stays, but the valid range still
    // brings maxV to 127.
    control.wrapper->onValueChanged(-1, 0, 127);
    EXPECT_EQ(view->value(), 50);
    EXPECT_EQ(view->maxV, 127);
}

TEST_F(KnobControl, ThePointerAndTheArcFollowThePosition)
{
    RecordedKnob control("Mix", 0, 100, 0);
    const auto view = bind(control);
    struct Case {
        std::int32_t value;
        double angle;
    };
    // The scale spans 240 degrees and the angle is (0.5 - fraction) * 4 * pi / 3. The start is
    // therefore a positive turn of 120 degrees, the middle is upright, and the end is a negative
    // turn of 120 degrees.
    for (const auto& c : {Case{0, 2 * pi / 3}, Case{50, 0}, Case{100, -2 * pi / 3}}) {
        view->setValue(c.value);
        EXPECT_NEAR(view->needleContainerView->rotationAngle(), c.angle, 1e-9) << c.value;
        // rotationAngle is the angle asked for and appliedAngle the one in use by the drawing.
        // They agree here because the view has been laid out; the fresh view below shows them
        // apart.
        EXPECT_NEAR(view->needleContainerView->appliedAngle(), c.angle, 1e-9) << "drawn once laid out";
        EXPECT_DOUBLE_EQ(view->radialProgress->valueStart(), 0);
        EXPECT_DOUBLE_EQ(view->radialProgress->valueEnd(), c.value / 100.0);
    }
    EXPECT_EQ(view->radialProgress->valueColor(), OrvelColors::knobValueArc());

    // Before the first layout a rotation waits.
    std::unique_ptr<Knob> fresh(NibLoadable::createFromNib<Knob>());
    // Built without the fixture's bind, because bind resizes, shows and settles, and this check
    // needs the moment before any of that.
    fresh->setup(std::static_pointer_cast<UIEditorView>(control.wrapper));
    fresh->setValue(100);
    // The requested angle must be kept, not lost: the flag marks it as pending while the drawing
    // still stands at 0.
    EXPECT_TRUE(fresh->needleContainerView->pendedTransform);
    EXPECT_DOUBLE_EQ(fresh->needleContainerView->appliedAngle(), 0);
    fresh->resize(70, 75);
    fresh->show();
    // Delivers the layout work posted by the resize and the show, and with it the waiting
    // rotation. Value 100 is the end of the scale, hence the negative angle.
    QCoreApplication::sendPostedEvents();
    EXPECT_NEAR(fresh->needleContainerView->appliedAngle(), -2 * pi / 3, 1e-9);
}

TEST_F(KnobControl, HeelAndToeSetUpShowsTheMarkersOrTheSetOverlay)
{
    RecordedKnob control("Mix", 0, 255, 0);
    const auto view = bind(control);
    editorState(control, Editor::State::HeelSetup);
    EXPECT_EQ(view->sliderType, RadialSliterType::HEEL);
    // Expression off: an empty arc at the top, dimmed, the overlay to switch it on.
    EXPECT_DOUBLE_EQ(view->radialProgress->valueStart(), 0.5);
    // Start and end both at 0.5 make an arc of no length at the top of the ring.
    EXPECT_DOUBLE_EQ(view->radialProgress->valueEnd(), 0.5);
    EXPECT_DOUBLE_EQ(view->radialProgress->opacity(), 0.1);
    EXPECT_DOUBLE_EQ(view->needleContainerView->dotOpacity(), 0.1);
    EXPECT_TRUE(view->expressionSetContainer->isVisibleTo(view.get()));
    EXPECT_FALSE(view->closeButton->isVisibleTo(view.get()));
    EXPECT_FALSE(view->heelNeedleContainerView->isVisibleTo(view.get()));

    // Switched on through the overlay: heel 200 over toe 50 falls, in red.
    control.node->param->expression = {"Mix", false, 200, 50};
    // The view takes heel and toe from the model's expression and sends them back with the flag
    // on. The model was given the flag off just before, so the enabled flag recorded below can
    // only come from this call.
    view->setExpression();
    settle(main);
    ASSERT_EQ(control.expressions.size(), 1u);
    EXPECT_TRUE(control.expressions[0].enabled);
    // Heel set-up shows the heel marker alone; the toe end is seen only as the end of the arc.
    EXPECT_TRUE(view->heelNeedleContainerView->isVisibleTo(view.get()));
    EXPECT_FALSE(view->toeNeedleContainerView->isVisibleTo(view.get()));
    EXPECT_TRUE(view->closeButton->isVisibleTo(view.get()));
    EXPECT_FALSE(view->expressionSetContainer->isVisibleTo(view.get()));
    // The arc runs from heel to toe, not from low to high: 200 / 255 is about 0.78 and 50 / 255
    // about 0.2. The start may lie past the end, and the colour depends on that order.
    EXPECT_DOUBLE_EQ(view->radialProgress->valueStart(), 200 / 255.0);
    EXPECT_DOUBLE_EQ(view->radialProgress->valueEnd(), 50 / 255.0);
    EXPECT_EQ(view->radialProgress->valueColor(), OrvelColors::expressionRed());
    EXPECT_DOUBLE_EQ(view->radialProgress->opacity(), 1);
    // A second time on changes nothing.
    view->setExpression();
    settle(main);
    EXPECT_EQ(control.expressions.size(), 1u);

    // In heel set-up this call moves the heel, here onto the toe's 50. The comparison behind the
    // colour has to treat equality as rising, or the arc would turn red at this point.
    view->setHeelToe(50);
    EXPECT_EQ(view->radialProgress->valueColor(), OrvelColors::expressionGreen()) << "equal ends count as rising";

    // Toe set-up; a 0..127 control puts heel 127 at the end of the scale.
    RecordedKnob numbered("14", 0, 127, 0);
    numbered.node->param->expression = {"14", true, 127, 0};
    const auto byNumber = bind(numbered);
    editorState(numbered, Editor::State::ToeSetup);
    EXPECT_TRUE(byNumber->toeNeedleContainerView->isVisibleTo(byNumber.get()));
    EXPECT_NEAR(byNumber->heelNeedleContainerView->rotationAngle(), -2 * pi / 3, 1e-9);

    // P1 assignment from a set-up style returns to the default first.
    editorState(numbered, Editor::State::AssignP1);
    // isAssignable is not set on this node, so the view does not go on to ASSIGN1 but ends in the
    // default style, with no assignment in progress.
    EXPECT_EQ(byNumber->sliderType, RadialSliterType::DEFAULT);
    EXPECT_EQ(byNumber->assignInProcess, 0);
}

TEST_F(KnobControl, AssignmentModesShowTheBadgeOfTheTag)
{
    RecordedKnob control("Mix", 0, 255, 25);
    // Needed for the badge to appear at all; the knob at the end of this test leaves it unset and
    // ignores the same state change.
    control.node->isAssignable = true;
    const auto view = bind(control);
    struct Case {
        std::int32_t tag;
        AssignType badge;
    };
    // The tag of the node picks the badge: 0 is unassigned and shows the link text, 1 and 2 name
    // one target each, and 3 stands for both. Going back to Normal in each round makes every badge
    // appear from a hidden start and checks that the dimming is undone.
    for (const auto& c : {Case{0, AssignType::LINK}, Case{1, AssignType::First_dim}, Case{2, AssignType::Second_dim},
                          Case{3, AssignType::First_and_second_dim}}) {
        control.node->assignTag = c.tag;
        editorState(control, Editor::State::AssignP1);
        EXPECT_EQ(view->sliderType, RadialSliterType::ASSIGN1);
        EXPECT_EQ(view->assignType(), c.badge) << c.tag;
        EXPECT_TRUE(view->assignContainer->isVisibleTo(view.get()));
        EXPECT_EQ(view->assignLinkText->isVisibleTo(view.get()), c.badge == AssignType::LINK);
        EXPECT_DOUBLE_EQ(view->radialProgress->opacity(), 0.1);
        EXPECT_DOUBLE_EQ(view->needleContainerView->dotOpacity(), 0.1);
        editorState(control, Editor::State::Normal);
        EXPECT_FALSE(view->assignContainer->isVisibleTo(view.get()));
        EXPECT_DOUBLE_EQ(view->radialProgress->opacity(), 1);
    }

    // The badge assigns the mode the editor is in; hidden, it sends nothing.
    view->clickAssign();
    // The loop ended in the Normal state, so the badge is hidden and the click must have no
    // effect.
    EXPECT_TRUE(control.assignments.empty());
    editorState(control, Editor::State::AssignP2);
    // The 2 recorded below comes from the editor's state, AssignP2, and not from the tag, which is
    // still 3 from the last round.
    view->clickAssign();
    EXPECT_EQ(control.assignments, (std::vector<std::int32_t>{2}));

    // A knob that is not assignable stays as it is.
    RecordedKnob fixed("Level", 0, 255, 0);
    const auto plain = bind(fixed);
    editorState(fixed, Editor::State::AssignP1);
    EXPECT_EQ(plain->sliderType, RadialSliterType::DEFAULT);
    EXPECT_FALSE(plain->assignContainer->isVisibleTo(plain.get()));
}

TEST(KnobBadge, TintingKeepsTransparencyAndTheIconsExist)
{
    // These checks do not use the fixture, so the test opens its own application scope before it
    // handles images.
    GuiApplicationScope app;
    // One opaque pixel on a transparent ground. Premultiplied storage keeps an opaque colour
    // exactly, so the tinted pixel can be compared for equality.
    QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setPixelColor(2, 2, Qt::white);
    // The tint replaces the colour and keeps the alpha: the clear corner stays clear instead of
    // becoming a red square.
    const QImage tint = tinted(image, QColor(255, 0, 0));
    EXPECT_EQ(tint.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(tint.pixelColor(2, 2), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::white)) << "the original is unchanged";
    for (auto type : {AssignType::First_dim, AssignType::Second_hover, AssignType::First_and_second_dim})
        EXPECT_FALSE(assignBadgeImage(type, {24, 24}, 1).isNull()) << assignImageName(type).toStdString();
    // LINK has no picture, because the view shows it as text. A caller must expect a null image
    // for it.
    EXPECT_TRUE(assignBadgeImage(AssignType::LINK, {24, 24}, 1).isNull());
    // Raw numbers outside the enumeration give an empty result instead of an invalid enumerator,
    // while -1 is a valid one.
    EXPECT_FALSE(makeAssignType(7));
    EXPECT_EQ(makeAssignType(-1), AssignType::Disable);
    EXPECT_FALSE(makeRadialSliterType(4));
}

TEST_F(KnobControl, VisibilityAndEnabledHaveTheirOwnFlags)
{
    // One callback to send: visibility picks which of the two, and flag is its argument.
    struct Step {
        bool visibility; // else enabled
        bool flag;
    };
    struct Case {
        std::vector<Step> steps;
        double alpha;
        bool input;
    };
    // Hidden wins over disabled, so alpha is 0 whenever the visibility flag is off, then 0.4 for
    // disabled, then 1. Input needs both flags on. The fourth case is the critical one: showing a
    // knob that was disabled while hidden must give 0.4, not full alpha, so neither callback may
    // overwrite what the other one stored.
    const std::vector<Case> cases{
        {{{false, false}}, 0.4, false},
        {{{true, false}}, 0, false},
        {{{false, false}, {true, false}}, 0, false},
        {{{true, false}, {false, false}, {true, true}}, 0.4, false},
        {{{false, false}, {false, true}}, 1, true},
        {{{true, false}, {true, true}}, 1, true},
    };
    for (std::size_t index = 0; index < cases.size(); ++index) {
        RecordedKnob control("Mix", 0, 255, 10);
        const auto view = bind(control);
        for (const auto& step : cases[index].steps) {
            if (step.visibility)
                control.wrapper->onVisibilityChanged(step.flag);
            else
                control.wrapper->onEnabledChanged(step.flag);
        }
        // Settles once after the whole sequence, so only the final combination of the flags is
        // judged.
        settle(main);
        EXPECT_DOUBLE_EQ(viewAlpha(view.get()), cases[index].alpha) << index;
        EXPECT_EQ(!view->testAttribute(Qt::WA_TransparentForMouseEvents), cases[index].input) << index;
        // Ties the flags to behaviour: a drag sends only if the view accepts input.
        dragUp(view.get(), {20});
        EXPECT_EQ(control.sent.empty(), !cases[index].input) << index;
    }
}

TEST_F(KnobControl, ADragTurnsTheValueByTheRangeItCrosses)
{
    // upward lists the moves of one drag, each measured from the press, and last is the value
    // after the final one. inverted has a default, so the ordinary cases can leave it out.
    struct Case {
        std::int32_t min, max, value;
        std::vector<double> upward;
        std::int32_t last;
        bool inverted = false;
    };
    // 255 points cross a whole range: 10 points on 0..100 are 3.92, so 40 becomes 44, and on
    // -12..12 they are 0.94, so 0 becomes 1. A 0..1 control turns at a quarter of the travel: 64 /
    // 255 is 0.251 and gives 1, 63 / 255 is 0.247 and gives 0. {30, 0} returns to the start value,
    // because moves do not add up. Inverted ranges go one step a point, upwards towards the
    // smaller number: 400 by 10 gives 390. Overshoot stops at the ends.
    for (const auto& c : std::vector<Case>{{0, 100, 40, {10}, 44},
                                           {0, 100, 40, {-10}, 36},
                                           {0, 100, 40, {255}, 100},
                                           {0, 100, 40, {400}, 100},
                                           {0, 100, 40, {-300}, 0},
                                           {0, 1, 0, {64}, 1},
                                           {0, 1, 0, {63}, 0},
                                           {0, 255, 0, {1}, 1},
                                           {-12, 12, 0, {10}, 1},
                                           {0, 100, 40, {30, 0}, 40},
                                           {891, 99, 400, {10}, 390, true},
                                           {891, 99, 400, {-10}, 410, true},
                                           {891, 99, 400, {500}, 99, true},
                                           {891, 99, 400, {-600}, 891, true},
                                           {891, 99, 400, {20, 0}, 400, true}}) {
        RecordedKnob control("Mix", c.min, c.max, c.value);
        control.node->isInverted = c.inverted;
        const auto view = bind(control);
        dragUp(view.get(), c.upward);
        ASSERT_EQ(control.sent.size(), c.upward.size()) << "every drag event sends";
        EXPECT_EQ(control.sent.back(), c.last)
            << c.min << ".." << c.max << " at " << c.value << " by " << c.upward.back();
        EXPECT_EQ(view->value(), c.last);
        EXPECT_TRUE(control.node->isUnlocked) << "the release lifts the lock";
    }

    // A range whose maximum lies below its minimum sends nothing.
    RecordedKnob backwards("Mix", 10, 5, 7);
    const auto view = bind(backwards);
    dragUp(view.get(), {10});
    EXPECT_TRUE(backwards.sent.empty());
}

TEST_F(KnobControl, TheLockIsHeldFromThePressToTheRelease)
{
    RecordedKnob control("Mix", 0, 100, 40);
    const auto view = bind(control);
    const QPointF centre = QRectF(view->rect()).center();
    press(view.get(), centre);
    EXPECT_FALSE(control.node->isUnlocked);
    // Screen coordinates grow downwards, so subtracting from y moves up. 5 points on 0..100 are
    // 1.96, which takes 40 to 42.
    moveTo(view.get(), centre - QPointF(0, 5));
    moveTo(view.get(), centre - QPointF(0, 5));
    // Exactly two entries also means that neither the press nor a move to the same place is
    // filtered or adds a value of its own.
    EXPECT_EQ(control.sent, (std::vector<std::int32_t>{42, 42})) << "repeated values are sent again";
    release(view.get(), centre);
    EXPECT_TRUE(control.node->isUnlocked);
}

TEST_F(KnobControl, HeelDragsSendOnceAtTheReleaseAndOnlyWithTheExpressionOn)
{
    RecordedKnob control("Mix", 0, 255, 0);
    const auto view = bind(control);
    // The expression is still off, so heel set-up shows the overlay and the drag has nothing to
    // change. The lock is still released at the end.
    editorState(control, Editor::State::HeelSetup);
    dragUp(view.get(), {20, 30});
    EXPECT_TRUE(control.expressions.empty());
    EXPECT_TRUE(control.sent.empty());
    EXPECT_TRUE(control.node->isUnlocked);

    // The model is changed behind the view, so the state is sent again to make the view read the
    // new heel and toe.
    control.node->param->expression = {"Mix", true, 10, 200};
    editorState(control, Editor::State::HeelSetup);
    const QPointF centre = QRectF(view->rect()).center();
    press(view.get(), centre);
    moveTo(view.get(), centre - QPointF(0, 30));
    // The view already follows the drag, 10 plus 30, while the model is left alone. Only the
    // release writes, with the toe carried along unchanged.
    EXPECT_EQ(view->heel, 40);
    EXPECT_TRUE(control.expressions.empty()) << "nothing reaches the model during the drag";
    release(view.get(), centre - QPointF(0, 30));
    ASSERT_EQ(control.expressions.size(), 1u);
    EXPECT_EQ(control.expressions[0].heel, 40);
    EXPECT_EQ(control.expressions[0].toe, 200);
    EXPECT_TRUE(control.sent.empty());

    // A press in the close button ends the set-up without a lock, hidden or not.
    const QPointF inClose = QRectF(view->closeButton->geometry()).center();
    press(view.get(), inClose);
    EXPECT_TRUE(control.node->isUnlocked);
    release(view.get(), inClose);
    settle(main);
    // The second record is the switch-off. The count also shows that this press and release did
    // not commit the heel a second time.
    ASSERT_EQ(control.expressions.size(), 2u);
    EXPECT_FALSE(control.expressions[1].enabled);
    EXPECT_TRUE(view->expressionSetContainer->isVisibleTo(view.get()));
}

TEST_F(KnobControl, TypedEntryCommitsOnceAndShowsTheSignedNumber)
{
    RecordedKnob control("Delay", -50, 50, 10);
    // Collects each committed text, and also feeds getText below, so the test double answers like
    // a model that remembers its last entry.
    std::vector<std::string> typed;
    control.node->valueEditorFactory = [&typed] {
        auto editor = std::make_shared<Editor::ValueEditorTO>();
        editor->getText = [&typed] { return typed.empty() ? std::string("1.0 ms") : typed.back() + " ms"; };
        editor->getUnits = [] { return std::string("ms"); };
        // The returned pair is the same for every text. That separates two sources: after the
        // later entry of 12 the label must read 12, so it cannot be built from the returned
        // number.
        editor->setValue = [&typed](const std::string& text) {
            typed.push_back(text);
            return std::make_pair(std::int32_t{-35}, -3.5f);
        };
        return editor;
    };
    const auto view = bind(control);
    view->show();
    const QPointF centre = QRectF(view->rect()).center();
    // A double click opens the entry. The field then replaces the value label and starts with the
    // whole text, unit included.
    doubleClick(view.get(), centre);
    ASSERT_TRUE(view->isEntryOpen());
    EXPECT_TRUE(view->editableValueText->isVisibleTo(view.get()));
    EXPECT_FALSE(view->valueText->isVisibleTo(view.get()));
    EXPECT_EQ(view->editableValueText->text(), "1.0 ms");
    EXPECT_EQ(view->postFix->text(), "ms");

    // Escape keeps the field open.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(view->editableValueText, &escape);
    EXPECT_TRUE(view->isEntryOpen());

    view->editableValueText->setText(QStringLiteral("-3.5"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(view->editableValueText, &enter);
    EXPECT_FALSE(view->isEntryOpen());
    // Return must lead to a single setValue, even though closing the field can itself end the
    // editing.
    EXPECT_EQ(typed, (std::vector<std::string>{"-3.5"})) << "one commit per entry";
    EXPECT_EQ(view->valueText->text(), "-3.5");
    EXPECT_EQ(view->postFix->text(), "ms");
    EXPECT_TRUE(view->valueText->isVisibleTo(view.get()));
    EXPECT_FALSE(view->editableValueText->isEditable());
    // Ending the edit again after the entry has closed must do nothing; otherwise one entry could
    // write the value twice.
    view->controlTextDidEndEditing();
    EXPECT_EQ(typed.size(), 1u);

    // Focus leaving the field commits as Return does.
    doubleClick(view.get(), centre);
    view->editableValueText->setText(QStringLiteral("12"));
    // Emits the signal directly instead of moving the focus, so the check does not depend on how
    // focus behaves offscreen.
    Q_EMIT view->editableValueText->editingFinished();
    EXPECT_EQ(typed, (std::vector<std::string>{"-3.5", "12"}));
    EXPECT_EQ(view->valueText->text(), "12");
}

TEST_F(KnobControl, ADisabledKnobTakesNoPointerInput)
{
    RecordedKnob control("Mix", 0, 100, 40);
    const auto view = bind(control);
    // Both ways in are tried after the settle: the drag must not send or leave a lock behind, and
    // the double click must not open the entry.
    control.wrapper->onEnabledChanged(false);
    settle(main);
    dragUp(view.get(), {10});
    doubleClick(view.get(), QRectF(view->rect()).center());
    EXPECT_TRUE(control.sent.empty());
    EXPECT_FALSE(view->isEntryOpen());
    EXPECT_TRUE(control.node->isUnlocked);
}

TEST(DoubleClickableTextField, TheKeypadEnterStartsEditingTheReturnKeyDoesNot)
{
    GuiApplicationScope app;
    DoubleClickableTextField field;
    // Qt tells the two keys apart: Key_Return is on the main block and Key_Enter on the keypad. A
    // field that treated them alike would fail one of the two halves.
    QKeyEvent returnKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(&field, &returnKey);
    EXPECT_FALSE(field.isEditable());
    QKeyEvent enterKey(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    QCoreApplication::sendEvent(&field, &enterKey);
    EXPECT_TRUE(field.isEditable());

    DoubleClickableTextField clicked;
    knobtest::send(&clicked, QEvent::MouseButtonDblClick, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(clicked.isEditable());

    Container container;
    container.resize(70, 75);
    container.show();
    // Asserted, since the geometry check that follows uses the pointer. The knob has to fill its
    // container completely.
    ASSERT_TRUE(container.knob());
    EXPECT_EQ(container.knob()->geometry(), container.rect());
}

TEST(RadialProgressView, GeometryOfTheArcsAndOneDrawPerBatch)
{
    GuiApplicationScope app;
    RadialProgressView ring;
    ring.resize(64, 64);
    QCoreApplication::sendPostedEvents();
    ring.setGeometry(0, 0, 64, 64);
    // The ring is never shown, and Qt holds back resize events for hidden widgets, so the event is
    // sent by hand to run the size-dependent code.
    QResizeEvent resized(QSize(64, 64), QSize(0, 0));
    QCoreApplication::sendEvent(&ring, &resized);
    // The line is 1/32 of the width, so 64 gives 2. The radius is measured to the middle of the
    // line: (64 - 2) / 2 is 31, which keeps the stroke inside the widget.
    EXPECT_DOUBLE_EQ(ring.lineWidth, 2);
    EXPECT_DOUBLE_EQ(ring.radius(), 31);
    // Degrees run counter-clockwise from three o'clock. Position 0 is at 210 and the whole scale
    // covers 240, so 162 is a start value of 0.2 and 90 an end value of 0.5.
    EXPECT_NEAR(ring.valueArcStartDegrees(), 162, 1e-9);
    EXPECT_NEAR(ring.valueArcStartDegrees() + ring.valueArcSweepDegrees(), 90, 1e-9) << "clockwise to the top";

    // Backwards: the same stretch of track, counter-clockwise.
    ring.setValueStart(0.8);
    ring.setValueEnd(0.2);
    // 210 - 0.8 * 240 is 18, and the sweep of 144 leads back to 162, the place of 0.2. The
    // positive sign is what makes it counter-clockwise.
    EXPECT_NEAR(ring.valueArcStartDegrees(), 18, 1e-9);
    EXPECT_NEAR(ring.valueArcSweepDegrees(), 144, 1e-9);

    // Counts relative to this point, since the setters above have already caused redraws.
    const int before = ring.redrawCount();
    ring.startButchUpdate();
    ring.setValueStart(0.1);
    ring.setValueEnd(0.4);
    ring.setValueColor(Qt::green);
    EXPECT_EQ(ring.redrawCount(), before);
    ring.commitButchUpdate();
    // Three changes inside the batch cost one redraw, at the commit.
    EXPECT_EQ(ring.redrawCount(), before + 1);
    ring.setStartAngle(200);
    EXPECT_EQ(ring.redrawCount(), before + 1) << "an angle waits for the next redraw";
    // The gap at the bottom, from the start angle to 330, is taken from the full circle: 360 - 130
    // leaves 230 degrees.
    EXPECT_NEAR(ring.rangeRad(), 2 * pi - (330 - 200) / 180.0 * pi, 1e-12);
    // A width set by hand lasts only until the next resize event, which works it out again from
    // the size.
    ring.lineWidth = 10;
    QCoreApplication::sendEvent(&ring, &resized);
    EXPECT_DOUBLE_EQ(ring.lineWidth, 2);
}

// ---- stepped knob

class SteppedKnob : public KnobControl {
protected:
    using RecordedStateKnob = RecordedControl<Editor::StateKnob, UIEditorStateKnob>;

    // Makes a stepped control with the names S0, S1 and so on. The maximum passed in is the number
    // of entries, one more than the last index, so the view must take its last step from the
    // names.
    std::unique_ptr<RecordedStateKnob> control(int entries, std::int32_t value)
    {
        auto made = std::make_unique<RecordedStateKnob>("53", 0, entries, value);
        for (int index = 0; index < entries; ++index)
            made->node->choices[index] = "S" + std::to_string(index);
        // The wrapper is replaced once the names are in the node, so it is made from a complete
        // list of choices.
        made->wrapper = std::static_pointer_cast<UIEditorStateKnob>(EditorBridge::wrap(made->node));
        return made;
    }
    std::unique_ptr<StateSliderView> bindState(RecordedStateKnob& made)
    {
        std::unique_ptr<StateSliderView> view(NibLoadable::createFromNib<StateSliderView>());
        // Here setup comes before the size, the reverse of the knob's bind, so the names must be
        // placed by the later layout. The 100 by 120 size matters: the tests below press at fixed
        // points inside it.
        view->setup(std::static_pointer_cast<UIEditorView>(made.wrapper));
        view->resize(100, 120);
        view->show();
        settle(main);
        return view;
    }
};

TEST_F(SteppedKnob, NamesSitOnTheArcByTheirIndex)
{
    struct Case {
        int entries;
        std::vector<double> degrees;
        int centred; // -1: none
    };
    // The names spread over 300 degrees from 240 down to -60, in steps of 300 / (entries - 1): 100
    // for four and 75 for five. Only an odd count has a middle name, at 90. A single entry goes
    // there too, and no entries give no labels.
    for (const auto& c : {Case{4, {240, 140, 40, -60}, -1}, Case{5, {240, 165, 90, 15, -60}, 2},
                          Case{2, {240, -60}, -1}, Case{1, {90}, 0}, Case{0, {}, -1}}) {
        auto made = control(c.entries, 0);
        const auto view = bindState(*made);
        // Asserted because the loop uses the expected count to index the labels.
        ASSERT_EQ(view->textLeyers.size(), static_cast<int>(c.degrees.size())) << c.entries;
        // The last index on the left side: 1 for four entries and 2 for five, where index 2 is the
        // centred one and is caught first below.
        const int half = c.entries > 0 ? (c.entries - 1) / 2 : 0;
        for (int index = 0; index < static_cast<int>(c.degrees.size()); ++index) {
            const auto& label = view->textLeyers[index];
            EXPECT_NEAR(label.angle * 180 / pi, c.degrees[index], 1e-9) << c.entries << "/" << index;
            // toAlignedRect rounds outwards, so a name that sticks out by a fraction of a point
            // still fails.
            EXPECT_TRUE(view->rect().contains(label.frame.toAlignedRect())) << "names paint inside the control";
            if (index == c.centred) {
                EXPECT_NEAR(label.frame.center().x(), label.arcPoint.x(), 1e-9);
                EXPECT_NEAR(label.frame.bottom(), label.arcPoint.y(), 1e-9) << "stands on its point";
            } else if (index <= half) {
                EXPECT_NEAR(label.frame.right(), label.arcPoint.x(), 1e-9) << "ends at its point";
            } else {
                EXPECT_NEAR(label.frame.left(), label.arcPoint.x(), 1e-9) << "starts at its point";
            }
        }
        // One entry leaves entries - 1 at zero, so the usual angle formula cannot be used and the
        // needle needs a case of its own.
        if (c.entries == 1) {
            EXPECT_NEAR(view->needleContainerView->rotationAngle(), 0, 1e-12) << "a single entry stands upright";
        }
    }
    // Arc points of a ring frame are its half-axes plus 3 from its centre.
    auto made = control(4, 0);
    const auto view = bindState(*made);
    const QRectF ring = view->radialIndicator->geometry();
    // Index 1 of four stands at 140 degrees. Its cosine is negative, which puts the point left of
    // the centre.
    EXPECT_NEAR(view->textLeyers[1].arcPoint.x(), ring.center().x() + std::cos(140 * pi / 180) * (ring.width() / 2 + 3),
                1e-9);
    EXPECT_NEAR(view->radialIndicator->lineWidth, ring.width() * 0.03125, 1e-9);
}

TEST_F(SteppedKnob, DragsStepEveryTenPointsAndClicksPickAName)
{
    auto made = control(5, 2);
    const auto view = bindState(*made);
    struct Step {
        double up;
        std::int32_t value;
    };
    // A point that lies on no name, so the press starts a drag and is not taken as a pick.
    const QPointF start(50, 100);
    press(view.get(), start);
    EXPECT_FALSE(made->node->isUnlocked);
    // Whole tens count from the press, where the value was 2: 9 points change nothing, 10 give one
    // step and 25 give two. 40 points up or down would leave the list and stop at 4 and 0. The
    // negative side mirrors this, since -9 must not already step down.
    for (const auto& s : {Step{9, 2}, Step{10, 3}, Step{25, 4}, Step{40, 4}, Step{-9, 2}, Step{-10, 1}, Step{-40, 0}}) {
        moveTo(view.get(), start - QPointF(0, s.up));
        EXPECT_EQ(made->sent.back(), s.value) << s.up;
        EXPECT_EQ(view->value(), s.value);
    }
    release(view.get(), start);
    EXPECT_TRUE(made->node->isUnlocked);
    // One send per move, including those that repeat a value; the press and the release add none.
    EXPECT_EQ(made->sent.size(), 7u);
    EXPECT_DOUBLE_EQ(view->textLeyers[0].opacity, 1.0);
    EXPECT_DOUBLE_EQ(view->textLeyers[3].opacity, 0.3);

    // A click on a name picks it; a click elsewhere picks nothing.
    const QPointF onThird = view->textLeyers[3].frame.center();
    press(view.get(), onThird);
    release(view.get(), onThird);
    EXPECT_EQ(made->sent.back(), 3);
    const auto count = made->sent.size();
    // The bottom left corner, outside the name frames.
    press(view.get(), QPointF(1, 119));
    release(view.get(), QPointF(1, 119));
    EXPECT_EQ(made->sent.size(), count);

    // The value observer dims every name but its own; disabled only dims the knob.
    made->wrapper->onValueChanged(1, 0, 5);
    EXPECT_DOUBLE_EQ(view->textLeyers[1].opacity, 1.0);
    EXPECT_DOUBLE_EQ(view->textLeyers[3].opacity, 0.3);
    // Five entries have four gaps: (0.5 - 1 / 4) * 300 degrees is a turn of 75.
    EXPECT_NEAR(view->needleContainerView->rotationAngle(), (0.5 - 1 / 4.0) * 5 * pi / 3, 1e-9);
    made->node->setEnabled(false);
    made->node->onSettingsChanged();
    settle(main);
    EXPECT_DOUBLE_EQ(viewAlpha(view.get()), 0.4);
    press(view.get(), start);
    moveTo(view.get(), start - QPointF(0, 10));
    release(view.get(), start);
    EXPECT_EQ(made->sent.back(), 4) << "a disabled stepped knob still steps, from the model's 3";
}

TEST_F(SteppedKnob, ANegativeValueShowsTheFirstEntryWithoutWriting)
{
    // -1 is no valid index. The view has to fall back to 0 for display without sending that
    // correction to the model.
    auto made = control(3, -1);
    const auto view = bindState(*made);
    EXPECT_EQ(view->value(), 0);
    EXPECT_TRUE(made->sent.empty());
    EXPECT_DOUBLE_EQ(view->textLeyers[0].opacity, 1.0);
}

// ---- slider

class PanSlider : public KnobControl {
protected:
    using RecordedSlider = RecordedControl<Editor::Slider, UISliderControl>;

    std::unique_ptr<Slider> bindSlider(RecordedSlider& made)
    {
        std::unique_ptr<Slider> view(NibLoadable::createFromNib<Slider>());
        // Setup before the size, as for the stepped knob. At 70 by 38 the caption lies above the
        // track, and the presses at fixed points below depend on it.
        view->setup(std::static_pointer_cast<UIEditorView>(made.wrapper));
        view->resize(70, 38);
        view->show();
        settle(main);
        return view;
    }
};

TEST_F(PanSlider, ValuesPlaceTheDotAndTheFillFromTheMiddle)
{
    RecordedSlider made("Head Pan 1", 0, 255, 128);
    const auto view = bindSlider(made);
    const QRect track = view->background->geometry();
    // The travel of the handle: the track less the handle's own width and a margin of 2.
    EXPECT_DOUBLE_EQ(view->maxSliderV, track.width() - Slider::dotSide - 2);

    // At the low end the handle and the fill both begin at the track's left edge, and the flag is
    // off for the left half.
    made.wrapper->onValueChanged(0, 0, 255);
    EXPECT_EQ(view->dot->geometry().left(), track.left());
    EXPECT_FALSE(view->switchFlag);
    EXPECT_EQ(view->progress->geometry().left(), track.left());
    made.wrapper->onValueChanged(255, 0, 255);
    EXPECT_EQ(view->dot->geometry().right(), track.right());
    EXPECT_TRUE(view->switchFlag);
    EXPECT_TRUE(made.sent.empty()) << "notified values are not sent back";

    // setValue is given a place on the travel here. The exact middle counts as right and one point
    // less as left, which pins the comparison that chooses the side of the fill.
    view->setValue(view->constConstant);
    EXPECT_TRUE(view->switchFlag) << "the middle belongs to the right half";
    view->setValue(view->constConstant - 1);
    EXPECT_FALSE(view->switchFlag);
}

TEST_F(PanSlider, PressesAndDragsMoveTheHandlePointForPoint)
{
    RecordedSlider made("Head Pan 1", 0, 255, 0);
    const auto view = bindSlider(made);
    // Puts the handle at the left end first, so that the drag distances below equal distances from
    // 0.
    made.wrapper->onValueChanged(0, 0, 255);
    const QRectF track = view->background->geometry();
    const double travel = view->maxSliderV;

    // On the dot: no jump; a drag of d points moves d points, sending each time.
    const QPointF onDot = QRectF(view->dot->geometry()).center();
    press(view.get(), onDot);
    EXPECT_TRUE(made.sent.empty());
    // The same move twice sends the same value twice, and each is worked out from the press. The
    // fraction of 255 / travel * 10 is cut off, not rounded.
    moveTo(view.get(), onDot + QPointF(10, 0));
    moveTo(view.get(), onDot + QPointF(10, 0));
    EXPECT_EQ(made.sent, (std::vector<std::int32_t>{static_cast<std::int32_t>(255 / travel * 10),
                                                    static_cast<std::int32_t>(255 / travel * 10)}));
    moveTo(view.get(), onDot + QPointF(500, 0));
    // The drag stops at the full travel. The expected value repeats the division and
    // multiplication on purpose: the result can fall just short of 255 and would then be cut to
    // 254.
    EXPECT_EQ(made.sent.back(), static_cast<std::int32_t>(255 / travel * travel));
    release(view.get(), onDot);
    EXPECT_FALSE(view->isTrackingEvent);

    // On the track's ends.
    press(view.get(), QPointF(track.left(), track.center().y()));
    EXPECT_EQ(made.sent.back(), 0);
    release(view.get(), QPointF(track.left(), track.center().y()));
    // Just inside the right edge. 254 is accepted because the fraction is cut off.
    press(view.get(), QPointF(track.right() - 0.01, track.center().y()));
    EXPECT_GE(made.sent.back(), 254);
    release(view.get(), QPointF(track.right(), track.center().y()));

    // On the caption nothing moves, and a drag from there moves nothing.
    const auto count = made.sent.size();
    // A press on the caption must not begin tracking, or the move that follows would drag the
    // handle.
    press(view.get(), QPointF(35, 4));
    moveTo(view.get(), QPointF(60, 4));
    release(view.get(), QPointF(60, 4));
    EXPECT_EQ(made.sent.size(), count);
}

TEST_F(PanSlider, NoTravelGivesValueZero)
{
    RecordedSlider made("Head Pan 1", 0, 255, 0);
    std::unique_ptr<Slider> view(NibLoadable::createFromNib<Slider>());
    view->setup(std::static_pointer_cast<UIEditorView>(made.wrapper));
    // Eight points leave no room for the handle to travel. bindSlider is not used because it sets
    // the normal width.
    view->resize(8, 38);
    view->show();
    settle(main);
    made.wrapper->onValueChanged(200, 0, 255);
    // Without travel the scale factor has nothing to divide by, so the view reports 0 although 200
    // was notified.
    EXPECT_EQ(view->values, 0);
}

} // namespace
