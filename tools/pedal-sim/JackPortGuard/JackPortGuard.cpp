#include "JackPortGuard.h"

#include <dlfcn.h>
#include <elf.h>
#include <errno.h>
#include <jack/jack.h>
#include <link.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

using Unregister = int (*)(jack_client_t*, jack_port_t*);
using ClientCall = int (*)(jack_client_t*);
using Cancel = int (*)(pthread_t);

// The definition that comes after this program's: libjack's, or the C library's.
template <typename Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

Unregister libjackUnregister()
{
    static const auto unregister = next<Unregister>("jack_port_unregister");
    return unregister;
}

// The scopes of LeftToClientClose open on this thread.
thread_local int leftToClientClose = 0;

// The scopes of ClientWatch open on this thread, and the client they saw.
thread_local int clientWatches = 0;
thread_local jack_client_t* watchedClient = nullptr;

// The client this thread is taking out of the graph, and its process thread,
// whose stop waits for a cycle that no longer runs it.
struct Leaving {
    jack_client_t* client = nullptr;
    pthread_t processThread{};
    bool held = false;
};
thread_local Leaving leaving;

// A client's process callback behind the guard's own, which notes the cycle
// in which the client last ran.
struct Process {
    static constexpr std::uint64_t kNever = ~std::uint64_t{0};
    jack_client_t* client = nullptr;
    JackProcessCallback callback = nullptr;
    void* argument = nullptr;
    std::atomic<std::uint64_t> lastCycle{kNever};
    std::atomic<std::uint64_t> runs{0};
    // Taken out of the graph by leaveTheGraph, until activated again.
    std::atomic<bool> outForGood{false};
};

// Never destroyed: the process thread of a client that was not closed still
// runs while the program ends.
struct Processes {
    std::mutex mutex;
    std::unordered_map<jack_client_t*, std::unique_ptr<Process>> byClient; // guarded by mutex
};
Processes& processes()
{
    static auto* const all = new Processes;
    return *all;
}

int runProcess(jack_nframes_t frames, void* argument)
{
    auto* process = static_cast<Process*>(argument);
    process->lastCycle.store(jack_last_frame_time(process->client));
    ++process->runs;
    return process->callback ? process->callback(frames, process->argument) : 0;
}

Process* processOf(jack_client_t* client)
{
    auto& all = processes();
    std::lock_guard lock(all.mutex);
    const auto found = all.byClient.find(client);
    return found == all.byClient.end() ? nullptr : found->second.get();
}

// A cycle begins at every period of a live server; one that serves no cycle
// any more is not waited for longer than this.
constexpr auto kCycleWait = std::chrono::seconds(5);

// Until a cycle has ended that did not run the client. A synchronous server
// begins a cycle once every client of the one before has run, so when a cycle
// has begun, the one before it ran the client or never will. The graph without
// the client takes over at a cycle's beginning, unless the server is changing
// the graph for another request just then: then a later cycle takes it.
void waitUntilOutOfTheGraph(jack_client_t* client)
{
    const Process* process = processOf(client);
    const jack_nframes_t period = jack_get_buffer_size(client);
    const auto giveUp = std::chrono::steady_clock::now() + kCycleWait;
    jack_nframes_t seen = jack_last_frame_time(client);
    for (;;) {
        jack_nframes_t now = seen;
        while ((now = jack_last_frame_time(client)) == seen) {
            if (std::chrono::steady_clock::now() >= giveUp)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The cycle before `now` has ended; the client ran last at `last`.
        const std::uint64_t last = process ? process->lastCycle.load() : Process::kNever;
        if (last == Process::kNever || static_cast<jack_nframes_t>(now - static_cast<jack_nframes_t>(last)) > period)
            return;
        seen = now;
    }
}

// Until the client's process callback has run since it had run `runs` times.
void waitUntilRunSince(const Process& process, std::uint64_t runs)
{
    const auto giveUp = std::chrono::steady_clock::now() + kCycleWait;
    while (process.runs.load() == runs && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Calls libjack's `call` for a client that it takes out of the graph, with
// the stop of the client's process thread held back (pthread_cancel).
int takingOutOfTheGraph(ClientCall call, jack_client_t* client)
{
    if (!call)
        return -1;
    if (!client)
        return call(client);
    const Leaving outer = leaving;
    leaving = {client, jack_client_thread_id(client), true};
    const int result = call(client);
    leaving = outer;
    return result;
}

} // namespace

// The server answers an activation as it answers a deactivation, at the first
// cycle that begins after the request, which may be one that does not run the
// client yet. A deactivation asked before a cycle has run the client finds it
// not in the graph, leaves it there, and the client, closed after, stays in
// every cycle with nothing to run it: a synchronous server's cycles then wait
// for it for good. An activation therefore returns once the client has run.
extern "C" int jack_activate(jack_client_t* client)
{
    static const auto activate = next<ClientCall>("jack_activate");
    if (!activate)
        return -1;
    Process* process = client ? processOf(client) : nullptr;
    if (process)
        process->outForGood.store(false);
    const std::uint64_t runs = process ? process->runs.load() : 0;
    const int result = activate(client);
    if (result == 0 && process)
        waitUntilRunSince(*process, runs);
    return result;
}

extern "C" int jack_deactivate(jack_client_t* client)
{
    static const auto deactivate = next<ClientCall>("jack_deactivate");
    return takingOutOfTheGraph(deactivate, client);
}

extern "C" int jack_client_close(jack_client_t* client)
{
    static const auto close = next<ClientCall>("jack_client_close");
    const int result = takingOutOfTheGraph(close, client);
    // The client's process thread has ended with the close.
    std::unique_ptr<Process> process;
    {
        auto& all = processes();
        std::lock_guard lock(all.mutex);
        if (const auto found = all.byClient.find(client); found != all.byClient.end()) {
            process = std::move(found->second);
            all.byClient.erase(found);
        }
    }
    return result;
}

extern "C" int jack_set_process_callback(jack_client_t* client, JackProcessCallback callback, void* argument)
{
    using SetProcess = int (*)(jack_client_t*, JackProcessCallback, void*);
    static const auto setProcess = next<SetProcess>("jack_set_process_callback");
    if (!setProcess)
        return -1;
    if (!client)
        return setProcess(client, callback, argument);
    auto& all = processes();
    std::lock_guard lock(all.mutex);
    auto& process = all.byClient[client];
    const bool made = !process;
    if (made) {
        process = std::make_unique<Process>();
        process->client = client;
    }
    // libjack takes a callback only while the client is inactive: no process
    // thread reads these meanwhile.
    const JackProcessCallback before = process->callback;
    void* const beforeArgument = process->argument;
    process->callback = callback;
    process->argument = argument;
    const int result = setProcess(client, &runProcess, process.get());
    if (result != 0) {
        process->callback = before;
        process->argument = beforeArgument;
        if (made)
            all.byClient.erase(client);
    } else if (clientWatches > 0) {
        watchedClient = client;
    }
    return result;
}

// libjack stops a client's process thread with this right after the server
// answered the client's deactivation: the answer may have come at a cycle
// that still runs the client, which a later cycle no longer does.
extern "C" int pthread_cancel(pthread_t thread)
{
    static const auto cancel = next<Cancel>("pthread_cancel");
    if (!cancel)
        return ESRCH;
    if (leaving.held && leaving.client && pthread_equal(thread, leaving.processThread) &&
        !pthread_equal(thread, pthread_self())) {
        leaving.held = false;
        waitUntilOutOfTheGraph(leaving.client);
    }
    return cancel(thread);
}

extern "C" int jack_port_unregister(jack_client_t* client, jack_port_t* port)
{
    const Unregister unregister = libjackUnregister();
    if (!unregister)
        return -1;
    // The client's close takes the port out: nothing walks a list erased
    // from meanwhile, and the server is not asked twice.
    if (leftToClientClose > 0 && client && port)
        return 0;
    // Deactivating waits for the server's next cycle, which a client's own
    // process thread would hold up: there the port goes as libjack has it.
    if (!client || pthread_equal(jack_client_thread_id(client), pthread_self()))
        return unregister(client, port);
    // Out of the graph, the client gets no latency rounds: nothing to guard.
    if (const Process* process = processOf(client); process && process->outForGood.load())
        return unregister(client, port);
    // jack_deactivate answers 0 for a client that was not active, too, and
    // that one is activated after. RtMidi activates each client as it makes
    // it, so that is only one whose activation failed, tried once more.
    const bool outOfTheGraph = jack_deactivate(client) == 0;
    const int result = unregister(client, port);
    if (outOfTheGraph)
        jack_activate(client);
    return result;
}

// ---- libjack's locks and the stop of its threads
//
// libjack runs its threads with asynchronous cancellation and stops a closing
// client's threads by cancelling them, wherever they are. A client's
// notification thread takes the library's lock on its table of semaphores for
// each client that comes or goes on the server, in any program; a close that
// comes just then ends the thread with that lock taken. The lock stays taken
// for good: the close itself takes it next, and it and every later open or
// close of a client of the program wait forever. So a thread that holds one
// of libjack's own locks (its recursive mutexes, locked from its code) is not
// cancelled: the request waits until the thread has let go of the last of
// them, and is acted upon then.

namespace {

using MutexCall = int (*)(pthread_mutex_t*);

// The addresses of libjack's code, found once the program has loaded it:
// before that, no lock is libjack's.
std::atomic<std::uintptr_t> libjackBegin{0};
std::atomic<std::uintptr_t> libjackEnd{0};

int findLibjack(dl_phdr_info* info, size_t, void*)
{
    if (!info->dlpi_name || !std::strstr(info->dlpi_name, "/libjack.so"))
        return 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X)) {
            const std::uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
            libjackEnd.store(begin + segment.p_memsz);
            libjackBegin.store(begin);
        }
    }
    return 1;
}

[[maybe_unused]] const bool libjackFound = [] {
    dl_iterate_phdr(&findLibjack, nullptr);
    return true;
}();

// No function-local statics here: their guard may itself take a mutex.
std::atomic<MutexCall> nextLock{nullptr};
std::atomic<MutexCall> nextTrylock{nullptr};
std::atomic<MutexCall> nextUnlock{nullptr};

MutexCall resolved(std::atomic<MutexCall>& slot, const char* name)
{
    MutexCall call = slot.load(std::memory_order_acquire);
    if (!call) {
        call = reinterpret_cast<MutexCall>(dlsym(RTLD_NEXT, name));
        slot.store(call, std::memory_order_release);
    }
    return call;
}

bool libjacksOwnLock(const void* caller, const pthread_mutex_t* mutex)
{
    const auto at = reinterpret_cast<std::uintptr_t>(caller);
    return mutex && at >= libjackBegin.load(std::memory_order_relaxed) &&
           at < libjackEnd.load(std::memory_order_relaxed) && (mutex->__data.__kind & 3) == PTHREAD_MUTEX_RECURSIVE_NP;
}

thread_local int libjackLocksHeld = 0;
thread_local int cancelStateBefore = PTHREAD_CANCEL_ENABLE;
thread_local bool cancelSignalWasBlocked = false;

// The C library's own signal of an asynchronous cancellation. Its signal
// masks leave it out, so it is blocked with the system call: a cancellation
// asked just before the state below was set may still be on its way, and the
// library's handler of the signal ends the thread whatever the state.
constexpr int kCancelSignal = __SIGRTMIN;

bool blockCancelSignal(int how)
{
    const std::uint64_t signal = std::uint64_t{1} << (kCancelSignal - 1);
    std::uint64_t before = 0;
    syscall(SYS_rt_sigprocmask, how, &signal, &before, sizeof signal);
    return (before & signal) != 0;
}

void holdCancellation()
{
    if (libjackLocksHeld++ == 0) {
        cancelSignalWasBlocked = blockCancelSignal(SIG_BLOCK);
        pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &cancelStateBefore);
    }
}

// A cancellation asked meanwhile is acted upon here, once nothing is held:
// the signal comes through now, or the request is acted upon at once (the
// thread may next wait where none is, a process thread waits for its cycle
// in a bare system call).
void releaseCancellation()
{
    if (libjackLocksHeld > 0 && --libjackLocksHeld == 0) {
        pthread_setcancelstate(cancelStateBefore, nullptr);
        if (!cancelSignalWasBlocked)
            blockCancelSignal(SIG_UNBLOCK);
        if (cancelStateBefore == PTHREAD_CANCEL_ENABLE)
            pthread_testcancel();
    }
}

// `lock` is pthread_mutex_lock or pthread_mutex_trylock, called from `caller`.
int lockWithoutCancellation(MutexCall lock, pthread_mutex_t* mutex, const void* caller)
{
    if (!lock)
        return EINVAL;
    if (!libjacksOwnLock(caller, mutex))
        return lock(mutex);
    holdCancellation();
    const int result = lock(mutex);
    if (result != 0)
        releaseCancellation();
    return result;
}

} // namespace

extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex)
{
    return lockWithoutCancellation(resolved(nextLock, "pthread_mutex_lock"), mutex, __builtin_return_address(0));
}

extern "C" int pthread_mutex_trylock(pthread_mutex_t* mutex)
{
    return lockWithoutCancellation(resolved(nextTrylock, "pthread_mutex_trylock"), mutex, __builtin_return_address(0));
}

extern "C" int pthread_mutex_unlock(pthread_mutex_t* mutex)
{
    const MutexCall unlock = resolved(nextUnlock, "pthread_mutex_unlock");
    if (!unlock)
        return EINVAL;
    if (!libjacksOwnLock(__builtin_return_address(0), mutex))
        return unlock(mutex);
    const int result = unlock(mutex);
    if (result == 0)
        releaseCancellation();
    return result;
}

namespace JackPortGuard {

LeftToClientClose::LeftToClientClose() { ++leftToClientClose; }

LeftToClientClose::~LeftToClientClose() { --leftToClientClose; }

ClientWatch::ClientWatch()
{
    ++clientWatches;
    watchedClient = nullptr;
}

ClientWatch::~ClientWatch() { --clientWatches; }

jack_client_t* ClientWatch::client() const { return watchedClient; }

void takeOutOfTheGraph(jack_client_t* client)
{
    if (!client)
        return;
    if (Process* process = processOf(client))
        process->outForGood.store(true);
    jack_deactivate(client);
}

void leaveTheGraph()
{
    std::vector<jack_client_t*> clients;
    {
        auto& all = processes();
        std::lock_guard lock(all.mutex);
        for (const auto& [client, process] : all.byClient) {
            process->outForGood.store(true);
            clients.push_back(client);
        }
    }
    // Each deactivation waits for a cycle or two of its own: side by side
    // they overlap.
    std::vector<std::thread> leaving;
    leaving.reserve(clients.size());
    for (jack_client_t* client : clients)
        leaving.emplace_back([client] { jack_deactivate(client); });
    for (auto& thread : leaving)
        thread.join();
}

bool inEffect()
{
    for (const char* name :
         {"jack_port_unregister", "jack_activate", "jack_deactivate", "jack_client_close", "jack_set_process_callback",
          "pthread_cancel", "pthread_mutex_lock", "pthread_mutex_trylock", "pthread_mutex_unlock"}) {
        void* const theirs = dlsym(RTLD_NEXT, name);
        if (!theirs || dlsym(RTLD_DEFAULT, name) == theirs)
            return false;
    }
    return true;
}

} // namespace JackPortGuard
