#include "DeviceManager/MidiDevice/MidiIO.h"

#include "DeviceManager/MidiDevice/AlsaPortIdentity.h"
#include "JackPortGuard.h"
#include "Logger.h"
#include "MidiLogger/MidiLogger.h"

#include <RtMidi.h>
#include <jack/jack.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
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

RtMidi::Api toRtApi(RtMidiApi api) { return api == RtMidiApi::Jack ? RtMidi::UNIX_JACK : RtMidi::LINUX_ALSA; }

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

// libjack prints its own complaints (a missing server among them) to the
// standard error stream; they go to the debug text log instead, and the back
// end says in one line of the engine log what they mean.
void routeJackMessages()
{
    static std::once_flag once;
    std::call_once(once, [] {
        auto toDebugLog = [](const char* text) {
            Util::Logger::getInstance().addLog(Util::LoggerTag::Debug, std::string("JACK: ") + (text ? text : ""));
        };
        jack_set_error_function(toDebugLog);
        jack_set_info_function(toDebugLog);
    });
}

// What a failed jack_client_open's status says, in words.
std::string describeJackStatus(jack_status_t status)
{
    static const std::pair<int, const char*> reasons[] = {
        {JackServerFailed, "no server to connect to"},
        {JackServerError, "the server did not answer in time or refused"},
        {JackShmFailure, "no access to the server's shared memory"},
        {JackVersionError, "the server speaks another protocol version"},
        {JackInitFailure, "the client could not be set up"},
        {JackNameNotUnique, "the client name is taken"},
        {JackInvalidOption, "an invalid option"},
        {JackLoadFailure, "the client could not be loaded"},
        {JackClientZombie, "the client was zombified"},
    };
    std::string text;
    for (const auto& [bit, reason] : reasons) {
        if (status & bit)
            text += (text.empty() ? "" : ", ") + std::string(reason);
    }
    char code[16];
    std::snprintf(code, sizeof code, "0x%x", static_cast<unsigned>(status));
    return (text.empty() ? std::string("failure") : text) + " (status " + code + ")";
}

// A thread takes the system name of the thread that starts it, and the MIDI
// library's threads (a JACK client's process and notification threads, an
// ALSA input's reader) are started by whoever opens a client or a port: the
// port scanner, a pedal's connection. Named for what they are while they are
// started, they are told apart from the opener's own work in a profile or a
// thread listing; the opener's name comes back after.
class ThreadsStartedAs {
public:
    explicit ThreadsStartedAs(const char* name)
    {
        named_ = pthread_getname_np(pthread_self(), previous_, sizeof previous_) == 0 &&
                 pthread_setname_np(pthread_self(), name) == 0;
    }
    ~ThreadsStartedAs()
    {
        if (named_)
            pthread_setname_np(pthread_self(), previous_);
    }
    ThreadsStartedAs(const ThreadsStartedAs&) = delete;
    ThreadsStartedAs& operator=(const ThreadsStartedAs&) = delete;

private:
    char previous_[16] = {};
    bool named_ = false;
};

// An input's threads read what comes, an output's send what it is given.
const char* midiThreadName(bool input, bool jack)
{
    if (input)
        return jack ? "jack-midi-in" : "alsa-midi-in";
    return jack ? "jack-midi-out" : "alsa-midi-out";
}

// Empty when a JACK server answers (none is started); else why not.
std::string jackServerProblem()
{
    routeJackMessages();
    jack_status_t status{};
    jack_client_t* client = jack_client_open("Orvel probe", JackNoStartServer, &status);
    if (!client)
        return describeJackStatus(status);
    jack_client_close(client);
    return {};
}

// A JACK client that lists ports and is never activated: the server does not
// wake it at each cycle, as it wakes an active client (every RtMidi client is
// one), and its graph is read from shared memory. Both directions' lists share
// it. A client the server shut down is opened again at the next look.
class JackListClient {
public:
    explicit JackListClient(std::string name) : name_(std::move(name)) {}
    ~JackListClient()
    {
        if (client_)
            jack_client_close(client_);
    }
    JackListClient(const JackListClient&) = delete;
    JackListClient& operator=(const JackListClient&) = delete;

    // Empty when the client is open; else why it is not.
    std::string open()
    {
        std::lock_guard lock(mutex_);
        return openLocked();
    }

    // The MIDI ports with `flags` (JackPortIsOutput: those an input reads
    // from), in the server's order, which is RtMidi's.
    std::vector<std::string> ports(unsigned long flags)
    {
        std::lock_guard lock(mutex_);
        std::vector<std::string> names;
        if (!openLocked().empty())
            return names;
        if (const char** list = jack_get_ports(client_, nullptr, JACK_DEFAULT_MIDI_TYPE, flags)) {
            for (const char** name = list; *name; ++name)
                names.emplace_back(*name);
            jack_free(list);
        }
        return names;
    }

    // The id of the client that owns the port named `portName`, empty when
    // the port is gone. A device that restarts comes back as a new client
    // with ports of the old names; the server hands a port's own id on to
    // the next port made, so that one tells nothing. A question to the
    // server, unlike the list, so asked only by those who need it.
    std::string ownerIdentity(const std::string& portName)
    {
        std::lock_guard lock(mutex_);
        if (!openLocked().empty())
            return {};
        const jack_port_t* port = jack_port_by_name(client_, portName.c_str());
        const char* shortName = port ? jack_port_short_name(port) : nullptr;
        const std::size_t shortLength = shortName ? std::strlen(shortName) : 0;
        if (!shortName || portName.size() <= shortLength)
            return {};
        const std::string owner = portName.substr(0, portName.size() - shortLength - 1);
        std::string uuid;
        if (char* text = jack_get_uuid_for_client_name(client_, owner.c_str())) {
            uuid = text;
            jack_free(text);
        }
        return uuid;
    }

private:
    std::string openLocked()
    {
        if (client_ && !shutDown_)
            return {};
        if (client_) {
            jack_client_close(client_);
            client_ = nullptr;
        }
        routeJackMessages();
        jack_status_t status{};
        {
            const ThreadsStartedAs named("jack-midi-list");
            client_ = jack_client_open(name_.c_str(), JackNoStartServer, &status);
        }
        if (!client_)
            return describeJackStatus(status);
        shutDown_ = false;
        jack_on_shutdown(client_, &JackListClient::onShutdown, this);
        return {};
    }
    static void onShutdown(void* self) { static_cast<JackListClient*>(self)->shutDown_ = true; }

    const std::string name_;
    std::mutex mutex_;
    jack_client_t* client_ = nullptr;
    std::atomic<bool> shutDown_{false};
};

// One direction's list over a shared JackListClient: it opens no port. A
// count takes the server's list as it stands; the names are read from it.
class JackPortList final : public Port {
public:
    JackPortList(std::shared_ptr<JackListClient> client, unsigned long flags)
        : client_(std::move(client)), flags_(flags)
    {
    }

    unsigned getPortCount() override
    {
        names_ = client_->ports(flags_);
        owners_.clear();
        return static_cast<unsigned>(names_.size());
    }
    std::string getPortName(unsigned index) override { return index < names_.size() ? names_[index] : std::string(); }
    // One question per owning client and count.
    std::string getPortIdentity(unsigned index) override
    {
        if (index >= names_.size())
            return {};
        const std::string& name = names_[index];
        const auto colon = name.find(':');
        const std::string owner = colon == std::string::npos ? name : name.substr(0, colon);
        auto known = owners_.find(owner);
        if (known == owners_.end())
            known = owners_.emplace(owner, client_->ownerIdentity(name)).first;
        return known->second;
    }
    bool openPort(unsigned, const std::string&) override
    {
        ErrorCallback callback;
        {
            std::lock_guard lock(errorMutex_);
            callback = errorCallback_;
        }
        if (callback)
            callback(ErrorType::InvalidUse, "a port list opens no port");
        return false;
    }
    void closePort() override {}
    bool isPortOpen() const override { return false; }
    void setErrorCallback(ErrorCallback callback) override
    {
        std::lock_guard lock(errorMutex_);
        errorCallback_ = std::move(callback);
    }

private:
    const std::shared_ptr<JackListClient> client_;
    const unsigned long flags_;
    std::vector<std::string> names_;
    std::map<std::string, std::string> owners_; // by the name's client part
    std::mutex errorMutex_;
    ErrorCallback errorCallback_;
};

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
    const char* threadName() const
    {
        return midiThreadName(std::is_same_v<Interface, Input>, rt_->getCurrentApi() == RtMidi::UNIX_JACK);
    }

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
            if (closingForGood()) {
                // The client's close, which follows, takes the port with it.
                JackPortGuard::LeftToClientClose leave;
                rt_->closePort();
                return;
            }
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

    void ignoreTypes(bool sysex, bool timing, bool sensing) override { rt_->ignoreTypes(sysex, timing, sensing); }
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
        if (!input->callback_)
            return;
        // The callback may replace itself: the running one is kept alive.
        const InputCallback callback = input->callback_;
        deliverMessage(callback, Bytes(*message), timeStamp);
    }

    std::recursive_mutex callbackMutex_;
    InputCallback callback_;
};

class RtOutput final : public RtPort<Output, RtMidiOut> {
public:
    // `client` is RtMidi's JACK client of the output, empty on ALSA.
    RtOutput(std::unique_ptr<RtMidiOut> rt, jack_client_t* client) : RtPort(std::move(rt)), client_(client) {}
    ~RtOutput() override
    {
        closeRt();
        // RtMidi frees the buffer of messages to send before it closes the
        // client, and a cycle that began before the port's close may still be
        // reading that buffer: the client leaves the graph first.
        JackPortGuard::takeOutOfTheGraph(client_);
    }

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

private:
    jack_client_t* const client_;
};

class RtBackend final : public Backend {
public:
    RtBackend(RtMidiApi api, std::string hint) : api_(api), hint_(std::move(hint)) {}
    std::string name() const override { return api_ == RtMidiApi::Jack ? "jack" : "alsa"; }

    std::unique_ptr<Input> createInput(const std::string& client, unsigned queueLimit) override
    {
        return create<RtInput>([&] { return std::make_unique<RtMidiIn>(toRtApi(api_), client, queueLimit); });
    }
    std::unique_ptr<Output> createOutput(const std::string& client) override
    {
        return create<RtOutput>([&] { return std::make_unique<RtMidiOut>(toRtApi(api_), client); });
    }
    // On JACK through one client that is never activated; on ALSA an
    // RtMidi client that opens no port costs no thread, its ports identified
    // by the USB devices they stand on (AlsaPortIdentity.h).
    std::unique_ptr<Port> createInputList(const std::string& client) override
    {
        if (api_ != RtMidiApi::Jack)
            return Alsa::withPortIdentities(createInput(client, 100));
        return createJackList(client, JackPortIsOutput);
    }
    std::unique_ptr<Port> createOutputList(const std::string& client) override
    {
        if (api_ != RtMidiApi::Jack)
            return Alsa::withPortIdentities(createOutput(client));
        return createJackList(client, JackPortIsInput);
    }

private:
    std::unique_ptr<Port> createJackList(const std::string& client, unsigned long flags)
    {
        std::shared_ptr<JackListClient> lister;
        std::string problem;
        {
            std::lock_guard lock(listMutex_);
            lister = lister_.lock();
            if (!lister) {
                lister = std::make_shared<JackListClient>(client);
                problem = lister->open();
                if (problem.empty())
                    lister_ = lister;
            }
        }
        if (!reachable(problem))
            return nullptr;
        return std::make_unique<JackPortList>(std::move(lister), flags);
    }

    // Checked before RtMidi is asked: it would print its own complaint, and
    // when it cannot have the API asked for it takes another one.
    bool serviceReachable()
    {
        std::string problem;
        if (api_ == RtMidiApi::Jack)
            problem = jackServerProblem();
        else if (!alsaSequencerPresent())
            problem = "no sequencer";
        return reachable(problem);
    }
    // Says once in the engine log why the service cannot be reached, if it cannot.
    bool reachable(const std::string& problem)
    {
        const bool reachable = problem.empty();
        if (!reachable && !reported_.exchange(true)) {
            // A server that is there but did not answer is not a missing one.
            const bool missing = api_ != RtMidiApi::Jack || problem.rfind("no server", 0) == 0;
            std::string line = api_ != RtMidiApi::Jack ? "No ALSA sequencer (/dev/snd/seq): no MIDI port is opened"
                               : missing               ? "No JACK server is running: no MIDI port is opened"
                                         : "The JACK server refused a client (" + problem + "): no MIDI port is opened";
            if (!hint_.empty())
                line += " (" + hint_ + ")";
            logError(line);
        }
        if (reachable)
            reported_ = false;
        return reachable;
    }

    template <typename Port, typename Make>
    std::unique_ptr<Port> create(Make make)
    {
        if (!serviceReachable())
            return nullptr;
        try {
            const JackPortGuard::ClientWatch watch;
            // RtMidi opens and activates its JACK client as it is made.
            auto rt = [&] {
                const ThreadsStartedAs named(midiThreadName(!std::is_same_v<Port, RtOutput>, api_ == RtMidiApi::Jack));
                return make();
            }();
            if (rt->getCurrentApi() != toRtApi(api_)) {
                logError("RtMidi has no " + name() + " support: no MIDI port is opened");
                return nullptr;
            }
            if constexpr (std::is_same_v<Port, RtOutput>)
                return std::make_unique<Port>(std::move(rt), watch.client());
            else
                return std::make_unique<Port>(std::move(rt));
        } catch (...) {
            logError("The MIDI service refused a client: " + describeCurrentException());
            return nullptr;
        }
    }

    const RtMidiApi api_;
    const std::string hint_;
    std::atomic<bool> reported_{false};
    std::mutex listMutex_;
    std::weak_ptr<JackListClient> lister_; // while a list holds it
};

} // namespace

std::shared_ptr<Backend> makeRtMidiBackend(RtMidiApi api, std::string hint)
{
    // Without the guard a port closed while other clients change the graph
    // can crash the program (JackPortGuard.h tells why).
    static std::once_flag checked;
    if (api == RtMidiApi::Jack)
        std::call_once(checked, [] {
            if (!JackPortGuard::inEffect())
                Util::Logger::getInstance().addLog(Util::LoggerTag::Debug,
                                                   "JACK: the port guard is not linked in: closing a port is unsafe");
        });
    return std::make_shared<RtBackend>(api, std::move(hint));
}

} // namespace MidiIO
