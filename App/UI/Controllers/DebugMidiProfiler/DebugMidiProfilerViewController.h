#pragma once

#include "UI/Controllers/DebugMidiProfiler/DebugMidiProfilerModels.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class DebugMidiProfilerPresenterWrapper;
class DebugTrackView;
class QLabel;
class QScrollArea;
class QSlider;
class QVBoxLayout;
class TimeRulerTrack;

// One section of the profiler's left column ("OUT" or "IN").
class PortsContainerView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    QVBoxLayout* stackView = nullptr;
};

// The MIDI profiler: a row per port in two sections, OUT and IN, each with the
// port's title on the left and its event track on the right, a time ruler above
// the tracks, a zoom slider and a read-out of the time under the pointer.
// It takes one snapshot of the recorder when its view is built, then applies
// the port and event updates its bridge delivers.
class DebugMidiProfilerViewController : public QWidget,
                                        public DebugMidiProfilerAdapterDelegate,
                                        public DebugMidiProfilerControllerInput {
    Q_OBJECT
public:
    explicit DebugMidiProfilerViewController(QWidget* parent = nullptr);
    ~DebugMidiProfilerViewController() override;

    // Set by the screen factory before the view is built.
    DebugMidiProfilerPresenterWrapper* presenter = nullptr;

    // Builds the view from the presenter's snapshot, once; showing builds it too.
    void viewDidLoad();
    bool isViewLoaded() const { return loaded; }

    // A port's events replace those of the first row with its ID; an unknown
    // port gets a new row at the end of the OUT section.
    void portUpdated(const UIProfilerPortPtr& updatedPort) override;
    // The event joins the first row whose ID is the event's port ID; dropped otherwise.
    void profilerEventUpdated(const UIProfilerEventPtr& event) override;

    // The zoom slider's value, 0.02 to 2 points per millisecond.
    void sliderValueChanged(double value);
    // The read-out for a pointer at `point` of this view.
    void updateMouseTimeRuler(QPointF point);

    struct Row {
        QWidget* portTitleView = nullptr;
        DebugTrackView* debugTrackView = nullptr;
    };
    const QList<Row>& rows() const { return rows_; }
    UIProfilerPtr profiler() const { return profiler_; }
    DebugMidiProfilerAdapter* adapter() const { return adapter_; }
    PortsContainerView* portOutContainer() const { return portOutContainer_; }
    PortsContainerView* portIntContainer() const { return portIntContainer_; }
    QWidget* mainTrackStackView() const { return mainTrackStackView_; }
    QWidget* trackDocumentView() const { return trackDocument_; }
    QScrollArea* horizontalScrollView() const { return horizontalScrollView_; }
    TimeRulerTrack* timeRuler() const;
    QSlider* slider() const { return slider_; }
    QLabel* mouseTimeRulerLabel() const { return mouseTimeRulerLabel_; }

    static constexpr double heightRow = 60;
    static constexpr double widthPortView = 88;
    static constexpr double widthPortTitleChapter = 17;
    static constexpr int trackAreaWidth = 200000;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupUI();
    void staticSetup();
    PortsContainerView* addStackViewLeftChapter(const QString& title, QVBoxLayout* sideStack);
    void addPortsToPortView(PortsContainerView* portView, QVBoxLayout* trackStackView,
                            const QList<UIProfilerPortPtr>& ports);
    void alignSections();
    void placeChildren();

    bool loaded = false;
    UIProfilerPtr profiler_ = std::make_shared<UIProfiler>();
    DebugMidiProfilerAdapter* adapter_ = nullptr;
    QList<Row> rows_;

    QWidget* mainContentview_ = nullptr;
    QScrollArea* scrollView_ = nullptr;
    QWidget* leftColumn_ = nullptr;
    PortsContainerView* portOutContainer_ = nullptr;
    PortsContainerView* portIntContainer_ = nullptr;
    QScrollArea* horizontalScrollView_ = nullptr;
    QWidget* trackDocument_ = nullptr;
    QWidget* mainTrackStackView_ = nullptr;
    QWidget* trackOutSection_ = nullptr;
    QWidget* trackInSection_ = nullptr;
    QVBoxLayout* trackOutStackView_ = nullptr;
    QVBoxLayout* trackInStackView_ = nullptr;
    QWidget* timeRulerClip_ = nullptr;
    QPointer<TimeRulerTrack> timeRuler_;
    QSlider* slider_ = nullptr;
    QLabel* mouseTimeRulerLabel_ = nullptr;
};
