#pragma once

#include "UI/Controllers/DebugMidiProfiler/DebugMidiProfilerModels.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <vector>

class OutsideClickView;

namespace DebugMidiProfiler {

// The zoom shared by the profiler window and its tracks, in points per
// millisecond: 0.2 at start, kept across openings of the window.
double scale();
void setScale(double value);

// An event's colour: red, green and blue from 0xAARRGGBB at alpha 0.9; the top byte is ignored.
QColor colorFrom(std::uint32_t type);

// An event's rectangle on a track whose time origin is `startTimer`, with y
// counted up from the track's bottom edge: from the start time's x, as wide as
// the gap between the two times.
QRectF eventFrame(const UIProfilerEvent& event, std::int64_t startTimer, double scale, double heightRow);

// The eight lines of an event's information pop-up.
QStringList popupLines(const UIProfilerEvent& event);

// One tick of the time ruler.
struct RulerTick {
    double x = 0;
    bool isLong = false;
    QString label; // long ticks only: seconds, always with a decimal point
};
// The ticks of a ruler `width` wide: one every 100 ms, long and labelled every second.
std::vector<RulerTick> rulerTicks(double width, double scale);

} // namespace DebugMidiProfiler

// The layer of one event: its rectangle, drawn in the event's colour.
struct EventLayer {
    UIProfilerEventPtr event;
    QRectF frame; // track coordinates, y counted up from the bottom edge
    QColor color;
};

// One port's track: each event as a coloured rectangle in the lowest 40 points;
// a click on one shows a marker column over the window and a pop-up of its fields.
class DebugTrackView : public QWidget {
    Q_OBJECT
public:
    explicit DebugTrackView(QWidget* parent = nullptr);

    // Every change rebuilds the rectangles and redraws the whole track.
    void setEvents(QList<UIProfilerEventPtr> events);
    void appendEvent(const UIProfilerEventPtr& event);
    const QList<UIProfilerEventPtr>& events() const { return events_; }

    QString portID;
    std::int64_t startTimer = 0;
    double heightRow = 40;

    // Rebuilds the rectangles from the events and the zoom, and redraws.
    void drawEventsEffective();
    void requestRedraw();
    int redrawRequests() const { return redrawRequests_; }
    // The rectangles now shown, for the hit test.
    const std::vector<EventLayer>& eventLayers() const { return eventLayers_; }

    // A layer's rectangle in the widget's own coordinates (y downward).
    QRectF shownFrame(const EventLayer& layer) const;

    // What a click at `local` (track coordinates) shows; false when it hits no event.
    bool showInfoView(QPointF local);
    OutsideClickView* markerView() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void showMarkerView(const EventLayer& layer, QWidget* receiver);

    QList<UIProfilerEventPtr> events_;
    std::vector<EventLayer> eventLayers_;
    QPointer<OutsideClickView> markerView_;
    int redrawRequests_ = 0;
};

// The time ruler: a short tick every 100 ms, a long labelled one every second.
class TimeRulerTrack : public QWidget {
    Q_OBJECT
public:
    explicit TimeRulerTrack(QWidget* parent = nullptr);

    const double textHeight = 12;
    void requestRedraw();
    int redrawRequests() const { return redrawRequests_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int redrawRequests_ = 0;
};
