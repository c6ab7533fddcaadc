// Linked into every test program: a test still running long after it began
// (ORVEL_HANG_REPORT_SECONDS, 240 by default, short of CTest's limit of 300)
// has the stacks of every thread of its program, and of the programs it
// started (the simulator, a JACK server), printed by gdb to its error
// output, so that a test that CTest ends for its time shows where it stood,
// followed by the test's notes (Support/HangNotes.h). Without gdb only the
// note of the hang and the test's notes are printed. The test itself is left to run.

#include "HangNotes.h"
#include "ThreadStacks.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::chrono::seconds reportAfter()
{
    if (const char* text = std::getenv("ORVEL_HANG_REPORT_SECONDS")) {
        const long seconds = std::strtol(text, nullptr, 10);
        if (seconds > 0)
            return std::chrono::seconds(seconds);
    }
    return std::chrono::seconds(240);
}

// The processes whose parent is `parent`, read from /proc.
std::vector<pid_t> childrenOf(pid_t parent)
{
    std::vector<pid_t> children;
    DIR* proc = opendir("/proc");
    if (!proc)
        return children;
    while (const dirent* entry = readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(std::strtol(entry->d_name, nullptr, 10));
        if (pid <= 0)
            continue;
        std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
        std::string line;
        if (!std::getline(stat, line))
            continue;
        // pid (comm) state ppid ...: the name may hold blanks and parentheses.
        const auto close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(line.substr(close + 1));
        char state = 0;
        pid_t ppid = 0;
        if (rest >> state >> ppid && ppid == parent)
            children.push_back(pid);
    }
    closedir(proc);
    return children;
}

class HangReport final : public ::testing::EmptyTestEventListener {
public:
    HangReport() : after_(reportAfter()) {}
    ~HangReport() override { stop(); }

    // The watch starts with the tests, not before main: a program may need to
    // be single-threaded while its static objects are made (the end-to-end
    // tests' /dev/shm of their own).
    void OnTestProgramStart(const ::testing::UnitTest&) override
    {
        // gdb, started by this program, may look at it.
        ThreadStacks::allowDebugger();
        watcher_ = std::thread([this] { watch(); });
    }
    // The program's end is watched too, for a shorter time: a program that
    // hangs after its last test (a static object's end, the leak check)
    // otherwise says nothing before CTest ends it. GoogleTest deletes this
    // listener late in the program's exit, which ends the watch.
    void OnTestProgramEnd(const ::testing::UnitTest&) override
    {
        {
            std::lock_guard lock(mutex_);
            name_ = "the program's end, after its tests,";
            limit_ = std::min(after_, std::chrono::seconds(60));
            ++test_;
            running_ = true;
        }
        changed_.notify_all();
    }

    void OnTestStart(const ::testing::TestInfo& info) override
    {
        {
            std::lock_guard lock(mutex_);
            name_ = std::string(info.test_suite_name()) + "." + info.name();
            limit_ = after_;
            ++test_;
            running_ = true;
        }
        changed_.notify_all();
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        {
            std::lock_guard lock(mutex_);
            running_ = false;
        }
        changed_.notify_all();
    }

private:
    void stop()
    {
        {
            std::lock_guard lock(mutex_);
            ended_ = true;
        }
        changed_.notify_all();
        if (watcher_.joinable())
            watcher_.join();
    }

    void watch()
    {
        std::unique_lock lock(mutex_);
        while (!ended_) {
            changed_.wait(lock, [this] { return ended_ || running_; });
            if (ended_)
                return;
            const int test = test_;
            const std::string name = name_;
            const std::chrono::seconds limit = limit_;
            if (changed_.wait_for(lock, limit, [&] { return ended_ || test_ != test || !running_; }))
                continue;
            lock.unlock();
            report(name, limit);
            lock.lock();
            // Once per test.
            changed_.wait(lock, [&] { return ended_ || test_ != test || !running_; });
        }
    }

    void report(const std::string& name, std::chrono::seconds limit) const
    {
        std::cout << std::flush;
        std::cerr << "-- " << name << " still runs after " << limit.count()
                  << " s; the threads of its program and of the programs it started:\n"
                  << std::flush;
        const pid_t self = getpid();
        std::cerr << "== " << self << " " << ThreadStacks::commandLineOf(self) << "\n" << std::flush;
        ThreadStacks::print(self);
        for (const pid_t child : childrenOf(self)) {
            const std::string command = ThreadStacks::commandLineOf(child);
            std::cerr << "== " << child << " " << command << "\n" << std::flush;
            // Not the shell and gdb of the report itself.
            if (command.rfind("gdb ", 0) == 0 || command.rfind("sh -c gdb", 0) == 0)
                continue;
            ThreadStacks::print(child);
        }
        // What the test's notes hold: what a server it started printed, say.
        std::cerr << HangNotes::text() << std::flush;
        std::cerr << "-- end of the threads of " << name << "\n" << std::flush;
    }

    const std::chrono::seconds after_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string name_;              // guarded by mutex_
    std::chrono::seconds limit_{0}; // guarded by mutex_
    int test_ = 0;                  // guarded by mutex_
    bool running_ = false;          // guarded by mutex_
    bool ended_ = false;            // guarded by mutex_
    std::thread watcher_;
};

// GoogleTest owns and deletes the listener, after the tests.
[[maybe_unused]] const bool listening = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new HangReport);
    return true;
}();

} // namespace
