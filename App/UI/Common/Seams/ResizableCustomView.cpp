/*
 * Runs a side or bottom panel whose size the user can drag, toggle or have restored. Drags and
 * commands pass a wanted size through TransitionRules, and updateResizableConstraint applies the
 * outcome at once or by animation. The size reaches the screen through the size hints, which the
 * parent's layout carries out. viewState is the committed state, while stateInsideDragSession
 * holds what the rules last decided. setupResizableView has to run first, as the panel type
 * selects the axis, the minimum and the notifications.
 */
#include "UI/Common/Seams/ResizableCustomView.h"

#include "UI/Common/Seams/AppNotifications.h"
#include "UI/Common/Style/Constants.h"
#include "UI/Common/Support/PanelTransitionRules.h"

#include <QLayout>
#include <QPropertyAnimation>

#include <algorithm>
#include <cmath>

namespace {

using State = ResizableCustomViewState;
using AppSettings::PanelType;
namespace Keys = NotificationUserInfoKeys;

// Rounds to whole pixels and never goes below zero: 249.6 gives 250 and -3 gives 0.
int extent(double size) { return std::max(0, static_cast<int>(std::lround(size))); }

} // namespace

ResizableCustomView::ResizableCustomView(QWidget* parent) : QWidget(parent)
{
    // With an interval of 0 the timer fires on each pass of the event loop, so listeners are told
    // continually while a resize is under way.
    resizeNotificationTimer.setInterval(0);
    resizeNotificationTimer.setTimerType(Qt::PreciseTimer);
    connect(&resizeNotificationTimer, &QTimer::timeout, this,
            [] { AppNotificationCenter::defaultCenter().post(NotificationName::panelResizedAnimatedly, false); });
}

ResizableCustomView::~ResizableCustomView()
{
    // The observers capture this, so they have to be removed before the object goes.
    AppNotificationCenter::defaultCenter().removeObserver(this);
    // An animation still running ends with the panel, without its completion.
    animationCompletion = nullptr;
    if (runningAnimation)
        delete runningAnimation.data();
}

void ResizableCustomView::setupResizableView(LayoutKey key, std::optional<double> sizeFromAppSettings,
                                             PanelType panelType, State panelState, bool /*hideIfLessMinSize*/)
{
    layoutKey = key;
    // Set before the rest, because the size policy, the observers, the saved state and the size
    // hints below all depend on the type.
    type = panelType;
    if (isSidePanel()) {
        // Maximum makes the size hint an upper limit along the resized axis: the layout may
        // squeeze the panel but does not stretch it beyond its setting.
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    } else if (type == PanelType::bottom) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    }

    auto& center = AppNotificationCenter::defaultCenter();
    center.addObserver(this, NotificationName::windowWillClose,
                       [this](const AppNotification&) { saveConstraintAppSettings(); });
    center.addObserver(this, NotificationName::windowDidResize,
                       [this](const AppNotification&) { appWindowDidResize(); });
    // Each side panel watches the opposite one, whose growth can take width from it.
    if (type == PanelType::right)
        center.addObserver(this, NotificationName::leftPanelDidResize,
                           [this](const AppNotification&) { oppositePanelDidResize(); });
    else if (type == PanelType::left)
        center.addObserver(this, NotificationName::rightPanelDidResize,
                           [this](const AppNotification&) { oppositePanelDidResize(); });

    setState(panelState);
    if (sizeFromAppSettings)
        updateResizableConstraint(*sizeFromAppSettings, panelState, false, {});
    // Needed for the case without a saved size, where updateResizableConstraint has not set the
    // minimum.
    setMinimumSizeApplies(viewState != State::collapsed);
}

void ResizableCustomView::addDraggableView(DraggableView* view)
{
    // Without this a replaced handle would still open the panel, and adding the same handle twice
    // would run the click twice.
    if (handle)
        disconnect(handle, &DraggableView::clicked, this, nullptr);
    handle = view;
    if (!view)
        return;
    view->setDelegate(this);
    connect(view, &DraggableView::clicked, this, &ResizableCustomView::draggableViewClicked);
}

// --- size setting and layout -------------------------------------------------

void ResizableCustomView::setPanelSize(double size)
{
    // The animation writes its steps here through the panelSize property. An unchanged size stops
    // early and causes no new layout pass.
    if (size == sizeSetting)
        return;
    sizeSetting = size;
    applySizeHints();
    Q_EMIT panelSizeChanged(size);
}

void ResizableCustomView::setMinimumSizeApplies(bool applies)
{
    if (applies == minimumApplies)
        return;
    // While the minimum applies the layout holds the panel open, so it has to be lifted for a
    // panel that is to shrink to zero.
    minimumApplies = applies;
    applySizeHints();
}

void ResizableCustomView::applySizeHints()
{
    updateGeometry();
    // The parent's layout applies the new hints at once, so the panel's
    // extent is current for whoever reads it next.
    if (QWidget* parent = parentWidget(); parent && parent->layout())
        parent->layout()->activate();
}

QSize ResizableCustomView::sizeHint() const
{
    if (isSidePanel())
        return {extent(sizeSetting), 0};
    if (type == PanelType::bottom)
        return {0, extent(sizeSetting)};
    return QWidget::sizeHint();
}

QSize ResizableCustomView::minimumSizeHint() const
{
    const int minimum = minimumApplies ? extent(minSize()) : 0;
    if (isSidePanel())
        return {minimum, 0};
    if (type == PanelType::bottom)
        return {0, minimum};
    return QWidget::minimumSizeHint();
}

double ResizableCustomView::minSize() const
{
    using namespace Constants::LayoutMainWindow;
    switch (type) {
    case PanelType::left:
        return minWidthLeftPanel;
    case PanelType::right:
        return minWidthRightPanel;
    case PanelType::bottom:
        return minHeightBottomPanel;
    case PanelType::undefined:
        break;
    }
    return 0;
}

// The extent the layout really gave the panel. It can differ from sizeSetting, which is the extent
// asked for.
double ResizableCustomView::resizableSideSize() const
{
    if (isSidePanel())
        return width();
    if (type == PanelType::bottom)
        return height();
    return 0;
}

double ResizableCustomView::hostSize()
{
    auto* host = resizeDelegate.get();
    return host ? host->availableExtraSize(this, std::nullopt) : 0;
}

void ResizableCustomView::setState(State state)
{
    // An empty viewState equals no state, so the first state is always stored and saved.
    if (viewState == state)
        return;
    AppSettings::Layout::savePanelState(type, state);
    viewState = state;
}

// --- size updates --------------------------------------------------------------

void ResizableCustomView::updateResizableConstraint(double size, State state, bool animated,
                                                    std::function<void()> completion)
{
    // Announced before anything changes, so listeners can still see the old layout.
    postPanelWillResizeToSize(size, state);
    // A change started while an animation runs ends that animation where it
    // is, as if it had completed, and goes on from there.
    finishRunningAnimation();
    // The direct path does not run the completion. A side panel's drag comes this way at each
    // move, and its size is saved in dragSessionEnd instead.
    if (!animated) {
        setConstantForResizableConstraint(size);
        setMinimumSizeApplies(state != State::collapsed);
        // setConstantForResizableConstraint has already posted this once; the second post comes
        // after the minimum has been settled.
        postNotificationPanelDidResize(size);
        stopPostAnimatedResizeNotificationTimer();
        return;
    }
    startPostAnimatedResizeNotificationTimer();
    // Collapsing lifts the minimum before the first step, or the panel would stop at it. Opening
    // applies it only in the completion, so the panel can grow from zero without a jump.
    if (state == State::collapsed)
        setMinimumSizeApplies(false);
    auto* animation = new QPropertyAnimation(this, "panelSize", this);
    animation->setDuration(animationTimeMs);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    // Starts from the current setting, which is where an interrupted animation stopped. A collapse
    // from 300 cut off at 120 reopens from 120.
    animation->setStartValue(sizeSetting);
    animation->setEndValue(size);
    runningAnimation = animation;
    animationCompletion = [this, size, state, completion = std::move(completion)] {
        if (state != State::collapsed)
            setMinimumSizeApplies(true);
        postNotificationPanelDidResize(size);
        stopPostAnimatedResizeNotificationTimer();
        if (completion)
            completion();
    };
    // The comparison keeps an animation that has been replaced from ending its successor.
    connect(animation, &QAbstractAnimation::finished, this, [this, animation] {
        if (runningAnimation == animation)
            finishRunningAnimation();
    });
    // The animation deletes itself when it stops, so runningAnimation must be a pointer that
    // notices this. Starting comes last, with the completion and the connection already in place.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ResizableCustomView::finishRunningAnimation()
{
    QPropertyAnimation* animation = runningAnimation;
    if (!animation)
        return;
    // Both members are cleared before the completion runs. It may start another animation that
    // fills them again, and a nested call finds nothing left to finish, so each completion runs at
    // most once.
    runningAnimation = nullptr;
    auto completion = std::move(animationCompletion);
    animationCompletion = nullptr;
    // An animation stopped before its end does not emit finished, which is why the completion is
    // called by hand below.
    if (animation->state() != QAbstractAnimation::Stopped)
        animation->stop();
    if (completion)
        completion();
}

void ResizableCustomView::setConstantForResizableConstraint(double size)
{
    setPanelSize(size);
    // Posted even when the size has not changed, since setPanelSize then returns without a signal.
    postNotificationPanelDidResize(size);
}

// Animates to a new size and keeps the current state; does nothing while the panel has no state.
void ResizableCustomView::updatedResizableConstraint(double size)
{
    if (!viewState)
        return;
    updateResizableConstraint(size, *viewState, true, [this, size] { postNotificationPanelDidResize(size); });
}

void ResizableCustomView::updateFrameHorizontalView(double width, State currentState, bool animated)
{
    const auto decision = TransitionRules::calculateFrameHorizontalView(width, hostSize(), minSize(), currentState);
    // Remembered for dragSessionEnd, which commits it. When the rules give no state, the default
    // one is used for this update.
    stateInsideDragSession = decision.state;
    const State decided = decision.state.value_or(State::defaultState);
    if (handle) {
        // The extra cursor points the only way the edge can still go: a collapsed left panel opens
        // to the right, and a full-screen one shrinks to the left. The right panel mirrors this.
        const bool left = type == PanelType::left;
        switch (decided) {
        case State::collapsed:
            handle->setSecondAlternativeCursor(left ? ResizeCursor::right : ResizeCursor::left);
            break;
        case State::fullScreen:
            handle->setSecondAlternativeCursor(left ? ResizeCursor::left : ResizeCursor::right);
            break;
        case State::defaultState:
            handle->removeSecondAlternativeCursor();
            break;
        }
    }
    updateResizableConstraint(decision.size, decided, animated, [this] { saveConstraintAppSettings(); });
}

void ResizableCustomView::updateFrameVerticalView(double height, State state)
{
    const auto before = stateInsideDragSession;
    const auto decision = TransitionRules::calculateFrameVerticalView(height, initialSize, hostSize(), minSize(), state,
                                                                      stateInsideDragSession);
    stateInsideDragSession = decision.state;
    // Posted at each call, before the early return, so listeners can follow the pointer while the
    // panel itself stays put.
    AppNotificationCenter::defaultCenter().post(NotificationName::bottomPanelDragging, {},
                                                {{Keys::panelSize, decision.size}});
    // The bottom panel moves only when the rules decide a different state, and then it snaps there
    // by animation. Moves within one state end here.
    if (stateInsideDragSession == before || !decision.state)
        return;
    if (handle) {
        switch (*decision.state) {
        case State::collapsed:
            handle->setSecondAlternativeCursor(ResizeCursor::up);
            break;
        case State::fullScreen:
            handle->setSecondAlternativeCursor(ResizeCursor::down);
            break;
        case State::defaultState:
            handle->removeSecondAlternativeCursor();
            break;
        }
    }
    updateResizableConstraint(decision.size, *decision.state, true, {});
}

// --- commands ------------------------------------------------------------------

void ResizableCustomView::toggleView()
{
    if (!viewState)
        return;
    if (*viewState == State::collapsed)
        showView();
    else
        collapseView();
}

void ResizableCustomView::collapseView()
{
    if (!viewState || *viewState == State::collapsed)
        return;
    const State before = *viewState;
    // Recorded before the state changes, so that showView can restore the state the panel had.
    beforeCollapseData = BeforeCollapseData{sizeSetting, before};
    setState(State::collapsed);
    if (isSidePanel())
        updateFrameHorizontalView(0, before, true);
    else if (type == PanelType::bottom)
        updateFrameVerticalView(0, before);
}

void ResizableCustomView::showView()
{
    const double target = sizeToShow();
    // Read before the reset below, which forgets the collapse. A panel with no collapse on record
    // opens in the default state.
    const State state = beforeCollapseData ? beforeCollapseData->state : State::defaultState;
    beforeCollapseData.reset();
    setState(state);
    if (type == PanelType::bottom) {
        updateFrameVerticalView(target, state);
        return;
    }
    if (!isSidePanel())
        return;
    auto* host = resizeDelegate.get();
    if (!host)
        return;
    const double allowed = host->availableExtraSize(this, std::nullopt);
    // Without enough room the panel does not resize itself but asks the host for the shortfall,
    // capped at its minimum size. With a minimum of 240 and 200 allowed, a target of 300 asks for
    // 100 and a target of 600 asks for 240.
    if (target > allowed)
        host->sidePanelNeedExtraSize(this, std::min(target - allowed, minSize()), target);
    else
        updateFrameHorizontalView(target, state, true);
}

// --- dragging ------------------------------------------------------------------

void ResizableCustomView::dragSessionStart(DraggableView*) { initialSize = resizableSideSize(); }

void ResizableCustomView::draggableViewDidDragged(QPointF absDelta, DraggableView*)
{
    if (!viewState)
        return;
    // Keeps a timer that is already active, so it is not restarted at each mouse move.
    startPostAnimatedResizeNotificationTimer(true);
    switch (type) {
    case PanelType::left:
        // initialSize stays fixed during a drag, so the delta has to count from the drag's start.
        // With 300 at the start and a delta of -20, a left panel becomes 320 and a right panel
        // 280.
        updateFrameHorizontalView(initialSize - absDelta.x(), *viewState, false);
        break;
    case PanelType::right:
        updateFrameHorizontalView(initialSize + absDelta.x(), *viewState, false);
        break;
    case PanelType::bottom: {
        // The bottom panel counts from the size that belongs to its state: zero when collapsed,
        // the minimum by default, and the measured height in full screen. viewState does not
        // change until the drag ends, so the base holds throughout.
        double base = initialSize;
        if (*viewState == State::collapsed)
            base = 0;
        else if (*viewState == State::defaultState)
            base = minSize();
        updateFrameVerticalView(base - absDelta.y(), *viewState);
        break;
    }
    case PanelType::undefined:
        break;
    }
    // The move may just have started a snap animation, which still needs the timer and stops it on
    // completion.
    stopNotificationTimerUnlessAnimating();
}

void ResizableCustomView::dragSessionEnd(DraggableView*)
{
    initialSize = resizableSideSize();
    saveConstraintAppSettings();
    // The state is committed and saved only on release. Until then the rules judge each move from
    // the state in which the drag began.
    if (stateInsideDragSession)
        setState(*stateInsideDragSession);
    stopNotificationTimerUnlessAnimating();
}

void ResizableCustomView::clicked(DraggableView*) {}

void ResizableCustomView::draggableViewClicked()
{
    // A click on the handle only opens a collapsed bottom panel; in other cases it does nothing.
    if (type != PanelType::bottom || viewState != State::collapsed)
        return;
    setState(State::defaultState);
    // Passes the collapsed state because the rules judge the move from the state being left.
    updateFrameVerticalView(minSize(), State::collapsed);
}

// --- settings and the window -----------------------------------------------------

void ResizableCustomView::saveConstraintAppSettings()
{
    // Saves the extent on screen, not the setting; nothing is saved before setupResizableView has
    // given a key.
    if (layoutKey)
        AppSettings::Layout::saveConstraint(*layoutKey, resizableSideSize());
}

// Takes the extent the layout gave after the window changed as the new setting.
void ResizableCustomView::appWindowDidResize() { setConstantForResizableConstraint(resizableSideSize()); }

void ResizableCustomView::oppositePanelDidResize()
{
    // A difference means the layout could not give the panel its setting. With a setting of 300
    // and a width of 260, the notification goes out carrying 300, the size wanted.
    if (extent(sizeSetting) == width())
        return;
    const QString& name = type == PanelType::left ? NotificationName::leftPanelFrameWasAffectedByRightPanel
                                                  : NotificationName::rightPanelFrameWasAffectedByLeftPanel;
    AppNotificationCenter::defaultCenter().post(name, {}, {{Keys::panelSize, sizeSetting}});
}

// --- notifications -------------------------------------------------------------

void ResizableCustomView::postPanelWillResizeToSize(double size, State state)
{
    AppNotificationCenter::defaultCenter().post(NotificationName::panelWillResizeToSize, {},
                                                {{Keys::panelSize, size},
                                                 {Keys::panelState, static_cast<int>(state)},
                                                 {Keys::panelKey, AppSettings::rawValue(type)}});
}

void ResizableCustomView::postNotificationPanelDidResize(double size)
{
    const QString* name = nullptr;
    switch (type) {
    case PanelType::left:
        name = &NotificationName::leftPanelDidResize;
        break;
    case PanelType::right:
        name = &NotificationName::rightPanelDidResize;
        break;
    case PanelType::bottom:
        name = &NotificationName::bottomPanelDidResize;
        break;
    case PanelType::undefined:
        return;
    }
    QVariantMap info{{Keys::panelSize, size}};
    // The state is sent only once the rules have decided one, so listeners have to cope without
    // it.
    if (stateInsideDragSession)
        info.insert(Keys::panelState, static_cast<int>(*stateInsideDragSession));
    AppNotificationCenter::defaultCenter().post(*name, {}, info);
}

void ResizableCustomView::startPostAnimatedResizeNotificationTimer(bool keepRunning)
{
    // With keepRunning an active timer is left alone; otherwise it is started afresh.
    if (keepRunning && resizeNotificationTimer.isActive())
        return;
    resizeNotificationTimer.stop();
    resizeNotificationTimer.start();
}

void ResizableCustomView::stopPostAnimatedResizeNotificationTimer() { resizeNotificationTimer.stop(); }

void ResizableCustomView::stopNotificationTimerUnlessAnimating()
{
    if (!isAnimating())
        stopPostAnimatedResizeNotificationTimer();
}
