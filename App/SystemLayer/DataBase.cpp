/*
 * Stores presets, a tree of nodes, pedals and a cache of pedal presets in one SQLite file. Opening
 * compares the file with a fixed table list, creates the tables of an empty file and puts the
 * connection into a slot guarded by realmMutex. The operations take that connection and run their
 * SQL as tasks on realmQueue, answering through completions. Writes go through writeTransaction,
 * mostly by way of Writer, which keeps prepared statements. A start has to succeed first; without
 * a connection the operations find no database. Records read by a Sandbox start wait in memory
 * until a later queued start writes them into its own file.
 */
#include "SystemLayer/DataBase.h"

#include "SystemLayer/DefaultFolderProvider.h"

#include "MidiLogger/MidiLogger.h"
#include "Utils/ThreadPool.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <future>
#include <pthread.h>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace fs = std::filesystem;

// Owns one open SQLite handle. The store's slot and each queued task share it through shared_ptr,
// so the file closes when the last of them lets go, not when the slot is changed. Copying is
// deleted because two owners would close the same handle twice.
class DataBase::Connection {
public:
    Connection(sqlite3* database, std::string filePath) : db(database), path(std::move(filePath)) {}
    // The v2 close puts the real close off while a statement is still unfinalized, where the plain
    // one would refuse and leave the handle open.
    ~Connection() { sqlite3_close_v2(db); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* db;
    std::string path;
};

namespace {

using Connection = DataBase::Connection;

// ---- Schema -------------------------------------------------------------

struct ColumnSpec {
    const char* name;
    // Compared as exact text with what SQLite reports for the column, so INT in a file would not
    // match INTEGER here.
    const char* type;
    bool notNull;
    // At most one column of a table may set this: createSchema writes PRIMARY KEY beside the
    // column, and SQLite accepts that once per table.
    bool primaryKey;
};

// One table as both createSchema and schemaState see it: the first builds the SQL from it, the
// second checks a file against it, so the two cannot drift apart.
struct TableSpec {
    const char* name;
    std::vector<ColumnSpec> columns;
};

// These names are part of the stored format. Under a changed name an existing file no longer
// matches and is set aside for an empty one at the next start.
constexpr const char* kNodeTable = "NodeRealmObject";
constexpr const char* kPresetTable = "PresetRealmObject";
constexpr const char* kPedalPresetTable = "PedalPresetRealmObject";
constexpr const char* kPedalTable = "PedalRealmObject";
// The two list properties of a node, one row per element: owner key, position, value.
constexpr const char* kChildrenTable = "NodeRealmObject_children";
// Holds the uuids of a node's childsUUID in order, while the table above holds the uuids of the
// node objects linked in children. The owner is null for a node without uuid.
constexpr const char* kChildsUUIDTable = "NodeRealmObject_childsUUID";

// The one description of the stored format. A change to a column makes files written before it
// count as different even if the version number stays the same. A uuid key is not marked NOT NULL,
// and SQLite lets such a text key be null, which is why records without uuid are handled
// throughout.
const std::vector<TableSpec>& schemaTables()
{
    // Built at the first call and kept, so it does not depend on the order in which the globals of
    // other files are initialized.
    static const std::vector<TableSpec> tables = {
        {"RealmOrvelObject", {{"uuid", "TEXT", false, false}}},
        {kNodeTable,
         {{"uuid", "TEXT", false, true},
          {"pedalTypeRaw", "INTEGER", true, false},
          {"nodeTypeRaw", "INTEGER", true, false},
          {"directlyInBin", "BOOLEAN", true, false},
          {"parentUUID", "TEXT", false, false},
          {"sortIndex", "INTEGER", true, false},
          {"isDeleted", "BOOLEAN", true, false},
          {"name", "TEXT", false, false},
          {"presetUUID", "TEXT", false, false},
          {"folderTypeRaw", "INTEGER", true, false},
          {"isFolded", "BOOLEAN", true, false}}},
        {kPresetTable,
         {{"uuid", "TEXT", false, true},
          {"presetName", "TEXT", false, false},
          {"engine", "INTEGER", true, false},
          {"json", "TEXT", false, false}}},
        {kPedalPresetTable,
         {{"uuid", "TEXT", false, false},
          {"presetName", "TEXT", false, false},
          {"engine", "INTEGER", true, false},
          {"json", "TEXT", false, false},
          {"presetKey", "TEXT", true, true},
          {"presetId", "INTEGER", true, false},
          {"esn", "TEXT", true, false},
          {"number", "INTEGER", true, false},
          {"size", "INTEGER", true, false},
          {"crc", "INTEGER", true, false},
          {"offset", "INTEGER", true, false},
          {"pedalType", "INTEGER", true, false}}},
        {kPedalTable, {{"esn", "TEXT", true, true}, {"fid", "INTEGER", true, false}, {"pid", "INTEGER", true, false}}},
        {"PedalCacheEntry", {{"esn", "TEXT", true, true}, {"cachePoints", "TEXT", true, false}}},
        {"CachePoint",
         {{"offset", "INTEGER", true, false}, {"size", "INTEGER", true, false}, {"crc", "INTEGER", true, false}}},
        {kChildrenTable,
         {{"owner", "TEXT", false, false}, {"position", "INTEGER", true, false}, {"value", "TEXT", true, false}}},
        {kChildsUUIDTable,
         {{"owner", "TEXT", false, false}, {"position", "INTEGER", true, false}, {"value", "TEXT", true, false}}},
    };
    return tables;
}

// Quoting lets names such as offset or number stand as plain identifiers. Nothing is escaped, so a
// name must not contain a double quote itself; the names passed here are the constants of this
// file.
std::string quoted(const char* name) { return std::string("\"") + name + "\""; }

// ---- SQLite helpers -----------------------------------------------------

struct SqlError : std::runtime_error {
    // The message is copied into the exception at once, because the next call on the handle may
    // overwrite it. The mask reduces an extended result code to its primary one, which
    // isForeignFile compares: 267, a form of SQLITE_CORRUPT, becomes 267 - 256 = 11,
    // SQLITE_CORRUPT itself.
    explicit SqlError(sqlite3* db) : std::runtime_error(sqlite3_errmsg(db)), code(sqlite3_errcode(db) & 0xFF) {}
    int code;
};

// For SQL without parameters; rows it may yield are dropped. Failure is an exception, so a
// sequence of calls stops at the first one that fails and the surrounding transaction code can
// roll back.
void exec(sqlite3* db, const std::string& sql)
{
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw SqlError(db);
}

// Owns one prepared statement. Parameters count from 1 and columns from 0. After a step the
// statement has to be reset before it can be bound again; run() does that itself, while loops over
// step() leave it to the caller or to the destructor.
class Statement {
public:
    Statement(sqlite3* database, const std::string& sql) : db(database)
    {
        // When preparing fails SQLite leaves the pointer null, so nothing leaks although a
        // throwing constructor skips the destructor.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            throw SqlError(db);
    }
    ~Statement() { sqlite3_finalize(statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int index, std::int64_t value) { check(sqlite3_bind_int64(statement, index, value)); }
    // Stored as 1 or 0; boolean() reads any value other than 0 back as true.
    void bind(int index, bool value) { bind(index, static_cast<std::int64_t>(value ? 1 : 0)); }
    void bind(int index, const std::string& value)
    {
        // SQLITE_TRANSIENT makes SQLite copy the text during the call, so a temporary may be
        // passed, as schemaState does with a table name and deleteNode with its value_or result.
        check(sqlite3_bind_text(statement, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
    }
    // An absent value becomes SQL NULL and stays distinct from an empty string, which is bound as
    // text of length 0.
    void bind(int index, const std::optional<std::string>& value)
    {
        if (value)
            bind(index, *value);
        else
            check(sqlite3_bind_null(statement, index));
    }
    // Binds without a copy: the text must stay as it is until the statement
    // is reset (run() resets it at once).
    void bindUnowned(int index, const std::optional<std::string>& value)
    {
        if (value)
            check(sqlite3_bind_text(statement, index, value->data(), static_cast<int>(value->size()), SQLITE_STATIC));
        else
            check(sqlite3_bind_null(statement, index));
    }

    // True while a row is there.
    bool step()
    {
        // Every code other than row or done ends as an exception, so a caller's while loop cannot
        // take a failed read for the end of the rows.
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throw SqlError(db);
    }
    // Executes a statement for its effect and leaves it ready for the next bind. The reset does
    // not disturb sqlite3_changes, so Writer can ask for the number of changed rows after run()
    // returns.
    void run()
    {
        try {
            step();
        } catch (...) {
            reset(); // no binding outlives the run, even a failed one
            throw;
        }
        reset();
    }
    // sqlite3_reset keeps the bindings, so they are cleared separately; otherwise a text bound by
    // bindUnowned would leave a pointer that outlives its string. The result of the reset is not
    // looked at because it repeats the error of the last step, which step() has already thrown.
    void reset()
    {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }

    std::optional<std::string> text(int column) const
    {
        // The type is asked before the text is fetched, since fetching may convert the value and
        // the type is then no longer defined.
        if (sqlite3_column_type(statement, column) == SQLITE_NULL)
            return std::nullopt;
        // The text comes before its byte count: if the value needs converting to text, the count
        // is right only after the conversion.
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return std::string(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
    }
    // For columns where null and empty mean the same to the caller.
    std::string plainText(int column) const { return text(column).value_or(std::string()); }
    bool isNull(int column) const { return sqlite3_column_type(statement, column) == SQLITE_NULL; }
    // The column's text without a copy, valid until the next step.
    std::string_view view(int column) const
    {
        // Null and empty text both give an empty view, so a caller that must tell them apart asks
        // isNull as well.
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return bytes ? std::string_view(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                     : std::string_view();
    }
    // SQLite gives 0 for a null column.
    std::int64_t integer(int column) const { return sqlite3_column_int64(statement, column); }
    bool boolean(int column) const { return integer(column) != 0; }

private:
    // Also catches a bind to a statement that was stepped and not reset, which SQLite refuses as
    // misuse.
    void check(int rc)
    {
        if (rc != SQLITE_OK)
            throw SqlError(db);
    }

    sqlite3* db;
    sqlite3_stmt* statement = nullptr;
};

DCError ok() { return DCErrorMake(DCErrorNone); }

DCError noDatabase() { return DCErrorMake(DCErrorNoDatabase); }

// The error of `type` that carries what went wrong: the database's own message
// for a failure of SQLite, the exception's text otherwise.
DCError failure(DCErrorType type, const std::exception& error)
{
    // SqlError is thrown as a value and caught as std::exception, so its dynamic type still tells
    // a database failure from, say, a failed allocation.
    const bool fromDatabase = dynamic_cast<const SqlError*>(&error) != nullptr;
    const std::string detail = (fromDatabase ? "SQLite: " : "") + std::string(error.what());
    return DCErrorMakeWithDetail(type, detail.c_str());
}

// One write transaction, committed as a whole: 0, or 50 with nothing stored.
DCError writeTransaction(sqlite3* db, const std::function<void()>& change)
{
    // BEGIN has its own try block because a failure there leaves no transaction to roll back.
    // IMMEDIATE takes the write lock at once, so a file locked by someone else fails here, before
    // change has done any work. Transactions do not nest in SQLite, so change must not call this
    // function again.
    try {
        exec(db, "BEGIN IMMEDIATE");
    } catch (const std::exception& error) {
        return failure(DCErrorUndefined, error);
    }
    try {
        change();
        // COMMIT stands inside the try block: a commit that fails can leave the transaction open,
        // and the rollback below then ends it.
        exec(db, "COMMIT");
        return ok();
    } catch (const std::exception& error) {
        // Called directly rather than through exec, because SQLite may already have rolled back by
        // itself, for instance on a full disk, and the error of a needless ROLLBACK must not
        // replace the first one. The text in error is a copy and is not touched by this call.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return failure(DCErrorUndefined, error);
    }
}

// ---- Schema check and creation -------------------------------------------

enum class SchemaState { Empty, Matches, Differs, Unreadable };

// Errors that say the file is not a database of ours, as opposed to one that
// cannot be read just now (locked, out of memory, no permission).
bool isForeignFile(int code) { return code == SQLITE_NOTADB || code == SQLITE_CORRUPT; }

// `failed` says why a file is unreadable.
SchemaState schemaState(sqlite3* db, std::string& failed)
{
    // Checks from cheap to thorough: version and table count, then the columns of each expected
    // table. Tables beyond the expected ones and the order of columns do not count as a
    // difference; the reads here name their columns.
    try {
        // Opening a file does not yet read it. This is the first access, so a file that is no
        // database shows itself here with SQLITE_NOTADB.
        Statement version(db, "PRAGMA user_version");
        const std::int64_t userVersion = version.step() ? version.integer(0) : -1;
        // SQLite's own tables, such as sqlite_sequence, are left out, so a file holding nothing
        // else still counts as having no tables.
        Statement count(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
        const std::int64_t tables = count.step() ? count.integer(0) : -1;
        // Both conditions are needed: a file with version 0 that already has tables was made by
        // something else and must not be filled with ours.
        if (userVersion == 0 && tables == 0)
            return SchemaState::Empty;
        if (userVersion != DataBase::kSchemaVersion)
            return SchemaState::Differs;
        Statement info(db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info(?1)");
        for (const auto& table : schemaTables()) {
            info.bind(1, std::string(table.name));
            // A missing table is no error but yields no rows: found stays empty and the size
            // comparison reports the difference.
            std::map<std::string, std::tuple<std::string, bool, bool>> found;
            while (info.step())
                found[info.plainText(0)] = {info.plainText(1), info.integer(2) != 0, info.integer(3) != 0};
            // Needed before the next round can bind another table name.
            info.reset();
            // With equal sizes, finding every expected column below also proves that the file has
            // no extra one.
            if (found.size() != table.columns.size())
                return SchemaState::Differs;
            for (const auto& column : table.columns) {
                auto it = found.find(column.name);
                if (it == found.end() || std::get<0>(it->second) != column.type ||
                    std::get<1>(it->second) != column.notNull || std::get<2>(it->second) != column.primaryKey)
                    return SchemaState::Differs;
            }
        }
        return SchemaState::Matches;
    } catch (const SqlError& error) {
        // The distinction decides what happens to the file: Differs lets openConnection move it
        // aside, while a file that is merely locked or not permitted has to stay where it is.
        if (isForeignFile(error.code))
            return SchemaState::Differs;
        failed = "SQLite: " + std::string(error.what());
        return SchemaState::Unreadable;
    }
}

// Tables and version number are written in one transaction, so an interruption leaves either an
// empty file or a complete schema, never tables without their version.
void createSchema(sqlite3* db)
{
    exec(db, "BEGIN IMMEDIATE");
    try {
        for (const auto& table : schemaTables()) {
            std::string sql = "CREATE TABLE " + quoted(table.name) + " (";
            for (std::size_t i = 0; i < table.columns.size(); ++i) {
                const auto& column = table.columns[i];
                // For the pedal table the loop gives CREATE TABLE "PedalRealmObject" ("esn" TEXT
                // NOT NULL PRIMARY KEY, "fid" INTEGER NOT NULL, "pid" INTEGER NOT NULL).
                sql += (i ? ", " : "") + quoted(column.name) + " " + column.type;
                if (column.notNull)
                    sql += " NOT NULL";
                if (column.primaryKey)
                    sql += " PRIMARY KEY";
            }
            exec(db, sql + ")");
        }
        exec(db, "PRAGMA user_version = " + std::to_string(DataBase::kSchemaVersion));
        exec(db, "COMMIT");
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

// Indexes are not part of the schema check, so they are made at each opening if absent, and a file
// without them gains them unnoticed. The owner index serves the deletes and rewrites of one node's
// list, the value index the search for links to a deleted node.
void ensureListIndexes(sqlite3* db)
{
    for (const char* table : {kChildrenTable, kChildsUUIDTable})
        exec(db, "CREATE INDEX IF NOT EXISTS " + quoted((std::string(table) + "_owner").c_str()) + " ON " +
                     quoted(table) + " (\"owner\", \"position\")");
    exec(db,
         "CREATE INDEX IF NOT EXISTS \"NodeRealmObject_children_value\" ON " + quoted(kChildrenTable) + " (\"value\")");
}

// UTC time in 16 characters, date, T, time and Z, which fits the buffer with its terminator. Names
// made from it sort by age.
std::string timeStamp()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    // Fills the caller's struct, unlike gmtime, whose shared result another thread could
    // overwrite.
    gmtime_r(&now, &parts);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &parts);
    return buffer;
}

// Renames the file (and its journal files) to name + ".bak-" + time stamp; never
// deletes. The new name of the file, none when it could not be moved.
std::optional<std::string> moveAside(const std::string& path)
{
    // The free name is searched for because a rename on Linux silently replaces an existing
    // target. Two moves within one second give name.bak-stamp and name.bak-stamp-1. If the
    // existence check itself fails it counts as free, and the rename then decides.
    std::string target = path + ".bak-" + timeStamp();
    std::error_code error;
    for (int n = 1; fs::exists(target, error); ++n)
        target = path + ".bak-" + timeStamp() + "-" + std::to_string(n);
    fs::rename(path, target, error);
    if (error)
        return std::nullopt;
    // SQLite finds the journal by the database's name plus the suffix. The log has to move under
    // the matching new name because it may hold commits that are not yet in the main file, and one
    // left behind would lie beside the new database of the old name.
    for (const char* suffix : {"-wal", "-shm"}) {
        if (fs::exists(path + suffix, error)) {
            fs::rename(path + suffix, target + suffix, error);
            if (error)
                return std::nullopt;
        }
    }
    return target;
}

// Null when the file cannot be opened; `failed` then says why.
sqlite3* openFile(const std::string& path, bool create, std::string& failed)
{
    sqlite3* db = nullptr;
    // A connection is used by one thread at a time (the store queue, or the
    // caller of a synchronous start before the queue gets it), so SQLite
    // need not lock it on every call.
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    // SQLite usually hands out a handle even when opening fails. It carries the message, so the
    // text is read first and the handle closed afterwards; a null handle is accepted by the close.
    if (const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr); rc != SQLITE_OK) {
        failed = "SQLite: " + std::string(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        return nullptr;
    }
    // A lock held by another connection is waited for up to this long before a call fails with
    // SQLITE_BUSY.
    sqlite3_busy_timeout(db, static_cast<int>(DataBase::busyTimeout.count()));
    return db;
}

// Opens a file of this schema. With `replaceOther`, a file of another schema
// is moved aside and an empty one made in its place (`setAside` is then its new
// name); without, it is refused. Null when the file cannot be used; `failed`
// then says why where the database gave a reason.
std::shared_ptr<Connection> openConnection(const std::string& path, bool replaceOther, std::string& failed,
                                           std::string& setAside)
{
    // The file is created only where it might also be replaced. Without replaceOther a missing
    // file stays missing and the opening fails.
    sqlite3* db = openFile(path, replaceOther, failed);
    if (!db)
        return nullptr;
    // The connection owns the handle from here on, so each return below closes it. db remains a
    // plain alias, valid while connection lives.
    auto connection = std::make_shared<Connection>(db, path);
    SchemaState state = schemaState(db, failed);
    if (state == SchemaState::Unreadable)
        return nullptr;
    if (state == SchemaState::Differs) {
        if (!replaceOther)
            return nullptr;
        // Drops the only reference and so closes the file before it is renamed; a connection still
        // open would go on working with the moved file.
        connection.reset();
        const auto kept = moveAside(path);
        if (!kept)
            return nullptr;
        setAside = *kept;
        // The old name is free now, so this creates a new file.
        db = openFile(path, true, failed);
        if (!db)
            return nullptr;
        connection = std::make_shared<Connection>(db, path);
        // Only a truly empty file is accepted here. Anything else means that something other than
        // this call has put content under the name in the meantime.
        state = schemaState(db, failed);
        if (state != SchemaState::Empty)
            return nullptr;
    }
    try {
        {
            Statement journal(db, "PRAGMA journal_mode = WAL");
            journal.step();
        }
        // Unlike the journal mode this is not stored in the file and has to be set for each
        // connection. With FULL the log is synced at each commit, so a reported write survives a
        // loss of power.
        exec(db, "PRAGMA synchronous = FULL");
        if (state == SchemaState::Empty)
            createSchema(db);
        ensureListIndexes(db);
    } catch (const std::exception& error) {
        failed = "SQLite: " + std::string(error.what());
        return nullptr;
    }
    return connection;
}

// ---- Record reading and writing -----------------------------------------

const std::string kPresetColumns = "\"uuid\", \"presetName\", \"engine\", \"json\"";
// The order is a contract: nodeFromRow reads these columns by index and bindNode binds them by
// number, with column i going to parameter i + 1. sortIndex, for example, is column 5 and ?6. A
// new column must be added in all three places and in the UPDATE of upsertNode.
const std::string kNodeColumns = "\"uuid\", \"pedalTypeRaw\", \"nodeTypeRaw\", \"directlyInBin\", \"parentUUID\", "
                                 "\"sortIndex\", \"isDeleted\", \"name\", \"presetUUID\", \"folderTypeRaw\", "
                                 "\"isFolded\"";
// The same contract holds between this list, bindCache and readCache: presetKey is column 4 and
// ?5.
const std::string kCacheColumns = "\"uuid\", \"presetName\", \"engine\", \"json\", \"presetKey\", \"presetId\", "
                                  "\"esn\", \"number\", \"size\", \"crc\", \"offset\", \"pedalType\"";

// Expects a row selected with kPresetColumns. Absent texts stay absent instead of turning into
// empty ones.
PresetRealmObject presetFromRow(const Statement& row)
{
    PresetRealmObject preset;
    preset.uuid = row.text(0);
    preset.presetName = row.text(1);
    preset.engine = row.integer(2);
    preset.json = row.text(3);
    return preset;
}

std::vector<PresetRealmObject> readPresets(sqlite3* db)
{
    // Rows come in rowid order, and since saving an existing record keeps its rowid, a changed
    // preset stays at its place in the list.
    std::vector<PresetRealmObject> presets;
    {
        // The records are moved once, into their place, instead of at each growth.
        Statement count(db, "SELECT count(*) FROM " + quoted(kPresetTable));
        if (count.step())
            presets.reserve(static_cast<std::size_t>(std::max<std::int64_t>(0, count.integer(0))));
    }
    Statement select(db, "SELECT " + kPresetColumns + " FROM " + quoted(kPresetTable) + " ORDER BY rowid");
    while (select.step())
        presets.push_back(presetFromRow(select));
    return presets;
}

// One list table's values grouped by owner, each list in position order; a
// null owner belongs to the node without uuid. Lists are written owner by
// owner in position order, so reading in rowid order mostly finds each list
// whole and sorted; a list edited out of order is sorted afterwards.
using ListsByOwner = std::unordered_map<std::optional<std::string>, std::vector<std::string>>;

ListsByOwner readLists(sqlite3* db, const char* table)
{
    // Positions and values of one owner in parallel vectors; sorted stays true while no position
    // is smaller than the one before it.
    struct Rows {
        std::vector<std::int64_t> positions;
        std::vector<std::string> values;
        bool sorted = true;
    };
    std::unordered_map<std::optional<std::string>, Rows> byOwner;
    Statement select(db, "SELECT \"owner\", \"position\", \"value\" FROM " + quoted(table) + " ORDER BY rowid");
    // The entry of the previous row, so that consecutive rows of one owner need no lookup and no
    // new string. The pointers stay good while the map grows, because an unordered_map does not
    // move its elements when it rehashes.
    Rows* last = nullptr;
    const std::optional<std::string>* lastOwner = nullptr;
    while (select.step()) {
        const bool nullOwner = select.isNull(0);
        const std::string_view owner = select.view(0);
        // A new entry is looked up for the first row, for a change between null and text, and for
        // another text. The order of the tests matters: lastOwner is read only when last is set,
        // and its text only when both owners are non-null.
        if (!last || nullOwner != !lastOwner->has_value() || (!nullOwner && **lastOwner != owner)) {
            // The key is copied into a string because the view ends with the next step.
            // try_emplace finds the existing entry if the owner appeared earlier, so rows that
            // come apart still end in one list.
            auto [it, added] = byOwner.try_emplace(nullOwner ? std::nullopt : std::optional<std::string>(owner));
            lastOwner = &it->first;
            last = &it->second;
        }
        const std::int64_t position = select.integer(1);
        if (!last->positions.empty() && position < last->positions.back())
            last->sorted = false;
        last->positions.push_back(position);
        last->values.push_back(select.plainText(2));
    }
    ListsByOwner lists;
    lists.reserve(byOwner.size());
    for (auto& [owner, rows] : byOwner) {
        if (!rows.sorted) {
            // Indexes are sorted instead of values, since the positions lie in another vector.
            // With a at 0, c at 2 and b at 1 the order becomes 0, 2, 1 and the values a, b, c. The
            // stable sort leaves equal positions in rowid order.
            std::vector<std::size_t> order(rows.values.size());
            for (std::size_t i = 0; i < order.size(); ++i)
                order[i] = i;
            std::stable_sort(order.begin(), order.end(),
                             [&](std::size_t a, std::size_t b) { return rows.positions[a] < rows.positions[b]; });
            std::vector<std::string> values;
            values.reserve(order.size());
            for (std::size_t i : order)
                values.push_back(std::move(rows.values[i]));
            rows.values = std::move(values);
        }
        lists.emplace(owner, std::move(rows.values));
    }
    return lists;
}

// Reads the node's own columns in the order of kNodeColumns. childsUUID and children live in other
// tables and are filled in by the caller.
NodeRealmObject nodeFromRow(const Statement& select)
{
    NodeRealmObject node;
    node.uuid = select.text(0);
    node.pedalTypeRaw = select.integer(1);
    node.nodeTypeRaw = select.integer(2);
    node.directlyInBin = select.boolean(3);
    node.parentUUID = select.text(4);
    node.sortIndex = select.integer(5);
    node.isDeleted = select.boolean(6);
    node.name = select.text(7);
    node.presetUUID = select.text(8);
    node.folderTypeRaw = select.integer(9);
    node.isFolded = select.boolean(10);
    return node;
}

// How many node rows the store holds.
std::size_t nodeCount(sqlite3* db)
{
    Statement count(db, "SELECT count(*) FROM " + quoted(kNodeTable));
    // Used to reserve space. The clamp keeps a negative number from turning into a huge size.
    return count.step() ? static_cast<std::size_t>(std::max<std::int64_t>(0, count.integer(0))) : 0;
}

// True when the store holds any row of the nodes' links to children.
bool holdsLinks(sqlite3* db)
{
    // EXISTS yields one row of 0 or 1 and stops at the first link found, so the check costs little
    // however large the table is.
    Statement links(db, "SELECT EXISTS (SELECT 1 FROM " + quoted(kChildrenTable) + ")");
    return links.step() && links.integer(0) != 0;
}

// Every node in the database's order, with its lists.
std::vector<NodeRealmObject> readNodes(sqlite3* db)
{
    std::vector<NodeRealmObject> nodes;
    nodes.reserve(nodeCount(db));
    Statement select(db, "SELECT " + kNodeColumns + " FROM " + quoted(kNodeTable) + " ORDER BY rowid");
    while (select.step())
        nodes.push_back(nodeFromRow(select));
    auto childs = readLists(db, kChildsUUIDTable);
    auto links = readLists(db, kChildrenTable);
    // The key is the optional itself, so the node without uuid finds the list whose owner is null.
    for (auto& node : nodes)
        if (auto it = childs.find(node.uuid); it != childs.end())
            node.childsUUID = std::move(it->second);
    if (!links.empty()) {
        // Views and pointers into nodes: the vector must not grow and no uuid may change while
        // this index is in use.
        std::unordered_map<std::string_view, const NodeRealmObject*> byUuid;
        byUuid.reserve(nodes.size());
        for (const auto& node : nodes)
            if (node.uuid)
                byUuid.insert_or_assign(std::string_view(*node.uuid), &node);
        // The copies are collected apart and moved in after the loop, so none is made of a node
        // that already has children. Links thus reach one level deep, and a cycle ends by itself:
        // with A linked to B and B to A, A holds a B without children and B an A without children.
        // Each copy does carry its childsUUID list.
        std::vector<std::vector<NodeRealmObject>> linked(nodes.size());
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            auto it = links.find(nodes[i].uuid);
            if (it == links.end())
                continue;
            // A link to a uuid that no node has is passed over.
            for (const auto& target : it->second)
                if (auto found = byUuid.find(target); found != byUuid.end()) {
                    NodeRealmObject copy = *found->second;
                    copy.children.clear();
                    linked[i].push_back(std::move(copy));
                }
        }
        for (std::size_t i = 0; i < nodes.size(); ++i)
            nodes[i].children = std::move(linked[i]);
    }
    return nodes;
}

// Every node with a uuid by its uuid, with its child list, as `getNodeList`
// hands them over; the last of the nodes of one uuid stays. The nodes go
// straight into the map and their child lists straight into the nodes. A
// store as the writer leaves it holds each list's rows together and in
// position order, and no links; for any other (a list edited out of order,
// links), none when the map is to be made through `readNodes`.
std::optional<NodeRecordMap> readNodeMap(sqlite3* db)
{
    // The node map is built without children, so a store with links has to go through readNodes.
    if (holdsLinks(db))
        return std::nullopt;
    NodeRecordMap map;
    map.reserve(nodeCount(db));
    {
        Statement select(db, "SELECT " + kNodeColumns + " FROM " + quoted(kNodeTable) + " ORDER BY rowid");
        while (select.step()) {
            NodeRealmObject node = nodeFromRow(select);
            // Nodes without a usable key are left out; getNodeList removes them from the general
            // result as well, so both ways give it the same map.
            if (!node.uuid || node.uuid->empty())
                continue;
            // The key is a separate copy because the node, with its uuid, is moved away in the
            // same call.
            std::string key = *node.uuid;
            map.insert_or_assign(std::move(key), std::move(node));
        }
    }
    // Rows are read as runs of one owner, and the attempt is given up as soon as the order breaks.
    // The rows A 0, A 1, B 0, A 2 fail at the fourth, as A's run has ended; A 1, A 0 fail at the
    // second. Equal positions pass and keep rowid order, as in readLists.
    Statement select(db,
                     "SELECT \"owner\", \"position\", \"value\" FROM " + quoted(kChildsUUIDTable) + " ORDER BY rowid");
    // The owner of the run of rows being read, and the owners whose runs have ended.
    std::string owner;
    bool ownerNull = true;
    // Points into map, which must not gain or lose nodes during this loop.
    NodeRealmObject* list = nullptr;
    std::int64_t lastPosition = 0;
    bool first = true;
    std::unordered_set<std::string> ended;
    while (select.step()) {
        const bool nullOwner = select.isNull(0);
        const std::string_view rowOwner = select.view(0);
        const std::int64_t position = select.integer(1);
        // first is tested on its own because ownerNull starts as true: a first row with a null
        // owner would otherwise look like the continuation of a run.
        if (first || nullOwner != ownerNull || (!nullOwner && owner != rowOwner)) {
            if (!first && !ownerNull)
                ended.insert(owner);
            first = false;
            ownerNull = nullOwner;
            // Copied, since the view of the row ends with the next step.
            owner.assign(rowOwner);
            // An owner whose rows come apart: read the general way.
            if (!nullOwner && ended.count(owner))
                return std::nullopt;
            // Rows whose owner is null or has no node are read over with list unset, though the
            // order is still checked for them.
            auto found = nullOwner ? map.end() : map.find(owner);
            list = found == map.end() ? nullptr : &found->second;
        } else if (position < lastPosition) {
            return std::nullopt;
        }
        lastPosition = position;
        if (list)
            list->childsUUID.emplace_back(select.view(2));
    }
    return map;
}

// The nodes as `readNodeMap` reads them, into a snapshot: the texts are taken
// from the rows into the snapshot's blocks and each child list resolved as it
// is read. For a store `readNodeMap` reads the general way, none; the
// snapshot is then made from the map `readNodes` gives.
std::optional<NodeSnapshot> readNodeSnapshot(sqlite3* db)
{
    if (holdsLinks(db))
        return std::nullopt;
    NodeSnapshot snapshot;
    snapshot.reserve(nodeCount(db));
    {
        // parentUUID is not selected here, so from sortIndex on the column numbers are one lower
        // than in nodeFromRow: sortIndex is 4, not 5.
        Statement select(db, "SELECT \"uuid\", \"pedalTypeRaw\", \"nodeTypeRaw\", \"directlyInBin\", "
                             "\"sortIndex\", \"isDeleted\", \"name\", \"presetUUID\", \"folderTypeRaw\", "
                             "\"isFolded\" FROM " +
                                 quoted(kNodeTable) + " ORDER BY rowid");
        while (select.step()) {
            // Null and empty uuid both arrive as an empty view and are skipped, matching
            // readNodeMap.
            const std::string_view uuid = select.view(0);
            if (uuid.empty())
                continue;
            NodeSnapshot::Node node;
            node.pedalTypeRaw = select.integer(1);
            node.nodeTypeRaw = select.integer(2);
            node.directlyInBin = select.boolean(3);
            node.sortIndex = select.integer(4);
            node.isDeleted = select.boolean(5);
            if (!select.isNull(6)) {
                // The row's text is valid until the next step, so the snapshot takes its own copy.
                // The flag beside it keeps an empty name distinct from an absent one.
                node.name = snapshot.keep(select.view(6));
                node.hasName = true;
            }
            if (!select.isNull(7)) {
                node.presetUUID = snapshot.keep(select.view(7));
                node.hasPresetUUID = true;
            }
            node.folderTypeRaw = select.integer(8);
            node.isFolded = select.boolean(9);
            snapshot.put(uuid, node);
        }
    }
    Statement select(db,
                     "SELECT \"owner\", \"position\", \"value\" FROM " + quoted(kChildsUUIDTable) + " ORDER BY rowid");
    // The owner of the run of rows being read, and the owners whose runs have ended.
    std::string owner;
    bool ownerNull = true;
    // The index of the node whose children are being read, or none when the owner is null or
    // unknown.
    std::uint32_t list = NodeSnapshot::none;
    std::int64_t lastPosition = 0;
    bool first = true;
    // One flag per node index, so it can be sized only after all nodes have been put in.
    std::vector<bool> ended(snapshot.nodes.size(), false);
    // Where the next child is looked for first: after the last one.
    std::uint32_t nextChild = 0;
    while (select.step()) {
        const bool nullOwner = select.isNull(0);
        const std::string_view rowOwner = select.view(0);
        const std::int64_t position = select.integer(1);
        if (first || nullOwner != ownerNull || (!nullOwner && owner != rowOwner)) {
            if (list != NodeSnapshot::none)
                ended[list] = true;
            first = false;
            ownerNull = nullOwner;
            owner.assign(rowOwner);
            list = nullOwner ? NodeSnapshot::none : snapshot.find(rowOwner);
            // An owner whose rows come apart: read the general way.
            if (list != NodeSnapshot::none) {
                if (ended[list])
                    return std::nullopt;
                // Opens the list that the following addChild calls extend, since those name just
                // the child. That is why each owner may have a single run.
                snapshot.startChildren(list);
            }
        } else if (position < lastPosition) {
            return std::nullopt;
        }
        lastPosition = position;
        // A child uuid without a node is dropped here, because the snapshot stores children as
        // indexes; readNodeMap keeps such a uuid as text.
        if (list != NodeSnapshot::none)
            if (const std::uint32_t child = snapshot.find(select.view(2), nextChild); child != NodeSnapshot::none) {
                snapshot.addChild(child);
                // Children saved one after another tend to lie next to each other, so the next
                // search starts behind this one. The hint may point one past the last node.
                nextChild = child + 1;
            }
    }
    return snapshot;
}

// Prepared statements of one write transaction. Add-or-update keeps a stored
// record's place (its rowid) and replaces every field.
class Writer {
public:
    // Lives within the change function of one transaction and is destroyed before COMMIT, so its
    // statements are finalized by then. It opens no transaction itself.
    explicit Writer(sqlite3* database) : db(database) {}

    void upsertPreset(const PresetRealmObject& preset)
    {
        // If a record without uuid is stored it is overwritten here; if not, the call falls
        // through to the insert, which adds it with a null key.
        if (!preset.uuid) {
            // A key of null never conflicts, so the record without uuid is
            // found by comparison.
            auto& update = statement(presetUpdate, "UPDATE " + quoted(kPresetTable) +
                                                       " SET \"presetName\" = ?2, \"engine\" = ?3, \"json\" = ?4 "
                                                       "WHERE \"uuid\" IS NULL AND ?1 IS NULL");
            bindPreset(update, preset);
            update.run();
            if (sqlite3_changes(db) > 0)
                return;
        }
        // DO UPDATE changes the existing row in place. INSERT OR REPLACE would delete it and give
        // the new one another rowid, which would move the preset to the end of the list.
        auto& upsert = statement(presetUpsert, "INSERT INTO " + quoted(kPresetTable) + " (" + kPresetColumns +
                                                   ") VALUES (?1, ?2, ?3, ?4) ON CONFLICT (\"uuid\") DO UPDATE SET "
                                                   "\"presetName\" = excluded.\"presetName\", "
                                                   "\"engine\" = excluded.\"engine\", \"json\" = excluded.\"json\"");
        bindPreset(upsert, preset);
        upsert.run();
    }

    // Saves the node, replaces both its lists and then does the same for each node linked in
    // children. depth counts the links followed from the node the caller passed, which is at 0.
    void upsertNode(const NodeRealmObject& node, int depth = 0)
    {
        // Linked nodes are stored as well; a cycle of links stops at the limit.
        if (depth > 64)
            return;
        // IS compares null with null as equal, where = would match nothing, so the same statement
        // finds the node without uuid.
        auto& update = statement(nodeUpdate, "UPDATE " + quoted(kNodeTable) +
                                                 " SET \"pedalTypeRaw\" = ?2, \"nodeTypeRaw\" = ?3, "
                                                 "\"directlyInBin\" = ?4, \"parentUUID\" = ?5, \"sortIndex\" = ?6, "
                                                 "\"isDeleted\" = ?7, \"name\" = ?8, \"presetUUID\" = ?9, "
                                                 "\"folderTypeRaw\" = ?10, \"isFolded\" = ?11 WHERE \"uuid\" IS ?1");
        bindNode(update, node);
        update.run();
        // SQLite counts the rows matched, even if their values did not change, so 0 means that no
        // such node is stored.
        if (sqlite3_changes(db) == 0) {
            auto& insert = statement(nodeInsert, "INSERT INTO " + quoted(kNodeTable) + " (" + kNodeColumns +
                                                     ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
            bindNode(insert, node);
            insert.run();
        }
        // The list is replaced as a whole: a node saved with an empty childsUUID loses the
        // children stored for it.
        replaceList(kChildsUUIDTable, childsDelete, childsInsert, node.uuid, node.childsUUID);
        std::vector<std::string> linkKeys;
        // The value column is NOT NULL, so a linked node without uuid is entered as empty text;
        // deleteNode looks for it in the same form.
        for (const auto& child : node.children)
            linkKeys.push_back(child.uuid.value_or(std::string()));
        replaceList(kChildrenTable, linksDelete, linksInsert, node.uuid, linkKeys);
        // Recursion comes last because all levels share the same prepared statements. By now each
        // of them has been run and reset, so the inner call can bind it anew.
        for (const auto& child : node.children)
            upsertNode(child, depth + 1);
    }

    // Deletes the node's row, its two lists and the links to it. Its children's rows stay, and so
    // does its uuid in the childsUUID lists of other nodes; a caller that wants those gone has to
    // delete or save these nodes too.
    void deleteNode(const std::optional<std::string>& uuid)
    {
        auto& remove = statement(nodeDelete, "DELETE FROM " + quoted(kNodeTable) + " WHERE \"uuid\" IS ?1");
        remove.bind(1, uuid);
        remove.run();
        // An unknown uuid is no error and leaves the lists alone.
        if (sqlite3_changes(db) == 0)
            return;
        for (const char* table : {kChildsUUIDTable, kChildrenTable}) {
            Statement lists(db, "DELETE FROM " + quoted(table) + " WHERE \"owner\" IS ?1");
            lists.bind(1, uuid);
            lists.run();
        }
        // Links to a deleted node vanish from the lists that hold them.
        Statement incoming(db, "DELETE FROM " + quoted(kChildrenTable) + " WHERE \"value\" IS ?1");
        incoming.bind(1, uuid.value_or(std::string()));
        incoming.run();
    }

    // Update first, insert if no row was touched. The esn decides which pedal is meant, so saving
    // the same one again replaces its fid and pid and adds no row.
    void upsertPedal(const PedalRealmObject& pedal)
    {
        auto& update = statement(pedalUpdate, "UPDATE " + quoted(kPedalTable) +
                                                  " SET \"fid\" = ?2, \"pid\" = ?3 WHERE \"esn\" = ?1");
        update.bind(1, pedal.esn);
        update.bind(2, pedal.fid);
        update.bind(3, pedal.pid);
        update.run();
        if (sqlite3_changes(db) > 0)
            return;
        auto& insert = statement(pedalInsert, "INSERT INTO " + quoted(kPedalTable) +
                                                  " (\"esn\", \"fid\", \"pid\") VALUES (?1, ?2, ?3)");
        insert.bind(1, pedal.esn);
        insert.bind(2, pedal.fid);
        insert.bind(3, pedal.pid);
        insert.run();
    }

    void upsertCache(const PedalPresetRealmObject& record)
    {
        // Update and insert use the same parameter numbers, so bindCache serves both; ?5, the
        // presetKey, stands in the WHERE clause here instead of among the set columns.
        auto& update = statement(cacheUpdate, "UPDATE " + quoted(kPedalPresetTable) +
                                                  " SET \"uuid\" = ?1, \"presetName\" = ?2, \"engine\" = ?3, "
                                                  "\"json\" = ?4, \"presetId\" = ?6, \"esn\" = ?7, \"number\" = ?8, "
                                                  "\"size\" = ?9, \"crc\" = ?10, \"offset\" = ?11, "
                                                  "\"pedalType\" = ?12 WHERE \"presetKey\" = ?5");
        bindCache(update, record);
        update.run();
        if (sqlite3_changes(db) > 0)
            return;
        auto& insert = statement(cacheInsert, "INSERT INTO " + quoted(kPedalPresetTable) + " (" + kCacheColumns +
                                                  ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
        bindCache(insert, record);
        insert.run();
    }

private:
    // Prepares the statement at the first use of its slot and reuses it afterwards. The text is
    // ignored once the slot is filled, so a slot must be given the same SQL each time. This is why
    // the two list tables have slots of their own.
    Statement& statement(std::unique_ptr<Statement>& slot, const std::string& sql)
    {
        if (!slot)
            slot = std::make_unique<Statement>(db, sql);
        return *slot;
    }

    // The record outlives the run that follows, so its texts are not copied.
    static void bindPreset(Statement& s, const PresetRealmObject& preset)
    {
        s.bindUnowned(1, preset.uuid);
        s.bindUnowned(2, preset.presetName);
        s.bind(3, preset.engine);
        s.bindUnowned(4, preset.json);
    }

    static void bindNode(Statement& s, const NodeRealmObject& node)
    {
        // Parameters 1 to 11 follow kNodeColumns. The UPDATE in upsertNode uses the same numbers,
        // so one binding order fits both statements.
        s.bind(1, node.uuid);
        s.bind(2, node.pedalTypeRaw);
        s.bind(3, node.nodeTypeRaw);
        s.bind(4, node.directlyInBin);
        s.bind(5, node.parentUUID);
        s.bind(6, node.sortIndex);
        s.bind(7, node.isDeleted);
        s.bind(8, node.name);
        s.bind(9, node.presetUUID);
        s.bind(10, node.folderTypeRaw);
        s.bind(11, node.isFolded);
    }

    static void bindCache(Statement& s, const PedalPresetRealmObject& record)
    {
        s.bind(1, record.uuid);
        s.bind(2, record.presetName);
        s.bind(3, record.engine);
        s.bind(4, record.json);
        s.bind(5, record.presetKey);
        s.bind(6, record.presetId);
        s.bind(7, record.esn);
        s.bind(8, record.number);
        s.bind(9, record.size);
        // crc and offset are widened for the 64-bit bind and narrowed again in readCache, so a
        // negative value such as -1 comes back unchanged.
        s.bind(10, static_cast<std::int64_t>(record.crc));
        s.bind(11, static_cast<std::int64_t>(record.offset));
        s.bind(12, record.pedalType);
    }

    // Deletes the owner's rows and writes the new ones with positions from 0: the values x and y
    // for owner A become (A, 0, x) and (A, 1, y). The rows of one call are thus added one after
    // another and in order, the layout that readNodeMap and readNodeSnapshot need for their direct
    // way.
    void replaceList(const char* table, std::unique_ptr<Statement>& deleteSlot, std::unique_ptr<Statement>& insertSlot,
                     const std::optional<std::string>& owner, const std::vector<std::string>& values)
    {
        auto& remove = statement(deleteSlot, "DELETE FROM " + quoted(table) + " WHERE \"owner\" IS ?1");
        remove.bind(1, owner);
        remove.run();
        auto& insert = statement(insertSlot, "INSERT INTO " + quoted(table) +
                                                 " (\"owner\", \"position\", \"value\") VALUES (?1, ?2, ?3)");
        for (std::size_t i = 0; i < values.size(); ++i) {
            insert.bind(1, owner);
            insert.bind(2, static_cast<std::int64_t>(i));
            insert.bind(3, values[i]);
            insert.run();
        }
    }

    sqlite3* db;
    // Each slot stays null until its first use, so a transaction prepares just the statements it
    // needs.
    std::unique_ptr<Statement> presetUpdate, presetUpsert, nodeUpdate, nodeInsert, nodeDelete;
    std::unique_ptr<Statement> childsDelete, childsInsert, linksDelete, linksInsert;
    std::unique_ptr<Statement> pedalUpdate, pedalInsert, cacheUpdate, cacheInsert;
};

} // namespace

// ---- The store ----------------------------------------------------------

std::optional<DatabaseStartOption> makeDatabaseStartOption(int value)
{
    // Values outside 0 to 3, such as -1 or 4, must not reach the cast; start(int) reports them as
    // a missing database.
    if (value < 0 || value > 3)
        return std::nullopt;
    return static_cast<DatabaseStartOption>(value);
}

DataBase& DataBase::shared()
{
    // The static is initialized once even if several threads call at the same time.
    static DataBase* const instance = [] {
        auto* const made = new DataBase(LinuxDefaultFolderProvider::shared());
        // Never destroyed; its queue ends with the engine.
        DC::ProcessWideThreads::addStop([made] { made->realmQueue.stop(); });
        return made;
    }();
    return *instance;
}

DataBase::DataBase() : DataBase(LinuxDefaultFolderProvider::shared()) {}

DataBase::DataBase(std::shared_ptr<LinuxDefaultFolderProvider> platformFolders) : folders(std::move(platformFolders))
{
    // The first task on the queue, so the name is set from the queue's own thread. Linux allows 15
    // characters for it.
    realmQueue.async([] { pthread_setname_np(pthread_self(), "realm_queue"); });
}

DataBase::~DataBase()
{
    // close() comes first because it runs its work on the queue and waits for it; after that the
    // queue can be stopped.
    close();
    realmQueue.stop();
}

// Waits for the work queued before it, then closes the file. Operations called afterwards find no
// handle. A second call finds the slot empty and does nothing.
void DataBase::close()
{
    auto closeFile = [this] {
        // The pointer is moved out under the lock, while the slower checkpoint and the close run
        // after it is released.
        std::shared_ptr<Connection> connection;
        {
            std::lock_guard lock(realmMutex);
            connection = std::move(realm);
        }
        if (!connection)
            return;
        // Work queued earlier has finished, so this is the last holder: the
        // log is folded in and emptied before the file closes.
        if (sqlite3_wal_checkpoint_v2(connection->db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) !=
            SQLITE_OK)
            MidiLog::coreLog.opError_Info()
                << "DataBase::close: the write-ahead log was not folded in: SQLite: " << sqlite3_errmsg(connection->db);
    };
    // On the queue's own thread the wait below would be for a task that cannot begin until this
    // one ends, so the work is done directly.
    if (realmQueue.isCurrent()) {
        closeFile();
        return;
    }
    // Held by shared_ptr so that the task can be copied and the promise outlives whichever side
    // finishes first.
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    if (!realmQueue.async([closeFile, done] {
            closeFile();
            done->set_value();
        })) {
        // The queue has stopped, so no work can still hold the file.
        closeFile();
        return;
    }
    finished.wait();
}

// Returns a counted copy, so the file stays open for the caller even if the slot is changed or
// emptied right afterwards.
std::shared_ptr<DataBase::Connection> DataBase::handle() const
{
    std::lock_guard lock(realmMutex);
    return realm;
}

void DataBase::setHandle(std::shared_ptr<Connection> connection)
{
    // Declared outside the locked block on purpose: the old connection is released after the
    // mutex, so closing a file does not hold up callers of handle().
    std::shared_ptr<Connection> previous;
    {
        std::lock_guard lock(realmMutex);
        previous = std::move(realm);
        realm = std::move(connection);
    }
    // The previous file closes here unless queued work still holds it.
}

// Maps a start option to its file; none means that the folder it needs is not available. Both
// develop options share one file, and Sandbox uses the same file name as Default but in the former
// container's folder.
std::optional<std::string> DataBase::url(DatabaseStartOption option) const
{
    if (!folders)
        return std::nullopt;
    const std::string support = folders->getApplicationSupportFolder();
    if (support.empty())
        return std::nullopt;
    switch (option) {
    case DatabaseStartOption::Develop:
    case DatabaseStartOption::DevelopSynchronous:
        return support + "/developStorage.realm";
    case DatabaseStartOption::Sandbox: {
        const std::string former = folders->getFormerContainerFolder();
        if (former.empty())
            return std::nullopt;
        return former + "/defaultStorage.realm";
    }
    case DatabaseStartOption::Default:
        break;
    }
    return support + "/defaultStorage.realm";
}

DCError DataBase::start(int option)
{
    auto converted = makeDatabaseStartOption(option);
    if (!converted)
        return noDatabase();
    return start(*converted);
}

DCError DataBase::start(DatabaseStartOption option)
{
    // The result is returned as it is. For every option but Sandbox it is also noted for
    // takeOpenFailure, and a success clears a failure noted earlier.
    const DCError error = open(option);
    // The former container's file is looked for, not expected.
    if (option == DatabaseStartOption::Sandbox)
        return error;
    if (error.code == DCErrorNone) {
        noteOpened(std::nullopt);
        return error;
    }
    OpenFailure failure;
    failure.reason = error.description ? error.description : "";
    const auto location = url(option);
    std::error_code missing;
    // Tells whether a file is still at the location after the failed opening. The error_code form
    // does not throw if the folder cannot be read.
    failure.fileKept = location && fs::exists(*location, missing);
    // The reason falls back in steps: the database's own detail, then the path that could not be
    // opened, then, without any location, what the folder provider reports.
    if (failure.reason.empty())
        failure.reason = location ? "the file " + *location + " could not be opened" : dataFolderProblem();
    noteOpened(std::move(failure));
    return error;
}

// Finds the file, opens it and makes it the current connection. Apart from DevelopSynchronous the
// work runs on realmQueue while the caller waits, so tasks queued earlier finish with the old
// connection first.
DCError DataBase::open(DatabaseStartOption option)
{
    const auto location = url(option);
    if (!location)
        return noDatabase();
    std::error_code error;
    // A missing former file is the normal case and is answered before anything is opened.
    if (option == DatabaseStartOption::Sandbox && !fs::exists(*location, error))
        return noDatabase();
    // The former container's file is not renamed or replaced, even if its schema differs.
    const bool replaceOther = option != DatabaseStartOption::Sandbox;
    // Opens on the calling thread and does not wait for the queue. migrateSandbox is left out on
    // this path: its two lists are touched only on the queue's thread.
    if (option == DatabaseStartOption::DevelopSynchronous) {
        std::string failed;
        std::string setAside;
        auto connection = openConnection(*location, replaceOther, failed, setAside);
        noteSetAside(*location, setAside);
        if (!connection)
            return DCErrorMakeWithDetail(DCErrorNoDatabase, failed.c_str());
        setHandle(std::move(connection));
        return ok();
    }
    // Waiting here for a task on the same queue would block forever.
    if (realmQueue.isCurrent())
        return noDatabase();
    // Shared with the task: it may still be inside set_value when we return.
    auto done = std::make_shared<std::promise<DCError>>();
    auto result = done->get_future();
    // Each path through the task sets the promise, including the one through an exception, since
    // the caller blocks until it is set.
    const bool queued = realmQueue.async([this, done, path = *location, replaceOther, option] {
        try {
            std::string failed;
            std::string setAside;
            auto connection = openConnection(path, replaceOther, failed, setAside);
            noteSetAside(path, setAside);
            if (!connection) {
                done->set_value(DCErrorMakeWithDetail(DCErrorNoDatabase, failed.c_str()));
                return;
            }
            setHandle(connection);
            // Comes after the handle is set and before the promise, so the taken-over records are
            // in the file when start returns. Its own failure is logged and does not fail the
            // start.
            migrateSandbox(option, connection);
            done->set_value(ok());
        } catch (const std::exception& error) {
            done->set_value(failure(DCErrorNoDatabase, error));
        }
    });
    if (!queued)
        return noDatabase();
    return result.get();
}

// Works in two halves over two starts. After a Sandbox start it reads the former records into
// sandboxPresets and sandboxNodeList; after a later Default or Develop start it writes them into
// that file. Both lists belong to the queue's thread and have no lock.
void DataBase::migrateSandbox(DatabaseStartOption option, const std::shared_ptr<Connection>& connection)
{
    sqlite3* db = connection->db;
    if (option == DatabaseStartOption::Sandbox) {
        // Filled locally and moved into the members once everything has been read, so a read
        // failing halfway leaves the members as they were.
        std::vector<PresetRealmObject> presets;
        std::vector<NodeRealmObject> nodes;
        try {
            for (auto& record : readPresets(db)) {
                PresetRealmObject copy;
                copy.presetName = record.presetName;
                copy.json = record.json;
                copy.uuid = record.uuid;
                copy.engine = record.engine;
                presets.push_back(std::move(copy));
            }
            const auto formerNodes = readNodes(db);
            // Root, pedal folders and bin stay behind; a node whose parent is
            // taken over keeps it, the others are attached to a pedal folder.
            std::set<std::string> takenOver;
            // A pass of its own, since a parent may come after its child in rowid order and the
            // second pass has to know of all nodes taken over.
            for (const auto& node : formerNodes)
                if (node.uuid && !node.uuid->empty() && node.parentUUID && node.nodeTypeRaw != 1)
                    takenOver.insert(*node.uuid);
            for (const auto& node : formerNodes) {
                if (!node.uuid || !takenOver.count(*node.uuid))
                    continue;
                // Fields not copied here, such as sortIndex, isDeleted and directlyInBin, keep the
                // values of a new record.
                NodeRealmObject copy;
                copy.name = node.name;
                copy.uuid = node.uuid;
                copy.presetUUID = node.presetUUID;
                copy.childsUUID = node.childsUUID;
                copy.nodeTypeRaw = node.nodeTypeRaw;
                copy.pedalTypeRaw = node.pedalTypeRaw;
                copy.folderTypeRaw = node.folderTypeRaw;
                copy.isFolded = node.isFolded;
                // For a root R, a pedal folder P below it, a folder F in P and a node L in F, F
                // and L are taken over. L keeps F as its parent, while F is left without one,
                // which marks it for attaching to a pedal folder in the second half. The parent is
                // known to be set, as takenOver requires it.
                if (takenOver.count(*node.parentUUID))
                    copy.parentUUID = node.parentUUID;
                nodes.push_back(std::move(copy));
            }
        } catch (const std::exception& error) {
            MidiLog::coreLog.opError_Info() << "DataBase::start: the former container's records were not read: "
                                            << failure(DCErrorUndefined, error).description;
            return;
        }
        sandboxPresets = std::move(presets);
        sandboxNodeList = std::move(nodes);
        return;
    }

    if (sandboxPresets.empty() && sandboxNodeList.empty())
        return;
    // One transaction for everything, so the file receives all of the records or none.
    const DCError error = writeTransaction(db, [&] {
        // Uuids already in the file are skipped below, so what the user has there is not
        // overwritten by the former version of the same record.
        std::set<std::string> storedPresets;
        for (const auto& preset : readPresets(db))
            if (preset.uuid)
                storedPresets.insert(*preset.uuid);
        auto current = readNodes(db);
        std::set<std::string> storedNodes;
        std::set<std::string> roots;
        for (const auto& node : current)
            if (node.uuid) {
                storedNodes.insert(*node.uuid);
                if (node.nodeTypeRaw == 0)
                    roots.insert(*node.uuid);
            }
        // Library pedal folders only: not one inside the bin.
        std::vector<NodeRealmObject*> pedalFolders;
        for (auto& node : current)
            if (node.nodeTypeRaw == 1 && node.uuid && !node.isDeleted && node.parentUUID &&
                roots.count(*node.parentUUID))
                pedalFolders.push_back(&node);

        Writer writer(db);
        for (const auto& preset : sandboxPresets)
            if (!preset.uuid || !storedPresets.count(*preset.uuid))
                writer.upsertPreset(preset);
        std::set<NodeRealmObject*> extended;
        // Iterates over copies: the parent set below must not reach sandboxNodeList, which has to
        // stay as it was read in case the transaction rolls back and a later start tries again.
        for (auto node : sandboxNodeList) {
            if (!node.uuid || storedNodes.count(*node.uuid))
                continue;
            if (!node.parentUUID) {
                // The first folder of the node's pedal type takes it. If there is none, the node
                // is stored without a parent.
                for (auto* folder : pedalFolders)
                    if (folder->pedalTypeRaw == node.pedalTypeRaw) {
                        node.parentUUID = folder->uuid;
                        folder->appendChild(*node.uuid);
                        // A folder may gain several children, so it is collected here and saved
                        // once after the loop, when its list is complete.
                        extended.insert(folder);
                        break;
                    }
            }
            writer.upsertNode(node);
        }
        for (auto* folder : extended)
            writer.upsertNode(*folder);
    });
    // The lists are emptied only after the commit; otherwise they remain for the next start, and
    // sandboxDataSaved goes on answering false.
    if (error.code == DCErrorNone) {
        sandboxPresets.clear();
        sandboxNodeList.clear();
    } else {
        MidiLog::coreLog.opError_Info() << "DataBase::start: the former container's records were not written: "
                                        << error.description;
    }
}

// Reports a file moved aside and keeps its new name for takeSetAsideFile. An empty name means that
// nothing was moved. It is called even when the opening failed after the move, so the user still
// learns where the file went.
void DataBase::noteSetAside(const std::string& path, const std::string& keptAs)
{
    if (keptAs.empty())
        return;
    std::fprintf(stderr,
                 "Orvel: the library file %s could not be read; it was kept as %s and an empty library "
                 "was started\n",
                 path.c_str(), keptAs.c_str());
    std::lock_guard lock(realmMutex);
    setAsideFile = keptAs;
}

std::optional<std::string> DataBase::takeSetAsideFile()
{
    std::lock_guard lock(realmMutex);
    // Reading empties the field, so one event is handed out once and a second call gives none.
    return std::exchange(setAsideFile, std::nullopt);
}

std::string DataBase::dataFolderProblem() const
{
    const std::string problem = folders ? folders->applicationSupportFolderProblem() : std::string();
    return problem.empty() ? "no data folder is available" : problem;
}

void DataBase::noteOpened(std::optional<OpenFailure> failure)
{
    // Passing none clears an earlier failure.
    std::lock_guard lock(realmMutex);
    openFailure = std::move(failure);
}

std::optional<DataBase::OpenFailure> DataBase::takeOpenFailure()
{
    std::lock_guard lock(realmMutex);
    // Handed out once, in the same way as the file set aside.
    return std::exchange(openFailure, std::nullopt);
}

// True when no former record waits to be written, which includes the case that none was ever read.
// The lists have no lock, so the question is put on the queue and the caller waits; on the queue
// itself they are read directly.
bool DataBase::sandboxDataSaved()
{
    if (realmQueue.isCurrent())
        return sandboxPresets.empty() && sandboxNodeList.empty();
    auto done = std::make_shared<std::promise<bool>>();
    auto result = done->get_future();
    if (!realmQueue.async([this, done] { done->set_value(sandboxPresets.empty() && sandboxNodeList.empty()); }))
        return false;
    return result.get();
}

// The connection is taken when the operation is called, not when it runs, so the work reaches the
// file that was open at the call and keeps it open until done. noHandle runs at once on the
// calling thread, which is why callers may capture their completion by reference there but copy it
// into work.
void DataBase::withHandle(std::function<void(const std::shared_ptr<Connection>&)> work,
                          const std::function<void()>& noHandle)
{
    auto connection = handle();
    if (!connection) {
        noHandle();
        return;
    }
    realmQueue.async([connection = std::move(connection), work = std::move(work)] { work(connection); });
}

void DataBase::clearDataBase(std::function<void()> completion)
{
    withHandle(
        [completion](const std::shared_ptr<Connection>& connection) {
            sqlite3* db = connection->db;
            writeTransaction(db, [db] {
                // Removes the rows of every table but leaves the tables and the version, so the
                // file still matches the schema at the next start.
                for (const auto& table : schemaTables())
                    exec(db, "DELETE FROM " + quoted(table.name));
            });
            completion();
        },
        [&completion] { completion(); });
}

// Deletes the presets and leaves nodes, pedals and cache. Unlike the other writes it waits for the
// result and calls the completion on the calling thread before it returns.
void DataBase::removeAll(ErrorCompletion completion)
{
    auto connection = handle();
    if (!connection) {
        completion(noDatabase());
        return;
    }
    auto work = [connection] {
        sqlite3* db = connection->db;
        return writeTransaction(db, [db] { exec(db, "DELETE FROM " + quoted(kPresetTable)); });
    };
    // Called from the queue it works directly, as waiting for a task of its own would not end.
    if (realmQueue.isCurrent()) {
        completion(work());
        return;
    }
    auto done = std::make_shared<std::promise<DCError>>();
    auto finished = done->get_future();
    if (!realmQueue.async([work, done] { done->set_value(work()); })) {
        completion(noDatabase());
        return;
    }
    completion(finished.get());
}

// The handle is taken when the task runs, so a start queued before it has taken effect. The
// completion runs on the queue even when there is no database.
void DataBase::getPresetList(PresetListCompletion completion)
{
    realmQueue.async([this, completion = std::move(completion)] {
        auto connection = handle();
        if (!connection) {
            completion({}, noDatabase());
            return;
        }
        std::vector<PresetRealmObject> presets;
        try {
            presets = readPresets(connection->db);
        } catch (const std::exception& error) {
            completion({}, failure(DCErrorUndefined, error));
            return;
        }
        // Outside the try block, so an exception from the completion is not mistaken for a failed
        // read and answered by a second call.
        completion(std::move(presets), ok());
    });
}

void DataBase::getPreset(std::string uuid, PresetCompletion completion)
{
    withHandle(
        [uuid = std::move(uuid), completion](const std::shared_ptr<Connection>& connection) {
            try {
                // The uuid is a plain string here, so a record without uuid cannot be fetched this
                // way.
                Statement select(connection->db,
                                 "SELECT " + kPresetColumns + " FROM " + quoted(kPresetTable) + " WHERE \"uuid\" = ?1");
                select.bind(1, uuid);
                if (select.step()) {
                    completion(presetFromRow(select), ok());
                    return;
                }
            } catch (const std::exception& error) {
                completion(PresetRealmObject{}, failure(DCErrorUndefined, error));
                return;
            }
            // An absent uuid is answered with an empty record and DCErrorNotFound, distinct from a
            // failed read above.
            completion(PresetRealmObject{}, DCErrorMake(DCErrorNotFound));
        },
        [&completion] { completion(PresetRealmObject{}, noDatabase()); });
}

// Changes a stored preset and, unlike savePresets, does not add a missing one but answers
// DCErrorNoObject.
void DataBase::update(PresetRealmObject preset, ErrorCompletion completion)
{
    withHandle(
        [preset = std::move(preset), completion](const std::shared_ptr<Connection>& connection) {
            sqlite3* db = connection->db;
            // -1 stands for not found; SQLite numbers the rows inserted here from 1 upward.
            std::int64_t rowid = -1;
            try {
                // IS also finds a record without uuid. Of several such records the one with the
                // lowest rowid is changed, and the update below names that rowid, so no other row
                // is touched.
                Statement find(db, "SELECT rowid FROM " + quoted(kPresetTable) +
                                       " WHERE \"uuid\" IS ?1 ORDER BY rowid LIMIT 1");
                find.bind(1, preset.uuid);
                if (find.step())
                    rowid = find.integer(0);
            } catch (const std::exception& error) {
                completion(failure(DCErrorUndefined, error));
                return;
            }
            if (rowid < 0) {
                completion(DCErrorMake(DCErrorNoObject));
                return;
            }
            completion(writeTransaction(db, [&] {
                Statement change(db, "UPDATE " + quoted(kPresetTable) +
                                         " SET \"json\" = ?1, \"engine\" = ?2, \"presetName\" = ?3 WHERE rowid = ?4");
                change.bind(1, preset.json);
                change.bind(2, preset.engine);
                change.bind(3, preset.presetName);
                change.bind(4, rowid);
                change.run();
            }));
        },
        [&completion] { completion(noDatabase()); });
}

// Adds or replaces all presets in one transaction, so an error in one leaves none stored. Of two
// with the same uuid the later wins. An empty list succeeds without a change.
void DataBase::savePresets(std::vector<PresetRealmObject> presets, ErrorCompletion completion)
{
    withHandle(
        [presets = std::move(presets), completion](const std::shared_ptr<Connection>& connection) {
            sqlite3* db = connection->db;
            completion(writeTransaction(db, [&] {
                Writer writer(db);
                for (const auto& preset : presets)
                    writer.upsertPreset(preset);
            }));
        },
        [&completion] { completion(noDatabase()); });
}

// The objects serve as carriers of a uuid and name nodes, not presets. Uuids that are not stored
// are passed over, and the whole list is deleted in one transaction.
void DataBase::remove(std::vector<RealmOrvelObject> objects, ErrorCompletion completion)
{
    withHandle(
        [objects = std::move(objects), completion](const std::shared_ptr<Connection>& connection) {
            sqlite3* db = connection->db;
            completion(writeTransaction(db, [&] {
                Writer writer(db);
                for (const auto& object : objects)
                    writer.deleteNode(object.uuid);
            }));
        },
        [&completion] { completion(noDatabase()); });
}

void DataBase::saveNodes(std::vector<NodeRealmObject> nodes, ErrorCompletion completion)
{
    withHandle(
        [nodes = std::move(nodes), completion](const std::shared_ptr<Connection>& connection) {
            // An empty list is an error here, unlike in savePresets.
            if (nodes.empty()) {
                completion(DCErrorMake(DCErrorNoObject));
                return;
            }
            sqlite3* db = connection->db;
            completion(writeTransaction(db, [&] {
                Writer writer(db);
                for (const auto& node : nodes)
                    writer.upsertNode(node);
            }));
        },
        [&completion] { completion(noDatabase()); });
}

// Gives the root as a separate copy together with the map of all nodes, itself included.
void DataBase::getNodeList(NodeListCompletion completion)
{
    realmQueue.async([this, completion = std::move(completion)] {
        auto connection = handle();
        if (!connection) {
            completion(NodeRealmObject{}, {}, noDatabase());
            return;
        }
        NodeRecordMap map;
        try {
            // The direct way covers stores as Writer leaves them; none means that links or the row
            // order call for the general way.
            if (auto direct = readNodeMap(connection->db)) {
                map = std::move(*direct);
            } else {
                auto nodes = readNodes(connection->db);
                map.reserve(nodes.size());
                for (auto& node : nodes) {
                    std::string key = node.uuid.value_or(std::string());
                    map.insert_or_assign(std::move(key), std::move(node));
                }
            }
        } catch (const std::exception& error) {
            completion(NodeRealmObject{}, {}, failure(DCErrorUndefined, error));
            return;
        }
        // In the general way the nodes without uuid end up under the empty key; they are dropped
        // before a root is looked for.
        map.erase(std::string());
        // With more than one root, the one of the smallest uuid, whatever the
        // map's order.
        const NodeRealmObject* root = nullptr;
        const std::string* rootKey = nullptr;
        for (const auto& [key, node] : map)
            if (node.isNodeIsRoot() && (!rootKey || key < *rootKey)) {
                root = &node;
                rootKey = &key;
            }
        if (root) {
            // Copied before the map is moved into the completion, because root points into the
            // map.
            NodeRealmObject found = *root;
            completion(std::move(found), std::move(map), ok());
            return;
        }
        // Without a root the nodes are still handed over, so the caller can tell an incomplete
        // tree from a failed read, which gives an empty map.
        completion(NodeRealmObject{}, std::move(map), DCErrorMake(DCErrorNoRoot));
    });
}

// The same nodes as getNodeList in the compact form of a snapshot. The pointer is null if there is
// no database or the read failed; with DCErrorNoRoot the snapshot is still delivered.
void DataBase::getNodeSnapshot(NodeSnapshotCompletion completion)
{
    realmQueue.async([this, completion = std::move(completion)] {
        auto connection = handle();
        if (!connection) {
            completion(nullptr, noDatabase());
            return;
        }
        std::shared_ptr<NodeSnapshot> snapshot;
        try {
            if (auto direct = readNodeSnapshot(connection->db)) {
                snapshot = std::make_shared<NodeSnapshot>(std::move(*direct));
            } else {
                NodeRecordMap map;
                auto nodes = readNodes(connection->db);
                map.reserve(nodes.size());
                for (auto& node : nodes) {
                    std::string key = node.uuid.value_or(std::string());
                    map.insert_or_assign(std::move(key), std::move(node));
                }
                snapshot = std::make_shared<NodeSnapshot>(NodeSnapshot::from(map));
            }
        } catch (const std::exception& error) {
            completion(nullptr, failure(DCErrorUndefined, error));
            return;
        }
        // Asked beforehand: in the call below the snapshot is moved, and the order in which
        // arguments are evaluated is not fixed.
        const bool rooted = snapshot->root() != NodeSnapshot::none;
        completion(std::move(snapshot), rooted ? ok() : DCErrorMake(DCErrorNoRoot));
    });
}

void DataBase::savePedal(PedalRealmObject pedal, ErrorCompletion completion)
{
    withHandle(
        [pedal = std::move(pedal), completion](const std::shared_ptr<Connection>& connection) {
            sqlite3* db = connection->db;
            completion(writeTransaction(db, [&] { Writer(db).upsertPedal(pedal); }));
        },
        [&completion] { completion(noDatabase()); });
}

void DataBase::readPedals(PedalsCompletion completion)
{
    withHandle(
        [this, completion](const std::shared_ptr<Connection>&) {
            // Taken again when the task runs, so the pedals come from the file open at that
            // moment, and a store closed since the call is answered with no database.
            auto connection = handle();
            if (!connection) {
                completion({}, noDatabase());
                return;
            }
            std::vector<PedalRealmObject> pedals;
            try {
                Statement select(connection->db,
                                 "SELECT \"esn\", \"fid\", \"pid\" FROM " + quoted(kPedalTable) + " ORDER BY rowid");
                while (select.step())
                    pedals.push_back({select.plainText(0), select.integer(1), select.integer(2)});
            } catch (const std::exception& error) {
                completion({}, failure(DCErrorUndefined, error));
                return;
            }
            completion(std::move(pedals), ok());
        },
        [&completion] { completion({}, noDatabase()); });
}

// Adds or replaces records by presetKey in one transaction. Cached records that are not in the
// list stay, so it is no replacement of a pedal's whole cache.
void DataBase::writeCache(std::vector<PedalPresetRealmObject> cache, ErrorCompletion completion)
{
    withHandle(
        [cache = std::move(cache), completion](const std::shared_ptr<Connection>& connection) {
            sqlite3* db = connection->db;
            completion(writeTransaction(db, [&] {
                Writer writer(db);
                for (const auto& record : cache)
                    writer.upsertCache(record);
            }));
        },
        [&completion] { completion(noDatabase()); });
}

void DataBase::readCache(std::string esn, CacheCompletion completion)
{
    withHandle(
        [esn = std::move(esn), completion](const std::shared_ptr<Connection>& connection) {
            std::vector<PedalPresetRealmObject> records;
            try {
                // The first condition makes a request with an empty esn return an empty list, even
                // if records with an empty esn are stored. The columns below are read in the order
                // of kCacheColumns.
                Statement select(connection->db, "SELECT " + kCacheColumns + " FROM " + quoted(kPedalPresetTable) +
                                                     " WHERE \"esn\" <> '' AND \"esn\" = ?1 ORDER BY rowid");
                select.bind(1, esn);
                while (select.step()) {
                    PedalPresetRealmObject record;
                    record.uuid = select.text(0);
                    record.presetName = select.text(1);
                    record.engine = select.integer(2);
                    record.json = select.text(3);
                    record.presetKey = select.plainText(4);
                    record.presetId = select.integer(5);
                    record.esn = select.plainText(6);
                    record.number = select.integer(7);
                    record.size = select.integer(8);
                    record.crc = static_cast<std::int32_t>(select.integer(9));
                    record.offset = static_cast<std::int32_t>(select.integer(10));
                    record.pedalType = select.integer(11);
                    records.push_back(std::move(record));
                }
            } catch (const std::exception& error) {
                completion({}, failure(DCErrorUndefined, error));
                return;
            }
            // No match is a success with an empty list, not an error.
            completion(std::move(records), ok());
        },
        [&completion] { completion({}, noDatabase()); });
}
