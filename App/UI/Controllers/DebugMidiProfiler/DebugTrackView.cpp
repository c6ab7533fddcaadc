/*
 * Turns a port's events into coloured rectangles on a track and draws a time ruler, both from one
 * process-wide scale in points per millisecond. A track keeps its events and a list of layers
 * computed from them. Painting and hit testing read the layers, so a change of events or scale
 * needs requestRedraw before it shows. A left click on a rectangle puts a marker band and then a
 * pop-up with the event's fields over the window. The ruler works out its ticks afresh at each
 * paint.
 */
#include "UI/Controllers/DebugMidiProfiler/DebugTrackView.h"

#include "UI/Common/Widgets/DetectClickOutside.h"
#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace DebugMidiProfiler {

namespace {

// At 0.2 one second is 200 points wide.
double currentScale = 0.2;

// The shortest decimal text that reads back as the same number, with a point.
QString secondsText(double seconds)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    // to_chars writes a whole number without a fraction, so 1 comes out as "1" and becomes "1.0"
    // here. Text with an exponent, nan or inf is left as it is.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1Char('n')) &&
        !text.contains(QLatin1Char('i')))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

double scale() { return currentScale; }

void setScale(double value) { currentScale = value; }

// Reads the low 24 bits as red, green and blue, so 0xFF8000 gives orange; higher bits are ignored.
// The slight transparency lets overlapping events show through each other.
QColor colorFrom(std::uint32_t type)
{
    QColor colour = QColor::fromRgbF(float(((type >> 16) & 0xFF) / 255.0), float(((type >> 8) & 0xFF) / 255.0),
                                     float((type & 0xFF) / 255.0));
    colour.setAlphaF(0.9f);
    return colour;
}

// Places an event by its distance from startTimer. With startTimer 1000, an event from 1500 to
// 1700 and a scale of 0.2, x is 100, the end is at 140 and the width is 40. Distances are
// absolute, so times before startTimer also give positions of 0 or more.
QRectF eventFrame(const UIProfilerEvent& event, std::int64_t startTimer, double scale, double heightRow)
{
    const double x = double(std::llabs(startTimer - event.startTime)) * scale;
    const double xEnd = double(std::llabs(startTimer - event.endTime)) * scale;
    return QRectF(x, 0, std::abs(x - xEnd), heightRow);
}

QStringList popupLines(const UIProfilerEvent& event)
{
    return {
        QStringLiteral("NAME: ") + event.name,
        QStringLiteral("CHANNEL: ") + event.channel,
        QStringLiteral("TYPE: ") + QString::number(event.type),
        QStringLiteral("PORT ID: ") + event.portId,
        QStringLiteral("ID EVENT: ") + QString::number(event.idEvent),
        QStringLiteral("DESCRIPTION: ") + event.descriptionEvent,
        QStringLiteral("START TIME: ") + QString::number(event.startTime),
        QStringLiteral("END TIMER: ") + QString::number(event.endTime),
    };
}

// Ticks stand a tenth of a second apart, and each tenth one, starting with the first, is long and
// labelled in seconds. At a scale of 0.2 the step is 20 points, so a width of 200 gives 11 ticks,
// with labels at 0 and 200.
std::vector<RulerTick> rulerTicks(double width, double scale)
{
    std::vector<RulerTick> ticks;
    const double pps = 1000 * scale;
    const double step = pps / 10;
    // A step of zero would keep x in place and the loop below would not end. Written as a
    // negation, the test also catches NaN.
    if (!(step > 0))
        return ticks;
    double x = 0;
    for (int i = 0; x <= width; ++i, x += step) {
        RulerTick tick;
        tick.x = x;
        tick.isLong = i % 10 == 0;
        if (tick.isLong)
            tick.label = secondsText(x / pps);
        ticks.push_back(tick);
    }
    return ticks;
}

} // namespace DebugMidiProfiler

// --- the track ------------------------------------------------------------------

DebugTrackView::DebugTrackView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DebugTrackView"));
    setAccessibleName(tr("Event track"));
}

OutsideClickView* DebugTrackView::markerView() const { return markerView_; }

void DebugTrackView::setEvents(QList<UIProfilerEventPtr> events)
{
    events_ = std::move(events);
    requestRedraw();
}

void DebugTrackView::appendEvent(const UIProfilerEventPtr& event)
{
    // The list is this track's own, as QList copies on write, so the port it was filled from keeps
    // its events unchanged.
    events_.append(event);
    requestRedraw();
}

void DebugTrackView::requestRedraw()
{
    ++redrawRequests_;
    drawEventsEffective();
}

// Recomputes all layers from the events at the current scale, so each appended event costs a pass
// over the whole list. Null events get no layer, and the layers keep the order of the events.
void DebugTrackView::drawEventsEffective()
{
    eventLayers_.clear();
    const double zoom = DebugMidiProfiler::scale();
    for (const auto& event : events_) {
        if (!event)
            continue;
        EventLayer layer;
        layer.event = event;
        layer.color = DebugMidiProfiler::colorFrom(event->type);
        layer.frame = DebugMidiProfiler::eventFrame(*event, startTimer, zoom, heightRow);
        eventLayers_.push_back(layer);
    }
    update();
}

QRectF DebugTrackView::shownFrame(const EventLayer& layer) const
{
    const QRectF& frame = layer.frame;
    // Layer frames count y from the bottom edge, widgets from the top. A frame at y 0 that is 60
    // high starts at 0 in a track 60 high, and at 20 in one 80 high.
    return QRectF(frame.x(), height() - frame.y() - frame.height(), frame.width(), frame.height());
}

void DebugTrackView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF visible = QRectF(rect());
    for (const auto& layer : eventLayers_) {
        const QRectF frame = shownFrame(layer);
        // An empty rectangle intersects nothing, so an event whose start equals its end is not
        // drawn.
        if (frame.intersects(visible))
            painter.fillRect(frame, layer.color);
    }
}

void DebugTrackView::mousePressEvent(QMouseEvent* event)
{
    // The base class ignores the press, so it also travels on to the parent widgets.
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        showInfoView(event->position());
}

bool DebugTrackView::showInfoView(QPointF local)
{
    QWidget* content = window();
    // The marker and pop-up are made children of the window so the scroll areas don't clip them. A
    // track that is itself the window has no such host and shows nothing.
    if (!content || content == this)
        return false;
    // Points into eventLayers_, so the layers must not be rebuilt until the pop-up's lines have
    // been read. Where events overlap, the first in list order is taken.
    const EventLayer* hit = nullptr;
    for (const auto& layer : eventLayers_) {
        const QRectF frame = shownFrame(layer);
        if (frame.contains(local) && frame.width() > 0) {
            hit = &layer;
            break;
        }
    }
    if (!hit)
        return false;
    // Comes before the pop-up is made, so that raising the pop-up at the end puts it above the
    // marker.
    showMarkerView(*hit, content);

    const QPointF click = mapTo(content, local);
    auto* popup = new OutsideClickView(content);
    popup->setObjectName(QStringLiteral("profilerEventPopup"));
    popup->selfRemovable = true;
    popup->userIntercationEnabled = false;
    setIbCornerRadius(popup, 4);
    setIbBackgroundColor(popup, OrvelColors::activePanelControl());
    setIbBorderColor(popup, OrvelColors::disabledTextColor());
    setIbBorderWidth(popup, 1);
    auto* stack = new QVBoxLayout(popup);
    stack->setContentsMargins(4, 4, 4, 4);
    stack->setSpacing(4);
    const QFont font = OrvelFont::getFont(OrvelFontType::regular, 12);
    const QFontMetricsF metrics(font);
    double height = 0;
    double width = 0;
    const QStringList lines = DebugMidiProfiler::popupLines(*hit->event);
    int views = 0;
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            auto* separator = new QWidget(popup);
            separator->setObjectName(QStringLiteral("popupSeparator"));
            separator->setFixedHeight(1);
            setIbBackgroundColor(separator, OrvelColors::disabledTextColor());
            stack->addWidget(separator);
            height += 1;
            ++views;
        }
        auto* label = new QLabel(lines[i], popup);
        label->setObjectName(QStringLiteral("popupLine"));
        label->setFont(font);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setAccessibleName(lines[i]);
        const QRectF size = metrics.boundingRect(QRectF(0, 0, 10000, 10000), Qt::AlignLeft, lines[i]);
        label->setFixedSize(qCeil(size.width()) + 2, qCeil(size.height()));
        stack->addWidget(label);
        height += qCeil(size.height());
        width = std::max(width, double(qCeil(size.width()) + 2));
        ++views;
    }
    // Adds the gaps of 4 between the views and the two margins of 4. Eight lines and seven
    // separators make 15 views, so 14 * 4 + 8 = 64 points come on top of their own heights.
    const double h = height + (views - 1) * 4 + 8;
    const double w = width + 8;
    popup->setFixedSize(qCeil(w), qCeil(h));
    // The pop-up's bottom edge at the click, up and right of it; pinned to the
    // top where there is no room above.
    popup->move(qRound(click.x()), qRound(std::max(click.y() - h, 0.0)));
    popup->show();
    popup->raise();
    return true;
}

void DebugTrackView::showMarkerView(const EventLayer& layer, QWidget* receiver)
{
    // While a marker is still in place it is kept, and a further click adds no second one.
    if (markerView_ && markerView_->parentWidget())
        return;
    const QRectF frame = shownFrame(layer);
    // The band takes its x from the event as scrolled on screen, but spans the full height of the
    // window.
    const double x = mapTo(receiver, QPointF(frame.x(), 0)).x();
    auto* marker = new OutsideClickView(receiver);
    marker->setObjectName(QStringLiteral("profilerEventMarker"));
    marker->selfRemovable = true;
    setIbBackgroundColor(marker, QColor::fromRgbF(0, 0, 0, 0.4f));
    marker->setGeometry(QRectF(x, 0, frame.width(), receiver->height()).toRect());
    marker->show();
    marker->raise();
    markerView_ = marker;
}

// --- the ruler ------------------------------------------------------------------

TimeRulerTrack::TimeRulerTrack(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TimeRulerTrack"));
    setAccessibleName(tr("Time ruler"));
}

void TimeRulerTrack::requestRedraw()
{
    ++redrawRequests_;
    update();
}

void TimeRulerTrack::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // y counts up from the bottom edge in the ruler's own rule.
    const double h = height();
    QPainterPath path;
    const QFont font = OrvelFont::getFont(OrvelFontType::regular, 12);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(QPen(Qt::white, 1));
    const auto ticks = DebugMidiProfiler::rulerTicks(width(), DebugMidiProfiler::scale());
    for (const auto& tick : ticks) {
        // Half a point puts the one-point line on the middle of a pixel column rather than on the
        // border of two.
        const double x = tick.x + 0.5;
        // Heights are measured up from the bottom edge: a short tick reaches half way, a long one
        // stops textHeight below the top to leave room for its label.
        const double top = tick.isLong ? h - textHeight : h / 2;
        painter.drawLine(QPointF(x, h), QPointF(x, h - top));
        if (tick.isLong) {
            const double textWidth = metrics.horizontalAdvance(tick.label);
            // The label sits on the top end of its tick, centred on it.
            painter.drawText(QRectF(tick.x - textWidth / 2, 0, textWidth, textHeight + 2),
                             Qt::AlignHCenter | Qt::AlignBottom, tick.label);
        }
    }
}
