/*
 * Checks how copies of the program notice each other through a shared runtime folder. The first
 * two tests start real processes of a probe program, drive them through arguments, standard input
 * and SIGKILL, and judge them by the words they print and their exit status. A test first waits
 * for "listening" before it starts a second copy, since otherwise the two would race for the lock.
 * The last test builds guards inside the test process and replaces the updater count with a
 * lambda.
 */
#include "SystemLayer/InstanceGuard.h"
#include "StoreTestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// The limit for one wait. It is used up only when something fails, so a generous value costs
// passing runs nothing.
constexpr auto patience = std::chrono::seconds(30);

// One running copy of the probe program, with its own runtime folder, its
// standard input held open by the test and its output read through a pipe.
class Probe {
public:
    // Builds the environment and arguments, then starts the program with its standard input and
    // output on pipes. The string vectors are filled completely before pointers into them are
    // taken, because growing a vector moves its strings. When starting fails, the failure is
    // recorded and pid stays -1, which the other methods take as "no process".
    Probe(const std::string& runtimeFolder, std::vector<std::string> arguments = {})
    {
        std::vector<std::string> env;
        // The inherited value is left out, as two entries of the same name would leave it open
        // which one the probe reads.
        for (char** entry = environ; *entry; ++entry)
            if (!std::string(*entry).starts_with("XDG_RUNTIME_DIR="))
                env.emplace_back(*entry);
        env.push_back("XDG_RUNTIME_DIR=" + runtimeFolder);
        std::vector<char*> envp;
        for (auto& text : env)
            envp.push_back(text.data());
        envp.push_back(nullptr);

        std::string program = INSTANCE_GUARD_PROBE_PATH;
        arguments.insert(arguments.begin(), program);
        std::vector<char*> argv;
        for (auto& text : arguments)
            argv.push_back(text.data());
        argv.push_back(nullptr);

        int out[2];
        int in[2];
        // Close-on-exec keeps the raw pipe ends out of this and later probes; the copies made by
        // dup2 as 0 and 1 do not carry the flag. A stray copy of the input's write end would keep
        // a probe from seeing its input end.
        if (pipe2(out, O_CLOEXEC) != 0 || pipe2(in, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "no pipe";
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
            ADD_FAILURE() << "cannot start " << program;
            pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        // The parent gives up the child's ends. If it kept out[1], reading would never report the
        // end of the output and waitForExit would run into its limit.
        close(out[1]);
        close(in[0]);
        output = out[0];
        input = in[1];
    }
    ~Probe()
    {
        // The check matters because kill with -1 addresses every process the user may signal.
        // Reaping afterwards leaves no zombie behind.
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        closeInput();
        if (output >= 0)
            close(output);
    }

    // Waits until the output holds `wanted` `times` times.
    bool waitFor(const std::string& wanted, int times = 1)
    {
        // One fixed deadline for the whole wait, so output that trickles in does not extend it.
        const auto end = std::chrono::steady_clock::now() + patience;
        // Counts over everything read so far, so words that arrived during an earlier wait are
        // found without reading again.
        while (count(wanted) < times) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd p{output, POLLIN, 0};
            if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0)
                return false;
            char buffer[256];
            const auto n = read(output, buffer, sizeof buffer);
            // 0 means the program closed its output, so the wanted text can no longer come and
            // waiting on is pointless.
            if (n <= 0)
                return false;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    }
    // Counts matches that do not overlap, since the search goes on behind the last one:
    // "activateactivate" holds "activate" twice, but "aaa" holds "aa" once. The part must not be
    // empty, or the search would never advance.
    int count(const std::string& part) const
    {
        int found = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++found;
        return found;
    }
    // Waits for the end and gives the exit status, or -1 when it did not end
    // in time (it is killed then) or ended by a signal.
    int waitForExit()
    {
        // The output closes when the program ends.
        const auto end = std::chrono::steady_clock::now() + patience;
        bool closed = false;
        while (!closed) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd p{output, POLLIN, 0};
            if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0)
                break;
            char buffer[256];
            const auto n = read(output, buffer, sizeof buffer);
            if (n > 0)
                text.append(buffer, static_cast<std::size_t>(n));
            closed = n <= 0;
        }
        // After a time-out pid is left set, so the destructor still kills and reaps the process.
        if (!closed || pid <= 0)
            return -1;
        int status = 0;
        const bool reaped = ::waitpid(pid, &status, 0) == pid;
        // Once reaped, the number may be given to another process, so it is forgotten here and the
        // destructor leaves it alone.
        pid = -1;
        return reaped && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Gives the probe the end of its standard input, which the tests use to ask for a normal exit.
    // May be called repeatedly, as the destructor does after a test has called it.
    void closeInput()
    {
        if (input >= 0)
            close(input);
        input = -1;
    }
    // Needs a running process. It returns after the process has been reaped, so by then the kernel
    // has released its file locks.
    void kill()
    {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }

    // All output read so far, by either wait. It is public so that failures can print it.
    std::string text;

private:
    pid_t pid = -1;
    int output = -1;
    int input = -1;
};

// A runtime folder of the test's own, readable only by this user.
struct RuntimeFolder {
    RuntimeFolder() { ::chmod(temp.path().c_str(), 0700); }
    const std::string& path() const { return temp.path(); }
    storetest::TempFolder temp;
};

} // namespace

TEST(InstanceGuard, ASecondCopySeesTheFirstAndBringsItForward)
{
    RuntimeFolder runtime;
    Probe first(runtime.path());
    ASSERT_TRUE(first.waitFor("listening")) << first.text;
    EXPECT_EQ(first.count("copies 1"), 1) << first.text;

    Probe second(runtime.path(), {"--activate"});
    // Waiting for the exit reads the output to its end, so the counts below see all that the copy
    // printed.
    EXPECT_EQ(second.waitForExit(), 0);
    EXPECT_EQ(second.count("copies 2"), 1) << second.text;
    EXPECT_EQ(second.count("sent"), 1) << second.text;
    ASSERT_TRUE(first.waitFor("activated")) << first.text;

    // Any other message is dropped at once and changes nothing.
    for (const char* message : {"hello", "ACTIVATE", "activate!", "activateactivate"}) {
        // The messages differ from the expected word in content, case, an added character and
        // repetition, so neither a prefix match nor a case-blind one would pass.
        Probe sender(runtime.path(), {"--send", message});
        EXPECT_EQ(sender.waitForExit(), 0);
        EXPECT_EQ(sender.count("closed"), 1) << message << "\n" << sender.text;
    }
    Probe third(runtime.path(), {"--activate"});
    EXPECT_EQ(third.waitForExit(), 0);
    ASSERT_TRUE(first.waitFor("activated", 2)) << first.text;
    // One from the second copy and one from the third. A higher count would mean that one of the
    // four other messages was taken as a request.
    EXPECT_EQ(first.count("activated"), 2) << first.text;
    EXPECT_EQ(first.count("copies"), 1) << first.text;
}

TEST(InstanceGuard, TheLockPassesOnWhenItsHolderEndsOrIsKilled)
{
    RuntimeFolder runtime;
    {
        Probe first(runtime.path());
        ASSERT_TRUE(first.waitFor("listening")) << first.text;
        first.closeInput();
        EXPECT_EQ(first.waitForExit(), 0) << first.text;
    }
    Probe second(runtime.path());
    ASSERT_TRUE(second.waitFor("listening")) << second.text;
    EXPECT_EQ(second.count("copies 1"), 1) << second.text;
    second.kill();
    // The killed copy leaves its lock and socket behind.
    ASSERT_TRUE(std::filesystem::exists(runtime.path() + "/orvel.lock"));

    Probe third(runtime.path());
    ASSERT_TRUE(third.waitFor("listening")) << third.text;
    // The lock file is still there, yet the new copy counts only itself: a leftover file alone
    // does not make a copy.
    EXPECT_EQ(third.count("copies 1"), 1) << third.text;
    Probe activator(runtime.path(), {"--activate"});
    EXPECT_EQ(activator.waitForExit(), 0);
    EXPECT_EQ(activator.count("copies 2"), 1) << activator.text;
    EXPECT_TRUE(third.waitFor("activated")) << third.text;
}

TEST(InstanceGuard, RefusesBesideAnotherCopyFirstThenBesideExactlyOneUpdater)
{
    // QCoreApplication keeps a reference to argc and uses argv, so both are declared before it and
    // outlive it. A process may have only one, hence the check for an existing instance.
    int argc = 1;
    char name[] = "tests";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app = std::make_unique<QCoreApplication>(argc, argv);
    RuntimeFolder runtime;
    const QString folder = QString::fromStdString(runtime.path());

    InstanceGuard holder(folder, nullptr);
    int updaters = 0;
    // Captures by reference, so changing the variable changes the answer without setting the
    // counter again.
    holder.setUpdaterCounter([&] { return updaters; });
    const std::pair<int, InstanceGuard::Refusal> byUpdaters[] = {{0, InstanceGuard::Refusal::none},
                                                                 {1, InstanceGuard::Refusal::updaterIsRunning},
                                                                 {2, InstanceGuard::Refusal::none}};
    for (const auto& [count, refusal] : byUpdaters) {
        updaters = count;
        EXPECT_EQ(holder.refusal(), refusal) << count;
    }
    EXPECT_EQ(holder.countOwnCopies(), 1);
    EXPECT_FALSE(holder.activateOtherCopy()) << "no other copy to bring forward";

    // Without a counter there is no updater.
    InstanceGuard other(folder, nullptr);
    EXPECT_EQ(other.countUpdaterCopies(), 0);
    EXPECT_EQ(other.countOwnCopies(), 2);
    other.setUpdaterCounter([] { return 1; });
    // Both reasons hold here, two copies and one updater, so the result shows which is reported
    // first.
    EXPECT_EQ(other.refusal(), InstanceGuard::Refusal::anotherInstanceIsRunning);
}
