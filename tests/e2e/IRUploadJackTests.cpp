// Impulse responses dropped on a Cendral JQ folder reach the pedal-sim
// program's IR folder over JACK, through the impulse-response model and the
// engine's device.

#include "Controllers/IRManager/IRManagerCoreViewModel.h"
#include "DefaultFolderProvider.h"
#include "Audio/Normalisation/WavNormalize.h"
#include "DeviceManager/DCDevice/DCDevice.h"
#include "DeviceManager/Discovery/DeviceFactory.h"
#include "IRJackSupport.h"
#include "JackTestSupport.h"
#include "Json/RapidJson.h"
#include "PlatformServices.h"

#include "Core/5-Devices/DeviceManager/Inbox.h"
#include "Core/TestSupport/AudioFixtures.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

using namespace std::chrono_literals;
using namespace AudioFixtures;
using NodePtr = std::shared_ptr<PresetList::Node>;

using irjack::run;
using irjack::TestFolders;
using irjack::toolPresent;
using irjack::writeBigRoom;

// Depth-first search by exact path, where a node is tested before its children. A null node comes
// back as it is, so null means "not found" at every level, and a caller may pass a root that was
// never loaded.
NodePtr find(const NodePtr& node, const std::string& path)
{
    if (!node || node->path == path)
        return node;
    for (const auto& child : node->children)
        if (auto found = find(child, path))
            return found;
    return nullptr;
}

// The pedal-sim program as a Cendral JQ keeping its IR files in `dir`, the
// engine's device over JACK and the model over that, its tree loaded.
struct IRJackPedal {
    // Each step needs the one before it, so the constructor returns at the first failure and
    // leaves the later members empty. ASSERT_PEDAL_READY turns that state into a test failure. The
    // process id in the name keeps test processes that run at the same time from sharing an
    // interface name.
    IRJackPedal(std::shared_ptr<MidiIO::Backend> backend, const std::string& dir, const std::string& work,
                std::vector<std::string> extra = {})
        : name("orvel-ir-" + std::to_string(getpid())), platform([&](PlatformServices& services) {
              services.midi = backend;
              services.folders = std::make_shared<TestFolders>(work + "/");
          })
    {
        std::vector<std::string> args{"--stateful", "--interface=" + name, "--ir-dir=" + dir};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back("Cendral JQ");
        sim.emplace(args);
        if (!sim->waitReady(15s))
            return;
        link = e2e::connectToSim(*backend, name + " MIDI 1", 0x1801, DC::Version(99, 0));
        if (!link)
            return;
        device = std::dynamic_pointer_cast<DC::DCDevice>(DeviceFactory::create(link->device, nullptr));
        if (!device)
            return;
        link->device->connect(device);
        // Set by hand, before the model is built over the device.
        device->mAllPresetsLoaded = true;
        device->mStorageState = DC::DeviceStorageState::LOADED;
        model = std::make_shared<IRManagerCoreViewModel>(device);
        // The callbacks are registered before loadDeviceMemory() so that the first tree cannot be
        // missed. They capture this, which ties the model's life to the fixture's.
        model->registerDeviceMemoryUpdatedCallback([this](NodePtr root) { trees.put(std::move(root)); });
        model->registerUploadFileProgressUpdatedCallback([this](float progress, const std::string& message) {
            progressed.put(message);
            if (onProgress)
                onProgress(progress);
        });
        model->registerUploadFileCompletedCallback([this](bool success) { completed.put(success); });
        // No user is there to press OK, so a conversion report is closed as soon as it appears and
        // the run can go on to its completion.
        model->registerConvertResultUpdatedCallback(
            [this](const std::string&, const std::string&) { model->closeConvertResult(); });
        model->loadDeviceMemory();
        // If no tree arrives within 30 s, root stays null.
        if (trees.waitFor(1, 30s))
            root = trees.all().front();
    }
    ~IRJackPedal()
    {
        // The model goes first, since its callbacks write into this object and it was built on the
        // device. The device then stops its interactions before the link it talks through is
        // released, and the simulator ends last. The checks cover a constructor that returned
        // early.
        model.reset();
        if (device)
            device->stopInteractions();
        device.reset();
        if (link)
            link->release();
        if (sim)
            sim->stop();
    }

    // Drops the file on the folder; the run's completion.
    std::optional<bool> drop(const std::string& folderPath, const std::string& file, const std::string& fileName)
    {
        // Looked up in the tree kept from construction, so the folder has to exist before the
        // pedal starts.
        const auto folder = find(root, folderPath);
        if (!folder)
            return std::nullopt;
        IRCopyBuffer item;
        item.name = fileName;
        item.filePath = file;
        model->dropOnDeviceToFolder(folder->uuid.getString(), {item});
        // An empty optional equals neither true nor false, so a run that never ends fails a test
        // whichever result it expects. The first completion recorded is the one returned, hence
        // one drop for each pedal object.
        if (!completed.waitFor(1, 200s))
            return std::nullopt;
        return completed.all().front();
    }

    std::string name;
    Platform::ScopedServices platform;
    std::optional<e2e::SimProcess> sim;
    std::optional<e2e::SimConnection> link;
    std::shared_ptr<DC::DCDevice> device;
    std::shared_ptr<IRManagerCoreViewModel> model;
    // Declared after the model, the inboxes would be destroyed before it; the destructor body
    // therefore resets the model explicitly.
    Inbox<NodePtr> trees;
    Inbox<std::string> progressed;
    Inbox<bool> completed;
    // Optional hook, called after the message is recorded. Set it before drop().
    std::function<void(float)> onProgress;
    NodePtr root;
};

// A macro, because a fatal assertion returns only from the function it stands in, and here that
// must be the test itself. It expands to two statements, so it needs braces under an if.
#define ASSERT_PEDAL_READY(pedal)                                                                                      \
    ASSERT_TRUE((pedal).sim && (pedal).link && (pedal).device) << "pedal-sim or its ports did not come up";            \
    ASSERT_TRUE((pedal).root) << "the IR tree was not read"

struct Folders {
    Folders()
    {
        // The pedal's path /ir/HALLS is ir/HALLS under dir on disk.
        std::filesystem::create_directories(dir.file("ir/HALLS"));
        wav = files.file("Big Room.wav");
        writeBigRoom(wav);
    }
    TempFolder dir, work, files;
    std::string wav;
};

} // namespace

TEST(IRUploadOnJack, ADroppedWavLandsInThePedalsFolderAsItsFlac)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    Folders folders;
    IRJackPedal pedal(backend, folders.dir.path(), folders.work.path());
    ASSERT_PEDAL_READY(pedal);
    EXPECT_EQ(pedal.drop("/ir/HALLS", folders.wav, "Big Room"), true);

    // The pedal's copy carries the dropped name in capitals: "Big Room" is stored as "BIG ROOM".
    const std::string stored = folders.dir.file("ir/HALLS/BIG ROOM");
    ASSERT_TRUE(std::filesystem::exists(stored));
    if (toolPresent("flac") && toolPresent("ffprobe")) {
        EXPECT_EQ(run("flac -t -s '" + stored + "'").first, 0);
        EXPECT_EQ(irjack::probe(stored), "codec_name=flac\nsample_rate=48000\nchannels=2\n");
        // With nokey=1 the output is a bare number that stod can read. The source has 88200 frames
        // at 44100 Hz, which is 2.0 s, and the change to 48000 Hz must not alter that length.
        const auto duration = run(
            "ffprobe -v error -show_entries format=duration -of default=noprint_wrappers=1:nokey=1 '" + stored + "'");
        EXPECT_NEAR(std::stod(duration.second), 2.0, 0.01) << duration.second;
    } else {
        ADD_FAILURE() << "flac or ffprobe is not installed";
    }

    std::ifstream in(folders.dir.file("meta/HALLS/BIG ROOM.json"));
    // A missing file gives an empty text, which does not parse to an object, so the assertion
    // below catches that too.
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    rapidjson::Document meta;
    meta.Parse(text.c_str());
    ASSERT_TRUE(meta.IsObject()) << text;
    const float gain = WavNormalizationGainCompute(folders.wav, "");
    ASSERT_GT(gain, 0.0f);
    // The gain's noise is drawn anew each second: the same file measures
    // up to some 15 % apart from one second to the next, while the defaults
    // (0.5, 0.707) are more than ten times off.
    EXPECT_NEAR(meta["level"].GetDouble(), gain, 0.5 * gain);
    EXPECT_EQ(meta["base"].GetDouble(), meta["level"].GetDouble());
    EXPECT_EQ(meta["adj"].GetDouble(), 0.0);
}

TEST(IRUploadOnJack, AnUploadCutOffOrTooBigLeavesNothing)
{
    // The simulator killed stays a client the server waits for, ten times its
    // client time-out a cycle, until it has let it go: a server of this test's
    // own with a short one.
    e2e::PrivateJackServer server("-cut", 2000);
    // Without a server the test is skipped only where JACK is optional; where it is required, the
    // next assertion fails and prints the server's output.
    if (!server.started() && !e2e::jackRequired())
        GTEST_SKIP() << "no JACK server could be started";
    ASSERT_TRUE(server.started()) << server.output();
    E2E_JACK_BACKEND_OR_SKIP(backend);
    Folders folders;
    {
        // The program is killed in the middle of the upload.
        IRJackPedal pedal(backend, folders.dir.path(), folders.work.path());
        ASSERT_PEDAL_READY(pedal);
        // Atomic, as progress may be reported from another thread while the test waits in drop().
        // The exchange sends the signal once: with reports of 0.31 and 0.35, the first finds false
        // and kills, the second finds true and does nothing.
        std::atomic<bool> killed{false};
        pedal.onProgress = [&](float progress) {
            if (progress > 0.3f && !killed.exchange(true))
                pedal.sim->signal(SIGKILL);
        };
        // False, not an empty optional: the model has to notice the dead pedal and end the run
        // itself within drop()'s wait.
        EXPECT_EQ(pedal.drop("/ir/HALLS", folders.wav, "Big Room"), false);
        EXPECT_TRUE(killed);
        const auto messages = pedal.progressed.all();
        // The whole message is compared, trailing space included; the percentage travels
        // separately as the callback's float.
        EXPECT_NE(std::find(messages.begin(), messages.end(), "Uploading failed: "), messages.end());
    }
    {
        // Started again on the same folder: no such file, and none now with too little room.
        IRJackPedal pedal(backend, folders.dir.path(), folders.work.path(), {"--ir-capacity=20000"});
        ASSERT_PEDAL_READY(pedal);
        // Checked in the tree the restarted pedal reports, then on disk, so a partial file would
        // show up either way.
        EXPECT_FALSE(find(pedal.root, "/ir/HALLS/BIG ROOM"));
        EXPECT_FALSE(std::filesystem::exists(folders.dir.file("ir/HALLS/BIG ROOM")));
        EXPECT_EQ(pedal.drop("/ir/HALLS", folders.wav, "Big Room"), false);
        const auto messages = pedal.progressed.all();
        EXPECT_NE(std::find(messages.begin(), messages.end(), "Uploading failed: "), messages.end());
    }
    // Both pedals are out of scope here, so their simulators have been stopped before the folder
    // is checked for the file and its metadata.
    EXPECT_FALSE(std::filesystem::exists(folders.dir.file("ir/HALLS/BIG ROOM")));
    EXPECT_FALSE(std::filesystem::exists(folders.dir.file("meta/HALLS/BIG ROOM.json")));
}
