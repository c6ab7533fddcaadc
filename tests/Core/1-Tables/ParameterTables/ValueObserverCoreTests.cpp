/*
 * Checks an observer that holds the last pushed text and has room for one listener. push stores
 * the text and calls the listener if there is one; registerOberver sets the listener and hands it
 * the held text at once. The two may therefore come in either order.
 */
#include "ParameterTables/ValueObserverCore.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(ValueObserverCore, LateListenerGetsTheHeldTextAtOnce)
{
    ValueObserverCore observer;
    observer.push("1.0");
    observer.push("1.2");
    std::vector<std::string> seen;
    // One call is expected, with "1.2": a later push replaces the held text, and there is no queue
    // of older ones.
    observer.registerOberver([&](std::string text) { seen.push_back(std::move(text)); });
    EXPECT_EQ(seen, std::vector<std::string>{"1.2"});
}

TEST(ValueObserverCore, ListenerWithoutHeldTextIsNotCalledOnRegistration)
{
    ValueObserverCore observer;
    int calls = 0;
    observer.registerOberver([&](std::string) { ++calls; });
    // Nothing was pushed yet, so the listener must not be called with an empty text.
    EXPECT_EQ(calls, 0);
}

TEST(ValueObserverCore, PushCallsTheOneListener)
{
    ValueObserverCore observer;
    std::vector<std::string> seen;
    observer.registerOberver([&](std::string text) { seen.push_back(std::move(text)); });
    observer.push("250 ms");
    observer.push("260 ms");
    EXPECT_EQ(seen, (std::vector<std::string>{"250 ms", "260 ms"}));
}

TEST(ValueObserverCore, SecondRegistrationReplacesTheFirst)
{
    ValueObserverCore observer;
    std::vector<std::string> first;
    std::vector<std::string> second;
    observer.registerOberver([&](std::string text) { first.push_back(std::move(text)); });
    // Nothing is held yet, so second starts empty and the later "7" is its sole entry.
    observer.registerOberver([&](std::string text) { second.push_back(std::move(text)); });
    observer.push("7");
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, std::vector<std::string>{"7"});
}

TEST(ValueObserverCore, ThrowingListenerLeavesTheObserverUsable)
{
    ValueObserverCore observer;
    observer.registerOberver([](std::string) { throw std::runtime_error("listener failed"); });
    // The exception must not reach the code that pushes, and the text must be held although its
    // delivery failed.
    EXPECT_NO_THROW(observer.push("1"));
    // The lock was released: the next registration gets the held text.
    std::string seen;
    observer.registerOberver([&](std::string text) { seen = std::move(text); });
    EXPECT_EQ(seen, "1");
}

} // namespace
