/*
 * Runs the device's file operations against a simulated pedal: reading the folder tree, creating,
 * moving and removing entries, and uploading impulse files. The operations answer through
 * callbacks, so the tests hand results over in promises or in an Inbox of progress reports and
 * wait for them with a time limit. Only then do they look at the pedal's side: the frames it
 * received, its request log, its stored uploads and its folders. Local source files come from one
 * temporary folder shared by the suite. Options set on the simulated file system make it fall
 * silent or refuse a block at a chosen point.
 */
#include "DataManager/PresetList/PresetList.h"
#include "DeviceManager/DCDevice/FileCommand.h"

#include "Core/5-Devices/DeviceManager/DCDevice/SimulatedPedal.h"
#include "Core/5-Devices/DeviceManager/Inbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>

using JobTest::SimulatedPedal;
using Options = PedalSim::JsonFileSystem::Options;

namespace {

// Keeps the order of the children, so the comparisons below check the order of a listing as well
// as its names.
std::vector<std::string> namesOf(const std::shared_ptr<PresetList::Node>& node)
{
    std::vector<std::string> names;
    for (const auto& child : node->getChilds())
        names.push_back(child->getName());
    return names;
}

long countOf(const std::vector<std::string>& requests, const std::string& word)
{
    return std::count(requests.begin(), requests.end(), word);
}

// The suite's own folder under the temporary one, made once and removed at
// the end: a run from any folder leaves nothing in it.
const std::string& fixtureFolder()
{
    // A function-local static is built on the first call and destroyed at program exit, which
    // gives the folder the lifetime of the whole run.
    static const struct Folder {
        std::string path;
        Folder()
        {
            const char* base = std::getenv("TMPDIR");
            std::string pattern = std::string(base && *base ? base : "/tmp") + "/orvel-files-XXXXXX";
            // mkdtemp writes the unique name over the six X characters in place, so it needs the
            // writable buffer of the string. On failure the path stays empty and the destructor
            // has nothing to remove.
            if (mkdtemp(pattern.data()))
                path = pattern;
        }
        ~Folder()
        {
            // The overload taking an error code reports a failed removal there instead of
            // throwing, which matters inside a destructor.
            std::error_code error;
            if (!path.empty())
                std::filesystem::remove_all(path, error);
        }
    } folder;
    return folder.path;
}

std::string fixturePath(const std::string& name, std::size_t size)
{
    const std::string path = fixtureFolder() + "/" + name;
    std::ofstream out(path, std::ios::binary);
    // Gives the bytes 11, 48, 85 and so on. The sequence repeats after 256 bytes, so full blocks
    // of 512 are all alike: good enough to compare contents, but useless for spotting a block sent
    // twice.
    for (std::size_t i = 0; i < size; ++i)
        out.put(static_cast<char>((i * 37 + 11) & 0xFF));
    return path;
}

Bytes contentOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

struct Progress {
    float fraction;
    bool finished;
    bool success;
};
using UploadReports = Inbox<Progress>;

// The returned callback holds a reference to the inbox, so the inbox must outlive the operation.
// The tests ensure this by waiting for the finished report before their inbox goes out of scope.
std::function<void(float, bool, bool)> recordInto(UploadReports& reports)
{
    return [&reports](float f, bool finished, bool success) { reports.put({f, finished, success}); };
}

bool ends(const Progress& p) { return p.finished; }

// Takes the result out of the future, so a future can be awaited once. The callers' promises are
// local and captured by reference; blocking here keeps them alive until the callback has run.
template <typename T>
T await(std::future<T>& future)
{
    EXPECT_EQ(future.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    return future.get();
}

} // namespace

TEST(PedalFileSystem, TreeOfTheImpulseFolderWithItsSubFolders)
{
    // The simulated pedal starts with entries of its own: "hall" and "FACTORY/PLATE" are expected
    // below although this test never adds them.
    SimulatedPedal pedal("Cendral JQ");
    pedal.files()->addFile("/ir/FACTORY/SPRING");
    pedal.files()->addFolder("/ir/FACTORY/OLD");
    pedal.files()->addFile("/ir/FACTORY/OLD/DEEP");
    std::promise<std::pair<std::shared_ptr<PresetList::Node>, std::optional<std::string>>> result;
    pedal.device->getFileTree(
        [&](std::shared_ptr<PresetList::Node> root, std::optional<std::string> error) {
            result.set_value({root, error});
        },
        std::make_shared<std::atomic<bool>>(false));
    // Asking for the future after the call has started is fine: a value set earlier stays in the
    // promise's shared state.
    auto future = result.get_future();
    const auto [root, error] = await(future);
    ASSERT_TRUE(root);
    // The streamed text is evaluated only if the check fails, so an empty error is not
    // dereferenced on success.
    EXPECT_FALSE(error) << *error;
    EXPECT_EQ(root->path, "/ir");
    EXPECT_EQ(namesOf(root), (std::vector<std::string>{"FACTORY", "hall"}));
    const auto factory = root->getChilds().front();
    EXPECT_TRUE(factory->isFactory);
    EXPECT_EQ(factory->path, "/ir/FACTORY");
    // Two levels only: a folder inside a sub-folder is listed, not read.
    EXPECT_EQ(namesOf(factory), (std::vector<std::string>{"OLD", "PLATE", "SPRING"}));
    EXPECT_TRUE(factory->getChilds().front()->getChilds().empty());
    EXPECT_EQ(factory->getChilds()[1]->nodeType, PresetList::PresetLeaf);
    EXPECT_EQ(factory->getChilds()[1]->path, "/ir/FACTORY/PLATE");
    // The caller hears of the end once the ports and polling are back.
    EXPECT_EQ(pedal.device->polingState(), DC::DCDevice::PolingState::RUNNING);
    EXPECT_FALSE(pedal.rig.device->isExcludedFromScan());
}

TEST(PedalFileSystem, ListingPartsAreReadUntilTheLastAndASilentPedalEndsTheRead)
{
    SimulatedPedal pedal("Cendral JQ");
    for (const char* name : {"A", "B", "C", "D"})
        pedal.files()->addFile(std::string("/ir/LIB/") + name);
    // Dir "E", then the parts "E", "E" and "F".
    pedal.files()->setOptions(Options{2, -1, -1});
    auto node = std::make_shared<PresetList::FolderNode>("LIB");
    node->path = "/ir/LIB";
    std::string error;
    EXPECT_TRUE(pedal.device->getFolder("/ir/LIB", node, error)) << error;
    EXPECT_EQ(namesOf(node), (std::vector<std::string>{"A", "B", "C", "D"}));
    // The opening request is not counted here. Three follow-up requests fetch the three parts, and
    // the part marked "F" stops the loop.
    EXPECT_EQ(countOf(pedal.files()->requests(), "dirnext"), 3);

    // Silent once the listing has begun: the read fails and ends.
    pedal.files()->setOptions(Options{2, 0, -1});
    // A fresh node, so names left from the first read cannot hide that the failed read added
    // nothing.
    auto again = std::make_shared<PresetList::FolderNode>("LIB");
    EXPECT_FALSE(pedal.device->getFolder("/ir/LIB", again, error));
    EXPECT_NE(error.find("Failed to load folder: /ir/LIB\n"), std::string::npos) << error;
    EXPECT_TRUE(again->getChilds().empty());
    // One more part was asked for (and sent again by the connection), no further.
    const long asked = countOf(pedal.files()->requests(), "dirnext") - 3;
    EXPECT_GE(asked, 1);
    EXPECT_LE(asked, 2);
}

TEST(PedalFileSystem, ATreeReadOfASilentPedalReportsAnError)
{
    SimulatedPedal pedal("Cendral JQ");
    pedal.files()->setOptions(Options{4, 0, -1});
    std::promise<std::optional<std::string>> result;
    // No flag object is passed here, unlike in the first tree test; the read has to cope with a
    // null one.
    pedal.device->getFileTree(
        [&](std::shared_ptr<PresetList::Node>, std::optional<std::string> error) { result.set_value(error); }, nullptr);
    auto future = result.get_future();
    const auto error = await(future);
    ASSERT_TRUE(error);
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // prefix and leaves the rest of the message open.
    EXPECT_EQ(error->rfind("Failed to load folder: /ir\n", 0), 0u) << *error;
}

TEST(PedalFileSystem, FolderOperationsReportWhatThePedalAnswered)
{
    SimulatedPedal pedal("Cendral JQ");
    // Waits for the answer before returning, so operations run strictly one after another and the
    // frames arrive in the order of the calls.
    auto make = [&](const std::string& path, const std::string& name) {
        std::promise<std::pair<bool, std::string>> done;
        const auto handle = pedal.device->createFolder(path, name, [&](bool ok, const std::string& made) {
            done.set_value({ok, made});
        });
        EXPECT_TRUE(handle);
        auto future = done.get_future();
        return await(future);
    };
    // Shared by move and remove: the caller passes a function that starts the operation with the
    // callback made here, and gets back the success flag.
    auto simple = [&](auto start) {
        std::promise<bool> done;
        start([&](bool ok) { done.set_value(ok); });
        auto future = done.get_future();
        return await(future);
    };

    EXPECT_EQ(make("/ir/", "NEW"), std::make_pair(true, std::string("NEW")));
    EXPECT_TRUE(pedal.files()->isFolder("/ir/NEW"));
    // The pedal refuses a folder that is there already.
    EXPECT_EQ(make("/ir", "NEW"), std::make_pair(false, std::string("NEW")));
    const auto frames = pedal.fileFrames();
    ASSERT_EQ(frames.size(), 2u);
    // The text starts at byte 11, after six header and five command bytes, and ends before the
    // closing 0xF7.
    const std::string text(frames[0].begin() + 11, frames[0].end() - 1);
    EXPECT_EQ(text, R"({"cmd":"mkdir","src":"/ir/NEW"})");
    // "/ir/" and "/ir" lead to the same frame, so a trailing slash on the parent makes no
    // difference. Two frames in all also show that the refused request was not repeated.
    EXPECT_EQ(frames[1], frames[0]);

    EXPECT_TRUE(simple([&](auto done) { pedal.device->move("/ir/NEW", "/ir/RENAMED", done); }));
    EXPECT_TRUE(pedal.files()->isFolder("/ir/RENAMED"));
    // The rename has taken "/ir/NEW" away, so moving it again must come back as a failure instead
    // of passing silently.
    EXPECT_FALSE(simple([&](auto done) { pedal.device->move("/ir/NEW", "/ir/OTHER", done); }));
    EXPECT_TRUE(simple([&](auto done) { pedal.device->remove("/ir/RENAMED", done); }));
    EXPECT_FALSE(pedal.files()->exists("/ir/RENAMED"));
    EXPECT_FALSE(simple([&](auto done) { pedal.device->remove("/ir/RENAMED", done); }));
}

TEST(PedalFileSystem, NamesThatWouldLeaveTheirFolderAreRefusedBeforeAnythingIsSent)
{
    SimulatedPedal pedal("Cendral JQ");
    // The literal with the control character is split in two because a hex escape takes every hex
    // digit that follows: "\x01b" would be the single character 0x1B and not 0x01 followed by "b".
    for (const std::string& name : std::vector<std::string>{"", ".", "..", "a/b", "a\\b",
                                                            "a\x01"
                                                            "b",
                                                            "tab\t"}) {
        SCOPED_TRACE(name);
        std::promise<bool> done;
        pedal.device->createFolder("/ir/", name, [&](bool ok, const std::string&) { done.set_value(ok); });
        auto future = done.get_future();
        EXPECT_FALSE(await(future));
    }
    // One path for each rule: a step to the parent folder, a missing leading slash, an empty part
    // between two slashes, and no path at all. Move gets a valid source, so its refusal is due to
    // the destination.
    for (const std::string& path : std::vector<std::string>{"/ir/../etc", "ir/A", "/ir//A", ""}) {
        SCOPED_TRACE(path);
        std::promise<bool> removed, moved;
        pedal.device->remove(path, [&](bool ok) { removed.set_value(ok); });
        pedal.device->move("/ir/hall", path, [&](bool ok) { moved.set_value(ok); });
        auto a = removed.get_future();
        auto b = moved.get_future();
        EXPECT_FALSE(await(a));
        EXPECT_FALSE(await(b));
    }
    UploadReports reports;
    // The local file exists and can be read, which leaves the destination as the reason for the
    // failure.
    pedal.device->loadFile(fixturePath("refused.flac", 10), "/ir/../x.flac", KorverbMeta{}, recordInto(reports));
    ASSERT_TRUE(reports.waitForOne(ends, std::chrono::seconds(30)));
    EXPECT_FALSE(reports.all().back().success);
    // Checked once at the end, so it covers the folder names, the paths and the upload together.
    EXPECT_TRUE(pedal.fileFrames().empty());
}

TEST(PedalFileSystem, EveryModelButTheCendralJQRefusesTheOperations)
{
    SimulatedPedal pedal("Parrow JQ");
    // The refusal is thrown from the call itself and not reported through the callback, which is
    // why null callbacks will do below. A call that does not throw yields "no error" and so shows
    // up as a plain text mismatch.
    const auto message = [](auto call) {
        try {
            call();
        } catch (const std::runtime_error& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    auto& d = *pedal.device;
    EXPECT_EQ(message([&] { d.getFileTree(nullptr, nullptr); }), "getFileTree not supported for this device");
    EXPECT_EQ(message([&] { d.loadFile("a", "/ir/a", {}, nullptr); }), "loadFile not supported for this device");
    EXPECT_EQ(message([&] { d.createFolder("/ir/", "a", nullptr); }), "createFolder not supported for this device");
    EXPECT_EQ(message([&] { d.remove("/ir/a", nullptr); }), "remove not supported for this device");
    EXPECT_EQ(message([&] { d.move("/ir/a", "/ir/b", nullptr); }), "move not supported for this device");
}

TEST(ImpulseUpload, AFileGoesBehindItsMetadataBlockInBlocksOf512)
{
    SimulatedPedal pedal("Cendral JQ");
    const std::string source = fixturePath("upload700.wav", 700);
    UploadReports reports;
    const auto handle =
        pedal.device->loadFile(source, "/ir/ROOM.flac", KorverbMeta{0.5f, 0.5f, 0.0f}, recordInto(reports));
    ASSERT_TRUE(handle);
    ASSERT_TRUE(reports.waitForOne(ends, std::chrono::seconds(30)));

    const auto frames = pedal.fileFrames();
    // The opening command, the metadata block, a data block of 512, a last one of 188 and the end
    // mark.
    ASSERT_EQ(frames.size(), 5u);
    // The extension is dropped from the destination: "/ir/ROOM.flac" is written as "/ir/ROOM".
    EXPECT_EQ(std::string(frames[0].begin() + 11, frames[0].end() - 1), R"({"cmd":"write","dst":"/ir/ROOM"})");
    ASSERT_EQ(frames[1].size(), 602u);
    // Packed data starts at byte 15, after the header, the command bytes and the length, and stops
    // before the end byte.
    const auto meta = PedalSim::JsonFileSystem::unpack(PedalSim::Message(frames[1].begin() + 15, frames[1].end() - 1));
    const std::string expected = R"({"magic":"Velmora","level":0.500000,"base":0.500000,"adj":0})";
    ASSERT_EQ(expected.size(), 60u);
    // The 60 characters of text are filled up with zeros to a full block, whereas the last data
    // block goes out at its real size.
    ASSERT_EQ(meta.size(), 512u);
    EXPECT_EQ(std::string(meta.begin(), meta.begin() + 60), expected);
    EXPECT_TRUE(std::all_of(meta.begin() + 60, meta.end(), [](unsigned char b) { return b == 0; }));
    EXPECT_EQ(frames[2].size(), 602u);
    // The two length bytes of the last block: 1 * 128 + 60 = 188, which is 700 - 512.
    EXPECT_EQ(frames[3][13], 0x01);
    EXPECT_EQ(frames[3][14], 0x3C);
    EXPECT_EQ(frames[4], FileCommand(FileComandType::WriteEnd, "", "", {}).getData());

    const auto uploads = pedal.files()->uploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].path, "/ir/ROOM");
    EXPECT_TRUE(uploads[0].ended);
    // The metadata block is not part of the stored content, which has to match the local file byte
    // for byte.
    EXPECT_EQ(uploads[0].content, contentOf(source));

    const auto all = reports.all();
    ASSERT_EQ(all.size(), 4u);
    // Progress counts the metadata block too, so the total is 512 + 700 = 1212 bytes. Reaching 1.0
    // is not yet the end: a separate finished report follows.
    EXPECT_FLOAT_EQ(all[0].fraction, 512.0f / 1212.0f);
    EXPECT_FLOAT_EQ(all[1].fraction, 1024.0f / 1212.0f);
    EXPECT_FLOAT_EQ(all[2].fraction, 1.0f);
    EXPECT_FALSE(all[2].finished);
    EXPECT_TRUE(all[3].finished && all[3].success);
    EXPECT_FLOAT_EQ(all[3].fraction, 1.0f);
    EXPECT_EQ(pedal.device->polingState(), DC::DCDevice::PolingState::RUNNING);
}

TEST(ImpulseUpload, MetadataTextOfAnEmptyFile)
{
    SimulatedPedal pedal("Cendral JQ");
    struct Case {
        KorverbMeta meta;
        const char* text;
    };
    const std::string source = fixturePath("empty.flac", 0);
    // The first two values are printed with six decimals, while the third is cut towards zero to a
    // whole number: 0.9 becomes 0 and -1.7 becomes -1.
    for (const Case& c :
         {Case{{0.501187f, 0.25f, 0.9f}, R"({"magic":"Velmora","level":0.501187,"base":0.250000,"adj":0})"},
          Case{{1.0f, 2.0f, -1.7f}, R"({"magic":"Velmora","level":1.000000,"base":2.000000,"adj":-1})"}}) {
        UploadReports reports;
        pedal.device->loadFile(source, "/ir/EMPTY", c.meta, recordInto(reports));
        ASSERT_TRUE(reports.waitForOne(ends, std::chrono::seconds(30)));
        const auto all = reports.all();
        // With no data to send, the metadata block is the whole upload and brings progress
        // straight to 1.0; the finished report is the second one.
        ASSERT_EQ(all.size(), 2u);
        EXPECT_FLOAT_EQ(all[0].fraction, 1.0f);
        EXPECT_TRUE(all[1].finished && all[1].success);
        const auto upload = pedal.files()->uploads().back();
        EXPECT_EQ(upload.meta, c.text);
        EXPECT_TRUE(upload.content.empty());
        EXPECT_TRUE(upload.ended);
    }
}

TEST(ImpulseUpload, ARefusedBlockOrACancelTakesThePartialFileOffThePedal)
{
    SimulatedPedal pedal("Cendral JQ");
    const std::string source = fixturePath("upload4k.flac", 4096);
    pedal.files()->addFolder("/ir/ROOM");
    {
        // The first data block after the metadata is refused.
        pedal.files()->setOptions(Options{4, -1, 1});
        UploadReports reports;
        pedal.device->loadFile(source, "/ir/ROOM/A.B", KorverbMeta{}, recordInto(reports));
        ASSERT_TRUE(reports.waitForOne(ends, std::chrono::seconds(30)));
        const auto all = reports.all();
        EXPECT_FLOAT_EQ(all.back().fraction, 0.0f);
        EXPECT_FALSE(all.back().success);
        // The log shows the opening request and the removal but not the blocks in between. The
        // removal names "/ir/ROOM/A", as the extension ".B" is dropped here as well.
        EXPECT_EQ(pedal.files()->requests(), (std::vector<std::string>{"write", "remove"}));
        EXPECT_FALSE(pedal.files()->exists("/ir/ROOM/A"));
    }
    // Back to default behaviour and an empty frame record, so the cancel case below is not mixed
    // up with the refused upload.
    pedal.files()->setOptions(Options{});
    pedal.rig.pedal->clearReceived();
    {
        UploadReports reports;
        std::promise<bool> cancelled;
        std::shared_ptr<CancelHandle> handle;
        std::promise<void> started;
        // The callback can run before loadFile has returned and the handle is assigned. It waits
        // on this future, which is set only after the assignment, and so never cancels through an
        // empty handle.
        auto startedFuture = started.get_future();
        handle = pedal.device->loadFile(source, "/ir/ROOM/A.B", KorverbMeta{}, [&](float f, bool finished, bool ok) {
            reports.put({f, finished, ok});
            // Cancelled once the first data block is in.
            if (!finished && reports.all().size() == 2) {
                startedFuture.wait();
                handle->cancel([&](bool) { cancelled.set_value(true); });
            }
        });
        started.set_value();
        ASSERT_TRUE(reports.waitForOne(ends, std::chrono::seconds(30)));
        auto done = cancelled.get_future();
        EXPECT_TRUE(await(done));
        const auto all = reports.all();
        // Two progress reports and the final failure: no further block is reported after the
        // cancel.
        EXPECT_EQ(all.size(), 3u);
        EXPECT_FALSE(all.back().success);
        const auto frames = pedal.fileFrames();
        ASSERT_GE(frames.size(), 3u);
        // The open file is closed with the end mark first and removed after that.
        EXPECT_EQ(frames[frames.size() - 2], FileCommand(FileComandType::WriteEnd, "", "", {}).getData());
        EXPECT_EQ(std::string(frames.back().begin() + 11, frames.back().end() - 1),
                  R"({"cmd":"remove","src":"/ir/ROOM/A"})");
        EXPECT_FALSE(pedal.files()->exists("/ir/ROOM/A"));
    }
}

TEST(ImpulseUpload, AnUnreadableLocalFileSendsNothing)
{
    SimulatedPedal pedal("Cendral JQ");
    UploadReports reports;
    pedal.device->loadFile("/nonexistent/folder/ir.flac", "/ir/X", KorverbMeta{}, recordInto(reports));
    ASSERT_TRUE(reports.waitForOne(ends, std::chrono::seconds(30)));
    // The failure is the single report, without any progress before it.
    ASSERT_EQ(reports.all().size(), 1u);
    EXPECT_FALSE(reports.all().back().success);
    EXPECT_TRUE(pedal.fileFrames().empty());
    EXPECT_EQ(pedal.device->polingState(), DC::DCDevice::PolingState::RUNNING);
}

// The pedal appends every block it receives: a block answered late must not
// be sent again, and one never answered ends the upload instead.
TEST(ImpulseUpload, EachBlockIsSentOnceWhetherItsAnswerIsLateOrNeverComes)
{
    // Blocks of different bytes, so that a block sent again shows.
    const std::string source = fixturePath("upload4k-varied.flac", 0);
    {
        std::ofstream out(source, std::ios::binary);
        // A fixed seed gives the same bytes on every run. The unsigned arithmetic wraps at 32
        // bits, and the top byte is taken because the low bits of such a generator repeat after a
        // short cycle.
        std::uint32_t seed = 7;
        for (int i = 0; i < 4096; ++i) {
            seed = seed * 1664525u + 1013904223u;
            out.put(static_cast<char>(seed >> 24));
        }
    }
    const PedalSim::Message end = FileCommand(FileComandType::WriteEnd, "", "", {}).getData();
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "late answer" : "no answer");
        SimulatedPedal pedal("Cendral JQ");
        if (answered) {
            // Three times the connection's reply time-out of other commands.
            const auto late = std::chrono::milliseconds(3 * pedal.rig.device->timing().replyTimeoutMs);
            // Blocks are counted from 0 with the metadata block included, so block 2 is the second
            // data block.
            pedal.files()->delayUploadBlockAnswer(2, late);
        } else {
            pedal.device->setUploadStepWait(std::chrono::milliseconds(1500));
            pedal.files()->silenceUploadFromBlock(2);
        }
        UploadReports reports;
        pedal.device->loadFile(source, "/ir/ROOM", KorverbMeta{}, recordInto(reports));
        ASSERT_TRUE(reports.waitForOne(ends, std::chrono::seconds(60)));
        pedal.settle();

        const auto frames = pedal.fileFrames();
        std::vector<PedalSim::Message> blocks;
        // 4096 bytes are exactly eight blocks of 512, so the last data block has the full frame
        // size as well and this filter misses none.
        for (const auto& frame : frames)
            if (frame.size() == 602u)
                blocks.push_back(frame);
        for (std::size_t i = 1; i < blocks.size(); ++i)
            EXPECT_NE(blocks[i], blocks[i - 1]) << "block " << i << " was sent twice";
        const auto uploads = pedal.files()->uploads();
        ASSERT_EQ(uploads.size(), 1u);
        if (answered) {
            EXPECT_TRUE(reports.all().back().success);
            // The metadata block and eight data blocks, each once.
            EXPECT_EQ(blocks.size(), 9u);
            // The opening command, nine blocks and the end mark.
            ASSERT_EQ(frames.size(), 11u);
            EXPECT_EQ(frames.back(), end);
            EXPECT_EQ(uploads[0].content, contentOf(source));
            EXPECT_TRUE(pedal.files()->exists("/ir/ROOM"));
        } else {
            EXPECT_FALSE(reports.all().back().success);
            EXPECT_FLOAT_EQ(reports.all().back().fraction, 0.0f);
            // Up to the unanswered block, then the end mark and the removal.
            EXPECT_EQ(blocks.size(), 3u);
            ASSERT_GE(frames.size(), 6u);
            // Frame 0 opens the file and frames 1 to 3 are the blocks, so the end mark is frame 4.
            // The removal comes after it.
            EXPECT_EQ(frames[4], end);
            EXPECT_EQ(std::string(frames.back().begin() + 11, frames.back().end() - 1),
                      R"({"cmd":"remove","src":"/ir/ROOM"})");
            EXPECT_FALSE(pedal.files()->exists("/ir/ROOM"));
        }
    }
}
