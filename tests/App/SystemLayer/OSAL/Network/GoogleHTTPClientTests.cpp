#include "SystemLayer/OSAL/Network/GoogleHTTPClient.h"

#include "LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <future>

using namespace std::chrono_literals;

namespace {
const GoogleHTTPClient::Timeouts kShort{300ms, 700ms};

// The outcome of one post, or nothing when no completion came in time.
struct Outcome {
    std::promise<bool> promise;
    std::atomic<int> calls{0};

    HttpBackend::Completion completion()
    {
        return [this](bool success) {
            if (calls++ == 0)
                promise.set_value(success);
        };
    }
    std::optional<bool> get(std::chrono::milliseconds limit = 10s)
    {
        auto future = promise.get_future();
        if (future.wait_for(limit) != std::future_status::ready)
            return std::nullopt;
        return future.get();
    }
};

std::optional<bool> postOnce(GoogleHTTPClient& client, const std::string& url, const std::string& body = "{}")
{
    Outcome outcome;
    client.post(url, body, outcome.completion());
    return outcome.get();
}
} // namespace

TEST(GoogleHTTPClient, PostsTheBodyWithTheHeadersAndNoFragment)
{
    LoopbackHttpServer server;
    GoogleHTTPClient client(kShort);
    client.setHeader("accept", "text/plain");
    client.setHeader("content-type", "application/json");
    EXPECT_EQ(postOnce(client, server.url("/engage#profile-set"), R"([{"a":"b"}])"), true);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/engage");
    EXPECT_EQ(requests[0].body, R"([{"a":"b"}])");
    EXPECT_EQ(requests[0].headers.at("accept"), "text/plain");
    EXPECT_EQ(requests[0].headers.at("content-type"), "application/json");
    EXPECT_EQ(requests[0].headers.count("expect"), 0u);
}

TEST(GoogleHTTPClient, OnlyA2xxReplyIsASuccess)
{
    const std::vector<std::pair<int, bool>> cases = {{200, true},  {204, true},  {299, true},  {301, false},
                                                     {400, false}, {404, false}, {500, false}, {503, false}};
    GoogleHTTPClient client(kShort);
    for (const auto& [status, success] : cases) {
        SCOPED_TRACE(status);
        LoopbackHttpServer server({.status = status});
        EXPECT_EQ(postOnce(client, server.url("/track")), success);
    }
}

TEST(GoogleHTTPClient, LaterHeaderValuesReachLaterRequests)
{
    LoopbackHttpServer server;
    GoogleHTTPClient client(kShort);
    client.setHeader("x-one", "first");
    ASSERT_EQ(postOnce(client, server.url("/a")), true);
    client.setHeader("x-one", "second");
    client.setHeader("x-two", "added");
    ASSERT_EQ(postOnce(client, server.url("/b")), true);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].headers.at("x-one"), "first");
    EXPECT_EQ(requests[0].headers.count("x-two"), 0u);
    EXPECT_EQ(requests[1].headers.at("x-one"), "second");
    EXPECT_EQ(requests[1].headers.at("x-two"), "added");
}

TEST(GoogleHTTPClient, ASilentServerFailsTheTransferAtTheTimeOut)
{
    LoopbackHttpServer server({.answer = false});
    GoogleHTTPClient client(kShort);
    // postOnce gives up after 10 s, well before the production time-outs would end it.
    EXPECT_EQ(postOnce(client, server.url("/track")), false);
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(GoogleHTTPClient, UnreachableAndForeignAddressesFail)
{
    GoogleHTTPClient client(kShort);
    EXPECT_EQ(postOnce(client, "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::closedPort()) + "/track"),
              false);
    EXPECT_EQ(postOnce(client, "file:///etc/hostname"), false);
    EXPECT_EQ(postOnce(client, "not a url"), false);
}

TEST(GoogleHTTPClient, TransfersRunSideBySide)
{
    LoopbackHttpServer server({.delay = 100ms});
    GoogleHTTPClient client(kShort);
    Outcome outcomes[3];
    for (auto& outcome : outcomes)
        client.post(server.url("/track"), "{}", outcome.completion());
    for (auto& outcome : outcomes)
        EXPECT_EQ(outcome.get(), true);
    EXPECT_GE(server.maxConcurrent(), 2);
}

TEST(GoogleHTTPClient, DestructionFailsUnfinishedTransfersExactlyOnce)
{
    LoopbackHttpServer server({.answer = false});
    Outcome inFlight;
    {
        GoogleHTTPClient client; // the real time-outs: only the destructor ends this transfer
        client.post(server.url("/track"), "{}", inFlight.completion());
        ASSERT_TRUE(server.waitForRequests(1));
    }
    EXPECT_EQ(inFlight.get(0ms), false);
    EXPECT_EQ(inFlight.calls, 1);
}

TEST(GoogleHTTPClient, ClosingSessionsCancelsStoredSessionsOnly)
{
    struct CountingSession : GoogleHTTPClient::Session {
        int cancels = 0;
        void invalidateAndCancel() override { ++cancels; }
    };
    auto first = std::make_shared<CountingSession>();
    auto second = std::make_shared<CountingSession>();
    LoopbackHttpServer server({.delay = 50ms});
    GoogleHTTPClient client(kShort);
    client.storeSession(first);
    client.storeSession(second);
    Outcome post;
    client.post(server.url("/track"), "{}", post.completion());
    client.closeAllSessions();
    client.closeAllSessions();
    EXPECT_EQ(first->cancels, 2);
    EXPECT_EQ(second->cancels, 2);
    EXPECT_EQ(post.get(), true);
}
