#pragma once
// Starting the real application from a test, its output read through a pipe.

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <initializer_list>
#include <poll.h>
#include <regex>
#include <spawn.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace SpawnSupport {

// The inherited environment without the variables that start with any of `dropped`.
inline std::vector<std::string> environmentWithout(std::initializer_list<const char*> dropped)
{
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        bool keep = true;
        for (const char* prefix : dropped)
            keep = keep && !text.starts_with(prefix);
        if (keep)
            env.push_back(text);
    }
    return env;
}

struct Spawned {
    pid_t pid = -1;
    // Standard output and error of the program; -1 when it did not start.
    int output = -1;
    bool started() const { return pid > 0; }
};

// Starts `program` with the arguments (after its own name) and exactly this environment.
inline Spawned spawn(std::string program, std::vector<std::string> arguments, std::vector<std::string> environment)
{
    std::vector<char*> argv{program.data()};
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& text : environment)
        envp.push_back(text.data());
    envp.push_back(nullptr);

    Spawned spawned;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return spawned;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (failed != 0) {
        close(fds[0]);
        return spawned;
    }
    spawned.pid = pid;
    spawned.output = fds[0];
    return spawned;
}

// Appends what `fd` has to `text`, waiting until `end`; false once the
// writer closed its end or the time is up.
inline bool readSome(int fd, std::string& text, std::chrono::steady_clock::time_point end)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0)
        return false;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
        return false;
    char buffer[4096];
    const auto n = read(fd, buffer, sizeof buffer);
    if (n <= 0)
        return false;
    text.append(buffer, static_cast<std::size_t>(n));
    return true;
}

// What a command printed on its output and its errors.
inline std::string run(const std::string& command)
{
    std::string printed;
    if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        while (const auto n = std::fread(buffer, 1, sizeof buffer, pipe))
            printed.append(buffer, n);
        ::pclose(pipe);
    }
    return printed;
}

// The ids of the mapped windows of process `pid` whose name matches the
// regular expression `name` (any name when it is empty), once there is one;
// none if there is none within `limit`. The search walks the display's whole
// window tree, and a window that goes away under it (a menu that closes, a
// tooltip) ends xdotool with an X error and no ids, so it is asked again.
// Only whole lines of digits are ids: an error's text holds numbers too.
inline std::vector<std::string> visibleWindowsOf(pid_t pid, const std::string& name = {},
                                                 std::chrono::seconds limit = std::chrono::seconds(60))
{
    const std::string search = "timeout " + std::to_string(limit.count()) +
                               " xdotool search --sync --all --onlyvisible --pid " + std::to_string(pid) +
                               (name.empty() ? std::string() : " --name '" + name + "'");
    const auto end = std::chrono::steady_clock::now() + limit;
    std::vector<std::string> ids;
    while (ids.empty() && std::chrono::steady_clock::now() < end) {
        std::istringstream lines(run("{ " + search + " 2>/dev/null; }"));
        for (std::string line; std::getline(lines, line);) {
            if (std::regex_match(line, std::regex(R"(\d+)")))
                ids.push_back(line);
        }
    }
    return ids;
}

} // namespace SpawnSupport
