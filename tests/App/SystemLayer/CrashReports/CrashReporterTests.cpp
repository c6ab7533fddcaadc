/*
 * Checks the life of a crash report from the signal that causes it to its delivery. A forked child
 * installs the handlers and dies, leaving a text file in a folder; pendingReports() lists such
 * files, and sendPending() posts them and deletes those the endpoint accepted. The sending tests
 * write their report by hand and use a loopback server, so they need neither a crash nor an
 * outside network. The folder is the only link between the two halves.
 */
#include "SystemLayer/CrashReports/CrashReporter.h"
#include "SystemLayer/OSAL/Network/GoogleHTTPClient.h"
#include "../OSAL/Network/LoopbackHttpServer.h"
#include "../StoreTestSupport.h"

#include <QSettings>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <sstream>

using namespace std::chrono_literals;

namespace {

// A file that cannot be opened gives an empty string, so the caller's search for a line fails and
// no error is raised here.
std::string readFile(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The folder must exist already. The unnamed stream is destroyed at the end of its statement, so
// the text is written out and the file closed before the path is returned.
std::string writeReport(const std::string& folder, const std::string& name, const std::string& text)
{
    const std::string path = folder + "/" + name;
    std::ofstream(path) << text;
    return path;
}

// Every log line written while it lives.
class LogCapture {
public:
    // Qt has one message handler for the whole process, so the one replaced here is remembered and
    // put back by the destructor; captures must therefore end in the reverse order of their start.
    LogCapture() { previous_ = qInstallMessageHandler(&LogCapture::record); }
    ~LogCapture() { qInstallMessageHandler(previous_); }
    static std::vector<std::string> lines()
    {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    // Qt takes a plain function pointer, so this function and the lines it fills are static. The
    // lock is needed because messages may come from other threads, such as one doing network work.
    // Lines are not cleared between captures, so a later capture also sees the earlier ones.
    static void record(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        std::lock_guard lock(mutex_);
        lines_.push_back(message.toStdString());
    }
    static inline std::mutex mutex_;
    static inline std::vector<std::string> lines_;
    QtMessageHandler previous_ = nullptr;
};

// Zero is a real count here, so -1 marks an outcome that was never filled in.
struct Outcome {
    int sent = -1;
    int kept = -1;
};

Outcome sendAndWait(const std::string& folder, const CrashReporter::Settings& settings,
                    std::shared_ptr<HttpBackend> backend)
{
    std::promise<Outcome> promise;
    auto future = promise.get_future();
    // The callback refers to the local promise, so this function must not return before the
    // callback has run; get() below blocks until then. It must run exactly once: a second
    // set_value() would throw, and without any call the test would wait forever.
    CrashReporter::sendPending(folder, settings, std::move(backend), [&promise](int sent, int kept) {
        promise.set_value({sent, kept});
    });
    return future.get();
}

} // namespace

TEST(CrashReporter, AFatalSignalLeavesOneReportNamingItAndEndsTheProcessWithIt)
{
    const struct {
        int signal;
        const char* line;
    } cases[] = {
        {SIGSEGV, "signal: SIGSEGV (11)"},
        {SIGFPE, "signal: SIGFPE (8)"},
        {SIGABRT, "signal: SIGABRT (6)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        storetest::TempFolder temp;
        const std::string folder = temp.path() + "/crashes";
        std::filesystem::create_directories(folder);

        // The signal ends the process that raises it, so each case runs in a child, and the parent
        // reads the wait status and the report left behind.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (CrashReporter::installHandlers(folder, "7.2.1"))
                ::raise(c.signal);
            ::_exit(3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The handler must not swallow the signal: the process still has to die of it, so that
        // whoever waits for it sees a crash and not an ordinary exit.
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), c.signal);

        const auto reports = CrashReporter::pendingReports(folder);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(std::filesystem::status(reports[0]).permissions() & std::filesystem::perms::others_read,
                  std::filesystem::perms::none);
        const std::string text = readFile(reports[0]);
        EXPECT_NE(text.find(c.line), std::string::npos) << text;
        EXPECT_NE(text.find("version: 7.2.1\n"), std::string::npos) << text;
        EXPECT_NE(text.find("process: " + std::to_string(child) + "\n"), std::string::npos) << text;
        EXPECT_NE(text.find("\ntime: 20"), std::string::npos) << text;
        // At least the handler's own frame follows the heading.
        const auto trace = text.find("backtrace:\n");
        ASSERT_NE(trace, std::string::npos);
        // The heading "backtrace:" and its line break take 11 characters, so a size above trace +
        // 12 means that at least two more characters follow.
        EXPECT_GT(text.size(), trace + 12) << text;
    }
}

TEST(CrashReporter, PendingReportsAreOnlyWholeReports)
{
    storetest::TempFolder temp;
    // Written with the higher number first, so the expected order below cannot come from the order
    // of creation.
    writeReport(temp.path(), "crash-200-2.txt", "b");
    writeReport(temp.path(), "crash-100-1.txt", "a");
    writeReport(temp.path(), "crash-300-3.txt.partial", "half");
    writeReport(temp.path(), "notes.txt", "other");
    const auto reports = CrashReporter::pendingReports(temp.path());
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(std::filesystem::path(reports[0]).filename(), "crash-100-1.txt");
    EXPECT_EQ(std::filesystem::path(reports[1]).filename(), "crash-200-2.txt");
    EXPECT_TRUE(CrashReporter::pendingReports(temp.path() + "/missing").empty());
}

// A report the endpoint takes (2xx) is posted once and deleted; one it refuses
// stays for the next start. The endpoint, which carries the service's key,
// appears in no log line either way.
TEST(CrashReporter, PostsEachPendingReportOnceAndDeletesOnlyWhatTheEndpointTook)
{
    const struct {
        int status;
        bool deleted;
    } cases[] = {{200, true}, {204, true}, {500, false}, {403, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        storetest::TempFolder temp;
        const std::string body = "Orvel crash report\nsignal: SIGSEGV (11)\n";
        const std::string report = writeReport(temp.path(), "crash-1700000000-42.txt", body);

        LoopbackHttpServer server(LoopbackHttpServer::Options{c.status, true, 0ms});
        const CrashReporter::Settings settings{server.url("/api/9921/store?key=k3y-s3cret"), false, 1.0};
        // Declared before the client, so it records from the client's creation on and is destroyed
        // after it.
        LogCapture log;
        const auto client = std::make_shared<GoogleHTTPClient>();
        const Outcome outcome = sendAndWait(temp.path(), settings, client);

        EXPECT_EQ(outcome.sent, c.deleted ? 1 : 0);
        EXPECT_EQ(outcome.kept, c.deleted ? 0 : 1);
        const auto requests = server.requests();
        // One request in every case, the refused ones included: a 500 is not tried again within
        // the same call.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, "POST");
        EXPECT_EQ(requests[0].target, "/api/9921/store?key=k3y-s3cret");
        EXPECT_EQ(requests[0].body, body);
        EXPECT_EQ(std::filesystem::exists(report), !c.deleted);
        for (const auto& line : LogCapture::lines()) {
            // The query text and the number in the path are looked for separately, so a line that
            // holds just one part of the endpoint fails as well.
            EXPECT_EQ(line.find("k3y-s3cret"), std::string::npos) << line;
            EXPECT_EQ(line.find("9921"), std::string::npos) << line;
        }
    }
}

TEST(CrashReporter, WithoutAnEndpointNothingIsSentAndTheReportsStay)
{
    storetest::TempFolder temp;
    const std::string report = writeReport(temp.path(), "crash-1700000000-42.txt", "report");
    LoopbackHttpServer server;
    const auto client = std::make_shared<GoogleHTTPClient>();
    // Default settings have an empty endpoint. The callback still has to come, counting the report
    // as kept, or this call would not return.
    const Outcome outcome = sendAndWait(temp.path(), CrashReporter::Settings{}, client);
    EXPECT_EQ(outcome.sent, 0);
    EXPECT_EQ(outcome.kept, 1);
    EXPECT_TRUE(std::filesystem::exists(report));
    EXPECT_TRUE(server.requests().empty());
}

TEST(CrashReporter, TheEndpointComesFromItsSettingAndDebugStaysOff)
{
    storetest::TempFolder temp;
    QSettings store(QString::fromStdString(temp.path() + "/settings.ini"), QSettings::IniFormat);
    EXPECT_TRUE(CrashReporter::settingsFrom(store).endpoint.empty());

    // The spaces around the address must be trimmed, as a value edited by hand may carry them.
    store.setValue(CrashReporter::kEndpointKey, "  https://reports.example/api/1/store  ");
    const auto settings = CrashReporter::settingsFrom(store);
    EXPECT_EQ(settings.endpoint, "https://reports.example/api/1/store");
    EXPECT_FALSE(settings.debug);
    EXPECT_EQ(settings.sampleRate, 1.0);
}
