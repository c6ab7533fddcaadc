// Linked into every test program: once its tests have run, the engine is shut
// down as the application shuts it down before main returns, and the program
// fails if an engine thread is still running then. A thread that outlives
// the tests would run on while the exit handlers destroy what it reads; the
// stacks of the program's threads are printed then, to show where it stands.

#include "Core.h"
#include "ThreadStacks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class EngineThreadsCheck : public ::testing::Environment {
public:
    void TearDown() override
    {
        const auto running = Core::Instance()->shutdown();
        std::string names;
        for (const auto& name : running)
            names += (names.empty() ? "" : ", ") + name;
        EXPECT_TRUE(running.empty()) << "engine threads still running after the tests: " << names;
        if (!running.empty()) {
            ThreadStacks::allowDebugger();
            ThreadStacks::print(getpid());
        }
    }
};

// Registered before main runs; GoogleTest owns and deletes the environment.
[[maybe_unused]] ::testing::Environment* const check = ::testing::AddGlobalTestEnvironment(new EngineThreadsCheck);

} // namespace
