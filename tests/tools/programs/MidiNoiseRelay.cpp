// midi-noise-relay: stands between a simulated pedal on one JACK server and
// the program on another, and puts bad events between the pedal's messages on
// their way to the program, as a faulty link or a second source on the same
// cable would: random bytes, and system-exclusive frames cut short at either
// end. Each event the pedal sends is one whole message, and the noise goes
// only between them, never inside one.
//
//   midi-noise-relay --pedal-server A --program-server B --port "Osmuth MIDI 1"
//                    [--client Osmuth] [--noise-after S] [--noise-for S]
//                    [--rate EVENTS_PER_S] [--seed N]
//
// The noise starts S seconds after the start (10 by default), or, with
// --noise-after -1, at the first SIGUSR1; it lasts --noise-for seconds (60).
//
// On the pedal's server it connects to the ports named PORT there (the
// simulator's); on the program's server it offers ports of that name on
// clients CLIENT-in and CLIENT-out, as the simulator does. It prints "ready"
// once both sides are up, "noise on" and "noise off" with the count of bad
// events when the noise starts and ends, and runs until SIGINT or SIGTERM.
//
// libjack serves one server per process: each side runs in a process of its
// own, the two joined by a socket that keeps each event a packet of its own.

#include <jack/jack.h>
#include <jack/midiport.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Event = std::vector<unsigned char>;

std::atomic<bool> stopping{false};
std::atomic<bool> noiseAsked{false};

void onSignal(int) { stopping = true; }
void onNoiseSignal(int) { noiseAsked = true; }

struct Options {
    std::string pedalServer, programServer, port, client = "Osmuth";
    double noiseAfter = 10, noiseFor = 60, rate = 20;
    unsigned seed = 1;
};

bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return false;
        const char* value = argv[++i];
        if (arg == "--pedal-server")
            options.pedalServer = value;
        else if (arg == "--program-server")
            options.programServer = value;
        else if (arg == "--port")
            options.port = value;
        else if (arg == "--client")
            options.client = value;
        else if (arg == "--noise-after")
            options.noiseAfter = std::atof(value);
        else if (arg == "--noise-for")
            options.noiseFor = std::atof(value);
        else if (arg == "--rate")
            options.rate = std::atof(value);
        else if (arg == "--seed")
            options.seed = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
        else
            return false;
    }
    return !options.pedalServer.empty() && !options.programServer.empty() && !options.port.empty();
}

jack_client_t* openClient(const std::string& name, const std::string& server)
{
    jack_status_t status{};
    jack_client_t* client = jack_client_open(
        name.c_str(), static_cast<jack_options_t>(JackNoStartServer | JackServerName), &status, server.c_str());
    if (!client)
        std::fprintf(stderr, "midi-noise-relay: no client %s on server %s (status 0x%x)\n", name.c_str(),
                     server.c_str(), static_cast<unsigned>(status));
    return client;
}

// One direction's events on their way into a port: whatever the socket holds
// now, written as far as the period's buffer takes them.
class Outbox {
public:
    // Whatever the socket holds now; the last system-exclusive frame of it in `lastSysEx`.
    void fill(int socket, Event* lastSysEx = nullptr)
    {
        unsigned char packet[64 * 1024];
        while (true) {
            const ssize_t size = recv(socket, packet, sizeof packet, MSG_DONTWAIT);
            if (size <= 0)
                return;
            waiting_.emplace_back(packet, packet + size);
            if (lastSysEx && size > 2 && packet[0] == 0xF0)
                *lastSysEx = waiting_.back();
        }
    }
    void push(Event event) { waiting_.push_back(std::move(event)); }
    bool empty() const { return waiting_.empty(); }
    // False once the buffer is full: the rest waits for the next period.
    bool writeOne(void* buffer)
    {
        if (waiting_.empty())
            return false;
        if (jack_midi_event_write(buffer, 0, waiting_.front().data(), waiting_.front().size()) != 0)
            return false;
        waiting_.pop_front();
        return true;
    }

private:
    std::deque<Event> waiting_;
};

void forwardInput(jack_port_t* port, jack_nframes_t frames, int socket)
{
    void* buffer = jack_port_get_buffer(port, frames);
    const jack_nframes_t count = jack_midi_get_event_count(buffer);
    for (jack_nframes_t i = 0; i < count; ++i) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, buffer, i) != 0 || event.size == 0)
            continue;
        send(socket, event.buffer, event.size, MSG_DONTWAIT);
    }
}

// ---- the pedal's side

struct PedalSide {
    int socket = -1;
    jack_port_t* fromPedal = nullptr;
    jack_port_t* toPedal = nullptr;
    Outbox outbox;
    // Until the other side has heard it is up, what the pedal sends goes nowhere.
    std::atomic<bool> up{false};

    static int process(jack_nframes_t frames, void* arg)
    {
        auto* self = static_cast<PedalSide*>(arg);
        if (self->up.load())
            forwardInput(self->fromPedal, frames, self->socket);
        void* out = jack_port_get_buffer(self->toPedal, frames);
        jack_midi_clear_buffer(out);
        self->outbox.fill(self->socket);
        while (self->outbox.writeOne(out)) {
        }
        return 0;
    }
};

// The simulator's port of `flags`' direction named `port`, waited for.
std::string findPort(jack_client_t* client, const std::string& port, unsigned long flags)
{
    for (int attempt = 0; attempt < 300 && !stopping; ++attempt) {
        if (const char** list = jack_get_ports(client, nullptr, JACK_DEFAULT_MIDI_TYPE, flags)) {
            std::string found;
            for (const char** name = list; *name; ++name) {
                const std::string full = *name;
                if (full.size() > port.size() &&
                    full.compare(full.size() - port.size() - 1, std::string::npos, ":" + port) == 0 &&
                    full.rfind("relay-pedal:", 0) != 0)
                    found = full;
            }
            jack_free(list);
            if (!found.empty())
                return found;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
}

int runPedalSide(const Options& options, int socket)
{
    PedalSide side;
    side.socket = socket;
    jack_client_t* client = openClient("relay-pedal", options.pedalServer);
    if (!client)
        return 1;
    side.fromPedal = jack_port_register(client, "from-pedal", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    side.toPedal = jack_port_register(client, "to-pedal", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    jack_set_process_callback(client, &PedalSide::process, &side);
    if (!side.fromPedal || !side.toPedal || jack_activate(client) != 0)
        return 1;
    const std::string pedalOut = findPort(client, options.port, JackPortIsOutput);
    const std::string pedalIn = findPort(client, options.port, JackPortIsInput);
    if (pedalOut.empty() || pedalIn.empty()) {
        std::fprintf(stderr, "midi-noise-relay: no port %s on server %s\n", options.port.c_str(),
                     options.pedalServer.c_str());
        return 1;
    }
    if (jack_connect(client, pedalOut.c_str(), jack_port_name(side.fromPedal)) != 0 ||
        jack_connect(client, jack_port_name(side.toPedal), pedalIn.c_str()) != 0)
        return 1;
    const char up = 'u';
    send(socket, &up, 1, 0);
    side.up = true;
    while (!stopping && getppid() != 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    jack_client_close(client);
    return 0;
}

// ---- the program's side

struct ProgramSide {
    int socket = -1;
    jack_port_t* fromProgram = nullptr; // on CLIENT-in
    jack_port_t* toProgram = nullptr;   // on CLIENT-out
    Outbox outbox;
    jack_nframes_t rate = 48000;
    // Set before the noise starts and read by the cycles.
    std::atomic<std::chrono::steady_clock::time_point> noiseFrom{std::chrono::steady_clock::time_point::max()};
    std::atomic<std::chrono::steady_clock::time_point> noiseUntil{std::chrono::steady_clock::time_point::max()};
    double perSecond = 0;
    std::mt19937 random;
    Event lastSysEx; // the last frame the pedal sent, to cut
    std::atomic<unsigned long> injected{0};
    std::atomic<bool> noisy{false};

    Event noise()
    {
        Event cut = lastSysEx;
        std::uniform_int_distribution<int> kind(0, 3), byte(0, 255);
        switch (kind(random)) {
        case 0: { // random bytes
            Event event(std::uniform_int_distribution<std::size_t>(1, 48)(random));
            for (auto& b : event)
                b = static_cast<unsigned char>(byte(random));
            return event;
        }
        case 1: // a frame cut before its end
            if (cut.size() > 2) {
                cut.resize(std::uniform_int_distribution<std::size_t>(1, cut.size() - 1)(random));
                return cut;
            }
            return {0xF0, 0x00, 0x20};
        case 2: // a frame's end without its start
            if (cut.size() > 2) {
                cut.erase(cut.begin(),
                          cut.begin() + static_cast<std::ptrdiff_t>(
                                            std::uniform_int_distribution<std::size_t>(1, cut.size() - 1)(random)));
                return cut;
            }
            return {0x01, 0xF7};
        default: // a frame of the right shape holding rubbish
        {
            Event event(std::uniform_int_distribution<std::size_t>(3, 64)(random));
            for (auto& b : event)
                b = static_cast<unsigned char>(byte(random) & 0x7F);
            event.front() = 0xF0;
            event.back() = 0xF7;
            return event;
        }
        }
    }

    // CLIENT-in's cycle: what the program sends goes to the pedal.
    static int processIn(jack_nframes_t frames, void* arg)
    {
        auto* self = static_cast<ProgramSide*>(arg);
        forwardInput(self->fromProgram, frames, self->socket);
        return 0;
    }
    // CLIENT-out's cycle: what the pedal sent, with the noise, to the program.
    static int processOut(jack_nframes_t frames, void* arg)
    {
        auto* self = static_cast<ProgramSide*>(arg);
        void* out = jack_port_get_buffer(self->toProgram, frames);
        jack_midi_clear_buffer(out);
        const auto now = std::chrono::steady_clock::now();
        const bool noisy = now >= self->noiseFrom.load() && now < self->noiseUntil.load();
        self->noisy = noisy;
        self->outbox.fill(self->socket, &self->lastSysEx);
        // The chance of one bad event in this period, before the period's
        // messages: between the last one of the period before and them.
        if (noisy) {
            const double chance = self->perSecond * frames / self->rate;
            if (std::uniform_real_distribution<double>(0, 1)(self->random) < chance) {
                Event bad = self->noise();
                if (jack_midi_event_write(out, 0, bad.data(), bad.size()) == 0)
                    ++self->injected;
            }
        }
        while (self->outbox.writeOne(out)) {
        }
        return 0;
    }
};

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: midi-noise-relay --pedal-server A --program-server B --port NAME [--client C] "
                             "[--noise-after S] [--noise-for S] [--rate N] [--seed N]\n");
        return 2;
    }
    signal(SIGINT, onSignal);
    signal(SIGTERM, onSignal);
    int sockets[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, sockets) != 0)
        return 1;
    for (int s : sockets) {
        int size = 4 * 1024 * 1024;
        setsockopt(s, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
        setsockopt(s, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    }
    const pid_t child = fork();
    if (child < 0)
        return 1;
    if (child == 0) {
        close(sockets[0]);
        _exit(runPedalSide(options, sockets[1]));
    }
    close(sockets[1]);
    const int socket = sockets[0];
    char up = 0;
    if (recv(socket, &up, 1, 0) != 1) {
        waitpid(child, nullptr, 0);
        return 1;
    }

    ProgramSide side;
    side.socket = socket;
    side.perSecond = options.rate;
    side.random.seed(options.seed);
    jack_client_t* in = openClient(options.client + "-in", options.programServer);
    jack_client_t* out = openClient(options.client + "-out", options.programServer);
    if (!in || !out)
        return 1;
    side.rate = jack_get_sample_rate(out);
    side.fromProgram = jack_port_register(in, options.port.c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    side.toProgram = jack_port_register(out, options.port.c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    const auto noiseLength = std::chrono::milliseconds(static_cast<long>(options.noiseFor * 1000));
    auto startNoise = [&](std::chrono::steady_clock::time_point from) {
        side.noiseUntil = from + noiseLength;
        side.noiseFrom = from;
    };
    if (options.noiseAfter >= 0)
        startNoise(std::chrono::steady_clock::now() +
                   std::chrono::milliseconds(static_cast<long>(options.noiseAfter * 1000)));
    signal(SIGUSR1, onNoiseSignal);
    jack_set_process_callback(in, &ProgramSide::processIn, &side);
    jack_set_process_callback(out, &ProgramSide::processOut, &side);
    if (!side.fromProgram || !side.toProgram || jack_activate(in) != 0 || jack_activate(out) != 0)
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    bool wasNoisy = false;
    while (!stopping) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (noiseAsked.exchange(false))
            startNoise(std::chrono::steady_clock::now());
        const bool noisy = side.noisy.load();
        if (noisy != wasNoisy) {
            std::printf(noisy ? "noise on\n" : "noise off: %lu bad events\n", side.injected.load());
            std::fflush(stdout);
            wasNoisy = noisy;
        }
    }
    jack_client_close(out);
    jack_client_close(in);
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    return 0;
}
