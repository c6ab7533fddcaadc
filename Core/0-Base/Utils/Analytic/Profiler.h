#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

class MidiPort;
namespace MidiParser {
struct IdentityResponse;
}

// Milliseconds since the recorder started; empty until it starts.
using ProfilerTimeSource = std::function<std::int32_t()>;

// One timed entry of the MIDI timing profile.
class ProfilerEvent {
public:
    // `hasEnd` picks the marker of an end not yet recorded: -1 when true, -2 when false.
    explicit ProfilerEvent(bool hasEnd);
    ProfilerEvent(bool hasEnd, ProfilerTimeSource timeSource);

    // Stamp the start or the end with the time source; without one the time stays.
    ProfilerEvent& start();
    ProfilerEvent& end();

    std::int32_t id = 0;
    std::string name;
    std::string description;
    std::string portId;
    std::string channel;
    // The colour as 0xAARRGGBB.
    std::uint32_t type = 0;
    std::int32_t startTime = 0;
    // -1 and -2 both mean that no end was recorded.
    std::int32_t endTime = -1;
    ProfilerTimeSource timeSource;
};

// One port of the recorder with its events.
class ProfilerPort {
public:
    ProfilerPort(const std::string& name, std::int32_t index, bool isInput);

    // The same name and index as the MIDI port's address (a MidiPort; a
    // template so that this floor needs no port's definition).
    template <class Port>
    bool matches(const Port& port) const
    {
        return name == port.address().name && index == port.address().index;
    }

    // Name, index in decimal, line feed.
    std::string portID;
    std::string name;
    // Index in decimal, line feed.
    std::string number;
    std::vector<std::shared_ptr<ProfilerEvent>> events;
    bool isInput;
    std::int32_t index;
};

// The recorder's clock: wall-clock milliseconds and the ticker's wait.
class ProfilerClock {
public:
    virtual ~ProfilerClock() = default;
    // Milliseconds since the Unix epoch.
    virtual std::int64_t now() = 0;
    // Returns once `period` of this clock has passed or `stop` is requested.
    virtual void sleepFor(std::chrono::milliseconds period, std::stop_token stop) = 0;

    // The system clock.
    static std::shared_ptr<ProfilerClock> system();
};

// The process-wide MIDI timing recorder. Discovery calls its hooks from its
// own threads; the hooks that would keep ports and events record nothing, and
// nothing in the application starts the clock.
class Profiler {
public:
    static Profiler& Instance();

    // A recorder of its own on the given clock (the process-wide one runs on
    // the system clock).
    explicit Profiler(std::shared_ptr<ProfilerClock> clock = ProfilerClock::system());
    ~Profiler();
    Profiler(const Profiler&) = delete;
    Profiler& operator=(const Profiler&) = delete;

    // Starts the clock and the once-a-second ticker; nothing on a running recorder.
    void start();
    // Stops the ticker and waits for it; nothing on a stopped recorder.
    void stop();
    bool isRunning() const { return running_.load(); }

    std::int64_t getCurrentTime() const;
    // A copy of the current time source, empty while never started.
    ProfilerTimeSource timeSource() const;

    std::shared_ptr<ProfilerEvent> createEvent(bool hasEnd);
    // The entry of the port's own direction equal to it, or none.
    template <class Port = MidiPort>
    std::shared_ptr<ProfilerPort> getPort(const std::shared_ptr<Port>& port) const
    {
        if (!port)
            return nullptr;
        using Direction = decltype(port->direction());
        const auto list = port->direction() == Direction::Input ? inPorts : outPorts;
        for (const auto& entry : list)
            if (entry && entry->matches(*port))
                return entry;
        return nullptr;
    }

    // The recording hooks: they keep nothing.
    void addOrUpdatePort(bool isInput, const std::shared_ptr<MidiPort>& port);
    void addEvent(const std::shared_ptr<MidiPort>& port, const std::shared_ptr<ProfilerEvent>& event);
    void finishEvent(const std::shared_ptr<MidiPort>& port, const std::shared_ptr<ProfilerEvent>& event);
    std::shared_ptr<ProfilerEvent> addESNRequestEvent(const std::shared_ptr<MidiPort>& port, int channel);
    void addESNResponseEvent(const std::shared_ptr<MidiPort>& port, std::uint8_t number, const std::string& serial);
    template <class Port = MidiPort>
    std::shared_ptr<ProfilerEvent> addRequestIdentityEvent(const std::shared_ptr<Port>& port)
    {
        auto event = createEvent(false);
        event->name = "Identity request";
        event->description = "On: " + (port ? port->address().name : std::string());
        event->type = 0xffe73a3a;
        addEvent(port, event);
        return event;
    }
    void addIdentityResponseEvent(const std::shared_ptr<MidiPort>& port, const MidiParser::IdentityResponse& response);
    std::shared_ptr<ProfilerEvent> addSendSysexRequest(const std::shared_ptr<MidiPort>& port,
                                                       const std::vector<unsigned char>& bytes);
    void addReceiveSysexRequest(const std::shared_ptr<MidiPort>& port, const std::vector<unsigned char>& bytes);
    void addSendCCRequest(const std::shared_ptr<MidiPort>& port, const std::vector<unsigned char>& bytes);
    void addReceiveCCRequest(const std::shared_ptr<MidiPort>& port, const std::vector<unsigned char>& bytes);

    // The ports by direction, in insertion order. The hooks add none; whoever
    // owns a recorder of its own may fill them before sharing it.
    std::vector<std::shared_ptr<ProfilerPort>> inPorts;
    std::vector<std::shared_ptr<ProfilerPort>> outPorts;
    // Clock readings (low 32 bits): at start, and at the ticker's last tick.
    std::atomic<std::int32_t> startTimerPoint{0};
    std::atomic<std::int32_t> currentTimerStamp{0};

private:
    std::int32_t clockReading() const;

    const std::shared_ptr<ProfilerClock> clock_;
    mutable std::mutex mutex_; // guards timeSource_, the ticker and its stop source
    ProfilerTimeSource timeSource_;
    std::atomic<bool> running_{false};
    std::stop_source stop_;
    std::thread ticker_;
};
