/*
 * Checks that the wrapper given out by _Core::shared() is a single object, even when several
 * threads ask for it at once, and that its calls reach the Core singleton. The tests run on that
 * one process-wide wrapper and engine, so state left by one test is there for the next.
 */
#include "SystemLayer/OSAL/Wrappers/_Core.h"

#include "Core.h"
#include "DeviceManager/DeviceManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

TEST(CoreWrapper, SharedIsOneObjectOverTheEngine)
{
    std::vector<_Core*> seen(4);
    std::vector<std::thread> threads;
    for (auto& slot : seen)
        threads.emplace_back([&slot] { slot = _Core::shared(); });
    for (auto& thread : threads)
        thread.join();
    for (auto* wrapper : seen)
        EXPECT_EQ(wrapper, _Core::shared());
    EXPECT_EQ(_Core::shared()->native(), Core::Instance());
}

TEST(CoreWrapper, KeepsTheDataBaseObjectAliveUntilReplaced)
{
    auto first = std::make_shared<int>(1);
    std::weak_ptr<int> watch = first;
    _Core::shared()->setDataBase(first);
    first.reset();
    // Once the local pointer is reset, the object can only still live through an owner behind
    // setDataBase().
    EXPECT_FALSE(watch.expired());
    _Core::shared()->setDataBase(std::make_shared<int>(2));
    EXPECT_TRUE(watch.expired());
    _Core::shared()->setDataBase(nullptr);
}

TEST(CoreWrapper, StartAndTerminateReachTheEngine)
{
    const auto base = std::filesystem::temp_directory_path() / ("orvel-wrapper-" + std::to_string(::getpid()));
    std::filesystem::create_directories(base / "data");
    std::filesystem::create_directories(base / "config");
    ::setenv("XDG_DATA_HOME", (base / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (base / "config").c_str(), 1);

    // The XDG variables are set before start(), so folders looked up through them from here on lie
    // under base.
    _Core::shared()->start();
    Core* core = Core::Instance();
    EXPECT_TRUE(core->started);
    EXPECT_NE(core->deviceManager.load(), nullptr);
    _Core::shared()->terminate();
    EXPECT_FALSE(core->started);
    // terminate() drops the data manager but leaves the device manager in place.
    EXPECT_NE(core->deviceManager.load(), nullptr);
    EXPECT_EQ(core->dataManager.load(), nullptr);

    // The error_code overload does not throw on a file system error, so leftover files do not fail
    // the test.
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
}
