/*
 * Checks usage reports from the client call down to the HTTP bytes, with a small server on this
 * computer in place of the service. One test compares the requests received, two let the sending
 * fail and count outcomes through a wrapper around the HTTP backend, and the last reads endpoint
 * and token from a settings file. Reports are sent in the background, so the tests wait for
 * requests or outcomes before they check anything.
 */
#include "SystemLayer/OSAL/AnalitycWrapper.h"

#include "SystemLayer/OSAL/Network/GoogleHTTPClient.h"
#include "Network/LoopbackHttpServer.h"
#include "Utils/Analytic/HostFacts.h"
#include "PlatformServices.h"

#include <algorithm>
#include <optional>

#include <QSettings>
#include <QStringList>
#include <QtGlobal>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <regex>

using namespace std::chrono_literals;

namespace {
// Short, so that two unanswered requests in a row still fail well within the ten seconds
// waitForFailures allows.
const GoogleHTTPClient::Timeouts kShort{300ms, 500ms};

MixPanel::Settings settingsFor(const LoopbackHttpServer& server)
{
    return {"http://127.0.0.1:" + std::to_string(server.port()), "0123456789abcdef0123456789abcdef"};
}

class StubHostFacts : public HostFacts {
public:
    // Ends in a newline, though the body expected below has plain "12": the text must be trimmed
    // before it is sent.
    std::string osVersion() override { return "12\n"; }
    std::string clientId() override { return "host"; }
};

// Passes posts on and counts their outcomes, and how many were out at once.
class CountingBackend : public HttpBackend {
public:
    explicit CountingBackend(std::shared_ptr<HttpBackend> inner) : inner_(std::move(inner)) {}
    void setHeader(const std::string& name, const std::string& value) override { inner_->setHeader(name, value); }
    void post(const std::string& url, const std::string& payload, Completion completion) override
    {
        {
            std::lock_guard lock(mutex_);
            // The highest count is updated under the same lock as the increment, so two
            // overlapping posts cannot go unseen.
            maxOut_ = std::max(maxOut_, ++out_);
        }
        // The callback uses this object, which must therefore live until the inner backend has
        // reported the outcome.
        inner_->post(url, payload, [this, completion = std::move(completion)](bool success) {
            {
                std::lock_guard lock(mutex_);
                // Lowered before the caller's completion runs, because that may start the next
                // post. Otherwise strictly sequential posts, too, would count as two at once.
                --out_;
                (success ? successes_ : failures_)++;
            }
            changed_.notify_all();
            // Called without the lock held, so a post started from inside it can take the mutex.
            completion(success);
        });
    }
    void closeAllSessions() override { inner_->closeAllSessions(); }

    // Returns at once if the failures have already happened, and false after ten seconds without
    // enough of them.
    bool waitForFailures(int count)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [&] { return failures_ >= count; });
    }
    int successes()
    {
        std::lock_guard lock(mutex_);
        return successes_;
    }
    int maxOut()
    {
        std::lock_guard lock(mutex_);
        return maxOut_;
    }

private:
    std::shared_ptr<HttpBackend> inner_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int successes_ = 0;
    int failures_ = 0;
    int out_ = 0;
    int maxOut_ = 0;
};
} // namespace

TEST(Analytics, TheServiceReceivesTheExactBodiesOneRequestAtATime)
{
    // The delayed answer keeps each request open for a while, so a second one sent too early would
    // overlap and raise maxConcurrent.
    LoopbackHttpServer server({.delay = 30ms});
    std::optional<Platform::ScopedServices> platform;
    // The stub facts are in place before the client is made and are removed only after the inner
    // scope has destroyed it, so no report meets other facts.
    platform.emplace([](PlatformServices& services) { services.hostFacts = std::make_shared<StubHostFacts>(); });
    {
        MixPanel client(settingsFor(server), "host", std::make_shared<GoogleHTTPClient>(kShort));
        client.AppStarted();
        client.connectedToPedal(0x120A, "1.02");
        client.clickButton("top_panel_save");
        // Three calls but four requests: the start sends both a profile update and an event.
        ASSERT_TRUE(server.waitForRequests(4));
    }
    platform.reset();

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(server.maxConcurrent(), 1);
    for (const auto& request : requests) {
        EXPECT_EQ(request.headers.at("accept"), "text/plain");
        EXPECT_EQ(request.headers.at("content-type"), "application/json");
    }
    EXPECT_EQ(requests[0].target, "/engage");
    // The architecture depends on the build and is asked for rather than written out.
    EXPECT_EQ(requests[0].body, std::string(R"([{"$token":"0123456789abcdef0123456789abcdef","$distinct_id":"host",)") +
                                    R"("$set":{"arch":")" + MixPanel::buildArchitecture() +
                                    R"(","os":"Linux","os_version":"12"}}])");
    EXPECT_EQ(requests[1].target, "/track");
    // The time and the insert id change with each run, so only their lengths, 13 and 19 digits,
    // are fixed; the rest must match exactly.
    EXPECT_TRUE(
        std::regex_match(requests[1].body,
                         std::regex(R"(\[\{"properties":\{"token":"0123456789abcdef0123456789abcdef","time":[0-9]{13},)"
                                    R"("distinct_id":"host","\$insert_id":"[0-9]{19}"\},"event": "app_start"\}\])")))
        << requests[1].body;
    EXPECT_EQ(requests[2].target, "/engage");
    EXPECT_EQ(requests[2].body,
              R"([{"$token":"0123456789abcdef0123456789abcdef","$distinct_id":"host","$set":{"ver_120a":"1.02"}}])");
    EXPECT_EQ(requests[3].target, "/track");
    EXPECT_NE(requests[3].body.find(R"("type":"top_panel_save"},"event": "button_click"}])"), std::string::npos);
}

TEST(Analytics, ASilentServerHoldsEachReportOnlyUntilTheTimeOut)
{
    LoopbackHttpServer server({.answer = false});
    auto backend = std::make_shared<CountingBackend>(std::make_shared<GoogleHTTPClient>(kShort));
    MixPanel client(settingsFor(server), "host", backend);
    client.clickButton("a");
    client.clickButton("b");
    // With a server that never answers, the second request can arrive only if the client gives up
    // on the first and goes on.
    ASSERT_TRUE(server.waitForRequests(2));
    EXPECT_TRUE(backend->waitForFailures(2));
    // Counted on the client's side: the server sees a timed-out connection
    // close only some time after the client has gone on to the next report.
    EXPECT_EQ(backend->maxOut(), 1);
}

TEST(Analytics, AnUnreachableServiceLosesReportsSilently)
{
    auto backend = std::make_shared<CountingBackend>(std::make_shared<GoogleHTTPClient>(kShort));
    // No one listens on this port, so connecting fails and each of the three reports ends as a
    // failure that the caller is not told of.
    MixPanel client({"http://127.0.0.1:" + std::to_string(LoopbackHttpServer::closedPort()), "t"}, "host", backend);
    for (int i = 0; i < 3; ++i)
        client.writePressed(i);
    EXPECT_TRUE(backend->waitForFailures(3));
    EXPECT_EQ(backend->successes(), 0);
}

TEST(Analytics, SettingsAreEmptyByDefaultAndReadFromTheirKeys)
{
    QTemporaryDir dir;
    // An ini file in a temporary folder, so the user's own settings are neither read nor changed.
    QSettings store(dir.filePath("orvel.ini"), QSettings::IniFormat);
    auto empty = AnalitycWrapper::settingsFrom(store);
    EXPECT_EQ(empty.endpoint, "");
    EXPECT_EQ(empty.token, "");

    store.setValue("analytics/endpoint", "https://analytics.example.test");
    store.setValue("analytics/token", "0123456789abcdef0123456789abcdef");
    auto set = AnalitycWrapper::settingsFrom(store);
    EXPECT_EQ(set.endpoint, "https://analytics.example.test");
    EXPECT_EQ(set.token, "0123456789abcdef0123456789abcdef");

    // Not over https (nor from this computer): refused, naming the setting.
    store.setValue("analytics/endpoint", "http://analytics.example.test");
    QStringList warnings;
    // A message handler is a plain function pointer, so the lambda may not capture. It reaches the
    // local list through this static pointer instead.
    static QStringList* sink = nullptr;
    sink = &warnings;
    const auto previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { sink->append(text); });
    auto clear = AnalitycWrapper::settingsFrom(store);
    // Put back before the checks, so the handler cannot be called after the list it writes to is
    // gone.
    qInstallMessageHandler(previous);
    EXPECT_EQ(clear.endpoint, "");
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.front().contains("analytics/endpoint")) << warnings.front().toStdString();
    // Plain http is accepted for the loopback address, which is what lets the tests above use a
    // local server.
    store.setValue("analytics/endpoint", "http://127.0.0.1:8125");
    EXPECT_EQ(AnalitycWrapper::settingsFrom(store).endpoint, "http://127.0.0.1:8125");
}
