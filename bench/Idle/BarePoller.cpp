// The floor of the idle benchmark: the least a JACK MIDI program can do to
// keep watching pedals. One JACK client with a pair of MIDI ports a pedal,
// each joined to the pedal's ports, sends an identity request to each pedal
// every 200 ms and reads the answers; nothing else. It links libjack alone.
//
//     bare-poller "Osmuth MIDI 1" "Parrow MIDI 1" ...
//
// Each argument is the name a pedal's ports carry (the part of the port name
// after the client's). It prints "ready" once every pedal is joined, and at
// SIGINT or SIGTERM how many requests it sent and answers it read.

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr unsigned char kIdentityRequest[] = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
constexpr long kIntervalNs = 200'000'000;

struct Pedal {
    std::string name;
    jack_port_t* in = nullptr;  // the pedal's answers come here
    jack_port_t* out = nullptr; // our requests leave here
    std::atomic<bool> due{false};
};

std::vector<Pedal>* pedals = nullptr;
jack_ringbuffer_t* answers = nullptr; // one byte a whole SysEx answer read, for the main thread
std::atomic<bool> running{true};

int process(jack_nframes_t frames, void*)
{
    for (Pedal& pedal : *pedals) {
        void* out = jack_port_get_buffer(pedal.out, frames);
        jack_midi_clear_buffer(out);
        if (pedal.due.exchange(false, std::memory_order_acq_rel))
            jack_midi_event_write(out, 0, kIdentityRequest, sizeof kIdentityRequest);
        void* in = jack_port_get_buffer(pedal.in, frames);
        const jack_nframes_t count = jack_midi_get_event_count(in);
        for (jack_nframes_t i = 0; i < count; ++i) {
            jack_midi_event_t event;
            if (jack_midi_event_get(&event, in, i) == 0 && event.size > 0 && event.buffer[event.size - 1] == 0xF7) {
                const char mark = 1;
                jack_ringbuffer_write(answers, &mark, 1);
            }
        }
    }
    return 0;
}

void stopRunning(int) { running.store(false); }

// The pedal's port of the given direction: "CLIENT:NAME" whose name part is `name`.
std::string portOf(jack_client_t* client, const std::string& name, unsigned long flags)
{
    const char** ports = jack_get_ports(client, nullptr, JACK_DEFAULT_MIDI_TYPE, flags);
    std::string found;
    for (const char** port = ports; port && *port && found.empty(); ++port) {
        const char* colon = std::strchr(*port, ':');
        if (colon && name == colon + 1)
            found = *port;
    }
    jack_free(ports);
    return found;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PORT_NAME...\n", argv[0]);
        return 2;
    }
    std::vector<Pedal> list(static_cast<std::size_t>(argc - 1));
    for (int i = 1; i < argc; ++i)
        list[static_cast<std::size_t>(i - 1)].name = argv[i];
    pedals = &list;
    answers = jack_ringbuffer_create(4096);

    jack_status_t status;
    jack_client_t* client = jack_client_open("bare-poller", JackNoStartServer, &status);
    if (!client) {
        std::fprintf(stderr, "no JACK server (status 0x%x)\n", static_cast<unsigned>(status));
        return 1;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string n = std::to_string(i);
        list[i].in = jack_port_register(client, ("in" + n).c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
        list[i].out = jack_port_register(client, ("out" + n).c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        if (!list[i].in || !list[i].out) {
            std::fprintf(stderr, "could not register the ports\n");
            return 1;
        }
    }
    jack_set_process_callback(client, process, nullptr);
    if (jack_activate(client) != 0) {
        std::fprintf(stderr, "could not activate the client\n");
        return 1;
    }
    for (Pedal& pedal : list) {
        const std::string from = portOf(client, pedal.name, JackPortIsOutput);
        const std::string to = portOf(client, pedal.name, JackPortIsInput);
        if (from.empty() || to.empty() || jack_connect(client, from.c_str(), jack_port_name(pedal.in)) != 0 ||
            jack_connect(client, jack_port_name(pedal.out), to.c_str()) != 0) {
            std::fprintf(stderr, "no ports named \"%s\"\n", pedal.name.c_str());
            return 1;
        }
    }
    std::signal(SIGINT, stopRunning);
    std::signal(SIGTERM, stopRunning);
    std::printf("ready\n");
    std::fflush(stdout);

    unsigned long sent = 0, read = 0;
    timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    while (running.load()) {
        for (Pedal& pedal : list)
            pedal.due.store(true, std::memory_order_release);
        sent += list.size();
        next.tv_nsec += kIntervalNs;
        if (next.tv_nsec >= 1'000'000'000) {
            next.tv_nsec -= 1'000'000'000;
            ++next.tv_sec;
        }
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) == EINTR && running.load()) {
        }
        char marks[256];
        for (std::size_t got; (got = jack_ringbuffer_read(answers, marks, sizeof marks)) > 0;)
            read += got;
    }
    jack_deactivate(client);
    jack_client_close(client);
    jack_ringbuffer_free(answers);
    std::printf("sent %lu requests, read %lu answers\n", sent, read);
    return 0;
}
