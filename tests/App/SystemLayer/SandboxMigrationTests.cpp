/*
 * Checks how SandboxMigration takes a former data folder over into the current one: the database,
 * the backup index and the backup data files. Each test lays out one or both sides on disk, runs
 * migrate() and then looks at both, since a former item that was taken over is renamed with
 * "_migrated" while one that was not keeps its name. The two databases are made by short-lived
 * stores that are closed before the migration. The fixture's own store is started afterwards to
 * read the result.
 */
#include "StoreTestSupport.h"

#include "Json/RapidJson.h"
#include "SystemLayer/SandboxMigration.h"

#include <fstream>
#include <sstream>

using namespace storetest;
namespace fs = std::filesystem;

namespace {

// Identifiers beginning with F belong to the former database and the others to the current one.
// The exception is kShared, a preset saved on both sides under different names to bring about a
// conflict.
const std::string kRoot = "ROOT-0000-0000-0000-000000000001";
const std::string kPedal = "PEDAL-000-0000-0000-000000000005";
const std::string kBinPedal = "BINPEDAL-0000-0000-000000000005";
const std::string kBin = "BIN-0000-0000-0000-000000000001";
const std::string kCurrentChild = "CURRENT-CHILD-0000-000000000001";
const std::string kFormerRoot = "FROOT-000-0000-0000-000000000001";
const std::string kFormerPedal = "FPEDAL-00-0000-0000-000000000005";
const std::string kFolder = "FFOLDER-0-0000-0000-000000000001";
const std::string kInFolder = "FINFOLDER-0000-0000-000000000001";
const std::string kDirect = "FDIRECT-0-0000-0000-000000000001";
const std::string kOrphan = "FORPHAN-0-0000-0000-000000000009";
const std::string kShared = "SHARED-PRESET-0000-000000000001";

std::string readFile(const std::string& path)
{
    // A file that cannot be opened gives an empty string, so a comparison with expected text fails
    // instead of the read.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before the caller goes on to migrate.
    std::ofstream(path) << text;
}

class SandboxMigrationTest : public StoreTest {
protected:
    // A former database made by a store of its own, closed again.
    void makeFormerDatabase()
    {
        // This provider points at the former folder, so the store creates its default file there
        // and not where the fixture's store looks.
        auto formerFolders = std::make_shared<LinuxDefaultFolderProvider>(formerFolder(), "", temp.path() + "/tmp");
        DataBase former(formerFolders);
        ASSERT_EQ(former.start(DatabaseStartOption::Default).code, 0);
        ASSERT_EQ(savePresets(former, {presetRecord(kInFolder, "in folder"), presetRecord(kDirect, "direct"),
                                       presetRecord(kShared, "former name"), presetRecord(kOrphan, "orphan")})
                      .code,
                  0);
        // The former tree is root, then pedal folder, then this folder and one preset side by
        // side, with another preset inside this folder. That gives the merge both a direct child
        // and a deeper node to place.
        auto folder = nodeRecord(kFolder, 2, 5, kFormerPedal, {kInFolder});
        folder.name = "Former folder";
        folder.folderTypeRaw = 3;
        auto inFolder = nodeRecord(kInFolder, 3, 5, kFolder);
        inFolder.presetUUID = kInFolder;
        auto direct = nodeRecord(kDirect, 3, 5, kFormerPedal);
        direct.presetUUID = kDirect;
        // Its parent has no record on either side, and no current pedal folder has type 9, so the
        // merge finds no place for it.
        auto orphan = nodeRecord(kOrphan, 3, 9, "FPEDAL-00-0000-0000-000000000009");
        orphan.presetUUID = kOrphan;
        ASSERT_EQ(saveNodes(former, {nodeRecord(kFormerRoot, 0, -1, std::nullopt, {kFormerPedal}),
                                     nodeRecord(kFormerPedal, 1, 5, kFormerRoot, {kFolder, kDirect}), folder, inFolder,
                                     direct, orphan})
                      .code,
                  0);
    }

    void makeCurrentDatabase()
    {
        DataBase current(folders);
        ASSERT_EQ(current.start(DatabaseStartOption::Default).code, 0);
        ASSERT_EQ(savePresets(current, {presetRecord(kShared, "current name"), presetRecord(kCurrentChild, "c")}).code,
                  0);
        // Same pedal type as the former pedal folder, which makes it the target of the merge. The
        // sort index and fold are set to values that would show if the former record overwrote
        // them.
        auto pedal = nodeRecord(kPedal, 1, 5, kRoot, {kCurrentChild});
        pedal.sortIndex = 4;
        pedal.isFolded = true;
        pedal.name = "";
        // A second pedal folder of type 5, but deleted and in the bin. Matching by type alone
        // could pick it, so the merge test checks that it stays empty.
        auto binPedal = nodeRecord(kBinPedal, 1, 5, kBin);
        binPedal.isDeleted = true;
        auto child = nodeRecord(kCurrentChild, 3, 5, kPedal);
        child.presetUUID = kCurrentChild;
        child.directlyInBin = true;
        ASSERT_EQ(saveNodes(current, {nodeRecord(kBin, -1, -1, std::nullopt, {kBinPedal}), binPedal,
                                      nodeRecord(kRoot, 0, -1, std::nullopt, {kPedal}), pedal, child})
                      .code,
                  0);
    }

    // Builds a new SandboxMigration for each call, as a new launch would, so nothing is remembered
    // between calls except on disk.
    void migrate() { SandboxMigration(*store, folders).migrate(); }
};

} // namespace

TEST_F(SandboxMigrationTest, NothingHappensWithoutAFormerFolder)
{
    migrate();
    EXPECT_FALSE(fs::exists(formerFolder()));
    // Without anything to take over, not even the current data folder is created.
    EXPECT_FALSE(fs::exists(dataFolder()));
}

TEST_F(SandboxMigrationTest, AFormerDatabaseAloneIsCopied)
{
    makeFormerDatabase();
    migrate();
    EXPECT_FALSE(fs::exists(formerFolder() + "/defaultStorage.realm"));
    EXPECT_TRUE(fs::exists(formerFolder() + "/defaultStorage_migrated.realm"));
    ASSERT_EQ(store->start(DatabaseStartOption::Default).code, 0);
    // The whole file is taken over, so the former root and pedal folder are among the six nodes. A
    // merge leaves those two behind.
    EXPECT_EQ(presets(*store).size(), 4u);
    EXPECT_EQ(std::get<1>(nodes(*store)).size(), 6u);
}

TEST_F(SandboxMigrationTest, FormerRecordsAreMergedUnderTheCurrentPedalFolders)
{
    makeFormerDatabase();
    makeCurrentDatabase();
    migrate();
    EXPECT_TRUE(fs::exists(formerFolder() + "/defaultStorage_migrated.realm"));
    EXPECT_FALSE(fs::exists(formerFolder() + "/defaultStorage.realm"));

    ASSERT_EQ(store->start(DatabaseStartOption::Default).code, 0);
    std::map<std::string, std::string> names;
    for (const auto& preset : presets(*store))
        names[*preset.uuid] = *preset.presetName;
    // Four former presets and two current ones share one identifier: 4 + 2 - 1 = 5.
    EXPECT_EQ(names.size(), 5u);
    // On a conflict the current record wins.
    EXPECT_EQ(names.at(kShared), "current name");
    EXPECT_EQ(names.at(kDirect), "direct");

    auto map = std::get<1>(nodes(*store));
    const auto& pedal = map.at(kPedal);
    // The current folder keeps every field and gains the nodes that sat
    // directly in the former pedal folder, after its own children.
    EXPECT_EQ(pedal.childsUUID, (std::vector<std::string>{kCurrentChild, kFolder, kDirect}));
    EXPECT_EQ(pedal.sortIndex, 4);
    EXPECT_TRUE(pedal.isFolded);
    EXPECT_EQ(pedal.parentUUID, kRoot);
    EXPECT_TRUE(map.at(kCurrentChild).directlyInBin);
    EXPECT_TRUE(map.at(kBinPedal).childsUUID.empty());
    // Just the nodes that sat directly in the former pedal folder get a new parent. The preset
    // inside this folder keeps its parent, as that folder came along under its own identifier.
    EXPECT_EQ(map.at(kFolder).parentUUID, kPedal);
    EXPECT_EQ(map.at(kFolder).childsUUID, std::vector<std::string>{kInFolder});
    EXPECT_EQ(map.at(kInFolder).parentUUID, kFolder);
    EXPECT_EQ(map.at(kDirect).parentUUID, kPedal);
    // No pedal folder of that type: stored without a parent.
    EXPECT_FALSE(map.at(kOrphan).parentUUID.has_value());
    // The former root and pedal folder stay behind.
    EXPECT_EQ(map.count(kFormerRoot), 0u);
    EXPECT_EQ(map.count(kFormerPedal), 0u);

    // A second launch changes nothing.
    const auto before = std::get<1>(nodes(*store)).size();
    migrate();
    ASSERT_EQ(store->start(DatabaseStartOption::Default).code, 0);
    EXPECT_EQ(std::get<1>(nodes(*store)).size(), before);
    EXPECT_EQ(std::get<1>(nodes(*store)).at(kPedal).childsUUID.size(), 3u);
}

TEST_F(SandboxMigrationTest, TheFormerDatabaseKeepsItsNameUntilItsRecordsAreSaved)
{
    makeFormerDatabase();
    makeCurrentDatabase();
    // The trigger makes every insert into the preset table abort, so the former presets cannot be
    // saved while the file itself still opens.
    execOn(defaultFile(), "CREATE TRIGGER refuse BEFORE INSERT ON PresetRealmObject BEGIN SELECT RAISE(ABORT, 'no'); "
                          "END;");
    migrate();
    EXPECT_TRUE(fs::exists(formerFolder() + "/defaultStorage.realm"));
    EXPECT_FALSE(fs::exists(formerFolder() + "/defaultStorage_migrated.realm"));
    // The one child is the current one: with the presets refused, no former node was attached
    // either.
    EXPECT_EQ(std::get<1>(nodes(*store)).at(kPedal).childsUUID.size(), 1u);

    execOn(defaultFile(), "DROP TRIGGER refuse");
    // As the former file kept its name, the next run finds it again and completes the merge,
    // reaching the same five presets as an undisturbed one.
    migrate();
    EXPECT_TRUE(fs::exists(formerFolder() + "/defaultStorage_migrated.realm"));
    ASSERT_EQ(store->start(DatabaseStartOption::Default).code, 0);
    EXPECT_EQ(presets(*store).size(), 5u);
}

TEST_F(SandboxMigrationTest, AFormerFileOfAnotherKindIsLeftAsItIs)
{
    makeCurrentDatabase();
    // Plain text under the database's name: it cannot be opened as a store, so it is neither
    // changed nor renamed, and the two current presets stay as they were.
    writeFile(formerFolder() + "/defaultStorage.realm", "not a database of ours");
    migrate();
    EXPECT_EQ(readFile(formerFolder() + "/defaultStorage.realm"), "not a database of ours");
    EXPECT_FALSE(fs::exists(formerFolder() + "/defaultStorage_migrated.realm"));
    ASSERT_EQ(store->start(DatabaseStartOption::Default).code, 0);
    EXPECT_EQ(presets(*store).size(), 2u);
}

TEST_F(SandboxMigrationTest, BackupIndexesAreMergedAsJson)
{
    const std::string formerData = formerFolder() + "/data";
    const std::string currentData = dataFolder() + "/data";
    // Four former entries, each a case of its own. A is new, and D exists on both sides. X points
    // to a path outside the former data folder. Y begins with that folder but climbs out of it
    // through "..", so a comparison of the path's beginning would not be enough to exclude it.
    writeFile(formerFolder() + "/backup.vbki", "{\"A\":{\"name\":\"a\",\"dataPath\":\"" + formerData +
                                                   "/A.vbkd\"},"
                                                   "\"D\":{\"name\":\"former\",\"dataPath\":\"" +
                                                   formerData +
                                                   "/D.vbkd\"},"
                                                   "\"X\":{\"name\":\"x\",\"dataPath\":\"/etc/passwd\"},"
                                                   "\"Y\":{\"name\":\"y\",\"dataPath\":\"" +
                                                   formerData + "/../../../escape.vbkd\"}}");
    writeFile(dataFolder() + "/backup.vbki", "{\"B\":{\"name\":\"b\",\"dataPath\":\"" + currentData +
                                                 "/B.vbkd\"},"
                                                 "\"D\":{\"name\":\"current\",\"dataPath\":\"" +
                                                 currentData + "/D.vbkd\"}}");
    migrate();
    EXPECT_FALSE(fs::exists(formerFolder() + "/backup.vbki"));
    EXPECT_TRUE(fs::exists(formerFolder() + "/backup_migrated.vbki"));

    rapidjson::Document merged;
    merged.Parse(readFile(dataFolder() + "/backup.vbki").c_str());
    ASSERT_FALSE(merged.HasParseError());
    std::vector<std::string> keys;
    for (const auto& member : merged.GetObject())
        keys.emplace_back(member.name.GetString());
    // Current entries come first in their own order and accepted former ones follow, so B, D and
    // then A. X and Y are left out.
    EXPECT_EQ(keys, (std::vector<std::string>{"B", "D", "A"}));
    EXPECT_STREQ(merged["D"]["name"].GetString(), "current");
    // The path is rewritten from the former data folder to the current one, where the data file is
    // expected after the move.
    EXPECT_EQ(std::string(merged["A"]["dataPath"].GetString()), currentData + "/A.vbkd");
}

TEST_F(SandboxMigrationTest, EmptyIndexesOnEitherSideGiveValidJson)
{
    // Covers an empty object on either side. Joining "{}" with a one-entry index must give that
    // one entry, with no stray comma that would break parsing.
    for (bool formerEmpty : {false, true}) {
        SCOPED_TRACE(formerEmpty);
        // Starts each pass from an empty folder, so files left by the first pass cannot influence
        // the second.
        fs::remove_all(temp.path());
        fs::create_directories(temp.path());
        // The path has to lie inside the former data folder, as an entry pointing elsewhere would
        // not be merged.
        const std::string entry = "{\"A\":{\"dataPath\":\"" + formerFolder() + "/data/A.vbkd\"}}";
        writeFile(formerFolder() + "/backup.vbki", formerEmpty ? "{}" : entry);
        writeFile(dataFolder() + "/backup.vbki", formerEmpty ? "{\"B\":{}}" : "{}");
        migrate();
        rapidjson::Document merged;
        merged.Parse(readFile(dataFolder() + "/backup.vbki").c_str());
        ASSERT_FALSE(merged.HasParseError());
        EXPECT_EQ(merged.MemberCount(), 1u);
        EXPECT_TRUE(merged.HasMember(formerEmpty ? "B" : "A"));
    }
}

TEST_F(SandboxMigrationTest, DataFilesAreCopiedWithoutReplacingCurrentOnes)
{
    const std::string former = formerFolder() + "/data";
    const std::string current = dataFolder() + "/data";
    writeFile(former + "/A.vbkd", "former A");
    writeFile(former + "/B.vbkd", "former B");
    writeFile(former + "/.hidden", "hidden");
    // The target is relative, and the link is carried over as a link with that same target. In the
    // current folder it therefore leads to the current A.vbkd, not to the former one.
    fs::create_symlink("A.vbkd", former + "/link.vbkd");
    writeFile(current + "/A.vbkd", "current A");
    migrate();
    EXPECT_EQ(readFile(current + "/A.vbkd"), "current A");
    EXPECT_EQ(readFile(current + "/B.vbkd"), "former B");
    // Hidden files are not copied.
    EXPECT_FALSE(fs::exists(current + "/.hidden"));
    ASSERT_TRUE(fs::is_symlink(current + "/link.vbkd"));
    EXPECT_EQ(fs::read_symlink(current + "/link.vbkd"), "A.vbkd");
    // One item was not taken over: the former folder keeps its name.
    EXPECT_TRUE(fs::exists(former));
    EXPECT_FALSE(fs::exists(formerFolder() + "/data_migrated"));
}

TEST_F(SandboxMigrationTest, AFormerDataFolderAloneIsCopiedWhole)
{
    const std::string former = formerFolder() + "/data";
    writeFile(former + "/A.vbkd", "former A");
    fs::create_symlink("A.vbkd", former + "/link.vbkd");
    // The current folder exists but has no "data" inside, so there is nothing to merge with and
    // the former one can be taken over as a whole and renamed.
    fs::create_directories(dataFolder());
    migrate();
    EXPECT_EQ(readFile(dataFolder() + "/data/A.vbkd"), "former A");
    EXPECT_TRUE(fs::is_symlink(dataFolder() + "/data/link.vbkd"));
    EXPECT_FALSE(fs::exists(former));
    EXPECT_TRUE(fs::exists(formerFolder() + "/data_migrated/A.vbkd"));
}
