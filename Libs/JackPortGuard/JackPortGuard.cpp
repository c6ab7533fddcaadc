#include "JackPortGuard.h"

#include <dlfcn.h>
#include <errno.h>
#include <jack/jack.h>
#include <pthread.h>

#include <chrono>
#include <initializer_list>
#include <thread>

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

// The client this thread is taking out of the graph, and its process thread,
// whose stop waits for a cycle that no longer runs it.
struct Leaving {
    jack_client_t* client = nullptr;
    pthread_t processThread{};
    bool held = false;
};
thread_local Leaving leaving;

// A cycle begins at every period of a live server; one that serves no cycle
// any more is not waited for longer than this.
constexpr auto kCycleWait = std::chrono::seconds(5);

// Until the server has begun a cycle after this call.
void waitForNextCycle(jack_client_t* client)
{
    const jack_nframes_t current = jack_last_frame_time(client);
    const auto giveUp = std::chrono::steady_clock::now() + kCycleWait;
    while (jack_last_frame_time(client) == current && std::chrono::steady_clock::now() < giveUp)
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

extern "C" int jack_deactivate(jack_client_t* client)
{
    static const auto deactivate = next<ClientCall>("jack_deactivate");
    return takingOutOfTheGraph(deactivate, client);
}

extern "C" int jack_client_close(jack_client_t* client)
{
    static const auto close = next<ClientCall>("jack_client_close");
    return takingOutOfTheGraph(close, client);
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
        waitForNextCycle(leaving.client);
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
    // jack_deactivate answers 0 for a client that was not active, too, and
    // that one is activated after. RtMidi activates each client as it makes
    // it, so that is only one whose activation failed, tried once more.
    const bool outOfTheGraph = jack_deactivate(client) == 0;
    const int result = unregister(client, port);
    if (outOfTheGraph)
        jack_activate(client);
    return result;
}

namespace JackPortGuard {

LeftToClientClose::LeftToClientClose() { ++leftToClientClose; }

LeftToClientClose::~LeftToClientClose() { --leftToClientClose; }

bool inEffect()
{
    for (const char* name : {"jack_port_unregister", "jack_deactivate", "jack_client_close", "pthread_cancel"}) {
        void* const theirs = dlsym(RTLD_NEXT, name);
        if (!theirs || dlsym(RTLD_DEFAULT, name) == theirs)
            return false;
    }
    return true;
}

} // namespace JackPortGuard
