/*
 * Checks that completed saves survive a SIGKILL of the writing process. The parent test starts
 * this same program again, limited to the disabled test, which saves batch after batch and writes
 * a batch's number to a pipe once its save has completed. After enough numbers the parent kills
 * the child, drains the pipe, and opens the same folder with a new store to look for the reported
 * batches. The two sides share only the folder, the pipe and the way uuids are formed.
 */
#include "StoreTestSupport.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

using namespace storetest;

namespace {

constexpr int kBatch = 200;
constexpr int kBatchesBeforeKill = 15;

// Makes the uuid from its place, so the parent can work out what the child stored: batch 3, index
// 37 gives 00000003-0000-4000-8000-000000000025. The 36 characters and the terminator fit the
// buffer.
std::string uuidFor(int batch, int index)
{
    char text[40];
    std::snprintf(text, sizeof text, "%08X-0000-4000-8000-%012X", batch, index);
    return text;
}

} // namespace

// Run only as the child of the test below: writes batches until it is killed
// and reports each batch whose save has completed.
TEST(KilledWriter, DISABLED_WriterChild)
{
    const char* folder = std::getenv("ORVEL_KILL_TEST_FOLDER");
    const char* progress = std::getenv("ORVEL_KILL_TEST_FD");
    // Both variables come from the parent test. Without them a plain run with disabled tests
    // enabled writes nothing.
    if (!folder || !progress)
        GTEST_SKIP();
    const int fd = std::atoi(progress);
    auto folders = std::make_shared<LinuxDefaultFolderProvider>(folder, "", std::string(folder) + "/tmp");
    DataBase store(folders);
    ASSERT_EQ(store.start(DatabaseStartOption::Default).code, 0);
    const std::string json(1024, 'j');
    for (int batch = 0; batch < 100000; ++batch) {
        std::vector<PresetRealmObject> records;
        for (int i = 0; i < kBatch; ++i)
            records.push_back(presetRecord(uuidFor(batch, i), "p", batch, json));
        // Waits for each save before reporting it, so a number in the pipe stands for a completed
        // save and at most one save is under way when the signal comes.
        Waiter<DCError> done;
        store.savePresets(std::move(records), done.callback());
        if (std::get<0>(done.get()).code != 0)
            break;
        const std::string line = std::to_string(batch) + "\n";
        if (::write(fd, line.data(), line.size()) < 0)
            break;
    }
}

TEST(KilledWriter, EveryCompletedWriteSurvivesSigkill)
{
    TempFolder temp;
    int pipeEnds[2];
    // Plain pipe without close-on-exec, because the write end must stay open under the same number
    // through execve.
    ASSERT_EQ(pipe(pipeEnds), 0);
    // Everything the child needs is made before the fork.
    const std::string folderVariable = "ORVEL_KILL_TEST_FOLDER=" + temp.path();
    const std::string fdVariable = "ORVEL_KILL_TEST_FD=" + std::to_string(pipeEnds[1]);
    std::vector<std::string> environment{folderVariable, fdVariable};
    // Besides the two variables, only the sanitizer options and PATH are passed on; HOME, for one,
    // is not.
    for (char** entry = environ; *entry; ++entry)
        if (!std::strncmp(*entry, "ASAN_OPTIONS=", 13) || !std::strncmp(*entry, "LSAN_OPTIONS=", 13) ||
            !std::strncmp(*entry, "UBSAN_OPTIONS=", 14) || !std::strncmp(*entry, "PATH=", 5))
            environment.emplace_back(*entry);
    std::vector<char*> envp;
    for (auto& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = "app_tests";
    std::string filter = "--gtest_filter=KilledWriter.DISABLED_WriterChild";
    std::string disabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {program.data(), filter.data(), disabled.data(), nullptr};

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeEnds[0]);
        // The child's test report goes to /dev/null and stays out of the parent's own output.
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 1);
        ::execve("/proc/self/exe", argv, envp.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);

    std::string received;
    int completed = -1;
    char buffer[256];
    // Batches count from 0, so completed + 1 is how many are done: the loop ends once number 14,
    // the fifteenth, has come in.
    while (completed + 1 < kBatchesBeforeKill) {
        const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
        // The child ended early. This shows as 0 only because the parent closed its own write end
        // above.
        if (n <= 0)
            break;
        received.append(buffer, static_cast<std::size_t>(n));
        // One read may bring several lines or part of one. With "13\n1" the 13 is taken and the
        // "1" waits for the rest of its line, so 14 is not mistaken for 1.
        for (auto end = received.find('\n'); end != std::string::npos; end = received.find('\n')) {
            completed = std::stoi(received.substr(0, end));
            received.erase(0, end + 1);
        }
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Batches reported between our last read and the kill count too.
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        received.append(buffer, static_cast<std::size_t>(n));
        for (auto end = received.find('\n'); end != std::string::npos; end = received.find('\n')) {
            completed = std::stoi(received.substr(0, end));
            received.erase(0, end + 1);
        }
    }
    ::close(pipeEnds[0]);
    // A child that failed or ran out of batches exits normally, and then nothing was interrupted.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself";
    ASSERT_GE(completed, kBatchesBeforeKill - 1);

    auto folders = std::make_shared<LinuxDefaultFolderProvider>(temp.path(), "", temp.path() + "/tmp");
    DataBase reopened(folders);
    ASSERT_EQ(reopened.start(DatabaseStartOption::Default).code, 0);
    Waiter<std::vector<PresetRealmObject>, DCError> read;
    reopened.getPresetList(read.callback());
    auto [list, error] = read.get();
    ASSERT_EQ(error.code, 0);
    // A set, so the size checked below counts distinct uuids. It may exceed the reported batches
    // by the one whose save finished but whose number was not yet sent.
    std::set<std::string> stored;
    for (const auto& preset : list)
        stored.insert(*preset.uuid);
    for (int batch = 0; batch <= completed; ++batch)
        for (int i = 0; i < kBatch; i += 37)
            ASSERT_TRUE(stored.count(uuidFor(batch, i))) << batch << " " << i;
    // Whole batches only: a write is in the file entirely or not at all.
    EXPECT_EQ(stored.size() % kBatch, 0u);
    for (const auto& entry : std::filesystem::directory_iterator(temp.path()))
        EXPECT_EQ(entry.path().filename().string().find(".bak-"), std::string::npos);
}
