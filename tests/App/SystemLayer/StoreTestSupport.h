#pragma once

#include "SystemLayer/DataBase.h"
#include "SystemLayer/DefaultFolderProvider.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <csignal>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace storetest {

using namespace std::chrono_literals;

// Collects the arguments of one completion.
template <typename... Args>
class Waiter {
public:
    std::function<void(Args...)> callback()
    {
        return [promise = promise_](Args... args) { promise->set_value(std::make_tuple(std::move(args)...)); };
    }
    std::tuple<Args...> get()
    {
        auto future = promise_->get_future();
        if (future.wait_for(10s) != std::future_status::ready) {
            ADD_FAILURE() << "completion never came";
            std::abort();
        }
        return future.get();
    }

private:
    std::shared_ptr<std::promise<std::tuple<Args...>>> promise_ = std::make_shared<std::promise<std::tuple<Args...>>>();
};

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvel-db-test-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        path_ = mkdtemp(name.data());
    }
    ~TempFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A store of its own over folders in a temporary folder.
class StoreTest : public ::testing::Test {
protected:
    StoreTest()
        : folders(std::make_shared<LinuxDefaultFolderProvider>(temp.path() + "/data", temp.path() + "/former",
                                                               temp.path() + "/tmp")),
          store(std::make_unique<DataBase>(folders))
    {
    }

    std::string dataFolder() const { return temp.path() + "/data"; }
    std::string formerFolder() const { return temp.path() + "/former"; }
    std::string defaultFile() const { return dataFolder() + "/defaultStorage.realm"; }

    DCError savePresets(DataBase& db, std::vector<PresetRealmObject> presets)
    {
        Waiter<DCError> done;
        db.savePresets(std::move(presets), done.callback());
        return std::get<0>(done.get());
    }
    DCError saveNodes(DataBase& db, std::vector<NodeRealmObject> nodes)
    {
        Waiter<DCError> done;
        db.saveNodes(std::move(nodes), done.callback());
        return std::get<0>(done.get());
    }
    std::vector<PresetRealmObject> presets(DataBase& db)
    {
        Waiter<std::vector<PresetRealmObject>, DCError> done;
        db.getPresetList(done.callback());
        auto [list, error] = done.get();
        EXPECT_EQ(error.code, 0);
        return list;
    }
    std::tuple<NodeRealmObject, NodeRecordMap, DCError> nodes(DataBase& db)
    {
        Waiter<NodeRealmObject, NodeRecordMap, DCError> done;
        db.getNodeList(done.callback());
        return done.get();
    }

    TempFolder temp;
    std::shared_ptr<LinuxDefaultFolderProvider> folders;
    std::unique_ptr<DataBase> store;
};

inline PresetRealmObject presetRecord(const std::string& uuid, const std::string& name, std::int64_t engine = 1,
                                      const std::string& json = "{}")
{
    PresetRealmObject record;
    record.uuid = uuid;
    record.presetName = name;
    record.engine = engine;
    record.json = json;
    return record;
}

inline NodeRealmObject nodeRecord(const std::string& uuid, std::int64_t type, std::int64_t pedalType = -1,
                                  std::optional<std::string> parent = std::nullopt,
                                  std::vector<std::string> children = {})
{
    NodeRealmObject record;
    record.uuid = uuid;
    record.nodeTypeRaw = type;
    record.pedalTypeRaw = pedalType;
    record.parentUUID = std::move(parent);
    record.childsUUID = std::move(children);
    return record;
}

// While it lives, no file of the process can be written to (a file-size
// limit of 0, which holds for root too), so the store refuses every write as
// it does on a full disk; reads go on.
class StoreRefusesWrites {
public:
    StoreRefusesWrites()
    {
        previousSignal = ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous);
        rlimit none = previous;
        none.rlim_cur = 0;
        refusing = ::setrlimit(RLIMIT_FSIZE, &none) == 0;
    }
    ~StoreRefusesWrites()
    {
        ::setrlimit(RLIMIT_FSIZE, &previous);
        ::signal(SIGXFSZ, previousSignal);
    }
    bool refusing = false;

private:
    rlimit previous{};
    sighandler_t previousSignal{};
};

// Runs one statement on a connection of the test's own.
inline void execOn(const std::string& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

} // namespace storetest
