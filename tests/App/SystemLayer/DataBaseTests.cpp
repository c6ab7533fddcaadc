/*
 * Runs a DataBase store against real SQLite files in a temporary folder and pins both the file
 * format and the answers of the store's operations. The tests share the StoreTest fixture, whose
 * `store` must be started before its operations stop answering with code 99. Operations report
 * through callbacks: a Waiter supplies the callback and its get() hands back the arguments as a
 * tuple. The helpers at the top look from outside the store: columnsOf and scalar ask SQLite
 * directly, backupsOf lists files, and expectSnapshotOf holds the two ways of reading the node
 * tree against each other. Several tests edit the file with plain SQL, or replace `store` with a
 * new DataBase on the same folders to act out a restart.
 */
#include "StoreTestSupport.h"

#include <fstream>
#include <future>
#include <mutex>
#include <set>

using namespace storetest;
namespace fs = std::filesystem;

namespace {

using Columns = std::vector<std::tuple<std::string, std::string, int, int>>;

// Gives name, declared type, NOT NULL flag and primary key place for each column, in declaration
// order, so comparing two lists also compares the order of the columns. The last number is 0 for a
// column outside the key and counts from 1 inside it. A table that does not exist gives an empty
// list, which then shows up as a mismatch in the caller.
Columns columnsOf(sqlite3* db, const std::string& table)
{
    Columns columns;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info(?1)", -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(statement) == SQLITE_ROW)
        columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                             reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)),
                             sqlite3_column_int(statement, 2), sqlite3_column_int(statement, 3));
    sqlite3_finalize(statement);
    return columns;
}

// Reads one integer through a connection of its own, so the answer comes from the file and not
// from the store's handle. A statement that cannot be prepared, or one that yields no row, leaves
// the -1 set at the start.
std::int64_t scalar(const std::string& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    // Without the create flag a missing file stays missing, so looking at a file never brings it
    // into being.
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    std::int64_t value = -1;
    if (sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

// The snapshot holds the map's nodes as a rebuild reads them: each of its
// fields, and of its child list those that are nodes of the map, in order.
void expectSnapshotOf(const NodeSnapshot& snapshot, const NodeRecordMap& map, const NodeRealmObject& root)
{
    // Equal sizes, together with the loop below finding each uuid of the map at a place that
    // carries this uuid, mean that the snapshot has no extra and no doubled nodes. A failed ASSERT
    // leaves just this helper; the calling test goes on.
    ASSERT_EQ(snapshot.nodes.size(), map.size());
    ASSERT_NE(snapshot.root(), NodeSnapshot::none);
    EXPECT_EQ(std::optional<std::string>(snapshot.nodes[snapshot.root()].uuid), root.uuid);
    for (const auto& [uuid, record] : map) {
        SCOPED_TRACE(uuid);
        const std::uint32_t place = snapshot.find(uuid);
        ASSERT_NE(place, NodeSnapshot::none);
        const auto& node = snapshot.nodes[place];
        // The snapshot keeps a text beside a flag that says whether it is there, while the record
        // uses std::optional. Turning the pair into an optional keeps an absent text apart from
        // one that is present but empty.
        const auto optional = [](bool present, std::string_view text) {
            return present ? std::optional<std::string>(text) : std::nullopt;
        };
        EXPECT_EQ(node.uuid, uuid);
        EXPECT_EQ(optional(node.hasName, node.name), record.name);
        EXPECT_EQ(optional(node.hasPresetUUID, node.presetUUID), record.presetUUID);
        EXPECT_EQ(std::make_tuple(node.pedalTypeRaw, node.nodeTypeRaw, node.sortIndex, node.folderTypeRaw),
                  std::make_tuple(record.pedalTypeRaw, record.nodeTypeRaw, record.sortIndex, record.folderTypeRaw));
        EXPECT_EQ(std::make_tuple(node.directlyInBin, node.isDeleted, node.isFolded),
                  std::make_tuple(record.directlyInBin, record.isDeleted, record.isFolded));
        // A record may list uuids that belong to no node, and the snapshot leaves those out. In
        // the child list test OTHER lists X, which is never saved as a node, so `listed` is empty
        // and childCount must be 0.
        std::vector<std::string> listed;
        for (const auto& child : record.childsUUID)
            if (map.count(child))
                listed.push_back(child);
        std::vector<std::string> children;
        // The children of all nodes share one array. A node owns the run of childCount entries
        // from firstChild on, and each entry is an index into `nodes`: with firstChild 2 and
        // childCount 3 the entries 2, 3 and 4 are read.
        for (std::uint32_t i = 0; i < node.childCount; ++i)
            children.emplace_back(snapshot.nodes[snapshot.children[node.firstChild + i]].uuid);
        EXPECT_EQ(children, listed);
    }
}

std::vector<std::string> backupsOf(const std::string& file)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(file).parent_path()))
        if (entry.path().filename().string().starts_with(fs::path(file).filename().string() + ".bak-") &&
            !entry.path().string().ends_with("-wal") && !entry.path().string().ends_with("-shm"))
            names.push_back(entry.path().string());
    return names;
}

} // namespace

// Pins the layout on disk. A change to a column's name, type, order, nullability or key fails
// here, and files written with the earlier layout would then count as foreign to a store that
// expects the new one.
TEST_F(StoreTest, FileHoldsVersion9AndTheSevenRecordTypes)
{
    ASSERT_EQ(store->start(DatabaseStartOption::Default).code, 0);
    ASSERT_TRUE(fs::exists(defaultFile()));
    EXPECT_EQ(scalar(defaultFile(), "PRAGMA user_version"), 9);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(defaultFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* mode = nullptr;
    // WAL mode is recorded in the database file itself, so a separate read-only connection sees
    // what the store chose.
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &mode, nullptr);
    ASSERT_EQ(sqlite3_step(mode), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal");
    sqlite3_finalize(mode);

    EXPECT_EQ(columnsOf(db, "RealmOrvelObject"), (Columns{{"uuid", "TEXT", 0, 0}}));
    // The uuid is the primary key and yet may be NULL: SQLite permits that for a TEXT key without
    // NOT NULL. The child list test inserts such a node by hand and expects the reads to pass over
    // it.
    EXPECT_EQ(columnsOf(db, "NodeRealmObject"), (Columns{{"uuid", "TEXT", 0, 1},
                                                         {"pedalTypeRaw", "INTEGER", 1, 0},
                                                         {"nodeTypeRaw", "INTEGER", 1, 0},
                                                         {"directlyInBin", "BOOLEAN", 1, 0},
                                                         {"parentUUID", "TEXT", 0, 0},
                                                         {"sortIndex", "INTEGER", 1, 0},
                                                         {"isDeleted", "BOOLEAN", 1, 0},
                                                         {"name", "TEXT", 0, 0},
                                                         {"presetUUID", "TEXT", 0, 0},
                                                         {"folderTypeRaw", "INTEGER", 1, 0},
                                                         {"isFolded", "BOOLEAN", 1, 0}}));
    EXPECT_EQ(columnsOf(db, "PresetRealmObject"), (Columns{{"uuid", "TEXT", 0, 1},
                                                           {"presetName", "TEXT", 0, 0},
                                                           {"engine", "INTEGER", 1, 0},
                                                           {"json", "TEXT", 0, 0}}));
    // The key is presetKey and not uuid, so two cache records with the same presetKey replace one
    // another whatever their uuids hold.
    EXPECT_EQ(columnsOf(db, "PedalPresetRealmObject"), (Columns{{"uuid", "TEXT", 0, 0},
                                                                {"presetName", "TEXT", 0, 0},
                                                                {"engine", "INTEGER", 1, 0},
                                                                {"json", "TEXT", 0, 0},
                                                                {"presetKey", "TEXT", 1, 1},
                                                                {"presetId", "INTEGER", 1, 0},
                                                                {"esn", "TEXT", 1, 0},
                                                                {"number", "INTEGER", 1, 0},
                                                                {"size", "INTEGER", 1, 0},
                                                                {"crc", "INTEGER", 1, 0},
                                                                {"offset", "INTEGER", 1, 0},
                                                                {"pedalType", "INTEGER", 1, 0}}));
    EXPECT_EQ(columnsOf(db, "PedalRealmObject"),
              (Columns{{"esn", "TEXT", 1, 1}, {"fid", "INTEGER", 1, 0}, {"pid", "INTEGER", 1, 0}}));
    EXPECT_EQ(columnsOf(db, "PedalCacheEntry"), (Columns{{"esn", "TEXT", 1, 1}, {"cachePoints", "TEXT", 1, 0}}));
    EXPECT_EQ(columnsOf(db, "CachePoint"),
              (Columns{{"offset", "INTEGER", 1, 0}, {"size", "INTEGER", 1, 0}, {"crc", "INTEGER", 1, 0}}));
    // The two node lists, one row per element in order.
    const Columns list{{"owner", "TEXT", 0, 0}, {"position", "INTEGER", 1, 0}, {"value", "TEXT", 1, 0}};
    // Neither list table has a key, so SQLite itself enforces no order, no unique position and no
    // owner that exists. The position column alone carries the order of the elements.
    EXPECT_EQ(columnsOf(db, "NodeRealmObject_children"), list);
    EXPECT_EQ(columnsOf(db, "NodeRealmObject_childsUUID"), list);
    sqlite3_close(db);
}

// Runs the same checks for three kinds of unusable file: start must still succeed, leave an empty
// store at version 9, and keep the old file under a backup name.
TEST_F(StoreTest, AFileOfAnotherSchemaIsMovedAsideAndTheStoreStartsEmpty)
{
    fs::create_directories(dataFolder());
    // Each `make` leaves one file at defaultFile() that start must refuse to use. They run later,
    // inside the loop, on the `store` that is current at that moment.
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"another version",
         [&] {
             execOn(defaultFile(), "CREATE TABLE PresetRealmObject (uuid TEXT PRIMARY KEY, presetName TEXT, engine "
                                   "INTEGER NOT NULL, json TEXT); INSERT INTO PresetRealmObject VALUES "
                                   "('keep-me-0000000000', 'old', 1, '{}'); PRAGMA user_version = 8;");
         }},
        {"a changed column",
         [&] {
             // The store makes this file itself, so its user_version stays 9 and only the added
             // column differs. Comparing version numbers alone would accept it.
             ASSERT_EQ(store->start(DatabaseStartOption::Default).code, 0);
             // Replacing the store lets go of the old one before the table is altered, so the
             // start that follows opens the file anew.
             store = std::make_unique<DataBase>(folders);
             execOn(defaultFile(), "ALTER TABLE PedalRealmObject ADD COLUMN extra TEXT");
         }},
        {"not a database", [&] { std::ofstream(defaultFile()) << "this is not an SQLite file at all, no"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty folder for each case means that the single backup expected below can only come
        // from this case.
        fs::remove_all(dataFolder());
        fs::create_directories(dataFolder());
        store = std::make_unique<DataBase>(folders);
        c.make();
        // Measured after `make` and before start, because the backup must have the very size of
        // the file that was set aside.
        const auto before = fs::file_size(defaultFile());

        EXPECT_EQ(store->start(DatabaseStartOption::Default).code, 0);
        EXPECT_TRUE(presets(*store).empty());
        EXPECT_EQ(scalar(defaultFile(), "PRAGMA user_version"), 9);
        const auto backups = backupsOf(defaultFile());
        ASSERT_EQ(backups.size(), 1u);
        EXPECT_EQ(fs::file_size(backups[0]), before);
        // Where it was kept is told once; a start that opens the new file
        // has nothing to tell.
        EXPECT_EQ(store->takeSetAsideFile(), backups[0]);
        EXPECT_EQ(store->takeSetAsideFile(), std::nullopt);
        EXPECT_EQ(store->start(DatabaseStartOption::Default).code, 0);
        EXPECT_EQ(store->takeSetAsideFile(), std::nullopt);
    }
    // The moved-aside file still holds its data.
    fs::remove_all(dataFolder());
    fs::create_directories(dataFolder());
    store = std::make_unique<DataBase>(folders);
    // The loop ended with the file that is no database, so the first case is built again. It holds
    // one preset, and a count of 1 in the backup shows that this row came through the move.
    cases[0].make();
    ASSERT_EQ(store->start(DatabaseStartOption::Default).code, 0);
    EXPECT_EQ(scalar(backupsOf(defaultFile()).at(0), "SELECT count(*) FROM PresetRealmObject"), 1);
}

// A file that is merely busy must make start fail with 99. Treating it as foreign would move away
// a library that another connection is still using and show the user an empty one.
TEST_F(StoreTest, ALockedFileIsNotTakenForAForeignOne)
{
    ASSERT_EQ(store->start(DatabaseStartOption::Default).code, 0);
    ASSERT_EQ(savePresets(*store, {presetRecord("AAAAAAAA-0000-0000-0000-000000000001", "kept")}).code, 0);
    // The store that wrote the preset has to be gone before `holder` can lock the file for itself.
    store = std::make_unique<DataBase>(folders);

    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(defaultFile().c_str(), &holder), SQLITE_OK);
    // In WAL mode an exclusive transaction alone still lets other connections read. Exclusive
    // locking mode, set before this connection first touches the database, keeps them out
    // altogether, so the order of these statements matters.
    ASSERT_EQ(sqlite3_exec(holder,
                           "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM "
                           "PresetRealmObject;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The timeout is static and so shared by all stores. It is cut to 20 ms to keep the test short
    // and put back before the next ASSERT, because an ASSERT that fails returns at once and would
    // leave the short value to later tests.
    const auto saved = DataBase::busyTimeout;
    DataBase::busyTimeout = std::chrono::milliseconds(20);
    EXPECT_EQ(store->start(DatabaseStartOption::Default).code, 99);
    DataBase::busyTimeout = saved;
    EXPECT_TRUE(backupsOf(defaultFile()).empty());
    // The store's own words, and the file is there, left as it was.
    const auto failure = store->takeOpenFailure();
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->reason.starts_with("SQLite: ")) << failure->reason;
    EXPECT_TRUE(failure->fileKept);
    // Taking the failure clears it, so a second call finds nothing.
    EXPECT_FALSE(store->takeOpenFailure());
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);

    // The same store object starts once the lock is gone: the failed attempt left it usable and
    // the saved preset untouched.
    ASSERT_EQ(store->start(DatabaseStartOption::Default).code, 0);
    EXPECT_EQ(presets(*store).size(), 1u);
}

// A data folder that cannot be made: the reason names it and says why, and
// no file is said to be kept.
TEST_F(StoreTest, AStartWithoutItsDataFolderSaysWhy)
{
    // A plain file stands where a parent folder is needed. Creating a folder below it fails for
    // any user, root included, which removing permissions would not achieve.
    const std::string blocked = temp.path() + "/a file";
    std::ofstream(blocked) << "not a folder";
    auto noFolder = std::make_shared<LinuxDefaultFolderProvider>(blocked + "/Orvel", formerFolder(), temp.path());
    DataBase blockedStore(noFolder);
    EXPECT_EQ(blockedStore.start(DatabaseStartOption::Default).code, 99);
    const auto failure = blockedStore.takeOpenFailure();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->reason.rfind("the data folder " + blocked + "/Orvel could not be made: ", 0), 0u)
        << failure->reason;
    // Beyond the fixed beginning there must be some text from the system. Its wording differs
    // between systems, so only its presence is checked.
    EXPECT_GT(failure->reason.size(), ("the data folder " + blocked + "/Orvel could not be made: ").size());
    EXPECT_FALSE(failure->fileKept);

    auto none = std::make_shared<LinuxDefaultFolderProvider>("", formerFolder(), temp.path());
    DataBase nowhere(none);
    EXPECT_EQ(nowhere.start(DatabaseStartOption::Default).code, 99);
    const auto unset = nowhere.takeOpenFailure();
    ASSERT_TRUE(unset);
    EXPECT_EQ(unset->reason, "there is no data folder: neither HOME nor XDG_DATA_HOME is set");
    EXPECT_FALSE(unset->fileKept);
    // A start that opens the file leaves nothing to say.
    EXPECT_EQ(store->start(DatabaseStartOption::Default).code, 0);
    EXPECT_FALSE(store->takeOpenFailure());
}

// Walks through accepted and refused options on one store, so each start also shows what the one
// before it left behind.
TEST_F(StoreTest, StartOptions)
{
    // Values outside the known options are refused with 99, and so is Sandbox, although it has a
    // name of its own.
    EXPECT_EQ(store->start(4).code, 99);
    EXPECT_EQ(store->start(-1).code, 99);
    EXPECT_EQ(store->start(DatabaseStartOption::Sandbox).code, 99);
    EXPECT_FALSE(fs::exists(formerFolder() + "/defaultStorage.realm"));
    // Nothing was opened: operations still find no database.
    Waiter<DCError> none;
    store->savePresets({presetRecord("AAAAAAAA-0000-0000-0000-000000000001", "x")}, none.callback());
    EXPECT_EQ(std::get<0>(none.get()).code, 99);

    EXPECT_EQ(store->start(DatabaseStartOption::Develop).code, 0);
    EXPECT_TRUE(fs::exists(dataFolder() + "/developStorage.realm"));
    EXPECT_FALSE(fs::exists(defaultFile()));
    ASSERT_EQ(savePresets(*store, {presetRecord("AAAAAAAA-0000-0000-0000-000000000001", "dev")}).code, 0);

    // A second start replaces the handle: later operations use the new file.
    EXPECT_EQ(store->start(DatabaseStartOption::Default).code, 0);
    // The bare number 0 is accepted too. The empty list below shows that it does not lead to the
    // develop file, which holds a preset by now.
    EXPECT_EQ(store->start(0).code, 0);
    EXPECT_TRUE(presets(*store).empty());
    // DevelopSynchronous opens the same file as Develop: the preset saved under Develop is found
    // again.
    EXPECT_EQ(store->start(DatabaseStartOption::DevelopSynchronous).code, 0);
    ASSERT_EQ(presets(*store).size(), 1u);
}

// An operation on a store that was never started must still call back, with 99, and must neither
// hang nor drop the callback.
TEST_F(StoreTest, EveryOperationBeforeStartReports99)
{
    auto& db = *store;
    std::vector<std::int32_t> codes;
    // Takes the operations whose callback receives nothing but a DCError, waits for each and
    // collects its code.
    auto code = [&](auto call) {
        Waiter<DCError> done;
        call(done.callback());
        codes.push_back(std::get<0>(done.get()).code);
    };
    code([&](auto cb) { db.update(presetRecord("AAAAAAAA-0000-0000-0000-000000000001", "x"), cb); });
    // The check for an open database comes before any look at the input. On a started store the
    // same empty list is a success with code 0.
    code([&](auto cb) { db.savePresets({}, cb); });
    code([&](auto cb) { db.remove({}, cb); });
    code([&](auto cb) { db.saveNodes({nodeRecord("n", 0)}, cb); });
    code([&](auto cb) { db.savePedal({}, cb); });
    code([&](auto cb) { db.writeCache({}, cb); });
    code([&](auto cb) { db.removeAll(cb); });
    EXPECT_EQ(codes, std::vector<std::int32_t>(7, 99));

    Waiter<std::vector<PresetRealmObject>, DCError> list;
    db.getPresetList(list.callback());
    EXPECT_EQ(std::get<1>(list.get()).code, 99);
    Waiter<PresetRealmObject, DCError> one;
    db.getPreset("AAAAAAAA-0000-0000-0000-000000000001", one.callback());
    auto [preset, presetError] = one.get();
    EXPECT_EQ(presetError.code, 99);
    // Beside the error the callback gets a default record: no uuid here, and -1 as the type of the
    // root below.
    EXPECT_FALSE(preset.uuid.has_value());
    auto [root, map, nodeError] = nodes(db);
    EXPECT_EQ(nodeError.code, 99);
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(root.nodeTypeRaw, -1);
    Waiter<std::vector<PedalRealmObject>, DCError> pedals;
    db.readPedals(pedals.callback());
    EXPECT_EQ(std::get<1>(pedals.get()).code, 99);
    Waiter<std::vector<PedalPresetRealmObject>, DCError> cache;
    db.readCache("AB", cache.callback());
    EXPECT_EQ(std::get<1>(cache.get()).code, 99);
    // clearDataBase has no error to report, so the check is simply that get() returns.
    Waiter<> cleared;
    db.clearDataBase(cleared.callback());
    cleared.get();
}

// Takes presets through save, read, update and removal. The codes differ by operation: reading an
// unknown uuid gives 100, updating one gives 101.
TEST_F(StoreTest, PresetOperations)
{
    ASSERT_EQ(store->start(DatabaseStartOption::Default).code, 0);
    const std::string a = "AAAAAAAA-0000-0000-0000-000000000001";
    const std::string b = "AAAAAAAA-0000-0000-0000-000000000002";
    EXPECT_EQ(savePresets(*store, {}).code, 0);
    ASSERT_EQ(savePresets(*store, {presetRecord(a, "one", 3, "{\"a\":1}"), presetRecord(b, "two")}).code, 0);

    Waiter<PresetRealmObject, DCError> missing;
    store->getPreset("AAAAAAAA-0000-0000-0000-00000000FFFF", missing.callback());
    auto [none, notFound] = missing.get();
    EXPECT_EQ(notFound.code, 100);
    EXPECT_STREQ(notFound.description, "Object not found in database.");
    EXPECT_FALSE(none.uuid.has_value());
    EXPECT_EQ(none.engine, -1);

    // Saving a stored uuid replaces every field and keeps the record's place.
    ASSERT_EQ(savePresets(*store, {presetRecord(a, "renamed", 9, "{\"b\":2}")}).code, 0);
    // The list must still begin with `a`. Deleting and inserting the row again would give it a new
    // rowid and could put it behind `b`.
    auto list = presets(*store);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].uuid, a);
    EXPECT_EQ(list[0].presetName, "renamed");
    EXPECT_EQ(list[0].engine, 9);
    EXPECT_EQ(list[0].json, "{\"b\":2}");

    Waiter<DCError> notStored;
    store->update(presetRecord("AAAAAAAA-0000-0000-0000-00000000FFFF", "x"), notStored.callback());
    // An update never inserts: the unknown uuid is refused and the count below stays at 2.
    EXPECT_EQ(std::get<0>(notStored.get()).code, 101);
    EXPECT_EQ(presets(*store).size(), 2u);

    Waiter<DCError> updated;
    auto change = presetRecord(b, "changed", 5, "{\"c\":3}");
    store->update(change, updated.callback());
    EXPECT_EQ(std::get<0>(updated.get()).code, 0);
    Waiter<PresetRealmObject, DCError> read;
    store->getPreset(b, read.callback());
    auto [stored, found] = read.get();
    EXPECT_EQ(found.code, 0);
    EXPECT_EQ(stored.presetName, "changed");
    EXPECT_EQ(stored.engine, 5);
    EXPECT_EQ(stored.json, "{\"c\":3}");

    // Removal takes only library nodes: a preset with that uuid stays.
    Waiter<DCError> removed;
    RealmOrvelObject object;
    object.uuid = a;
    store->remove({object}, removed.callback());
    EXPECT_EQ(std::get<0>(removed.get()).code, 0);
    EXPECT_EQ(presets(*store).size(), 2u);

    Waiter<DCError> all;
    store->removeAll(all.callback());
    EXPECT_EQ(std::get<0>(all.get()).code, 0);
    EXPECT_TRUE(presets(*store).empty());
}

// Follows a small tree from save to removal. Unlike presets, saving an empty list of nodes is an
// error, 101, and reading a tree without nodes gives 103.
TEST_F(StoreTest, NodeOperations)
{
    ASSERT_EQ(store->start(DatabaseStartOption::Default).code, 0);
    EXPECT_EQ(saveNodes(*store, {}).code, 101);
    {
        auto [root, map, error] = nodes(*store);
        EXPECT_EQ(error.code, 103);
        EXPECT_TRUE(map.empty());
        EXPECT_FALSE(root.uuid.has_value());
    }
    auto folder = nodeRecord("FOLDER-0000-0000-0001", 1, 5, "ROOT-0000-0000-00001", {"P1-00000000000000001", ""});
    folder.isFolded = true;
    // 70000 does not fit in 16 bits, where it would come back as 4464, so this shows that the
    // index is kept at a greater width.
    folder.sortIndex = 70000;
    folder.name = "Cendral";
    NodeRealmObject noUuid = nodeRecord("", 2);
    noUuid.uuid.reset();
    // Five nodes go in and four are expected back. The one without a uuid is dropped without
    // failing the save, and two nodes of the root's type may be stored side by side.
    ASSERT_EQ(saveNodes(*store, {nodeRecord("ROOT-0000-0000-00001", 0, -1, std::nullopt, {"FOLDER-0000-0000-0001"}),
                                 folder, nodeRecord("P1-00000000000000001", 3, 5, "FOLDER-0000-0000-0001"), noUuid,
                                 nodeRecord("ROOT-0000-0000-00002", 0)})
                  .code,
              0);
    auto [root, map, error] = nodes(*store);
    EXPECT_EQ(error.code, 0);
    EXPECT_TRUE(root.isNodeIsRoot());
    // The node without uuid is left out; both roots are there.
    EXPECT_EQ(map.size(), 4u);
    const auto& readFolder = map.at("FOLDER-0000-0000-0001");
    EXPECT_EQ(readFolder.childsUUID, (std::vector<std::string>{"P1-00000000000000001", ""}));
    EXPECT_EQ(readFolder.sortIndex, 70000);
    EXPECT_TRUE(readFolder.isFolded);
    EXPECT_EQ(readFolder.name, "Cendral");
    EXPECT_EQ(readFolder.parentUUID, "ROOT-0000-0000-00001");
    EXPECT_EQ(readFolder.folderTypeRaw, -1);

    // Removing a folder leaves its children stored.
    Waiter<DCError> removed;
    RealmOrvelObject object;
    object.uuid = "FOLDER-0000-0000-0001";
    store->remove({object}, removed.callback());
    EXPECT_EQ(std::get<0>(removed.get()).code, 0);
    // P1 stays although its parentUUID now names a folder that is gone. Removal does not walk down
    // the tree, so a caller that wants the whole branch gone has to list its nodes.
    auto after = std::get<1>(nodes(*store));
    EXPECT_EQ(after.count("FOLDER-0000-0000-0001"), 0u);
    EXPECT_EQ(after.count("P1-00000000000000001"), 1u);

    Waiter<> cleared;
    store->clearDataBase(cleared.callback());
    cleared.get();
    auto [emptyRoot, emptyMap, emptyError] = nodes(*store);
    EXPECT_EQ(emptyError.code, 103);
    EXPECT_TRUE(emptyMap.empty());
    Waiter<std::shared_ptr<const NodeSnapshot>, DCError> snapshot;
    store->getNodeSnapshot(snapshot.callback());
    auto [emptySnapshot, snapshotError] = snapshot.get();
    EXPECT_EQ(snapshotError.code, 103);
    // Even with 103 the callback receives a snapshot object with no nodes, not a null pointer.
    ASSERT_TRUE(emptySnapshot);
    EXPECT_TRUE(emptySnapshot->nodes.empty());
}

// Each case saves the same tree, rearranges its list rows with SQL and then expects both reads to
// give the lists by position.
TEST_F(StoreTest, ChildListsAreReadInPositionOrderWhateverOrderTheirRowsAreIn)
{
    // The rows of the folder's list as another writer may have left them.
    struct Case {
        // `rows` is the SQL run after the save. `folder` and `other` are the childsUUID lists
        // expected for those two nodes, and `links` is the number of entries expected in FOLDER's
        // separate `children` list.
        const char* name;
        const char* rows;
        std::vector<std::string> folder;
        std::vector<std::string> other;
        std::size_t links;
    };
    // The cases break assumptions that a reader of the rows might make. In "out of order" the
    // positions arrive as 2, 0, 1 and must still give A, B, C. In the two "apart" cases a row of
    // OTHER stands between those of FOLDER, so an owner's rows need not be adjacent. Rows of an
    // unknown or NULL owner must be passed over without disturbing the other lists.
    const std::vector<Case> cases = {
        {"as written", "", {"A", "B", "C"}, {"X"}, 0},
        {"out of order",
         "DELETE FROM NodeRealmObject_childsUUID WHERE owner = 'FOLDER'; "
         "INSERT INTO NodeRealmObject_childsUUID VALUES ('FOLDER', 2, 'C'), ('FOLDER', 0, 'A'), "
         "('FOLDER', 1, 'B');",
         {"A", "B", "C"},
         {"X"},
         0},
        {"apart",
         "DELETE FROM NodeRealmObject_childsUUID WHERE owner <> 'ROOT'; "
         "INSERT INTO NodeRealmObject_childsUUID VALUES ('FOLDER', 0, 'A'), ('OTHER', 0, 'X'), "
         "('FOLDER', 2, 'C'), ('FOLDER', 1, 'B');",
         {"A", "B", "C"},
         {"X"},
         0},
        {"apart in order",
         "DELETE FROM NodeRealmObject_childsUUID WHERE owner <> 'ROOT'; "
         "INSERT INTO NodeRealmObject_childsUUID VALUES ('FOLDER', 0, 'A'), ('OTHER', 0, 'X'), "
         "('FOLDER', 1, 'B'), ('FOLDER', 2, 'C');",
         {"A", "B", "C"},
         {"X"},
         0},
        {"of an unknown owner",
         "INSERT INTO NodeRealmObject_childsUUID VALUES ('NOBODY', 0, 'Z'), (NULL, 0, 'Y');",
         {"A", "B", "C"},
         {"X"},
         0},
        {"beside a link",
         "INSERT INTO NodeRealmObject_children VALUES ('FOLDER', 0, 'OTHER');",
         {"A", "B", "C"},
         {"X"},
         1},
        {"with nodes without a uuid",
         "INSERT INTO NodeRealmObject (uuid, pedalTypeRaw, nodeTypeRaw, directlyInBin, "
         "sortIndex, isDeleted, folderTypeRaw, isFolded) VALUES (NULL, 1, 2, 0, 0, 0, "
         "-1, 0), ('', 1, 3, 0, 0, 0, -1, 0);",
         {"A", "B", "C"},
         {"X"},
         0},
    };
    ASSERT_EQ(store->start(DatabaseStartOption::Default).code, 0);
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        Waiter<> cleared;
        // Clearing has to take the list rows along with the nodes. The link added in "beside a
        // link" must be gone in the next case, which expects none.
        store->clearDataBase(cleared.callback());
        cleared.get();
        // The folder's children are nodes, with texts and flags of their own.
        auto a = nodeRecord("A", 3, 5, "FOLDER");
        a.presetUUID = "PRESET-A";
        a.name = "Alpha";
        a.sortIndex = 7;
        a.isDeleted = true;
        auto b = nodeRecord("B", 2, 5, "FOLDER");
        b.name = "";
        b.folderTypeRaw = 3;
        b.isFolded = true;
        b.directlyInBin = true;
        ASSERT_EQ(saveNodes(*store, {nodeRecord("ROOT", 0, -1, std::nullopt, {"FOLDER", "OTHER"}),
                                     nodeRecord("FOLDER", 1, 5, "ROOT", {"A", "B", "C"}),
                                     nodeRecord("OTHER", 1, 6, "ROOT", {"X"}), a, b, nodeRecord("C", 3, 5, "FOLDER")})
                      .code,
                  0);
        // The rows change behind the store while it is open, so the reads below must come from the
        // tables and not from anything remembered at saving.
        if (*entry.rows)
            execOn(defaultFile(), entry.rows);
        auto [root, map, error] = nodes(*store);
        EXPECT_EQ(error.code, 0);
        EXPECT_EQ(root.childsUUID, (std::vector<std::string>{"FOLDER", "OTHER"}));
        // The six are ROOT, FOLDER, OTHER, A, B and C. X, Y and Z appear only as list values and
        // make no nodes, and the nodes inserted without a usable uuid are left out.
        ASSERT_EQ(map.size(), 6u);
        EXPECT_EQ(map.at("FOLDER").childsUUID, entry.folder);
        EXPECT_EQ(map.at("OTHER").childsUUID, entry.other);
        // Links come from NodeRealmObject_children and are kept apart from the childsUUID list, so
        // an added link must not lengthen the latter.
        EXPECT_EQ(map.at("FOLDER").children.size(), entry.links);

        // The tree's own read finds the same nodes and lists.
        Waiter<std::shared_ptr<const NodeSnapshot>, DCError> read;
        store->getNodeSnapshot(read.callback());
        auto [snapshot, snapshotError] = read.get();
        EXPECT_EQ(snapshotError.code, 0);
        ASSERT_TRUE(snapshot);
        expectSnapshotOf(*snapshot, map, root);
    }
}

TEST_F(StoreTest, PedalsAndCaches)
{
    ASSERT_EQ(store->start(DatabaseStartOption::Default).code, 0);
    Waiter<DCError> saved;
    store->savePedal({"00AB", 18, 1}, saved.callback());
    EXPECT_EQ(std::get<0>(saved.get()).code, 0);
    Waiter<DCError> again;
    // The same serial again: esn is the key of the table, so this record replaces the first and a
    // single pedal with 24 and 2 remains.
    store->savePedal({"00AB", 24, 2}, again.callback());
    std::get<0>(again.get());
    Waiter<std::vector<PedalRealmObject>, DCError> pedals;
    store->readPedals(pedals.callback());
    auto [list, error] = pedals.get();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].fid, 24);
    EXPECT_EQ(list[0].pid, 2);

    PedalPresetRealmObject first;
    first.makeKey("AB", 12);
    // crc and offset are unsigned 32-bit values carried in signed fields. 0x80000001 becomes
    // -2147483647 and 0xFFFFFFF0 becomes -16; casting back after the read must restore the same
    // bits.
    first.crc = static_cast<std::int32_t>(0x80000001u);
    first.offset = static_cast<std::int32_t>(0xFFFFFFF0u);
    PedalPresetRealmObject second = first;
    second.presetName = "second";
    PedalPresetRealmObject noSerial;
    noSerial.makeKey("", 0);
    EXPECT_EQ(noSerial.presetKey, "0");
    Waiter<DCError> written;
    // `first` and `second` share the key AB12 within one batch. The later one wins, so a single
    // record named "second" comes back.
    store->writeCache({first, second, noSerial}, written.callback());
    EXPECT_EQ(std::get<0>(written.get()).code, 0);

    Waiter<std::vector<PedalPresetRealmObject>, DCError> cache;
    store->readCache("AB", cache.callback());
    auto [records, cacheError] = cache.get();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].presetKey, "AB12");
    EXPECT_EQ(records[0].presetName, "second");
    EXPECT_EQ(static_cast<std::uint32_t>(records[0].crc), 0x80000001u);
    EXPECT_EQ(static_cast<std::uint32_t>(records[0].offset), 0xFFFFFFF0u);
    // In the file the value stands as a negative number, not as 2147483649. Other readers of the
    // column have to cast it in the same way.
    EXPECT_LT(scalar(defaultFile(), "SELECT crc FROM PedalPresetRealmObject WHERE presetKey = 'AB12'"), 0);

    Waiter<std::vector<PedalPresetRealmObject>, DCError> empty;
    store->readCache("", empty.callback());
    auto [none, emptyError] = empty.get();
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(emptyError.code, 0);
    // Cache records are not presets of the library.
    EXPECT_TRUE(presets(*store).empty());
}

TEST_F(StoreTest, AFailedWriteReports50AndStoresNothing)
{
    ASSERT_EQ(store->start(DatabaseStartOption::Default).code, 0);
    const std::string a = "AAAAAAAA-0000-0000-0000-000000000001";
    // The trigger makes SQLite itself refuse one row, which gives a real failure in the middle of
    // a batch.
    execOn(defaultFile(), "CREATE TRIGGER refuse BEFORE INSERT ON PresetRealmObject WHEN NEW.presetName = 'bad' "
                          "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    // The good record comes first and would be stored if each row were written on its own. The
    // second uuid differs in its first letter, so the refusal comes from the trigger and not from
    // a repeated key.
    const DCError error = savePresets(*store, {presetRecord(a, "good"), presetRecord("B" + a.substr(1), "bad")});
    EXPECT_EQ(error.code, 50);
    // The database's own reason comes with it.
    EXPECT_STREQ(error.description, "Undefined error. SQLite: refused");
    EXPECT_TRUE(presets(*store).empty());
    // The next write succeeds, so the failed batch left no open transaction behind.
    EXPECT_EQ(savePresets(*store, {presetRecord(a, "good")}).code, 0);
    EXPECT_EQ(presets(*store).size(), 1u);
}

// A read that fails must not look like an empty library. An empty preset list comes with code 0
// and an empty tree with 103, whereas a missing table gives 50 and SQLite's message.
TEST_F(StoreTest, AFailedReadIsReportedAsAFailure)
{
    ASSERT_EQ(store->start(DatabaseStartOption::Default).code, 0);
    execOn(defaultFile(), "DROP TABLE PresetRealmObject; DROP TABLE NodeRealmObject;");
    Waiter<std::vector<PresetRealmObject>, DCError> list;
    store->getPresetList(list.callback());
    const DCError listError = std::get<1>(list.get());
    EXPECT_EQ(listError.code, 50);
    EXPECT_STREQ(listError.description, "Undefined error. SQLite: no such table: PresetRealmObject");
    const DCError nodeError = std::get<2>(nodes(*store));
    EXPECT_EQ(nodeError.code, 50);
    EXPECT_STREQ(nodeError.description, "Undefined error. SQLite: no such table: NodeRealmObject");
}

// Something that cannot be opened at all is not set aside and replaced: start fails, and the error
// it returns carries SQLite's reason in its description.
TEST_F(StoreTest, AStartThatCannotOpenTheFileSaysWhy)
{
    // A folder where the file should be.
    fs::create_directories(defaultFile());
    const DCError error = store->start(DatabaseStartOption::Default);
    EXPECT_EQ(error.code, 99);
    EXPECT_STREQ(error.description, "SQLite: unable to open database file");
}

// Someone who copies just the main file after close must get all the data, so close has to finish
// the queued work and bring the write-ahead log into the main file.
TEST_F(StoreTest, AfterCloseTheDatabaseFileAloneHoldsEveryCompletedWrite)
{
    ASSERT_EQ(store->start(DatabaseStartOption::Default).code, 0);
    std::vector<PresetRealmObject> records;
    for (int i = 0; i < 50; ++i)
        records.push_back(presetRecord("AAAAAAAA-0000-0000-0000-0000000001" + std::to_string(10 + i), "p"));
    // Queued, not awaited: close waits for it.
    std::promise<DCError> saved;
    // The callback holds `saved` by reference, so the promise has to live until the callback has
    // run. The future may be asked for after close, since the promise keeps a value that was set
    // earlier.
    store->savePresets(records, [&saved](DCError error) { saved.set_value(error); });
    store->close();
    EXPECT_EQ(saved.get_future().get().code, 0);

    std::error_code error;
    // A log that was deleted and one that was cut to zero bytes both count as empty here.
    EXPECT_EQ(fs::exists(defaultFile() + "-wal", error) ? fs::file_size(defaultFile() + "-wal") : 0u, 0u);
    // The main file copied alone, without its log.
    const std::string copy = temp.path() + "/copy.realm";
    fs::copy_file(defaultFile(), copy);
    EXPECT_EQ(scalar(copy, "SELECT count(*) FROM PresetRealmObject"), 50);

    Waiter<std::vector<PresetRealmObject>, DCError> afterClose;
    store->getPresetList(afterClose.callback());
    EXPECT_EQ(std::get<1>(afterClose.get()).code, 99);
    // Closing a closed store is allowed, and a later start opens the file again with all 50
    // records.
    store->close();
    ASSERT_EQ(store->start(DatabaseStartOption::Default).code, 0);
    EXPECT_EQ(presets(*store).size(), 50u);
}

// Callers may rely on completions arriving in the order of their calls, with reads and writes
// mixed: a quick read must not overtake the write before it.
TEST_F(StoreTest, CompletionsComeInCallOrder)
{
    ASSERT_EQ(store->start(DatabaseStartOption::Default).code, 0);
    std::mutex mutex;
    std::vector<int> order;
    // The lock lets the callbacks append from a thread other than the test's own.
    auto mark = [&](int n) {
        std::lock_guard lock(mutex);
        order.push_back(n);
    };
    // Each round queues four operations marked i to i + 3, so the rounds starting at 0, 4, 8, 12
    // and 16 give the marks 0 to 19.
    for (int i = 0; i < 20; i += 4) {
        store->savePresets({presetRecord("AAAAAAAA-0000-0000-0000-0000000000" + std::to_string(10 + i), "p")},
                           [&, i](DCError) { mark(i); });
        store->getPresetList([&, i](auto, DCError) { mark(i + 1); });
        store->getNodeList([&, i](auto, auto, DCError) { mark(i + 2); });
        store->readCache("x", [&, i](auto, DCError) { mark(i + 3); });
    }
    // Queued behind everything else, this read marks the end: by the order under test the 20
    // callbacks before it have run, so `order` is complete when it is compared. It finds 5
    // presets, one from each round.
    Waiter<std::vector<PresetRealmObject>, DCError> last;
    store->getPresetList(last.callback());
    EXPECT_EQ(std::get<0>(last.get()).size(), 5u);
    std::vector<int> expected(20);
    for (int i = 0; i < 20; ++i)
        expected[i] = i;
    EXPECT_EQ(order, expected);
}
