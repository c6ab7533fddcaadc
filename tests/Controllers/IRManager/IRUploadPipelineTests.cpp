/*
 * Drives the impulse-response model through whole upload runs against a simulated pedal and checks
 * what the pedal received, what the model reported and which tree it ended with. UploadRig joins
 * the pedal, a temporary folder, source files made on the spot and a log into which the model's
 * callbacks write one text line per report. A typical test loads the tree first, because folder
 * uuids come from it and the log is read from that point on, then drops items and blocks until the
 * run's completion arrives. Questions and error reports are answered inside the callbacks unless a
 * test switches that off, and the two hooks let a test act in the middle of a run.
 */
#include "DefaultFolderProvider.h"
#include "Audio/FLACConverter.h"
#include "Audio/Normalisation/WavNormalize.h"
#include "PlatformServices.h"

#include "Controllers/IRManager/IRPedal.h"
#include "Core/TestSupport/AudioFixtures.h"
#include "Core/TestSupport/UpdaterFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

using namespace IRTest;
using namespace AudioFixtures;

namespace {

// The temporary folder the model is given: a private one of the test's, or none.
class TestFolders : public DefaultFolderProvider {
public:
    explicit TestFolders(std::string folder) : folder_(std::move(folder)) {}
    // Returned exactly as given: UploadRig appends the closing slash itself, and hands over an
    // empty string when it is built without a work folder.
    std::string getTemporaryFolder() override { return folder_; }

private:
    std::string folder_;
};

// What the model reported, in order, as text: "question:TEXT", "name:TEXT",
// "progress:FRACTION:MESSAGE", "convert:PATH:MESSAGE", "tree", "created:PATH"
// and "completed:0|1".
struct Reports {
    // The rig's callbacks share this one log, so the order of lines from different callbacks can
    // be compared.
    Inbox<std::string> log;
    // What came before is not the test's (the first tree).
    std::size_t since = 0;
    std::vector<std::string> all() const
    {
        const auto lines = log.all();
        // The clamp keeps the start iterator inside the list even if `since` were larger than the
        // number of lines.
        return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(std::min(since, lines.size())),
                                        lines.end());
    }
    // Matches at position 0 only, so a prefix that turns up later in a line, for instance inside a
    // path or message, does not count.
    std::vector<std::string> starting(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const auto& line : all())
            if (line.rfind(prefix, 0) == 0)
                out.push_back(line);
        return out;
    }
    // Counts by prefix, not by whole line: "name:" plus a path would also count a line whose path
    // merely begins with that one.
    long count(const std::string& prefix) const { return static_cast<long>(starting(prefix).size()); }
};

// Three decimals, so 0 reads "0.000", the form the failure checks look for, and neighbouring
// fractions can come out as the same text.
std::string fraction(float value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// Sets no uuid; a test that needs one, as the paste test does, fills it in afterwards.
IRCopyBuffer computerFile(const std::string& path, const std::string& name)
{
    IRCopyBuffer item;
    item.name = name;
    item.filePath = path;
    return item;
}

// The path need not exist on disk and the files need not lie under it: what is in the folder is
// decided by `files` alone.
IRCopyBuffer computerFolder(const std::string& path, const std::string& name, std::vector<IRCopyBuffer> files)
{
    IRCopyBuffer item;
    item.name = name;
    item.filePath = path;
    item.isFolder = true;
    item.children = std::move(files);
    return item;
}

// A short impulse response: a decaying noise burst of `frames` frames.
std::vector<double> burst(int frames, int channels, double scale, bool integers)
{
    std::vector<double> values;
    // The seed is fixed, so equal arguments give equal samples in each call.
    std::uint32_t seed = 7;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            // Unsigned arithmetic wraps at 32 bits, which is what keeps the generator going
            // without overflow trouble.
            seed = seed * 1664525u + 1013904223u;
            // The upper 24 bits give 0 to 16777215; divided by 8388608 and lowered by 1 that is a
            // value from -1 up to just below 1.
            const double noise = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
            // The envelope falls from 1 at frame 0 to about 0.0003 (e to the power -8) at the last
            // one. The product with -8.0 comes first, so the division by `frames` is not an
            // integer division.
            const double value = scale * noise * std::exp(-8.0 * i / frames);
            values.push_back(integers ? std::round(value) : value);
        }
    return values;
}

// The simulated pedal with the model over it, a private temporary folder
// for its work files and a folder of WAV files of the test's.
struct UploadRig {
    // The platform's initialiser reads `work`, which is declared before it and therefore already
    // built. The callbacks are registered in the body, when the log and the completions they write
    // to exist as well.
    explicit UploadRig(bool withWorkFolder = true)
        : platform([&](PlatformServices& services) {
              services.folders = std::make_shared<TestFolders>(withWorkFolder ? work.path() + "/" : std::string());
          })
    {
        auto& model = *pedal.model;
        // The question is logged before it is answered, and the answer is given from inside the
        // callback. With no `answer` set the question stays open.
        model.registerCopyToRootUpdatedCallback([this](const std::string& question) {
            reports.log.put("question:" + question);
            if (answer)
                pedal.model->closeCopyToRoot(*answer);
        });
        // The line is in the log before the hook runs, so a hook may look up the very report that
        // triggered it.
        model.registerUploadFileNameUpdatedCallback([this](const std::string& text) {
            reports.log.put("name:" + text);
            if (onName)
                onName(text);
        });
        model.registerUploadFileProgressUpdatedCallback([this](float progress, const std::string& message) {
            reports.log.put("progress:" + fraction(progress) + ":" + message);
            if (onProgress)
                onProgress(progress, message);
        });
        model.registerConvertResultUpdatedCallback([this](const std::string& path, const std::string& message) {
            reports.log.put("convert:" + path + ":" + message);
            if (answerReports)
                pedal.model->closeConvertResult();
        });
        // The log comes first: a test wakes on `completions` and then reads the log, where the
        // "completed" line must already stand.
        model.registerUploadFileCompletedCallback([this](bool success) {
            reports.log.put(std::string("completed:") + (success ? "1" : "0"));
            completions.put(success);
        });
        // The log line goes in before the tree. load() wakes on `pedal.trees` and then takes the
        // log's size as its starting point; the other way round, the first "tree" line could land
        // after that point and count as the test's own.
        model.registerDeviceMemoryUpdatedCallback([this](NodePtr root) {
            reports.log.put("tree");
            pedal.trees.put(std::move(root));
        });
        model.registerDeviceMemoryNodeCreatedCallback(
            [this](NodePtr node, bool) { reports.log.put("created:" + node->path); });
    }

    // The pedal's tree, read; the reports start after it.
    NodePtr load()
    {
        const auto root = pedal.load();
        // Lines logged up to here, the "tree" of this load among them, are hidden from all(),
        // starting() and count().
        reports.since = reports.log.all().size();
        return root;
    }

    // Writes a decaying noise burst and returns its path. `frames` is a count of sample frames, so
    // the duration depends on the format's rate: 20000 frames at 44100 Hz last about 0.45 s.
    std::string wav(const std::string& name, const WavFormat& format = {}, int frames = 4800)
    {
        // The peak stays within each sample type: 0.5 of 1.0 for floats, 4000000 of 8388607 for 24
        // bits, 16000 of 32767 for 16 bits.
        const double scale = format.type == SampleType::Float32 ? 0.5 : format.type == SampleType::Int24 ? 4e6 : 16000;
        const std::string path = files.file(name);
        writeWav(path, format, burst(frames, format.channels, scale, format.type != SampleType::Float32));
        return path;
    }
    std::string textFile(const std::string& name, const std::string& text)
    {
        const std::string path = files.file(name);
        // The stream is a temporary, closed at the end of the statement, so the text is on disk
        // before the path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Runs one drop and returns the completion's value once it has come.
    bool drop(const std::string& folderUuid, const std::vector<IRCopyBuffer>& items)
    {
        // Counted before the drop starts, so that the completion waited for is the next one and
        // not one left from an earlier run.
        const long before = static_cast<long>(completions.all().size());
        pedal.model->dropOnDeviceToFolder(folderUuid, items);
        return completion(before + 1);
    }
    // `count` is 1-based and covers the rig's whole life: completion(1) is the first run's result,
    // whichever call started it. On a timeout the test is marked failed and false comes back.
    bool completion(long count)
    {
        if (!completions.waitFor(static_cast<std::size_t>(count), 120s)) {
            ADD_FAILURE() << "no completion";
            return false;
        }
        return completions.all()[static_cast<std::size_t>(count - 1)];
    }

    // The uploads the pedal received whole, by path.
    std::optional<PedalSim::JsonFileSystem::Upload> received(const std::string& path) const
    {
        // An upload that began but never ended is passed over, so a broken-off transfer reads as
        // not received.
        for (const auto& upload : pedal.files()->uploads())
            if (upload.path == path && upload.ended)
                return upload;
        return std::nullopt;
    }

    // The order of these members matters: the folders and the services are built before the pedal
    // and its model, and are destroyed after them.
    TempFolder work, files;
    Platform::ScopedServices platform;
    IRPedal pedal;
    Reports reports;
    Inbox<bool> completions;
    // True accepts the proposed folder, false declines it, and an empty value leaves the question
    // unanswered.
    std::optional<bool> answer = true;
    bool answerReports = true;
    std::function<void(float, const std::string&)> onProgress;
    std::function<void(const std::string&)> onName;
};

std::string upperCaseForTest(std::string text)
{
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char may hold for bytes above 127.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Asks the shell, which exits with 0 when it can resolve the name; the output is discarded.
bool toolPresent(const std::string& tool)
{
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The bytes as a file of their own, then a shell command's status and output on it.
std::pair<int, std::string> runOn(const std::string& command, const PedalSim::Message& bytes, const TempFolder& folder)
{
    // Both file names are fixed, so each call overwrites what the call before it left in `folder`.
    const std::string path = folder.file("received.flac");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const std::string out = folder.file("out.txt");
    // Error output is merged into the same file, so a tool's complaint shows up in the returned
    // text. The status is the raw value of std::system, where 0 means success.
    const int status = std::system((command + " '" + path + "' >'" + out + "' 2>&1").c_str());
    std::ifstream in(out);
    return {status, std::string(std::istreambuf_iterator<char>(in), {})};
}

} // namespace

// ---- files dropped at the top level

TEST(IRUploadPipeline, FilesAtTheTopLevelAskOnceForTheirOwnFolder)
{
    // With NEW FOLDER taken, the proposal loses its last letters to make room for the number: "NEW
    // FOLD 1" has ten characters, just like "NEW FOLDER".
    struct Case {
        const char* what;
        bool taken;    // the pedal has a NEW FOLDER already
        bool accepted; // the user's answer
        std::string proposed;
    };
    for (const Case& c : {Case{"accepted", false, true, "NEW FOLDER"}, Case{"taken", true, true, "NEW FOLD 1"},
                          Case{"declined", false, false, "NEW FOLDER"}}) {
        SCOPED_TRACE(c.what);
        UploadRig rig;
        // Added before load(), since the model can only avoid a name that is in the tree it has
        // read.
        if (c.taken)
            rig.pedal.files()->addFolder("/ir/NEW FOLDER");
        rig.load();
        rig.answer = c.accepted;
        // Two loose files and one folder in a single drop: the question concerns the loose ones
        // only, and the folder goes up whatever the answer is.
        const std::vector<IRCopyBuffer> items{
            computerFile(rig.wav("one.wav"), "One"), computerFile(rig.wav("two.wav"), "Two"),
            computerFolder(rig.files.path() + "/plates", "Plates", {computerFile(rig.wav("three.wav"), "Three")})};
        // True in the declined case too: files the user chose not to place do not count as
        // failures.
        EXPECT_TRUE(rig.drop("", items));

        const auto questions = rig.reports.starting("question:");
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0], "question:IR files cannot be placed in the root directory. They need to be organized "
                                "within a folder.\n\nWould you like us to create a new folder named \"" +
                                    c.proposed + "\" for you? This will help organize your IR files efficiently.");
        std::vector<std::string> made;
        // The requests come in the order the pedal received them, so the comparison also fixes
        // that the new folder is made before PLATES.
        for (const auto& request : rig.pedal.fileRequests())
            if (request.cmd == "mkdir")
                made.push_back(request.src);
        const std::string folder = "/ir/" + c.proposed;
        if (c.accepted)
            EXPECT_EQ(made, (std::vector<std::string>{folder, "/ir/PLATES"}));
        else
            EXPECT_EQ(made, (std::vector<std::string>{"/ir/PLATES"}));
        EXPECT_EQ(rig.received(folder + "/ONE").has_value(), c.accepted);
        EXPECT_EQ(rig.received(folder + "/TWO").has_value(), c.accepted);
        EXPECT_TRUE(rig.received("/ir/PLATES/THREE"));
        EXPECT_EQ(rig.pedal.files()->uploads().size(), c.accepted ? 3u : 1u);
        // The new tree holds what reached the pedal; the windows hear of the last file.
        const auto tree = rig.pedal.trees.all().back();
        EXPECT_EQ(find(tree, folder + "/ONE") != nullptr, c.accepted);
        EXPECT_TRUE(find(tree, "/ir/PLATES/THREE"));
        EXPECT_EQ(rig.reports.starting("created:"), (std::vector<std::string>{"created:/ir/PLATES/THREE"}));
    }
}

TEST(IRUploadPipeline, OnlyFoldersAtTheTopLevelAskNothing)
{
    UploadRig rig;
    rig.load();
    // The folder on the pedal is named after the item, in capitals, not after the last part of its
    // path on the computer.
    EXPECT_TRUE(rig.drop("", {computerFolder(rig.files.path(), "Halls", {computerFile(rig.wav("a.wav"), "A")})}));
    EXPECT_EQ(rig.reports.count("question:"), 0);
    EXPECT_TRUE(rig.received("/ir/HALLS/A"));
}

TEST(IRUploadPipeline, WithoutATreeNothingIsAskedOrSent)
{
    // load() is left out on purpose, so the model has no tree. The run fails with its completion
    // as the only report, without even a preparation text.
    UploadRig rig;
    EXPECT_FALSE(rig.drop("", {computerFile(rig.wav("a.wav"), "A")}));
    EXPECT_EQ(rig.reports.all(), (std::vector<std::string>{"completed:0"}));
    EXPECT_TRUE(rig.pedal.fileRequests().empty());
}

// ---- one file into a folder

TEST(IRUploadPipeline, AWavFileIsMeasuredConvertedAndUploadedWithItsProgress)
{
    UploadRig rig;
    const auto root = rig.load();
    // The extension in mixed case still has to be recognised: the file must arrive converted, not
    // as it is.
    const std::string path = rig.wav("Spring Plate.Wav", {44100, 2, SampleType::Int16}, 20000);
    EXPECT_TRUE(rig.drop(uuidOf(root, "/ir/ROOMS"), {computerFile(path, "Spring Plate")}));

    const auto log = rig.reports.all();
    ASSERT_GE(log.size(), 6u);
    EXPECT_EQ(log[0], "name:Prepare uploading");
    // The path is reported only once the preparation is over, just before the transfer. Other
    // tests rely on this: no such line means that the file never got as far as being sent.
    EXPECT_EQ(log[1], "name:" + path);
    // Rising fractions to 1, then the end reports, once.
    float last = -1.0f;
    std::size_t i = 2;
    for (; i < log.size() && log[i].rfind("progress:", 0) == 0; ++i) {
        // "Uploading file: " is 16 characters long, and "progress:" is 9, so the number starts at
        // index 9; stof stops at the colon behind it.
        EXPECT_EQ(log[i].substr(log[i].size() - 16), "Uploading file: ") << log[i];
        const float value = std::stof(log[i].substr(9));
        // Equal values are allowed because the log rounds to three decimals; starting `last` at -1
        // lets a first report of 0 through.
        EXPECT_GE(value, last) << log[i];
        last = value;
    }
    // The loop starts at index 2, after the two name lines, so ending above 4 means at least three
    // progress reports.
    EXPECT_GT(i, 4u) << "a few progress reports";
    EXPECT_EQ(last, 1.0f);
    // Compares the whole rest of the log, so a further report or a different order fails as well.
    EXPECT_EQ(std::vector<std::string>(log.begin() + static_cast<std::ptrdiff_t>(i), log.end()),
              (std::vector<std::string>{"tree", "created:/ir/ROOMS/SPRING PLATE", "completed:1"}));

    // The pedal got FLAC, with the file's own gain in its metadata.
    const auto upload = rig.received("/ir/ROOMS/SPRING PLATE");
    ASSERT_TRUE(upload);
    ASSERT_GE(upload->content.size(), 4u);
    EXPECT_EQ(std::string(upload->content.begin(), upload->content.begin() + 4), "fLaC");
    // Measured from the source file with the same function, as the yardstick for the level in the
    // metadata below.
    const float gain = WavNormalizationGainCompute(path, "");
    ASSERT_GT(gain, 0.0f);
    rapidjson::Document meta;
    meta.Parse(upload->meta.c_str());
    ASSERT_TRUE(meta.IsObject()) << upload->meta;
    // The gain's noise is drawn anew each second: the same file measures
    // up to some 15 % apart from one second to the next, while the defaults
    // (0.5, 0.707) are more than ten times off.
    EXPECT_NEAR(meta["level"].GetDouble(), gain, 0.5 * gain);
    EXPECT_EQ(meta["base"].GetDouble(), meta["level"].GetDouble());
    EXPECT_EQ(meta["adj"].GetInt(), 0);
    const auto node = find(rig.pedal.trees.all().back(), "/ir/ROOMS/SPRING PLATE");
    ASSERT_TRUE(node);
    EXPECT_EQ(node->nodeType, PresetList::PresetLeaf);
    // The converted file and the measure's dumps do not outlive the run.
    for (const char* name : {"converted.flac", "log-buf1.log", "log-buf2.log"})
        EXPECT_FALSE(std::filesystem::exists(rig.work.file(name))) << name;
}

TEST(IRUploadPipeline, EveryReadableWavFormatReachesThePedalAsItsFlac)
{
    UploadRig rig;
    const auto root = rig.load();
    const std::vector<std::pair<std::string, WavFormat>> formats{
        {"Deep", {44100, 2, SampleType::Int24}},
        {"Phone", {8000, 1, SampleType::Int16}},
        {"Float", {96000, 2, SampleType::Float32}},
        {"Fine", {192000, 1, SampleType::Int24}},
    };
    std::vector<IRCopyBuffer> items;
    // A tenth of the rate in frames makes each file 0.1 s long: 800 frames at 8000 Hz, 19200 at
    // 192000 Hz.
    for (const auto& [name, format] : formats)
        items.push_back(computerFile(rig.wav(name + ".wav", format, format.rate / 10), name));
    EXPECT_TRUE(rig.drop(uuidOf(root, "/ir/ROOMS"), items));
    EXPECT_EQ(rig.reports.starting("convert:"), std::vector<std::string>{});

    // Both tools are needed for the content check. Without them the loop still checks that each
    // file arrived, and the test ends as skipped.
    const bool tools = toolPresent("flac") && toolPresent("ffprobe");
    for (const auto& [name, format] : formats) {
        SCOPED_TRACE(name);
        const auto upload = rig.received("/ir/ROOMS/" + upperCaseForTest(name));
        ASSERT_TRUE(upload);
        if (!tools)
            continue;
        // Decodes the whole stream to test it, so a truncated or damaged file gives a status other
        // than 0.
        EXPECT_EQ(runOn("flac -t -s", upload->content, rig.work).first, 0);
        const auto probe = runOn("ffprobe -v error -show_entries stream=codec_name,sample_rate,channels -of "
                                 "default=noprint_wrappers=1",
                                 upload->content, rig.work);
        // One result for each source format: the 8000 Hz mono file also arrives as 48000 Hz
        // stereo.
        EXPECT_EQ(probe.second, "codec_name=flac\nsample_rate=48000\nchannels=2\n");
    }
    if (!tools)
        GTEST_SKIP() << "flac or ffprobe is not installed: the received files were not checked";
}

// ---- pedal files

TEST(IRUploadPipeline, APedalFileMovesUnderAFreeNameWithoutUploadTexts)
{
    UploadRig rig;
    // HALLS already holds a HALL, so the moved file has to take the next free name, "HALL 1".
    rig.pedal.files()->addFile("/ir/HALLS/HALL");
    const auto root = rig.load();
    IRCopyBuffer hall;
    hall.uuid = uuidOf(root, "/ir/ROOMS/HALL");
    hall.name = "HALL";
    hall.filePath = "/ir/ROOMS/HALL";
    EXPECT_TRUE(rig.drop(uuidOf(root, "/ir/HALLS"), {hall}));

    const auto requests = rig.pedal.fileRequests();
    // One request in all: the move is done on the pedal itself, with no data sent from the
    // computer.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].cmd, "move");
    EXPECT_EQ(requests[0].src, "/ir/ROOMS/HALL");
    EXPECT_EQ(requests[0].dst, "/ir/HALLS/HALL 1");
    EXPECT_TRUE(rig.pedal.files()->exists("/ir/HALLS/HALL 1"));
    EXPECT_EQ(rig.reports.all(), (std::vector<std::string>{"tree", "created:/ir/HALLS/HALL 1", "completed:1"}));
    const auto tree = rig.pedal.trees.all().back();
    // The node keeps its uuid across the move and the renaming, so anything that refers to it by
    // uuid still finds it.
    EXPECT_EQ(uuidOf(tree, "/ir/HALLS/HALL 1"), hall.uuid);
    EXPECT_EQ(namesIn(find(tree, "/ir/ROOMS")), (std::vector<std::string>{"SMALL"}));
}

TEST(IRUploadPipeline, AMoveThePedalRefusesLeavesTheFileWhereItWas)
{
    UploadRig rig;
    const auto root = rig.load();
    IRCopyBuffer small;
    small.uuid = uuidOf(root, "/ir/ROOMS/SMALL");
    small.filePath = "/ir/ROOMS/SMALL";
    IRCopyBuffer plate;
    plate.uuid = uuidOf(root, "/ir/FACTORY/PLATE");
    plate.filePath = "/ir/FACTORY/PLATE";
    // The first is refused on request; the factory's own file the pedal keeps in place.
    rig.pedal.files()->refuseNextCommands(1);
    // The refusal of the first move does not end the run: the second is sent too, which makes the
    // two requests counted below.
    EXPECT_FALSE(rig.drop(uuidOf(root, "/ir/Factory"), {small, plate}));
    EXPECT_EQ(rig.pedal.requestsOf("move"), 2);
    const auto tree = rig.pedal.trees.all().back();
    EXPECT_EQ(namesIn(find(tree, "/ir/ROOMS")), (std::vector<std::string>{"HALL", "SMALL"}));
    EXPECT_EQ(uuidOf(tree, "/ir/ROOMS/SMALL"), small.uuid);
    EXPECT_EQ(uuidOf(tree, "/ir/FACTORY/PLATE"), plate.uuid);
    // Factory and FACTORY are two folders that differ only in case. find() compares paths exactly,
    // so the destination still holds just its own COPY.
    EXPECT_EQ(namesIn(find(tree, "/ir/Factory")), (std::vector<std::string>{"COPY"}));
    EXPECT_TRUE(rig.pedal.files()->exists("/ir/ROOMS/SMALL"));
}

// ---- cancel, order and paste

TEST(IRUploadPipeline, ACancelledUploadFailsAndTheNextStillGoes)
{
    UploadRig rig;
    const auto root = rig.load();
    const std::vector<IRCopyBuffer> items{computerFile(rig.wav("a.wav", {}, 24000), "A"),
                                          computerFile(rig.wav("b.wav", {}, 24000), "B"),
                                          computerFile(rig.wav("c.wav", {}, 24000), "C")};
    // Cancelled at the first progress of the second file. A cancel that ends
    // at once met the handle of the file before: it is tried again.
    std::atomic<bool> cancelled{false};
    // A promise may be set only once; the `cancelled` flag stops further cancels as soon as one
    // has taken hold.
    std::promise<void> cancelDone;
    rig.onProgress = [&](float progress, const std::string&) {
        // Waits until the second file's path has been reported. Progress before that belongs to
        // the first file, and at 1 there is nothing left to cancel.
        if (cancelled || progress >= 1.0f || rig.reports.count("name:" + items[1].filePath) == 0)
            return;
        // Shared ownership, because the cancel's callback may run long after this progress
        // callback has returned.
        auto inCall = std::make_shared<std::atomic<bool>>(true);
        auto took = std::make_shared<std::atomic<bool>>(true);
        // A callback that runs while the call is still in progress found nothing to stop, so
        // `took` turns false and the next progress report tries again. One that runs later
        // confirms the cancel and sets the promise.
        rig.pedal.model->cancelFileUploading([inCall, took, &cancelDone] {
            if (inCall->load())
                took->store(false);
            else
                cancelDone.set_value();
        });
        inCall->store(false);
        cancelled = took->load();
    };
    EXPECT_FALSE(rig.drop(uuidOf(root, "/ir/ROOMS"), items));
    ASSERT_EQ(cancelDone.get_future().wait_for(kWait), std::future_status::ready);

    const auto log = rig.reports.all();
    // A line that is missing gives the log's size, past each real index, so it cannot pass as the
    // earlier of two.
    const auto at = [&](const std::string& line) { return std::find(log.begin(), log.end(), line) - log.begin(); };
    EXPECT_EQ(rig.reports.starting("progress:0.000:Uploading failed: ").size(), 1u);
    EXPECT_LT(at("name:" + items[1].filePath), at("progress:0.000:Uploading failed: "));
    EXPECT_LT(at("progress:0.000:Uploading failed: "), at("name:" + items[2].filePath));
    EXPECT_TRUE(rig.received("/ir/ROOMS/A"));
    EXPECT_TRUE(rig.received("/ir/ROOMS/C"));
    EXPECT_FALSE(rig.pedal.files()->exists("/ir/ROOMS/B"));
    const auto tree = rig.pedal.trees.all().back();
    // The uploaded files follow the ones that were there already, in the order in which they were
    // sent.
    EXPECT_EQ(namesIn(find(tree, "/ir/ROOMS")), (std::vector<std::string>{"HALL", "SMALL", "A", "C"}));
}

TEST(IRUploadPipeline, ACancelWhileAFileIsPreparedEndsItAndAFileTooLongIsRefusedAtOnce)
{
    UploadRig rig;
    const auto root = rig.load();
    // 11 * 48000 frames at 48000 Hz last 11 s, one second over the limit named in the message.
    const std::string tooLong = rig.wav("long.wav", {48000, 1, SampleType::Int16}, 11 * 48000);
    const std::string cancelled = rig.wav("cancelled.wav", {}, 48000);
    const std::string good = rig.wav("good.wav");
    // The second file is cancelled as its preparation starts.
    std::promise<void> cancelDone;
    int prepared = 0;
    rig.onName = [&](const std::string& text) {
        // The counter moves only on preparation texts, because && stops at any other text. The
        // file refused for its length counts as the first, so 2 is the one meant to be cancelled.
        if (text == "Prepare uploading" && ++prepared == 2)
            rig.pedal.model->cancelFileUploading([&] { cancelDone.set_value(); });
    };
    EXPECT_FALSE(
        rig.drop(uuidOf(root, "/ir/ROOMS"),
                 {computerFile(tooLong, "long"), computerFile(cancelled, "cancelled"), computerFile(good, "good")}));
    ASSERT_EQ(cancelDone.get_future().wait_for(kWait), std::future_status::ready);

    // Only the file that is too long gets an error report; a cancel is the user's own doing and
    // shows none.
    EXPECT_EQ(rig.reports.starting("convert:"),
              (std::vector<std::string>{"convert:" + tooLong +
                                        ":The file is too long for the pedal: it lasts 11.0 s, an impulse response "
                                        "at most 10 s"}));
    // Neither was sent; the file after them was.
    EXPECT_EQ(rig.reports.count("name:" + tooLong), 0);
    EXPECT_EQ(rig.reports.count("name:" + cancelled), 0);
    const auto uploads = rig.pedal.files()->uploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].path, "/ir/ROOMS/GOOD");
    for (const char* name : {"converted.flac", "log-buf1.log", "log-buf2.log"})
        EXPECT_FALSE(std::filesystem::exists(rig.work.file(name))) << name;
}

// The length a file states is not trusted: ten minutes of FLAC (in a file
// named .wav) whose header says 0 s or 1 s are refused as too long as soon as
// the measure's decode passes the pedal's limit, and no sample is dumped. The
// dumps are written only when the debug setting asks for them.
TEST(IRUploadPipeline, AFileLongerThanItSaysIsRefusedAsItDecodesAndDumpsAreOnRequest)
{
    constexpr int kRate = 8000;
    // Lengths are stated in samples: 0, and 8000, which at this rate is 1 s.
    const struct {
        std::uint64_t stated;
        const char* name;
    } cases[] = {{0, "none.wav"}, {kRate, "one second.wav"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UploadRig rig;
        const auto root = rig.load();
        const std::string path = rig.files.file(c.name);
        writeFlac(path, kRate, 4096, 10 * 60 * kRate,
                  [](int frame, int channel) { return 8000.0 * std::sin(0.05 * frame + channel); });
        stateFlacLength(path, c.stated);
        // Makes sure that the stated length really is what a duration query returns; otherwise the
        // refusal could come from the header and not from the decode.
        ASSERT_LE(audioFileDuration(path), 1.0);
        bool dumped = false;
        // Dumps are removed by the end of a run, so looking only afterwards would prove nothing.
        // Each name report during the run checks for the file, and a single sighting sticks.
        rig.onName = [&](const std::string&) {
            dumped = dumped || std::filesystem::exists(rig.work.file("log-buf1.log"));
        };
        EXPECT_FALSE(rig.drop(uuidOf(root, "/ir/ROOMS"), {computerFile(path, "long")}));
        // "More than 10.0 s" instead of an exact figure, as the decode stops at the limit and the
        // full length is never learnt.
        EXPECT_EQ(rig.reports.starting("convert:"),
                  (std::vector<std::string>{"convert:" + path +
                                            ":The file is too long for the pedal: it lasts more than 10.0 s, an "
                                            "impulse response at most 10 s"}));
        EXPECT_TRUE(rig.pedal.files()->uploads().empty());
        EXPECT_FALSE(dumped);
        EXPECT_FALSE(std::filesystem::exists(rig.work.file("log-buf1.log")));
    }

    // A file the pedal takes: its samples dumped only with the setting on.
    for (const bool setting : {false, true}) {
        SCOPED_TRACE(setting);
        UploadRig rig;
        auto settings = std::make_shared<UpdaterFixtures::MemorySettings>();
        settings->setBoolean("ir_manager_dump_measured_samples", setting);
        Platform::ScopedServices withSettings([&](PlatformServices& s) { s.settings = settings; });
        const auto root = rig.load();
        const std::string path = rig.wav("short.wav");
        bool dumped = false;
        // The file's path is reported after the measurement and before the clean-up, the moment at
        // which both dumps exist if they were written at all.
        rig.onName = [&](const std::string& text) {
            if (text == path)
                dumped = std::filesystem::exists(rig.work.file("log-buf1.log")) &&
                         std::filesystem::exists(rig.work.file("log-buf2.log"));
        };
        EXPECT_TRUE(rig.drop(uuidOf(root, "/ir/ROOMS"), {computerFile(path, "short")}));
        EXPECT_EQ(dumped, setting);
    }
}

TEST(IRUploadPipeline, ARunQueuedBehindADeleteStartsAfterIt)
{
    UploadRig rig;
    const auto root = rig.load();
    // With its answer held back the delete stays unfinished, so the drop below has to queue behind
    // it.
    rig.pedal.files()->holdNextAnswer();
    rig.pedal.model->deleteNodesOnDevice({uuidOf(root, "/ir/hall")});
    ASSERT_TRUE(rig.pedal.files()->waitUntilHolding(kWait));
    // Calls the model directly, because rig.drop() would block here for a completion that cannot
    // come until the answer is released.
    rig.pedal.model->dropOnDeviceToFolder(uuidOf(root, "/ir/ROOMS"), {computerFile(rig.wav("a.wav"), "A")});
    rig.pedal.files()->releaseHeldAnswer();
    EXPECT_TRUE(rig.completion(1));
    const auto log = rig.reports.all();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "tree") << "the delete's";
    EXPECT_EQ(log[1], "name:Prepare uploading");
    EXPECT_FALSE(rig.pedal.files()->exists("/ir/hall"));
    EXPECT_TRUE(rig.received("/ir/ROOMS/A"));
}

TEST(IRUploadPipeline, APasteSendsTheBufferOnce)
{
    UploadRig rig;
    const auto root = rig.load();
    // A computer folder named ir puts "/ir/" in a computer path: taken for a pedal node.
    std::filesystem::create_directories(rig.files.file("ir"));
    // The full path now contains "/ir/", as a pedal path does, while the uuid given next matches
    // no node in the tree.
    IRCopyBuffer lookalike = computerFile(rig.wav("ir/a.wav"), "A");
    lookalike.uuid = "6F1C2B3A-0000-4000-8000-000000000001";
    IRCopyBuffer computer = computerFile(rig.wav("b.wav"), "B");
    computer.uuid = "6F1C2B3A-0000-4000-8000-000000000002";
    rig.pedal.model->copyNodesWithCopyBuffer({lookalike, computer});
    rig.pedal.model->pasteNodesToFolderWithUUID(uuidOf(root, "/ir/ROOMS"));
    EXPECT_FALSE(rig.completion(1)) << "the look-alike did not get there";
    EXPECT_TRUE(rig.received("/ir/ROOMS/B"));
    EXPECT_EQ(rig.pedal.files()->uploads().size(), 1u);
    EXPECT_EQ(rig.reports.count("name:" + lookalike.filePath), 0);

    // The buffer is empty now: a second paste queues nothing before this drop.
    rig.pedal.model->pasteNodesToFolderWithUUID(uuidOf(root, "/ir/ROOMS"));
    // An empty drop succeeds and serves as a marker behind the paste. Had the second paste started
    // a run, there would be three completions and not two.
    EXPECT_TRUE(rig.drop(uuidOf(root, "/ir/ROOMS"), {}));
    EXPECT_EQ(rig.reports.count("completed:"), 2);
    EXPECT_EQ(rig.pedal.files()->uploads().size(), 1u);
}

TEST(IRUploadPipeline, DestroyingTheModelDuringTheQuestionReportsNothingMore)
{
    UploadRig rig;
    rig.load();
    // Leaves the question open, so the run is still waiting for its answer when the model is
    // destroyed.
    rig.answer.reset();
    rig.pedal.model->dropOnDeviceToFolder("", {computerFile(rig.wav("a.wav"), "A")});
    ASSERT_TRUE(rig.reports.log.waitFor(rig.reports.since + 1, kWait));
    // Returns without waiting for an answer (the test's own limit is far below 600 s).
    rig.pedal.model.reset();
    // The device and its queue outlive the model. Once the queue has drained, any file operation
    // the run had left there would have shown itself.
    rig.pedal.settleFileSystem();
    // Just the question: a run cut off by the destructor does not even report its completion.
    EXPECT_EQ(rig.reports.all().size(), 1u);
    EXPECT_TRUE(rig.pedal.fileRequests().empty());
}

// ---- bad input

TEST(IRUploadPipeline, BadFilesAreReportedAndSkippedAndTheRunGoesOn)
{
    UploadRig rig;
    const auto root = rig.load();
    const std::string text = rig.textFile("notes.wav", "these are no samples\n");
    const std::string empty = rig.textFile("empty.wav", "");
    // Two accented letters in UTF-8 with no plain letter or digit beside them, so nothing is left
    // to name the file with on the pedal.
    const std::string accented = rig.wav("\xC3\xA9\xC3\xA9.wav");
    const std::string good = rig.wav("good.wav");
    const std::string noGain = "unable to compute base gain normalization factor from wav file";
    EXPECT_FALSE(rig.drop(uuidOf(root, "/ir/ROOMS"),
                          {computerFile(text, "notes"), computerFile(empty, "empty"),
                           computerFile(accented, "\xC3\xA9\xC3\xA9"), computerFile(good, "good"),
                           // A folder with nothing of its name left: one report for it and its file.
                           computerFolder(rig.files.file("__"), "__", {computerFile(good, "again")})}));
    // Folders come first.
    EXPECT_EQ(
        rig.reports.starting("convert:"),
        (std::vector<std::string>{"convert:" + rig.files.file("__") + ":The name has no character the pedal can store",
                                  "convert:" + text + ":" + noGain, "convert:" + empty + ":" + noGain,
                                  "convert:" + accented + ":The name has no character the pedal can store"}));
    // A failed measurement is told twice over, once as an error report and once as the name text,
    // here for the text file and the empty one.
    EXPECT_EQ(rig.reports.count("name:" + noGain), 2);
    // The folder with the unusable name is turned down before anything is requested from the
    // pedal, and its file goes with it.
    EXPECT_EQ(rig.pedal.requestsOf("mkdir"), 0);
    const auto uploads = rig.pedal.files()->uploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].path, "/ir/ROOMS/GOOD");
    EXPECT_EQ(namesIn(find(rig.pedal.trees.all().back(), "/ir/ROOMS")),
              (std::vector<std::string>{"HALL", "SMALL", "GOOD"}));
}

TEST(IRUploadPipeline, WithoutAPrivateTemporaryFolderNoWavIsConverted)
{
    UploadRig rig(false);
    const auto root = rig.load();
    const std::string path = rig.wav("a.wav");
    const std::string flac = rig.files.file("b.flac");
    std::string error;
    // FLACConvert returns 1 on success and otherwise leaves its reason in `error`.
    ASSERT_EQ(FLACConvert(path, flac, error), 1) << error;
    EXPECT_FALSE(rig.drop(uuidOf(root, "/ir/ROOMS"), {computerFile(path, "A"), computerFile(flac, "B")}));
    EXPECT_EQ(rig.reports.starting("convert:"),
              (std::vector<std::string>{"convert:" + path + ":No private temporary folder for the conversion"}));
    // Not a WAV file: sent as it is.
    EXPECT_TRUE(rig.received("/ir/ROOMS/B"));
    // A relative path: checks that the conversion did not fall back to the current directory.
    EXPECT_FALSE(std::filesystem::exists("converted.flac"));
}

TEST(IRUploadPipeline, AFullMemoryOrASilentPedalFailsTheFile)
{
    for (const bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "silent" : "full");
        UploadRig rig;
        const auto root = rig.load();
        const std::string big = rig.wav("big.wav", {}, 48000);
        const std::string small = rig.wav("small.wav", {}, 480);
        if (silent) {
            rig.pedal.files()->silenceUploadFromBlock(3);
        } else {
            // Room for the small file's FLAC, not for the big one's.
            std::string error;
            ASSERT_EQ(FLACConvert(small, rig.work.file("small.flac"), error), 1) << error;
            ASSERT_EQ(FLACConvert(big, rig.work.file("big.flac"), error), 1) << error;
            // Space for the small FLAC and 512 bytes more. The assertion below makes sure that the
            // big one exceeds it, as the case would otherwise test nothing.
            const auto room = std::filesystem::file_size(rig.work.file("small.flac")) + 512;
            ASSERT_LT(room, std::filesystem::file_size(rig.work.file("big.flac")));
            PedalSim::JsonFileSystem::Options full;
            full.capacity = static_cast<long long>(room);
            rig.pedal.files()->setOptions(full);
        }
        EXPECT_FALSE(rig.drop(uuidOf(root, "/ir/ROOMS"), {computerFile(big, "Big"), computerFile(small, "Little")}));
        // One failure, the big file's; the small one behind it must still go through in both
        // cases.
        EXPECT_EQ(rig.reports.count("progress:0.000:Uploading failed: "), 1);
        EXPECT_FALSE(rig.pedal.files()->exists("/ir/ROOMS/BIG"));
        EXPECT_TRUE(rig.received("/ir/ROOMS/LITTLE"));
        EXPECT_FALSE(find(rig.pedal.trees.all().back(), "/ir/ROOMS/BIG"));
    }
}

TEST(IRUploadPipeline, UnansweredQuestionsAndReportsRunOut)
{
    UploadRig rig;
    // Shortened so that waits for the user end after a tenth of a second; it covers the question
    // as well as the error reports.
    rig.pedal.model->waitLimits.userAnswer = 100ms;
    rig.answer.reset();
    rig.answerReports = false;
    const auto root = rig.load();
    const std::string good = rig.wav("good.wav");
    // The question counts as declined: the folder still comes, the file does not.
    EXPECT_TRUE(rig.drop(
        "", {computerFile(good, "Loose"), computerFolder(rig.files.path(), "Kept", {computerFile(good, "Good")})}));
    EXPECT_EQ(rig.reports.count("question:"), 1);
    EXPECT_TRUE(rig.received("/ir/KEPT/GOOD"));
    EXPECT_EQ(rig.pedal.files()->uploads().size(), 1u);
    // A report left open skips its file; the next one goes.
    EXPECT_FALSE(rig.drop(uuidOf(root, "/ir/ROOMS"),
                          {computerFile(rig.textFile("bad.wav", "no audio"), "Bad"), computerFile(good, "Good")}));
    // The unclosed report runs into the same limit and is not shown again.
    EXPECT_EQ(rig.reports.count("convert:"), 1);
    EXPECT_TRUE(rig.received("/ir/ROOMS/GOOD"));
}
