/*
 * Runs the LED blinker against a scripted clock, and for stopping against its real wait. Phase
 * lengths are checked first, from pedal values and from a bare period; then the thread's behaviour
 * is checked as a list of steps, 's' with the value switched and 'w' with the milliseconds waited.
 * ScriptClock is plugged in on both sides, as the wait and as the switcher, and its run() starts
 * the thread, lets it reach the wanted number of steps and stops it. The last two tests keep the
 * real wait with a very long period, so that only stopBlinckerTread can end it.
 */
#include "DeviceManager/Device/DeviceInfo.h"
#include "DeviceManager/Device/LEDBlincker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Stands in for the blink thread's clock: records every wait and every
// switch, and holds the thread once `limit` steps are recorded.
class ScriptClock {
public:
    explicit ScriptClock(std::size_t limit) : limit(limit) {}

    // Replaces the blinker's wait, so no real time passes and a step holds the duration asked for.
    // It has to come before run(), since the thread waits from its first cycle on.
    void attach(LEDBlincker& blinker)
    {
        blinker.setWaitForTesting([this](std::chrono::milliseconds ms) { record('w', static_cast<int>(ms.count())); });
    }
    // The returned function points back to this clock and may be called only while the clock
    // lives.
    LEDBlincker::StateSwitcher switcher()
    {
        return [this](const std::string& led, std::int32_t value) {
            // Written outside the mutex: the test reads it only after run() has stopped the blink
            // thread.
            lastLed = led;
            record('s', value);
        };
    }
    // Gives back the first `limit` steps. `released` is never set back to false, so a clock serves
    // one run.
    std::vector<std::pair<char, int>> run(LEDBlincker& blinker)
    {
        blinker.startBlinckerTread();
        {
            std::unique_lock lock(mutex);
            EXPECT_TRUE(changed.wait_for(lock, 2s, [&] { return steps.size() >= limit; }));
            // Set under the mutex, so that a thread about to wait in record() can't miss the
            // change.
            released = true;
        }
        changed.notify_all();
        // Stopping comes after the release: stop waits for the blink thread, which may still be
        // held in record().
        blinker.stopBlinckerTread();
        std::lock_guard lock(mutex);
        // The thread may add steps between its release and the stop; they are cut off here. The
        // min keeps the range valid when the wait above timed out with too few steps.
        return {steps.begin(), steps.begin() + static_cast<long>(std::min(limit, steps.size()))};
    }

    std::string lastLed;

private:
    void record(char kind, int value)
    {
        std::unique_lock lock(mutex);
        steps.emplace_back(kind, value);
        changed.notify_all();
        // Only a wait holds the thread. With a limit of 5 whose fifth step is a switch, the thread
        // runs on to its next wait, and that sixth step is dropped by run().
        if (kind == 'w')
            changed.wait(lock, [&] { return released || steps.size() < limit; });
    }

    std::size_t limit;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<char, int>> steps;
    bool released = false;
};

using Steps = std::vector<std::pair<char, int>>;

} // namespace

TEST(LEDBlincker, PhasesFromThePedalValues)
{
    struct Case {
        DC::DeviceType type;
        LEDBlinckerFactory::Values values;
        int on, off;
    };
    // The lit phase is the period times the duty cycle: 500 * 0.2 = 100, leaving 400. At 100 the
    // lit 20 is raised to 40, while the dark phase stays 100 - 20 = 80. Dunmarch has a fixed lit
    // time of 100, so only its dark phase follows "time".
    const Case cases[] = {
        {DC::Ruvenna, {{"global time", 500}}, 100, 400},
        {DC::Ruvenna, {{"global time", 100}}, 40, 80},
        {DC::Wexley, {{"speed", 300}}, 150, 150},
        {DC::Dunmarch, {{"tape head", 0}, {"mode", 2}, {"time", 255}}, 100, 1400},
        {DC::Dunmarch, {{"tape head", 0}, {"mode", 2}, {"time", 0}}, 100, 200},
        {DC::Tobb, {{"time", 1000}}, 200, 800},
        // No rule, or a value the rule needs is missing: the times stay.
        {DC::Parrow, {{"time", 600}}, 100, 100},
        {DC::Ruvenna, {{"speed", 600}}, 100, 100},
        {DC::Dunmarch, {{"tape head", 5}, {"mode", 0}, {"time", 10}}, 100, 100},
    };
    for (const auto& c : cases) {
        LEDBlincker blinker(c.type);
        blinker.updateDelay(c.values);
        EXPECT_EQ(blinker.onTime(), c.on) << c.type;
        EXPECT_EQ(blinker.offTime(), c.off) << c.type;
    }
    // Parrow has no rule for pedal values, yet a period given directly works: 600 * 0.2 = 120 lit,
    // 480 dark.
    LEDBlincker parrow(DC::Parrow);
    parrow.updateDelay(600.0f);
    EXPECT_EQ(parrow.onTime(), 120);
    EXPECT_EQ(parrow.offTime(), 480);
    EXPECT_EQ(parrow.ledInfo().onValue, 8);
    parrow.updateDelay(150.0f); // 30 ms on is raised to the minimum
    EXPECT_EQ(parrow.onTime(), 40);
    // The dark phase is not shortened to make up for the raised one, so this cycle lasts 160 ms
    // instead of 150.
    EXPECT_EQ(parrow.offTime(), 120);
    parrow.updateDelay(0.0f); // no period: the phases stay
    EXPECT_EQ(parrow.onTime(), 40);
    EXPECT_EQ(parrow.offTime(), 120);
    LEDBlincker dunmarch(DC::Dunmarch);
    // The fixed 100 ms leaves 20 of the 120, and the minimum of 40 holds for the dark phase too.
    dunmarch.updateDelay(120.0f);
    EXPECT_EQ(dunmarch.onTime(), 100);
    EXPECT_EQ(dunmarch.offTime(), 40);
}

// Dunmarch needs both values to match before it pauses, Wexley just the one. A missing value means
// not paused.
TEST(LEDBlincker, PauseRules)
{
    EXPECT_TRUE(LEDBlinckerFactory::getIsPaused({{"tape head", 2}, {"mode", 2}}, DC::Dunmarch));
    EXPECT_FALSE(LEDBlinckerFactory::getIsPaused({{"tape head", 2}, {"mode", 1}}, DC::Dunmarch));
    EXPECT_TRUE(LEDBlinckerFactory::getIsPaused({{"bypass tremolo", 1}}, DC::Wexley));
    EXPECT_FALSE(LEDBlinckerFactory::getIsPaused({}, DC::Wexley));
    EXPECT_EQ(LEDBlinckerFactory::getLedInfo(DC::Halvorn, "TAP LED").name, "");
}

TEST(LEDBlincker, DescriptionsOfTheBlinkingLeds)
{
    // A row has either a duty cycle, the lit share of the period, or a fixed lit time in
    // milliseconds; the other one is 0.
    struct Row {
        DC::DeviceType type;
        const char* name;
        std::int32_t onValue;
        float dutyCycle;
        std::int32_t fixedOnTime;
    };
    const Row rows[] = {{DC::Ruvenna, "TAP LED", 3, 0.2f, 0},    {DC::Tessaly, "C_LED", 6, 0.2f, 0},
                        {DC::Parrow, "C_LED", 8, 0.2f, 0},       {DC::Wexley, "Tremolo ON LED", 6, 0.5f, 0},
                        {DC::Dunmarch, "TAP LED", 6, 0.0f, 100}, {DC::Tobb, "TAP LED", 6, 0.2f, 0}};
    for (const Row& row : rows) {
        const LEDBlinckerFactory::LedInfo info = LEDBlinckerFactory::getLedInfo(row.type, row.name);
        EXPECT_EQ(info.name, row.name) << row.type;
        EXPECT_EQ(info.offValue, 0) << row.type;
        EXPECT_EQ(info.onValue, row.onValue) << row.type;
        EXPECT_FLOAT_EQ(info.dutyCycle, row.dutyCycle) << row.type;
        EXPECT_EQ(info.fixedOnTime, row.fixedOnTime) << row.type;
    }
    // A model without a blinking LED, or a name its map lacks: an empty description.
    for (const auto& [type, name] : {std::pair{DC::Osmuth, "ON LED"}, std::pair{DC::Ruvenna, "ON LED"}}) {
        const LEDBlinckerFactory::LedInfo info = LEDBlinckerFactory::getLedInfo(type, name);
        EXPECT_EQ(info.name, "");
        EXPECT_EQ(info.onValue, 0);
        EXPECT_EQ(info.dutyCycle, 0.0f);
        EXPECT_EQ(info.fixedOnTime, 0);
    }
    EXPECT_TRUE(DC::CreateDeviceInfo(DC::Halvorn)->blinkingLeds.empty()); // so no blinker is made for it
}

TEST(LEDBlincker, EachCycleStartsDarkWithTheGivenPhases)
{
    LEDBlincker blinker(DC::Ruvenna);
    blinker.updateDelay({{"global time", 500}});
    // Eight steps are two full cycles of dark switch, dark wait, lit switch and lit wait.
    ScriptClock clock(8);
    clock.attach(blinker);
    blinker.setStateSwitcher(clock.switcher());
    EXPECT_EQ(clock.run(blinker),
              (Steps{{'s', 0}, {'w', 400}, {'s', 3}, {'w', 100}, {'s', 0}, {'w', 400}, {'s', 3}, {'w', 100}}));
    EXPECT_EQ(clock.lastLed, "TAP LED");
}

TEST(LEDBlincker, HundredMillisecondPhasesBeforeTheFirstPeriodAndFortyAtLeast)
{
    LEDBlincker first(DC::Tobb);
    ScriptClock clock(4);
    clock.attach(first);
    first.setStateSwitcher(clock.switcher());
    EXPECT_EQ(clock.run(first), (Steps{{'s', 0}, {'w', 100}, {'s', 6}, {'w', 100}}));

    LEDBlincker fast(DC::Tobb);
    // A period of 10 ms would give 2 lit and 8 dark; both are raised to 40.
    fast.updateDelay(10.0f);
    ScriptClock fastClock(4);
    fastClock.attach(fast);
    fast.setStateSwitcher(fastClock.switcher());
    EXPECT_EQ(fastClock.run(fast), (Steps{{'s', 0}, {'w', 40}, {'s', 6}, {'w', 40}}));
}

TEST(LEDBlincker, PausedStaysDarkAndWithoutSwitcherNeverSwitches)
{
    LEDBlincker wexley(DC::Wexley);
    ScriptClock clock(5);
    clock.attach(wexley);
    wexley.setStateSwitcher(clock.switcher());
    // The switcher is set before this call, or the switch made here would go unrecorded.
    wexley.updateDelay({{"speed", 300}, {"bypass tremolo", 1}}); // switches dark at once
    EXPECT_TRUE(wexley.isPaused());
    // The waits are 100 ms, not the 150 that a speed of 300 gives a running blinker, and no step
    // switches to the lit value 6.
    EXPECT_EQ(clock.run(wexley), (Steps{{'s', 0}, {'w', 100}, {'s', 0}, {'w', 100}, {'s', 0}}));

    LEDBlincker idle(DC::Dunmarch);
    ScriptClock idleClock(3);
    idleClock.attach(idle);
    EXPECT_EQ(idleClock.run(idle), (Steps{{'w', 100}, {'w', 100}, {'w', 100}}));
}

// Ten minutes a phase: a blink thread that was not woken would still be waiting
// long after the tests' generous bounds.
constexpr float kLongPeriodMs = 20.0f * 60.0f * 1000.0f;

TEST(LEDBlincker, StopWakesTheRealWaitAndEndsTheSwitching)
{
    LEDBlincker blinker(DC::Ruvenna);
    // With a duty cycle of 0.2 the first, dark phase of this 20-minute period lasts 16 minutes,
    // far beyond the 60 s bounds below.
    blinker.updateDelay(kLongPeriodMs);
    std::atomic<int> switches{0};
    std::promise<void> firstSwitch;
    blinker.setStateSwitcher([&](const std::string&, std::int32_t) {
        // Only the first call may fulfil the promise; a second set_value would throw on the blink
        // thread.
        if (switches.fetch_add(1) == 0)
            firstSwitch.set_value();
    });
    blinker.startBlinckerTread();
    ASSERT_EQ(firstSwitch.get_future().wait_for(60s), std::future_status::ready);

    // Stop runs on a thread of its own, so that the test can put a bound on it.
    auto stopping = std::async(std::launch::async, [&] { blinker.stopBlinckerTread(); });
    ASSERT_EQ(stopping.wait_for(60s), std::future_status::ready) << "stop left the blink thread in its wait";
    EXPECT_EQ(switches.load(), 1) << "the thread is joined: nothing switches after the first phase";
}

TEST(LEDBlincker, StopWaitsForASwitchUnderWayAndThenHandsOutNoMore)
{
    LEDBlincker blinker(DC::Tobb);
    blinker.updateDelay(kLongPeriodMs);
    std::atomic<int> switches{0};
    std::atomic<int> afterStop{0};
    std::atomic<bool> stopReturned{false};
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    blinker.setStateSwitcher([&](const std::string&, std::int32_t) {
        // Read on entry, so that a switch begun after stop returned is counted, while the one held
        // below is not.
        if (stopReturned)
            ++afterStop;
        if (switches.fetch_add(1) == 0) {
            entered.set_value();
            released.wait();
        }
    });
    blinker.startBlinckerTread();
    ASSERT_EQ(entered.get_future().wait_for(60s), std::future_status::ready);

    auto stopping = std::async(std::launch::async, [&] {
        blinker.stopBlinckerTread();
        stopReturned = true;
    });
    // Stop may not return while the switcher runs; it can only be seen not to.
    EXPECT_EQ(stopping.wait_for(50ms), std::future_status::timeout) << "stop returned during a switch";
    // Released only after the check above: until then the switcher blocks the blink thread, and
    // stop has to wait for it.
    release.set_value();
    ASSERT_EQ(stopping.wait_for(60s), std::future_status::ready);
    EXPECT_EQ(afterStop.load(), 0);
    EXPECT_EQ(switches.load(), 1);
}
