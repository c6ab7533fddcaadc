#include "JsonFileSystem.h"

#include <gtest/gtest.h>

#include <future>
#include <string>

using namespace PedalSim;

namespace {

constexpr std::uint16_t kCendralJQ = 0x1801;

// A file-system request frame as the host sends it.
Message requestFrame(const std::string& json)
{
    Message m{0xF0, 0x00, 0x01, 0x55, 0x18, 0x01, 0x39, 0x7F, 0x05, 0x08, 0x01};
    m.insert(m.end(), json.begin(), json.end());
    m.push_back(0xF7);
    return m;
}

// Whether the pedal acknowledged the request.
bool accepted(JsonFileSystem& files, const std::string& json)
{
    const auto answer = files.handle(requestFrame(json));
    EXPECT_TRUE(answer && answer->size() == 1);
    if (!answer || answer->size() != 1)
        return false;
    const Message& reply = answer->front();
    return reply.size() > 8 && reply[8] == 0x7E;
}

std::string mkdirRequest(const std::string& path) { return R"({"cmd":"mkdir","src":")" + path + R"("})"; }
std::string removeRequest(const std::string& path) { return R"({"cmd":"remove","src":")" + path + R"("})"; }
std::string moveRequest(const std::string& from, const std::string& to)
{
    return R"({"cmd":"move","src":")" + from + R"(","dst":")" + to + R"("})";
}
std::string writeRequest(const std::string& path)
{
    return R"({"cmd":"write","src":")" + path + R"(","dst":")" + path + R"("})";
}

} // namespace

TEST(JsonFileSystem, KeepsToTheFolderAndFileLimits)
{
    JsonFileSystem files(kCendralJQ);
    // FACTORY is there from the start: 58 more make 59, the next one 60.
    for (int i = 0; i < 58; ++i)
        files.addFolder("/ir/F" + std::to_string(i));
    EXPECT_TRUE(accepted(files, mkdirRequest("/ir/SIXTIETH")));
    EXPECT_FALSE(accepted(files, mkdirRequest("/ir/SIXTYONE")));
    EXPECT_FALSE(files.exists("/ir/SIXTYONE"));
    // Files at the top level are not folders and do not count.
    EXPECT_TRUE(files.exists("/ir/hall"));

    for (int i = 0; i < 50; ++i)
        files.addFile("/ir/F0/IR" + std::to_string(i));
    EXPECT_FALSE(accepted(files, writeRequest("/ir/F0/NEW")));
    EXPECT_TRUE(accepted(files, writeRequest("/ir/F0/IR7"))) << "writing over a file takes no room";
    EXPECT_TRUE(accepted(files, writeRequest("/ir/F1/NEW")));
}

TEST(JsonFileSystem, TheFactoryFolderAndItsFilesStay)
{
    JsonFileSystem files(kCendralJQ);
    EXPECT_FALSE(accepted(files, removeRequest("/ir/FACTORY")));
    EXPECT_FALSE(accepted(files, removeRequest("/ir/FACTORY/PLATE")));
    EXPECT_FALSE(accepted(files, moveRequest("/ir/FACTORY", "/ir/MINE")));
    EXPECT_FALSE(accepted(files, moveRequest("/ir/FACTORY/PLATE", "/ir/PLATE")));
    EXPECT_TRUE(files.exists("/ir/FACTORY/PLATE"));
    // A folder whose name only begins like it is an ordinary one.
    files.addFile("/ir/FACTORYX/A");
    EXPECT_TRUE(accepted(files, removeRequest("/ir/FACTORYX/A")));
    EXPECT_TRUE(accepted(files, moveRequest("/ir/hall", "/ir/FACTORYX/hall")));
}

TEST(JsonFileSystem, RefusesTheNextCommandsWhenToldTo)
{
    JsonFileSystem files(kCendralJQ);
    files.refuseNextCommands(3);
    EXPECT_FALSE(accepted(files, mkdirRequest("/ir/A")));
    EXPECT_FALSE(accepted(files, removeRequest("/ir/hall")));
    EXPECT_FALSE(accepted(files, moveRequest("/ir/hall", "/ir/B")));
    EXPECT_TRUE(accepted(files, mkdirRequest("/ir/A")));
    EXPECT_TRUE(accepted(files, moveRequest("/ir/hall", "/ir/A/hall")));
    EXPECT_TRUE(accepted(files, removeRequest("/ir/A/hall")));
    EXPECT_EQ(files.requests(), (std::vector<std::string>{"mkdir", "remove", "move", "mkdir", "move", "remove"}));
}

TEST(JsonFileSystem, HoldsAnAnswerBackUntilReleased)
{
    JsonFileSystem files(kCendralJQ);
    files.holdNextAnswer();
    auto answer = std::async(std::launch::async, [&] { return accepted(files, mkdirRequest("/ir/A")); });
    ASSERT_TRUE(files.waitUntilHolding(std::chrono::seconds(30)));
    // The request has been carried out; only its answer waits.
    EXPECT_TRUE(files.isFolder("/ir/A"));
    files.releaseHeldAnswer();
    EXPECT_TRUE(answer.get());
    // Only the next one is held.
    EXPECT_TRUE(accepted(files, mkdirRequest("/ir/B")));
}
