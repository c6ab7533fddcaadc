#include "Core/TestSupport/UpdaterFixtures.h"
#include "Updater/FirmwareRepository.h"
#include "Updater/Network.h"

#include <gtest/gtest.h>

#include <future>

using Updater::FirmwareRepository;
using Updater::Network;
using Updater::Version;
using namespace UpdaterFixtures;

namespace {

const std::string kServer = "https://fw.test";
const std::string kDebugServer = "https://debug.test";

// The answers of one getVersion call.
struct Answer {
    std::promise<std::shared_ptr<Version>> promise;
    std::future<std::shared_ptr<Version>> future = promise.get_future();
    std::atomic<bool> onCallingThread{false};
    std::atomic<int> calls{0};

    FirmwareRepository::Callback callback()
    {
        const auto caller = std::this_thread::get_id();
        return [this, caller](std::shared_ptr<Version> version) {
            onCallingThread = std::this_thread::get_id() == caller;
            if (calls++ == 0)
                promise.set_value(std::move(version));
        };
    }
};

class Repository : public ::testing::Test {
protected:
    void SetUp() override
    {
        forgetStoppedEngineNetwork();
        Network::startNetwork();
        Network::setServerPath("");
        Network::Infrastructure::resumeNetworking();
        settings->setText("updater/server", kServer);
        settings->setText("updater/debug_server", kDebugServer);
        http->serve(Network::indexAddress(kServer, 0x1801),
                    {200, indexSection(0x1801, "2.30", "https://fw.test/f", {"a_fwu.syx"})});
        http->serve("https://fw.test/f/a_fwu.syx", {200, firmwareImage(2, 30)});
        http->serve(Network::indexAddress(kDebugServer, 0x1801),
                    {200, indexSection(0x1801, "2.40", "https://debug.test/f", {"a_fwu.syx"})});
        http->serve("https://debug.test/f/a_fwu.syx", {200, firmwareImage(2, 40)});
    }
    void TearDown() override
    {
        if (repository)
            repository->stopHarvester();
        Network::setServerPath("");
        Network::Infrastructure::resumeNetworking();
    }

    std::shared_ptr<FirmwareRepository> make(std::function<void()> swept = {})
    {
        FirmwareRepository::Options options;
        options.clock = clock.function();
        options.swept = std::move(swept);
        repository = std::make_shared<FirmwareRepository>(options);
        return repository;
    }
    std::size_t indexRequests(const std::string& server = kServer)
    {
        std::size_t count = 0;
        for (const auto& url : http->requests())
            count += url == Network::indexAddress(server, 0x1801);
        return count;
    }

    std::shared_ptr<Folders> folders = std::make_shared<Folders>();
    std::shared_ptr<MemoryHttp> http = std::make_shared<MemoryHttp>();
    std::shared_ptr<MemorySettings> settings = std::make_shared<MemorySettings>();
    Platform::ScopedServices services{[this](PlatformServices& s) {
        s.folders = folders;
        s.http = http;
        s.settings = settings;
    }};
    SteppedClock clock;
    std::shared_ptr<FirmwareRepository> repository;
};

} // namespace

TEST_F(Repository, AnswersFromTheCacheForFiveSeconds)
{
    make();
    Answer first;
    repository->getVersion(0x1801, first.callback());
    const auto version = first.future.get();
    ASSERT_TRUE(version);
    EXPECT_EQ(version->toString(), "2.30");
    EXPECT_FALSE(first.onCallingThread);

    clock.advance(5000);
    Answer cached;
    repository->getVersion(0x1801, cached.callback());
    ASSERT_EQ(cached.calls, 1);
    EXPECT_TRUE(cached.onCallingThread);
    EXPECT_EQ(cached.future.get(), version);
    EXPECT_EQ(indexRequests(), 1u);

    clock.advance(1000);
    Answer later;
    repository->getVersion(0x1801, later.callback());
    ASSERT_TRUE(later.future.get());
    EXPECT_EQ(indexRequests(), 2u);

    repository->clearCahce();
    Answer cleared;
    repository->getVersion(0x1801, cleared.callback());
    cleared.future.get();
    EXPECT_EQ(indexRequests(), 3u);
}

TEST_F(Repository, AnEmptyAnswerIsCachedToo)
{
    make();
    Answer first;
    repository->getVersion(0x1802, first.callback());
    EXPECT_FALSE(first.future.get());
    const auto requests = http->requests().size();
    EXPECT_EQ(requests, 1u);
    Answer again;
    repository->getVersion(0x1802, again.callback());
    ASSERT_EQ(again.calls, 1);
    EXPECT_TRUE(again.onCallingThread);
    EXPECT_FALSE(again.future.get());
    EXPECT_EQ(http->requests().size(), requests);
}

TEST_F(Repository, ACallDuringALookupQueuesAnother)
{
    make();
    http->hold();
    Answer first;
    Answer second;
    repository->getVersion(0x1801, first.callback());
    ASSERT_TRUE(http->waitForRequests(1));
    repository->getVersion(0x1801, second.callback());
    http->release();
    EXPECT_TRUE(first.future.get());
    EXPECT_TRUE(second.future.get());
    EXPECT_FALSE(second.onCallingThread);
    EXPECT_EQ(indexRequests(), 2u);
}

TEST_F(Repository, CancelDropsExactlyTheNextLookup)
{
    make();
    repository->cancel();
    Answer dropped;
    Answer other;
    repository->getVersion(0x1801, dropped.callback());
    // Lookups run in order: once this one has answered, the first has ended.
    repository->getVersion(0x1802, other.callback());
    EXPECT_FALSE(other.future.get());
    EXPECT_EQ(dropped.calls, 0);
    EXPECT_FALSE(repository->getCache(0x1801));
    EXPECT_TRUE(repository->getCache(0x1802));

    Answer delivered;
    repository->getVersion(0x1801, delivered.callback());
    EXPECT_TRUE(delivered.future.get());
    EXPECT_EQ(indexRequests(), 2u);
}

TEST_F(Repository, HarvesterSweepsOnceSixtySecondsAfterTheStart)
{
    std::promise<void> swept;
    make([&] { swept.set_value(); });
    const auto start = clock.now->load();
    repository->addCache(
        1, std::make_shared<FirmwareRepository::CacheEntry>(FirmwareRepository::CacheEntry{start + 5000, nullptr}));
    repository->addCache(
        2, std::make_shared<FirmwareRepository::CacheEntry>(FirmwareRepository::CacheEntry{start + 120000, nullptr}));
    clock.advance(FirmwareRepository::harvestAfterMs);
    repository->clockChanged();
    swept.get_future().get();
    EXPECT_EQ(repository->cachedEntries(), 1u);
    EXPECT_TRUE(repository->getCache(2));
    repository->stopHarvester();
}

TEST_F(Repository, ServerComesFromTheSettingsAndTheChoice)
{
    // Empty release address: the built-in answer, no request.
    settings->setText("updater/server", "");
    make();
    Answer none;
    repository->getVersion(0x1801, none.callback());
    EXPECT_FALSE(none.future.get());
    EXPECT_TRUE(http->requests().empty());
    repository->stopHarvester();

    // Both debug flags on: the debug server.
    settings->setText("updater/server", kServer);
    settings->setBoolean("updater_debug_mode_enabled", true);
    settings->setBoolean("updater_debug_server_enabled", true);
    make();
    Answer debug;
    repository->getVersion(0x1801, debug.callback());
    ASSERT_TRUE(debug.future.get());
    EXPECT_EQ(indexRequests(kDebugServer), 1u);
    EXPECT_EQ(indexRequests(kServer), 0u);

    // The view model turns to the release server.
    repository->setServerChoice(true);
    repository->clearCahce();
    Answer release;
    repository->getVersion(0x1801, release.callback());
    ASSERT_TRUE(release.future.get());
    EXPECT_EQ(indexRequests(kServer), 1u);
}

TEST_F(Repository, TerminateEndsTheLookupAndBothThreads)
{
    FirmwareRepository::setInstance(make());
    http->hold();
    Answer pending;
    FirmwareRepository::Instance()->getVersion(0x1801, pending.callback());
    ASSERT_TRUE(http->waitForRequests(1));
    // Cancels the transfer the lookup waits for, then joins the queue and the harvester.
    FirmwareRepository::terminate();
    EXPECT_EQ(pending.calls, 0);
    // After it nothing is fetched.
    EXPECT_EQ(Network::Infrastructure::get(kServer + "/x"), std::nullopt);
    std::string path;
    EXPECT_FALSE(Network::Infrastructure::downloadFile(kServer + "/x", folders->root(), "x.syx", path));
    EXPECT_EQ(http->requests().size(), 1u);
    EXPECT_NE(FirmwareRepository::Instance(), repository);
    FirmwareRepository::terminate();
}
