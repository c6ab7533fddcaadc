/*
 * Runs the MidiIO interfaces over RtMidi. A backend creates input and output wrappers, each owning
 * one RtMidi object and turning its errors into return values and error callbacks. RtMidi problems
 * arrive either as exceptions or through onError, and both routes meet in report(), which also
 * marks the current open or send as failed. Incoming messages go from onMessage to the stored
 * callback. The process-wide backend sits behind one mutex and is created on first request if none
 * was set.
 */
#include "DeviceManager/MidiDevice/MidiIO.h"

#include <RtMidi.h>

#include <atomic>
#include <mutex>

namespace MidiIO {
namespace {

// Codes without a case of their own become Unspecified.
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

RtMidi::Api toRtApi(RtMidiApi api) { return api == RtMidiApi::Jack ? RtMidi::UNIX_JACK : RtMidi::LINUX_ALSA; }

// Shared by both directions: RtMidi reports through an error callback (so it
// does not throw for those problems), and any exception left is caught here.
template <typename Interface, typename Rt>
class RtPort : public Interface {
public:
    // RtMidi keeps the raw this pointer. That holds because the wrapper owns rt_ and its mutex and
    // atomic members make it impossible to copy or move.
    explicit RtPort(std::unique_ptr<Rt> rt) : rt_(std::move(rt)) { rt_->setErrorCallback(&RtPort::onError, this); }
    ~RtPort() override
    {
        // An exception leaving a destructor would end the process.
        try {
            rt_->closePort();
        } catch (...) {
        }
    }

    unsigned getPortCount() override
    {
        try {
            return rt_->getPortCount();
        } catch (const RtMidiError& e) {
            report(e.getType(), e.getMessage());
            // Zero also stands for a failed query; only the error callback tells it from an empty
            // list.
            return 0;
        }
    }
    std::string getPortName(unsigned index) override
    {
        try {
            return rt_->getPortName(index);
        } catch (const RtMidiError& e) {
            report(e.getType(), e.getMessage());
            return {};
        }
    }
    bool openPort(unsigned index, const std::string& portName) override
    {
        // Clears what an earlier call left behind, so the result below speaks for this attempt
        // alone.
        failed_ = false;
        try {
            // Ports can vanish between listing and opening, so the index is checked against a
            // fresh count: with two ports, 0 and 1 pass and 2 is refused.
            if (index >= rt_->getPortCount()) {
                report(RtMidiError::INVALID_PARAMETER, "no port with index " + std::to_string(index));
                return false;
            }
            rt_->openPort(index, portName);
        } catch (const RtMidiError& e) {
            report(e.getType(), e.getMessage());
            return false;
        }
        // With an error callback set, RtMidi returns normally after a failure, so reaching this
        // line does not prove success.
        return !failed_ && rt_->isPortOpen();
    }
    void closePort() override
    {
        try {
            rt_->closePort();
        } catch (...) {
        }
    }
    bool isPortOpen() const override { return rt_->isPortOpen(); }
    void setErrorCallback(ErrorCallback callback) override
    {
        std::lock_guard lock(errorMutex_);
        errorCallback_ = std::move(callback);
    }

protected:
    void report(RtMidiError::Type type, const std::string& text)
    {
        // Warnings are passed on but do not make an open or a send fail.
        if (type != RtMidiError::WARNING && type != RtMidiError::DEBUG_WARNING)
            failed_ = true;
        ErrorCallback callback;
        {
            // The callback is copied under the lock and called outside it, so it may itself call
            // setErrorCallback() without deadlock.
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

    std::unique_ptr<Rt> rt_;
    std::atomic<bool> failed_{false};
    std::mutex errorMutex_;
    ErrorCallback errorCallback_;
};

class RtInput final : public RtPort<Input, RtMidiIn> {
public:
    using RtPort::RtPort;
    // callback_ is destroyed before the base destructor closes the port, so delivery has to be
    // cancelled first.
    ~RtInput() override { cancelCallback(); }

    // True means that kind of message is dropped.
    void ignoreTypes(bool sysex, bool timing, bool sensing) override { rt_->ignoreTypes(sysex, timing, sensing); }
    void setCallback(InputCallback callback) override
    {
        // RtMidi refuses a new callback while one is set, so the old one is removed first.
        try {
            rt_->cancelCallback();
        } catch (...) {
        }
        callback_ = std::move(callback);
        try {
            rt_->setCallback(&RtInput::onMessage, this);
        } catch (const RtMidiError& e) {
            report(e.getType(), e.getMessage());
        }
    }
    void cancelCallback() override
    {
        try {
            rt_->cancelCallback();
        } catch (...) {
        }
    }

private:
    static void onMessage(double timeStamp, std::vector<unsigned char>* message, void* self)
    {
        auto* input = static_cast<RtInput*>(self);
        // RtMidi calls this from its own thread, where an escaping exception could end the
        // process; a message whose callback throws is simply dropped.
        if (message && input->callback_) {
            try {
                input->callback_(timeStamp, *message);
            } catch (...) {
            }
        }
    }
    InputCallback callback_;
};

class RtOutput final : public RtPort<Output, RtMidiOut> {
public:
    using RtPort::RtPort;
    bool sendMessage(const Message& message) override
    {
        failed_ = false;
        try {
            rt_->sendMessage(&message);
        } catch (const RtMidiError& e) {
            report(e.getType(), e.getMessage());
            return false;
        }
        // Catches errors that came through onError rather than as an exception.
        return !failed_;
    }
};

class RtBackend final : public Backend {
public:
    explicit RtBackend(RtMidiApi api) : api_(api) {}
    std::string name() const override { return api_ == RtMidiApi::Jack ? "jack" : "alsa"; }

    std::unique_ptr<Input> createInput(const std::string& clientName, unsigned queueLimit) override
    {
        try {
            auto rt = std::make_unique<RtMidiIn>(toRtApi(api_), clientName, queueLimit);
            // RtMidi may fall back to another API when the requested one is not compiled in. Such
            // an object is rejected, so name() stays true to the service in use.
            if (rt->getCurrentApi() != toRtApi(api_))
                return nullptr;
            return std::make_unique<RtInput>(std::move(rt));
        } catch (...) {
            return nullptr;
        }
    }
    std::unique_ptr<Output> createOutput(const std::string& clientName) override
    {
        try {
            auto rt = std::make_unique<RtMidiOut>(toRtApi(api_), clientName);
            if (rt->getCurrentApi() != toRtApi(api_))
                return nullptr;
            return std::make_unique<RtOutput>(std::move(rt));
        } catch (...) {
            return nullptr;
        }
    }

private:
    RtMidiApi api_;
};

std::mutex backendMutex;
// Returns a reference to the shared pointer itself, so callers must hold backendMutex while they
// use it.
std::shared_ptr<Backend>& currentBackend()
{
    static std::shared_ptr<Backend> instance;
    return instance;
}

} // namespace

std::shared_ptr<Backend> makeRtMidiBackend(RtMidiApi api) { return std::make_shared<RtBackend>(api); }

RtMidiApi rtMidiApiFromSetting(const std::string& value) { return value == "jack" ? RtMidiApi::Jack : RtMidiApi::Alsa; }

void setBackend(std::shared_ptr<Backend> backend)
{
    std::lock_guard lock(backendMutex);
    // Objects already holding the previous backend keep it alive; an empty pointer here makes the
    // next backend() call create the ALSA one.
    currentBackend() = std::move(backend);
}

std::shared_ptr<Backend> backend()
{
    std::lock_guard lock(backendMutex);
    auto& instance = currentBackend();
    // Checked and filled under the same lock, so two first callers get the same instance.
    if (!instance)
        instance = makeRtMidiBackend(RtMidiApi::Alsa);
    return instance;
}

} // namespace MidiIO
