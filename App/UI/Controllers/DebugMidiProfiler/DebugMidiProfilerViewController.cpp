/*
 * Shows recorded MIDI events as rows on a zoomable time line. Loading takes a snapshot from the
 * presenter, builds both sections from it and then registers for live updates, which are matched
 * to rows by port ID. Titles and tracks live in separate stacks inside one vertical scroll area,
 * and fixed heights worked out from the row counts keep them level. The zoom factor is shared with
 * the tracks through the DebugMidiProfiler functions. An application-wide event filter feeds
 * pointer moves to the time read-out.
 */
#include "UI/Controllers/DebugMidiProfiler/DebugMidiProfilerViewController.h"

#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Widgets/ViewUtilities.h"
#include "UI/Controllers/DebugMidiProfiler/DebugMidiProfilerPresenterWrapper.h"
#include "UI/Controllers/DebugMidiProfiler/DebugTrackView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The slider works in hundredths of a point per millisecond.
constexpr int sliderUnits = 100;

// A section's title strip: its title turned by 270 degrees, read bottom to top.
class ChapterTitleStrip : public QWidget {
public:
    ChapterTitleStrip(const QString& title, QWidget* parent) : QWidget(parent), title_(title)
    {
        setObjectName(QStringLiteral("chapterTitle"));
        setAccessibleName(title);
        font_ = OrvelFont::getFont(OrvelFontType::bold, 14);
        setIbBackgroundColor(this, OrvelColors::borderGray());
        setFixedWidth(int(DebugMidiProfilerViewController::widthPortTitleChapter));
        // The turned title runs along the strip's height, so its text width plus 12 is the least
        // height that shows it whole. alignSections reads this minimum to size a section with few
        // or no rows.
        setMinimumHeight(qCeil(QFontMetricsF(font_).horizontalAdvance(title)) + 12);
    }
    QString title() const { return title_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(font_);
        painter.setPen(OrvelColors::defaultTextColor());
        // After the move to the bottom left corner and the turn, x runs up the strip and y runs to
        // the right. The text rectangle therefore swaps the sides: a strip 17 wide and 60 high
        // draws into 60 by 17.
        painter.translate(0, height());
        painter.rotate(270);
        painter.drawText(QRectF(0, 0, height(), width()), Qt::AlignCenter, title_);
    }

private:
    QString title_;
    QFont font_;
};

QLabel* rowLabel(const QString& text, QWidget* parent)
{
    const QFont font = OrvelFont::getFont(OrvelFontType::compactRegular, 11);
    // The space beside the title strip, less 4 for air: 88 - 17 - 4 = 67 points. Longer text loses
    // its middle, so both ends stay readable, and the tool tip and accessible name carry it in
    // full.
    const int room =
        int(DebugMidiProfilerViewController::widthPortView - DebugMidiProfilerViewController::widthPortTitleChapter) -
        4;
    auto* label = new QLabel(QFontMetrics(font).elidedText(text.trimmed(), Qt::ElideMiddle, room), parent);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setFont(font);
    label->setToolTip(text.trimmed());
    label->setAccessibleName(text.trimmed());
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, OrvelColors::defaultTextColor());
    label->setPalette(colours);
    return label;
}

// The title column and the track column both use this stack, so their rows have the same spacing
// of 2. A different spacing on one side would push titles and tracks out of level.
QVBoxLayout* chapterStack(QWidget* owner)
{
    auto* stack = new QVBoxLayout(owner);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    stack->setAlignment(Qt::AlignTop);
    return stack;
}

} // namespace

DebugMidiProfilerViewController::DebugMidiProfilerViewController(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DebugMidiProfilerViewController"));
    setAccessibleName(tr("MIDI Profiler"));
}

DebugMidiProfilerViewController::~DebugMidiProfilerViewController()
{
    // The filter is installed by viewDidLoad, so a view that was not loaded has none to remove.
    // qApp is null once the application object is gone.
    if (loaded && qApp)
        qApp->removeEventFilter(this);
}

TimeRulerTrack* DebugMidiProfilerViewController::timeRuler() const { return timeRuler_; }

void DebugMidiProfilerViewController::viewDidLoad()
{
    // Without a presenter nothing is built and `loaded` stays false, so a later show can still
    // build the view.
    if (loaded || !presenter)
        return;
    // Must be set before setupUI, whose closing call to placeChildren does nothing while this is
    // false.
    loaded = true;
    profiler_ = presenter->profilerRequest();
    setupUI();
    // The delegate is set after the rows exist, so an update arriving through the adapter finds
    // them in place.
    adapter_ = presenter->getAdapter();
    if (adapter_)
        adapter_->delegate = this;
    // The read-out follows the pointer over every part of the view: moves
    // over children without tracking of their own come up to this view.
    setMouseTracking(true);
    for (QWidget* tracked : {mainContentview_, scrollView_->viewport(), horizontalScrollView_->viewport(),
                             trackDocument_, mainTrackStackView_})
        tracked->setMouseTracking(true);
    // Installed on the application because a moving pointer is reported to whichever child lies
    // under it. eventFilter narrows this down to the widgets of this view.
    qApp->installEventFilter(this);
}

void DebugMidiProfilerViewController::showEvent(QShowEvent* event)
{
    viewDidLoad();
    QWidget::showEvent(event);
}

void DebugMidiProfilerViewController::setupUI()
{
    staticSetup();
    // OUT ports are added before IN ports, and rows_ keeps that order. Updates go to the first row
    // with a matching ID, so an ID present in both sections resolves to the OUT row.
    addPortsToPortView(portOutContainer_, trackOutStackView_, profiler_->outPorts);
    addPortsToPortView(portIntContainer_, trackInStackView_, profiler_->inPorts);

    timeRulerClip_ = new QWidget(this);
    timeRulerClip_->setObjectName(QStringLiteral("timeRulerClip"));
    timeRuler_ = new TimeRulerTrack(timeRulerClip_);
    setIbBackgroundColor(timeRuler_, OrvelColors::activePanelControl());

    // The track area is as wide as 200000 points at every zoom.
    trackDocument_->setFixedWidth(trackAreaWidth);
    timeRuler_->requestRedraw();

    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName(QStringLiteral("zoomSlider"));
    slider_->setAccessibleName(tr("Zoom"));
    // Positions are divided by 100 before use, so 50 means 0.5 points per millisecond. The lower
    // end of 2 keeps the scale above zero, which updateMouseTimeRuler needs because it divides by
    // it.
    slider_->setRange(2, 2 * sliderUnits);
    slider_->setValue(sliderUnits);
    connect(slider_, &QSlider::valueChanged, this,
            [this](int value) { sliderValueChanged(double(value) / sliderUnits); });

    mouseTimeRulerLabel_ = new QLabel(this);
    mouseTimeRulerLabel_->setObjectName(QStringLiteral("mouseTimeRulerLabel"));
    mouseTimeRulerLabel_->setAlignment(Qt::AlignCenter);
    mouseTimeRulerLabel_->setFont(OrvelFont::getFont(OrvelFontType::regular, 12));
    mouseTimeRulerLabel_->setAccessibleName(tr("Cursor time"));
    // The read-out spans the whole width and lies on top of the ruler, so mouse events have to
    // pass through it to the widgets below.
    mouseTimeRulerLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette colours = mouseTimeRulerLabel_->palette();
    colours.setColor(QPalette::WindowText, OrvelColors::defaultTextColor());
    mouseTimeRulerLabel_->setPalette(colours);

    // Back to front: content, ruler, slider, read-out.
    mainContentview_->lower();
    mouseTimeRulerLabel_->raise();
    placeChildren();
}

// Builds the empty frame that setupUI fills. The outer scroll area holds the port column and the
// track area side by side, so scrolling vertically moves both together. The inner scroll area
// holds the tracks alone, so the port titles stay in view while the tracks scroll sideways.
void DebugMidiProfilerViewController::staticSetup()
{
    mainContentview_ = new QWidget(this);
    mainContentview_->setObjectName(QStringLiteral("mainContentview"));

    scrollView_ = createDefaultScrollView(mainContentview_);
    scrollView_->setObjectName(QStringLiteral("profilerScrollView"));
    auto* content = scrollView_->widget();
    auto* columns = new QHBoxLayout(content);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);

    leftColumn_ = new QWidget(content);
    leftColumn_->setObjectName(QStringLiteral("portColumn"));
    leftColumn_->setFixedWidth(int(widthPortView));
    setIbBackgroundColor(leftColumn_, OrvelColors::yellowAccent1());
    auto* sideStack = new QVBoxLayout(leftColumn_);
    sideStack->setContentsMargins(0, 0, 0, 0);
    sideStack->setSpacing(6);
    sideStack->setAlignment(Qt::AlignTop);
    portOutContainer_ = addStackViewLeftChapter(QStringLiteral("OUT"), sideStack);
    portIntContainer_ = addStackViewLeftChapter(QStringLiteral("IN"), sideStack);
    columns->addWidget(leftColumn_, 0, Qt::AlignTop);

    horizontalScrollView_ = new QScrollArea(content);
    horizontalScrollView_->setObjectName(QStringLiteral("trackScrollView"));
    horizontalScrollView_->setFrameShape(QFrame::NoFrame);
    // No vertical bar is needed here: alignSections makes this area as high as its content, and
    // the outer scroll area does the vertical scrolling.
    horizontalScrollView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    horizontalScrollView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The document keeps its own fixed width instead of being fitted to the viewport; that is what
    // gives the horizontal bar a range.
    horizontalScrollView_->setWidgetResizable(false);
    horizontalScrollView_->viewport()->setAutoFillBackground(false);
    trackDocument_ = new QWidget;
    trackDocument_->setObjectName(QStringLiteral("trackDocumentView"));
    setIbBackgroundColor(trackDocument_, OrvelColors::defaultTextColor());
    mainTrackStackView_ = new QWidget(trackDocument_);
    mainTrackStackView_->setObjectName(QStringLiteral("mainTrackStackView"));
    auto* mainTrackStack = new QVBoxLayout(mainTrackStackView_);
    mainTrackStack->setContentsMargins(0, 0, 0, 0);
    // The same gap as in the side stack, and the same 6 that alignSections adds between the
    // sections. The three have to change together, or the IN titles drift away from their tracks.
    mainTrackStack->setSpacing(6);
    mainTrackStack->setAlignment(Qt::AlignTop);
    trackOutSection_ = new QWidget(mainTrackStackView_);
    trackInSection_ = new QWidget(mainTrackStackView_);
    trackOutStackView_ = chapterStack(trackOutSection_);
    trackInStackView_ = chapterStack(trackInSection_);
    mainTrackStack->addWidget(trackOutSection_);
    mainTrackStack->addWidget(trackInSection_);
    // The scroll area takes ownership here; until this call the document has no parent.
    horizontalScrollView_->setWidget(trackDocument_);
    columns->addWidget(horizontalScrollView_, 1, Qt::AlignTop);
}

// Makes a section of two direct children, the title strip and a widget for the port titles, and
// exposes the latter's layout as stackView. alignSections relies on this nesting to find the
// strip's minimum height.
PortsContainerView* DebugMidiProfilerViewController::addStackViewLeftChapter(const QString& title,
                                                                             QVBoxLayout* sideStack)
{
    auto* container = new PortsContainerView(leftColumn_);
    container->setObjectName(QStringLiteral("PortsContainerView"));
    sideStack->addWidget(container);
    auto* row = new QHBoxLayout(container);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new ChapterTitleStrip(title, container));
    auto* ports = new QWidget(container);
    container->stackView = chapterStack(ports);
    row->addWidget(ports, 1);
    return container;
}

// Adds a track on the right and a title on the left for each port, in step, so the nth title faces
// the nth track. Null ports are skipped on both sides. An empty list adds no rows but still sizes
// the sections.
void DebugMidiProfilerViewController::addPortsToPortView(PortsContainerView* portView, QVBoxLayout* trackStackView,
                                                         const QList<UIProfilerPortPtr>& ports)
{
    for (const auto& port : ports) {
        if (!port)
            continue;
        auto* track = new DebugTrackView(trackStackView->parentWidget());
        setIbCornerRadius(track, 4);
        setIbBackgroundColor(track, QColor(Qt::white));
        // The height has to equal that of the title widget made below, since the two sides are
        // laid out separately.
        track->setFixedSize(trackAreaWidth, int(heightRow));
        trackStackView->addWidget(track);

        auto* title = new QWidget(portView->stackView->parentWidget());
        title->setObjectName(QStringLiteral("portTitleView"));
        setIbBackgroundColor(title, OrvelColors::activePanelControl());
        auto* labels = new QVBoxLayout(title);
        labels->setContentsMargins(0, 4, 0, 0);
        labels->setSpacing(4);
        labels->addWidget(rowLabel(port->name, title));
        labels->addWidget(rowLabel(port->portID, title));
        labels->addStretch();
        title->setFixedHeight(int(heightRow));
        portView->stackView->addWidget(title);

        // Live updates find their track by this ID.
        track->portID = port->portID;
        track->setEvents(port->events);
        rows_.append(Row{title, track});
    }
    // The section heights are fixed, so rows added without this call would not get the space they
    // need.
    alignSections();
}

void DebugMidiProfilerViewController::alignSections()
{
    // Each section is as high as its rows (or its title, when that is taller),
    // on both sides, so the tracks stay level with their titles.
    if (!portOutContainer_ || !trackOutSection_)
        return;
    const auto sectionHeight = [](PortsContainerView* section) {
        const int rows = section->stackView->count();
        // Three rows take 3 * 60 + 2 * 2 = 184 points. With no rows the result is 0, and the title
        // strip decides the height.
        const int ofRows = rows > 0 ? rows * int(heightRow) + (rows - 1) * section->stackView->spacing() : 0;
        int strip = 0;
        // Direct children only, because the port titles further down have fixed heights of their
        // own that would count as minimums.
        for (auto* child : section->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            strip = std::max(strip, child->minimumHeight());
        return std::max(ofRows, strip);
    };
    const int out = sectionHeight(portOutContainer_);
    const int in = sectionHeight(portIntContainer_);
    portOutContainer_->setFixedHeight(out);
    portIntContainer_->setFixedHeight(in);
    trackOutSection_->setFixedHeight(out);
    trackInSection_->setFixedHeight(in);
    // With two OUT rows and one IN row, and title strips shorter than these, this is 122 + 6 + 60
    // = 188.
    const int height = out + 6 + in;
    leftColumn_->setFixedHeight(height);
    mainTrackStackView_->setFixedSize(trackAreaWidth, height);
    trackDocument_->setFixedHeight(height);
    // The extra height leaves room for the horizontal bar, which would otherwise cover the bottom
    // of the last row.
    horizontalScrollView_->setFixedHeight(height + horizontalScrollView_->horizontalScrollBar()->sizeHint().height());
}

void DebugMidiProfilerViewController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

void DebugMidiProfilerViewController::placeChildren()
{
    // Resize events can arrive before the children exist; setupUI calls this method itself once
    // they do.
    if (!loaded || !mainContentview_)
        return;
    const int w = width();
    const int h = height();
    // In a view of 800 by 600 the content is 784 by 568 and its scroll area 524 high. That leaves
    // the lowest 44 points for the slider, which lands at x 584, y 556. The lower bound of 0 keeps
    // sizes from going negative in a tiny view.
    mainContentview_->setGeometry(16, 32, std::max(w - 16, 0), std::max(h - 32, 0));
    scrollView_->setGeometry(0, 0, mainContentview_->width(), std::max(mainContentview_->height() - 44, 0));
    // The ruler starts where the tracks start and runs to the right edge.
    const int left = 16 + int(widthPortView);
    timeRulerClip_->setGeometry(left, 0, std::max(w - left, 0), 32);
    timeRuler_->setGeometry(0, 0, timeRulerClip_->width(), 32);
    slider_->setGeometry(w - 16 - 200, h - 44, 200, 44);
    mouseTimeRulerLabel_->setGeometry(0, 4, w, 20);
}

void DebugMidiProfilerViewController::portUpdated(const UIProfilerPortPtr& updatedPort)
{
    if (!loaded || !updatedPort)
        return;
    for (const auto& row : rows_) {
        if (row.debugTrackView->portID == updatedPort->portID) {
            row.debugTrackView->setEvents(updatedPort->events);
            return;
        }
    }
    // The new row is shown in the OUT section but goes to the end of rows_, behind any IN rows.
    addPortsToPortView(portOutContainer_, trackOutStackView_, {updatedPort});
}

void DebugMidiProfilerViewController::profilerEventUpdated(const UIProfilerEventPtr& event)
{
    if (!loaded || !event)
        return;
    for (const auto& row : rows_) {
        if (row.debugTrackView->portID == event->portId) {
            // The event joins the track's own list; the snapshot in profiler_ is not changed.
            row.debugTrackView->appendEvent(event);
            return;
        }
    }
}

void DebugMidiProfilerViewController::sliderValueChanged(double value)
{
    // The scale has to be set first, because each track reads it while recomputing its event
    // frames in the loop below.
    DebugMidiProfiler::setScale(value);
    for (const auto& row : rows_)
        row.debugTrackView->requestRedraw();
}

void DebugMidiProfilerViewController::updateMouseTimeRuler(QPointF point)
{
    if (!loaded)
        return;
    // Mapping into the track stack takes the horizontal scroll offset into account, so the
    // read-out follows the scrolled tracks.
    const QPointF inTracks = mainTrackStackView_->mapFrom(this, point);
    // Points divided by points per millisecond give milliseconds, cut towards zero: 301 points at
    // a scale of 2 read as 150. Left of the tracks, over the port column, the value can be
    // negative.
    const auto n = static_cast<long long>(std::trunc(inTracks.x() / DebugMidiProfiler::scale()));
    mouseTimeRulerLabel_->setText(QStringLiteral("cursor: ") + QString::number(n) + QStringLiteral("ms"));
}

bool DebugMidiProfilerViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        // An application-wide filter also sees events for objects that are not widgets, such as
        // native windows; the cast yields null for those.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && (widget == this || isAncestorOf(widget))) {
            const auto* move = static_cast<QMouseEvent*>(event);
            // The event's own position is relative to the watched widget, so the global one is
            // mapped into this view instead.
            updateMouseTimeRuler(mapFromGlobal(move->globalPosition()));
        }
    }
    // Moves are observed and not consumed, so the widgets still receive them.
    return QWidget::eventFilter(watched, event);
}
