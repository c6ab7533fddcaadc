#include "Core/TestSupport/UpdaterFixtures.h"
#include "Support/FirmwareServer.h"
#include "SystemLayer/OSAL/Network/GoogleHTTPClient.h"
#include "Updater/Network.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <future>
#include <netinet/in.h>
#include <sys/socket.h>

using FirmwareTest::FirmwareServer;
using Updater::Network;
using namespace UpdaterFixtures;

namespace {

std::vector<std::string> filesUnder(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error))
        if (!entry.is_directory())
            files.push_back(std::filesystem::relative(entry.path(), folder).string());
    std::sort(files.begin(), files.end());
    return files;
}

std::string allByteValues(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
    return bytes;
}

class FirmwareDownload : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listening());
        forgetStoppedEngineNetwork();
        Network::startNetwork();
        Network::setServerPath("");
        Network::Infrastructure::resumeNetworking();
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        Network::setServerPath("");
        Network::Infrastructure::resumeNetworking();
    }

    FirmwareServer server;
    std::shared_ptr<Folders> folders = std::make_shared<Folders>();
    std::shared_ptr<GoogleHTTPClient> http = std::make_shared<GoogleHTTPClient>();
    Platform::ScopedServices services{[this](PlatformServices& s) {
        s.folders = folders;
        s.http = http;
    }};
    const std::string folder = folders->root() + "/downloads";
};

} // namespace

TEST_F(FirmwareDownload, OnlyATwoHundredReplyIsText)
{
    server.put("idx.ini", "[1801]\nlatest=1\n");
    server.put("404.ini", "[1801]\n");
    server.put("500.ini", "[1801]\n");
    server.put("latin.ini", "caf\xe9");
    server.setRules(R"({"/404.ini": {"status": 404}, "/500.ini": {"status": 500}})");
    EXPECT_EQ(Network::Infrastructure::get(server.url() + "/idx.ini"), "[1801]\nlatest=1\n");
    EXPECT_EQ(Network::Infrastructure::get(server.url() + "/404.ini"), std::nullopt);
    EXPECT_EQ(Network::Infrastructure::get(server.url() + "/500.ini"), std::nullopt);
    EXPECT_EQ(Network::Infrastructure::get(server.url() + "/missing.ini"), std::nullopt);
    // Not UTF-8: an empty text.
    EXPECT_EQ(Network::Infrastructure::get(server.url() + "/latin.ini"), "");
    ASSERT_TRUE(server.waitForRequests(5));
    EXPECT_EQ(server.requests().size(), 5u);
}

TEST_F(FirmwareDownload, StoresTheServedBytesExactly)
{
    const std::string bytes = allByteValues(300 * 1024 + 17);
    server.put("f/a_fwu.syx", bytes);
    std::string path = "stale";
    ASSERT_TRUE(Network::Infrastructure::downloadFile(server.url() + "/f/a_fwu.syx", folder, "a_fwu.syx", path));
    EXPECT_EQ(path, folder + "/a_fwu.syx");
    EXPECT_EQ(readFile(path), bytes);
    EXPECT_EQ(filesUnder(folder), std::vector<std::string>{"a_fwu.syx"});
}

TEST_F(FirmwareDownload, AFailedDownloadLeavesNoFile)
{
    server.put("cut.syx", allByteValues(100000));
    server.put("gone.syx", allByteValues(1000));
    server.put("old.syx", allByteValues(1000));
    server.setRules(R"({"/cut.syx": {"cut": 4000}, "/gone.syx": {"status": 404}, "/old.syx": {"status": 500}})");
    // A copy stored earlier stays as it was.
    writeFile(folder + "/old.syx", "earlier");
    for (const char* name : {"cut.syx", "gone.syx", "old.syx"}) {
        SCOPED_TRACE(name);
        std::string path = "stale";
        EXPECT_FALSE(Network::Infrastructure::downloadFile(server.url() + "/" + name, folder, name, path));
        EXPECT_EQ(path, "");
    }
    EXPECT_EQ(filesUnder(folder), std::vector<std::string>{"old.syx"});
    EXPECT_EQ(readFile(folder + "/old.syx"), "earlier");
}

TEST_F(FirmwareDownload, AfterStopNetworkingNothingIsFetched)
{
    server.put("a.syx", "x");
    Network::Infrastructure::stopNetworking();
    EXPECT_EQ(Network::Infrastructure::get(server.url() + "/a.syx"), std::nullopt);
    std::string path = "untouched";
    EXPECT_FALSE(Network::Infrastructure::downloadFile(server.url() + "/a.syx", folder, "a.syx", path));
    EXPECT_EQ(path, "untouched");
    Network::Infrastructure::resumeNetworking();
    // The one request the server sees is this one (the server reports it
    // through its own pipe, after its answer perhaps).
    EXPECT_EQ(Network::Infrastructure::get(server.url() + "/a.syx"), "x");
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(server.requests(), std::vector<std::string>{"/a.syx"});
}

TEST_F(FirmwareDownload, StopNetworkingEndsADownloadInProgress)
{
    server.put("slow.syx", allByteValues(5000));
    server.setRules(R"({"/slow.syx": {"wait": "never"}})");
    auto download = std::async(std::launch::async, [&] {
        std::string path;
        const bool stored = Network::Infrastructure::downloadFile(server.url() + "/slow.syx", folder, "slow.syx", path);
        return std::make_pair(stored, path);
    });
    ASSERT_TRUE(server.waitForRequests(1));
    Network::Infrastructure::stopNetworking();
    const auto [stored, path] = download.get();
    EXPECT_FALSE(stored);
    EXPECT_EQ(path, "");
    EXPECT_TRUE(filesUnder(folder).empty());
    server.release("never");
}

TEST_F(FirmwareDownload, AGetWaitsForTheDownloadInProgress)
{
    server.put("big.syx", allByteValues(20000));
    server.put("idx.ini", "index");
    server.setRules(R"({"/big.syx": {"wait": "go"}})");
    std::atomic<int> order{0};
    int downloadEnded = 0;
    int getEnded = 0;
    auto download = std::async(std::launch::async, [&] {
        std::string path;
        const bool stored = Network::Infrastructure::downloadFile(server.url() + "/big.syx", folder, "big.syx", path);
        downloadEnded = ++order;
        return stored;
    });
    ASSERT_TRUE(server.waitForRequests(1));
    std::promise<void> getStarted;
    auto get = std::async(std::launch::async, [&] {
        getStarted.set_value();
        auto text = Network::Infrastructure::get(server.url() + "/idx.ini");
        getEnded = ++order;
        return text;
    });
    getStarted.get_future().get();
    server.release("go");
    EXPECT_TRUE(download.get());
    EXPECT_EQ(get.get(), "index");
    EXPECT_LT(downloadEnded, getEnded);
    ASSERT_TRUE(server.waitForRequests(2));
    EXPECT_EQ(server.requests(), (std::vector<std::string>{"/big.syx", "/idx.ini"}));
}

TEST_F(FirmwareDownload, LookupFetchesTheModelsIndexAndFilesIntoTheCache)
{
    const std::string key = FirmwareTest::derivedKeys({{"CendralJQ", 0x180001}}).at(0);
    const std::string image = firmwareImage(2, 31);
    server.put("CendralJQ." + key + "/idx2.2.ini",
               indexSection(0x1801, "2.31", server.url() + "/files", {"jq_fwu.syx", "../x.syx", "a/b.syx"}));
    server.put("files/jq_fwu.syx", image);
    server.put("x.syx", "outside");
    server.put("files/a/b.syx", "outside");
    Network::setServerPath(server.url());

    const auto version = Network::getVersion(0x1801);
    ASSERT_TRUE(version);
    EXPECT_EQ(version->toString(), "2.31");
    const std::string cached = folders->modelCache("1801") + "/jq_fwu.syx";
    EXPECT_EQ(version->firmwareFiles, (std::map<std::string, std::string>{{"jq_fwu.syx", cached}}));
    EXPECT_EQ(readFile(cached), image);
    ASSERT_TRUE(server.waitForRequests(2));
    EXPECT_EQ(server.requests(), (std::vector<std::string>{"/CendralJQ." + key + "/idx2.2.ini", "/files/jq_fwu.syx"}));
    EXPECT_EQ(filesUnder(folders->root()), std::vector<std::string>{"cache/Velmora/Updater/V2/r_3/1801/jq_fwu.syx"});
}

TEST_F(FirmwareDownload, ABlankInTheModelsNameIsEscaped)
{
    const std::string key = FirmwareTest::derivedKeys({{"Parrow JQ", 0x180002}}).at(0);
    server.put("Parrow JQ." + key + "/idx2.2.ini", indexSection(0x1802, "1.30", server.url(), {"p_fwu.syx"}));
    server.put("p_fwu.syx", firmwareImage(1, 30, false, 64, 0x1802));
    Network::setServerPath(server.url());
    const auto version = Network::getVersion(0x1802);
    ASSERT_TRUE(version);
    EXPECT_EQ(version->toString(), "1.30");
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(server.requests().at(0), "/Parrow%20JQ." + key + "/idx2.2.ini");
}

TEST_F(FirmwareDownload, NoServerListeningGivesTheBuiltInAnswer)
{
    // A port nothing listens on.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
    ::close(probe);
    Network::setServerPath("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)));

    folders->putBuiltIn("b_fwu.syx", firmwareImage(2, 20));
    folders->putBuiltIn("1801_idx.ini", indexSection(0x1801, "2.20", "", {"b_fwu.syx"}));
    const auto version = Network::getVersion(0x1801);
    ASSERT_TRUE(version);
    EXPECT_EQ(version->toString(), "2.20");
    EXPECT_EQ(version->firmwareFiles.at("b_fwu.syx"), folders->root() + "/builtin/b_fwu.syx");
}
