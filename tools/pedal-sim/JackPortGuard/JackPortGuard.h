#pragma once

#include <jack/types.h>

// libjack walks a client's list of its own ports on the client's notification
// thread each time the server sends it a latency round, which the server does
// after every change of the graph, whoever made it. jack_port_unregister
// erases from that list on the caller's thread, with no lock: a port closed
// during a round leaves the walk on a freed node, and the program crashes.
// RtMidi keeps each client active from its creation and unregisters the port
// on every close, so any program that opens and closes ports while others
// come and go meets this sooner or later.
//
// The server sends latency rounds under its engine lock, to active clients
// only, and deactivating a client takes that lock. The guard defines
// jack_port_unregister itself (a program's own definition comes first in the
// symbol lookup, before libjack's): it takes the client out of the graph, lets
// libjack unregister the port, and puts the client back. The simulator's
// program gets the guard by building this file into it and calling inEffect()
// once; no other program takes it.
//
// Taking a client out of the graph has a race of its own. The server answers
// a deactivation at the first cycle that begins after it was asked, and a
// cycle may begin just before the request changes the graph: that cycle still
// runs the client. libjack stops the client's process thread as soon as the
// answer comes, so in such a cycle nothing runs that client, the cycle never
// ends, and a synchronous server's driver waits ten times the client time-out
// for it (an asynchronous one loses the cycle). An activation is answered the
// same way, before a cycle may show it; a deactivation asked then finds the
// client not in the graph and leaves it in, and once the client has closed,
// every cycle waits for it. The guard therefore also defines jack_activate,
// jack_deactivate and jack_client_close, pthread_cancel, with which libjack
// stops the thread, and jack_set_process_callback, to see in which cycles the
// client ran: an activation returns once the client has run, and a client's
// process thread is stopped only once a cycle has ended that did not run it.
//
// libjack stops a closing client's other thread, the one that reads the
// server's notifications, the same way, by cancelling it wherever it is; that
// thread takes a lock of the library for each client that comes or goes on
// the server, and one cancelled just then leaves the lock taken for good, so
// that the close and every later open or close of the program wait forever.
// The guard also defines pthread_mutex_lock, pthread_mutex_trylock and
// pthread_mutex_unlock: while a thread holds one of libjack's own locks, a
// cancellation waits until it has let go.
namespace JackPortGuard {

// True when this program's calls to jack_port_unregister, jack_activate,
// jack_deactivate, jack_client_close, jack_set_process_callback,
// pthread_cancel and the mutex locks, RtMidi's and libjack's among them,
// reach the guard rather than libjack and the C library.
bool inEffect();

// Takes every client of this program that has a process callback (RtMidi's
// all have) out of the graph, side by side, and returns once no cycle runs
// any of them. For a program about to end: a client that dies while in the
// graph holds each cycle of a synchronous server for ten times its client
// time-out, and one out of the graph holds nothing, however the program then
// ends. The clients stay out: a port closed after goes as libjack has it,
// and only jack_activate puts a client back. No other thread may close a
// client meanwhile.
void leaveTheGraph();

// While one lives on a thread, a port that thread unregisters is left to its
// client's close instead, which takes the port out with the client: the
// close is then all the server is asked, where unregistering first asks it
// three times more (the client out of the graph, the port, the client back
// in), each answered at a cycle of its own. For a client that is closed
// right after, as every client is at the end of the program; its ports stay
// listed until it closes.
class LeftToClientClose {
public:
    LeftToClientClose();
    ~LeftToClientClose();
    LeftToClientClose(const LeftToClientClose&) = delete;
    LeftToClientClose& operator=(const LeftToClientClose&) = delete;
};

// While one lives on a thread, it keeps the last client given a process
// callback on that thread: RtMidi gives one to each client it makes, so the
// watch names the client of the RtMidi object made in its scope.
class ClientWatch {
public:
    ClientWatch();
    ~ClientWatch();
    ClientWatch(const ClientWatch&) = delete;
    ClientWatch& operator=(const ClientWatch&) = delete;
    // Empty when no process callback was set in the scope.
    jack_client_t* client() const;
};

// Takes the client out of the graph for good and returns once no cycle runs
// it and its process thread has stopped. RtMidi frees an output's message
// buffer before it closes the client whose process callback reads it: an
// output is taken out first, so that no cycle that began before its port
// was closed still reads the buffer when it goes. Nothing for an empty client.
void takeOutOfTheGraph(jack_client_t* client);

} // namespace JackPortGuard
