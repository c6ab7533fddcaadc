#pragma once

#include "DeviceManager/MidiDevice/MidiIO.h"
#include "DeviceManager/MidiDevice/Version.h"
#include "Utils/TimedMutex.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

class MidiCC;
class MidiCommand;
class MidiInPort;

enum class MidiPortDirection : int { Input = 0, Output = 1 };

// A MIDI port's name and its index in the service's list of its direction.
struct PortAddress {
    PortAddress(std::string name = {}, int index = -1) : name(std::move(name)), index(index) {}

    // The index in decimal, ':', the name, then one NUL character. The index
    // comes first so that no name and index can run into another's.
    std::string hash() const;

    std::string name;
    int index;
};

// Held by every send on every output port.
std::mutex& globalMidiSync();

namespace CoreFoundation {
// Wall-clock milliseconds since the epoch.
std::int64_t currentTimeMS();
} // namespace CoreFoundation

// The family byte of a maker frame; the caller makes sure there are five bytes.
unsigned char getFamilyFromMessage(const std::vector<unsigned char>& message);

// A connection as its ports see it: the keys of their tables and what they
// hand it (MidiDevice is the one kind).
class MidiPortClient {
public:
    virtual ~MidiPortClient() = default;

    virtual int fidpid() const = 0;
    virtual std::uint8_t channel() const = 0;
    virtual DC::Version version() const = 0;

    virtual void push(std::shared_ptr<MidiCommand> command) = 0;
    virtual void push(std::shared_ptr<MidiCC> change) = 0;
    virtual void pushPatch(int program) = 0;
    virtual void pushBank(int bank) = 0;
    // The port is gone.
    virtual void disconnected() = 0;
};

class MidiPort {
public:
    MidiPort(MidiPortDirection direction, PortAddress address);
    virtual ~MidiPort() = default;
    MidiPort(const MidiPort&) = delete;
    MidiPort& operator=(const MidiPort&) = delete;

    // The port's tables hold their connections weakly: a connection holds its
    // ports, and its device object holds the connection.
    void connect(const std::shared_ptr<MidiPortClient>& device);
    // Takes the connection out of both tables (and any entry whose connection
    // is gone).
    void removeDevice(const std::shared_ptr<MidiPortClient>& device);
    void reserveForLongLoad() { ++longLoadCount_; }
    void releaseLongLoad() { --longLoadCount_; }
    bool isScanPaused() const { return longLoadCount_ > 0; }

    std::shared_ptr<MidiPortClient> getDeviceForMidiChannel(int channel) const;
    std::shared_ptr<MidiPortClient> getDeviceForFidpid(int fidpid) const;
    std::vector<std::shared_ptr<MidiPortClient>> devices() const;

    virtual void disconnected() {}

    MidiPortDirection direction() const { return direction_; }
    const PortAddress& address() const { return address_; }
    void setChannelFallback(bool on) { channelFallback_ = on; }
    bool channelFallback() const { return channelFallback_; }
    int lastSeenScan = 0;

protected:
    std::atomic<int> longLoadCount_{0};
    mutable std::mutex tablesMutex_;
    std::map<int, std::weak_ptr<MidiPortClient>> byFidpid_;
    std::map<int, std::weak_ptr<MidiPortClient>> byChannel_;
    std::atomic<bool> channelFallback_{false};
    MidiPortDirection direction_;
    PortAddress address_;
    mutable std::mutex portMutex_;
};

// What an input port hands its messages to, on the MIDI service's thread. The
// port holds it weakly: once its owner has let it go, input is dropped.
class MidiInputSink {
public:
    virtual ~MidiInputSink() = default;
    virtual void receive(MidiInPort& port, MidiIO::Bytes message, double timeStamp) = 0;
};

class MidiInPort : public MidiPort {
public:
    // The port the message came in on, its bytes (lent for the call) and its
    // time stamp in seconds; called on the back end's thread.
    using Callback = std::function<void(MidiInPort& port, MidiIO::Bytes message, double timeStamp)>;
    using SteadyClock = std::chrono::steady_clock;

    // How long an expected echo is kept: pedals that do not echo leave no
    // trace beyond it.
    static constexpr std::chrono::milliseconds defaultEchoLifetime{2000};
    void setEchoLifetime(std::chrono::milliseconds lifetime)
    {
        std::lock_guard lock(portMutex_);
        echoLifetime_ = lifetime;
    }

    // The longest message a pedal sends is a stream chunk of a streamed
    // answer: 0x6000 data bytes in a frame of under 20 more. A
    // system-exclusive message past this (over two and a half times that)
    // is no pedal's: it is dropped, and logged, before anything reads it.
    static constexpr std::size_t longestSysEx = 64 * 1024;

    explicit MidiInPort(PortAddress address);
    ~MidiInPort() override;

    // Opens the port and hands what arrives to the sink while it lives.
    bool registerCallback(std::weak_ptr<MidiInputSink> sink);
    // Opens the port and hands what arrives to a plain function (tools and tests).
    bool registerCallback(Callback callback);

    void setEchoCommand(std::uint16_t fidpid, const std::vector<unsigned char>& frame);
    bool isEchoCommand(MidiIO::Bytes message);
    std::size_t echoCount() const;

    void setCCIgnoreTimeout(unsigned milliseconds);
    bool ignoreCC() const;

    void push(const std::vector<unsigned char>& message);
    void pushCC(const std::vector<unsigned char>& message);
    void pushPatch(const std::vector<unsigned char>& message);

    void disconnected() override;

private:
    bool open(MidiIO::InputCallback callback);

    std::unique_ptr<MidiIO::Input> input_;
    void dropExpiredEchoes(SteadyClock::time_point now);

    // Expected echoes are found by a hash of their bytes, each hash's list
    // oldest first; the send order alone drives expiry. A check and an expiry
    // stay cheap however many echoes a pedal that does not echo leaves behind.
    struct PendingEcho {
        std::uint64_t sequence;
        std::vector<unsigned char> bytes;
    };
    struct SentEcho {
        SteadyClock::time_point at;
        std::uint64_t sequence;
        std::size_t hash;
    };
    std::unordered_map<std::size_t, std::deque<PendingEcho>> echoesByHash_; // guarded by portMutex_
    std::deque<SentEcho> echoesSent_;                                       // guarded by portMutex_
    std::uint64_t nextEchoSequence_ = 0;                                    // guarded by portMutex_
    std::size_t echoCount_ = 0;                                             // guarded by portMutex_
    std::chrono::milliseconds echoLifetime_{defaultEchoLifetime};
    // Steady-clock milliseconds until which incoming control changes are ignored.
    std::atomic<std::int64_t> ccIgnoreUntil_{0};
};

struct MidiPortError {
    MidiIO::ErrorType type;
    std::string message;
};

class MidiOutPort : public MidiPort {
public:
    explicit MidiOutPort(PortAddress address);
    ~MidiOutPort() override;

    // Empty when the port could not be opened without a report.
    static std::shared_ptr<MidiOutPort> makePort(const PortAddress& address);

    void errorCallback(MidiIO::ErrorType type, const std::string& message);
    std::optional<MidiPortError> getLastError() const;

    void send(const std::vector<unsigned char>& message);
    void ping();
    void requestESN(std::uint8_t channel, std::uint8_t family, std::uint8_t product);

    bool tryLock(int milliseconds);
    void unlock();
    void longTransitionLock();
    void longTransitionUnlock();

    void disconnected() override;

private:
    std::unique_ptr<MidiIO::Output> output_;
    TimedMutex portLock_; // a timed lock ThreadSanitizer can follow
    std::mutex longTransition_;
    mutable std::mutex errorMutex_;
    std::optional<MidiPortError> lastError_;
};
