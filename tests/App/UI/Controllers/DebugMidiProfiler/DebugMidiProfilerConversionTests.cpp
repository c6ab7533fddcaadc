/*
 * Checks how recorded MIDI profiler data becomes the copy that the screen shows, and the
 * arithmetic that places it there. A Profiler with ports and events goes through the wrapper's
 * static convert functions, and the results are compared field by field. Another test follows the
 * static pointers to the current wrapper while a router is built, closed and destroyed. The
 * geometry test passes plain numbers to the drawing helpers, so it needs no widget.
 */
#include "UI/Controllers/DebugMidiProfiler/DebugMidiProfilerPresenterWrapper.h"
#include "UI/Controllers/DebugMidiProfiler/DebugMidiProfilerRouter.h"
#include "UI/Controllers/DebugMidiProfiler/DebugTrackView.h"

#include <gtest/gtest.h>

namespace {

ProfilerEvent eventWith(std::int32_t start, std::int32_t end)
{
    ProfilerEvent event(true);
    event.startTime = start;
    event.endTime = end;
    return event;
}

} // namespace

TEST(DebugMidiProfilerConversion, EventsTakeTheirFieldsAndAnEndWhereNoneWasRecorded)
{
    // Both -1 and -2 stand for an end that was not recorded and become start + 20, so 100 gives
    // 120, while -3 passes through unchanged. The sum is made in 32 bits before it is widened: the
    // last row starts 5 below the maximum, so adding 20 runs 15 past it and lands on the minimum +
    // 14.
    const struct {
        std::int32_t start;
        std::int32_t end;
        std::int64_t converted;
    } cases[] = {
        {100, -1, 120},
        {100, -2, 120},
        {100, -3, -3},
        {100, 400, 400},
        {std::numeric_limits<std::int32_t>::max() - 5, -1, std::numeric_limits<std::int32_t>::min() + 14},
    };
    for (const auto& c : cases) {
        const auto converted = DebugMidiProfilerPresenterWrapper::convertEvent(eventWith(c.start, c.end));
        EXPECT_EQ(converted->startTime, c.start);
        EXPECT_EQ(converted->endTime, c.converted) << c.end;
    }

    Profiler recorder;
    // The marker for a missing end depends on the flag: -1 for true, -2 for false.
    EXPECT_EQ(recorder.createEvent(true)->endTime, -1);
    EXPECT_EQ(recorder.createEvent(false)->endTime, -2);

    ProfilerEvent event(false);
    event.id = 7;
    event.name = "Identity response";
    event.description = "x";
    event.portId = "ignored";
    event.type = 0xFFE73A3A;
    // The converter puts a line break before the description and the channel, even when no channel
    // was set, and leaves the port ID out.
    const auto converted = DebugMidiProfilerPresenterWrapper::convertEvent(event);
    EXPECT_EQ(converted->name, "Identity response");
    EXPECT_EQ(converted->descriptionEvent, "\nx");
    EXPECT_EQ(converted->channel, "\nch: ");
    EXPECT_TRUE(converted->portId.isEmpty());
    EXPECT_EQ(converted->idEvent, 7);
    EXPECT_EQ(converted->type, 0xFFE73A3Au);

    // Text that is not UTF-8 arrives empty; the rest goes on.
    event.name = "\xC3\x28";
    // 0xC3 opens a two-byte sequence that 0x28 cannot continue, so the whole name is dropped
    // rather than repaired.
    EXPECT_TRUE(DebugMidiProfilerPresenterWrapper::convertEvent(event)->name.isEmpty());
    EXPECT_EQ(DebugMidiProfilerPresenterWrapper::convertEvent(event)->descriptionEvent, "\nx");
}

TEST(DebugMidiProfilerConversion, TheSnapshotKeepsTheOrderOfPortsAndEvents)
{
    Profiler recorder;
    UIProfilerPtr empty = DebugMidiProfilerPresenterWrapper::convertProfiler(recorder);
    EXPECT_TRUE(empty->inPorts.isEmpty());
    EXPECT_TRUE(empty->outPorts.isEmpty());
    EXPECT_EQ(empty->startTimerPoint, 0);
    EXPECT_EQ(empty->currentTimerStamp, 0);

    auto first = std::make_shared<ProfilerPort>("A", 1, false);
    auto second = std::make_shared<ProfilerPort>("B", 2, false);
    auto input = std::make_shared<ProfilerPort>("C", 3, true);
    for (const char* name : {"one", "two", "three"}) {
        auto event = std::make_shared<ProfilerEvent>(true);
        event->name = name;
        first->events.push_back(event);
    }
    recorder.outPorts = {first, second};
    recorder.inPorts = {input};
    recorder.startTimerPoint = -5;
    const auto snapshot = DebugMidiProfilerPresenterWrapper::convertProfiler(recorder);
    ASSERT_EQ(snapshot->outPorts.size(), 2);
    // The port ID joins the name, the index and a line break, so "A" and 1 give "A1\n". The screen
    // finds its rows by this string.
    EXPECT_EQ(snapshot->outPorts[0]->portID, "A1\n");
    EXPECT_EQ(snapshot->outPorts[0]->number, "1\n");
    EXPECT_EQ(snapshot->outPorts[1]->name, "B");
    ASSERT_EQ(snapshot->inPorts.size(), 1);
    EXPECT_EQ(snapshot->inPorts[0]->portID, "C3\n");
    ASSERT_EQ(snapshot->outPorts[0]->events.size(), 3);
    EXPECT_EQ(snapshot->outPorts[0]->events[2]->name, "three");
    EXPECT_EQ(snapshot->startTimerPoint, -5);
}

TEST(DebugMidiProfilerConversion, TheAdapterLosesItsBridgeWithTheRouter)
{
    DC::Events::EventBus bus;
    DebugMidiProfilerAdapter* adapter = nullptr;
    {
        // The inner block destroys the router before the static pointers are read again; close()
        // alone must already end the bus subscription.
        DebugMidiProfilerRouter router(&bus);
        auto* wrapper = dynamic_cast<DebugMidiProfilerPresenterWrapper*>(router.getPresenter());
        ASSERT_TRUE(wrapper);
        EXPECT_EQ(DebugMidiProfilerPresenterWrapper::latest(), wrapper);
        EXPECT_EQ(DebugMidiProfilerPresenter::output(), wrapper);
        EXPECT_TRUE(router.interactor()->isSubscribed());
        adapter = wrapper->getAdapter();
        EXPECT_EQ(adapter->wrapper, wrapper);
        router.close();
        EXPECT_FALSE(router.interactor()->isSubscribed());
    }
    EXPECT_EQ(DebugMidiProfilerPresenterWrapper::latest(), nullptr);
    EXPECT_EQ(DebugMidiProfilerPresenter::output(), nullptr);
}

TEST(DebugMidiProfilerGeometry, EventRectanglesColoursPopupLinesAndRulerTicks)
{
    UIProfilerEvent event;
    event.startTime = 1000;
    event.endTime = 1250;
    EXPECT_EQ(DebugMidiProfiler::eventFrame(event, 0, 0.2, 40), QRectF(200, 0, 50, 40));
    // An end before the start keeps the left edge at the start and takes the distance as the
    // width: 500 to 300 gives x 500, width 200.
    event.startTime = 500;
    event.endTime = 300;
    EXPECT_EQ(DebugMidiProfiler::eventFrame(event, 0, 1, 40), QRectF(500, 0, 200, 40));
    event.endTime = 500;
    EXPECT_EQ(DebugMidiProfiler::eventFrame(event, 0, 1, 40).width(), 0);

    const QColor colour = DebugMidiProfiler::colorFrom(0xFFE73A3A);
    // The top byte is ignored and the alpha is fixed near 0.9, so both values give one colour.
    EXPECT_EQ(colour, DebugMidiProfiler::colorFrom(0x00E73A3A));
    EXPECT_EQ(colour.red(), 0xE7);
    EXPECT_EQ(colour.green(), 0x3A);
    EXPECT_EQ(colour.blue(), 0x3A);
    EXPECT_NEAR(colour.alphaF(), 0.9, 0.005);
    EXPECT_EQ(DebugMidiProfiler::colorFrom(0).rgb(), QColor(Qt::black).rgb());

    UIProfilerEvent shown;
    shown.type = 0xFFE73A3A;
    shown.name = QStringLiteral("Identity request");
    const QStringList lines = DebugMidiProfiler::popupLines(shown);
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[0], "NAME: Identity request");
    EXPECT_EQ(lines[2], "TYPE: 4293343802");
    EXPECT_EQ(lines[7], "END TIMER: 0");

    const auto ticks = DebugMidiProfiler::rulerTicks(1000, 0.2);
    // At 0.2 pixels per millisecond, 1000 pixels span 5000 ms. Ticks 20 pixels apart stand for 100
    // ms each, and 50 gaps need 51 ticks, with one at both ends.
    ASSERT_EQ(ticks.size(), 51u);
    QStringList labels;
    for (const auto& tick : ticks)
        if (tick.isLong)
            labels.append(tick.label);
    EXPECT_EQ(labels, (QStringList{"0.0", "1.0", "2.0", "3.0", "4.0", "5.0"}));
    EXPECT_EQ(ticks[1].x, 20);
    EXPECT_EQ(ticks.back().x, 1000);
}
