/*
 * Measures milliseconds from a start point and gives events a function that reads them. start()
 * takes one clock reading, builds the time source around it and launches a ticker that refreshes
 * currentTimerStamp until stop() ends it. createEvent() copies the source into the event, which
 * can then stamp itself without the recorder. mutex_ guards the source and the ticker, while the
 * stamps and the running flag are atomics and can be read without it.
 */
#include "Utils/Analytic/Profiler.h"

#include "Utils/ThreadPool.h"

#include <condition_variable>

namespace {

// The low 32 bits of a clock reading, as a signed value.
std::int32_t low32(std::int64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }

// a - b in wrapping 32-bit arithmetic.
std::int32_t elapsed(std::int32_t a, std::int32_t b)
{
    // Unsigned subtraction stays right when the low 32 bits pass the signed limit: from 0x7FFFFFFF
    // to 0x80000009 is 10. The result turns negative after 2^31 ms, about 24.8 days.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

class SystemClock final : public ProfilerClock {
public:
    std::int64_t now() override
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }

    void sleepFor(std::chrono::milliseconds period, std::stop_token stop) override
    {
        std::mutex mutex;
        std::condition_variable_any wake;
        std::unique_lock lock(mutex);
        // Nothing notifies this local condition and the predicate is always false, so only the
        // period or a stop request ends the wait. The stop token overload is the reason for
        // condition_variable_any.
        wake.wait_for(lock, stop, period, [] { return false; });
    }
};

} // namespace

ProfilerEvent::ProfilerEvent(bool hasEnd) : endTime(hasEnd ? -1 : -2) {}

ProfilerEvent::ProfilerEvent(bool hasEnd, ProfilerTimeSource source)
    : endTime(hasEnd ? -1 : -2), timeSource(std::move(source))
{
}

ProfilerEvent& ProfilerEvent::start()
{
    if (timeSource)
        startTime = timeSource();
    return *this;
}

// Does not look at how the event was made: with a time source, either marker, -1 or -2, is
// overwritten.
ProfilerEvent& ProfilerEvent::end()
{
    if (timeSource)
        endTime = timeSource();
    return *this;
}

ProfilerPort::ProfilerPort(const std::string& portName, std::int32_t portIndex, bool input)
    : portID(portName + std::to_string(portIndex) + "\n"), name(portName), number(std::to_string(portIndex) + "\n"),
      isInput(input), index(portIndex)
{
}

std::shared_ptr<ProfilerClock> ProfilerClock::system() { return std::make_shared<SystemClock>(); }

Profiler& Profiler::Instance()
{
    // Kept to the end of the process: discovery threads may call it late.
    static auto* const instance = new Profiler();
    return *instance;
}

Profiler::Profiler(std::shared_ptr<ProfilerClock> clock) : clock_(std::move(clock)) {}

Profiler::~Profiler() { stop(); }

std::int64_t Profiler::getCurrentTime() const { return clock_->now(); }

std::int32_t Profiler::clockReading() const { return low32(clock_->now()); }

ProfilerTimeSource Profiler::timeSource() const
{
    // start() may replace the source meanwhile, so it is copied under the lock. stop() leaves it
    // in place, and later events go on counting from the last start.
    std::lock_guard lock(mutex_);
    return timeSource_;
}

void Profiler::start()
{
    // Held to the end, so that two simultaneous calls cannot launch two tickers.
    std::lock_guard lock(mutex_);
    if (running_.load())
        return;
    const std::int32_t reading = clockReading();
    currentTimerStamp = reading;
    startTimerPoint = reading;
    // The source keeps what it reads, so an event may outlive its recorder.
    timeSource_ = [clock = clock_, reading] { return elapsed(low32(clock->now()), reading); };
    running_ = true;
    // A stop request cannot be withdrawn; without a fresh source a restarted ticker would end at
    // once.
    stop_ = std::stop_source();
    ticker_ = DC::ThreadFactory::start("Profiler::ticker", [this, token = stop_.get_token()] {
        while (!token.stop_requested()) {
            clock_->sleepFor(std::chrono::milliseconds(1000), token);
            // The wait may have ended because of stop(), and then no further stamp is written.
            if (token.stop_requested())
                break;
            currentTimerStamp = clockReading();
        }
    });
}

void Profiler::stop()
{
    // The thread is moved out under the lock but joined after it is released, so other callers are
    // not held up while the ticker ends.
    std::thread finished;
    {
        std::lock_guard lock(mutex_);
        if (!running_.load())
            return;
        running_ = false;
        stop_.request_stop();
        finished = std::move(ticker_);
    }
    if (finished.joinable())
        finished.join();
}

std::shared_ptr<ProfilerEvent> Profiler::createEvent(bool hasEnd)
{
    return std::make_shared<ProfilerEvent>(hasEnd, timeSource());
}

void Profiler::addOrUpdatePort(bool, const std::shared_ptr<MidiPort>&) {}

// addRequestIdentityEvent() passes its event through here too, and nothing is kept, so that event
// lives only as long as its caller holds it.
void Profiler::addEvent(const std::shared_ptr<MidiPort>&, const std::shared_ptr<ProfilerEvent>&) {}

void Profiler::finishEvent(const std::shared_ptr<MidiPort>&, const std::shared_ptr<ProfilerEvent>&) {}

// Callers have to expect null here, and from addSendSysexRequest() as well.
std::shared_ptr<ProfilerEvent> Profiler::addESNRequestEvent(const std::shared_ptr<MidiPort>&, int) { return nullptr; }

void Profiler::addESNResponseEvent(const std::shared_ptr<MidiPort>&, std::uint8_t, const std::string&) {}

void Profiler::addIdentityResponseEvent(const std::shared_ptr<MidiPort>&, const MidiParser::IdentityResponse&) {}

std::shared_ptr<ProfilerEvent> Profiler::addSendSysexRequest(const std::shared_ptr<MidiPort>&,
                                                             const std::vector<unsigned char>&)
{
    return nullptr;
}

void Profiler::addReceiveSysexRequest(const std::shared_ptr<MidiPort>&, const std::vector<unsigned char>&) {}

void Profiler::addSendCCRequest(const std::shared_ptr<MidiPort>&, const std::vector<unsigned char>&) {}

void Profiler::addReceiveCCRequest(const std::shared_ptr<MidiPort>&, const std::vector<unsigned char>&) {}
