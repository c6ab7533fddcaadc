#include "DeviceManager/MidiDevice/MidiIO.h"

#include "DeviceManager/MidiDevice/AlsaPortIdentity.h"
#include "DeviceManager/MidiDevice/JackMidiBackend.h"
#include "DeviceManager/MidiDevice/SysExAssembler.h"
#include "DeviceManager/MidiDevice/ThreadsStartedAs.h"
#include "Logger.h"
#include "MidiLogger/MidiLogger.h"

#include <RtMidi.h>
#include <unistd.h>

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

namespace MidiIO {
namespace {

ErrorType toErrorType(RtMidiError::Type type)
{
    switch (type) {
    case RtMidiError::WARNING:
        return ErrorType::Warning;
    case RtMidiError::DEBUG_WARNING:
        return ErrorType::DebugWarning;
    case RtMidiError::NO_DEVICES_FOUND:
        return ErrorType::NoDevicesFound;
    case RtMidiError::INVALID_DEVICE:
        return ErrorType::InvalidDevice;
    case RtMidiError::MEMORY_ERROR:
        return ErrorType::MemoryError;
    case RtMidiError::INVALID_PARAMETER:
        return ErrorType::InvalidParameter;
    case RtMidiError::INVALID_USE:
        return ErrorType::InvalidUse;
    case RtMidiError::DRIVER_ERROR:
        return ErrorType::DriverError;
    case RtMidiError::SYSTEM_ERROR:
        return ErrorType::SystemError;
    case RtMidiError::THREAD_ERROR:
        return ErrorType::ThreadError;
    default:
        return ErrorType::Unspecified;
    }
}

void logError(const std::string& text) { MidiLog::coreLog.opError(MidiLog::Operation::Info, text, {}); }

// Whatever escaped a call into RtMidi, in words.
std::string describeCurrentException()
{
    try {
        throw;
    } catch (const RtMidiError& e) {
        return e.getMessage();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an unknown exception";
    }
}

// An input's threads read what comes, an output's send what it is given.
const char* midiThreadName(bool input) { return input ? "alsa-midi-in" : "alsa-midi-out"; }

} // namespace

void deliverMessage(const InputCallback& callback, Bytes message, double timeStamp)
{
    // Only the engine's own failures are caught: a cancellation unwinds
    // through every handler but a catch-all, and one caught there ends the
    // program.
    try {
        callback(message, timeStamp);
    } catch (const std::exception& e) {
        logError(std::string("MIDI input callback failed, message dropped: ") + e.what());
    }
}

namespace {

bool alsaSequencerPresent() { return access("/dev/snd/seq", R_OK | W_OK) == 0; }

// Shared by both directions: RtMidi reports through an error callback (so it
// does not throw for those problems); an exception left is caught and reported.
template <typename Interface, typename Rt>
class RtPort : public Interface {
public:
    explicit RtPort(std::unique_ptr<Rt> rt) : rt_(std::move(rt)) { rt_->setErrorCallback(&RtPort::onError, this); }
    ~RtPort() override { closeRt(); }

    unsigned getPortCount() override
    {
        try {
            return rt_->getPortCount();
        } catch (...) {
            report(RtMidiError::UNSPECIFIED, describeCurrentException());
            return 0;
        }
    }
    std::string getPortName(unsigned index) override
    {
        try {
            return rt_->getPortName(index);
        } catch (...) {
            report(RtMidiError::UNSPECIFIED, describeCurrentException());
            return {};
        }
    }
    bool openPort(unsigned index, const std::string& portName) override
    {
        failed_ = false;
        try {
            if (index >= rt_->getPortCount()) {
                report(RtMidiError::INVALID_PARAMETER, "no port with index " + std::to_string(index));
                return false;
            }
            const ThreadsStartedAs named(threadName());
            rt_->openPort(index, portName);
        } catch (...) {
            report(RtMidiError::UNSPECIFIED, describeCurrentException());
            return false;
        }
        return !failed_ && rt_->isPortOpen();
    }
    void closePort() override { closeRt(); }
    bool isPortOpen() const override { return rt_->isPortOpen(); }
    void setErrorCallback(ErrorCallback callback) override
    {
        std::lock_guard lock(errorMutex_);
        errorCallback_ = std::move(callback);
    }

protected:
    const char* threadName() const { return midiThreadName(std::is_same_v<Interface, Input>); }

    void report(RtMidiError::Type type, const std::string& text)
    {
        if (type != RtMidiError::WARNING && type != RtMidiError::DEBUG_WARNING)
            failed_ = true;
        ErrorCallback callback;
        {
            std::lock_guard lock(errorMutex_);
            callback = errorCallback_;
        }
        if (callback)
            callback(toErrorType(type), text);
    }
    static void onError(RtMidiError::Type type, const std::string& text, void* self)
    {
        static_cast<RtPort*>(self)->report(type, text);
    }

    void closeRt()
    {
        try {
            rt_->closePort();
        } catch (...) {
            logError("MIDI port not closed: " + describeCurrentException());
        }
    }

    std::unique_ptr<Rt> rt_;
    std::atomic<bool> failed_{false};
    std::mutex errorMutex_;
    ErrorCallback errorCallback_;
};

// RtMidi puts a system-exclusive message's parts together itself, but
// appends whatever comes while one is pending to it: a clock between two
// parts is handed on at the end of the first, the rest apart from it; the
// next message after one cut short, or any other, as part of it. What it
// hands on is put right by the assembler: each part it delivers is an event.
class RtInput final : public RtPort<Input, RtMidiIn> {
public:
    explicit RtInput(std::unique_ptr<RtMidiIn> rt) : RtPort(std::move(rt))
    {
        // RtMidi's callback stays in place for the input's life; the engine's
        // own callback behind it is swapped under the lock.
        rt_->setCallback(&RtInput::onMessage, this);
    }
    ~RtInput() override
    {
        cancelCallback();
        closeRt();
    }

    bool openPort(unsigned index, const std::string& portName) override
    {
        {
            std::lock_guard lock(callbackMutex_);
            assembly_.reset();
        }
        return RtPort::openPort(index, portName);
    }
    void ignoreTypes(bool sysex, bool timing, bool sensing) override
    {
        ignore_ = SysExAssembler::ignoreFlags(sysex, timing, sensing);
        rt_->ignoreTypes(sysex, timing, sensing);
    }
    void setCallback(InputCallback callback) override
    {
        std::lock_guard lock(callbackMutex_);
        callback_ = std::move(callback);
    }
    void cancelCallback() override
    {
        std::lock_guard lock(callbackMutex_);
        callback_ = nullptr;
    }

private:
    static void onMessage(double timeStamp, std::vector<unsigned char>* message, void* self)
    {
        auto* input = static_cast<RtInput*>(self);
        if (!message)
            return;
        std::lock_guard lock(input->callbackMutex_);
        // The callback may replace itself: the running one is kept alive.
        const InputCallback callback = input->callback_;
        input->assembly_.take(Bytes(*message), input->ignore_.load(), [&](Bytes whole) {
            if (callback)
                deliverMessage(callback, whole, timeStamp);
            // The time since the message before is the first one's only.
            timeStamp = 0.0;
        });
    }

    std::recursive_mutex callbackMutex_;
    InputCallback callback_;
    SysExAssembler assembly_; // guarded by callbackMutex_
    std::atomic<unsigned> ignore_{0};
};

class RtOutput final : public RtPort<Output, RtMidiOut> {
public:
    explicit RtOutput(std::unique_ptr<RtMidiOut> rt) : RtPort(std::move(rt)) {}
    ~RtOutput() override { closeRt(); }

    bool sendMessage(Bytes message) override
    {
        failed_ = false;
        try {
            rt_->sendMessage(message.data(), message.size());
        } catch (...) {
            report(RtMidiError::UNSPECIFIED, describeCurrentException());
            return false;
        }
        return !failed_;
    }
};

// RtMidi over ALSA.
class RtBackend final : public Backend {
public:
    explicit RtBackend(std::string hint) : hint_(std::move(hint)) {}
    std::string name() const override { return "alsa"; }
    std::string unreachableReason() const override { return reach_.reason(); }
    void watchReachability(ReachabilityWatcher watcher) override { reach_.watch(std::move(watcher)); }

    std::unique_ptr<Input> createInput(const std::string& client, unsigned queueLimit) override
    {
        return create<RtInput>([&] { return std::make_unique<RtMidiIn>(RtMidi::LINUX_ALSA, client, queueLimit); });
    }
    std::unique_ptr<Output> createOutput(const std::string& client) override
    {
        return create<RtOutput>([&] { return std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, client); });
    }
    // An RtMidi client that opens no port costs no thread; its ports are
    // identified by the USB devices they stand on (AlsaPortIdentity.h).
    std::unique_ptr<Port> createInputList(const std::string& client) override
    {
        return Alsa::withPortIdentities(createInput(client, 100));
    }
    std::unique_ptr<Port> createOutputList(const std::string& client) override
    {
        return Alsa::withPortIdentities(createOutput(client));
    }

private:
    // Checked before RtMidi is asked: it would print its own complaint, and
    // when it cannot have the API asked for it takes another one. Says once
    // in the engine log why the sequencer cannot be reached, if it cannot.
    bool serviceReachable()
    {
        const bool reachable = alsaSequencerPresent();
        if (!reachable && reach_.failed("there is no ALSA sequencer at /dev/snd/seq")) {
            std::string line = "No ALSA sequencer (/dev/snd/seq): no MIDI port is opened";
            if (!hint_.empty())
                line += " (" + hint_ + ")";
            logError(line);
        }
        if (reachable)
            reach_.reached();
        return reachable;
    }

    template <typename Port, typename Make>
    std::unique_ptr<Port> create(Make make)
    {
        if (!serviceReachable())
            return nullptr;
        try {
            auto rt = [&] {
                const ThreadsStartedAs named(midiThreadName(!std::is_same_v<Port, RtOutput>));
                return make();
            }();
            if (rt->getCurrentApi() != RtMidi::LINUX_ALSA) {
                logError("RtMidi has no alsa support: no MIDI port is opened");
                return nullptr;
            }
            return std::make_unique<Port>(std::move(rt));
        } catch (...) {
            logError("The MIDI service refused a client: " + describeCurrentException());
            return nullptr;
        }
    }

    const std::string hint_;
    ServiceReach reach_;
};

} // namespace

std::shared_ptr<Backend> makeRtMidiBackend(RtMidiApi api, std::string hint)
{
    if (api == RtMidiApi::Jack)
        return makeJackBackend(std::move(hint));
    return std::make_shared<RtBackend>(std::move(hint));
}

} // namespace MidiIO
