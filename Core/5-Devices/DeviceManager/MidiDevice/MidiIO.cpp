/*
 * Supplies a fallback MIDI back end that has no ports, along with helpers that the real back ends
 * and their callers share. The fallback's factory is handed to the platform layer, and the ports
 * it creates refuse to open or send, reporting each refusal through the error callback. The
 * helpers recognise the program's own ports by name, parse the API setting, and track whether a
 * MIDI service can be reached, telling a watcher about changes. A per-thread counter marks code
 * that runs inside a closing scope.
 */
#include "DeviceManager/MidiDevice/MidiIO.h"

#include "MidiLogger/MidiLogger.h"
#include "PlatformServices.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>

namespace MidiIO {
namespace {

// A count rather than a flag, so that leaving an inner scope doesn't end an outer one. Being per
// thread, it leaves other threads unaffected.
thread_local int closingScopes = 0;

// Lists no port and opens none.
template <typename Interface>
class DummyPort : public Interface {
public:
    unsigned getPortCount() override { return 0; }
    std::string getPortName(unsigned) override { return {}; }
    bool openPort(unsigned, const std::string&) override
    {
        report(ErrorType::InvalidUse, "no MIDI back end is installed");
        return false;
    }
    void closePort() override {}
    bool isPortOpen() const override { return false; }
    void setErrorCallback(ErrorCallback callback) override
    {
        std::lock_guard lock(mutex_);
        errorCallback_ = std::move(callback);
    }

protected:
    void report(ErrorType type, const std::string& text)
    {
        ErrorCallback callback;
        {
            // The callback is copied under the lock and called after it is released, so a callback
            // that installs another one doesn't deadlock.
            std::lock_guard lock(mutex_);
            callback = errorCallback_;
        }
        if (callback)
            callback(type, text);
    }

private:
    std::mutex mutex_;
    ErrorCallback errorCallback_;
};

class DummyInput final : public DummyPort<Input> {
public:
    void ignoreTypes(bool, bool, bool) override {}
    void setCallback(InputCallback) override {}
    void cancelCallback() override {}
};

class DummyOutput final : public DummyPort<Output> {
public:
    bool sendMessage(Bytes) override
    {
        report(ErrorType::InvalidUse, "no MIDI back end is installed");
        return false;
    }
};

class DummyBackend final : public Backend {
public:
    std::string name() const override { return "none"; }
    std::unique_ptr<Input> createInput(const std::string&, unsigned) override
    {
        sayOnce();
        return std::make_unique<DummyInput>();
    }
    std::unique_ptr<Output> createOutput(const std::string&) override
    {
        sayOnce();
        return std::make_unique<DummyOutput>();
    }

private:
    void sayOnce()
    {
        // The atomic exchange lets one caller through even when ports are created on several
        // threads, so each back end object logs this once.
        if (!said_.exchange(true))
            MidiLog::coreLog.op(MidiLog::Operation::Info, "No MIDI back end is installed: no MIDI port is opened", {});
    }
    std::atomic<bool> said_{false};
};

} // namespace

namespace {

// "CLIENT:…" or, for further JACK clients of the same name, "CLIENT-01:…".
bool isPortOfClient(std::string_view name, std::string_view client)
{
    // A matching prefix isn't enough: with client "Abc", "Abc:in" and "Abc-01:in" match, while
    // "Abcd:in", "Abc-:in" and "Abc-01" don't.
    if (!name.starts_with(client))
        return false;
    name.remove_prefix(client.size());
    if (name.starts_with(':'))
        return true;
    // JACK makes a taken client name unique with "-01", "-02", …
    if (!name.starts_with('-'))
        return false;
    name.remove_prefix(1);
    const auto digits = std::find_if_not(name.begin(), name.end(), [](char c) { return std::isdigit(c); });
    return digits != name.begin() && digits != name.end() && *digits == ':';
}

} // namespace

// The firmware updater's clients (Updater::updaterClientName).
constexpr std::string_view updaterClientName = "Orvel Updater";

bool isOwnPortName(std::string_view name)
{
    return isPortOfClient(name, clientName) || isPortOfClient(name, updaterClientName);
}

// Ignores surrounding blanks and letter case, so " ALSA " gives Alsa. Anything else, including an
// empty value, gives nullopt.
std::optional<RtMidiApi> rtMidiApiFromSetting(std::string_view value)
{
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!value.empty() && blank(value.front()))
        value.remove_prefix(1);
    while (!value.empty() && blank(value.back()))
        value.remove_suffix(1);
    auto is = [value](std::string_view word) {
        // Only the setting's side is lowered, so the words passed in must be lower case.
        return std::equal(value.begin(), value.end(), word.begin(), word.end(),
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    };
    if (is("alsa"))
        return RtMidiApi::Alsa;
    if (is("jack"))
        return RtMidiApi::Jack;
    return std::nullopt;
}

std::shared_ptr<Backend> makeDummyBackend() { return std::make_shared<DummyBackend>(); }

// Returns true only on the change from reachable to failing, while the watcher hears of each new
// reason. After a success, failures "a", "a", "b" return true, false, false and notify for the
// first and third.
bool ServiceReach::failed(const std::string& reason)
{
    bool first = false;
    bool differs = false;
    {
        std::lock_guard lock(mutex_);
        first = !failing_;
        differs = reason != reason_;
        failing_ = true;
        reason_ = reason;
    }
    if (differs)
        changed(reason);
    return first;
}

void ServiceReach::reached()
{
    {
        std::lock_guard lock(mutex_);
        // Repeated successes end here, so the watcher is told of a recovery once, with an empty
        // reason.
        if (!failing_)
            return;
        failing_ = false;
        reason_.clear();
    }
    changed({});
}

std::string ServiceReach::reason() const
{
    std::lock_guard lock(mutex_);
    return reason_;
}

void ServiceReach::watch(ReachabilityWatcher watcher)
{
    std::lock_guard lock(mutex_);
    watcher_ = std::move(watcher);
}

// Must be called with the mutex released: it takes the lock itself, and the watcher runs outside
// it so that it may call reason() or watch().
void ServiceReach::changed(const std::string& reason)
{
    ReachabilityWatcher watcher;
    {
        std::lock_guard lock(mutex_);
        watcher = watcher_;
    }
    if (watcher)
        watcher(reason);
}

std::shared_ptr<Backend> backend() { return Platform::midi(&makeDummyBackend); }

// The scope must end on the thread that began it, since each thread has its own count.
ClosingForGood::ClosingForGood() { ++closingScopes; }

ClosingForGood::~ClosingForGood() { --closingScopes; }

bool closingForGood() { return closingScopes > 0; }

} // namespace MidiIO
