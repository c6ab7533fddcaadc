#pragma once

// What the JACK end-to-end tests share: a JACK server of their own (never one
// that is already running, which may be a user's music session), whether JACK
// is required, and the pedal-sim program as a child process.

#include "DeviceManager/MidiDevice/MidiIO.h"
#include "DeviceManager/MidiComand.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "DeviceManager/MidiDevice/MidiPort.h"

#include "../Support/HangNotes.h"

#include <jack/jack.h>

#include <functional>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <dirent.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <future>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace e2e {

using namespace std::chrono_literals;

// JACK keeps everything its servers and clients share in /dev/shm, under
// names that not all hold the server's name: the registry of servers (eight
// places) and of memory segments, the metadata store, and each client's
// notification socket, named after the client alone. Two programs that open a
// client of one name at once, each on its own server, bind the same socket
// path: the later one unlinks the earlier one's socket, so a server then
// finds no socket to notify its new client, or reaches the other program's,
// and the client open fails. A test program therefore gives itself a
// /dev/shm of its own, an empty tmpfs in a mount namespace of its own, before
// any thread or JACK client starts; its servers and the programs it starts
// (jackd, pedal-sim) inherit it, and nothing of theirs meets another
// program's. Without the rights to do so (no user namespaces) the shared
// /dev/shm stays, and the names of the servers keep them apart as before.
class PrivateShm {
public:
    // Empty when the program has a /dev/shm of its own, else why not.
    static const std::string& failure()
    {
        static const std::string why = enter();
        return why;
    }

private:
    static bool singleThreaded()
    {
        DIR* tasks = ::opendir("/proc/self/task");
        if (!tasks)
            return false;
        int count = 0;
        while (const dirent* entry = ::readdir(tasks))
            if (entry->d_name[0] != '.')
                ++count;
        ::closedir(tasks);
        return count == 1;
    }
    static bool writeFile(const char* path, const std::string& text)
    {
        const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::close(fd);
        return written;
    }
    static std::string fault(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

    static std::string enter()
    {
        // A mount namespace is a thread's: one entered beside other threads
        // would hold this thread and those it starts only.
        if (!singleThreaded())
            return "the program already runs several threads";
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        if (::geteuid() == 0) {
            if (::unshare(CLONE_NEWNS) != 0)
                return fault("unshare");
        } else {
            // A user namespace of its own, under the same user and group,
            // gives the rights to mount in it.
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
                return fault("unshare");
            if (!writeFile("/proc/self/setgroups", "deny") ||
                !writeFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
                !writeFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1"))
                return fault("mapping the user");
        }
        // Nothing mounted here may reach the namespace it came from: no
        // tmpfs over anyone else's /dev/shm.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return fault("making the mounts private");
        if (::mount("orvel-test-shm", "/dev/shm", "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777") != 0)
            return fault("mounting /dev/shm");
        return {};
    }
};

// Entered when the program starts, while it has a single thread.
[[maybe_unused]] inline const bool privateShmEntered = [] {
    if (!PrivateShm::failure().empty())
        std::cerr << "The JACK servers of this program share /dev/shm with every other program ("
                  << PrivateShm::failure() << ")\n";
    return PrivateShm::failure().empty();
}();

// CI sets ORVEL_REQUIRE_JACK=1: a missing server (or jackd program) then fails instead of skipping.
inline bool jackRequired()
{
    const char* value = std::getenv("ORVEL_REQUIRE_JACK");
    return value && std::string(value) == "1";
}

// True when the back end can open a client on the server the process uses.
inline bool jackReachable(const std::shared_ptr<MidiIO::Backend>& backend)
{
    return backend->createInput("Orvel probe", 100) != nullptr;
}

// Declares `name` as the JACK back end of the test, or ends the test: a skip
// without a reachable server, a failure when ORVEL_REQUIRE_JACK asks for one.
#define E2E_JACK_BACKEND_OR_SKIP(name)                                                                                 \
    auto name = MidiIO::makeRtMidiBackend(MidiIO::RtMidiApi::Jack);                                                    \
    if (!e2e::jackReachable(name)) {                                                                                   \
        if (e2e::jackRequired())                                                                                       \
            FAIL() << "no JACK server reachable, and ORVEL_REQUIRE_JACK is 1";                                         \
        GTEST_SKIP() << "no JACK server reachable";                                                                    \
    }

// For a test that starts a JACK server of its own (`server` is the
// PrivateJackServer): fails it when ORVEL_REQUIRE_JACK is 1 and skips it
// otherwise, with what the server printed, if that server did not start.
#define E2E_PRIVATE_JACK_STARTED_OR_SKIP(server)                                                                       \
    do {                                                                                                               \
        if (!(server).started()) {                                                                                     \
            if (e2e::jackRequired())                                                                                   \
                FAIL() << "no private JACK server could be started, and ORVEL_REQUIRE_JACK is 1\n"                     \
                       << (server).output();                                                                           \
            GTEST_SKIP() << "no JACK server could be started\n" << (server).output();                                  \
        }                                                                                                              \
    } while (false)

// The engine's input routing of system-exclusive frames, for ports opened by a test.
inline void routeSysEx(MidiInPort& port, MidiIO::Bytes message, double)
{
    if (!message.empty() && message[0] == 0xF0 && !port.isEchoCommand(message))
        port.push(std::vector<unsigned char>(message.begin(), message.end()));
}

// Both sides of the ports whose names hold `name`, as the back end lists them.
struct PortPair {
    std::string inName, outName;
    int inIndex = -1, outIndex = -1;
};
inline std::optional<PortPair> findPortPair(MidiIO::Backend& backend, const std::string& name)
{
    auto find = [&](MidiIO::Port& port, std::string& fullName) {
        for (unsigned i = 0, n = port.getPortCount(); i < n; ++i) {
            fullName = port.getPortName(i);
            if (fullName.find(name) != std::string::npos)
                return static_cast<int>(i);
        }
        return -1;
    };
    auto probeIn = backend.createInput("Orvel e2e probe", 100);
    auto probeOut = backend.createOutput("Orvel e2e probe");
    if (!probeIn || !probeOut)
        return std::nullopt;
    PortPair pair;
    pair.inIndex = find(*probeIn, pair.inName);
    pair.outIndex = find(*probeOut, pair.outName);
    if (pair.inIndex < 0 || pair.outIndex < 0)
        return std::nullopt;
    return pair;
}

// A pedal connection on the simulator's port pair whose name holds `name`:
// both ports opened, the input handing system-exclusive frames on, and the
// connection registered on both. Empty when a port is missing or cannot open.
struct SimConnection {
    std::shared_ptr<MidiInPort> in;
    std::shared_ptr<MidiOutPort> out;
    std::shared_ptr<MidiDevice> device;

    // Takes the connection off its ports and lets the three go.
    void release()
    {
        if (in) {
            in->disconnected();
            in->removeDevice(device);
        }
        if (out)
            out->removeDevice(device);
        device.reset();
        in.reset();
        out.reset();
    }
};
inline std::optional<SimConnection> connectToSim(MidiIO::Backend& backend, const std::string& name,
                                                 std::uint16_t fidpid,
                                                 std::optional<DC::Version> version = std::nullopt)
{
    const auto ports = findPortPair(backend, name);
    if (!ports)
        return std::nullopt;
    SimConnection link;
    link.in = std::make_shared<MidiInPort>(PortAddress(ports->inName, ports->inIndex));
    link.out = MidiOutPort::makePort(PortAddress(ports->outName, ports->outIndex));
    if (!link.out || !link.in->registerCallback(&routeSysEx))
        return std::nullopt;
    link.device = std::make_shared<MidiDevice>(link.out, link.in);
    link.device->setFidpid(fidpid);
    if (version)
        link.device->version(*version);
    link.in->connect(link.device);
    link.out->connect(link.device);
    return link;
}

// Collects the replies a command's callback gets; wait() gives the first.
struct Reply {
    MidiCommand::Callback callback()
    {
        return [this](std::shared_ptr<MidiCommand> reply) {
            std::lock_guard lock(mutex);
            replies.push_back(std::move(reply));
            done.notify_all();
        };
    }
    std::optional<std::shared_ptr<MidiCommand>> wait()
    {
        std::unique_lock lock(mutex);
        if (!done.wait_for(lock, 5s, [&] { return !replies.empty(); }))
            return std::nullopt;
        return replies.front();
    }
    std::mutex mutex;
    std::condition_variable done;
    std::vector<std::shared_ptr<MidiCommand>> replies;
};

// The bytes of a text as the simulator's trace prints them (" 4C 45 ...").
inline std::string traced(const std::string& text)
{
    static const char* const digits = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : text) {
        out += ' ';
        out += digits[c >> 4];
        out += digits[c & 0x0F];
    }
    return out;
}

// What a child process prints, read as it prints it by a thread of its own:
// a child that filled its output pipe while the test was busy elsewhere would
// stop. Keeps the first `limit` bytes.
class ChildOutput {
public:
    ChildOutput() = default;
    ~ChildOutput() { join(); }
    ChildOutput(const ChildOutput&) = delete;
    ChildOutput& operator=(const ChildOutput&) = delete;

    // Reads the pipe's end `fd` until the child closed it, then closes it.
    void start(int fd, std::size_t limit = std::string::npos)
    {
        join();
        {
            std::lock_guard lock(mutex_);
            printed_.clear();
            ended_ = false;
        }
        reader_ = std::thread([this, fd, limit] { readUntilEnd(fd, limit); });
    }
    // True once what was printed so far satisfies `done`, within the limit;
    // false as well once the output ended without.
    bool waitFor(const std::function<bool(const std::string&)>& done, std::chrono::milliseconds limit)
    {
        std::unique_lock lock(mutex_);
        const bool met = changed_.wait_for(lock, limit, [&] { return ended_ || done(printed_); });
        return met && done(printed_);
    }
    // True once the output ended (the child ended, or closed it), within the limit.
    bool waitForEnd(std::chrono::milliseconds limit) const
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [this] { return ended_; });
    }
    std::string text() const
    {
        std::lock_guard lock(mutex_);
        return printed_;
    }
    // Waits for the end of the output; a killed child's pipe closes with it.
    void join()
    {
        if (reader_.joinable())
            reader_.join();
    }

private:
    void readUntilEnd(int fd, std::size_t limit)
    {
        char buffer[4096];
        for (;;) {
            const auto n = read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            std::lock_guard lock(mutex_);
            if (n <= 0) {
                ended_ = true;
                changed_.notify_all();
                break;
            }
            printed_.append(buffer, std::min(static_cast<std::size_t>(n), limit - std::min(limit, printed_.size())));
            changed_.notify_all();
        }
        close(fd);
    }

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::string printed_;
    bool ended_ = true;
    std::thread reader_;
};

// A silent JACK server (dummy driver, no real-time) under a name no other
// running server has, made the process's default server through
// JACK_DEFAULT_SERVER, so that every client of the test, and the simulator it
// starts, uses it. The name is set even when no server could be started, so no
// test ever reaches another server. The server ends with the object, or with
// the test process should it die first; it leaves no file behind. A second
// server of the same process takes a suffix, and the default server goes back
// to the first when it ends.
//
// JACK lists its servers in a registry of eight places, and gives back the
// place of a server that died without ending (killed outright) only when a
// server of the same name starts. The names therefore come from a small pool,
// the first one no live server holds, so that such places are taken back
// rather than lost for good. In a program's own /dev/shm (PrivateShm) the
// registry is the program's alone; the pool still keeps the servers of
// programs without one apart.
//
// The server is synchronous: each cycle waits for every client to have run,
// as a USB link delivers every message; otherwise a client the loaded machine
// runs late misses the cycle and the MIDI events it carried are gone. The
// client time-out is generous by default, as a loaded machine may take seconds
// to serve a new client; a cycle waits up to ten times it for a client that
// was killed, so a test that kills one takes a shorter one.
//
// A message waits for the next cycle on its way out of a client and is
// delivered in it, so each exchange with the simulator costs a cycle or two:
// the period is shorter than the driver's default 21 ms. A shorter one still
// (256 frames) lost the simulator's replies on a loaded machine: a cycle's
// MIDI buffer holds what a port sends in that cycle, and a late cycle has
// several replies to carry. What the server prints is read for as long
// as it runs: on a loaded machine it reports late cycles, and a server whose
// output pipe filled would stop serving.
class PrivateJackServer {
public:
    // Frames per cycle of the dummy driver (at its 48 kHz).
    static constexpr int kPeriodFrames = 512;
    // 48 frames: a 1 ms period, the frame of USB-MIDI.
    static constexpr int kOneMsPeriodFrames = 48;
    // For the support's own test: the next server started is stopped once it
    // serves, as a server whose driver ends no cycle looks to its clients.
    static inline std::atomic<bool> stopNextStartForTest{false};

    explicit PrivateJackServer(const std::string& suffix = "", int clientTimeoutMs = 20000,
                               int periodFrames = kPeriodFrames)
        : periodFrames_(periodFrames)
    {
        if (const char* previous = std::getenv("JACK_DEFAULT_SERVER"))
            previous_ = previous;
        for (int k = 0; k < kNames && !started_; ++k) {
            name_ = "orvel-test-" + std::to_string(k) + suffix;
            // The name's lock keeps two test programs from taking one name
            // at once. The server shares it (start()) and holds it until it
            // has ended: a test program that dies (killed at its time-out,
            // aborted by a sanitizer) leaves its server to end by the signal
            // it then gets, and the name stays taken until it has.
            if (!lockName())
                continue;
            if (serving()) {
                unlockName();
                continue; // a server of a program that has just ended
            }
            ::setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
            const bool goOn = start(clientTimeoutMs);
            if (!started_)
                unlockName();
            if (!goOn)
                break;
        }
        if (!started_) {
            name_ = "orvel-test-none-" + std::to_string(getpid()) + suffix;
            ::setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
        }
        note_.emplace([this] { return report(); });
    }
    ~PrivateJackServer()
    {
        note_.reset();
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            // Killed outright it would keep its registry place (above).
            if (!output_.waitForEnd(30s))
                kill(pid_, SIGKILL);
            reap();
        }
        unlockName();
        if (previous_.empty())
            ::unsetenv("JACK_DEFAULT_SERVER");
        else
            ::setenv("JACK_DEFAULT_SERVER", previous_.c_str(), 1);
    }
    PrivateJackServer(const PrivateJackServer&) = delete;
    PrivateJackServer& operator=(const PrivateJackServer&) = delete;

    const std::string& name() const { return name_; }
    // False when jackd is missing or did not come up.
    bool started() const { return started_; }
    // What jackd printed so far (its start-up lines, or why it failed), up
    // to the first kKeptOutput bytes.
    std::string output() const { return output_.text(); }
    // Whether the server still runs (it should, as long as the object
    // lives), and what it printed: for a test that failed on JACK.
    std::string report() const
    {
        std::string text = "JACK server " + name_;
        if (!started_)
            text += " never started";
        else if (output_.waitForEnd(0ms))
            text += " (pid " + std::to_string(pid_) + ") has ended";
        else
            text += " (pid " + std::to_string(pid_) + ") is running";
        const std::string printed = output();
        text += printed.empty() ? ", and printed nothing\n" : "; it printed:\n" + printed;
        if (!printed.empty() && printed.back() != '\n')
            text += '\n';
        return text;
    }

private:
    static constexpr int kNames = 8;
    static constexpr std::size_t kKeptOutput = 64 * 1024;

    bool lockName()
    {
        const std::string path = "/dev/shm/orvel-test-jack-" + name_ + ".lock";
        lock_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lock_ >= 0 && ::flock(lock_, LOCK_EX | LOCK_NB) == 0)
            return true;
        unlockName();
        return false;
    }
    void unlockName()
    {
        if (lock_ >= 0)
            ::close(lock_);
        lock_ = -1;
    }

    std::string socketPath() const { return "/dev/shm/jack_" + name_ + "_" + std::to_string(getuid()) + "_0"; }
    // True when a live server answers on the name's request socket.
    bool serving() const
    {
        const std::string path = socketPath();
        sockaddr_un address{};
        if (path.size() >= sizeof address.sun_path)
            return false;
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, path.size());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        const bool answered = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return answered;
    }
    // Starts jackd under the current name. True when it serves, or when it
    // ended at once (the name was taken meanwhile: the next one is tried);
    // false when no server can be had at all.
    bool start(int clientTimeoutMs)
    {
        const std::string timeout = std::to_string(clientTimeoutMs);
        const std::string period = std::to_string(periodFrames_);
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            return false;
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            // Ends with the test process.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent)
                _exit(127);
            dup2(fds[1], STDOUT_FILENO);
            dup2(fds[1], STDERR_FILENO);
            // The server holds the name's lock too, until it has ended.
            fcntl(lock_, F_SETFD, 0);
            execlp("jackd", "jackd", "-S", "-n", name_.c_str(), "-t", timeout.c_str(), "--no-realtime", "-d", "dummy",
                   "-r", "48000", "-p", period.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (pid_ < 0) {
            pid_ = -1;
            close(fds[0]);
            return false;
        }
        output_.start(fds[0], kKeptOutput);
        // A loaded machine may take many seconds to start it; a missing or
        // failing jackd ends at once, and so does the wait.
        started_ = waitUntilServing(60s);
        if (started_ && !output_.waitForEnd(0ms)) {
            if (stopNextStartForTest.exchange(false))
                kill(pid_, SIGSTOP);
            if (runsCycles(20s))
                return true;
            // It answers requests, but its driver ends no cycle: every client
            // of the test would wait on it (the next name is tried).
            std::cerr << "JACK server " << name_ << " ran no cycles after its start; starting another. It printed:\n"
                      << output_.text() << std::endl;
            kill(pid_, SIGKILL);
            reap();
            started_ = false;
            return true;
        }
        // Never served: a jackd that ended lost the name to another server
        // (the next name is tried); one still running after the wait is let go.
        const bool ended = output_.waitForEnd(0ms);
        started_ = false;
        if (!ended)
            kill(pid_, SIGKILL);
        const int status = reap();
        // 127: there is no jackd program at all.
        return ended && !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
    }

    // Whether a client of the support's own sees the server's cycles within
    // `limit`. Now and then, on a loaded machine, a synchronous server that has
    // just started serves requests while its driver waits on a cycle that
    // never ends. Activating a client waits on such a server for ten times the
    // client time-out, so the check runs on a thread of its own and is let go
    // with the server.
    bool runsCycles(std::chrono::milliseconds limit)
    {
        struct Check {
            std::atomic<int> cycles{0};
            std::promise<void> ran;
            std::mutex mutex;
            std::condition_variable over;
            bool done = false; // guarded by mutex
        };
        const auto check = std::make_shared<Check>();
        std::future<void> ran = check->ran.get_future();
        std::thread client([check] {
            jack_client_t* probe = jack_client_open("orvel-test-cycles", JackNoStartServer, nullptr);
            if (!probe)
                return;
            jack_set_process_callback(
                probe,
                [](jack_nframes_t, void* arg) {
                    auto* c = static_cast<Check*>(arg);
                    if (++c->cycles == 3)
                        c->ran.set_value();
                    return 0;
                },
                check.get());
            jack_activate(probe);
            {
                std::unique_lock lock(check->mutex);
                check->over.wait(lock, [&] { return check->done; });
            }
            jack_client_close(probe);
        });
        const bool cycled = ran.wait_for(limit) == std::future_status::ready;
        if (!cycled)
            kill(pid_, SIGKILL); // a client call waiting on the server then returns
        {
            std::lock_guard lock(check->mutex);
            check->done = true;
        }
        check->over.notify_all();
        client.join();
        return cycled;
    }

    // jackd prints no line once it serves; its request socket shows it does.
    bool waitUntilServing(std::chrono::milliseconds limit)
    {
        const std::string socket = socketPath();
        const auto end = std::chrono::steady_clock::now() + limit;
        struct stat info {};
        for (;;) {
            if (stat(socket.c_str(), &info) == 0 && jackReachable(MidiIO::makeRtMidiBackend(MidiIO::RtMidiApi::Jack)))
                return true;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left <= 0ms)
                return false;
            // Wakes on jackd's end, else looks again soon.
            if (output_.waitForEnd(std::min<std::chrono::milliseconds>(left, 20ms)))
                return false;
        }
    }

    // Waits for the ended jackd and the end of its output; its exit status.
    int reap()
    {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        output_.join();
        return status;
    }

    int periodFrames_;
    std::string name_;
    std::string previous_;
    int lock_ = -1;
    pid_t pid_ = -1;
    bool started_ = false;
    ChildOutput output_;
    // A hung test's report says what the server printed: a server that waits
    // on a client it lost holds every other client's requests. Made once the
    // server is settled, let go first.
    std::optional<HangNotes::Note> note_;
};

// The simulator as a child process; ended with SIGTERM (SIGKILL if it hangs) on
// every path. A thread of its own reads what it prints as it prints it: a
// tracing simulator writes a line for every message it takes, and one that
// filled its pipe while a test was busy elsewhere would stop answering.
class SimProcess {
public:
    explicit SimProcess(const std::vector<std::string>& args)
    {
        int fds[2];
        int input[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            return;
        if (pipe2(input, O_CLOEXEC) != 0) {
            close(fds[0]);
            close(fds[1]);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        std::vector<std::string> all{PEDAL_SIM_PATH};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, PEDAL_SIM_PATH, &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        close(input[0]);
        input_ = input[1];
        if (pid_ <= 0) {
            close(fds[0]);
            return;
        }
        output_.start(fds[0]);
    }
    ~SimProcess() { stop(); }
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // True once the program printed its "ready" line within the limit.
    bool waitReady(std::chrono::milliseconds limit)
    {
        return waitForOutput([](const std::string& text) { return text.find("ready\n") != std::string::npos; }, limit);
    }

    // True once what the program printed so far satisfies `done`, within the
    // limit; false as well once it ended without.
    bool waitForOutput(const std::function<bool(const std::string&)>& done, std::chrono::milliseconds limit)
    {
        return output_.waitFor(done, limit) && pid_ > 0;
    }
    // What the program printed so far.
    std::string output() const { return output_.text(); }
    // Writes a line to the program's standard input; false when it is not running.
    bool writeLine(const std::string& line)
    {
        // A program that ended closed its end: the write fails instead of ending the test.
        static const bool pipeSignalIgnored = (::signal(SIGPIPE, SIG_IGN), true);
        (void)pipeSignalIgnored;
        std::lock_guard lock(inputMutex_);
        const std::string text = line + "\n";
        std::size_t done = 0;
        while (pid_ > 0 && input_ >= 0 && done < text.size()) {
            const auto n = ::write(input_, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += static_cast<std::size_t>(n);
        }
        return pid_ > 0 && done == text.size();
    }
    // Sends the signal to the program; false when it is not running.
    bool signal(int number) const { return pid_ > 0 && kill(pid_, number) == 0; }

    // The exit status after SIGTERM, or empty when it had to be killed.
    std::optional<int> stop()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            // Its output ends when it does.
            const auto asked = std::chrono::steady_clock::now();
            const bool ended = output_.waitForEnd(5s);
            if (!ended)
                kill(pid_, SIGKILL);
            const auto took =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked);
            if (!ended || took > 1s)
                std::cerr << "pedal-sim " << (ended ? "ended " : "was killed ") << took.count()
                          << " ms after SIGTERM\n";
            int status = 0;
            waitpid(pid_, &status, 0);
            pid_ = -1;
            if (ended && WIFEXITED(status))
                status_ = WEXITSTATUS(status);
        }
        output_.join();
        {
            std::lock_guard lock(inputMutex_);
            if (input_ >= 0)
                close(input_);
            input_ = -1;
        }
        return status_;
    }

private:
    pid_t pid_ = -1;
    std::mutex inputMutex_;
    int input_ = -1; // the program's standard input
    std::optional<int> status_;
    ChildOutput output_;
};

} // namespace e2e
