#pragma once

#include "UI/Controllers/CentralPedalPanel/CentralPedalPanelAdapter.h"
#include "UI/Controllers/CentralPedalPanel/CentralPedalPanelPresenterWrapper.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/PedalView3D.h"
#include "UI/Common/Seams/WindowHost.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class CentralPanelParamProcessorQueue;
class CentralPanelSleeper;
class GestureView;
class MultiPedalView;
class OrvelButton;
class QDropEvent;
class SinglePedalView;

// The central panel of the main window: the pedals in 3D, one at a time or
// side by side, kept in step by the panel's bridge; the user's control moves
// coalesced and sent to the pedal they belong to; drops of presets and
// backups handed to the core; the board kept centred on the part of the
// centre the side panels leave visible. Main thread, except what the
// parameter queue's worker calls (userUpdateValueParameter).
class CentralPedalPanelViewController : public QWidget,
                                        public CentralPedalPanelControllerInput,
                                        public PedalView3DDelegate,
                                        public PedalPresentationViewDelegate,
                                        public CentralPedalPanelAdapterDelegate,
                                        public WindowScreen {
    Q_OBJECT
public:
    static constexpr double disconnectedAlpha = 0.5;
    static constexpr float initialWorldAngle = -11.570789f;

    // `queueSleeper` paces the parameter queue; the clock's by default.
    explicit CentralPedalPanelViewController(QWidget* parent = nullptr,
                                             std::shared_ptr<CentralPanelSleeper> queueSleeper = nullptr);
    ~CentralPedalPanelViewController() override;

    // The view's loading: delegates, notifications, the adapter, the flat
    // views' opacity and the queue's callback. Once; the set-up calls do it
    // when it has not happened yet. Stops the program without a bridge.
    void loadView();
    bool isViewLoaded() const { return loaded; }
    void setupViewPort(GestureView* overlay);
    void setupPresentationButtons(OrvelButton* singleModButton, OrvelButton* multiModButton);
    // WindowScreen: loads the view, then takes the window's overlay and
    // presentation buttons.
    void placedInWindow(const WindowPlace& place) override;

    // ---- from the bridge (CentralPedalPanelControllerInput)
    void setPedalList(const QList<CentralPedalModelData>& list) override;
    void setCurrentPedal(int index) override;
    void setPedalConnection(int, bool) override {}
    void setPresentationStyle(PedalPresentationStyle style) override;
    void setSingleParameter(const QString& id, qint64 value, int index, bool isSelected) override;
    void setCurrentStateForPedal(const QMap<QString, qint64>& state, int index) override;
    void setParam12ForPedal(const QStringList& captions, int index) override;
    void setPedalDisplay(int index, const QString& text) override;
    void setInterfaceInfo(int index, const QMap<QString, qint64>& state) override;
    void activeControlUpdated(const QString& id, qint64 value) override;

    // ---- PedalView3DDelegate
    void startEditControl() override;
    void endEditControl() override;
    void controlChangeValue(const QString& id, int indexPedal, qint64 value) override;
    Qt::DropAction draggingEntered(const QMimeData* data) override;
    void draggingExited(const QMimeData*) override {}
    void draggingEnded(const QMimeData*) override {}
    bool prepareForDragOperation(const QMimeData* data) override;
    bool performDragOperation(const QMimeData*) override { return true; }
    void concludeDragOperation(const QMimeData* data) override;
    void pedalSelected(int index) override;
    void pedalsInSight(const std::vector<int>& indices) override;

    // ---- PedalPresentationViewDelegate: nothing while the 3D view is used.
    void pedalSelectedByPedalPresentationView(int index) override { userSelectedPedal(index); }
    void userSelectedPedal(int) {}

    // ---- CentralPedalPanelAdapterDelegate: not used by the 3D path.
    void pedalListUpdated(const QList<CentralPedalModelData>&) override {}
    void pedalUpdated(int, const CentralPedalModelData&) override {}
    void pedalDisplayUpdated(int, const QString&) override {}
    void dragSessionUpdated(bool) override {}

    // The two buttons' actions.
    void singlePedalButtonClicked();
    void mulitiPedalButoonClicked();
    // The rotation: (slider value / 100) x -20 degrees.
    void worldRotation(double sliderValue);

    // From the parameter queue's worker: the change goes to the pedal at that
    // place of the last list, by its serial number; a place outside it drops it.
    void userUpdateValueParameter(const QString& id, int pedalIndex, qint64 value);

    // Centres the board on the viewport.
    void viewPortSizeUpdated();
    // Half the difference of the viewport's margins inside a board that wide.
    static double viewPortOffset(const QRectF& viewPortFrame, double boardWidth);
    double offset() const { return offset_; }

    // Who may drop: by default a drag started in this process.
    void setLocalDragCheck(std::function<bool(const QDropEvent&)> check) { localDragCheck = std::move(check); }

    CentralPedalPanelPresenterWrapper* presenter = nullptr;
    PedalView3D* pedalView3D = nullptr;
    MultiPedalView* multiPedalView = nullptr;
    SinglePedalView* singlePedalView = nullptr;
    QPointer<OrvelButton> multiPedalButton;
    QPointer<OrvelButton> singlePedalButton;
    QPointer<GestureView> viewPort;
    PedalPresentationView* currentPedalView = nullptr;
    QPointer<CentralPedalPanelAdapter> adapter;
    const bool use3D = true;
    bool once = true;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updatePedalPresentationButtons(PedalPresentationStyle style);
    void placeViews();
    // Any dragged row a folder, or no row at all: refused.
    bool isRefusedDrag(const QMimeData* data) const;

    bool loaded = false;
    double offset_ = 0;
    bool dragIsLocal = false;
    bool forwardingDrag = false;
    std::function<bool(const QDropEvent&)> localDragCheck;
    // The serial numbers of the last list, for the queue's worker.
    mutable std::mutex esnMutex;
    std::vector<QString> pedalESNs;
    // Last: its worker ends before anything it calls goes.
    std::unique_ptr<CentralPanelParamProcessorQueue> paramSendingQueue;
};
