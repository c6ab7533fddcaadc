/*
 * Carries MIDI messages in memory between the engine's ports and simulated pedals. A hub, shared
 * by the service and the ports it creates, keeps the ordered list of pairs and one scheduler. An
 * engine output posts its message there, and the scheduler hands it to the pedals of the pair; a
 * pedal's transmit posts the other way, to the inputs listening on the pair, which filter it and
 * run their callback. Unplugging takes a pair off the list and empties it, but ports open on it
 * still hold it, so a posted delivery looks at the pair's state again when it runs.
 */
#include "VirtualMidi.h"

#include "Scheduler.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <future>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace PedalSim {
namespace detail {

using MidiIO::ErrorType;

// What an engine input open on a pair needs at delivery time. The recursive
// lock is held around the callback, so closing or destroying the input waits
// for a callback in progress (and may be done from inside the callback).
struct InputState {
    std::recursive_mutex mutex;
    bool open = false;
    MidiIO::InputCallback callback;
    // All three filters start switched on, so a pedal's system exclusive replies are dropped until
    // ignoreTypes is called with false for sysex.
    bool ignoreSysex = true;
    bool ignoreTiming = true;
    bool ignoreSensing = true;
    // False until the first delivery after an open, which therefore gets the time stamp 0.
    bool hasLast = false;
    std::chrono::steady_clock::time_point last;

    // True means the message is dropped. Only the first byte decides: F0 or F7 is system
    // exclusive, F1 (time code) and F8 (clock) are timing, FE is active sensing. A control change,
    // starting with B0 for example, passes whatever the flags say.
    bool filtered(const Message& m) const
    {
        if (m.empty())
            return true;
        if (m[0] == 0xF0 || m[0] == 0xF7)
            return ignoreSysex;
        if (m[0] == 0xF1 || m[0] == 0xF8)
            return ignoreTiming;
        if (m[0] == 0xFE)
            return ignoreSensing;
        return false;
    }
};

class Hub;

// Must be owned by a shared_ptr, because transmit calls shared_from_this. Once unplugged, a pair
// stays so: plugging the pedal in again makes a new pair with a new id.
class Pair final : public PedalLink, public std::enable_shared_from_this<Pair> {
public:
    Pair(VirtualMidi::PortId id, std::string name, std::vector<std::shared_ptr<SimPedal>> pedals,
         std::weak_ptr<Hub> hub)
        : id_(id), name_(std::move(name)), pedals_(std::move(pedals)), hub_(std::move(hub))
    {
    }

    VirtualMidi::PortId id() const { return id_; }
    const std::string& name() const { return name_; }

    bool isPlugged() const
    {
        std::lock_guard lock(mutex_);
        return plugged_;
    }
    // Returns a copy, so toPedals calls the pedals without holding the lock. A pedal may then
    // replug itself while it receives, which locks this same mutex.
    std::vector<std::shared_ptr<SimPedal>> pedals() const
    {
        std::lock_guard lock(mutex_);
        return plugged_ ? pedals_ : std::vector<std::shared_ptr<SimPedal>>{};
    }
    // Hands the pedals over to the caller, who has to detach them; a second call gets an empty
    // list.
    std::vector<std::shared_ptr<SimPedal>> unplug()
    {
        std::lock_guard lock(mutex_);
        plugged_ = false;
        return std::exchange(pedals_, {});
    }
    void listen(const std::shared_ptr<InputState>& input)
    {
        std::lock_guard lock(mutex_);
        listeners_.push_back(input);
    }
    // Also sweeps out entries whose input no longer exists.
    void forget(const InputState* input)
    {
        std::lock_guard lock(mutex_);
        std::erase_if(listeners_, [input](const std::weak_ptr<InputState>& w) {
            auto s = w.lock();
            return !s || s.get() == input;
        });
    }

    void transmit(Message message, Milliseconds delay) override;
    bool replug(SimPedal& pedal, std::optional<std::string> portName, Milliseconds after) override;
    void toPedals(const Message& message, std::chrono::steady_clock::time_point sentAt) const
    {
        for (const auto& pedal : pedals())
            pedal->receive(message, sentAt);
    }
    void toEngine(const Message& message) const;

private:
    const VirtualMidi::PortId id_;
    const std::string name_;
    mutable std::mutex mutex_;
    bool plugged_ = true;
    std::vector<std::shared_ptr<SimPedal>> pedals_;
    std::vector<std::weak_ptr<InputState>> listeners_;
    // Weak, because the hub owns the pairs: a strong pointer back would keep both alive for good.
    std::weak_ptr<Hub> hub_;
};

class Hub {
public:
    Scheduler scheduler;
    // See VirtualMidi::setGonePortsTakeMessages.
    std::atomic<bool> gonePortsTakeMessages{false};

    // Either every pedal is attached and the pair is listed, or nothing stays plugged in. If the
    // third of three pedals is refused, the first two are detached again before the throw. An
    // empty list of pedals is accepted and gives a port with nothing behind it.
    std::shared_ptr<Pair> add(const std::shared_ptr<Hub>& self, const std::string& name,
                              std::vector<std::shared_ptr<SimPedal>> pedals)
    {
        std::lock_guard lock(mutex_);
        // The id is used up even when the attaching fails, so ids are not reused but may have
        // gaps.
        auto pair = std::make_shared<Pair>(nextId_++, name, pedals, self);
        for (auto it = pedals.begin(); it != pedals.end(); ++it) {
            if (!*it || !(*it)->attach(pair)) {
                for (auto undo = pedals.begin(); undo != it; ++undo)
                    (*undo)->detach(pair.get());
                throw std::logic_error(*it ? "the pedal is plugged in already" : "no pedal");
            }
        }
        pairs_.push_back(pair);
        return pair;
    }
    // Of two callers with the same id only one finds the pair, so its pedals are detached once.
    // The detaching runs after the hub's lock is released.
    bool remove(VirtualMidi::PortId id)
    {
        std::shared_ptr<Pair> pair;
        {
            std::lock_guard lock(mutex_);
            auto it = std::find_if(pairs_.begin(), pairs_.end(), [id](const auto& p) { return p->id() == id; });
            if (it == pairs_.end())
                return false;
            pair = *it;
            pairs_.erase(it);
        }
        for (const auto& pedal : pair->unplug())
            pedal->detach(pair.get());
        return true;
    }
    std::vector<VirtualMidi::PortId> ids() const
    {
        std::lock_guard lock(mutex_);
        std::vector<VirtualMidi::PortId> out;
        for (const auto& p : pairs_)
            out.push_back(p->id());
        return out;
    }
    std::vector<std::string> names() const
    {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (const auto& p : pairs_)
            out.push_back(p->name());
        return out;
    }
    // An index is only good for the moment, since removing a pair moves the later ones down; the
    // null result lets the ports report a stale index.
    std::shared_ptr<Pair> at(unsigned index) const
    {
        std::lock_guard lock(mutex_);
        return index < pairs_.size() ? pairs_[index] : nullptr;
    }
    unsigned count() const
    {
        std::lock_guard lock(mutex_);
        return static_cast<unsigned>(pairs_.size());
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Pair>> pairs_;
    VirtualMidi::PortId nextId_ = 1;
};

void Pair::transmit(Message message, Milliseconds delay)
{
    auto hub = hub_.lock();
    // A message sent after the unplugging is dropped here; one posted earlier whose delay outlasts
    // the unplugging is dropped in toEngine.
    if (!hub || !isPlugged())
        return;
    hub->scheduler.post([self = shared_from_this(), message = std::move(message)] { self->toEngine(message); }, delay);
}

bool Pair::replug(SimPedal& pedal, std::optional<std::string> portName, Milliseconds after)
{
    auto hub = hub_.lock();
    if (!hub)
        return false;
    // An owning pointer, so the pedal stays alive between leaving this pair and joining the next
    // one.
    std::shared_ptr<SimPedal> owned;
    {
        std::lock_guard lock(mutex_);
        for (const auto& p : pedals_)
            if (p.get() == &pedal)
                owned = p;
    }
    // The pair's lock must be free by now, since remove calls unplug, which takes it. False also
    // when someone else removed the pair first.
    if (!owned || !hub->remove(id_))
        return false;
    if (portName) {
        // Weak, so that a waiting task does not keep alive the hub that owns the scheduler it
        // waits in. The new pair goes to the end of the list, and ports open on the old pair do
        // not follow it.
        std::weak_ptr<Hub> weakHub = hub;
        hub->scheduler.post(
            [weakHub, owned, name = *portName] {
                if (auto h = weakHub.lock())
                    h->add(h, name, {owned});
            },
            after);
    }
    return true;
}

void Pair::toEngine(const Message& message) const
{
    // Collected first and called after the pair's lock is released. closePort takes the input's
    // lock and then the pair's, so taking them here in the opposite order could deadlock.
    std::vector<std::shared_ptr<InputState>> inputs;
    {
        std::lock_guard lock(mutex_);
        if (!plugged_)
            return;
        for (const auto& w : listeners_)
            if (auto s = w.lock())
                inputs.push_back(std::move(s));
    }
    for (const auto& input : inputs) {
        std::lock_guard lock(input->mutex);
        // The input may have been closed since the list was made, even by the callback of an input
        // earlier in it.
        if (!input->open || !input->callback || input->filtered(message))
            continue;
        const auto now = std::chrono::steady_clock::now();
        // Seconds since the last message this input was given; dropped ones do not count. With
        // notes at 0 s and 2 s and an ignored clock at 0.5 s, the second note is stamped 2.0.
        const double stamp = input->hasLast ? std::chrono::duration<double>(now - input->last).count() : 0.0;
        input->last = now;
        input->hasLast = true;
        auto callback = input->callback; // the callback may replace itself
        // An exception stops here, so the remaining inputs still get the message and the
        // scheduler's thread is not unwound.
        try {
            callback(MidiIO::Bytes(message), stamp);
        } catch (const std::exception& e) {
            std::cerr << "virtual MIDI: an input callback failed, message dropped: " << e.what() << "\n";
        } catch (...) {
            std::cerr << "virtual MIDI: an input callback failed, message dropped\n";
        }
    }
}

// The error callback and the port listing shared by both directions.
template <typename Interface>
class VirtualPort : public Interface {
public:
    explicit VirtualPort(std::shared_ptr<Hub> hub) : hub_(std::move(hub)) {}

    unsigned getPortCount() override { return hub_->count(); }
    std::string getPortName(unsigned index) override
    {
        // One snapshot serves both the range check and the lookup, so a pair unplugged in between
        // cannot invalidate the index.
        auto names = hub_->names();
        if (index >= names.size()) {
            report(ErrorType::Warning, "no port with index " + std::to_string(index));
            return {};
        }
        return names[index];
    }
    // Every pair plugged in is a port of its own, whatever its name.
    std::string getPortIdentity(unsigned index) override
    {
        const auto ids = hub_->ids();
        return index < ids.size() ? std::to_string(ids[index]) : std::string();
    }
    void setErrorCallback(MidiIO::ErrorCallback callback) override
    {
        std::lock_guard lock(errorMutex_);
        errorCallback_ = std::move(callback);
    }

protected:
    void report(ErrorType type, const std::string& text)
    {
        // Called from a copy with errorMutex_ released, so the callback may install another one.
        MidiIO::ErrorCallback callback;
        {
            std::lock_guard lock(errorMutex_);
            callback = errorCallback_;
        }
        if (callback)
            callback(type, text);
    }

    std::shared_ptr<Hub> hub_;

private:
    std::mutex errorMutex_;
    MidiIO::ErrorCallback errorCallback_;
};

class VirtualInput final : public VirtualPort<MidiIO::Input> {
public:
    using VirtualPort::VirtualPort;
    ~VirtualInput() override { closePort(); }

    // On an input that is already open the index is ignored: it stays on its old pair and the call
    // still returns true.
    bool openPort(unsigned index, const std::string&) override
    {
        std::lock_guard lock(state_->mutex);
        if (state_->open) {
            report(ErrorType::Warning, "a port is open already");
            return true;
        }
        auto pair = hub_->at(index);
        if (!pair) {
            report(ErrorType::InvalidParameter, "no port with index " + std::to_string(index));
            return false;
        }
        pair_ = pair;
        state_->open = true;
        state_->hasLast = false;
        pair->listen(state_);
        return true;
    }
    // The callback is kept, so an input opened again delivers to it without another setCallback.
    void closePort() override
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->open)
            return;
        state_->open = false;
        if (pair_)
            pair_->forget(state_.get());
        pair_.reset();
    }
    // Unplugging the pair does not change this: the input counts as open until closePort.
    bool isPortOpen() const override
    {
        std::lock_guard lock(state_->mutex);
        return state_->open;
    }
    void ignoreTypes(bool sysex, bool timing, bool sensing) override
    {
        std::lock_guard lock(state_->mutex);
        state_->ignoreSysex = sysex;
        state_->ignoreTiming = timing;
        state_->ignoreSensing = sensing;
    }
    void setCallback(MidiIO::InputCallback callback) override
    {
        std::lock_guard lock(state_->mutex);
        state_->callback = std::move(callback);
    }
    void cancelCallback() override
    {
        std::lock_guard lock(state_->mutex);
        state_->callback = nullptr;
    }

private:
    // Shared with a delivery in progress, so the mutex and callback outlast an input destroyed
    // from inside its own callback.
    std::shared_ptr<InputState> state_ = std::make_shared<InputState>();
    std::shared_ptr<Pair> pair_;
};

class VirtualOutput final : public VirtualPort<MidiIO::Output> {
public:
    using VirtualPort::VirtualPort;

    bool openPort(unsigned index, const std::string&) override
    {
        std::lock_guard lock(mutex_);
        if (pair_) {
            report(ErrorType::Warning, "a port is open already");
            return true;
        }
        pair_ = hub_->at(index);
        if (!pair_) {
            report(ErrorType::InvalidParameter, "no port with index " + std::to_string(index));
            return false;
        }
        return true;
    }
    // Messages already posted hold the pair themselves and still reach its pedals.
    void closePort() override
    {
        std::lock_guard lock(mutex_);
        pair_.reset();
    }
    bool isPortOpen() const override
    {
        std::lock_guard lock(mutex_);
        return pair_ != nullptr;
    }
    bool sendMessage(MidiIO::Bytes bytes) override
    {
        std::shared_ptr<Pair> pair;
        {
            std::lock_guard lock(mutex_);
            pair = pair_;
        }
        if (!pair) {
            report(ErrorType::InvalidUse, "no port is open");
            return false;
        }
        if (bytes.empty()) {
            report(ErrorType::Warning, "the message is empty");
            return false;
        }
        if (!pair->isPlugged()) {
            if (hub_->gonePortsTakeMessages)
                return true;
            report(ErrorType::DriverError, "the port is gone");
            return false;
        }
        // The bytes are copied, so the caller's buffer may go once this returns. True means
        // posted, not received: if the pair is unplugged before the task runs, toPedals finds no
        // pedals and the message is lost silently.
        hub_->scheduler.post([pair, message = Message(bytes.begin(), bytes.end()),
                              sentAt = std::chrono::steady_clock::now()] { pair->toPedals(message, sentAt); });
        return true;
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<Pair> pair_;
};

} // namespace detail

VirtualMidi::VirtualMidi() : hub_(std::make_shared<detail::Hub>()) {}

VirtualMidi::~VirtualMidi()
{
    // Unplugging first detaches the pedals and leaves any engine port that lives on with a pair
    // that is gone. ids returns a copy, so removing inside the loop is fine.
    for (auto id : hub_->ids())
        hub_->remove(id);
    // Joined here, so the scheduler never ends on its own thread through an
    // engine port that outlives this service.
    hub_->scheduler.stop();
}

std::string VirtualMidi::name() const { return "virtual"; }

// The client name and queue limit are not used: messages go straight to the callback and nothing
// is queued for reading.
std::unique_ptr<MidiIO::Input> VirtualMidi::createInput(const std::string&, unsigned)
{
    return std::make_unique<detail::VirtualInput>(hub_);
}

std::unique_ptr<MidiIO::Output> VirtualMidi::createOutput(const std::string&)
{
    return std::make_unique<detail::VirtualOutput>(hub_);
}

VirtualMidi::PortId VirtualMidi::plug(std::shared_ptr<SimPedal> pedal)
{
    if (!pedal)
        throw std::logic_error("no pedal");
    // The name is worked out before the pedal is moved into the other overload. A pedal in its
    // bootloader shows the bootloader's port name.
    const auto config = pedal->config();
    const auto name = config.boot ? bootPortName(config.model) : usbPortName(config.model);
    return plug(std::move(pedal), name);
}

VirtualMidi::PortId VirtualMidi::plug(std::shared_ptr<SimPedal> pedal, const std::string& portName)
{
    return hub_->add(hub_, portName, {std::move(pedal)})->id();
}

VirtualMidi::PortId VirtualMidi::plugInterface(const std::string& portName,
                                               std::vector<std::shared_ptr<SimPedal>> pedals)
{
    return hub_->add(hub_, portName, std::move(pedals))->id();
}

bool VirtualMidi::unplug(PortId id) { return hub_->remove(id); }

void VirtualMidi::setGonePortsTakeMessages(bool take) { hub_->gonePortsTakeMessages = take; }

// Inputs and outputs come from the same list, so the same index means the same pair in both.
std::vector<std::string> VirtualMidi::inputPortNames() const { return hub_->names(); }

std::vector<std::string> VirtualMidi::outputPortNames() const { return hub_->names(); }

void VirtualMidi::drain()
{
    auto& scheduler = hub_->scheduler;
    // On the scheduler's own thread the marker could not run while this waits for it.
    if (scheduler.isCurrent())
        return;
    // Rounds until one in which nothing but the marker ran: replies to replies are covered too.
    for (int round = 0; round < 100; ++round) {
        const auto before = scheduler.completed();
        // Shared with the task, so a marker that runs after the wait has timed out still has a
        // promise to set.
        auto done = std::make_shared<std::promise<std::uint64_t>>();
        auto future = done->get_future();
        scheduler.post([&scheduler, done] { done->set_value(scheduler.completed()); });
        if (future.wait_for(std::chrono::seconds(5)) != std::future_status::ready)
            return;
        // Equal counts mean nothing else finished before the marker. With 10 before and 12 at the
        // marker, two tasks ran and may have posted replies, so another round follows.
        if (future.get() == before)
            return;
    }
}

} // namespace PedalSim
