#pragma once

#include <pthread.h>

namespace MidiIO {

// A thread takes the system name of the thread that starts it, and a MIDI
// service's threads (a JACK client's process and notification threads, an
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

} // namespace MidiIO
