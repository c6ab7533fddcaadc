#pragma once

// A look at the graph the JACK server runs, for tests that drive the back
// end's ports themselves. A connection made is carried only from the cycle
// after the server switched its graph to it: a message sent at once after
// opening a port can still go nowhere.

#include <jack/jack.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace e2e {

// True once each of `portNames` has a connection in the running graph; false
// when `limit` passes first or no client can be opened to look.
inline bool waitForConnections(const std::vector<std::string>& portNames, std::chrono::milliseconds limit)
{
    struct Watch {
        std::mutex mutex;
        std::condition_variable changed;
        unsigned switches = 0;
    } watch;
    jack_client_t* client = jack_client_open("Orvel e2e graph", JackNoStartServer, nullptr);
    if (!client)
        return false;
    // Told after each switch of the graph, on the client's notification thread.
    jack_set_graph_order_callback(
        client,
        [](void* arg) {
            auto* watch = static_cast<Watch*>(arg);
            std::lock_guard lock(watch->mutex);
            ++watch->switches;
            watch->changed.notify_all();
            return 0;
        },
        &watch);
    jack_activate(client);
    const auto allConnected = [&] {
        for (const auto& name : portNames) {
            jack_port_t* port = jack_port_by_name(client, name.c_str());
            if (!port || jack_port_connected(port) == 0)
                return false;
        }
        return true;
    };
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool connected = false;
    {
        std::unique_lock lock(watch.mutex);
        for (;;) {
            const unsigned seen = watch.switches;
            lock.unlock();
            connected = allConnected();
            lock.lock();
            if (connected || !watch.changed.wait_until(lock, deadline, [&] { return watch.switches != seen; }))
                break;
        }
    }
    jack_client_close(client);
    return connected;
}

} // namespace e2e
