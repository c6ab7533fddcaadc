#pragma once

// What the JACK end-to-end tests share: whether a JACK server is there and
// required, and the pedal-sim program as a child process.

#include "DeviceManager/MidiDevice/MidiIO.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace e2e {

using namespace std::chrono_literals;

// CI sets ORVEL_REQUIRE_JACK=1: a missing server then fails instead of skipping.
inline bool jackRequired()
{
    const char* value = std::getenv("ORVEL_REQUIRE_JACK");
    return value && std::string(value) == "1";
}

inline bool jackReachable(const std::shared_ptr<MidiIO::Backend>& backend)
{
    auto input = backend->createInput("Orvel probe", 100);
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
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left <= 0ms)
                return false;
            pollfd p{out_, POLLIN, 0};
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

} // namespace e2e
