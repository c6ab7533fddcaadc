#pragma once

#include "DispatchQueue/DispatchQueue.h"
#include "ErrorTypes.h"
#include "SystemLayer/RealmObjects/RealmObjects.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class LinuxDefaultFolderProvider;

// Which database file a start opens, and how.
enum class DatabaseStartOption : int {
    Default = 0,            // "defaultStorage.realm" in the application-support folder
    Develop = 1,            // "developStorage.realm" in the application-support folder
    DevelopSynchronous = 2, // the develop file, opened at once on the calling thread
    Sandbox = 3,            // the former container's "defaultStorage.realm", only when it exists
};

// No option for values outside 0 to 3.
std::optional<DatabaseStartOption> makeDatabaseStartOption(int value);

// The preset database: one SQLite file per start option, one table per record
// type. All database work runs on the serial queue "realm_queue", where the
// completions are called; an operation that finds no open database when called
// reports code 99 at once on the caller's thread.
class DataBase {
public:
    static constexpr std::int64_t kSchemaVersion = 9;
    // How long an operation waits for a file another connection has locked.
    static inline std::chrono::milliseconds busyTimeout{5000};

    using ErrorCompletion = std::function<void(DCError)>;
    using PresetListCompletion = std::function<void(std::vector<PresetRealmObject>, DCError)>;
    using PresetCompletion = std::function<void(PresetRealmObject, DCError)>;
    using NodeListCompletion = std::function<void(NodeRealmObject, NodeRecordMap, DCError)>;
    using NodeSnapshotCompletion = std::function<void(std::shared_ptr<const NodeSnapshot>, DCError)>;
    using PedalsCompletion = std::function<void(std::vector<PedalRealmObject>, DCError)>;
    using CacheCompletion = std::function<void(std::vector<PedalPresetRealmObject>, DCError)>;

    class Connection;

    // The store of the process, over the process's platform folders.
    static DataBase& shared();
    static DataBase* getShared() { return &shared(); }

    DataBase();
    explicit DataBase(std::shared_ptr<LinuxDefaultFolderProvider> folders);
    ~DataBase();
    DataBase(const DataBase&) = delete;
    DataBase& operator=(const DataBase&) = delete;

    std::optional<std::string> url(DatabaseStartOption option) const;

    // Opens the option's file (a file of another schema is moved aside and an
    // empty one made) and then runs the step that takes over the former
    // container's records. Must not be called on the store queue.
    DCError start(DatabaseStartOption option);
    DCError start(int option);
    // Ends the use of the open file: waits for the work queued before it, folds
    // the write-ahead log into the database file and closes it, so that the file
    // alone holds every completed write. Afterwards the store has no open
    // database (operations report 99) until it is started again.
    void close();

    void clearDataBase(std::function<void()> completion);
    // Deletes every preset, working at once; waits for the store queue when
    // called from another thread.
    void removeAll(ErrorCompletion completion);
    void getPresetList(PresetListCompletion completion);
    void getPreset(std::string uuid, PresetCompletion completion);
    void update(PresetRealmObject preset, ErrorCompletion completion);
    void savePresets(std::vector<PresetRealmObject> presets, ErrorCompletion completion);
    void remove(std::vector<RealmOrvelObject> objects, ErrorCompletion completion);
    void saveNodes(std::vector<NodeRealmObject> nodes, ErrorCompletion completion);
    void getNodeList(NodeListCompletion completion);
    // The same nodes as `getNodeList` hands over, as one snapshot (none when
    // the read failed; no root is reported as `getNodeList` reports it).
    void getNodeSnapshot(NodeSnapshotCompletion completion);
    void savePedal(PedalRealmObject pedal, ErrorCompletion completion);
    void readPedals(PedalsCompletion completion);
    void writeCache(std::vector<PedalPresetRealmObject> cache, ErrorCompletion completion);
    void readCache(std::string esn, CacheCompletion completion);

    // Where a start kept the file it could not read (another schema, or no
    // database at all) before it began an empty one; asked once, none afterwards.
    std::optional<std::string> takeSetAsideFile();
    // Why the last start could not open its file (a data folder that cannot
    // be made, a full or read-only file system), in the store's own words,
    // and whether a file was there, which was left as it was; asked once,
    // none afterwards and none after a start that opened it.
    struct OpenFailure {
        std::string reason;
        bool fileKept = false;
    };
    std::optional<OpenFailure> takeOpenFailure();

    // True when no record read from the former container waits to be written.
    // Waits for the work queued before it.
    bool sandboxDataSaved();

    const double version = 1.0;

private:
    // What start does, but for noting what failed.
    DCError open(DatabaseStartOption option);
    std::shared_ptr<Connection> handle() const;
    void setHandle(std::shared_ptr<Connection> connection);
    void migrateSandbox(DatabaseStartOption option, const std::shared_ptr<Connection>& connection);
    // Why there is no data folder to keep the file in.
    std::string dataFolderProblem() const;
    // Logs and keeps the new name of a file that `path` was moved to; nothing for an empty name.
    void noteSetAside(const std::string& path, const std::string& keptAs);
    // Keeps what a start that could not open the file said; an opened file clears it.
    void noteOpened(std::optional<OpenFailure> failure);
    // Queues `work` with the handle read now; reports 99 at once when there is none.
    void withHandle(std::function<void(const std::shared_ptr<Connection>&)> work,
                    const std::function<void()>& noHandle);

    std::shared_ptr<LinuxDefaultFolderProvider> folders;
    mutable std::mutex realmMutex;
    std::shared_ptr<Connection> realm;
    std::optional<std::string> setAsideFile;
    std::optional<OpenFailure> openFailure;
    // Read and written on the store queue only.
    std::vector<PresetRealmObject> sandboxPresets;
    std::vector<NodeRealmObject> sandboxNodeList;
    // Last: stopped first, before the members its tasks use go away.
    DispatchQueue realmQueue;
};
