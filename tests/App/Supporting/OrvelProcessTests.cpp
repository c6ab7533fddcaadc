#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {

struct ProcessRun {
    bool exited = false;
    int status = -1;
    std::string output;
};

std::string readAll(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Starts the application without a display and with folders of its own,
// sends `signalNumber` once the engine has started, and waits for it to end.
ProcessRun runOrvel(int signalNumber)
{
    ProcessRun run;
    const auto base = std::filesystem::temp_directory_path() /
                      ("orvel-process-" + std::to_string(::getpid()) + "-" + std::to_string(signalNumber));
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base / "data");
    std::filesystem::create_directories(base / "config");
    const auto logPath = base / "output.log";

    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        if (text.starts_with("XDG_DATA_HOME=") || text.starts_with("XDG_CONFIG_HOME=") ||
            text.starts_with("QT_QPA_PLATFORM="))
            continue;
        env.push_back(text);
    }
    env.push_back("XDG_DATA_HOME=" + (base / "data").string());
    env.push_back("XDG_CONFIG_HOME=" + (base / "config").string());
    env.push_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> envp;
    for (auto& text : env)
        envp.push_back(text.data());
    envp.push_back(nullptr);

    std::string program = ORVEL_BINARY_PATH;
    char* argv[] = {program.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << program;
        return run;
    }

    const auto startLimit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < startLimit &&
           readAll(logPath).find("Core Started") == std::string::npos && ::waitpid(pid, &run.status, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::kill(pid, signalNumber);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < end) {
        if (::waitpid(pid, &run.status, WNOHANG) == pid) {
            run.exited = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!run.exited) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &run.status, 0);
    }
    run.output = readAll(logPath);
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

} // namespace

TEST(OrvelProcess, RunsHeadlessUntilInterruptedAndExitsCleanly) { expectCleanExit(SIGINT); }

TEST(OrvelProcess, EndsCleanlyOnTerminate) { expectCleanExit(SIGTERM); }
