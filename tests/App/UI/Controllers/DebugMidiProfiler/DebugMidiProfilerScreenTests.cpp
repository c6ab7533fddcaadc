/*
 * Drives the profiler screen in a real window and compares rows, track drawings, pop-ups, zoom and
 * cursor text with fixed numbers. The fixture joins router, wrapper and view controller on its own
 * bus and recorder, and what the recorder holds when open() runs becomes the first rows. Later
 * data comes either over the bus, which needs the event loop to run, or through direct calls to
 * the controller's update methods. Both ways find a row by its port ID. The zoom is static and
 * outlives a screen, so the fixture resets it around each test.
 */
#include "UI/Common/Widgets/DetectClickOutside.h"
#include "UI/Controllers/DebugMidiProfiler/DebugMidiProfilerPresenterWrapper.h"
#include "UI/Controllers/DebugMidiProfiler/DebugMidiProfilerRouter.h"
#include "UI/Controllers/DebugMidiProfiler/DebugMidiProfilerViewController.h"
#include "UI/Controllers/DebugMidiProfiler/DebugTrackView.h"

#include "App/UI/ScreenTestSupport.h"
#include "EventCenter/Events.h"
#include "PlatformServices.h"
#include "SystemLayer/OSAL/MainThreadHook.h"

#include <QLabel>
#include <QSignalSpy>
#include <QSlider>

#include <gtest/gtest.h>

#include <memory>

namespace {

using DC::Events::EventName;

// Builds an event in the form the converter produces, line breaks included. `portId` matters only
// to tests that pass the event to profilerEventUpdated(), which looks for the row with it.
UIProfilerEventPtr uiEvent(const QString& name, std::int64_t start, std::int64_t end, std::uint32_t type,
                           const QString& portId = {})
{
    auto event = std::make_shared<UIProfilerEvent>();
    event->name = name;
    event->startTime = start;
    event->endTime = end;
    event->type = type;
    event->portId = portId;
    event->channel = QStringLiteral("\nch: 1");
    event->descriptionEvent = QStringLiteral("\nch: 1, fidpid: 0x1304");
    return event;
}

// The port ID must be put together just as the converter does it, line break included, or an
// update would open a new row instead of finding the old one: "Twin" and 0 give "Twin0\n".
UIProfilerPortPtr uiPort(const QString& name, int index, QList<UIProfilerEventPtr> events = {})
{
    auto port = std::make_shared<UIProfilerPort>();
    port->name = name;
    port->number = QString::number(index) + QLatin1Char('\n');
    port->portID = name + QString::number(index) + QLatin1Char('\n');
    port->events = std::move(events);
    return port;
}

// The profiler as the screen factory assembles it, on a bus and a recorder of
// the test's own, in a window of its own.
class ProfilerScreen : public ::testing::Test {
protected:
    // A failed assertion here makes GoogleTest skip the test body, so no widget is built without a
    // display. The scale is set again because a test may move the slider and leave 1.5 behind.
    void SetUp() override
    {
        ASSERT_TRUE(app.hasGui());
        DebugMidiProfiler::setScale(0.2);
    }
    void TearDown() override { DebugMidiProfiler::setScale(0.2); }

    // Fill `recorder` before calling this, as the screen loads its first rows from it. The screen
    // is a child of `window`, which deletes it. The exposure check is an EXPECT because an ASSERT
    // cannot be used in a function that returns a value.
    DebugMidiProfilerViewController* open(const QRect& geometry = QRect(40, 40, 900, 420))
    {
        router = std::make_unique<DebugMidiProfilerRouter>(&bus, &recorder);
        wrapper = dynamic_cast<DebugMidiProfilerPresenterWrapper*>(router->getPresenter());
        auto* screen = new DebugMidiProfilerViewController(&window);
        screen->presenter = wrapper;
        // The controller and the wrapper must know each other before viewDidLoad(), which is when
        // the screen starts to fill.
        wrapper->linkController(screen);
        screen->viewDidLoad();
        screen->setGeometry(0, 0, geometry.width(), geometry.height());
        EXPECT_TRUE(screentest::showAndExpose(window, geometry));
        return screen;
    }

    // Publishes on the bus and waits until the main thread has had the push.
    template <EventName E, class Record>
    void publishAndWait(Record record)
    {
        int seen = 0;
        // The witness asks for main-thread delivery as well, so its count tells that pushes have
        // reached that thread. The wait below runs the event loop, without which a queued push
        // would stay undelivered.
        auto witness = DC::Events::subscribe<E>(
            bus, [&](const Record&) { ++seen; }, DC::Events::Delivery::MainThread);
        DC::Events::publish<E>(bus, std::move(record));
        // A timeout fails the test but returns only from this helper; the calling test goes on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return seen == 1; }, 20000));
    }

    // Members are destroyed from the bottom up: the router goes before the window, and both go
    // before the recorder and bus that they were given by address. The application comes first
    // because widgets need it for their whole life.
    screentest::Application app;
    Platform::ScopedServices platform{[](PlatformServices& services) { services.mainThread = OSAL::mainThreadHook(); }};
    DC::Events::EventBus bus;
    Profiler recorder;
    QWidget window;
    std::unique_ptr<DebugMidiProfilerRouter> router;
    DebugMidiProfilerPresenterWrapper* wrapper = nullptr;
};

} // namespace

TEST_F(ProfilerScreen, AnEmptySnapshotShowsTwoTitleStripsAndBusUpdatesFillTheRows)
{
    auto* screen = open();
    EXPECT_TRUE(screen->rows().isEmpty());
    EXPECT_EQ(screen->adapter(), wrapper->getAdapter());
    EXPECT_EQ(wrapper->getAdapter()->delegate, screen);
    const auto titles = screen->findChildren<QWidget*>(QStringLiteral("chapterTitle"));
    ASSERT_EQ(titles.size(), 2);
    EXPECT_EQ(titles[0]->accessibleName(), "OUT");
    EXPECT_EQ(titles[1]->accessibleName(), "IN");
    screentest::saveScreen(window, QStringLiteral("profiler-empty"));

    // Event 102 for an unknown port: a row at the end of OUT, whatever its direction.
    auto port = std::make_shared<ProfilerPort>("Osmuth MIDI 1", 1, true);
    auto first = std::make_shared<ProfilerEvent>(true);
    first->name = "Identity response";
    first->startTime = 100;
    first->type = 0xFF3AE7A0;
    port->events = {first};
    publishAndWait<EventName::ProfileEvent102>(DTO::ProfilerPortDTO{port});
    ASSERT_EQ(screen->rows().size(), 1);
    // The name already ends in 1 and the index adds another, hence "11" before the line break.
    EXPECT_EQ(screen->rows()[0].debugTrackView->portID, "Osmuth MIDI 11\n");
    EXPECT_EQ(screen->rows()[0].debugTrackView->events().size(), 1);
    // No end was set on the recorded event, so the conversion made it 100 + 20.
    EXPECT_EQ(screen->rows()[0].debugTrackView->events()[0]->endTime, 120);
    EXPECT_TRUE(screen->portOutContainer()->isAncestorOf(screen->rows()[0].portTitleView));

    // A second update of that port replaces its events; it does not merge them.
    auto replaced = std::make_shared<ProfilerPort>("Osmuth MIDI 1", 1, true);
    auto a = std::make_shared<ProfilerEvent>(true);
    auto b = std::make_shared<ProfilerEvent>(false);
    a->startTime = 200;
    b->startTime = 900;
    replaced->events = {a, b};
    publishAndWait<EventName::ProfileEvent102>(DTO::ProfilerPortDTO{replaced});
    ASSERT_EQ(screen->rows().size(), 1);
    // Merging would have left three events here, one old and two new.
    EXPECT_EQ(screen->rows()[0].debugTrackView->events().size(), 2);

    // Event 100 reaches no row: the conversion leaves its port ID empty.
    auto event = std::make_shared<ProfilerEvent>(true);
    publishAndWait<EventName::ProfileEvent100>(DTO::ProfilerEventDTO{event});
    EXPECT_EQ(screen->rows()[0].debugTrackView->events().size(), 2);
}

TEST_F(ProfilerScreen, EventsJoinTheFirstRowOfTheirPortAndUnknownOnesAreDropped)
{
    // Both ports have the ID "Twin0\n", one in each section. OUT rows come first in rows(), so a
    // search by ID stops at row 0 and the IN row stays empty.
    auto early = std::make_shared<ProfilerPort>("Twin", 0, false);
    auto twin = std::make_shared<ProfilerPort>("Twin", 0, true);
    recorder.outPorts = {early};
    recorder.inPorts = {twin};
    auto* screen = open();
    ASSERT_EQ(screen->rows().size(), 2);
    EXPECT_TRUE(screen->portIntContainer()->isAncestorOf(screen->rows()[1].portTitleView));

    screen->profilerEventUpdated(uiEvent("known", 0, 100, 0xFFE73A3A, QStringLiteral("Twin0\n")));
    screen->profilerEventUpdated(uiEvent("stray", 0, 100, 0xFFE73A3A, QStringLiteral("Nobody0\n")));
    EXPECT_EQ(screen->rows()[0].debugTrackView->events().size(), 1);
    EXPECT_TRUE(screen->rows()[1].debugTrackView->events().isEmpty());
    // A whole-port update picks the first matching row too: it replaces "known" there and adds no
    // third row.
    screen->portUpdated(uiPort("Twin", 0, {uiEvent("new", 5, 30, 0xFFEA55E4)}));
    EXPECT_EQ(screen->rows()[0].debugTrackView->events()[0]->name, "new");
    EXPECT_TRUE(screen->rows()[1].debugTrackView->events().isEmpty());
    EXPECT_EQ(screen->rows().size(), 2);
}

TEST_F(ProfilerScreen, TracksDrawTheirEventsAndAClickShowsOneMarkerAndOnePopup)
{
    recorder.outPorts = {std::make_shared<ProfilerPort>("Osmuth MIDI 1", 2, false)};
    recorder.inPorts = {std::make_shared<ProfilerPort>("Osmuth MIDI 1", 1, true)};
    auto* screen = open(QRect(40, 40, 1000, 460));
    DebugTrackView* out = screen->rows()[0].debugTrackView;
    DebugTrackView* in = screen->rows()[1].debugTrackView;
    // At 0.2 pixels per millisecond these events lie at x 200 to 250 and 500 to 680 on the OUT
    // track, and at 600 to 604 on the IN track, where "Input" is only 4 pixels wide. The clicks
    // below are aimed by these numbers.
    out->setEvents({uiEvent("Identity request", 1000, 1250, 0xFFE73A3A), uiEvent("Wide", 2500, 3400, 0xFF3A8CE7)});
    in->setEvents({uiEvent("Identity response", 1260, 1280, 0xFF3AE7A0), uiEvent("Input", 3000, 3020, 0xFFEA55E4)});
    ASSERT_EQ(out->eventLayers().size(), 2u);
    EXPECT_EQ(out->eventLayers()[0].frame, QRectF(200, 0, 50, 40));
    // Layer frames start at y 0, but the track shows them 20 pixels lower, so a rectangle covers y
    // 20 to 60 and a click at y 40 hits its middle.
    EXPECT_EQ(out->shownFrame(out->eventLayers()[0]), QRectF(200, 20, 50, 40));
    QTest::qWait(0);
    const QImage track = out->grab().toImage();
    // The grabbed image is measured in device pixels, so the point is multiplied by the pixel
    // ratio; without that, a scaled display would be sampled in the wrong place.
    const QColor inside = track.pixelColor(QPoint(225, 40) * track.devicePixelRatio());
    // The event colour at alpha 0.9 over white comes to about 233 red and 78 green, so the limits
    // leave some room.
    EXPECT_GT(inside.red(), 200);
    EXPECT_LT(inside.green(), 100);
    // Above the rectangles the track stays white.
    EXPECT_GT(track.pixelColor(QPoint(225, 5) * track.devicePixelRatio()).green(), 200);

    screentest::saveScreen(window, QStringLiteral("profiler"));

    // A click outside every rectangle shows nothing.
    QTest::mouseClick(out, Qt::LeftButton, {}, QPoint(100, 40));
    EXPECT_TRUE(window.findChildren<OutsideClickView*>(QStringLiteral("profilerEventPopup")).isEmpty());

    QTest::mouseClick(out, Qt::LeftButton, {}, QPoint(225, 40));
    auto popups = window.findChildren<OutsideClickView*>(QStringLiteral("profilerEventPopup"));
    ASSERT_EQ(popups.size(), 1);
    EXPECT_EQ(popups[0]->findChildren<QLabel*>(QStringLiteral("popupLine")).size(), 8);
    EXPECT_EQ(popups[0]->findChildren<QWidget*>(QStringLiteral("popupSeparator")).size(), 7);
    EXPECT_EQ(popups[0]->findChildren<QLabel*>(QStringLiteral("popupLine"))[2]->text(), "TYPE: 4293343802");
    // The row lies near the top: the pop-up is pinned to the top of the window.
    EXPECT_EQ(popups[0]->y(), 0);
    EXPECT_EQ(popups[0]->x(), out->mapTo(&window, QPoint(225, 40)).x());
    auto* marker = out->markerView();
    ASSERT_TRUE(marker);
    // The marker takes its x and width from the event's rectangle but spans the full height of the
    // window, across all rows.
    EXPECT_EQ(marker->geometry(), QRect(out->mapTo(&window, QPoint(200, 0)).x(), 0, 50, window.height()));
    screentest::saveScreen(window, QStringLiteral("profiler-popup"));

    // A click on another event removes the first marker and pop-up before the
    // track shows new ones.
    const QRect firstPopup = popups[0]->geometry();
    // A press outside them (through the window, where they watch) removes the
    // first marker and pop-up; the click on another event shows new ones.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(in, Qt::LeftButton, {}, QPoint(602, 40));
    // Waiting for exactly one pop-up covers both halves of the change: the old one must be gone
    // and the new one present. The positions are printed only if the wait fails.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window.findChildren<OutsideClickView*>(QStringLiteral("profilerEventPopup")).size() == 1; },
        20000))
        << window.findChildren<OutsideClickView*>(QStringLiteral("profilerEventPopup")).size() << " pop-ups, first at "
        << firstPopup.x() << "," << firstPopup.y() << " " << firstPopup.width() << "x" << firstPopup.height()
        << " click at " << in->mapTo(&window, QPoint(602, 40)).x() << "," << in->mapTo(&window, QPoint(602, 40)).y();
    // The list is read again because the earlier one still points to the pop-up that was closed.
    popups = window.findChildren<OutsideClickView*>(QStringLiteral("profilerEventPopup"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window.findChildren<OutsideClickView*>(QStringLiteral("profilerEventMarker")).size() == 1; },
        20000));
    EXPECT_EQ(popups[0]->findChildren<QLabel*>(QStringLiteral("popupLine"))[0]->text(), "NAME: Input");
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(5, 5)); // closes both
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window.findChildren<OutsideClickView*>(QStringLiteral("profilerEventPopup")).isEmpty(); }, 20000));
}

TEST_F(ProfilerScreen, ZoomAndTheCursorReadOut)
{
    auto* screen = open();
    screen->portUpdated(uiPort("Osmuth MIDI 1", 2, {uiEvent("Identity request", 1000, 1250, 0xFFE73A3A)}));
    DebugTrackView* track = screen->rows()[0].debugTrackView;
    // Time zero is the left edge of the track stack, not of the screen, so the pointer positions
    // are built from there.
    const QPoint trackLeft = screen->mainTrackStackView()->mapTo(screen, QPoint(0, 0));
    const struct {
        double dx;
        const char* text;
    } cases[] = {{100, "cursor: 500ms"}, {-1, "cursor: -5ms"}, {-0.1, "cursor: 0ms"}};
    // Distance divided by zoom gives the time: 100 / 0.2 is 500 ms and -1 / 0.2 is -5 ms. The -0.5
    // ms of the last case must read as 0, without a minus sign.
    for (const auto& c : cases) {
        screen->updateMouseTimeRuler(QPointF(trackLeft) + QPointF(c.dx, 10));
        EXPECT_EQ(screen->mouseTimeRulerLabel()->text(), c.text);
    }
    // The pointer moving over the tracks updates it too.
    QTest::mouseMove(track, QPoint(50, 30));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->mouseTimeRulerLabel()->text() == "cursor: 250ms"; }, 20000));

    // The slider starts at 1 while the zoom is 0.2; its first move sets the zoom,
    // redraws the tracks, and neither redraws the ruler nor widens the area.
    EXPECT_DOUBLE_EQ(screen->slider()->value() / 100.0, 1.0);
    EXPECT_DOUBLE_EQ(DebugMidiProfiler::scale(), 0.2);
    // The redraw counts are taken just before the slider moves, so the checks see what that one
    // move causes and not the drawing done while the screen was set up.
    const int rulerDraws = screen->timeRuler()->redrawRequests();
    const int trackDraws = track->redrawRequests();
    const int width = screen->trackDocumentView()->width();
    // The slider counts in hundredths, so 150 is a zoom of 1.5.
    screen->slider()->setValue(150);
    EXPECT_DOUBLE_EQ(DebugMidiProfiler::scale(), 1.5);
    EXPECT_EQ(screen->timeRuler()->redrawRequests(), rulerDraws);
    EXPECT_EQ(track->redrawRequests(), trackDraws + 1);
    EXPECT_EQ(screen->trackDocumentView()->width(), width);
    EXPECT_EQ(width, DebugMidiProfilerViewController::trackAreaWidth);
    // The same event is laid out anew at 1.5: 1000 ms becomes x 1500 and its 250 ms become a width
    // of 375.
    EXPECT_EQ(track->eventLayers()[0].frame, QRectF(1500, 0, 375, 40));
}
