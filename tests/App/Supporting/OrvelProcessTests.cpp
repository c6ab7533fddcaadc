/*
 * Starts the built application as a child process, without a display, and judges it by its exit
 * status and by the text it writes to a pipe. One runner gives the program folders of its own,
 * waits for a given text, sends a signal and collects the rest; the other starts it with arguments
 * and lets it end by itself. Both drain the pipe to its end before they reap the child, and kill
 * it when the time runs out, so no test waits on a program that hangs.
 */
#include "SpawnSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// `exited` says that the output ended in time, and `status` is the raw value from waitpid: check
// WIFEXITED before reading an exit code from it. Both keep their defaults when the program could
// not be started.
struct ProcessRun {
    bool exited = false;
    int status = -1;
    std::string output;
};

// Reads from `fd` into `text` until it holds `wanted` (true), or the writer
// closes its end (true when `wanted` is empty), or `limit` passes (false).
bool readUntil(int fd, std::string& text, const std::string& wanted, std::chrono::milliseconds limit)
{
    // Fixed once, so that all the reads of one call share the limit instead of each getting its
    // own.
    const auto end = std::chrono::steady_clock::now() + limit;
    // The search covers the whole text, including what earlier calls read. An empty `wanted` would
    // be found at once, so it is tested first and keeps the loop reading to the end of the output.
    while (wanted.empty() || text.find(wanted) == std::string::npos) {
        // A failed read means either the end of the output or the time limit; the clock tells
        // which.
        if (!SpawnSupport::readSome(fd, text, end))
            return wanted.empty() && std::chrono::steady_clock::now() < end;
    }
    return true;
}

// The application without a display, with folders of its own (removed
// afterwards) and, when given, a settings file with these lines.
struct OrvelOptions {
    // Written to the file as it stands; when empty, no settings file is created.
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
    // Runs with the same signal in one test process share this path, so they must follow one
    // another; what an earlier run left is cleared first.
    const auto base = std::filesystem::temp_directory_path() /
                      ("orvel-process-" + std::to_string(::getpid()) + "-" + std::to_string(signalNumber));
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base / "data");
    std::filesystem::create_directories(base / "config" / "Velmora");
    std::filesystem::create_directories(base / "runtime");
    // The XDG convention wants the runtime directory open to its owner alone.
    std::filesystem::permissions(base / "runtime", std::filesystem::perms::owner_all);
    if (!options.settings.empty())
        std::ofstream(base / "config" / "Velmora" / "Orvel.conf") << options.settings;

    std::vector<std::string> env = SpawnSupport::environmentWithout(
        {"XDG_DATA_HOME=", "XDG_CONFIG_HOME=", "XDG_RUNTIME_DIR=", "QT_QPA_PLATFORM="});
    // A variable the test sets replaces the inherited one.
    std::erase_if(env, [&](const std::string& text) {
        return std::any_of(options.environment.begin(), options.environment.end(), [&text](const std::string& own) {
            // The prefix keeps its '=': "JACK_DEFAULT_SERVER=x" gives the first 20 characters, so
            // a longer name that starts the same stays. Every entry needs a '=', since without one
            // the prefix is empty and matches every variable.
            return text.starts_with(own.substr(0, own.find('=') + 1));
        });
    });
    env.push_back("XDG_DATA_HOME=" + (base / "data").string());
    env.push_back("XDG_CONFIG_HOME=" + (base / "config").string());
    env.push_back("XDG_RUNTIME_DIR=" + (base / "runtime").string());
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.insert(env.end(), options.environment.begin(), options.environment.end());

    const auto process = SpawnSupport::spawn(ORVEL_BINARY_PATH, {}, env);
    if (!process.started()) {
        ADD_FAILURE() << "cannot start " << ORVEL_BINARY_PATH;
        return run;
    }
    const pid_t pid = process.pid;
    const int output = process.output;

    // The result is not checked: the signal goes out even if the text never came, and the tests
    // find out from the output. The child is not yet reaped, so its pid still belongs to it even
    // if it has ended.
    readUntil(output, run.output, options.signalAfter, std::chrono::seconds(30));
    ::kill(pid, signalNumber);
    // The output ends when the program does.
    run.exited = readUntil(output, run.output, "", std::chrono::seconds(15));
    // Without this the waitpid below, which has no limit, could block for good.
    if (!run.exited)
        ::kill(pid, SIGKILL);
    ::waitpid(pid, &run.status, 0);
    close(output);
    std::filesystem::remove_all(base);
    return run;
}

void expectCleanExit(int signalNumber)
{
    const ProcessRun run = runOrvel(signalNumber);
    ASSERT_TRUE(run.exited) << "still running after the signal " << signalNumber << "\n" << run.output;
    // A program that does not handle the signal is ended by it and fails here, before its exit
    // code is read.
    ASSERT_TRUE(WIFEXITED(run.status)) << "ended by a signal\n" << run.output;
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.output;
    EXPECT_NE(run.output.find("Core Started"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Core Stopped"), std::string::npos) << run.output;
}

int occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    // Continues behind each match, so "aa" counts twice in "aaaa". `part` must not be empty, or
    // the search would never advance.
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
    // Counted over the output up to the program's end, so a repeat during shutdown would show too.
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

// Runs the application with `arguments`, no display and the `added`
// variables to its end.
ProcessRun runToExit(std::vector<std::string> arguments, const std::vector<std::string>& added = {})
{
    ProcessRun run;
    // No platform is put back in place of the removed variables, unlike in `runOrvel`, so the
    // program sees no display unless `added` names one.
    auto environment = SpawnSupport::environmentWithout({"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="});
    environment.insert(environment.end(), added.begin(), added.end());
    const auto process = SpawnSupport::spawn(ORVEL_BINARY_PATH, std::move(arguments), environment);
    if (!process.started()) {
        ADD_FAILURE() << "cannot start " << ORVEL_BINARY_PATH;
        return run;
    }
    const pid_t pid = process.pid;
    const int output = process.output;
    run.exited = readUntil(output, run.output, "", std::chrono::seconds(30));
    if (!run.exited)
        ::kill(pid, SIGKILL);
    ::waitpid(pid, &run.status, 0);
    close(output);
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
        // A failed ASSERT leaves the whole test, so the remaining cases are not run.
        ASSERT_TRUE(run.exited) << c.arguments.front();
        ASSERT_TRUE(WIFEXITED(run.status)) << c.arguments.front() << "\n" << run.output;
        EXPECT_EQ(WEXITSTATUS(run.status), c.status) << c.arguments.front() << "\n" << run.output;
        EXPECT_NE(run.output.find(c.printed), std::string::npos) << run.output;
        // Nothing of the application started.
        EXPECT_EQ(run.output.find("Core Started"), std::string::npos) << run.output;
    }
}

TEST(OrvelProcess, WithoutADisplayItSaysSoInOneLineAndEndsWithOne)
{
    // No display variable at all, and one set but empty.
    for (const std::vector<std::string>& added : {std::vector<std::string>{}, std::vector<std::string>{"DISPLAY="}}) {
        const ProcessRun run = runToExit({}, added);
        ASSERT_TRUE(run.exited) << run.output;
        ASSERT_TRUE(WIFEXITED(run.status)) << "ended by a signal\n" << run.output;
        EXPECT_EQ(WEXITSTATUS(run.status), 1) << run.output;
        // Compared as a whole, so any further line in the output fails the test.
        EXPECT_EQ(run.output, "Orvel: needs a display to open its window, and none of DISPLAY, WAYLAND_DISPLAY and "
                              "QT_QPA_PLATFORM is set\n");
    }
}
