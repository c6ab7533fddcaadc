// The library's export to and import from ".syx" files.

#include "ExchangeMessages.h"
#include "PresetLibraryRig.h"

#include "Controllers/Common/FileSizeLimit.h"
#include "Controllers/PresetLibrary/PresetExchangeFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

using namespace LibraryTest;
namespace fs = std::filesystem;

namespace {

// Exports library presets to ".syx" files and imports them back, using real files in a temporary
// folder. An import takes two calls: the one with a path reads the file and hands a preview tree
// to a callback, and the one with two flags then places that preview or drops it. The main loop
// has to be pumped until the preview arrives before the second call. An export also has two steps,
// first collecting the bytes and then saving them. Folder wipes its path when made and when
// destroyed, and the path depends only on the process id, so only one may exist at a time.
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
    // The stream is a temporary, so the file is flushed and closed when the statement ends and can
    // be read straight after.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string read(const std::string& path)
{
    // A file that cannot be opened also gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// An Osmuth file of presets with the names, built byte by byte.
std::vector<std::uint8_t> osmuthFile(const std::vector<std::string>& names)
{
    std::vector<std::uint8_t> bytes;
    for (const auto& name : names) {
        auto preset = makePreset(DC::Osmuth, name);
        // The name is set after the document, because setting the default document later would
        // bring its own name back. The message is then built from the document, so the name has to
        // be in it.
        preset->setJsonParameters(OsmuthDefaultPresets().front());
        preset->setName(name, true);
        const auto message = ExchangeMessages::jsonMessage(0x1303, preset->getJsonParameters());
        // Messages follow each other with nothing between them; a file of several presets is just
        // their messages joined.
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
    // Registered before the confirmation, so the completion cannot be missed.
    rig.presenter->registerImportPresetsFromFileCompletedCallback([&](bool ok) { completed = ok; });
    // The first flag confirms the import, the second asks for a new folder. With false as the
    // second flag, the presets go straight into the pedal folder.
    rig.presenter->importPresetsFromFile(true, true);
    // Completed once the store has the presets.
    EXPECT_TRUE(rig.pumpUntil([&] { return completed; }));
    // The new folder takes the file's name without its extension, in capitals: "My Set.syx"
    // becomes "MY SET".
    ASSERT_EQ(childNames(osmuth), (std::vector<std::string>{"MY SET", "Lead"}));
    EXPECT_EQ(childNames(osmuth->children.front()), (std::vector<std::string>{"One", "Two"}));
    EXPECT_FALSE(osmuth->children.front()->isFolded);
    EXPECT_FALSE(osmuth->isFolded);
    // The pending name is cleared, so it cannot carry over to the next import.
    EXPECT_TRUE(rig.interactor->importFolderName.empty());

    // Cancelled: the library is left as it is and nothing waits.
    preview = nullptr;
    rig.presenter->importPresetsFromFile(path);
    ASSERT_TRUE(rig.pumpUntil([&] { return preview != nullptr; }));
    rig.presenter->importPresetsFromFile(false, false);
    // Cancelling empties the preview tree itself, even though this test still holds its root.
    EXPECT_TRUE(preview->children.empty());
    // Confirming after a cancel finds nothing to place, so no second folder appears.
    rig.presenter->importPresetsFromFile(true, false);
    EXPECT_EQ(childNames(osmuth), (std::vector<std::string>{"MY SET", "Lead"}));
}

// A confirmed import larger than a slice places its first slice at once and
// the others on later turns, saying how far it is; the library's other edits
// are refused until it is stored. Presets of one name all get names of their own.
TEST(LibraryImport, ALargeImportIsPlacedASliceAtATimeWithItsProgress)
{
    Rig rig;
    const auto osmuth = pedalFolder(rig.root, DC::Osmuth);
    const auto lead = presetIn(osmuth, "Init");
    rig.load();
    Folder folder;
    const auto path = folder.file("empty slots.syx");
    // Two full slices and 50 more need three turns, the last one only partly filled.
    const std::size_t count = 2 * PresetLibraryInterractor::importSlice + 50;
    write(path, osmuthFile(std::vector<std::string>(count, "Init")));
    NodePtr preview;
    rig.presenter->registerPresetsLoadedFromFileCallback([&](NodePtr root) { preview = root; });
    rig.presenter->importPresetsFromFile(path);
    ASSERT_TRUE(rig.pumpUntil([&] { return preview != nullptr; }));
    ASSERT_EQ(preview->children.size(), count);

    std::vector<std::pair<int, int>> progress;
    rig.presenter->registerImportPresetsProgressCallback(
        [&](int placed, int total) { progress.emplace_back(placed, total); });
    // Optional, so that a completion reporting false can be told from no completion yet.
    std::optional<bool> completed;
    rig.presenter->registerImportPresetsFromFileCompletedCallback([&](bool stored) { completed = stored; });
    std::vector<std::string> refusals;
    rig.presenter->registerLibraryNotSavedCallback([&](std::string reason) { refusals.push_back(reason); });
    rig.presenter->importPresetsFromFile(true, false);
    const int slice = static_cast<int>(PresetLibraryInterractor::importSlice);
    // Nothing has been pumped since the call, so this first report shows that the first slice is
    // placed within the call itself.
    ASSERT_EQ(progress, (std::vector<std::pair<int, int>>{{slice, static_cast<int>(count)}}));
    // The extra child is the "Init" that was there before the import.
    EXPECT_EQ(osmuth->children.size(), 1 + PresetLibraryInterractor::importSlice);
    EXPECT_TRUE(rig.interactor->isImporting());
    // An edit meanwhile is refused, and says why.
    rig.interactor->rename(lead, "Other");
    EXPECT_EQ(lead->getName(), "Init");
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_NE(refusals.front().find("imported"), std::string::npos) << refusals.front();

    ASSERT_TRUE(rig.pumpUntil([&] { return completed.has_value(); }));
    EXPECT_TRUE(*completed);
    EXPECT_FALSE(rig.interactor->isImporting());
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{slice, static_cast<int>(count)},
                                                          {2 * slice, static_cast<int>(count)},
                                                          {static_cast<int>(count), static_cast<int>(count)}}));
    const auto names = childNames(osmuth);
    ASSERT_EQ(names.size(), count + 1);
    // A set drops duplicates, so equal sizes mean that no two names are the same.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), count + 1);
    // The library's own "Init" keeps the plain name, so the imported ones run from "Init (1)" up
    // to "Init (count)", without a gap at the slice borders.
    EXPECT_EQ(std::count(names.begin(), names.end(), "Init (" + std::to_string(count) + ")"), 1);
    // Edits are taken again.
    rig.interactor->rename(lead, "Other");
    EXPECT_EQ(lead->getName(), "Other");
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
    // It starts like a message but has no closing 0xF7, so there is no whole message to read.
    write(five, {0xF0, 0x00, 0x01, 0x55, 0x13});
    const auto directory = folder.file("folder.syx");
    fs::create_directory(directory);
    const auto fifo = folder.file("fifo.syx");
    // Opening a pipe that has no writer blocks by default, so the import has to turn it down
    // instead of waiting on it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Over the limit, and whole presets in it: refused before reading.
    const auto large = folder.file("large.syx");
    write(large, osmuthFile({"Big"}));
    // Growing the file keeps the valid preset at its start, so a reader that ignored the size
    // would find something to import.
    fs::resize_file(large, PresetExchangeFile::MaximumFileSize + 1024 * 1024);
    const auto missing = folder.file("missing.syx");

    std::vector<std::string> failed;
    rig.presenter->registerImportPresetsFromFileFailedCallback([&](std::string path) { failed.push_back(path); });
    NodePtr preview;
    rig.presenter->registerPresetsLoadedFromFileCallback([&](NodePtr root) { preview = root; });
    // Taken once the store has settled, so saves left over from the load are not counted against
    // the imports.
    const auto before = rig.settled();
    const std::vector<std::string> paths{text, picture, empty, five, directory, fifo, large, missing};
    // All eight requests are made without waiting in between.
    for (const auto& path : paths)
        rig.presenter->importPresetsFromFile(path);
    ASSERT_TRUE(rig.pumpUntil([&] { return failed.size() >= paths.size(); }));
    // Comparing the whole list shows that each path is reported once, and in the order asked.
    EXPECT_EQ(failed, paths);
    // With no preview waiting, a confirmation must do nothing. The flush and the pump after it let
    // late events arrive before the checks.
    rig.presenter->importPresetsFromFile(true, false);
    rig.flushBus();
    rig.main.pumpOnce();
    EXPECT_EQ(preview, nullptr);
    EXPECT_EQ(childNames(osmuth), (std::vector<std::string>{"Lead"}));
    EXPECT_TRUE(rig.savesSince(before).empty());
}

TEST(LibraryImport, ALargeFileIsReadOffTheMainThreadWithItsProgressAndWhatItSkipped)
{
    Rig rig;
    rig.load();
    Folder folder;
    const auto path = folder.file("large.syx");
    {
        // Nearly the largest file read: a few presets among tiny messages,
        // one of them cut short and one of another maker.
        std::ofstream out(path, std::ios::binary);
        const auto presets = osmuthFile({"First", "Second"});
        out.write(reinterpret_cast<const char*>(presets.data()), static_cast<std::streamsize>(presets.size()));
        // The length is given because the text holds zero bytes; without it, the string would end
        // at the first of them.
        const std::string tiny =
            std::string("\xF0\x00\x01\x55\x13\x03\x39\x7F\x01\x02\x01\x00\x00\x00\x00", 15) + "{\"x\":1}\xF7";
        std::string block;
        // The block is made of whole messages only, so it ends on a message border: 45591 messages
        // of 23 bytes give 1048593 bytes, just over 1 MiB.
        while (block.size() < (1u << 20))
            block += tiny;
        // The loop stops while at least one more block would still fit, which leaves room under
        // the limit for the messages written after it.
        for (std::uintmax_t written = presets.size(); written + 2 * block.size() < PresetExchangeFile::MaximumFileSize;
             written += block.size())
            out << block;
        // This message has no closing 0xF7; the next 0xF0 starts while it is still open.
        out << std::string("\xF0\x00\x01\x55\x13\x03\x39\x7F\x01\x06\x01\x00\x00\x00\x00{\"0\":{", 20);
        out << std::string("\xF0\x00\x02\x00\x01\xF7", 6);
        // A good preset after the two bad messages shows that reading picks up again behind them.
        const auto last = osmuthFile({"Last"});
        out.write(reinterpret_cast<const char*>(last.data()), static_cast<std::streamsize>(last.size()));
    }
    std::vector<double> progress;
    std::optional<std::pair<int, int>> summary;
    NodePtr preview;
    rig.presenter->registerImportPresetsFromFileProgressCallback(
        [&](double fraction) { progress.push_back(fraction); });
    rig.presenter->registerImportPresetsFromFileSummaryCallback(
        [&](int skipped, int renamed) { summary = std::make_pair(skipped, renamed); });
    rig.presenter->registerPresetsLoadedFromFileCallback([&](NodePtr root) { preview = root; });

    // The call returns at once; the main thread keeps running while the file
    // is read, and is told how far the read has come.
    rig.presenter->importPresetsFromFile(path);
    // Callbacks reach this thread only when it is pumped, so no preview can be there yet.
    EXPECT_EQ(preview, nullptr);
    // A sanitizer build on a busy machine takes a while over 64 MiB.
    ASSERT_TRUE(rig.main.pumpUntil([&] { return preview != nullptr; }, std::chrono::minutes(2)));
    ASSERT_GE(progress.size(), 10u);
    // Progress never goes back, and it starts at exactly 0.0 and ends at exactly 1.0.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.front(), 0.0);
    EXPECT_EQ(progress.back(), 1.0);
    EXPECT_EQ(childNames(preview), (std::vector<std::string>{"First", "Second", "Last"}));
    ASSERT_TRUE(summary);
    // One message counts as skipped and no preset was renamed. The many tiny messages are not in
    // the count, or it would be in the millions.
    EXPECT_EQ(*summary, std::make_pair(1, 0));
}

// An Osmuth preset whose document names no product: it is exported under
// the Osmuth header and comes back as an Osmuth preset, not as one of no model.
TEST(LibraryExchange, AnOsmuthPresetExportedAndImportedBackIsAnOsmuthPreset)
{
    Rig rig;
    const auto osmuth = pedalFolder(rig.root, DC::Osmuth);
    const auto lead = presetIn(osmuth, "Lead");
    std::string document = OsmuthDefaultPresets().front();
    // The eight characters are the product name with its quotes, replaced by an empty string
    // value. If the default document did not hold them, replace would throw and the test would
    // fail here.
    document.replace(document.find("\"Osmuth\""), 8, "\"\"");
    lead->preset->setJsonParameters(document);
    lead->preset->setName("Lead", true);
    // The folder must be open for "Lead" to have a row: the pedal folder is row 0 and "Lead" is
    // row 1, the index asked for below.
    osmuth->isFolded = false;
    rig.load();
    std::string announced;
    rig.presenter->registerPresetLoadedToVectorCallback([&](std::string name) { announced = name; });
    rig.presenter->readLibraryPresetsToVectorRequest({1});
    // The bytes are collected asynchronously, so saving has to wait until the preset's name is
    // announced.
    ASSERT_TRUE(rig.pumpUntil([&] { return announced == "Lead"; }));
    Folder folder;
    const auto path = folder.file("Round trip.syx");
    ASSERT_TRUE(rig.presenter->saveLibraryPresetVectorToFile(path));
    const auto bytes = read(path);
    ASSERT_GT(bytes.size(), 6u);
    // These two bytes are the 0x1303 that osmuthFile passes for its messages, so the model is told
    // by the header even when the document does not name it.
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[4]), 0x13);
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[5]), 0x03);

    NodePtr preview;
    rig.presenter->registerPresetsLoadedFromFileCallback([&](NodePtr root) { preview = root; });
    rig.presenter->importPresetsFromFile(path);
    ASSERT_TRUE(rig.pumpUntil([&] { return preview != nullptr; }));
    EXPECT_EQ(preview->getPedalType(), DC::Osmuth);
    rig.presenter->importPresetsFromFile(true, true);
    for (const auto& pedal : rig.root->children)
        EXPECT_NE(pedal->getPedalType(), DC::None);
    ASSERT_EQ(childNames(osmuth), (std::vector<std::string>{"ROUND TRIP", "Lead"}));
    const auto& imported = osmuth->children.front()->children;
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_EQ(imported[0]->getPedalType(), DC::Osmuth);
    // The name gets no suffix although the pedal folder already has a "Lead", because names only
    // need to be unique within their own folder.
    EXPECT_EQ(imported[0]->getName(), "Lead");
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
        // The limit lives only inside this block, so the later writes can succeed.
        FileSizeLimit limit(2);
        EXPECT_FALSE(rig.presenter->saveLibraryPresetVectorToFile(path));
    }
    // The old content survives a write that broke off, so the file must not be overwritten in
    // place.
    EXPECT_EQ(read(path), "old");
    // A folder that is not there.
    EXPECT_FALSE(rig.presenter->saveLibraryPresetVectorToFile(folder.file("none/out.syx")));
    // The same bytes are written without being collected again, which shows that the two failed
    // saves kept them.
    EXPECT_TRUE(rig.presenter->saveLibraryPresetVectorToFile(path));
    const auto message = PresetExchangeFile::presetMessage(lead->preset);
    EXPECT_EQ(read(path), std::string(message.begin(), message.end()));
    // The bytes went with the write.
    EXPECT_TRUE(rig.presenter->saveLibraryPresetVectorToFile(path));
    // A successful save uses up the bytes, so saving again without a new request succeeds and
    // leaves an empty file.
    EXPECT_EQ(read(path), "");
}
