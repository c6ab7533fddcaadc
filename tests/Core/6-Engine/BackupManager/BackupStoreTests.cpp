/*
 * Exercises the backup store on real files in a temporary folder: an index, backup.vbki, and one
 * .vbkd file for each backup under data/. Many tests add backups through one store, change or
 * damage the files by hand, then open another store on the same folder and check the tree that
 * getBackupList returns. The store's hooks write to two counters in the fixture, so a test that
 * opens several stores adds up their events unless it resets the counter. The last tests call the
 * static data file readers and the record and node types without opening a store.
 */
#include "BackupManager/BackupLocations.h"
#include "BackupManager/BackupManager.h"
#include "BackupRecord/BackupMapper.h"
#include "Parsers/JSON_Parser.h"
#include "Models/DCPreset.h"
#include "PlatformServices.h"
#include "Utils/StringFormatter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace {

// The counters are members, so they outlive the stores a test body opens, whose hooks hold a
// pointer to this fixture.
class BackupStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/orvel-backups-XXXXXX";
        // A fatal failure in SetUp also keeps the test body from running, so no test goes on with
        // an empty folder name.
        ASSERT_TRUE(mkdtemp(pattern));
        folder = pattern;
    }
    void TearDown() override
    {
        // With an error_code a removal that fails is reported here and ignored, instead of
        // throwing out of the tear-down.
        std::error_code error;
        fs::remove_all(folder, error);
    }

    // Calling this again stands for a restart of the program: the new store knows only what the
    // files say. The path is the value of folder at the time of the call, which lets a test move
    // to another folder between calls.
    std::unique_ptr<BackupManager> open()
    {
        BackupManager::Hooks hooks;
        hooks.listChanged = [this] { ++events; };
        hooks.backupCount = [this](int count) { counted = count; };
        BackupManager::Timing timing;
        timing.listPollInterval = std::chrono::milliseconds(1);
        return std::make_unique<BackupManager>(folder, hooks, timing);
    }

    std::string read(const std::string& path) { return BackupManager::loadIndex(path); }
    void write(const std::string& path, const std::string& content) { std::ofstream(path) << content; }

    std::string folder;
    // Atomic, so that a hook may run on a thread other than the one that checks the count.
    std::atomic<int> events{0};
    // Starts at -1 so that a reported count of zero differs from no report at all.
    std::atomic<int> counted{-1};
};

// The name goes into the text unescaped, so it must not hold quotes or backslashes. The remainder
// keeps Speed within 0 to 127: preset 299 gets 299 % 128 = 43.
std::string jsonPreset(int number, const std::string& name)
{
    return "{\"" + std::to_string(number) + "\":{\"info\":{\"product\":\"Quor\",\"name\":\"" + name +
           "\",\"format\":17},\"state\":{\"Speed\":" + std::to_string(number % 128) +
           ",\"Ramp\":1,\"expression\":[]}}}";
}

// The quotes in the name and the backslash in the description make each round trip through the
// index a test of JSON escaping too. Presets get the numbers 0 to presets - 1.
std::shared_ptr<Backup> jsonBackup(int presets)
{
    auto backup = std::make_shared<Backup>("Gig \"A\"", "back\\slash");
    backup->deviceType = DC::Quor;
    backup->esn = "ESN-1";
    backup->data = std::make_shared<BackupData>();
    for (int i = 0; i < presets; ++i)
        backup->data->presets[i] = jsonPreset(i, "Preset " + std::to_string(i));
    // The values are picked to show damage on the way through: an escaped quote, a fraction, and a
    // whole number too large for 32 bits.
    backup->data->globals = R"({"midi channel":3,"note":"say \"hi\"","ratio":1.5,"big":5000000000})";
    backup->data->meta = R"({"POS":{"a":1,"b":"x"}})";
    return backup;
}

// The tree has a root, then one node per device model, then the backups, whose children are the
// presets. Any shape other than one model with one backup gives null, so callers assert on the
// result before using it.
std::shared_ptr<PresetList::Node> onlyBackupNode(const std::shared_ptr<PresetList::Node>& root)
{
    if (!root || root->children.size() != 1 || root->children[0]->children.size() != 1)
        return nullptr;
    return root->children[0]->children[0];
}

TEST_F(BackupStore, WholePedalBackupWrittenAndReadBack)
{
    // 300 presets take the numbers past 255, so a preset number cut down to one byte would make
    // entries collide.
    auto backup = jsonBackup(300);
    {
        auto store = open();
        EXPECT_EQ(store->folderError(), "");
        ASSERT_TRUE(store->getBackupList());
        store->addBackup(backup);
        EXPECT_EQ(events, 1);
    }
    EXPECT_TRUE(fs::exists(folder + "/backup.vbki"));
    EXPECT_TRUE(fs::exists(folder + "/data/" + backup->id + ".vbkd"));
    EXPECT_EQ(backup->dataPath, folder + "/data/" + backup->id + ".vbkd");

    // The first store is gone by now, so all that is checked below must have come from the two
    // files.
    auto store = open();
    auto node = onlyBackupNode(store->getBackupList());
    ASSERT_TRUE(node);
    EXPECT_EQ(counted, 1);
    auto restored = std::dynamic_pointer_cast<PresetList::BackupNode>(node)->getBackup();
    EXPECT_EQ(restored->id, backup->id);
    EXPECT_EQ(restored->name, "Gig \"A\"");
    EXPECT_EQ(restored->description, "back\\slash");
    EXPECT_EQ(restored->creationDate, backup->creationDate);
    EXPECT_EQ(restored->esn, "ESN-1");
    EXPECT_EQ(restored->backupVersion, "1.0");
    ASSERT_TRUE(restored->data);
    EXPECT_EQ(restored->data->presets, backup->data->presets);
    EXPECT_EQ(restored->data->globals, R"({"midi channel":3,"note":"say \"hi\"","ratio":1.5,"big":5000000000})");
    // The written meta had its members inside a POS object; reading gives back the inner object
    // without that wrapper.
    EXPECT_EQ(restored->data->meta, R"({"a":1,"b":"x"})");
    EXPECT_EQ(restored->presetsList.size(), 300u);
    EXPECT_EQ(restored->presetsList.at(299), "Preset 299");
    ASSERT_EQ(node->children.size(), 300u);
    auto first = std::dynamic_pointer_cast<PresetList::PresetNode>(node->children[0])->preset;
    EXPECT_EQ(first->getName(), "Preset 0");
    EXPECT_EQ(first->engine, 1); // "Ramp"

    // Each top-level member becomes an object of its own, in file order, so four members give four
    // strings.
    EXPECT_EQ(BackupManager::getGlobalsList(restored),
              (std::vector<std::string>{R"({"midi channel":3})", R"({"note":"say \"hi\""})", R"({"ratio":1.5})",
                                        R"({"big":5000000000})"}));
    EXPECT_EQ(BackupManager::getMetaList(restored), (std::vector<std::string>{R"({"a":1})", R"({"b":"x"})"}));
}

TEST_F(BackupStore, IndexRecordsAndTheirOrder)
{
    auto store = open();
    ASSERT_TRUE(store->getBackupList());
    auto backup = jsonBackup(2);
    store->addBackup(backup);
    const std::string afterAdd = read(folder + "/backup.vbki");
    EXPECT_NE(afterAdd.find("\\n\",\"esn\""), std::string::npos); // the date's line feed, escaped
    // In a record just added, presetsList comes before backupVersion, which ends the record. After
    // the update below, the expected order has backupVersion ahead of presetsList.
    EXPECT_NE(afterAdd.find(R"("presetsList":{"0":"Preset 0","1":"Preset 1"},"backupVersion":"1.0"})"),
              std::string::npos);
    backup->rename("New", "D");
    store->update(backup);
    rapidjson::Document index;
    index.Parse(read(folder + "/backup.vbki").c_str());
    const auto& record = index[backup->id.c_str()];
    std::vector<std::string> order;
    // rapidjson keeps members in the order of the text, so walking the object shows the order in
    // the file.
    for (const auto& member : record.GetObject())
        order.emplace_back(member.name.GetString());
    EXPECT_EQ(order, (std::vector<std::string>{"id", "name", "description", "creationDate", "esn", "deviceType",
                                               "dataPath", "backupVersion", "presetsList"}));
    EXPECT_EQ(std::string(record["name"].GetString()), "New");

    store->removeBackup({"not-there"});
    // The count was 1 after an add in the test above; here the update and the removal of an
    // unknown id bring it to 3. Removing an id that matches nothing is therefore still announced.
    EXPECT_EQ(events, 3);
    store->removeBackup({backup->id});
    EXPECT_EQ(read(folder + "/backup.vbki"), "{}");
    auto tree = store->getBackupList();
    // The model's node stays in the tree after its last backup is removed; only its children go.
    ASSERT_EQ(tree->children.size(), 1u);
    EXPECT_TRUE(tree->children[0]->children.empty());
    // Removal takes the record out of the index but leaves the data file on disk.
    EXPECT_TRUE(fs::exists(backup->dataPath));
}

TEST_F(BackupStore, KavrinthBackupKeysNamesByPresetNumber)
{
    auto backup = std::make_shared<Backup>("K", "");
    backup->deviceType = DC::Cendral;
    backup->data = std::make_shared<BackupData>();
    // In this format the globals and the presets are hex text and not JSON, so a preset's name has
    // to be cut out of its bytes.
    backup->data->format = 1;
    backup->data->globals = "01 02 03";
    std::vector<std::uint8_t> image(643, 0x11);
    const std::string name = "Lead Tone       ";
    // The 16 characters fill bytes 626 to 641 and leave one byte after them, so the name starts 17
    // bytes before the end. The 642-byte image in DataFileReaders has it one byte earlier, at 625,
    // which is again 17 from the end.
    std::copy(name.begin(), name.end(), image.begin() + 626);
    std::string hex;
    for (std::size_t i = 0; i < image.size(); ++i)
        hex += (i ? " " : "") + HexString::make_hex_string(image[i], true);
    backup->data->presets[5] = hex;
    // Two bytes are too few to hold a name. The preset must still be listed, with an empty name,
    // and not be dropped.
    backup->data->presets[9] = "00 01";
    auto store = open();
    store->addBackup(backup);
    EXPECT_EQ(backup->presetKeys, (std::map<std::int32_t, std::string>{{5, "5"}, {9, "9"}}));
    // The trailing spaces are part of the expected name: nothing trims the padding.
    EXPECT_EQ(backup->presetsList.at(5), name);
    EXPECT_EQ(backup->presetsList.at(9), "");
    // Names are keyed by preset number and not by position, so presets 5 and 9 must not turn up as
    // 0 and 1.
    EXPECT_EQ(backup->presetsList.count(0), 0u);
    rapidjson::Document file;
    file.Parse(read(backup->dataPath).c_str());
    EXPECT_EQ(file["format"].GetInt(), 1);
    EXPECT_EQ(std::string(file["globals"].GetString()), "01 02 03");
    EXPECT_TRUE(file["presets"].HasMember("9"));
}

// Malformed, not an object, or nested deeper than any reader may descend
// (which would overflow the reading thread's stack): each is set aside, said
// once, and an empty list is started beside it.
TEST_F(BackupStore, UnreadableIndexIsMovedAsideAndNothingIsLost)
{
    // folder is what open() and TearDown use. Each round points it at a subfolder of its own, so
    // files set aside in one round cannot be mistaken for those of the next.
    const std::string base = folder;
    int round = 0;
    std::string nestedObjects;
    for (int i = 0; i < 200000; ++i)
        nestedObjects += "{\"a\":";
    // Four kinds of damage: an object cut off in the middle, a valid list where an object is
    // needed, lists nested 200000 deep and closed properly, and objects nested as deep and never
    // closed.
    for (const std::string& damaged : {std::string("{\"abc\":{\"id\":"), std::string("[1,2]"),
                                       std::string(200000, '[') + std::string(200000, ']'), nestedObjects}) {
        // Only the first 16 characters go into the trace, since the nested texts run to 400000 and
        // 1000000 characters.
        SCOPED_TRACE(damaged.substr(0, 16));
        folder = base + "/" + std::to_string(round++);
        fs::create_directories(folder);
        write(folder + "/backup.vbki", damaged);
        auto store = open();
        auto root = store->getBackupList();
        ASSERT_TRUE(root);
        EXPECT_TRUE(root->children.empty());
        const auto keptAs = store->takeSetAsideIndex();
        ASSERT_TRUE(keptAs);
        // Searching backwards from position 0 can match only at the start, so this checks the
        // prefix; the rest of the name is left open.
        EXPECT_EQ(keptAs->rfind(folder + "/backup.vbki.unreadable-", 0), 0u) << *keptAs;
        EXPECT_EQ(read(*keptAs), damaged);
        // Taking the path clears it, so the same damage is told only once.
        EXPECT_FALSE(store->takeSetAsideIndex());
        store->addBackup(jsonBackup(1));
        // Writing the new index must not touch the copy that was set aside.
        EXPECT_EQ(read(*keptAs), damaged);
        auto again = open();
        EXPECT_TRUE(onlyBackupNode(again->getBackupList()));
        // The index read by this store is the new, readable one, so there is nothing to set aside.
        EXPECT_FALSE(again->takeSetAsideIndex());
    }
    // Put back so that TearDown removes the outer folder together with the subfolder of each
    // round.
    folder = base;
}

TEST_F(BackupStore, TemporaryFilesOfKilledWritesAreGoneAfterAStart)
{
    auto kept = jsonBackup(1);
    // The store is a temporary that ends with this statement, so its own files are finished before
    // the leftovers are planted.
    open()->addBackup(kept);
    // What writes killed between their write and their rename leave, beside
    // files of the same folders that are not the store's temporary files.
    const std::vector<std::string> stale{folder + "/backup.vbki.tmp-a1B2c3", folder + "/backup.vbki.tmp-Zz9900",
                                         folder + "/data/" + kept->id + ".vbkd.tmp-QwErTy",
                                         folder + "/data/0F0F0F0F-1111-2222-3333-444455556666.vbkd.tmp-x0x0x0"};
    // Near misses that must survive: another base name, a marker with nothing after it, a
    // different .vbki file, and a plain file in the data folder.
    const std::vector<std::string> others{folder + "/defaultStorage.realm.tmp-abcdef", folder + "/backup.vbki.tmp-",
                                          folder + "/notes.vbki.tmp-abcdef", folder + "/data/readme.txt"};
    // The last stale name carries an id that has no record, so the clean-up has to go by the form
    // of the name and not by the ids in the index.
    for (const auto& path : stale)
        write(path, "{\"half\":");
    for (const auto& path : others)
        write(path, "keep");
    auto store = open();
    const auto node = onlyBackupNode(store->getBackupList());
    ASSERT_TRUE(node);
    EXPECT_EQ(std::dynamic_pointer_cast<PresetList::BackupNode>(node)->getBackup()->id, kept->id);
    for (const auto& path : stale)
        EXPECT_FALSE(fs::exists(path)) << path;
    for (const auto& path : others)
        EXPECT_EQ(read(path), "keep") << path;
    EXPECT_TRUE(fs::exists(folder + "/backup.vbki"));
    EXPECT_TRUE(fs::exists(kept->dataPath));
}

TEST_F(BackupStore, MissingDataFileSkipsOnlyThatRecord)
{
    auto kept = jsonBackup(1);
    auto lost = jsonBackup(1);
    {
        auto store = open();
        store->addBackup(kept);
        store->addBackup(lost);
    }
    fs::remove(lost->dataPath);
    auto store = open();
    auto node = onlyBackupNode(store->getBackupList());
    ASSERT_TRUE(node);
    EXPECT_EQ(std::dynamic_pointer_cast<PresetList::BackupNode>(node)->getBackup()->id, kept->id);
    // The count covers both records of the index, though only one backup could be read and shown.
    EXPECT_EQ(counted, 2);
    // The record stays in the file although its data is missing, so reading the list does not make
    // the loss permanent.
    EXPECT_NE(read(folder + "/backup.vbki").find(lost->id), std::string::npos);
}

TEST_F(BackupStore, ReadAfterAnAddKeepsEveryBackupOfThatModelInTheTree)
{
    // The store's read of its index can come after a backup was added (the
    // start-up read loses the race for the lock): the tree it builds must
    // still hold that model's backups, the earlier ones and the added one.
    auto earlier = jsonBackup(1);
    open()->addBackup(earlier);
    auto store = open();
    ASSERT_TRUE(store->getBackupList());
    auto added = jsonBackup(2);
    ASSERT_TRUE(store->addBackup(added));
    // Called directly, this puts the read after the add each time, with no need to win a race
    // between threads.
    store->restoreFromDB();

    auto root = store->getBackupList();
    ASSERT_TRUE(root);
    ASSERT_EQ(root->children.size(), 1u);
    std::set<std::string> shown;
    for (const auto& node : root->children[0]->children)
        shown.insert(std::dynamic_pointer_cast<PresetList::BackupNode>(node)->getBackup()->id);
    EXPECT_EQ(shown, (std::set<std::string>{earlier->id, added->id}));
    // The set above would hide a backup listed twice, so the number of children is checked as
    // well.
    EXPECT_EQ(root->children[0]->children.size(), 2u);
    store->removeBackup({added->id});
    // root was fetched before the removal, so the store has to change this very tree; building a
    // new one would leave two children here.
    EXPECT_EQ(root->children[0]->children.size(), 1u);
}

TEST_F(BackupStore, DamagedRecordsAreSkippedNotTheRest)
{
    auto good = jsonBackup(1);
    auto badFormat = jsonBackup(1);
    {
        auto store = open();
        store->addBackup(badFormat);
        store->addBackup(good);
    }
    // Format 2 is one the reader refuses with an exception, as DataFileReaders shows. It must cost
    // this record only and not end the whole read.
    write(badFormat->dataPath, R"({"format":2,"presets":{}})");
    // A list entry that is not a preset number loses only that entry.
    std::string index = read(folder + "/backup.vbki");
    const std::string entry = R"("presetsList":{"0":"Preset 0"})";
    // Both records hold this same text. Searching from the end picks the last one, and good was
    // added last.
    const auto at = index.rfind(entry);
    ASSERT_NE(at, std::string::npos);
    index.replace(at, entry.size(), R"("presetsList":{"x":"junk","0":"Preset 0"})");
    write(folder + "/backup.vbki", index);

    // The stores opened so far have counted events too; only those of the next one matter here.
    events = 0;
    auto store = open();
    auto node = onlyBackupNode(store->getBackupList());
    ASSERT_TRUE(node);
    auto restored = std::dynamic_pointer_cast<PresetList::BackupNode>(node)->getBackup();
    EXPECT_EQ(restored->id, good->id);
    // The entry "x" is gone and "0" is kept, so one name is left.
    EXPECT_EQ(restored->presetsList.size(), 1u);
    EXPECT_EQ(events, 1);
}

TEST_F(BackupStore, OlderRecordsAreUpgradedAndKept)
{
    auto versionless = jsonBackup(2);
    auto listless = jsonBackup(1);
    {
        auto store = open();
        store->addBackup(versionless);
        store->addBackup(listless);
    }
    rapidjson::Document index;
    index.Parse(read(folder + "/backup.vbki").c_str());
    // One field is missing from this record and two from the next, which makes the three upgrades
    // counted below.
    index[versionless->id.c_str()].RemoveMember("backupVersion");
    index[listless->id.c_str()].RemoveMember("presetsList");
    index[listless->id.c_str()].RemoveMember("backupVersion");
    // The store that wrote the index is closed by now, so nothing it holds in memory can overwrite
    // this edited text.
    write(folder + "/backup.vbki", writeCompactJson(index));

    events = 0;
    auto store = open();
    auto root = store->getBackupList();
    ASSERT_TRUE(root);
    ASSERT_EQ(root->children.size(), 1u);
    ASSERT_EQ(root->children[0]->children.size(), 2u);
    // The backups appear in the order in which they were added: the one with two presets, then the
    // one with a single preset.
    EXPECT_EQ(root->children[0]->children[0]->children.size(), 2u);
    EXPECT_EQ(root->children[0]->children[1]->children.size(), 1u);
    EXPECT_EQ(events, 4); // three upgrades and the end of the start-up read
    // A later write keeps the upgrades instead of the text read at start-up.
    store->addBackup(jsonBackup(1));
    index.Parse(read(folder + "/backup.vbki").c_str());
    EXPECT_EQ(std::string(index[versionless->id.c_str()]["backupVersion"].GetString()), "1.0");
    EXPECT_EQ(std::string(index[listless->id.c_str()]["backupVersion"].GetString()), "1.0");
}

TEST_F(BackupStore, DuplicateIdsKeepTheFirstRecord)
{
    auto store = open();
    auto backup = jsonBackup(1);
    store->addBackup(backup);
    backup->rename("Second", "");
    // addToIndex does not replace a record with the same id. It leaves a second one, named
    // "Second", for the next read to deal with.
    store->addToIndex(backup);
    auto reopened = open();
    auto node = onlyBackupNode(reopened->getBackupList());
    ASSERT_TRUE(node);
    EXPECT_EQ(node->getName(), "Gig \"A\"");

    auto document = std::make_shared<rapidjson::Document>();
    document->Parse(R"({"A":1,"B":2,"A":3,"C":4})");
    // Works in place on the document: the second A, with value 3, goes, while B and C keep their
    // places.
    RemoveDuplicates(document);
    EXPECT_EQ(writeCompactJson(*document), R"({"A":1,"B":2,"C":4})");
}

TEST_F(BackupStore, FailedWritesLeaveEverythingAsItWas)
{
    auto store = open();
    ASSERT_TRUE(store->getBackupList());
    auto first = jsonBackup(1);
    store->addBackup(first);
    const std::string before = read(folder + "/backup.vbki");
    const int eventsBefore = events;

    // The index cannot be replaced while a folder stands in its place.
    fs::rename(folder + "/backup.vbki", folder + "/kept.vbki");
    fs::create_directory(folder + "/backup.vbki");
    auto second = jsonBackup(1);
    // An empty result is how addToIndex reports failure; addBackup reports it with false.
    EXPECT_TRUE(store->addToIndex(second).empty());
    EXPECT_FALSE(store->addBackup(second));
    EXPECT_EQ(events, eventsBefore);
    // The data file belongs to a record that could not be written, so a failed add has to leave
    // none behind.
    EXPECT_FALSE(fs::exists(store->getStoragePath() + second->id + ".vbkd")) << "no data file is left";
    fs::remove(folder + "/backup.vbki");
    fs::rename(folder + "/kept.vbki", folder + "/backup.vbki");
    EXPECT_EQ(read(folder + "/backup.vbki"), before);
    // An update writes the index anew. If the failed add had left its record in the store's
    // memory, second's id would reach the file now.
    store->update(first);
    EXPECT_EQ(read(folder + "/backup.vbki").find(second->id), std::string::npos);

    auto unsafe = jsonBackup(1);
    // The id becomes part of a file name. Joined to folder/data/, this one would lead to
    // escape.vbkd beside the test's folder, so it has to be refused before anything is written.
    unsafe->id = "../../escape";
    EXPECT_TRUE(store->addToIndex(unsafe).empty());
    EXPECT_FALSE(fs::exists(folder + "/../escape.vbkd"));
}

TEST_F(BackupStore, FolderThatCannotBeWritten)
{
    write(folder + "/blocked", "a file");
    // The parent of the wanted folder is a plain file, so creating it fails even for a root user,
    // whom permission bits would not stop.
    BackupManager store(folder + "/blocked/inner", {[] {}, [](int) {}});
    auto backup = jsonBackup(1);
    EXPECT_TRUE(store.addToIndex(backup).empty());
    store.addBackup(backup);
    auto root = store.getBackupList();
    // Even with no usable folder the list is an empty tree and not null.
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->children.empty());
}

// Without a data folder (no platform services here), and given the root of
// the file system, the store keeps nothing: joined with its file names either
// would put the index and the data files at the root.
TEST(BackupStoreWithoutFolder, RefusesEveryBackupAndWritesNothing)
{
    Platform::ScopedServices none(PlatformServices{});
    // The first path is worked out after the empty services are in place, so it is the folder a
    // store would be given without a platform.
    for (const std::string& given : {BackupLocations::applicationSupportFolder(), std::string("/")}) {
        SCOPED_TRACE("folder \"" + given + "\"");
        // The machine may already have a file of this name at its root, so the state before is
        // compared with the state after.
        const bool rootIndexBefore = fs::exists("/backup.vbki");
        int events = 0;
        BackupManager store(given, {[&events] { ++events; }, [](int) {}});
        EXPECT_EQ(store.folderError(), BackupManager::NoFolderError);
        EXPECT_EQ(store.getIndexPath(), "");
        EXPECT_EQ(store.getStoragePath(), "");
        const auto root = store.getBackupList();
        ASSERT_TRUE(root);
        EXPECT_TRUE(root->children.empty());

        auto backup = jsonBackup(1);
        EXPECT_TRUE(store.addToIndex(backup).empty());
        store.addBackup(backup);
        store.update(backup);
        store.removeBackup({backup->id});
        // With nothing written, the backup must not be left pointing at a data file.
        EXPECT_TRUE(backup->dataPath.empty());
        EXPECT_TRUE(store.getBackupList()->children.empty());
        EXPECT_EQ(events, 0);
        EXPECT_FALSE(fs::exists("/data/" + backup->id + ".vbkd"));
        EXPECT_EQ(fs::exists("/backup.vbki"), rootIndexBefore);
    }
}

TEST_F(BackupStore, DataFileReaders)
{
    auto backup = std::make_shared<Backup>("n", "");
    backup->dataPath = folder + "/x.vbkd";
    // No file exists at this path yet, and that gives false and not an exception.
    EXPECT_FALSE(BackupManager::fillBackupData(backup));
    write(backup->dataPath, R"({"format":"1","presets":{"3":{"info":{"name":"Three"}},"4":5}})");
    EXPECT_TRUE(BackupManager::fillBackupData(backup));
    // The format was written as the string "1"; a value that is not a number is read as 0, and so
    // the presets are taken as JSON.
    EXPECT_EQ(backup->data->format, 0);
    EXPECT_EQ(backup->presetsList, (std::map<std::int32_t, std::string>{{3, "Three"}}));
    // Preset 4 was the number 5 and not an object. It is kept as an empty object and gets no entry
    // in the list of names.
    EXPECT_EQ(backup->data->presets.at(4), R"({"4":{}})");
    write(backup->dataPath, R"({"format":2})");
    // A file that parses but names an unknown format throws, while a missing or unparsable file
    // returns false. Callers have to handle both.
    EXPECT_THROW(BackupManager::fillBackupData(backup), std::invalid_argument);
    // Nested past any reader's depth: refused as a file that does not parse.
    write(backup->dataPath,
          R"({"format":1,"presets":{"3":)" + std::string(200'000, '[') + std::string(200'000, ']') + "}}");
    EXPECT_FALSE(BackupManager::fillBackupData(backup));

    std::string hex;
    // Bytes 625 to 628 hold 'A' and the rest are zero, so the name must end at the first zero byte
    // and come out as "AAAA" and not as 16 characters.
    for (int i = 0; i < 642; ++i)
        hex += (i ? " " : "") + HexString::make_hex_string(i >= 625 && i < 629 ? 'A' : 0, true);
    write(backup->dataPath, R"({"format":1,"globals":"01","presets":{"7":")" + hex + R"("}})");
    EXPECT_TRUE(BackupManager::fillBackupData(backup));
    EXPECT_EQ(backup->presetsList.at(7), "AAAA");
    EXPECT_EQ(backup->data->globals, "01");
    // Globals held as hex text give an empty list and no error.
    EXPECT_TRUE(BackupManager::getGlobalsList(backup).empty());

    backup->data->globals = R"({"list":[{"a":1,"b":2},5,{"c":null}],"other":1})";
    // A member called list takes the place of the usual split. Each object in it gives its first
    // member, so "b" is left out; the 5 is skipped, null becomes an empty string, and "other" is
    // not reported.
    EXPECT_EQ(BackupManager::getGlobalsList(backup), (std::vector<std::string>{R"({"a":1})", R"({"c":""})"}));

    // Each item as the pedal takes it: 7-bit text, an object or a list as itself.
    backup->data->globals = R"({"Device Name":"Café","Emoji":"\uD83C\uDFB8","Heads":{"A":[1,2]},"Order":[3,"b"]})";
    EXPECT_EQ(BackupManager::getGlobalsList(backup),
              (std::vector<std::string>{R"({"Device Name":"Caf\u00E9"})", R"({"Emoji":"\uD83C\uDFB8"})",
                                        R"({"Heads":{"A":[1,2]}})", R"({"Order":[3,"b"]})"}));
    backup->data->meta = R"({"Owner":"日本"})";
    // Meta items are escaped in the same way as globals.
    EXPECT_EQ(BackupManager::getMetaList(backup), (std::vector<std::string>{R"({"Owner":"\u65E5\u672C"})"}));
}

TEST(BackupRecord, CopiesAndNodes)
{
    auto backup = std::make_shared<Backup>("Name", "Desc");
    // Ten characters of date and a line feed; the line feed is what the index test finds escaped.
    EXPECT_EQ(backup->creationDate.size(), 11u);
    EXPECT_EQ(backup->creationDate.back(), '\n');
    backup->deviceType = DC::Quor;
    backup->esn = "E";
    backup->presetsList[1] = "one";
    backup->presetKeys[1] = "1";
    backup->dataPath = "/x";
    auto copy = backup->copy();
    EXPECT_NE(copy->id, backup->id);
    EXPECT_EQ(copy->deviceType, DC::Quor);
    EXPECT_EQ(copy->presetsList, backup->presetsList);
    // These three fields describe how the original is stored. A copy that kept dataPath would
    // share one data file with the original.
    EXPECT_TRUE(copy->presetKeys.empty() && copy->dataPath.empty() && copy->backupVersion.empty());
    EXPECT_FALSE(copy->data);
    backup->data = std::make_shared<BackupData>();
    backup->data->globals = "g";
    auto withData = backup->copy();
    ASSERT_TRUE(withData->data);
    // The pointers differ while the contents match, so changing the copy's data leaves the
    // original alone.
    EXPECT_NE(withData->data, backup->data);
    EXPECT_EQ(withData->data->globals, "g");

    auto node = std::make_shared<PresetList::BackupNode>(backup);
    EXPECT_EQ(node->nodeType, PresetList::BackupFolder);
    EXPECT_EQ(node->pedalType, DC::Quor);
    backup->rename("Renamed", "");
    // The node takes its name from the backup, so a rename shows at once and setName on the node
    // has no effect.
    EXPECT_EQ(node->getName(), "Renamed");
    node->setName("ignored");
    EXPECT_EQ(node->getName(), "Renamed");
    auto deep = node->deepCopy();
    ASSERT_EQ(node->copies.size(), 1u);
    // The original keeps a reference to its copy, while the copy starts without children and
    // without a parent.
    EXPECT_EQ(node->copies[0], deep);
    EXPECT_TRUE(deep->children.empty());
    EXPECT_FALSE(deep->parent.lock());
}

} // namespace
