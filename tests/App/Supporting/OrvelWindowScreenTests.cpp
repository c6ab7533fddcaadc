// The real application on the tests' virtual display: its window as the X
// server sees it, two copies started side by side, and its log beside a
// simulated pedal on a JACK server of the test's own.

#include <QClipboard>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QSettings>
#include <QString>
#include <QVariant>

#include "App/UI/ScreenTestSupport.h"
#include "SpawnSupport.h"
#include "e2e/JackTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Folders of the user's own for the copies of one test, removed afterwards.
struct UserFolders {
    UserFolders()
    {
        // Short: the instance socket's path must fit a socket address.
        static int made = 0;
        base = fs::temp_directory_path() / ("ow" + std::to_string(::getpid()) + "-" + std::to_string(++made));
        fs::remove_all(base);
        for (const char* sub : {"data", "config/Velmora", "runtime"})
            fs::create_directories(base / sub);
        fs::permissions(base / "runtime", fs::perms::owner_all);
    }
    ~UserFolders() { fs::remove_all(base); }
    fs::path settingsFile() const { return base / "config" / "Velmora" / "Orvel.conf"; }
    fs::path base;
};

// One running copy of the application, its output read through a pipe.
class Orvel {
public:
    explicit Orvel(const UserFolders& folders)
    {
        auto env = SpawnSupport::environmentWithout(
            {"XDG_DATA_HOME=", "XDG_CONFIG_HOME=", "XDG_RUNTIME_DIR=", "QT_QPA_PLATFORM="});
        env.push_back("XDG_DATA_HOME=" + (folders.base / "data").string());
        env.push_back("XDG_CONFIG_HOME=" + (folders.base / "config").string());
        env.push_back("XDG_RUNTIME_DIR=" + (folders.base / "runtime").string());
        env.push_back("QT_QPA_PLATFORM=xcb");
        const auto process = SpawnSupport::spawn(ORVEL_BINARY_PATH, {}, env);
        pid = process.pid;
        fd = process.output;
    }
    ~Orvel()
    {
        if (pid > 0 && !ended) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
        if (fd >= 0)
            close(fd);
    }

    bool started() const { return pid > 0; }
    pid_t processId() const { return pid; }

    // Reads until the output holds `wanted`, or the program ends, or `limit` passes.
    bool waitFor(const std::string& wanted, std::chrono::milliseconds limit = 60s)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (output.find(wanted) == std::string::npos) {
            if (!readSome(end))
                return false;
        }
        return true;
    }

    // Waits for the program to end; true with its status when it did.
    bool waitForExit(std::chrono::milliseconds limit = 60s)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (readSome(end)) {
        }
        if (std::chrono::steady_clock::now() >= end)
            return false;
        ::waitpid(pid, &status, 0);
        ended = true;
        return true;
    }

    void signal(int number) { ::kill(pid, number); }
    int exitStatus() const { return WIFEXITED(status) ? WEXITSTATUS(status) : -1000 - WTERMSIG(status); }

    std::string output;

private:
    bool readSome(std::chrono::steady_clock::time_point end) { return SpawnSupport::readSome(fd, output, end); }

    pid_t pid = -1;
    int fd = -1;
    int status = 0;
    bool ended = false;
};

// What a tool printed, run on the tests' display.
std::string run(const std::string& command)
{
    std::string printed;
    if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        while (const auto n = std::fread(buffer, 1, sizeof buffer, pipe))
            printed.append(buffer, n);
        ::pclose(pipe);
    }
    return printed;
}

struct WindowInfo {
    int x = -1;
    int y = -1;
    int width = -1;
    int height = -1;
    std::string mapState;
};

WindowInfo windowInfo(const std::string& selector)
{
    const std::string text = run("xwininfo " + selector);
    WindowInfo info;
    std::smatch match;
    const auto number = [&text, &match](const char* label) {
        return std::regex_search(text, match, std::regex(std::string(label) + R"(:\s+(-?\d+))")) ? std::stoi(match[1])
                                                                                                  : -1;
    };
    info.x = number("Absolute upper-left X");
    info.y = number("Absolute upper-left Y");
    info.width = number("Width");
    info.height = number("Height");
    if (std::regex_search(text, match, std::regex(R"(Map State:\s+(\w+))")))
        info.mapState = match[1];
    return info;
}

// The one mapped window of a process.
std::string visibleWindowOf(pid_t pid)
{
    const std::string ids = run("xdotool search --onlyvisible --pid " + std::to_string(pid));
    std::smatch match;
    return std::regex_search(ids, match, std::regex(R"((\d+))")) ? std::string(match[1]) : std::string();
}

QSettings storedSettings(const UserFolders& folders)
{
    return QSettings(QString::fromStdString(folders.settingsFile().string()), QSettings::IniFormat);
}

QList<double> storedFrame(const UserFolders& folders)
{
    QList<double> numbers;
    for (const QVariant& part : storedSettings(folders).value("appFrameKey").toList())
        numbers.append(part.toDouble());
    return numbers;
}

} // namespace

TEST(OrvelWindow, OpensMappedAtItsFirstSizeEndsOnTerminateAndReopensWhereItWas)
{
    UserFolders folders;
    {
        Orvel orvel(folders);
        ASSERT_TRUE(orvel.started());
        ASSERT_TRUE(orvel.waitFor("Main window on screen")) << orvel.output;
        const WindowInfo info = windowInfo("-name Orvel");
        EXPECT_EQ(info.mapState, "IsViewable");
        EXPECT_EQ(info.width, 1314);
        EXPECT_EQ(info.height, 700);
        orvel.signal(SIGTERM);
        ASSERT_TRUE(orvel.waitForExit()) << orvel.output;
        EXPECT_EQ(orvel.exitStatus(), 0) << orvel.output;
        EXPECT_NE(orvel.output.find("Core Stopped"), std::string::npos) << orvel.output;
        // The frame it had, stored on the way out.
        EXPECT_EQ(storedFrame(folders), (QList<double>{double(info.x), double(info.y), 1314, 700}));
    }

    // Moved and resized while it was away: the next start takes that frame.
    {
        QSettings settings = storedSettings(folders);
        settings.setValue("appFrameKey", QVariantList{40, 30, 1400, 760});
    }
    Orvel again(folders);
    ASSERT_TRUE(again.waitFor("Main window on screen")) << again.output;
    const WindowInfo info = windowInfo("-name Orvel");
    EXPECT_EQ(info.mapState, "IsViewable");
    EXPECT_EQ(info.x, 40);
    EXPECT_EQ(info.y, 30);
    EXPECT_EQ(info.width, 1400);
    EXPECT_EQ(info.height, 760);
    again.signal(SIGINT);
    ASSERT_TRUE(again.waitForExit()) << again.output;
    EXPECT_EQ(again.exitStatus(), 0) << again.output;
}

TEST(OrvelWindow, SecondCopyBringsTheFirstForwardAndQuitsWithoutStartingTheEngine)
{
    UserFolders folders;
    Orvel first(folders);
    ASSERT_TRUE(first.waitFor("Main window on screen")) << first.output;
    ASSERT_NE(first.output.find("Core Started"), std::string::npos) << first.output;

    Orvel second(folders);
    ASSERT_TRUE(second.waitFor("Main window on screen")) << second.output;
    const std::string window = visibleWindowOf(second.processId());
    ASSERT_FALSE(window.empty());
    // Return on the refusal sheet: CLOSE APPLICATION.
    run("xdotool windowfocus --sync " + window);
    run("xdotool key --clearmodifiers Return");
    EXPECT_TRUE(first.waitFor("asked for this one")) << first.output;
    ASSERT_TRUE(second.waitForExit()) << second.output;
    EXPECT_EQ(second.exitStatus(), 0) << second.output;
    EXPECT_EQ(second.output.find("Core Started"), std::string::npos) << second.output;

    first.signal(SIGTERM);
    ASSERT_TRUE(first.waitForExit()) << first.output;
    EXPECT_EQ(first.exitStatus(), 0) << first.output;
}

TEST(OrvelWindow, QuitFromTheMenuAsksFirstAndQuitEndsWithStatusZero)
{
    UserFolders folders;
    Orvel orvel(folders);
    ASSERT_TRUE(orvel.waitFor("Main window on screen")) << orvel.output;
    const std::string window = visibleWindowOf(orvel.processId());
    ASSERT_FALSE(window.empty());
    run("xdotool windowfocus --sync " + window);
    // Ctrl+Q raises the quit sheet, which takes the keys: Escape is CANCEL.
    run("xdotool key --clearmodifiers ctrl+q Escape");
    EXPECT_EQ(windowInfo("-id " + window).mapState, "IsViewable");
    // And Return is QUIT.
    run("xdotool key --clearmodifiers ctrl+q Return");
    ASSERT_TRUE(orvel.waitForExit()) << orvel.output;
    EXPECT_EQ(orvel.exitStatus(), 0) << orvel.output;
    EXPECT_NE(orvel.output.find("Core Stopped"), std::string::npos) << orvel.output;
    EXPECT_EQ(storedFrame(folders).size(), 4);
}

TEST(OrvelWindow, DebugLogShowsTheMidiLinesOfAConnectedPedal)
{
    screentest::Application application;
    ASSERT_TRUE(application.hasGui());
    e2e::PrivateJackServer jack;
    if (!jack.started()) {
        if (e2e::jackRequired())
            FAIL() << "no private JACK server could be started, and ORVEL_REQUIRE_JACK is 1\n" << jack.output();
        GTEST_SKIP() << "no JACK server could be started";
    }
    char serial[16];
    std::snprintf(serial, sizeof serial, "2B%02X%02X7C0104", (::getpid() >> 7) & 0x7F, ::getpid() & 0x7F);
    e2e::SimProcess sim({std::string("Osmuth:00:0500:") + serial});
    ASSERT_TRUE(sim.waitReady(15s)) << "pedal-sim did not get ready";

    UserFolders folders;
    storedSettings(folders).setValue("midi/api", "jack");
    Orvel orvel(folders);
    ASSERT_TRUE(orvel.waitFor("Main window on screen")) << orvel.output;
    const std::string window = visibleWindowOf(orvel.processId());
    ASSERT_FALSE(window.empty());
    run("xdotool windowfocus --sync " + window);
    // Debug is the menu bar's Alt+D; Log is its last item.
    run("xdotool key --clearmodifiers alt+d Up Return");
    const std::string ids = run("xdotool search --sync --all --onlyvisible --pid " +
                                std::to_string(orvel.processId()) + " --name '^Log$'");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(ids, match, std::regex(R"((\d+))"))) << ids << orvel.output;
    const std::string log = match[1];

    // The window's copy (Ctrl+C) puts all it shows on the clipboard; the
    // pedal's answers reach it once the engine has found the pedal.
    QString copied;
    QSignalSpy changed(QGuiApplication::clipboard(), &QClipboard::dataChanged);
    const QDeadlineTimer limit(120s);
    // (the engine's own requests come first: the wait is for an answer.)
    while (!copied.contains(QStringLiteral("[MIDI] Received:")) && !limit.hasExpired()) {
        run("xdotool windowfocus --sync " + log + " key --clearmodifiers ctrl+c");
        changed.wait(5000);
        copied = QGuiApplication::clipboard()->text();
    }
    EXPECT_TRUE(copied.contains(QStringLiteral("[MIDI] Received:"))) << copied.left(2000).toStdString();

    const QDir folder(QStringLiteral(ORVEL_SCREEN_ARTIFACTS_DIR));
    QDir().mkpath(folder.path());
    const WindowInfo shown = windowInfo("-id " + log);
    EXPECT_TRUE(QGuiApplication::primaryScreen()
                    ->grabWindow(0, shown.x, shown.y, shown.width, shown.height)
                    .save(folder.filePath(QStringLiteral("OrvelDebugLogWithAPedal.png"))));

    orvel.signal(SIGTERM);
    ASSERT_TRUE(orvel.waitForExit()) << orvel.output;
    EXPECT_EQ(orvel.exitStatus(), 0) << orvel.output;
    sim.stop();
}
