// The engine's RtMidi back end on JACK against the pedal-sim program.

#include "DeviceManager/MidiDevice/MidiIO.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;
using Message = MidiIO::Message;

bool jackRequired()
{
    const char* value = std::getenv("ORVEL_REQUIRE_JACK");
    return value && std::string(value) == "1";
}

bool jackReachable()
{
    auto input = MidiIO::makeRtMidiBackend(MidiIO::RtMidiApi::Jack)->createInput("Orvel probe", 100);
    if (!input)
        return false;
    bool reported = false;
    input->setErrorCallback([&reported](MidiIO::ErrorType, const std::string&) { reported = true; });
    input->getPortCount();
    return !reported;
}

// The simulator as a child process; ended with SIGTERM (SIGKILL if it hangs) on every path.
class SimProcess {
public:
    explicit SimProcess(const std::vector<std::string>& args)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        std::vector<std::string> all {PEDAL_SIM_PATH};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, PEDAL_SIM_PATH, &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        out_ = fds[0];
    }
    ~SimProcess()
    {
        stop();
        if (out_ >= 0)
            close(out_);
    }

    // True once the program printed its "ready" line within the limit.
    bool waitReady(std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        std::string text;
        while (pid_ > 0 && text.find("ready\n") == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left <= 0ms)
                return false;
            pollfd p {out_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
                return false;
            char buffer[256];
            const auto n = read(out_, buffer, sizeof buffer);
            if (n <= 0)
                return false; // it ended
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return pid_ > 0;
    }

    // The exit status after SIGTERM, or empty when it had to be killed.
    std::optional<int> stop()
    {
        if (pid_ <= 0)
            return status_;
        kill(pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < 500; ++i) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                if (WIFEXITED(status))
                    status_ = WEXITSTATUS(status);
                return status_;
            }
            std::this_thread::sleep_for(10ms);
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return status_;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::optional<int> status_;
};

struct Inbox {
    void add(const Message& m)
    {
        std::lock_guard lock(mutex);
        messages.push_back(m);
        arrived.notify_all();
    }
    std::vector<Message> waitFor(std::size_t count, std::chrono::milliseconds limit)
    {
        std::unique_lock lock(mutex);
        arrived.wait_for(lock, limit, [&] { return messages.size() >= count; });
        return std::exchange(messages, {});
    }
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<Message> messages;
};

std::optional<unsigned> findPort(MidiIO::Port& port, const std::string& name)
{
    for (unsigned i = 0, n = port.getPortCount(); i < n; ++i)
        if (port.getPortName(i).find(name) != std::string::npos)
            return i;
    return std::nullopt;
}

TEST(PedalSimOnJack, AnswersIdentityAndSerialNumberRequests)
{
    if (!jackReachable()) {
        if (jackRequired())
            FAIL() << "no JACK server reachable, and ORVEL_REQUIRE_JACK is 1";
        GTEST_SKIP() << "no JACK server reachable";
    }

    // An interface name of this run's own, so that runs sharing the server stay apart.
    const std::string interfaceName = "orvel-e2e-" + std::to_string(getpid());
    SimProcess sim({"--interface=" + interfaceName, "Osmuth:00:0105:12345A6B7C01", "Parrow:03:9107:0102030405060708"});
    ASSERT_TRUE(sim.waitReady(15s)) << "pedal-sim did not get ready";

    auto backend = MidiIO::makeRtMidiBackend(MidiIO::RtMidiApi::Jack);
    auto in = backend->createInput("Orvel e2e", 100);
    auto out = backend->createOutput("Orvel e2e");
    ASSERT_TRUE(in && out);
    const std::string portName = interfaceName + " MIDI 1";
    const auto inIndex = findPort(*in, portName);
    const auto outIndex = findPort(*out, portName);
    ASSERT_TRUE(inIndex && outIndex) << "no port named " << portName;

    Inbox inbox;
    in->ignoreTypes(false, true, true);
    in->setCallback([&inbox](double, const Message& m) { inbox.add(m); });
    ASSERT_TRUE(in->openPort(*inIndex, "RtMidi Input"));
    ASSERT_TRUE(out->openPort(*outIndex, "RtMidi Output"));

    ASSERT_TRUE(out->sendMessage({0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}));
    EXPECT_EQ(inbox.waitFor(2, 5s),
              (std::vector<Message> {
                  {0xF0, 0x7E, 0x00, 0x06, 0x02, 0x00, 0x01, 0x55, 0x13, 0x00, 0x03, 0x00, 0x30, 0x31, 0x30, 0x35, 0xF7},
                  {0xF0, 0x7E, 0x03, 0x06, 0x02, 0x00, 0x01, 0x55, 0x12, 0x00, 0x01, 0x00, 0x39, 0x31, 0x30, 0x37, 0xF7},
              }));

    ASSERT_TRUE(out->sendMessage({0xF0, 0x00, 0x01, 0x55, 0x13, 0x03, 0x21, 0xF7}));
    EXPECT_EQ(inbox.waitFor(1, 5s),
              (std::vector<Message> {
                  {0xF0, 0x00, 0x01, 0x55, 0x13, 0x03, 0x21, 0x00, 0x12, 0x34, 0x5A, 0x6B, 0x7C, 0x01, 0xF7}}));

    ASSERT_TRUE(out->sendMessage({0xF0, 0x00, 0x01, 0x55, 0x12, 0x01, 0x21, 0xF7}));
    EXPECT_EQ(inbox.waitFor(1, 5s),
              (std::vector<Message> {{0xF0, 0x00, 0x01, 0x55, 0x12, 0x01, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0xF7}}));

    in->cancelCallback();
    in->closePort();
    out->closePort();
    EXPECT_EQ(sim.stop(), std::optional<int>(0));
}

} // namespace
