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

private:
    std::unique_ptr<e2e::PrivateJackServer> server_;
};

[[maybe_unused]] const auto* const environment = ::testing::AddGlobalTestEnvironment(new JackEnvironment);

} // namespace
