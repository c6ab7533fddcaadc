/*
 * Drives TimeDelay with a hand-set clock and a small pedal object, and checks how the interval
 * between two taps becomes a pedal value. The first tap of a pair gives -1, and the second gives a
 * value if the interval fits the model's time range. TimeRange derives that range from the model
 * code and current state, either as two limits, which scale the interval to 0..255, or as a table,
 * whose nearest position is the result. TimeDelay keeps the limits and the open tap between calls,
 * so the order of taps within a test matters.
 */
#include "ParameterTables/TimeDelay.h"

#include "ParameterTables/TimeMappings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>

namespace {

// Stands in for the pedal object: only its model code and current values are read.
struct FakePedal {
    unsigned code = 0;
    std::map<std::string, int> state;

    int fidpid() const { return static_cast<int>(code); }
    std::map<std::string, int> getCurrentState() const { return state; }
};

std::shared_ptr<FakePedal> pedal(unsigned code, std::map<std::string, int> state = {})
{
    // FakePedal is an aggregate, so it is built with braces first and then moved into the shared
    // object.
    return std::make_shared<FakePedal>(FakePedal{code, std::move(state)});
}

// The range of 0x1702 depends on both values. With tape head 0, the modes 0, 1 and 2 give 50..250,
// 150..750 and 300..1500 ms; with tape head 1 all three give 240..1200.
std::shared_ptr<FakePedal> dunmarch(int tapeHead, int mode)
{
    return pedal(0x1702, {{"tape head", tapeHead}, {"mode", mode}});
}

class TapTempo : public ::testing::Test {
protected:
    std::uint32_t now = 1000;
    // The clock function reads now through the captured this when it is called, so changing now
    // moves time and no test has to sleep.
    TimeDelay delay{[this] { return now; }};

    template <class Device>
    int tapAfter(std::uint32_t ms, const std::shared_ptr<Device>& device)
    {
        // Time moves before the tap, so ms is the gap since the previous tap, even if that tap
        // closed a pair.
        now += ms;
        return delay.tap(device);
    }
};

} // namespace

TEST_F(TapTempo, TapsPairUp)
{
    const auto device = dunmarch(0, 0); // 50..250 ms
    EXPECT_EQ(tapAfter(0, device), -1);
    EXPECT_EQ(tapAfter(100, device), 63); // trunc(50 * 255 / 200)
    // The tap before this one closed its pair, so this one opens a new pair although it also comes
    // 100 ms later.
    EXPECT_EQ(tapAfter(100, device), -1);
    EXPECT_EQ(delay.getMinTime(), 50u);
    EXPECT_EQ(delay.getMaxTime(), 250u);
}

TEST_F(TapTempo, IntervalsAgainstTheRange)
{
    const auto device = dunmarch(0, 0); // 50..250 ms
    struct Case {
        std::uint32_t interval;
        int expected;
    };
    // Short intervals clamp to 0 and long ones to 255. An interval may exceed the maximum by half
    // of it, that limit included: 250 + 125 = 375 still gives 255. In the middle, (150 - 50) * 255
    // / 200 = 127.5 is cut to 127.
    const Case pairs[] = {{30, 0}, {300, 255}, {250, 255}, {375, 255}, {50, 0}, {150, 127}};
    for (const Case& c : pairs) {
        ASSERT_EQ(tapAfter(1000, device), -1) << c.interval;
        EXPECT_EQ(tapAfter(c.interval, device), c.expected) << c.interval;
    }

    // Too long by more than half the maximum: the second tap starts the next pair.
    ASSERT_EQ(tapAfter(1000, device), -1);
    // 400 is past the limit of 375, so there is no value, but the tap is kept as a first tap. That
    // is why the next one, 100 ms later, already gives 63.
    EXPECT_EQ(tapAfter(400, device), -1);
    EXPECT_EQ(tapAfter(100, device), 63);
}

TEST_F(TapTempo, DunmarchRanges)
{
    ASSERT_EQ(tapAfter(0, dunmarch(0, 2)), -1); // fixed, c: 300..1500
    EXPECT_EQ(tapAfter(900, dunmarch(0, 2)), 127);

    for (int mode = 0; mode < 3; ++mode) {
        std::uint32_t low = 0;
        std::uint32_t high = 0;
        // The returned table is empty for a model that is described by limits alone; the limits
        // arrive through the callback.
        EXPECT_TRUE(TimeRange::getTimeRange(dunmarch(1, mode), [&](std::uint32_t a, std::uint32_t b) {
                        low = a;
                        high = b;
                    }).empty());
        EXPECT_EQ(low, 240u);
        EXPECT_EQ(high, 1200u);
    }

    ASSERT_EQ(tapAfter(1000, dunmarch(2, 2)), -1); // single, c: 0..1
    EXPECT_EQ(tapAfter(2, dunmarch(2, 2)), -1);

    // An unknown tape head or mode must leave the callback uncalled, since a call would replace
    // the limits in use.
    bool reported = false;
    TimeRange::getTimeRange(dunmarch(3, 0), [&](std::uint32_t, std::uint32_t) { reported = true; });
    TimeRange::getTimeRange(dunmarch(0, 5), [&](std::uint32_t, std::uint32_t) { reported = true; });
    EXPECT_FALSE(reported);
}

TEST_F(TapTempo, UnknownSettingsKeepThePreviousRange)
{
    ASSERT_EQ(tapAfter(0, dunmarch(0, 1)), -1); // 150..750
    ASSERT_EQ(tapAfter(450, dunmarch(0, 1)), 127);
    // Tape head 7 has no range, so 150..750 from the earlier taps stays in force: (450 - 150) *
    // 255 / 600 = 127.5, cut to 127.
    EXPECT_EQ(tapAfter(1000, dunmarch(7, 1)), -1);
    EXPECT_EQ(tapAfter(450, dunmarch(7, 1)), 127);
    EXPECT_EQ(delay.getMinTime(), 150u);
    EXPECT_EQ(delay.getMaxTime(), 750u);
}

TEST_F(TapTempo, NoRangeNeverGivesAValue)
{
    const auto other = pedal(0x1303); // Osmuth: no tap range
    for (std::uint32_t interval : {100u, 1u, 0u}) {
        ASSERT_EQ(tapAfter(1000, other), -1);
        EXPECT_EQ(tapAfter(interval, other), -1) << interval; // 0 ms must not divide by an empty range
    }
    // Two calls in a row, so that a null device gives no value on a second tap either.
    EXPECT_EQ(delay.tap(std::shared_ptr<FakePedal>()), -1);
    EXPECT_EQ(delay.tap(std::shared_ptr<FakePedal>()), -1);
}

TEST_F(TapTempo, IntervalsAreUnsignedClockDifferences)
{
    // This is 256 ms before the 32-bit wrap, and 0x3C adds 60 ms after it, 316 in all. A
    // subtraction in a wider type would give a negative interval instead.
    now = 0xFFFFFF00u;
    const auto device = dunmarch(0, 1); // 150..750
    ASSERT_EQ(delay.tap(device), -1);
    now = 0x3Cu;                      // the 32-bit clock wrapped: 316 ms later
    EXPECT_EQ(delay.tap(device), 70); // trunc(166 * 255 / 600)
}

TEST(TapTempoClock, DefaultClockIsTheSteadyClock)
{
    using namespace std::chrono;
    const auto steady =
        static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    const std::uint32_t ours = TimeDelay::steadyMilliseconds();
    // Unsigned subtraction makes the check two-sided: a reading earlier than steady would wrap to
    // a huge difference and fail.
    EXPECT_LE(ours - steady, 1000u);
    TimeDelay delay;
    EXPECT_EQ(delay.tap(dunmarch(0, 0)), -1);
}

TEST_F(TapTempo, TableModelsGiveTablePositions)
{
    const auto parrow = pedal(0x1201, {{"19", 7}}); // time id 0: 30..1250 ms
    ASSERT_EQ(tapAfter(0, parrow), -1);
    // Table models return the position itself and no 0..255 scale: entry 36 of this table is 120
    // ms.
    EXPECT_EQ(tapAfter(120, parrow), 36);
    EXPECT_EQ(delay.getMinTime(), 30u);
    EXPECT_EQ(delay.getMaxTime(), 1250u);
    ASSERT_EQ(tapAfter(1000, parrow), -1);
    EXPECT_EQ(tapAfter(20, parrow), 0);
    // Too long or too short gives the table end, never a position beyond the table.
    ASSERT_EQ(tapAfter(1000, parrow), -1);
    EXPECT_EQ(tapAfter(1300, parrow), 127);

    // The Tessaly's rate tables run from long to short times.
    const auto tessaly = pedal(0x1202, {{"19", 0}}); // time id 5: 10000..100 ms
    ASSERT_EQ(tapAfter(1000, tessaly), -1);
    EXPECT_EQ(tapAfter(60, tessaly), 127);
    ASSERT_EQ(tapAfter(1000, tessaly), -1);
    EXPECT_EQ(tapAfter(12000, tessaly), 0);
    ASSERT_EQ(tapAfter(1000, tessaly), -1);
    // The formula gives exactly 1000 ms at i = 63.5. Entry 63 is about 1018.3 ms and entry 64
    // about 982.0 ms, so 64 is nearer by a fraction of a millisecond.
    EXPECT_EQ(tapAfter(1000, tessaly), 64); // 10000 * 100^(-i/127) nearest to 1000 ms

    const auto ruvenna = pedal(0x1304, {{"speed", 0}}); // 399..3999 ms, 256 positions
    ASSERT_EQ(tapAfter(1000, ruvenna), -1);
    EXPECT_EQ(tapAfter(4500, ruvenna), 255);
    ASSERT_EQ(tapAfter(1000, ruvenna), -1);
    EXPECT_EQ(tapAfter(300, ruvenna), 0);
}

TEST(TapTempoTable, NearestEntryLaterWinsTies)
{
    // convertTime gets its time as an argument, so a clock that stands still is enough.
    TimeDelay delay([] { return 0u; });
    const TimeRange::TimeTable table = {10, 20, 30, 40, 50, 60, 70};
    EXPECT_EQ(delay.convertTime(55, table), 5); // entries 4 and 5 are equally near
    EXPECT_EQ(delay.convertTime(0, table), 0);
    EXPECT_EQ(delay.convertTime(1000, table), 6);
    EXPECT_EQ(delay.convertTime(31, table), 2);
    EXPECT_EQ(delay.convertTime(5, TimeRange::TimeTable{}), -1);
}

TEST(TimeRangeMapper, TimeIdFromTheEngine)
{
    using namespace DC::Mappings;
    struct Case {
        unsigned fidpid;
        std::map<std::string, int> state;
        TimeTable expected;
    };
    // In these cases a "19" value from 7 up loses 7 to give the time id (18 gives 11), and a
    // smaller one gains 5 (0 gives 5, -6 gives -1). A "speed" of 256 must find no table; cut to
    // eight bits it would become 0 and pick the first one.
    const Case cases[] = {
        {0x1201, {{"19", 7}}, timeMaping_30to1250()},              // id 0
        {0x1201, {{"19", 0}}, timeMaping_60to2500()},              // id 5
        {0x1201, {{"19", 7}, {"58", 1}}, timeMaping_60to2500()},   // id 0 -> 20
        {0x1201, {{"19", 8}, {"45", 3}}, timeMaping_80to800()},    // id 1 -> 21
        {0x1201, {{"19", 8}, {"58", 3}}, timeMaping_40to400()},    // id 1 stays
        {0x1201, {{"19", 18}}, timeMaping_2to2500()},              // id 11
        {0x1201, {{"19", 19}}, {}},                                // id 12: no table
        {0x1201, {{"19", -6}}, {}},                                // id -1: no table
        {0x1202, {{"19", 7}, {"58", 1}}, timeMaping_27to550BPM()}, // only the Parrow remaps
        {0x1202, {{"19", 3}}, timeMaping_69to600BPM()},            // id 8
        {0x1304, {{"speed", 1}}, timeMaping_199to1999()},
        {0x1304, {}, timeMaping_399to3999()},
        {0x1304, {{"speed", 256}}, {}},
        {0x1203, {{"19", 0}}, {}}, // the Cendral has tables but no tap range
        {0x1702, {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeRange::getTimeMapper(pedal(c.fidpid, c.state)), c.expected) << std::hex << c.fidpid;
}

TEST(TimeRangeMapper, TableModelsReportTheirEnds)
{
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    // This table falls, so the low limit is its last entry and the high limit its first, with
    // decimals dropped: 663.743 is reported as 663.
    const auto table = TimeRange::getTimeRange(pedal(0x1202, {{"19", 2}}), [&](std::uint32_t a, std::uint32_t b) {
        low = a;
        high = b;
    }); // id 7: 663.743 down to 100
    EXPECT_EQ(table, DC::Mappings::timeMaping_90to600BPM());
    EXPECT_EQ(low, 100u);
    EXPECT_EQ(high, 663u);
}
