/*
 * Tests the analytics client on a fake backend: the JSON body of a report, the address it goes to,
 * the order of sending, and what destruction does to work still waiting. Most client tests make
 * calls, wait for a number of posts and then compare what arrived; sentBy does the waiting and
 * decode turns a payload back into an event name and its own properties. A report may go out after
 * the call that made it has returned, so a test has to wait before it reads posts. Tests of the
 * default client first install settings, host facts and backend through ScopedServices, because
 * that constructor takes no arguments.
 */
#include "PlatformServices.h"
#include "Utils/Analytic/MixPanel.h"

#include "Json/RapidJson.h"
#include "FakeHttpBackend.h"
#include "Utils/Analytic/HostFacts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <regex>

using namespace std::chrono_literals;
using Answer = FakeHttpBackend::Answer;
using Properties = MixPanel::Properties;

namespace {
// The .invalid ending is reserved and does not resolve, so a request that got past the fake would
// reach no host. The closing slash must not double when "track" or "engage" is joined on.
const MixPanel::Settings kSettings{"https://analytics.invalid/", "0123456789abcdef0123456789abcdef"};

struct Sent {
    std::string url;
    std::string event; // empty for profile updates
    Properties properties;
};

// Members that are kept must be strings, because GetString asserts on other types. That is why
// callers have to skip "time", which is a number.
Properties stringMembers(const rapidjson::Value& object, std::initializer_list<const char*> skip)
{
    Properties result;
    for (const auto& member : object.GetObject()) {
        const std::string key = member.name.GetString();
        if (std::find(skip.begin(), skip.end(), key) == skip.end())
            result[key] = member.value.GetString();
    }
    return result;
}

// Reads back what a post carried: the event and its own properties, or the profile's "$set".
Sent decode(const FakeHttpBackend::Post& post)
{
    rapidjson::Document document;
    document.Parse(post.payload.c_str());
    EXPECT_FALSE(document.HasParseError()) << post.payload;
    // A body is an array holding one report. A profile update has no "event" member, and that
    // decides which of the two shapes is read.
    const auto& object = document[0];
    if (object.HasMember("event"))
        return {post.url, object["event"].GetString(),
                stringMembers(object["properties"], {"token", "time", "distinct_id", "$insert_id"})};
    return {post.url, "", stringMembers(object["$set"], {})};
}

std::vector<Sent> sentBy(FakeHttpBackend& backend, std::size_t count)
{
    // The count comes first, because the backend is idle for a moment between two posts. The
    // result holds whatever has arrived, which may be more than count, so callers compare the size
    // where it matters.
    EXPECT_TRUE(backend.waitForPosts(count));
    EXPECT_TRUE(backend.waitIdle());
    std::vector<Sent> result;
    for (const auto& post : backend.posts())
        result.push_back(decode(post));
    return result;
}

class StubHostFacts : public HostFacts {
public:
    StubHostFacts(std::string version, std::string id) : version_(std::move(version)), id_(std::move(id)) {}
    std::string osVersion() override { return version_; }
    std::string clientId() override
    {
        ++idsAsked;
        return id_;
    }
    // Atomic because the client may ask for the id on a thread other than the test's.
    std::atomic<int> idsAsked{0};

private:
    std::string version_, id_;
};

// Installs host facts for one test and removes them afterwards.
struct ScopedHostFacts {
    ScopedHostFacts(std::string version, std::string id)
        : platform([&](PlatformServices& services) {
              // This moves from the constructor's parameters, so it relies on ScopedServices
              // running the lambda once, during its own construction.
              services.hostFacts = std::make_shared<StubHostFacts>(std::move(version), std::move(id));
          })
    {
    }
    Platform::ScopedServices platform;
};
} // namespace

TEST(MixPanelBody, EventHasTheFourFixedMembersThenSortedPropertiesAndOneSpaceAfterEvent)
{
    // The body is compared as text, because a parse would hide the member order and the space
    // after "event":.
    EXPECT_EQ(MixPanel::eventBody("tok", 1700000000123, "user", "1700000000123456789", "app_start", {}),
              R"([{"properties":{"token":"tok","time":1700000000123,"distinct_id":"user",)"
              R"("$insert_id":"1700000000123456789"},"event": "app_start"}])");

    Properties properties;
    properties["b"] = "2";
    properties["a"] = "1";
    EXPECT_EQ(
        MixPanel::eventBody("t", 5, "d", "i", "e", properties),
        R"([{"properties":{"token":"t","time":5,"distinct_id":"d","$insert_id":"i","a":"1","b":"2"},"event": "e"}])");
}

TEST(MixPanelBody, ProfileUpdate)
{
    // With no properties "$set" is still there, as an empty object.
    EXPECT_EQ(MixPanel::profileBody("tok", "user", {}), R"([{"$token":"tok","$distinct_id":"user","$set":{}}])");
    EXPECT_EQ(MixPanel::profileBody("tok", "user", {{"os", "Linux"}, {"arch", "x86_64"}}),
              R"([{"$token":"tok","$distinct_id":"user","$set":{"arch":"x86_64","os":"Linux"}}])");
}

TEST(MixPanelBody, TextsAreEscapedAndAlwaysValidJson)
{
    const std::string body = MixPanel::eventBody("t", 1, "d", "i", "say \"hi\"\n", {{"back\\slash", "tab\tx"}});
    EXPECT_THAT(body, testing::HasSubstr(R"("back\\slash":"tab\tx")"));
    EXPECT_THAT(body, testing::HasSubstr(R"("event": "say \"hi\"\n")"));

    // A port name that is not UTF-8 must not break the body.
    const std::string odd = MixPanel::eventBody("t", 1, "d", "i", "found_port", {{"name", "Pedal \xC3 \xFF\xE2\x82"}});
    rapidjson::Document document;
    // RapidJSON does not check the encoding of strings unless this flag asks for it, so without it
    // bad bytes would pass unnoticed.
    document.Parse<rapidjson::kParseValidateEncodingFlag>(odd.c_str());
    ASSERT_FALSE(document.HasParseError()) << odd;
    // A byte outside a whole sequence becomes one U+FFFD, written EF BF BD. C3 is followed by a
    // space and gives one; FF gives one and the cut-off E2 82 gives two, which makes the three at
    // the end.
    EXPECT_STREQ(document[0]["properties"]["name"].GetString(),
                 "Pedal \xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    const std::string fine =
        MixPanel::eventBody("t", 1, "d", "i", "e", {{"name", "Ruvenna \xC3\xA9 \xF0\x9F\x8E\xB8"}});
    // Complete sequences of two and four bytes pass through unchanged.
    EXPECT_THAT(fine, testing::HasSubstr("Ruvenna \xC3\xA9 \xF0\x9F\x8E\xB8"));
}

TEST(MixPanelBody, InsertIdIsTheTimeThenSixDigits)
{
    const std::string id = MixPanel::makeInsertId(1700000000123);
    // The first of the six digits is not zero, so the id keeps a fixed length: 1700000000123 and
    // 456789 give the 19 digits 1700000000123456789.
    EXPECT_TRUE(std::regex_match(id, std::regex("1700000000123[1-9][0-9]{5}"))) << id;
}

TEST(MixPanel, TrackPostsToTrackWithTheClientHeadersAndTheExactBody)
{
    auto backend = std::make_shared<FakeHttpBackend>();
    {
        MixPanel client(kSettings, "user-1", backend);
        client.foundPort("Ruvenna MIDI 1");
        // Leaving the block destroys the client, which drops jobs not yet sent, so the post has to
        // arrive before that.
        ASSERT_TRUE(backend->waitForPosts(1));
    }
    const auto post = backend->posts().at(0);
    EXPECT_EQ(post.url, "https://analytics.invalid/track");
    EXPECT_EQ(post.headers,
              (std::map<std::string, std::string>{{"accept", "text/plain"}, {"content-type", "application/json"}}));
    const std::regex shape(R"(\[\{"properties":\{"token":"0123456789abcdef0123456789abcdef","time":([0-9]{13}),)"
                           R"("distinct_id":"user-1","\$insert_id":"([0-9]{13})[0-9]{6}","name":"Ruvenna MIDI 1"\},)"
                           R"("event": "found_port"\}\])");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(post.payload, match, shape)) << post.payload;
    // The insert id begins with a time of its own, taken at the same millisecond as the event's or
    // later.
    EXPECT_LE(std::stoll(match[1]), std::stoll(match[2]));
}

TEST(MixPanel, EveryOperationSendsItsEventOrProfileUpdate)
{
    auto backend = std::make_shared<FakeHttpBackend>();
    MixPanel client(kSettings, "user", backend);
    client.writePressed(12);
    // The model number becomes part of the property name in lower-case hex without padding: 0x120A
    // gives ver_120a and 0x0012 gives ver_12.
    client.connectedToPedal(0x120A, "1.02(beta)");
    client.connectedToPedal(0x0012, "3.10");
    client.foundMidiDevice(0x1201);
    client.clickButton("top_panel_undo");
    client.selectHistory();
    client.hotkey("cmd_z");
    client.interactWithControl("central_panel");
    client.setProperty({{"k", "v"}});
    client.track("custom");
    ASSERT_TRUE(backend->waitForPosts(10));

    const std::string track = "https://analytics.invalid/track";
    const std::string once = "https://analytics.invalid/engage#profile-set-once";
    const std::string set = "https://analytics.invalid/engage#profile-set";
    const std::vector<std::tuple<std::string, std::string, Properties>> expected = {
        {track, "write_presets", {{"count", "12"}}},
        {once, "", {{"ver_120a", "1.02(beta)"}}},
        {once, "", {{"ver_12", "3.10"}}},
        {track, "midi_device", {{"type", "0x1201"}}},
        {track, "button_click", {{"type", "top_panel_undo"}}},
        {track, "select_history", {}},
        {track, "hotkey", {{"type", "cmd_z"}}},
        {track, "control", {{"type", "central_panel"}}},
        {set, "", {{"k", "v"}}},
        {track, "custom", {}},
    };
    const auto sent = sentBy(*backend, expected.size());
    // This must stop the test on a mismatch, since the loop below indexes expected by the size of
    // sent.
    ASSERT_EQ(sent.size(), expected.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sent[i].url, std::get<0>(expected[i]));
        EXPECT_EQ(sent[i].event, std::get<1>(expected[i]));
        EXPECT_EQ(sent[i].properties, std::get<2>(expected[i]));
    }
}

TEST(MixPanel, ReportsEachModelOnceAndOnlyRisingCounts)
{
    auto backend = std::make_shared<FakeHttpBackend>();
    MixPanel client(kSettings, "user", backend);
    client.foundMidiDevice(0x1201);
    client.foundMidiDevice(0x1201);
    client.foundMidiDevice(0x1302);
    // Only a count above the highest so far is sent: 0 does not pass the starting mark, 5, 7 and
    // 300 go out, 3 and 299 are dropped.
    for (int count : {0, 5, 3, 7, 300, 299})
        client.setPresetNumbers(count);
    // Backups have a mark of their own, so 2 is sent although presets had reached 300. The second
    // 2 is equal, not higher, and is dropped.
    for (int count : {0, 2, 2, 9})
        client.setBackupNumbers(count);
    client.hotkey("end"); // everything before it has been posted once this arrives

    std::vector<std::string> got;
    // Eight posts are due: two models, three preset counts, two backup counts and the closing
    // hotkey. Each carries one property, so got has one text per post.
    for (const auto& sent : sentBy(*backend, 8))
        for (const auto& [key, value] : sent.properties)
            got.push_back(key + "=" + value);
    EXPECT_EQ(got,
              (std::vector<std::string>{"type=0x1201", "type=0x1302", "preset_numbers=5", "preset_numbers=7",
                                        "preset_numbers=300", "backup_numbers=2", "backup_numbers=9", "type=end"}));
}

TEST(MixPanel, AppStartedSendsTheHostProfileWithoutLineFeedsThenTheStartEvent)
{
    ScopedHostFacts facts("12.4\n", "host-id");
    auto backend = std::make_shared<FakeHttpBackend>();
    MixPanel client(kSettings, "user", backend);
    client.AppStarted();
    ASSERT_TRUE(backend->waitForPosts(2));
    const auto posts = backend->posts();
    EXPECT_EQ(posts[0].url, "https://analytics.invalid/engage#profile-set");
    // The architecture depends on the build and is therefore asked for, not written out. The
    // version must have lost the line feed that the stub put after 12.4.
    EXPECT_EQ(posts[0].payload, std::string(R"([{"$token":"0123456789abcdef0123456789abcdef","$distinct_id":"user",)") +
                                    R"("$set":{"arch":")" + MixPanel::buildArchitecture() +
                                    R"(","os":"Linux","os_version":"12.4"}}])");
    const auto start = decode(posts[1]);
    EXPECT_EQ(start.event, "app_start");
    EXPECT_TRUE(start.properties.empty());
}

// The host's id is a hash, which wakes the crypto library: a client with
// nothing to send never asks for it, one that sends asks once.
TEST(MixPanel, DefaultClientAsksForTheHostIdOnlyWhenAReportCarriesIt)
{
    for (const bool sending : {false, true}) {
        auto facts = std::make_shared<StubHostFacts>("12", "hashed-host");
        auto backend = std::make_shared<FakeHttpBackend>();
        Platform::ScopedServices platform([&](PlatformServices& services) {
            services.hostFacts = facts;
            services.http = backend;
            services.analyticsSettings = [sending] { return sending ? kSettings : MixPanel::Settings{}; };
        });
        {
            MixPanel client;
            client.selectHistory();
            client.hotkey("k");
            client.setProperty({{"a", "1"}});
            if (sending) {
                const auto sent = sentBy(*backend, 3);
                ASSERT_EQ(sent.size(), 3u);
                for (const auto& post : backend->posts())
                    EXPECT_NE(post.payload.find("\"hashed-host\""), std::string::npos) << post.payload;
            }
        }
        // Counted after the client has gone, so a report sent late would have shown up by now.
        EXPECT_EQ(backend->posts().size(), sending ? 3u : 0u);
        // Three reports with one question mean that the client keeps the id after the first use.
        EXPECT_EQ(facts->idsAsked, sending ? 1 : 0) << "sending " << sending;
    }
}

TEST(MixPanel, DefaultClientTakesSettingsHostIdAndSharedBackend)
{
    ScopedHostFacts facts("12", "hashed-host");
    auto backend = std::make_shared<FakeHttpBackend>();
    // An optional lets the test take these services away before its end, while facts is still
    // installed beneath them.
    std::optional<Platform::ScopedServices> platform;
    // The changing form is needed here, because a whole new record would lose the host facts
    // installed just above.
    platform.emplace([&](PlatformServices& services) {
        services.http = backend;
        services.analyticsSettings = [] { return kSettings; };
    });
    {
        MixPanel client;
        EXPECT_EQ(client.distinctId(), "hashed-host");
        client.selectHistory();
        ASSERT_TRUE(backend->waitForPosts(1));
    }
    platform.reset();
    // The test holds the backend itself, so its records can still be read once the services are
    // gone.
    EXPECT_EQ(backend->posts().at(0).url, "https://analytics.invalid/track");
}

// The token goes with every report: an endpoint it could be read on in
// transit counts as none.
TEST(MixPanel, NoEndpointOrOneInTheClearMeansNothingIsPosted)
{
    // The last entry has the right scheme but no host, and it counts as no endpoint too.
    for (const char* endpoint : {"", "http://analytics.example.test", "ftp://analytics.example.test", "https://"}) {
        SCOPED_TRACE(endpoint);
        auto backend = std::make_shared<FakeHttpBackend>();
        {
            MixPanel client(MixPanel::Settings{endpoint, "token"}, "user", backend);
            client.AppStarted();
            client.clickButton("top_panel_save");
            client.setPresetNumbers(4);
        }
        // Checked after the client's destruction, since an empty list right after the calls could
        // just mean that nothing had been sent yet.
        EXPECT_TRUE(backend->posts().empty());
    }
    auto backend = std::make_shared<FakeHttpBackend>();
    // Plain http is accepted for the loopback address, where the report does not leave the
    // machine.
    MixPanel client(MixPanel::Settings{"http://127.0.0.1:9", "token"}, "user", backend);
    client.clickButton("top_panel_save");
    EXPECT_TRUE(backend->waitForPosts(1));
}

TEST(MixPanel, RequestsGoOneAtATimeInCallOrderAndFailuresDoNotStopLaterOnes)
{
    for (bool result : {true, false}) {
        SCOPED_TRACE(result);
        // Late answers give a client that does not wait the time to send a second post, which
        // maxInFlight would then show as 2.
        auto backend = std::make_shared<FakeHttpBackend>(Answer::Later, result);
        MixPanel client(kSettings, "user", backend);
        for (int i = 0; i < 5; ++i)
            client.writePressed(i);
        ASSERT_TRUE(backend->waitForPosts(5));
        const auto sent = sentBy(*backend, 5);
        ASSERT_EQ(sent.size(), 5u);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(sent[i].properties.at("count"), std::to_string(i));
        EXPECT_EQ(backend->maxInFlight(), 1);
    }
}

TEST(MixPanel, DestructionStopsWaitingForAHungPostAndDropsQueuedJobs)
{
    auto backend = std::make_shared<FakeHttpBackend>(Answer::Never);
    {
        MixPanel client(kSettings, "user", backend);
        client.clickButton("a");
        client.clickButton("b");
        client.clickButton("c");
        // The first post has to be under way before the client goes. Otherwise it could be dropped
        // with the others, and the destructor would have no hung post to deal with.
        ASSERT_TRUE(backend->waitForPosts(1));
    } // must return although the first post never completes
    // Only "a" reached the backend; "b" and "c" were still queued behind it and went with the
    // client.
    EXPECT_EQ(backend->posts().size(), 1u);
    // Destruction asks the backend to close its sessions, and does so once.
    EXPECT_EQ(backend->closeCalls(), 1);
    // A late completion only touches the record it shares.
    for (auto& completion : backend->takeHeld())
        completion(false);
}

TEST(MixPanel, ReportingNeverWaitsForTheNetwork)
{
    auto backend = std::make_shared<FakeHttpBackend>(Answer::Never);
    MixPanel client(kSettings, "user", backend);
    // The first post never completes: a call that waited for it would never return.
    for (int i = 0; i < 100; ++i)
        client.clickButton("x");
    ASSERT_TRUE(backend->waitForPosts(1));
    // The other 99 clicks stay queued behind the unanswered post.
    EXPECT_EQ(backend->posts().size(), 1u);
}

TEST(HttpClient, StoresAndForwardsHeadersAndFailsPostsWithoutBackend)
{
    auto backend = std::make_shared<FakeHttpBackend>();
    HttpClient client(backend);
    client.setHeader("accept", "a");
    client.setHeader("accept", "b");
    EXPECT_EQ(client.headers(), (std::map<std::string, std::string>{{"accept", "b"}}));
    client.post("http://127.0.0.1:9/x", "body", [](bool) {});
    // No wait is needed: HttpClient hands the post to the backend on the calling thread, unlike
    // MixPanel.
    EXPECT_EQ(backend->posts().at(0).headers.at("accept"), "b");

    HttpClient none(nullptr);
    int calls = 0;
    // Starts as true, so that false can only have come from the completion.
    bool outcome = true;
    none.post("http://127.0.0.1:9/x", "body", [&](bool success) {
        ++calls;
        outcome = success;
    });
    // Without a backend the completion still runs, once and before post returns, so a caller
    // waiting for an answer gets one.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(outcome);
}

TEST(HostFacts, ClientIdFallsBackToUndefinedUser)
{
    // No host facts are installed yet, so both calls give their fallbacks.
    EXPECT_EQ(getClientId(), "undefineduser");
    EXPECT_EQ(getOSVersion(), "");
    ScopedHostFacts facts("1", "");
    // An installed provider that returns an empty id is treated like a missing one.
    EXPECT_EQ(getClientId(), "undefineduser");
}
