#pragma once

#include "SystemLayer/AppSettings.h"
#include "UI/Common/Widgets/DraggableView.h"
#include "UI/Common/Support/WeakDelegate.h"

#include <QPointer>
#include <QPropertyAnimation>
#include <QSizeF>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <optional>

class ResizableCustomView;

// The host of the resizable panels: the main window.
class ResizablePanelDelegate {
public:
    virtual ~ResizablePanelDelegate() = default;
    // The largest size `panel` may take now: the largest width of a side
    // panel, the full height of the bottom panel. The panels pass no window size.
    virtual double availableExtraSize(ResizableCustomView* panel, std::optional<QSizeF> appFrame) = 0;
    // `view` is `extraSize` (at most its minimum) short of `viewSize`: the host
    // makes room, then applies `viewSize` through `updatedResizableConstraint`.
    virtual void sidePanelNeedExtraSize(ResizableCustomView* view, double extraSize, double viewSize) = 0;
};

// The container of one of the main window's resizable panels: the left or
// right panel (its width) or the bottom panel (its height). The panel owns its
// size and state, follows drags of its handle, runs the host's commands
// (toggle, collapse, show) with a short animation, keeps size and state in the
// settings and announces every change through the application notifications.
//
// `panelSize` is the panel's size setting; the layout of the parent widget
// applies it at once, keeping the panel at its minimum size unless it is
// collapsed (the size hints carry both) and squeezing it when the window has
// no room. The panel's actual extent can therefore differ from the setting.
class ResizableCustomView : public QWidget, public DraggableViewDelegate {
    Q_OBJECT
    Q_PROPERTY(double panelSize READ panelSize WRITE setPanelSize NOTIFY panelSizeChanged)
public:
    using State = ResizableCustomViewState;
    using PanelType = AppSettings::PanelType;
    using LayoutKey = AppSettings::Layout::LayoutKey;

    // The hysteresis constant of the transition rules.
    static constexpr double epsilon = 0.1667;
    // Every animated size change takes this long.
    static constexpr int animationTimeMs = 150;

    explicit ResizableCustomView(QWidget* parent = nullptr);
    ~ResizableCustomView() override;

    // Set before `setupResizableView`.
    void setResizeDelegate(ResizablePanelDelegate* delegate) { resizeDelegate.set(delegate); }
    // Called once. The stored size, when there is one, is applied as it is;
    // `hideIfLessMinSize` is not used.
    void setupResizableView(LayoutKey layoutKey, std::optional<double> sizeFromAppSettings, PanelType panelType,
                            State panelState, bool hideIfLessMinSize);
    // Adopts the handle at the panel's edge; the host gives it its base cursor.
    void addDraggableView(DraggableView* view);

    void toggleView();
    void collapseView();
    void showView();
    // Animates to `size` in the recorded state (the host's answer to
    // `sidePanelNeedExtraSize`).
    void updatedResizableConstraint(double size);

    double panelSize() const { return sizeSetting; }
    void setPanelSize(double size);
    // Whether the minimum size holds: always but while collapsed.
    bool minimumSizeApplies() const { return minimumApplies; }
    // 264 for the side panels, 256 for the bottom panel, 0 for an undefined one.
    double minSize() const;
    // The size showView gives the panel: the one it had before it collapsed,
    // at least its minimum.
    double sizeToShow() const { return std::max(beforeCollapseData ? beforeCollapseData->size : minSize(), minSize()); }
    // The current extent: the width of a side panel, the height of the bottom panel.
    double resizableSideSize() const;

    PanelType panelType() const { return type; }
    // The state kept in the settings; none before set-up.
    std::optional<State> recordedState() const { return viewState; }
    // The state the latest decision of the transition rules reached.
    std::optional<State> decidedState() const { return stateInsideDragSession; }
    bool isAnimating() const { return !runningAnimation.isNull(); }
    // The running size animation, if any; its `finished` is the end of the change.
    QPropertyAnimation* sizeAnimation() const { return runningAnimation; }
    DraggableView* draggableView() const { return handle; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The handle's reports.
    void draggableViewDidDragged(QPointF absDelta, DraggableView* view) override;
    void clicked(DraggableView* view) override;
    void dragSessionEnd(DraggableView* view) override;
    void dragSessionStart(DraggableView* view) override;

Q_SIGNALS:
    void panelSizeChanged(double size);

private:
    bool isSidePanel() const { return type == PanelType::left || type == PanelType::right; }
    double hostSize();
    void setState(State state);
    void setMinimumSizeApplies(bool applies);
    void applySizeHints();

    void updateResizableConstraint(double size, State state, bool animated, std::function<void()> completion);
    void finishRunningAnimation();
    void setConstantForResizableConstraint(double size);
    void updateFrameHorizontalView(double width, State currentState, bool animated);
    void updateFrameVerticalView(double height, State state);
    void draggableViewClicked();

    void saveConstraintAppSettings();
    void appWindowDidResize();
    void oppositePanelDidResize();

    void postPanelWillResizeToSize(double size, State state);
    void postNotificationPanelDidResize(double size);
    void startPostAnimatedResizeNotificationTimer(bool keepRunning = false);
    void stopPostAnimatedResizeNotificationTimer();
    // After a drag step or at its end: an idle panel has nothing to announce.
    void stopNotificationTimerUnlessAnimating();

    struct BeforeCollapseData {
        double size = 0;
        State state = State::defaultState;
    };

    std::optional<LayoutKey> layoutKey;
    WeakDelegate<ResizablePanelDelegate> resizeDelegate;
    std::optional<BeforeCollapseData> beforeCollapseData;
    QTimer resizeNotificationTimer;
    double initialSize = 0;
    QPointer<DraggableView> handle;
    PanelType type = PanelType::undefined;
    std::optional<State> viewState;
    std::optional<State> stateInsideDragSession;

    double sizeSetting = 0;
    bool minimumApplies = true;
    QPointer<QPropertyAnimation> runningAnimation;
    std::function<void()> animationCompletion;
};
