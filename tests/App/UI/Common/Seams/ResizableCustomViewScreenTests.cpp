/*
 * Drives resizable panels in a small real window, by dragging their handles and by calling their
 * commands, and checks sizes, states, stored settings and posted notifications. A panel asks its
 * delegate, PanelWindow, how much room it has, decides a state, applies the size and posts what it
 * did; Listener collects those posts. Each test calls setUp to give the panels their sizes and
 * show the window, and a Listener made before or after that call does or does not see the set-up
 * posts. Sizes that animate are checked after animationEnds.
 */
#include "UI/Common/Seams/ResizableCustomView.h"

#include "App/UI/ScreenTestSupport.h"
#include "UI/Common/Seams/AppNotifications.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using State = ResizableCustomViewState;
using AppSettings::PanelType;
using AppSettings::Layout::LayoutKey;
namespace Keys = NotificationUserInfoKeys;

void fill(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // Without this a plain child widget leaves its background unpainted and the palette colour
    // would not show.
    widget->setAutoFillBackground(true);
}

// The grip drawn on the bottom handle.
class Grip : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 2, 2);
        painter.fillPath(path, OrvelColors::disabledTextColor());
    }
};

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(OrvelFont::getFont(OrvelFontType::bold, 13));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, OrvelColors::defaultTextColor());
    label->setPalette(palette);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// A small window laid out like the main window: the left and right panels
// beside a centre above the bottom panel, a handle at each panel's movable
// edge. As the panels' host it answers with fixed room per panel and writes
// down every request for more room.
class PanelWindow : public QWidget, public ResizablePanelDelegate {
public:
    // Holds the arguments of one sidePanelNeedExtraSize call, so tests can check who asked, for
    // how much, and at which full size.
    struct Request {
        ResizableCustomView* view;
        double extraSize, viewSize;
    };

    // Builds the widgets, nests the layouts, then connects each panel with its delegate and
    // handle. The panels have no size or type yet; they get them in PanelTest::setUp.
    PanelWindow()
    {
        fill(this, OrvelColors::accent2());
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        left = makePanel(QStringLiteral("Library"));
        right = makePanel(QStringLiteral("Pedal"));
        bottom = makePanel(QStringLiteral("Editor"));
        leftHandle = makeHandle(ResizeCursor::leftRight, QSize(6, 0));
        rightHandle = makeHandle(ResizeCursor::leftRight, QSize(6, 0));
        bottomHandle = makeHandle(ResizeCursor::upDown, QSize(0, 8));

        centre = new QWidget(this);
        fill(centre, OrvelColors::inactivePanelControl());
        (new QVBoxLayout(centre))->addWidget(caption(QStringLiteral("Pedals"), centre));
        middle = new QWidget(this);
        auto* column = new QVBoxLayout(middle);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        // The centre takes all the stretch, so it gives up or gains height when the bottom panel
        // changes and the panel keeps the height it set itself. The middle column does the same
        // for the widths in the outer row.
        column->addWidget(centre, 1);
        column->addWidget(bottomHandle);
        column->addWidget(bottom);
        bottom->setParent(middle);
        bottomHandle->setParent(middle);
        centre->setParent(middle);

        row->addWidget(left);
        row->addWidget(leftHandle);
        row->addWidget(middle, 1);
        row->addWidget(rightHandle);
        row->addWidget(right);

        for (auto* panel : {left, right, bottom})
            panel->setResizeDelegate(this);
        // Ties a handle to its panel: a drag or click on the handle then acts on that panel.
        left->addDraggableView(leftHandle);
        right->addDraggableView(rightHandle);
        bottom->addDraggableView(bottomHandle);
    }

    // Ignores the proposed size and answers from the table, so a test sets a limit by changing one
    // entry. All three panel types have an entry, so the lookup does not insert a zero.
    double availableExtraSize(ResizableCustomView* panel, std::optional<QSizeF>) override
    {
        return room[panel->panelType()];
    }
    void sidePanelNeedExtraSize(ResizableCustomView* view, double extraSize, double viewSize) override
    {
        // Only writes the request down. Nothing is resized, so a test that wants the room granted
        // has to call updatedResizableConstraint itself.
        requests.push_back({view, extraSize, viewSize});
    }

    // Plain pointers, set in the constructor; the widgets belong to their Qt parents and go with
    // the window.
    ResizableCustomView* left;
    ResizableCustomView* right;
    ResizableCustomView* bottom;
    DraggableView* leftHandle;
    DraggableView* rightHandle;
    DraggableView* bottomHandle;
    QWidget* centre;
    QWidget* middle;
    std::map<PanelType, double> room{{PanelType::left, 500}, {PanelType::right, 500}, {PanelType::bottom, 600}};
    std::vector<Request> requests;

private:
    ResizableCustomView* makePanel(const QString& title)
    {
        auto* panel = new ResizableCustomView(this);
        fill(panel, OrvelColors::activePanelControl());
        (new QVBoxLayout(panel))->addWidget(caption(title, panel));
        return panel;
    }
    DraggableView* makeHandle(ResizeCursor cursor, QSize thickness)
    {
        auto* handle = new DraggableView(this);
        handle->setAlternativeCursor(cursor);
        auto* grip = new Grip(handle);
        // The non-zero side of thickness chooses the direction: QSize(6, 0) fixes the width at 6
        // with an upright 4 x 72 grip, QSize(0, 8) fixes the height at 8 with a flat 72 x 4 grip.
        // The other side stays free for the layout to stretch.
        if (thickness.width()) {
            handle->setFixedWidth(thickness.width());
            grip->setFixedSize(4, 72);
        } else {
            handle->setFixedHeight(thickness.height());
            grip->setFixedSize(72, 4);
        }
        auto* centring = new QHBoxLayout(handle);
        centring->setContentsMargins(0, 0, 0, 0);
        centring->addWidget(grip, 0, Qt::AlignCenter);
        fill(handle, OrvelColors::accent2());
        return handle;
    }
};

// Counts the posts of one notification and keeps the last.
class Listener : public QObject {
public:
    explicit Listener(const QString& name)
    {
        AppNotificationCenter::defaultCenter().addObserver(this, name, [this](const AppNotification& note) {
            ++count;
            notes.push_back(note);
        });
    }
    // Needs at least one post; on an empty list back() is undefined.
    const AppNotification& last() const { return notes.back(); }
    int count = 0;
    // Keeps growing when a test sets count back to 0, so it holds all posts since the listener was
    // made.
    std::vector<AppNotification> notes;
};

// GoogleTest calls SetUp before each test and makes a fresh fixture for it; the tests call the
// lower-case setUp themselves, with the sizes and states they need.
class PanelTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(app.hasGui()); }

    // Sets the three panels up as the main window does and shows the window.
    void setUp(std::optional<double> leftSize, State leftState, std::optional<double> rightSize = 280,
               State bottomState = State::defaultState, std::optional<double> bottomSize = 256)
    {
        // Type, settings key, size and state come in together here, as if read back from the
        // settings; the window is shown afterwards, so its first layout already uses them.
        window.left->setupResizableView(LayoutKey::leftPanelConstraint, leftSize, PanelType::left, leftState, false);
        window.right->setupResizableView(LayoutKey::rightPanelConstraint, rightSize, PanelType::right,
                                         State::defaultState, false);
        window.bottom->setupResizableView(LayoutKey::bottomPanelConstraint, bottomSize, PanelType::bottom, bottomState,
                                          false);
        ASSERT_TRUE(screentest::showAndExpose(window, QRect(40, 40, 1400, 860)));
    }
    // Waits for the running size animation of `panel` to finish.
    static bool animationEnds(ResizableCustomView* panel)
    {
        // Call it while the animation runs: with no animation it returns false at once, so a
        // missing animation fails the test instead of passing unnoticed.
        QPropertyAnimation* animation = panel->sizeAnimation();
        if (!animation)
            return false;
        QSignalSpy finished(animation, &QAbstractAnimation::finished);
        // Waits in an event loop for the signal, at most ten seconds, and then checks that the
        // panel itself no longer counts as animating.
        return finished.wait(10000) && !panel->isAnimating();
    }
    static void drain()
    {
        // Several rounds, because handling one event may queue another, such as a post that waits
        // until the loop is idle.
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
    }

    // Members are built in this order and destroyed in reverse: the application exists before any
    // widget, and the temporary settings outlast the window whose panels write to them.
    screentest::Application app;
    screentest::TemporarySettings settings;
    PanelWindow window;
};

} // namespace

TEST_F(PanelTest, TheScreenShowsBothSidePanelsAndTheBottomPanelAtItsMinimum)
{
    setUp(300, State::defaultState);
    EXPECT_EQ(window.left->width(), 300);
    EXPECT_EQ(window.right->width(), 280);
    EXPECT_EQ(window.bottom->height(), 256);
    for (const QWidget* handle : {window.leftHandle, window.rightHandle, window.bottomHandle})
        EXPECT_TRUE(handle->isVisible() && !handle->size().isEmpty());
    ASSERT_TRUE(screentest::saveScreen(window, QStringLiteral("panels")));
}

TEST_F(PanelTest, ASidePanelCollapsesAndSnapsOpenWhileDragged)
{
    setUp(300, State::defaultState);
    // Made after setUp, because setting the panels up posts this notification too and would spoil
    // the count.
    Listener decisions(NotificationName::viewChangeState);
    screentest::Pointer pointer(*window.leftHandle);
    pointer.press(QPoint(3, 100));
    // Offsets count from the press point, not from the previous move. From 300 wide, -140 asks for
    // 160, which collapses the panel; -100 below asks for 200, which snaps to the minimum of 264;
    // -20 gives 280.
    pointer.moveBy(QPoint(-140, 0));
    // A side panel follows the pointer at once, so its width can be read without waiting.
    EXPECT_FALSE(window.left->isAnimating());
    EXPECT_EQ(window.left->panelSize(), 0);
    EXPECT_EQ(window.left->width(), 0);
    // The decided state changes with the pointer, while the recorded state waits for the release.
    // A drag that passes through collapsed and comes back therefore leaves no trace.
    EXPECT_EQ(window.left->decidedState(), State::collapsed);
    // A collapsed left panel can only be dragged to the right, and the cursor says so; once both
    // directions are open the second cursor is gone.
    EXPECT_EQ(window.leftHandle->secondCursor(), ResizeCursor::right);
    EXPECT_EQ(window.left->recordedState(), State::defaultState) << "unchanged until the drag ends";

    pointer.moveBy(QPoint(-100, 0));
    EXPECT_EQ(window.left->panelSize(), 264) << "snapped to the minimum, not 200";
    EXPECT_EQ(window.left->width(), 264);
    EXPECT_EQ(window.leftHandle->secondCursor(), std::nullopt);
    pointer.moveBy(QPoint(-20, 0));
    EXPECT_EQ(window.left->panelSize(), 280) << "free between the minimum and the room";
    pointer.moveBy(QPoint(-100, 0));
    pointer.releaseAt(QPoint(-100, 0));
    EXPECT_EQ(window.left->recordedState(), State::defaultState);
    EXPECT_EQ(decisions.count, 0) << "the state did not change";
    // The release stores the size reached, the snapped 264, although the state stayed the same and
    // was not posted.
    EXPECT_EQ(AppSettings::Layout::getConstraint(LayoutKey::leftPanelConstraint), 264);

    // Dragged to collapsed, the next drag reopens from 88 on, where an open
    // panel would still collapse.
    pointer.press(QPoint(3, 100));
    // Starts from 264 now, so this asks for 64 and collapses; the release then records the state,
    // posts it once and stores it.
    pointer.moveBy(QPoint(-200, 0));
    pointer.releaseAt(QPoint(-200, 0));
    EXPECT_EQ(window.left->recordedState(), State::collapsed);
    EXPECT_EQ(decisions.count, 1);
    EXPECT_EQ(AppSettings::Layout::getPanelState(PanelType::left), State::collapsed);
    screentest::Pointer again(*window.leftHandle);
    again.press(QPoint(3, 100));
    // Measured from a width of 0: at 87 the panel stays shut, at 88 it opens straight to its
    // minimum of 264, not to 88.
    again.moveBy(QPoint(87, 0));
    EXPECT_EQ(window.left->panelSize(), 0);
    again.moveBy(QPoint(88, 0));
    EXPECT_EQ(window.left->panelSize(), 264);
    EXPECT_EQ(window.left->width(), 264);
    again.releaseAt(QPoint(88, 0));
    EXPECT_EQ(window.left->recordedState(), State::defaultState);

    // The right panel widens when the pointer moves left, up to its room.
    window.room[PanelType::right] = 400;
    screentest::Pointer rightPointer(*window.rightHandle);
    rightPointer.press(QPoint(3, 100));
    rightPointer.moveBy(QPoint(-200, 0));
    // 280 + 200 would be 480, but the host has room for 400. Reaching that limit is what counts as
    // full screen for a side panel, and the cursor then points the way that narrows it.
    EXPECT_EQ(window.right->panelSize(), 400);
    EXPECT_EQ(window.right->decidedState(), State::fullScreen);
    EXPECT_EQ(window.rightHandle->secondCursor(), ResizeCursor::right);
    rightPointer.releaseAt(QPoint(-200, 0));
    EXPECT_EQ(window.right->recordedState(), State::fullScreen);
}

TEST_F(PanelTest, TheBottomPanelJumpsBetweenItsThreePositions)
{
    setUp(300, State::defaultState);
    Listener dragging(NotificationName::bottomPanelDragging);
    Listener animated(NotificationName::panelResizedAnimatedly);
    screentest::Pointer pointer(*window.bottomHandle);
    pointer.press(QPoint(300, 4));
    pointer.moveBy(QPoint(0, -10)); // decides the minimum height: the state it is in
    EXPECT_EQ(window.bottom->decidedState(), State::defaultState);
    if (window.bottom->isAnimating()) {
        ASSERT_TRUE(animationEnds(window.bottom));
    }

    // The pointer asks for 256 + 80 = 336, but the bottom panel has no sizes in between and stays
    // at 256. Ten pixels more, 346, are enough to send it to the full 600.
    pointer.moveBy(QPoint(0, -80));
    EXPECT_FALSE(window.bottom->isAnimating());
    EXPECT_EQ(window.bottom->height(), 256);
    // The post carries the size of the chosen position, not the height under the pointer.
    EXPECT_EQ(dragging.last().userInfo.value(Keys::panelSize).toDouble(), 256);
    // A step that changes nothing leaves nothing to announce once the loop is idle.
    animated.count = 0;
    drain();
    EXPECT_EQ(animated.count, 0);

    pointer.moveBy(QPoint(0, -90));
    // Already the target size: this is read while the panel is still on its way to 600.
    EXPECT_EQ(dragging.last().userInfo.value(Keys::panelSize).toDouble(), 600);
    EXPECT_EQ(window.bottomHandle->secondCursor(), ResizeCursor::down);
    // Unlike a side panel, the bottom one animates during the drag, since it jumps from 256 to
    // 600.
    ASSERT_TRUE(window.bottom->isAnimating());
    drain();
    EXPECT_GT(animated.count, 0) << "announced while the size animates";
    ASSERT_TRUE(animationEnds(window.bottom));
    EXPECT_EQ(window.bottom->panelSize(), 600);
    // The animation is over, so idle rounds of the event loop must add no posts; the same is
    // checked again after the release.
    animated.count = 0;
    drain();
    EXPECT_EQ(animated.count, 0);
    pointer.releaseAt(QPoint(0, -90));
    EXPECT_EQ(window.bottom->recordedState(), State::fullScreen);
    drain();
    EXPECT_EQ(animated.count, 0);

    // Covers the posts from the whole test, because resetting count did not empty the notes.
    for (const AppNotification& note : animated.notes) {
        ASSERT_EQ(note.object.metaType(), QMetaType::fromType<bool>());
        EXPECT_FALSE(note.object.toBool());
        EXPECT_TRUE(note.userInfo.isEmpty());
    }
}

TEST_F(PanelTest, CommandsCollapseAndShowWithRememberedSizes)
{
    window.room[PanelType::left] = 500;
    setUp(400, State::defaultState);
    Listener states(NotificationName::viewChangeState);
    Listener will(NotificationName::panelWillResizeToSize);

    window.left->collapseView();
    // Collapsing a collapsed panel does nothing, so both counters stay at 1.
    window.left->collapseView();
    EXPECT_EQ(states.count, 1);
    EXPECT_EQ(will.count, 1);
    ASSERT_TRUE(animationEnds(window.left));
    EXPECT_EQ(window.left->width(), 0);
    // The minimum of 264 is lifted while collapsed; otherwise the layout could not bring the width
    // to 0.
    EXPECT_FALSE(window.left->minimumSizeApplies());
    // The settings now hold 0, so the 400 asked for below comes from what the panel itself
    // remembers.
    EXPECT_EQ(AppSettings::Layout::getConstraint(LayoutKey::leftPanelConstraint), 0);

    // 400 wide before: with room for 350 the host is asked for 50 more.
    window.room[PanelType::left] = 350;
    // The remembered 400 does not fit into 350, so the panel asks its host instead of resizing;
    // the difference is 50.
    window.left->showView();
    ASSERT_EQ(window.requests.size(), 1u);
    EXPECT_EQ(window.requests[0].view, window.left);
    EXPECT_EQ(window.requests[0].extraSize, 50);
    EXPECT_EQ(window.requests[0].viewSize, 400);
    // The state is recorded with the request, before the panel has its size.
    EXPECT_EQ(window.left->recordedState(), State::defaultState);
    // The host makes room and applies the size; no decision is taken.
    window.left->updatedResizableConstraint(400);
    ASSERT_TRUE(animationEnds(window.left));
    EXPECT_EQ(window.left->width(), 400);
    // Applying a size from outside leaves the decided state alone, so it can differ from the
    // recorded one.
    EXPECT_EQ(window.left->decidedState(), State::collapsed) << "as the collapse left it";

    // With room for 100 only, it asks for its minimum size, not 300.
    window.left->collapseView();
    ASSERT_TRUE(animationEnds(window.left));
    window.room[PanelType::left] = 100;
    window.left->showView();
    ASSERT_EQ(window.requests.size(), 2u);
    EXPECT_EQ(window.requests[1].extraSize, 264);
    // The full size wanted is still the remembered 400, even though the extra size falls back to
    // the minimum of 264.
    EXPECT_EQ(window.requests[1].viewSize, 400);

    // An open panel with nothing remembered shows at its minimum.
    window.room[PanelType::right] = 500;
    window.right->showView();
    ASSERT_TRUE(animationEnds(window.right));
    EXPECT_EQ(window.right->panelSize(), 264);
    EXPECT_EQ(window.right->recordedState(), State::defaultState);

    // The toggle collapses an open panel and reopens a collapsed one.
    window.right->toggleView();
    ASSERT_TRUE(animationEnds(window.right));
    EXPECT_EQ(window.right->recordedState(), State::collapsed);
    window.right->toggleView();
    ASSERT_TRUE(animationEnds(window.right));
    // The toggle collapsed it at 264, so that is the size it comes back to.
    EXPECT_EQ(window.right->width(), 264);
}

TEST_F(PanelTest, StoredStatesAndSizesSurviveTheWindow)
{
    // Made before setUp this time, so that it sees the posts of the set-up itself: one for each of
    // the three panels.
    Listener states(NotificationName::viewChangeState);
    setUp(300, State::collapsed, 280, State::collapsed, 0);
    // Set-up records each state once, even when it equals what was stored.
    EXPECT_EQ(states.count, 3);
    EXPECT_EQ(window.left->panelSize(), 300) << "the stored size applies as it is";
    // The stored state is collapsed while the stored size is 300: both are kept as they come, so
    // the width is 300 and the minimum is off.
    EXPECT_FALSE(window.left->minimumSizeApplies());
    EXPECT_EQ(window.left->width(), 300);

    // A collapsed side panel stores 0 when the window closes; after a restart
    // it shows at its minimum.
    window.right->collapseView();
    ASSERT_TRUE(animationEnds(window.right));
    // Stands in for the real window closing; the stored size and state are read right after it.
    postNotification(NotificationName::windowWillClose);
    EXPECT_EQ(AppSettings::Layout::getConstraint(LayoutKey::rightPanelConstraint), 0);
    EXPECT_EQ(AppSettings::Layout::getPanelState(PanelType::right), State::collapsed);

    // A click on the collapsed bottom panel's handle opens it to its minimum.
    EXPECT_EQ(window.bottom->height(), 0);
    // Press and release without a move: the handle treats this as a click, and the panel goes from
    // 0 to its minimum of 256.
    QTest::mouseClick(window.bottomHandle, Qt::LeftButton, {}, QPoint(300, 4));
    ASSERT_TRUE(animationEnds(window.bottom));
    EXPECT_EQ(window.bottom->height(), 256);
    EXPECT_EQ(window.bottom->recordedState(), State::defaultState);
    // A click on an open bottom panel's handle does nothing.
    QTest::mouseClick(window.bottomHandle, Qt::LeftButton, {}, QPoint(300, 4));
    EXPECT_FALSE(window.bottom->isAnimating());
}

TEST_F(PanelTest, PostsCarryTheirKeys)
{
    setUp(300, State::defaultState);
    Listener will(NotificationName::panelWillResizeToSize);
    Listener didLeft(NotificationName::leftPanelDidResize);
    Listener states(NotificationName::viewChangeState);
    Listener affected(NotificationName::rightPanelFrameWasAffectedByLeftPanel);

    // Before any decision a did-resize carries the size only.
    postNotification(NotificationName::windowDidResize);
    // The number of posts is left open; what matters is the content of the last one.
    ASSERT_GT(didLeft.count, 0);
    EXPECT_EQ(didLeft.last().userInfo, (QVariantMap{{Keys::panelSize, 300.0}}));
    EXPECT_FALSE(didLeft.last().object.isValid());

    window.left->collapseView();
    const QVariantMap willInfo = will.last().userInfo;
    // The same key carries different types: the text "leftPanel" in the will-resize post, a
    // PanelType value in the state post. A reader has to convert to the type of the notification
    // it handles.
    EXPECT_EQ(willInfo.value(Keys::panelKey).metaType(), QMetaType::fromType<QString>());
    EXPECT_EQ(willInfo.value(Keys::panelKey).toString(), QStringLiteral("leftPanel"));
    EXPECT_EQ(willInfo.value(Keys::panelState).toInt(), 0);
    // The post goes out as the collapse starts, so it names the target size 0, not the current
    // width.
    EXPECT_EQ(willInfo.value(Keys::panelSize).toDouble(), 0);
    EXPECT_EQ(states.last().userInfo.value(Keys::panelKey).value<PanelType>(), PanelType::left);
    EXPECT_EQ(states.last().userInfo.value(Keys::panelState).toInt(), 0);
    ASSERT_TRUE(animationEnds(window.left));
    // Now that a state has been decided, the did-resize post carries it beside the size; compare
    // the size-only map before the collapse.
    EXPECT_EQ(didLeft.last().userInfo,
              (QVariantMap{{Keys::panelSize, 0.0}, {Keys::panelState, static_cast<int>(State::collapsed)}}));

    // The right panel answers with its own size setting when its frame no
    // longer matches it.
    window.right->setFixedWidth(270);
    window.right->setPanelSize(280);
    postNotification(NotificationName::leftPanelDidResize);
    // The left panel's own collapse above brought no answer, as this first one shows; the answer
    // carries the setting 280, not the frame's 270.
    ASSERT_EQ(affected.count, 1);
    EXPECT_EQ(affected.last().userInfo, (QVariantMap{{Keys::panelSize, 280.0}}));
}
