// Every end-to-end test program runs its tests on a JACK server of its own.

#include "JackTestSupport.h"

#include <gtest/gtest.h>

#include <iostream>

namespace {

class JackEnvironment final : public ::testing::Environment {
public:
    void SetUp() override
    {
        server_ = std::make_unique<e2e::PrivateJackServer>();
        if (server_->started())
            return;
        if (e2e::jackRequired())
            FAIL() << "no private JACK server could be started (is jackd installed?), and ORVEL_REQUIRE_JACK is 1\n"
                   << server_->output();
        std::cerr << "No private JACK server could be started: the JACK tests skip.\n" << server_->output();
    }
    void TearDown() override { server_.reset(); }

    const e2e::PrivateJackServer* server() const { return server_.get(); }

private:
    std::unique_ptr<e2e::PrivateJackServer> server_;
};

JackEnvironment* const environment = [] {
    auto* jack = new JackEnvironment;
    ::testing::AddGlobalTestEnvironment(jack);
    return jack;
}();

// A test that failed is followed by the state of the program's server and
// what it printed: a test that lost its server shows why.
class ServerReportOnFailure final : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo& info) override
    {
        const auto* server = environment->server();
        if (!server || !info.result() || !info.result()->Failed())
            return;
        std::cout << "-- " << info.test_suite_name() << "." << info.name() << " failed; " << server->report()
                  << std::flush;
    }
};

[[maybe_unused]] const bool listening = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ServerReportOnFailure);
    return true;
}();

} // namespace
