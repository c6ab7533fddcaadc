// The library's export to and import from ".syx" files.

#include "ExchangeMessages.h"
#include "PresetLibraryRig.h"

#include "Controllers/Common/FileSizeLimit.h"
#include "Controllers/PresetLibrary/PresetExchangeFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace LibraryTest;
namespace fs = std::filesystem;

namespace {

class Folder {
public:
    Folder() : path(fs::path(testing::TempDir()) / ("library-exchange-" + std::to_string(getpid())))
    {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
    std::string file(const std::string& name) const { return (path / name).string(); }
    fs::path path;
};

void write(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
}

std::string read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// An Osmuth file of presets with the names, built byte by byte.
std::vector<std::uint8_t> osmuthFile(const std::vector<std::string>& names)
{
    std::vector<std::uint8_t> bytes;
    for (const auto& name : names) {
        auto preset = makePreset(DC::Osmuth, name);
        preset->setJsonParameters(OsmuthDefaultPresets().front());
        preset->setName(name, true);
        const auto message = ExchangeMessages::jsonMessage(0x1303, preset->getJsonParameters());
        bytes.insert(bytes.end(), message.begin(), message.end());
    }
    return bytes;
}

} // namespace

TEST(LibraryImport, AConfirmedFileGoesIntoANewFolderAtTheTopOfItsPedalFolder)
{
    Rig rig;
    const auto osmuth = pedalFolder(rig.root, DC::Osmuth);
    presetIn(osmuth, "Lead");
    rig.load();
    Folder folder;
    const auto path = folder.file("My Set.syx");
    write(path, osmuthFile({"One", "Two"}));
    NodePtr preview;
    rig.presenter->registerPresetsLoadedFromFileCallback([&](NodePtr root) { preview = root; });

    rig.presenter->importPresetsFromFile(path);
    ASSERT_TRUE(rig.pumpUntil([&] { return preview != nullptr; }));
    EXPECT_EQ(childNames(preview), (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(preview->getPedalType(), DC::Osmuth);
    bool completed = false;
    rig.presenter->registerImportPresetsFromFileCompletedCallback([&](bool ok) { completed = ok; });
    rig.presenter->importPresetsFromFile(true, true);
    // Completed once the store has the presets.
    EXPECT_TRUE(rig.pumpUntil([&] { return completed; }));
    ASSERT_EQ(childNames(osmuth), (std::vector<std::string>{"MY SET", "Lead"}));
    EXPECT_EQ(childNames(osmuth->children.front()), (std::vector<std::string>{"One", "Two"}));
    EXPECT_FALSE(osmuth->children.front()->isFolded);
    EXPECT_FALSE(osmuth->isFolded);
    EXPECT_TRUE(rig.interactor->importFolderName.empty());

    // Cancelled: the library is left as it is and nothing waits.
    preview = nullptr;
    rig.presenter->importPresetsFromFile(path);
    ASSERT_TRUE(rig.pumpUntil([&] { return preview != nullptr; }));
    rig.presenter->importPresetsFromFile(false, false);
    EXPECT_TRUE(preview->children.empty());
    rig.presenter->importPresetsFromFile(true, false);
    EXPECT_EQ(childNames(osmuth), (std::vector<std::string>{"MY SET", "Lead"}));
}

TEST(LibraryImport, AFileWithNothingToImportFailsAndChangesNothing)
{
    Rig rig;
    const auto osmuth = pedalFolder(rig.root, DC::Osmuth);
    presetIn(osmuth, "Lead");
    rig.load();
    Folder folder;
    const auto text = folder.file("notes.syx");
    std::ofstream(text) << "just some text\n";
    const auto picture = folder.file("picture.syx");
    write(picture, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'});
    const auto empty = folder.file("empty.syx");
    write(empty, {});
    const auto five = folder.file("five.syx");
    write(five, {0xF0, 0x00, 0x01, 0x55, 0x13});
    const auto directory = folder.file("folder.syx");
    fs::create_directory(directory);
    const auto fifo = folder.file("fifo.syx");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Over the limit, and whole presets in it: refused before reading.
    const auto large = folder.file("large.syx");
    write(large, osmuthFile({"Big"}));
    fs::resize_file(large, PresetExchangeFile::MaximumFileSize + 1024 * 1024);
    const auto missing = folder.file("missing.syx");

    std::vector<std::string> failed;
    rig.presenter->registerImportPresetsFromFileFailedCallback([&](std::string path) { failed.push_back(path); });
    NodePtr preview;
    rig.presenter->registerPresetsLoadedFromFileCallback([&](NodePtr root) { preview = root; });
    const auto before = rig.settled();
    const std::vector<std::string> paths{text, picture, empty, five, directory, fifo, large, missing};
    for (const auto& path : paths)
        rig.presenter->importPresetsFromFile(path);
    EXPECT_EQ(failed, paths);
    rig.presenter->importPresetsFromFile(true, false);
    rig.flushBus();
    rig.main.pumpOnce();
    EXPECT_EQ(preview, nullptr);
    EXPECT_EQ(childNames(osmuth), (std::vector<std::string>{"Lead"}));
    EXPECT_TRUE(rig.savesSince(before).empty());
}

TEST(LibraryExport, ExportedBytesAreAnnouncedAndWrittenWholeOrNotAtAll)
{
    Rig rig;
    const auto osmuth = pedalFolder(rig.root, DC::Osmuth);
    const auto lead = presetIn(osmuth, "Lead");
    osmuth->isFolded = false;
    rig.load();
    std::string announced;
    rig.presenter->registerPresetLoadedToVectorCallback([&](std::string name) { announced = name; });
    rig.presenter->readLibraryPresetsToVectorRequest({1});
    ASSERT_TRUE(rig.pumpUntil([&] { return announced == "Lead"; }));

    Folder folder;
    const auto path = folder.file("out.syx");
    std::ofstream(path) << "old";
    // A write that fails midway (a full disk): the old file stays, the bytes too.
    {
        FileSizeLimit limit(2);
        EXPECT_FALSE(rig.presenter->saveLibraryPresetVectorToFile(path));
    }
    EXPECT_EQ(read(path), "old");
    // A folder that is not there.
    EXPECT_FALSE(rig.presenter->saveLibraryPresetVectorToFile(folder.file("none/out.syx")));
    EXPECT_TRUE(rig.presenter->saveLibraryPresetVectorToFile(path));
    const auto message = PresetExchangeFile::presetMessage(lead->preset);
    EXPECT_EQ(read(path), std::string(message.begin(), message.end()));
    // The bytes went with the write.
    EXPECT_TRUE(rig.presenter->saveLibraryPresetVectorToFile(path));
    EXPECT_EQ(read(path), "");
}
