#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct ProcessRun {
    bool exited = false;
    int status = -1;
    std::string output;
};

// Reads from `fd` into `text` until it holds `wanted` (true), or the writer
// closes its end (true when `wanted` is empty), or `limit` passes (false).
bool readUntil(int fd, std::string& text, const std::string& wanted, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (wanted.empty() || text.find(wanted) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
            return false;
        char buffer[4096];
        const auto n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return wanted.empty();
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

// The application without a display, with folders of its own (removed
// afterwards) and, when given, a settings file with these lines.
struct OrvelOptions {
    std::string settings{};
    std::vector<std::string> environment{};
    // The output after which the signal is sent.
    std::string signalAfter = "Core Started";
};

// Starts the application, sends `signalNumber` once it has printed
// `signalAfter`, and waits for it to end. Its output comes through a pipe.
ProcessRun runOrvel(int signalNumber, const OrvelOptions& options = {})
{
    ProcessRun run;
    const auto base = std::filesystem::temp_directory_path() /
                      ("orvel-process-" + std::to_string(::getpid()) + "-" + std::to_string(signalNumber));
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base / "data");
    std::filesystem::create_directories(base / "config" / "Velmora");
    std::filesystem::create_directories(base / "runtime");
    std::filesystem::permissions(base / "runtime", std::filesystem::perms::owner_all);
    if (!options.settings.empty())
        std::ofstream(base / "config" / "Velmora" / "Orvel.conf") << options.settings;

    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        if (text.starts_with("XDG_DATA_HOME=") || text.starts_with("XDG_CONFIG_HOME=") ||
            text.starts_with("XDG_RUNTIME_DIR=") || text.starts_with("QT_QPA_PLATFORM="))
            continue;
        // A variable the test sets replaces the inherited one.
        const auto replaced = [&text](const std::string& own) {
            return text.starts_with(own.substr(0, own.find('=') + 1));
        };
        if (std::any_of(options.environment.begin(), options.environment.end(), replaced))
            continue;
        env.push_back(text);
    }
    env.push_back("XDG_DATA_HOME=" + (base / "data").string());
    env.push_back("XDG_CONFIG_HOME=" + (base / "config").string());
    env.push_back("XDG_RUNTIME_DIR=" + (base / "runtime").string());
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.insert(env.end(), options.environment.begin(), options.environment.end());
    std::vector<char*> envp;
    for (auto& text : env)
        envp.push_back(text.data());
    envp.push_back(nullptr);

    std::string program = ORVEL_BINARY_PATH;
    char* argv[] = {program.data(), nullptr};

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe";
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        ADD_FAILURE() << "cannot start " << program;
        return run;
    }

    readUntil(fds[0], run.output, options.signalAfter, std::chrono::seconds(30));
    ::kill(pid, signalNumber);
    // The output ends when the program does.
    run.exited = readUntil(fds[0], run.output, "", std::chrono::seconds(15));
    if (!run.exited)
        ::kill(pid, SIGKILL);
    ::waitpid(pid, &run.status, 0);
    close(fds[0]);
    std::filesystem::remove_all(base);
    return run;
}

void expectCleanExit(int signalNumber)
{
    const ProcessRun run = runOrvel(signalNumber);
    ASSERT_TRUE(run.exited) << "still running after the signal " << signalNumber << "\n" << run.output;
    ASSERT_TRUE(WIFEXITED(run.status)) << "ended by a signal\n" << run.output;
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.output;
    EXPECT_NE(run.output.find("Core Started"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Core Stopped"), std::string::npos) << run.output;
}

int occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

} // namespace

TEST(OrvelProcess, RunsHeadlessUntilInterruptedAndExitsCleanly) { expectCleanExit(SIGINT); }

TEST(OrvelProcess, EndsCleanlyOnTerminate) { expectCleanExit(SIGTERM); }

TEST(OrvelProcess, JackWithoutAServerIsOnePlainLineNamingTheSetting)
{
    // In any case; a server name no server runs under.
    const ProcessRun run = runOrvel(SIGTERM, {.settings = "[midi]\napi=JACK\n",
                                              .environment = {"JACK_DEFAULT_SERVER=orvel-test-no-server-here"},
                                              .signalAfter = "No JACK server is running"});
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(occurrences(run.output, "No JACK server is running"), 1) << run.output;
    EXPECT_NE(run.output.find("midi/api in "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Velmora/Orvel.conf"), std::string::npos) << run.output;
    // Neither the libraries' own complaints nor another service.
    EXPECT_EQ(run.output.find("MidiInJack"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Cannot connect to server"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("No ALSA sequencer"), std::string::npos) << run.output;
}

TEST(OrvelProcess, UnknownMidiServiceIsReportedAndOpensNothing)
{
    const ProcessRun run =
        runOrvel(SIGTERM, {.settings = "[midi]\napi=pulse\n", .signalAfter = "No MIDI back end is installed"});
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(occurrences(run.output, "Unknown MIDI service \"pulse\""), 1) << run.output;
    EXPECT_NE(run.output.find("Velmora/Orvel.conf"), std::string::npos) << run.output;
    EXPECT_EQ(occurrences(run.output, "No MIDI back end is installed"), 1) << run.output;
    EXPECT_EQ(run.output.find("No ALSA sequencer"), std::string::npos) << "not taken as ALSA\n" << run.output;
}

namespace {

// Runs the application with `arguments` and no display to its end.
ProcessRun runToExit(std::vector<std::string> arguments)
{
    ProcessRun run;
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        if (!text.starts_with("DISPLAY=") && !text.starts_with("WAYLAND_DISPLAY=") &&
            !text.starts_with("QT_QPA_PLATFORM="))
            env.push_back(text);
    }
    std::vector<char*> envp;
    for (auto& text : env)
        envp.push_back(text.data());
    envp.push_back(nullptr);
    std::string program = ORVEL_BINARY_PATH;
    std::vector<char*> argv{program.data()};
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe";
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        ADD_FAILURE() << "cannot start " << program;
        return run;
    }
    run.exited = readUntil(fds[0], run.output, "", std::chrono::seconds(30));
    if (!run.exited)
        ::kill(pid, SIGKILL);
    ::waitpid(pid, &run.status, 0);
    close(fds[0]);
    return run;
}

} // namespace

TEST(OrvelProcess, HelpAndVersionPrintWithoutADisplayAndUnknownOptionsAreRefused)
{
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string printed;
    } cases[] = {
        {{"--help"}, 0, "Usage: orvel [options]"},
        {{"-h"}, 0, "--version"},
        {{"--version"}, 0, "Orvel "},
        {{"--frobnicate"}, 1, "Unknown option 'frobnicate'"},
    };
    for (const auto& c : cases) {
        const ProcessRun run = runToExit(c.arguments);
        ASSERT_TRUE(run.exited) << c.arguments.front();
        ASSERT_TRUE(WIFEXITED(run.status)) << c.arguments.front() << "\n" << run.output;
        EXPECT_EQ(WEXITSTATUS(run.status), c.status) << c.arguments.front() << "\n" << run.output;
        EXPECT_NE(run.output.find(c.printed), std::string::npos) << run.output;
        // Nothing of the application started.
        EXPECT_EQ(run.output.find("Core Started"), std::string::npos) << run.output;
    }
}
