/*
 * Turns a fatal signal into a text file and hands the files of earlier runs to an HTTP backend.
 * The work is split by what a signal handler may do: installHandlers prepares the folder, version,
 * alternate stack and first backtrace in normal context, and writeReport then works from fixed
 * buffers. The file name links the two halves: writeReport renames a finished report to a name
 * that pendingReports recognises, and sendPending deletes it when its post succeeds. On start the
 * handlers come first, so a crash during sending can leave a report too.
 */
#include "CrashReporter.h"

#include "SystemLayer/DefaultFolderProvider.h"
#include "SystemLayer/OSAL/Network/GoogleHTTPClient.h"

#include <QSettings>
#include <QtDebug>

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Has to hold the whole handler: writeReport alone puts three Text buffers of about 4 KB each on
// it, besides the frame pointers.
constexpr std::size_t kAlternateStackSize = 64 * 1024;
// Used both to name reports and to find them again, so after a change here reports under the old
// name are no longer picked up.
constexpr const char* kReportPrefix = "crash-";
constexpr const char* kReportSuffix = ".txt";

// What the handler needs, set up before any handler is installed: the handler
// itself only copies and writes, which is safe inside a signal handler.
char reportFolder[2048];
char reportVersion[128];
// Set by the first fatal signal and never cleared, so a process writes at most one report.
std::atomic<bool> handling{false};

// A report assembled in a fixed buffer, without the heap.
struct Text {
    char data[4096];
    std::size_t size = 0;

    void add(const char* text)
    {
        // Text that does not fit is cut off. One byte is kept back for the terminator, so data is
        // a C string after each add.
        while (*text && size < sizeof data - 1)
            data[size++] = *text++;
        data[size] = '\0';
    }
    void add(long long number, int width = 0)
    {
        char digits[24];
        int count = 0;
        const bool negative = number < 0;
        // Negating in unsigned arithmetic gives the right magnitude even for the smallest long
        // long, whose positive counterpart does not fit the signed type.
        unsigned long long value =
            negative ? 0ULL - static_cast<unsigned long long>(number) : static_cast<unsigned long long>(number);
        // Digits come out last first, are padded, and are then copied backwards: 5 with width 2 is
        // held as "50" and written as "05". The do loop gives zero its one digit. A minus sign is
        // not counted in the width.
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value && count < 24);
        while (count < width && count < 24)
            digits[count++] = '0';
        if (negative)
            add("-");
        while (count > 0 && size < sizeof data - 1)
            data[size++] = digits[--count];
        data[size] = '\0';
    }
};

// Returns literals only, since strsignal is not safe to call in a signal handler.
const char* signalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "unknown signal";
    }
}

// "YYYY-MM-DDThh:mm:ssZ" from seconds since 1970, by arithmetic alone.
void addUtcTime(Text& text, long long seconds)
{
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    // Division rounds toward zero, so a time before 1970 is moved back a day: -1 second becomes
    // day -1 and 86399 seconds.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Counts from 1 March of year 0 instead of 1 January 1970, which puts a leap day at the end of
    // its year. An era is 400 years, after which the Gregorian calendar repeats.
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // From March on, every five months take 153 days. Day 306 of such a year gives month index 10
    // and day 1, which is 1 January.
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const long long month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    // January and February belong to the year that began the March before, hence the added one.
    // Day 11016 since 1970 gives era 4, year 399, day 365 and month index 11, which comes out as
    // 2000-02-29.
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    text.add(year, 4);
    text.add("-");
    text.add(month, 2);
    text.add("-");
    text.add(day, 2);
    text.add("T");
    text.add(rest / 3600, 2);
    text.add(":");
    text.add(rest / 60 % 60, 2);
    text.add(":");
    text.add(rest % 60, 2);
    text.add("Z");
}

void writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        // One call may take fewer bytes than asked, so the loop goes on from where it stopped.
        const ssize_t written = ::write(fd, data, size);
        if (written <= 0)
            return;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

void writeReport(int signal)
{
    // The fault may have struck while the program held the heap or some other lock, so nothing
    // added here may allocate or wait for a lock.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long long pid = ::getpid();

    // Written under a temporary name and renamed when whole, so the next start
    // never sends half a report.
    Text path;
    // Gives a name such as crash-1700000000-4242.txt. The process id keeps apart two processes
    // that crash in the same second.
    path.add(reportFolder);
    path.add(kReportPrefix);
    path.add(static_cast<long long>(now.tv_sec));
    path.add("-");
    path.add(pid);
    path.add(kReportSuffix);
    Text partial = path;
    // With this ending the name no longer ends in .txt, so pendingReports passes over it.
    partial.add(".partial");

    const int fd = ::open(partial.data, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    Text head;
    head.add("Orvel crash report\nsignal: ");
    head.add(signalName(signal));
    head.add(" (");
    head.add(signal);
    head.add(")\ntime: ");
    addUtcTime(head, now.tv_sec);
    head.add("\nversion: ");
    head.add(reportVersion);
    head.add("\nprocess: ");
    head.add(pid);
    head.add("\nbacktrace:\n");
    // Written before the stack is walked, so these lines are already in the partial file if a
    // damaged stack causes another fault.
    writeAll(fd, head.data, head.size);

    // Takes the 64 innermost frames at most. backtrace_symbols_fd writes straight to the file,
    // where backtrace_symbols would allocate.
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, count, fd);
    ::close(fd);
    ::rename(partial.data, path.data);
}

void onFatalSignal(int signal)
{
    // A second fault while writing the first report ends the process at once.
    if (!handling.exchange(true))
        writeReport(signal);
    // Back to the default action: the signal, raised again, ends the process as
    // it would have without us once this handler returns.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    ::sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);
}

// Copies all or nothing, and the capacity includes the terminator: a buffer of 2048 bytes takes up
// to 2047 characters, and longer text leaves it as it was.
bool copyInto(char* target, std::size_t capacity, const std::string& text)
{
    if (text.size() >= capacity)
        return false;
    std::memcpy(target, text.c_str(), text.size() + 1);
    return true;
}

std::mutex installMutex;

} // namespace

CrashReporter::Settings CrashReporter::settings()
{
    QSettings store(QStringLiteral("Velmora"), QStringLiteral("Orvel"));
    return settingsFrom(store);
}

CrashReporter::Settings CrashReporter::settingsFrom(QSettings& store)
{
    Settings result;
    // An absent or blank setting becomes an empty endpoint, which turns sending off in
    // sendPending.
    result.endpoint = store.value(QString::fromLatin1(kEndpointKey)).toString().trimmed().toStdString();
    return result;
}

std::string CrashReporter::defaultFolder()
{
    const std::string data = LinuxDefaultFolderProvider::shared()->getApplicationSupportFolder();
    if (data.empty())
        return {};
    return (std::filesystem::path(data) / "crashes").string() + "/";
}

bool CrashReporter::installHandlers(const std::string& folder, const std::string& version)
{
    if (folder.empty())
        return false;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Decides the outcome instead of create_directories, which also returns false for a folder
    // that was already there.
    if (!std::filesystem::is_directory(folder, error))
        return false;
    std::string withSlash = folder;
    // writeReport appends the file name directly to the folder, so the slash has to be there.
    if (withSlash.back() != '/')
        withSlash += '/';

    std::lock_guard lock(installMutex);
    // A folder that is too long is refused, as a shortened path would name another place. A long
    // version is merely cut to 127 characters.
    if (!copyInto(reportFolder, sizeof reportFolder, withSlash))
        return false;
    if (!copyInto(reportVersion, sizeof reportVersion, version))
        copyInto(reportVersion, sizeof reportVersion, version.substr(0, sizeof reportVersion - 1));

    // Later calls change only the two buffers, which the handler reads when a crash happens. The
    // flag is guarded by installMutex.
    static bool installed = false;
    if (installed)
        return true;
    installed = true;

    // The first backtrace loads what it needs; done here so the handler never does.
    void* frames[4];
    (void)::backtrace(frames, 4);

    // A stack of its own, so an overflowed stack still gets its report.
    static char* const alternate = new char[kAlternateStackSize];
    // The memory is never freed, because the stack stays registered after this function returns.
    stack_t stack{};
    stack.ss_sp = alternate;
    stack.ss_size = kAlternateStackSize;
    ::sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    // Without this flag the handler would run on the faulting stack, and an overflowed one has no
    // room for it.
    action.sa_flags = SA_ONSTACK;
    ::sigemptyset(&action.sa_mask);
    for (const int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
    return true;
}

std::vector<std::string> CrashReporter::pendingReports(const std::string& folder)
{
    std::vector<std::string> reports;
    std::error_code error;
    // For a missing folder the iterator starts at its end and sets the error code, so the result
    // is empty.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(error) && name.rfind(kReportPrefix, 0) == 0 &&
            name.size() > std::strlen(kReportSuffix) &&
            name.compare(name.size() - std::strlen(kReportSuffix), std::string::npos, kReportSuffix) == 0)
            reports.push_back(entry.path().string());
    }
    // The name holds the time of the crash.
    std::sort(reports.begin(), reports.end());
    return reports;
}

void CrashReporter::sendPending(const std::string& folder, const Settings& settings,
                                std::shared_ptr<HttpBackend> backend, Done done)
{
    const auto reports = pendingReports(folder);
    // With nothing to send, done runs before this function returns, and the reports found count as
    // kept.
    if (settings.endpoint.empty() || !backend || reports.empty()) {
        if (done)
            done(0, static_cast<int>(reports.size()));
        return;
    }

    // Shared by the callbacks of all posts, which may run on different threads; the last one to
    // let go frees it.
    struct Tally {
        std::mutex mutex;
        int remaining = 0;
        int sent = 0;
        int kept = 0;
        Done done;
    };
    auto tally = std::make_shared<Tally>();
    // Set in full before the first post, since a callback may arrive while the loop is still
    // posting and would otherwise see zero too early.
    tally->remaining = static_cast<int>(reports.size());
    tally->done = std::move(done);

    for (const auto& report : reports) {
        std::ifstream file(report, std::ios::binary);
        std::ostringstream body;
        body << file.rdbuf();
        backend->post(settings.endpoint, body.str(), [tally, report](bool success) {
            if (success) {
                // Deleted before it is counted, so the removal of each sent report has been tried
                // by the time done runs.
                std::error_code error;
                std::filesystem::remove(report, error);
            }
            std::unique_lock lock(tally->mutex);
            ++(success ? tally->sent : tally->kept);
            if (--tally->remaining > 0)
                return;
            const int sent = tally->sent;
            const int kept = tally->kept;
            Done finished = std::move(tally->done);
            // The last callback lets go of the lock before calling done, so the caller's code does
            // not run under it.
            lock.unlock();
            if (kept > 0)
                qWarning().noquote() << kept << "crash report(s) could not be sent; they are kept for the next start";
            if (sent > 0)
                qInfo().noquote() << sent << "crash report(s) sent";
            if (finished)
                finished(sent, kept);
        });
    }
}

void CrashReporter::start(const std::string& version)
{
    const std::string folder = defaultFolder();
    if (!installHandlers(folder, version)) {
        qWarning().noquote() << "Crash reports are off: their folder could not be made";
        return;
    }
    // A client of its own: its headers are not the analytics client's.
    static const auto client = [] {
        // Built on the first call and held in a static, which keeps the backend alive until its
        // callbacks have come, as sendPending asks of its caller.
        auto made = GoogleHTTPClient::makeProcessWide();
        made->setHeader("content-type", "text/plain; charset=utf-8");
        return made;
    }();
    sendPending(folder, settings(), client);
}
