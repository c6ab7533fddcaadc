#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The one seam between the engine and a MIDI service. Every back end has this
// shape: RtMidi over ALSA and the own one over JACK (the application's), the in-process one the
// tests and the simulator use, and the dummy that opens nothing, which serves
// while no other is installed. Nothing here throws: problems go to the error
// callback and to return values.
namespace MidiIO {

enum class ErrorType {
    Warning,
    DebugWarning,
    Unspecified,
    NoDevicesFound,
    InvalidDevice,
    MemoryError,
    InvalidParameter,
    InvalidUse,
    DriverError,
    SystemError,
    ThreadError,
};

using Message = std::vector<unsigned char>;
// Bytes lent for the length of a call; a callee that keeps them copies them.
using Bytes = std::span<const unsigned char>;
// The message bytes and the time stamp in seconds since the previous message.
using InputCallback = std::function<void(Bytes message, double timeStamp)>;
using ErrorCallback = std::function<void(ErrorType type, const std::string& text)>;

// The name the application's own clients and ports carry on the service.
inline constexpr std::string_view clientName = "Orvel";
inline constexpr std::string_view inputPortName = "Orvel Input";
inline constexpr std::string_view outputPortName = "Orvel Output";
// True for a name in a service's port list that belongs to one of this
// program's clients ("Orvel:…" on ALSA and JACK, "Orvel-01:…" for further JACK
// clients of the same name).
bool isOwnPortName(std::string_view name);

// Hands a received message to `callback` as an input delivers it: a failure
// of the callback is logged and the message dropped. A thread cancellation
// passes through: a library that ends the thread an input delivers on by
// cancelling it would otherwise end the whole program.
void deliverMessage(const InputCallback& callback, Bytes message, double timeStamp);

// While one lives on a thread, the ports closed there are closed for good:
// neither is opened again, and its client goes soon after, so a service may
// leave the port to go with the client, at less cost. For the end of the
// engine, whose ports all go.
class ClosingForGood {
public:
    ClosingForGood();
    ~ClosingForGood();
    ClosingForGood(const ClosingForGood&) = delete;
    ClosingForGood& operator=(const ClosingForGood&) = delete;
};
// True inside a ClosingForGood on the calling thread.
bool closingForGood();

class Port {
public:
    virtual ~Port() = default;
    virtual unsigned getPortCount() = 0;
    virtual std::string getPortName(unsigned index) = 0;
    // What tells the port at `index`, as the last count listed it, from an
    // earlier port of the same name: a service whose names stay when a device
    // leaves and comes back (JACK's do) gives each new port another identity.
    // Empty where the name says it all.
    virtual std::string getPortIdentity(unsigned) { return {}; }
    // Opens the port at `index` of this direction's list; false on any problem.
    virtual bool openPort(unsigned index, const std::string& portName) = 0;
    virtual void closePort() = 0;
    virtual bool isPortOpen() const = 0;
    virtual void setErrorCallback(ErrorCallback callback) = 0;
};

class Input : public Port {
public:
    virtual void ignoreTypes(bool sysex, bool timing, bool sensing) = 0;
    // Called on the back end's own thread. Replacing or cancelling the callback
    // waits for a call in progress, unless done from inside it.
    virtual void setCallback(InputCallback callback) = 0;
    virtual void cancelCallback() = 0;
};

class Output : public Port {
public:
    // False when the message could not be handed to the service.
    virtual bool sendMessage(Bytes message) = 0;
};

// Called with why the service cannot be reached, in a few words ("JACK is
// not running"), or with an empty text once it can be again.
using ReachabilityWatcher = std::function<void(const std::string& reason)>;

class Backend {
public:
    virtual ~Backend() = default;
    virtual std::string name() const = 0;
    // Why the service could not be reached at the last try, in a few words
    // for the window; empty while it can be, and before the first try.
    virtual std::string unreachableReason() const { return {}; }
    // `watcher` is called, on the thread that tried, each time that reason
    // changes. One watcher: a later call replaces it.
    virtual void watchReachability(ReachabilityWatcher) {}
    // Empty when the service cannot be reached (no ALSA sequencer, no JACK
    // server); the back end then says why in the engine log.
    virtual std::unique_ptr<Input> createInput(const std::string& clientName, unsigned queueLimit) = 0;
    virtual std::unique_ptr<Output> createOutput(const std::string& clientName) = 0;
    // The service's ports of one direction as a scan lists them (those an
    // input or an output of this back end opens by index), for a list that
    // opens none of them: empty as createInput and createOutput are. Unless a
    // back end lists them more cheaply, an input or an output that is never
    // opened.
    virtual std::unique_ptr<Port> createInputList(const std::string& clientName)
    {
        return createInput(clientName, 100);
    }
    virtual std::unique_ptr<Port> createOutputList(const std::string& clientName) { return createOutput(clientName); }
};

// What a back end knows of its service's reach, for the back ends to share:
// the reason of the last failed try and the watcher, which it calls outside
// its lock. Any thread.
class ServiceReach {
public:
    // A try failed for `reason`: true when the service was reachable (or
    // untried) until now, the time to say it in the engine log.
    bool failed(const std::string& reason);
    void reached();
    std::string reason() const;
    void watch(ReachabilityWatcher watcher);

private:
    void changed(const std::string& reason);

    mutable std::mutex mutex_;
    bool failing_ = false;
    std::string reason_;
    ReachabilityWatcher watcher_;
};

enum class RtMidiApi { Alsa, Jack };

// The back end of the chosen service, never another one: RtMidi over ALSA, or
// the JACK back end (JackMidiBackend.h), whose ports all stand on one client
// of the process. Asking for JACK while no JACK server runs gives no ports and
// one error line in the engine log, ending with the hint in brackets (where
// the user chooses the service) when one is given.
std::shared_ptr<Backend> makeRtMidiBackend(RtMidiApi api, std::string hint = {});
// "alsa" or "jack", in any case, with blanks around it ignored; empty for any other text.
std::optional<RtMidiApi> rtMidiApiFromSetting(std::string_view value);

// A back end with no ports, which opens nothing. Its first use says once, in
// the engine log, that no MIDI back end is installed.
std::shared_ptr<Backend> makeDummyBackend();

// The back end the engine opens its ports on: the one of the installed
// platform services, else a dummy of that installation (see makeDummyBackend).
std::shared_ptr<Backend> backend();

} // namespace MidiIO
