#include "DeviceManager/MidiDevice/JackMidiBackend.h"

#include "DeviceManager/MidiDevice/ByteQueue.h"
#include "DeviceManager/MidiDevice/SysExAssembler.h"
#include "DeviceManager/MidiDevice/ThreadsStartedAs.h"
#include "Logger.h"
#include "MidiLogger/MidiLogger.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <semaphore.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

// The process has one JACK client on the server it uses, opened at the first
// need and kept while any port, list or input holds it: the server wakes its
// process thread once a cycle, whatever the number of ports. A port that
// opens is registered on it, or an earlier one is taken again; a port that
// closes is disconnected and renamed "spare N", and waits to be taken again,
// since libjack edits a client's list of its own ports on the thread that
// unregisters one, with no lock, while its notification thread walks that
// list at every change of the server's graph. The ports go with the client.
//
// The process thread does no more than copy: each input's events into a
// queue of its own, which the back end's delivery thread hands on, whole
// system-exclusive messages reassembled (SysExAssembler.h), to the input's callback; each
// output's queue of messages into the port's buffer.
namespace MidiIO {
namespace OnJack {
namespace {

using namespace std::chrono_literals;

void logError(const std::string& text) { MidiLog::coreLog.opError(MidiLog::Operation::Info, text, {}); }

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

// What one cycle may carry in a port's queue: a whole period's buffer, several times.
constexpr std::size_t queueBytes = 256 * 1024;
// An input's queue has memory at once for a few of a pedal's longest replies
// (the cycle that writes it should not wait for the system); the rest of
// either queue takes memory only if a backlog comes (ByteQueue.h).
constexpr std::size_t inputReadyBytes = 16 * 1024;
// The ports one client may have, open or spare.
constexpr std::size_t slotLimit = 1024;

class Session;

// A port of the client, for its whole life: its queue, and its owner's state.
struct Slot {
    Slot(Session& session_, jack_port_t* port_, bool input_, std::string name_)
        : session(session_), port(port_), input(input_), name(std::move(name_))
    {
    }

    Session& session;
    jack_port_t* const port;
    const bool input;
    ByteQueue queue{queueBytes, input ? inputReadyBytes : 0};
    // Read by the process thread at each cycle.
    std::atomic<bool> open{false};
    // Output: the queue's bytes before this position were written before the
    // port last closed, and are dropped unsent.
    std::atomic<std::size_t> discardTo{0};
    // Input: events lost to a full queue; output: messages that no period's
    // buffer could hold, dropped. Said by the next call that can report.
    std::atomic<unsigned> lost{0};

    // Guarded by the session's mutex.
    std::string name;
    bool spare = false;
    std::uint64_t closedAtCycle = 0;

    // Input: the callback and the reassembly, guarded by callbackMutex (the
    // delivery thread holds it while it calls).
    std::recursive_mutex callbackMutex;
    InputCallback callback;
    std::atomic<unsigned> ignore{0};
    SysExAssembler assembly;
    bool first = true;
    jack_nframes_t lastFrame = 0;

    // Output: the writers of the queue, one at a time.
    std::mutex writeMutex;
};

// The process's client on one server.
class Session {
public:
    // Empty, with `problem` said, when the server cannot be reached.
    static std::shared_ptr<Session> open(std::string& problem)
    {
        routeJackMessages();
        auto session = std::shared_ptr<Session>(new Session);
        jack_status_t status{};
        {
            const ThreadsStartedAs named("jack-midi-graph");
            session->client_ = jack_client_open(std::string(clientName).c_str(), JackNoStartServer, &status);
        }
        if (!session->client_) {
            problem = describeJackStatus(status);
            return nullptr;
        }
        Session* self = session.get();
        jack_set_process_callback(session->client_, &Session::process, self);
        jack_on_shutdown(session->client_, &Session::onShutdown, self);
        if (const jack_nframes_t rate = jack_get_sample_rate(session->client_))
            session->rate_ = rate;
        session->delivery_ = std::thread([self] { self->deliver(); });
        int activated = 0;
        {
            const ThreadsStartedAs named("jack-midi-cycle");
            activated = jack_activate(session->client_);
        }
        if (activated != 0) {
            problem = "the server did not take the client into its graph";
            // Closed by the destructor: never active, it has no cycle to leave.
            return nullptr;
        }
        return session;
    }

    // Once the last port, list or input of the session has gone: the client
    // goes, and its ports with it. A process holds no client of a server it
    // no longer uses (libjack serves one server per process at a time).
    ~Session()
    {
        // The process thread stops with the close; the delivery thread after.
        if (client_)
            jack_client_close(client_);
        stopping_ = true;
        sem_post(&wake_);
        if (delivery_.joinable())
            delivery_.join();
        for (std::size_t i = 0; i < slotCount_.load(); ++i)
            delete slots_[i].load();
        sem_destroy(&wake_);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool shutDown() const { return shutDown_.load(); }

    std::vector<std::string> ports(unsigned long flags)
    {
        std::vector<std::string> names;
        if (shutDown_.load())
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
        // A question to the server, as a port's registration and connection
        // are: libjack's channel to its server takes one at a time, and two
        // threads asking at once (the updater's scanner and its flow, while a
        // pedal restarts) have had the client's close crash later.
        std::lock_guard lock(mutex_);
        if (shutDown_.load())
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

    // A port of the client under `wanted` (or, if taken, "wanted 2", …),
    // connected to `peer`; empty, with `problem` said, on failure.
    Slot* openPort(bool input, const std::string& wanted, const std::string& peer, std::string& problem)
    {
        std::lock_guard lock(mutex_);
        if (shutDown_.load()) {
            problem = "the JACK server has shut down";
            return nullptr;
        }
        const std::string name = freeName(wanted);
        Slot* slot = takeSpare(input, name);
        if (!slot)
            slot = addSlot(input, name, problem);
        if (!slot)
            return nullptr;
        const std::string own = jack_port_name(slot->port);
        const int connected =
            input ? jack_connect(client_, peer.c_str(), own.c_str()) : jack_connect(client_, own.c_str(), peer.c_str());
        if (connected != 0 && connected != EEXIST) {
            problem = "the port could not be connected to " + peer;
            makeSpare(*slot);
            return nullptr;
        }
        return slot;
    }

    // The slot's owner has let go of it (`open` is false). Unless the port
    // is closed for good, it leaves its peer and its name at once.
    void closePort(Slot& slot, bool forGood)
    {
        std::lock_guard lock(mutex_);
        if (forGood || shutDown_.load())
            return; // neither taken again nor renamed: it goes with the client
        makeSpare(slot);
    }

    // What an output sent before it closes goes out first (the last word
    // to a pedal, a reset say), if the cycles take it within a few periods;
    // for a port with no peer left it would wait for nothing.
    void waitUntilSent(const Slot& slot)
    {
        if (slot.queue.drained() || jack_port_connected(slot.port) <= 0)
            return;
        const auto period = std::chrono::microseconds(std::uint64_t(jack_get_buffer_size(client_)) * 1000000 / rate_);
        const auto deadline = std::chrono::steady_clock::now() + std::max<std::chrono::microseconds>(4 * period, 100ms);
        while (!slot.queue.drained() && !shutDown_.load() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
    }

    // Wakes the delivery thread, for input waiting since before a callback.
    void wake() { sem_post(&wake_); }

private:
    Session() { sem_init(&wake_, 0, 0); }

    // Guarded by mutex_.
    std::string freeName(const std::string& wanted)
    {
        const std::string base = wanted.empty() ? std::string("port") : wanted;
        std::string name = base;
        for (int n = 2; names_.count(name); ++n)
            name = base + " " + std::to_string(n);
        return name;
    }
    // A spare port of the direction, renamed. An input is taken again only
    // once the cycles that may have seen it open have ended.
    Slot* takeSpare(bool input, const std::string& name)
    {
        const std::uint64_t cycles = cycles_.load(std::memory_order_acquire);
        for (std::size_t i = 0; i < slotCount_.load(); ++i) {
            Slot* slot = slots_[i].load();
            if (!slot->spare || slot->input != input || (input && cycles < slot->closedAtCycle + 2))
                continue;
            if (jack_port_rename(client_, slot->port, name.c_str()) != 0)
                continue;
            names_.erase(slot->name);
            slot->name = name;
            names_.insert(name);
            slot->spare = false;
            if (input) {
                std::lock_guard callbackLock(slot->callbackMutex);
                slot->queue.skip(slot->queue.readable());
            }
            return slot;
        }
        return nullptr;
    }
    Slot* addSlot(bool input, const std::string& name, std::string& problem)
    {
        const std::size_t count = slotCount_.load();
        if (count >= slotLimit) {
            problem = "the client has no room for another port";
            return nullptr;
        }
        jack_port_t* port = jack_port_register(client_, name.c_str(), JACK_DEFAULT_MIDI_TYPE,
                                               input ? JackPortIsInput : JackPortIsOutput, 0);
        if (!port) {
            problem = "the server refused the port " + name;
            return nullptr;
        }
        auto* slot = new Slot(*this, port, input, name);
        names_.insert(name);
        slots_[count].store(slot, std::memory_order_release);
        slotCount_.store(count + 1, std::memory_order_release);
        return slot;
    }
    void makeSpare(Slot& slot)
    {
        jack_port_disconnect(client_, slot.port);
        slot.closedAtCycle = cycles_.load(std::memory_order_acquire);
        std::string name;
        for (int n = 1; name.empty() || names_.count(name); ++n)
            name = "spare " + std::to_string(n);
        if (jack_port_rename(client_, slot.port, name.c_str()) == 0) {
            names_.erase(slot.name);
            slot.name = name;
            names_.insert(name);
        }
        slot.spare = true;
    }

    // The process thread, at each cycle: nothing here waits or allocates.
    static int process(jack_nframes_t frames, void* arg)
    {
        auto* self = static_cast<Session*>(arg);
        const jack_nframes_t start = jack_last_frame_time(self->client_);
        bool received = false;
        const std::size_t count = self->slotCount_.load(std::memory_order_acquire);
        for (std::size_t i = 0; i < count; ++i) {
            Slot& slot = *self->slots_[i].load(std::memory_order_acquire);
            void* buffer = jack_port_get_buffer(slot.port, frames);
            if (!buffer)
                continue;
            if (slot.input)
                received |= readInput(slot, buffer, start);
            else
                writeOutput(slot, buffer);
        }
        self->cycles_.fetch_add(1, std::memory_order_acq_rel);
        if (received)
            sem_post(&self->wake_);
        return 0;
    }
    // Each event as [size][frame][bytes].
    static bool readInput(Slot& slot, void* buffer, jack_nframes_t start)
    {
        if (!slot.open.load(std::memory_order_acquire))
            return false;
        bool received = false;
        const jack_nframes_t events = jack_midi_get_event_count(buffer);
        for (jack_nframes_t i = 0; i < events; ++i) {
            jack_midi_event_t event;
            if (jack_midi_event_get(&event, buffer, i) != 0 || event.size == 0)
                continue;
            slot.queue.rewind();
            const std::uint32_t header[2] = {static_cast<std::uint32_t>(event.size), start + event.time};
            if (slot.queue.write(header, sizeof header, event.buffer, event.size))
                received = true;
            else
                slot.lost.fetch_add(1, std::memory_order_relaxed);
        }
        return received;
    }
    // Each message as [size][bytes]; one that does not fit in what is left of
    // the buffer waits for the next cycle, one that fits no buffer is dropped.
    // A port with no connection in this cycle sends nothing.
    static void writeOutput(Slot& slot, void* buffer)
    {
        jack_midi_clear_buffer(buffer);
        ByteQueue& queue = slot.queue;
        const std::size_t discardTo = slot.discardTo.load(std::memory_order_acquire);
        if (const std::size_t tail = queue.tail(); static_cast<std::ptrdiff_t>(discardTo - tail) > 0)
            queue.skip(discardTo - tail);
        // A connection made by the open counts from the first cycle that
        // shows it: until then what is sent waits, rather than go nowhere.
        if (jack_port_connected(slot.port) <= 0)
            return;
        bool written = false;
        while (queue.readable() >= sizeof(std::uint32_t)) {
            std::uint32_t size = 0;
            queue.peek(&size, sizeof size);
            jack_midi_data_t* target = jack_midi_event_reserve(buffer, 0, size);
            if (!target) {
                if (written)
                    break;
                queue.skip(sizeof size + size);
                slot.lost.fetch_add(1, std::memory_order_relaxed);
                continue;
            }
            queue.skip(sizeof size);
            queue.read(target, size);
            written = true;
        }
    }

    static void onShutdown(void* arg)
    {
        auto* self = static_cast<Session*>(arg);
        self->shutDown_ = true;
        sem_post(&self->wake_);
    }

    // The delivery thread: each open input's events, in order, to its callback.
    void deliver()
    {
        pthread_setname_np(pthread_self(), "jack-midi-in");
        std::vector<unsigned char> event;
        while (true) {
            while (sem_wait(&wake_) != 0) {
            }
            if (stopping_.load())
                return;
            const std::size_t count = slotCount_.load(std::memory_order_acquire);
            for (std::size_t i = 0; i < count; ++i) {
                Slot& slot = *slots_[i].load(std::memory_order_acquire);
                if (slot.input && slot.queue.readable() > 0)
                    deliverFrom(slot, event);
            }
        }
    }
    void deliverFrom(Slot& slot, std::vector<unsigned char>& event)
    {
        std::lock_guard lock(slot.callbackMutex);
        ByteQueue& queue = slot.queue;
        if (!slot.open.load()) {
            queue.skip(queue.readable());
            return;
        }
        // Kept until a callback is there to take them.
        if (!slot.callback)
            return;
        while (queue.readable() >= 2 * sizeof(std::uint32_t)) {
            std::uint32_t header[2];
            queue.read(header, sizeof header);
            event.resize(header[0]);
            queue.read(event.data(), event.size());
            take(slot, event, header[1]);
            if (!slot.open.load()) {
                queue.skip(queue.readable());
                return;
            }
        }
        queue.prepareAhead();
    }
    // One event: a message, or a part of a system-exclusive one.
    void take(Slot& slot, const std::vector<unsigned char>& event, jack_nframes_t frame)
    {
        slot.assembly.take(Bytes(event), slot.ignore.load(), [&](Bytes message) { call(slot, message, frame); });
    }
    void call(Slot& slot, Bytes message, jack_nframes_t frame)
    {
        const double stamp = slot.first ? 0.0 : static_cast<double>(frame - slot.lastFrame) / rate_;
        slot.first = false;
        slot.lastFrame = frame;
        // The callback may replace itself: the running one is kept alive.
        const InputCallback callback = slot.callback;
        if (callback)
            deliverMessage(callback, message, stamp);
    }

    jack_client_t* client_ = nullptr;
    jack_nframes_t rate_ = 48000;
    std::array<std::atomic<Slot*>, slotLimit> slots_{};
    std::atomic<std::size_t> slotCount_{0};
    std::atomic<std::uint64_t> cycles_{0};
    std::atomic<bool> shutDown_{false};
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::set<std::string> names_; // guarded by mutex_
    sem_t wake_;
    std::thread delivery_;
};

// The session of each server while anything holds it, by the server's name.
struct Sessions {
    std::mutex mutex;
    std::map<std::string, std::weak_ptr<Session>> byServer;
};

Sessions& sessions()
{
    static Sessions all;
    return all;
}

// The session on the server the process names now, opened if need be;
// empty, with `problem` said, when that server cannot be reached.
std::shared_ptr<Session> currentSession(std::string& problem)
{
    const char* named = std::getenv("JACK_DEFAULT_SERVER");
    const std::string server = named && *named ? named : "default";
    Sessions& all = sessions();
    std::lock_guard lock(all.mutex);
    if (auto known = all.byServer[server].lock(); known && !known->shutDown())
        return known;
    // A session whose server has gone stays with the ports that hold it; the
    // next one is a new client.
    auto session = Session::open(problem);
    if (session)
        all.byServer[server] = session;
    else
        all.byServer.erase(server);
    return session;
}

// What inputs, outputs and lists share: the list of the other direction's
// ports, their identities, the error callback.
template <typename Interface>
class JackPort : public Interface {
public:
    JackPort(std::shared_ptr<Session> session, bool input) : input_(input), session_(std::move(session)) {}

    unsigned getPortCount() override
    {
        std::lock_guard lock(listMutex_);
        names_ = current()->ports(input_ ? JackPortIsOutput : JackPortIsInput);
        owners_.clear();
        return static_cast<unsigned>(names_.size());
    }
    std::string getPortName(unsigned index) override
    {
        std::lock_guard lock(listMutex_);
        return index < names_.size() ? names_[index] : std::string();
    }
    // One question per owning client and count.
    std::string getPortIdentity(unsigned index) override
    {
        std::lock_guard lock(listMutex_);
        if (index >= names_.size())
            return {};
        const std::string& name = names_[index];
        const auto colon = name.find(':');
        const std::string owner = colon == std::string::npos ? name : name.substr(0, colon);
        auto known = owners_.find(owner);
        if (known == owners_.end())
            known = owners_.emplace(owner, current()->ownerIdentity(name)).first;
        return known->second;
    }
    void setErrorCallback(ErrorCallback callback) override
    {
        std::lock_guard lock(errorMutex_);
        errorCallback_ = std::move(callback);
    }

protected:
    // The session, or the next one once its server has gone and no port of
    // it is open here.
    std::shared_ptr<Session> current()
    {
        std::lock_guard lock(sessionMutex_);
        if (session_->shutDown() && !slot_.load()) {
            std::string problem;
            if (auto next = currentSession(problem))
                session_ = std::move(next);
        }
        return session_;
    }
    void report(ErrorType type, const std::string& text)
    {
        ErrorCallback callback;
        {
            std::lock_guard lock(errorMutex_);
            callback = errorCallback_;
        }
        if (callback)
            callback(type, text);
    }
    void reportLost(Slot& slot, const char* what)
    {
        if (const unsigned lost = slot.lost.exchange(0))
            report(ErrorType::Warning, std::to_string(lost) + " " + what);
    }
    // The port at `index` of the last count, opened under `portName`.
    Slot* openSlot(unsigned index, const std::string& portName)
    {
        if (slot_.load()) {
            report(ErrorType::Warning, "the port is open already");
            return nullptr;
        }
        // By its index in the server's list as it stands, which a count gave.
        const auto listed = current()->ports(input_ ? JackPortIsOutput : JackPortIsInput);
        const std::string peer = index < listed.size() ? listed[index] : std::string();
        if (peer.empty()) {
            report(ErrorType::InvalidParameter, "no port with index " + std::to_string(index));
            return nullptr;
        }
        std::string problem;
        auto session = current();
        Slot* slot = session->openPort(input_, portName, peer, problem);
        if (!slot) {
            report(ErrorType::DriverError, problem);
            return nullptr;
        }
        std::lock_guard lock(sessionMutex_);
        openSession_ = std::move(session);
        return slot;
    }
    // Gives the slot back to its session, which the port kept while open.
    void releaseSlot(Slot& slot)
    {
        std::shared_ptr<Session> session;
        {
            std::lock_guard lock(sessionMutex_);
            session = std::move(openSession_);
        }
        slot.session.closePort(slot, closingForGood());
    }

    const bool input_;
    std::atomic<Slot*> slot_{nullptr};

private:
    std::mutex sessionMutex_;
    std::shared_ptr<Session> session_;     // guarded by sessionMutex_
    std::shared_ptr<Session> openSession_; // that of the open port, guarded by sessionMutex_
    std::mutex listMutex_;
    std::vector<std::string> names_;            // guarded by listMutex_
    std::map<std::string, std::string> owners_; // by the name's client part, guarded by listMutex_
    std::mutex errorMutex_;
    ErrorCallback errorCallback_;
};

// One direction's list: it opens no port.
class JackPortList final : public JackPort<Port> {
public:
    using JackPort::JackPort;
    bool openPort(unsigned, const std::string&) override
    {
        report(ErrorType::InvalidUse, "a port list opens no port");
        return false;
    }
    void closePort() override {}
    bool isPortOpen() const override { return false; }
};

class JackInput final : public JackPort<Input> {
public:
    explicit JackInput(std::shared_ptr<Session> session) : JackPort(std::move(session), true) {}
    ~JackInput() override { closePort(); }

    bool openPort(unsigned index, const std::string& portName) override
    {
        Slot* slot = openSlot(index, portName);
        if (!slot)
            return false;
        {
            std::lock_guard lock(slot->callbackMutex);
            {
                std::lock_guard own(mutex_);
                slot->callback = callback_;
                slot->ignore = ignore_;
            }
            slot->assembly.reset();
            slot->first = true;
            slot->lost = 0;
            slot->open.store(true, std::memory_order_release);
        }
        slot_ = slot;
        return true;
    }
    void closePort() override
    {
        Slot* slot = slot_.exchange(nullptr);
        if (!slot)
            return;
        {
            std::lock_guard lock(slot->callbackMutex);
            slot->open.store(false, std::memory_order_release);
            slot->callback = nullptr;
        }
        reportLost(*slot, "MIDI events were lost to a full input queue");
        releaseSlot(*slot);
    }
    bool isPortOpen() const override { return slot_.load() != nullptr; }

    void ignoreTypes(bool sysex, bool timing, bool sensing) override
    {
        const unsigned flags = SysExAssembler::ignoreFlags(sysex, timing, sensing);
        {
            std::lock_guard own(mutex_);
            ignore_ = flags;
        }
        if (Slot* slot = slot_.load())
            slot->ignore = flags;
    }
    void setCallback(InputCallback callback) override
    {
        {
            std::lock_guard own(mutex_);
            callback_ = callback;
        }
        if (Slot* slot = slot_.load()) {
            {
                std::lock_guard lock(slot->callbackMutex);
                if (slot_.load() == slot)
                    slot->callback = std::move(callback);
            }
            slot->session.wake();
        }
    }
    void cancelCallback() override { setCallback(nullptr); }

private:
    std::mutex mutex_;
    InputCallback callback_; // guarded by mutex_: the one an open gives its port
    unsigned ignore_ = 0;    // guarded by mutex_
};

class JackOutput final : public JackPort<Output> {
public:
    explicit JackOutput(std::shared_ptr<Session> session) : JackPort(std::move(session), false) {}
    ~JackOutput() override { closePort(); }

    bool openPort(unsigned index, const std::string& portName) override
    {
        Slot* slot = openSlot(index, portName);
        if (!slot)
            return false;
        {
            std::lock_guard lock(slot->writeMutex);
            slot->lost = 0;
            slot->open.store(true, std::memory_order_release);
        }
        slot_ = slot;
        return true;
    }
    void closePort() override
    {
        Slot* slot = slot_.exchange(nullptr);
        if (!slot)
            return;
        slot->session.waitUntilSent(*slot);
        {
            // What still waits unsent goes with the port.
            std::lock_guard lock(slot->writeMutex);
            slot->open.store(false, std::memory_order_release);
            slot->discardTo.store(slot->queue.head(), std::memory_order_release);
        }
        releaseSlot(*slot);
    }
    bool isPortOpen() const override { return slot_.load() != nullptr; }

    bool sendMessage(Bytes message) override
    {
        Slot* slot = slot_.load();
        if (!slot) {
            report(ErrorType::Warning, "the port is not open");
            return false;
        }
        reportLost(*slot, "MIDI messages longer than a JACK period's buffer were dropped");
        if (message.empty())
            return true;
        const auto size = static_cast<std::uint32_t>(message.size());
        if (message.size() + sizeof size > slot->queue.capacity()) {
            report(ErrorType::InvalidParameter, "a message of " + std::to_string(message.size()) +
                                                    " bytes is longer than the JACK output can queue");
            return false;
        }
        std::lock_guard lock(slot->writeMutex);
        if (!slot->open.load()) {
            report(ErrorType::Warning, "the port is not open");
            return false;
        }
        slot->queue.rewind();
        if (!slot->queue.write(&size, sizeof size, message.data(), message.size())) {
            report(ErrorType::DriverError, "the JACK output's queue is full");
            return false;
        }
        return true;
    }
};

class JackBackend final : public Backend {
public:
    explicit JackBackend(std::string hint) : hint_(std::move(hint)) {}
    std::string name() const override { return "jack"; }
    std::string unreachableReason() const override { return reach_.reason(); }
    void watchReachability(ReachabilityWatcher watcher) override { reach_.watch(std::move(watcher)); }

    // The client name asked for is the process's: its ports all stand on one client.
    std::unique_ptr<Input> createInput(const std::string&, unsigned) override
    {
        auto session = reach();
        return session ? std::make_unique<JackInput>(std::move(session)) : nullptr;
    }
    std::unique_ptr<Output> createOutput(const std::string&) override
    {
        auto session = reach();
        return session ? std::make_unique<JackOutput>(std::move(session)) : nullptr;
    }
    std::unique_ptr<Port> createInputList(const std::string&) override
    {
        auto session = reach();
        return session ? std::make_unique<JackPortList>(std::move(session), true) : nullptr;
    }
    std::unique_ptr<Port> createOutputList(const std::string&) override
    {
        auto session = reach();
        return session ? std::make_unique<JackPortList>(std::move(session), false) : nullptr;
    }

private:
    // Says once in the engine log why the server cannot be reached, if it cannot.
    std::shared_ptr<Session> reach()
    {
        std::string problem;
        auto session = currentSession(problem);
        if (session) {
            reach_.reached();
            return session;
        }
        // A server that is there but did not answer is not a missing one.
        const bool missing = problem.rfind("no server", 0) == 0;
        if (reach_.failed(missing ? "JACK is not running" : "the JACK server refused a client (" + problem + ")")) {
            std::string line = missing ? "No JACK server is running: no MIDI port is opened"
                                       : "The JACK server refused a client (" + problem + "): no MIDI port is opened";
            if (!hint_.empty())
                line += " (" + hint_ + ")";
            logError(line);
        }
        return nullptr;
    }

    const std::string hint_;
    ServiceReach reach_;
};

} // namespace
} // namespace OnJack

std::shared_ptr<Backend> makeJackBackend(std::string hint)
{
    return std::make_shared<OnJack::JackBackend>(std::move(hint));
}

} // namespace MidiIO
