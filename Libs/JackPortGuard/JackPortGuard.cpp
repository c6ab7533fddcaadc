#include "JackPortGuard.h"

#include <dlfcn.h>
#include <jack/jack.h>
#include <pthread.h>

namespace {

using Unregister = int (*)(jack_client_t*, jack_port_t*);

// libjack's own definition: the next one after this program's.
Unregister libjackUnregister()
{
    static const auto unregister = reinterpret_cast<Unregister>(dlsym(RTLD_NEXT, "jack_port_unregister"));
    return unregister;
}

// The scopes of LeftToClientClose open on this thread.
thread_local int leftToClientClose = 0;

} // namespace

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
    const Unregister unregister = libjackUnregister();
    return unregister && dlsym(RTLD_DEFAULT, "jack_port_unregister") != reinterpret_cast<void*>(unregister);
}

} // namespace JackPortGuard
