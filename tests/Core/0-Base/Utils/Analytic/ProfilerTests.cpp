#include "Utils/Analytic/Profiler.h"

#include "DeviceManager/MidiDevice/MidiPort.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>

namespace {

// A clock the test moves by hand. The ticker's sleep ends when the test has
// moved the clock past its wake-up time; the test can wait until the ticker
// has handled every wake-up due and sleeps again.
class SteppedClock final : public ProfilerClock {
public:
    explicit SteppedClock(std::int64_t start) : now_(start) {}

    std::int64_t now() override
    {
        std::lock_guard lock(mutex_);
        return now_;
    }

    void sleepFor(std::chrono::milliseconds period, std::stop_token stop) override
    {
        std::unique_lock lock(mutex_);
        const std::int64_t wake = now_ + period.count();
        wakeAt_ = wake;
        changed_.notify_all();
        changed_.wait(lock, stop, [&] { return now_ >= wake; });
        wakeAt_.reset();
        changed_.notify_all();
    }

    void advance(std::int64_t ms)
    {
        std::lock_guard lock(mutex_);
        now_ += ms;
        changed_.notify_all();
    }

    // Waits until the ticker sleeps towards a time still ahead.
    bool waitTickerCaughtUp()
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return wakeAt_ && *wakeAt_ > now_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::int64_t now_;
    std::optional<std::int64_t> wakeAt_;
};

} // namespace

TEST(Profiler, ANewRecorderIsStoppedWithEmptyListsAndNoTimeSource)
{
    Profiler recorder(std::make_shared<SteppedClock>(5000));
    EXPECT_FALSE(recorder.isRunning());
    EXPECT_TRUE(recorder.inPorts.empty());
    EXPECT_TRUE(recorder.outPorts.empty());
    EXPECT_EQ(recorder.startTimerPoint, 0);
    EXPECT_EQ(recorder.currentTimerStamp, 0);
    EXPECT_FALSE(recorder.timeSource());
    recorder.stop(); // nothing to stop
    EXPECT_FALSE(recorder.isRunning());

    // An event made while stopped has no time source: start and end leave the times.
    auto event = recorder.createEvent(true);
    EXPECT_FALSE(event->timeSource);
    event->start().end();
    EXPECT_EQ(event->startTime, 0);
    EXPECT_EQ(event->endTime, -1);
    EXPECT_EQ(event->id, 0);
    EXPECT_EQ(event->type, 0u);
    EXPECT_EQ(recorder.createEvent(false)->endTime, -2);

    // The process-wide recorder is never started.
    EXPECT_EQ(&Profiler::Instance(), &Profiler::Instance());
    EXPECT_FALSE(Profiler::Instance().isRunning());
}

TEST(Profiler, TheTimeSourceRunsFromStartAndTheTickerStampsEachSecond)
{
    auto clock = std::make_shared<SteppedClock>(1'700'000'000'000);
    Profiler recorder(clock);
    recorder.start();
    ASSERT_TRUE(recorder.isRunning());
    const std::int32_t start = recorder.startTimerPoint;
    EXPECT_EQ(start, static_cast<std::int32_t>(static_cast<std::uint32_t>(1'700'000'000'000)));
    EXPECT_EQ(recorder.currentTimerStamp, start);
    ASSERT_TRUE(clock->waitTickerCaughtUp());

    // A second start changes nothing: the same ticker, the same origin.
    clock->advance(300);
    recorder.start();
    EXPECT_EQ(recorder.startTimerPoint, start);

    // Each second the ticker stamps the clock; the source reads it now.
    clock->advance(700);
    ASSERT_TRUE(clock->waitTickerCaughtUp());
    EXPECT_EQ(recorder.currentTimerStamp - recorder.startTimerPoint, 1000);
    clock->advance(1000);
    ASSERT_TRUE(clock->waitTickerCaughtUp());
    clock->advance(500);
    EXPECT_EQ(recorder.timeSource()(), 2500);
    EXPECT_EQ(recorder.currentTimerStamp - recorder.startTimerPoint, 2000);

    // An event keeps the source it was made with and stamps itself with it.
    auto event = recorder.createEvent(true);
    clock->advance(40);
    event->start();
    clock->advance(15);
    event->end();
    EXPECT_EQ(event->startTime, 2540);
    EXPECT_EQ(event->endTime, 2555);

    recorder.stop();
    EXPECT_FALSE(recorder.isRunning());
    recorder.stop();
}

TEST(Profiler, ElapsedTimesStayRightAcrossTheThirtyTwoBitWrap)
{
    const std::int64_t wrap = std::int64_t{1} << 31; // the low 32 bits pass the largest signed value
    auto clock = std::make_shared<SteppedClock>((std::int64_t{400} << 32) + wrap - 100);
    Profiler recorder(clock);
    recorder.start();
    EXPECT_EQ(recorder.startTimerPoint, std::numeric_limits<std::int32_t>::max() - 99);
    clock->advance(612);
    EXPECT_EQ(recorder.timeSource()(), 612);
    EXPECT_EQ(recorder.createEvent(false)->start().startTime, 612);
    recorder.stop();
}

TEST(Profiler, StopEndsTheTickerWithoutWaitingForItsSleep)
{
    // The system clock: the ticker sleeps a real second, which stop cuts short.
    Profiler recorder;
    recorder.start();
    recorder.stop();
    EXPECT_FALSE(recorder.isRunning());
    // A new run starts a new ticker.
    recorder.start();
    EXPECT_TRUE(recorder.isRunning());
}

TEST(Profiler, PortsAndTheirLookupByDirection)
{
    const ProfilerPort port("A", 3, true);
    EXPECT_EQ(port.portID, "A3\n");
    EXPECT_EQ(port.number, "3\n");
    EXPECT_EQ(port.name, "A");
    EXPECT_TRUE(port.isInput);
    EXPECT_TRUE(port.events.empty());

    Profiler recorder(std::make_shared<SteppedClock>(0));
    auto outA = std::make_shared<ProfilerPort>("Osmuth MIDI 1", 2, false);
    auto outB = std::make_shared<ProfilerPort>("Osmuth MIDI 1", 2, false);
    auto inOther = std::make_shared<ProfilerPort>("Osmuth MIDI 1", 1, true);
    recorder.outPorts = {outA, outB};
    recorder.inPorts = {inOther};

    const auto input = std::make_shared<MidiInPort>(PortAddress("Osmuth MIDI 1", 2));
    const auto output = std::make_shared<MidiOutPort>(PortAddress("Osmuth MIDI 1", 2));
    // An input port never finds the output entry with its name and index.
    EXPECT_EQ(recorder.getPort(input), nullptr);
    // The first equal entry of the output list.
    EXPECT_EQ(recorder.getPort(output), outA);
    EXPECT_TRUE(outA->matches(*output));
    EXPECT_FALSE(inOther->matches(*input));
    EXPECT_EQ(recorder.getPort(std::shared_ptr<MidiPort>()), nullptr);

    // The hooks record nothing; the identity request still builds its event.
    recorder.addOrUpdatePort(true, input);
    recorder.addEvent(input, recorder.createEvent(true));
    EXPECT_EQ(recorder.addESNRequestEvent(output, 0), nullptr);
    const auto request = recorder.addRequestIdentityEvent(std::shared_ptr<MidiPort>(output));
    EXPECT_EQ(request->name, "Identity request");
    EXPECT_EQ(request->description, "On: Osmuth MIDI 1");
    EXPECT_EQ(request->type, 0xffe73a3au);
    EXPECT_EQ(request->endTime, -2);
    EXPECT_TRUE(outA->events.empty());
    EXPECT_EQ(recorder.inPorts.size(), 1u);
}
