/*
 * Drives the simulated pedal's file system with raw request frames and checks its replies, its
 * tree and, where a folder is used, the files on disk. The helpers build JSON command frames and
 * 7-bit upload blocks, hand them to handle() and reduce the reply to acknowledged or not. An
 * upload depends on order: an accepted write request, a metadata block, the data blocks, then an
 * empty block that ends it. Most tests run in memory; the first one binds the object to a
 * temporary folder with useFolder(). The later tests cover capacity, count limits, the protected
 * FACTORY folder, refused commands and an answer held back on another thread.
 */
#include "JsonFileSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <string>

using namespace PedalSim;

namespace {

// The same number as the bytes 18 01 in both frame builders below, so the frames are addressed to
// the model the objects are created for. Changing one means changing the others.
constexpr std::uint16_t kCendralJQ = 0x1801;

// A file-system request frame as the host sends it.
Message requestFrame(const std::string& json)
{
    // Byte 8 is the command, here 05, followed by the target 08 and the index 01. The JSON follows
    // as it is, without packing, so it has to be plain 7-bit text.
    Message m{0xF0, 0x00, 0x01, 0x55, 0x18, 0x01, 0x39, 0x7F, 0x05, 0x08, 0x01};
    m.insert(m.end(), json.begin(), json.end());
    m.push_back(0xF7);
    return m;
}

// Whether the pedal acknowledged the request.
bool accepted(JsonFileSystem& files, const std::string& json)
{
    const auto answer = files.handle(requestFrame(json));
    // A missing answer, or more than one message, fails the test here. The check below then
    // returns false, so that front() is not called on an empty list.
    EXPECT_TRUE(answer && answer->size() == 1);
    if (!answer || answer->size() != 1)
        return false;
    const Message& reply = answer->front();
    // The reply carries its command in byte 8 as well, and 7E there is the acknowledgement. The
    // size check keeps a short reply from being read past its end.
    return reply.size() > 8 && reply[8] == 0x7E;
}

// The path is pasted in without escaping, so a quote or a backslash in it would break the JSON.
std::string mkdirRequest(const std::string& path) { return R"({"cmd":"mkdir","src":")" + path + R"("})"; }
std::string removeRequest(const std::string& path) { return R"({"cmd":"remove","src":")" + path + R"("})"; }
std::string moveRequest(const std::string& from, const std::string& to)
{
    return R"({"cmd":"move","src":")" + from + R"(","dst":")" + to + R"("})";
}
std::string writeRequest(const std::string& path)
{
    // The path is given as both source and destination.
    return R"({"cmd":"write","src":")" + path + R"(","dst":")" + path + R"("})";
}

// A block of an upload as the host sends it: idx 02 full, 01 the last (or,
// with no data, the end mark), the data packed seven bits to the byte.
Message blockFrame(std::uint8_t idx, const Message& data)
{
    // The two bytes before the data hold its unpacked length in 7-bit halves: 512 gives 04 00, and
    // 200 gives 01 48. The packed data is longer, as each group of up to seven bytes gains one
    // byte in front.
    Message m{0xF0,
              0x00,
              0x01,
              0x55,
              0x18,
              0x01,
              0x39,
              0x7F,
              0x01,
              0x08,
              idx,
              0x00,
              0x00,
              static_cast<unsigned char>(data.size() >> 7),
              static_cast<unsigned char>(data.size() & 0x7F)};
    for (std::size_t group = 0; group < data.size(); group += 7) {
        const std::size_t end = std::min(group + 7, data.size());
        // Collects the top bits of the group, the first byte's in bit 6, the second's in bit 5 and
        // so on. For 'f' 'L' 'a' 'C' 80 FF the last two bytes set bits 2 and 1, so the group goes
        // out as 06 66 4C 61 43 00 7F.
        unsigned char high = 0;
        for (std::size_t k = group; k < end; ++k)
            high |= static_cast<unsigned char>(((data[k] >> 7) & 1) << (6 - (k - group)));
        m.push_back(high);
        for (std::size_t k = group; k < end; ++k)
            m.push_back(data[k] & 0x7F);
    }
    m.push_back(0xF7);
    return m;
}

// The first block of an upload: 60 characters of JSON, filled up with zeros to a full 512 bytes.
// The zeros are not part of the metadata, as the stored file is later compared with the bare text.
Message metaBlock()
{
    const std::string text = R"({"magic":"Velmora","level":0.250000,"base":0.250000,"adj":0})";
    Message block(text.begin(), text.end());
    block.resize(512, 0);
    return block;
}

// The answer to a block: acknowledged, refused, or none at all.
enum class Answered { Ack, Nack, Nothing };
Answered sendBlock(JsonFileSystem& files, std::uint8_t idx, const Message& data)
{
    const auto answer = files.handle(blockFrame(idx, data));
    // No value and an empty list both count as silence. A reply that is too short or has another
    // command byte counts as a refusal.
    if (!answer || answer->empty())
        return Answered::Nothing;
    return answer->front().size() > 8 && answer->front()[8] == 0x7E ? Answered::Ack : Answered::Nack;
}

// A fresh folder for one test, removed with its content when the test leaves its scope. Declare it
// before the file systems that use it, so that they are destroyed first.
struct TreeFolder {
    TreeFolder()
    {
        // A writable array, because mkdtemp() replaces the X characters in place.
        char pattern[] = "/tmp/orvel-sim-ir-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TreeFolder() { std::filesystem::remove_all(path); }
    std::string file(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

} // namespace

TEST(JsonFileSystem, KeptInAFolderItsTreeAndItsChangesAreOnDisk)
{
    TreeFolder dir;
    {
        // An empty folder takes the factory content.
        JsonFileSystem files(kCendralJQ);
        EXPECT_EQ(files.useFolder(dir.path), "");
        EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("ir/FACTORY/PLATE")));
        EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("ir/hall")));
    }
    // The factory tree is swapped for one made by hand. The second object must take what it finds,
    // and FACTORY must not come back, since the folder is no longer empty.
    std::filesystem::remove_all(dir.file("ir"));
    std::filesystem::create_directories(dir.file("ir/HALLS"));
    std::ofstream(dir.file("ir/HALLS/ONE")) << "one";
    JsonFileSystem files(kCendralJQ);
    ASSERT_EQ(files.useFolder(dir.path), "");
    EXPECT_TRUE(files.exists("/ir/HALLS/ONE"));
    EXPECT_FALSE(files.isFolder("/ir/HALLS/ONE"));
    EXPECT_FALSE(files.exists("/ir/FACTORY"));

    EXPECT_TRUE(accepted(files, mkdirRequest("/ir/NEW")));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("ir/NEW")));
    // The path /ir/... in a request is the path ir/... below the folder, so the move must show up
    // on disk.
    EXPECT_TRUE(accepted(files, moveRequest("/ir/HALLS/ONE", "/ir/NEW/ONE")));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("ir/NEW/ONE")));
    EXPECT_FALSE(accepted(files, mkdirRequest("/elsewhere"))) << "nothing outside the tree";
    EXPECT_FALSE(std::filesystem::exists(dir.file("elsewhere")));

    // An upload lands only with its end mark, its metadata beside the tree.
    EXPECT_TRUE(accepted(files, writeRequest("/ir/NEW/TWO")));
    EXPECT_EQ(sendBlock(files, 0x02, metaBlock()), Answered::Ack);
    // The bytes 80 and FF need their top bits carried separately, so a mistake in unpacking shows
    // in the stored file.
    EXPECT_EQ(sendBlock(files, 0x01, Message{'f', 'L', 'a', 'C', 0x80, 0xFF}), Answered::Ack);
    EXPECT_FALSE(std::filesystem::exists(dir.file("ir/NEW/TWO")));
    EXPECT_EQ(sendBlock(files, 0x01, {}), Answered::Ack);
    std::ifstream stored(dir.file("ir/NEW/TWO"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stored), {}), std::string("fLaC\x80\xFF"));
    std::ifstream meta(dir.file("meta/NEW/TWO.json"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(meta), {}),
              R"({"magic":"Velmora","level":0.250000,"base":0.250000,"adj":0})");

    // One never ended is no file, also for the next program on the folder.
    EXPECT_TRUE(accepted(files, writeRequest("/ir/NEW/THREE")));
    EXPECT_EQ(sendBlock(files, 0x02, metaBlock()), Answered::Ack);
    EXPECT_EQ(sendBlock(files, 0x01, Message{1, 2, 3}), Answered::Ack);
    // Opened while the upload of THREE still lacks its end mark: TWO is found on disk, THREE is
    // not.
    JsonFileSystem again(kCendralJQ);
    ASSERT_EQ(again.useFolder(dir.path), "");
    EXPECT_TRUE(again.exists("/ir/NEW/TWO"));
    EXPECT_FALSE(again.exists("/ir/NEW/THREE"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("ir/NEW/THREE")));
    EXPECT_TRUE(accepted(again, removeRequest("/ir/NEW/TWO")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("ir/NEW/TWO")));
    // Removing a file takes its metadata with it.
    EXPECT_FALSE(std::filesystem::exists(dir.file("meta/NEW/TWO.json")));
}

TEST(JsonFileSystem, AFullMemoryRefusesTheBlockAndASilencedUploadGetsNoAnswer)
{
    JsonFileSystem files(kCendralJQ);
    JsonFileSystem::Options options;
    // Room for the full block of 512 bytes but not for 200 more, as 712 exceeds 700. Had the
    // metadata counted, the full block would already be refused at 1024.
    options.capacity = 700;
    files.setOptions(options);
    const Message full(512, 0x55);
    EXPECT_TRUE(accepted(files, writeRequest("/ir/hall")));
    EXPECT_EQ(sendBlock(files, 0x02, metaBlock()), Answered::Ack) << "the metadata takes no room";
    EXPECT_EQ(sendBlock(files, 0x02, full), Answered::Ack);
    EXPECT_EQ(sendBlock(files, 0x01, Message(200, 1)), Answered::Nack);

    // Back to the default options, so that the silence below does not come from the small
    // capacity. Blocks count from 0: the metadata is answered, block 1 and the end mark are not,
    // and no file is kept.
    files.setOptions({});
    files.silenceUploadFromBlock(1);
    EXPECT_TRUE(accepted(files, writeRequest("/ir/FACTORY2")));
    EXPECT_EQ(sendBlock(files, 0x02, metaBlock()), Answered::Ack);
    EXPECT_EQ(sendBlock(files, 0x02, full), Answered::Nothing);
    EXPECT_EQ(sendBlock(files, 0x01, {}), Answered::Nothing);
    EXPECT_FALSE(files.exists("/ir/FACTORY2"));
    // The next upload is answered again.
    EXPECT_TRUE(accepted(files, writeRequest("/ir/OTHER")));
    EXPECT_EQ(sendBlock(files, 0x02, metaBlock()), Answered::Ack);
    EXPECT_EQ(sendBlock(files, 0x02, full), Answered::Ack);
    EXPECT_EQ(sendBlock(files, 0x01, {}), Answered::Ack);
    EXPECT_TRUE(files.exists("/ir/OTHER"));
}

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

    // Fills F0 with IR0 to IR49, the 50 files a folder may hold. A new name is then refused there,
    // while F1 still takes one, so the limit is per folder.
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
    // Moving something out of the way would be removal by another name, so a move from FACTORY is
    // refused for the folder and for a file in it.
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
    // The count covers commands of different kinds. The refused remove and move must leave
    // /ir/hall in place, or the later move would have nothing to work on. The log lists the
    // refused requests too.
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
    // handle() blocks while its answer is held, so it needs a thread of its own. Without
    // std::launch::async the call could be put off until get(), and nothing would be held to wait
    // for.
    auto answer = std::async(std::launch::async, [&] { return accepted(files, mkdirRequest("/ir/A")); });
    ASSERT_TRUE(files.waitUntilHolding(std::chrono::seconds(30)));
    // The request has been carried out; only its answer waits.
    EXPECT_TRUE(files.isFolder("/ir/A"));
    // Has to come before get(), which waits for the very thread that is being held.
    files.releaseHeldAnswer();
    EXPECT_TRUE(answer.get());
    // Only the next one is held.
    EXPECT_TRUE(accepted(files, mkdirRequest("/ir/B")));
}
