// Test programs that run at once, each on a JACK server of its own, never
// reach each other's servers or clients.

#include "JackTestSupport.h"

#include <gtest/gtest.h>
#include <jack/jack.h>

#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <future>
#include <string>
#include <vector>

namespace {

constexpr int kOpens = 60;

// Run by the test below in two programs at once: a client of one name opened
// and closed over and over on the program's own server. A bare client, with
// no process callback: the name alone is what the programs share.
TEST(PrivateJackServer, DISABLED_OpensOneClientNameOverAndOver)
{
    int refused = 0;
    for (int i = 0; i < kOpens; ++i) {
        jack_status_t status{};
        jack_client_t* client = jack_client_open("Orvel twin", JackNoStartServer, &status);
        if (!client)
            ++refused;
        else
            jack_client_close(client);
    }
    EXPECT_EQ(refused, 0) << "of " << kOpens << " opens";
}

TEST(PrivateJackServer, ClientsOfOneNameOpenOnTheServersOfTwoProgramsAtOnce)
{
    E2E_JACK_BACKEND_OR_SKIP(jack);
    std::string self(4096, '\0');
    const auto length = ::readlink("/proc/self/exe", self.data(), self.size());
    ASSERT_GT(length, 0);
    self.resize(static_cast<std::size_t>(length));
    std::vector<std::string> args{self, "--gtest_also_run_disabled_tests",
                                  "--gtest_filter=PrivateJackServer.DISABLED_OpensOneClientNameOverAndOver"};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    struct Child {
        pid_t pid = -1;
        e2e::ChildOutput output;
    };
    Child children[2];
    for (auto& child : children) {
        int fds[2];
        ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        const int spawned = posix_spawn(&child.pid, self.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0) {
            close(fds[0]);
            child.pid = -1;
            ADD_FAILURE() << "the second test program did not start";
            continue;
        }
        child.output.start(fds[0]);
    }
    for (auto& child : children) {
        if (child.pid <= 0)
            continue;
        int status = 0;
        waitpid(child.pid, &status, 0);
        child.output.join();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "a program's clients failed to open on its own server:\n"
            << child.output.text();
    }
}

// A server that answers but runs no cycles (here: stopped once it serves) is
// let go for another, which a client of the test then finds cycling.
TEST(PrivateJackServer, AServerThatRunsNoCyclesAfterItsStartIsReplaced)
{
    e2e::PrivateJackServer::stopNextStartForTest = true;
    const e2e::PrivateJackServer server("-stall");
    EXPECT_FALSE(e2e::PrivateJackServer::stopNextStartForTest);
    ASSERT_TRUE(server.started()) << server.report();
    EXPECT_NE(server.name(), "orvel-test-0-stall") << "the first, stopped server was kept";

    struct Cycles {
        std::atomic<int> count{0};
        std::promise<void> three;
    } cycles;
    auto three = cycles.three.get_future();
    jack_client_t* client = jack_client_open("Orvel cycles", JackNoStartServer, nullptr);
    ASSERT_NE(client, nullptr) << server.report();
    jack_set_process_callback(
        client,
        [](jack_nframes_t, void* arg) {
            auto* c = static_cast<Cycles*>(arg);
            if (++c->count == 3)
                c->three.set_value();
            return 0;
        },
        &cycles);
    ASSERT_EQ(jack_activate(client), 0);
    three.wait();
    jack_client_close(client);
}

} // namespace
