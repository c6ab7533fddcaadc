// The real application on the tests' virtual display: its window as the X
// server sees it, two copies started side by side, and its log beside a
// simulated pedal on a JACK server of the test's own.

#include <QClipboard>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QSignalSpy>
#include <QSettings>
#include <QString>
#include <QVariant>

#include "App/UI/Controllers/PresetLibrary/LibrarySeed.h"
#include "App/UI/ScreenTestSupport.h"
#include "BackupRecord/Backup.h"
#include "BackupManager/BackupManager.h"
#include "PlatformServices.h"
#include "SystemLayer/DataBase.h"
#include "SystemLayer/DefaultFolderProvider.h"
#include "SystemLayer/OSAL/DataBaseInterfaceOSX.h"
#include "UI/Common/Style/OrvelColors.h"
#include "SpawnSupport.h"
#include "e2e/JackTestSupport.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <filesystem>
#include <regex>
#include <string>
#include <poll.h>
#include <sys/syscall.h>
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
        // The output can end a moment before the process does, and a read
        // can give up a moment before `end`: the process itself is waited
        // for, within what is left of the limit.
        const int handle = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
        if (handle >= 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd exited{handle, POLLIN, 0};
            const int ready = ::poll(&exited, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
            ::close(handle);
            if (ready <= 0)
                return false;
        } else if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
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

using SpawnSupport::run;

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
    const auto ids = SpawnSupport::visibleWindowsOf(pid);
    return ids.empty() ? std::string() : ids.front();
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
    E2E_PRIVATE_JACK_STARTED_OR_SKIP(jack);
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
    const auto logs = SpawnSupport::visibleWindowsOf(orvel.processId(), "^Log$");
    ASSERT_FALSE(logs.empty()) << orvel.output;
    const std::string log = logs.front();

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

namespace {

// The window manager's close request (WM_DELETE_WINDOW) to the X window
// `id`, as the title bar's close button sends it.
void askToCloseAsTheTitleBarDoes(const std::string& id)
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr);
    xcb_connection_t* connection = x11->connection();
    const auto atom = [&](const char* name) {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    };
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(std::stoul(id));
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, message.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

} // namespace

// Four pedals found and the current one's editor open: each way of quitting
// ends the program with every engine thread gone, and a start right after
// finds no copy still running. On a loaded machine a pedal's answers may
// time out while another waits for its turn to read its presets: the quit
// does not wait for either.
TEST(OrvelWindow, QuitsWithFourPedalsWithEveryThreadEndedAndStartsAgainAtOnce)
{
    screentest::Application application;
    ASSERT_TRUE(application.hasGui());
    e2e::PrivateJackServer jack;
    E2E_PRIVATE_JACK_STARTED_OR_SKIP(jack);
    const auto serial = [](const char* prefix) {
        char text[16];
        std::snprintf(text, sizeof text, "%s%02X%02X7C0104", prefix, (::getpid() >> 7) & 0x7F, ::getpid() & 0x7F);
        return std::string(text);
    };
    // The Parrow's tempo lamp blinks on a thread of its pedal object's own,
    // which ends only when the last hold on that object goes.
    e2e::SimProcess sim({"--stateful", "Osmuth:00:0500:" + serial("2C"), "Cendral JQ:00:0500:" + serial("2D"),
                         "Parrow JQ:00:0500:" + serial("2E"), "Parrow:00:0300:" + serial("2F") + "0405"});
    ASSERT_TRUE(sim.waitReady(15s)) << "pedal-sim did not get ready";

    UserFolders folders;
    storedSettings(folders).setValue("midi/api", "jack");
    // How each run ends: a signal, or the close button or Ctrl+Q and then QUIT (Return) on the quit sheet.
    struct Quit {
        const char* how;
        std::function<void(Orvel&, const std::string&)> ask;
        bool confirmed;
    };
    const std::vector<Quit> quits{
        {"SIGTERM", [](Orvel& orvel, const std::string&) { orvel.signal(SIGTERM); }, false},
        {"close button", [](Orvel&, const std::string& window) { askToCloseAsTheTitleBarDoes(window); }, true},
        {"Ctrl+Q",
         [](Orvel&, const std::string& window) {
             run("timeout 30 xdotool windowfocus --sync " + window + " key --clearmodifiers ctrl+q");
         },
         true},
    };
    for (const auto& quit : quits) {
        SCOPED_TRACE(quit.how);
        Orvel orvel(folders);
        ASSERT_TRUE(orvel.waitFor("Main window on screen")) << orvel.output;
        // A copy still running would have refused this one: it starts its engine.
        ASSERT_NE(orvel.output.find("Core Started"), std::string::npos) << orvel.output;
        // All four found; the current one's editor is open.
        for (const char* model : {"Osmuth", "Cendral JQ", "Parrow JQ"})
            ASSERT_TRUE(orvel.waitFor(std::string("Device Connected PEDAL=") + model + ";")) << orvel.output;
        ASSERT_TRUE(orvel.waitFor("PEDAL=Parrow;Ch0;CONNECTED")) << orvel.output;
        const std::string window = visibleWindowOf(orvel.processId());
        ASSERT_FALSE(window.empty());
        quit.ask(orvel, window);
        // The sheet may come a moment after the request: Return again until it took it.
        for (int tries = 0; quit.confirmed && tries < 10 && !orvel.waitForExit(3s); ++tries)
            run("timeout 30 xdotool key --clearmodifiers Return");
        ASSERT_TRUE(orvel.waitForExit()) << orvel.output;
        EXPECT_EQ(orvel.exitStatus(), 0) << orvel.output;
        EXPECT_NE(orvel.output.find("Core Stopped"), std::string::npos) << orvel.output;
        EXPECT_EQ(orvel.output.find("Engine threads still running"), std::string::npos) << orvel.output;
    }
    sim.stop();
}

namespace {

// The store of `folders` as an earlier run left it: an Osmuth folder with a
// user folder of two presets and three presets of its own, a Parrow folder of
// two presets, both folded; and two Osmuth backups.
void seedUserLibrary(const UserFolders& folders)
{
    const std::string data = (folders.base / "data" / "Orvel").string();
    fs::create_directories(data);
    auto provider = std::make_shared<LinuxDefaultFolderProvider>(data, (folders.base / "former").string(),
                                                                 (folders.base / "tmp").string());
    Platform::ScopedServices platform([&](PlatformServices& services) { services.folders = provider; });
    {
        DataBase store(provider);
        ASSERT_EQ(store.start(DatabaseStartOption::Default).code, 0);
        DataBaseInterfaceOSX::init(store);
        librarytest::seedLibrary([](const std::shared_ptr<PresetList::Node>& root) {
            auto osmuth = std::make_shared<PresetList::FolderNode>(DC::Osmuth);
            root->addChild(osmuth);
            auto live = std::make_shared<PresetList::FolderNode>(std::string("Live"));
            osmuth->addChild(live);
            for (const char* name : {"Opener", "Encore"})
                live->addChild(librarytest::presetNode(DC::Osmuth, name));
            for (const char* name : {"Warm Hall", "Shimmer", "Spring"})
                osmuth->addChild(librarytest::presetNode(DC::Osmuth, name));
            auto parrow = std::make_shared<PresetList::FolderNode>(DC::Parrow);
            root->addChild(parrow);
            for (const char* name : {"Pad", "Express"})
                parrow->addChild(librarytest::presetNode(DC::Parrow, name));
        });
        DataBaseBinding::setShared(nullptr);
    }
    BackupManager backups(data);
    for (const char* name : {"Before the tour", "Studio"}) {
        auto backup = std::make_shared<Backup>(name, "Every slot");
        backup->deviceType = DC::Osmuth;
        backup->data = std::make_shared<BackupData>();
        ASSERT_TRUE(backups.addBackup(backup));
    }
}

QImage screenShot() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

// The top of the first run of rows, at x, painted in `colour`; -1 for none.
int firstRowOf(const QImage& shot, int x, const QColor& colour)
{
    for (int y = 0; y < shot.height(); ++y)
        if (shot.pixelColor(x, y).rgb() == colour.rgb())
            return y;
    return -1;
}

// Takes pictures until `done` holds for one, with a generous bound.
bool shownOnScreen(const std::function<bool(const QImage&)>& done, QImage* last = nullptr)
{
    QDeadlineTimer deadline(120000);
    for (;;) {
        const QImage shot = screenShot();
        if (last)
            *last = shot;
        if (done(shot))
            return true;
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents();
    }
}

bool saveShot(const QImage& shot, const QRect& area, const char* name)
{
    const QDir folder(QStringLiteral(ORVEL_SCREEN_ARTIFACTS_DIR));
    QDir().mkpath(folder.path());
    return shot.copy(area).save(folder.filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
}

} // namespace

TEST(OrvelWindow, TheLibraryPanelShowsTheStoredLibraryInOneTableOrThreeAndKeepsItsFoldAndTab)
{
    screentest::Application app;
    UserFolders folders;
    seedUserLibrary(folders);
    if (HasFatalFailure())
        return;
    {
        QSettings settings = storedSettings(folders);
        settings.setValue("appFrameKey", QVariantList{0, 0, 1500, 900});
    }
    const QColor osmuth = OrvelColors::PedalColors::osmuthColor();
    const QColor parrow = OrvelColors::PedalColors::parrowColor();
    const QColor folderRow = OrvelColors::folderCellColor();
    constexpr int probeX = 150;
    int top = -1;
    int backupsTop = -1;
    QColor selectedTab;
    {
        Orvel orvel(folders);
        ASSERT_TRUE(orvel.waitFor("Main window on screen")) << orvel.output;
        // The stored library, though no content version was stored: the
        // Osmuth folder's row, the Parrow folder's row 42 below it.
        QImage shot;
        ASSERT_TRUE(shownOnScreen(
            [&](const QImage& image) {
                top = firstRowOf(image, probeX, osmuth);
                return top >= 0 && image.pixelColor(probeX, top + 42 + 21).rgb() == parrow.rgb();
            },
            &shot));
        const QRect panel(0, 0, 420, 600);
        EXPECT_TRUE(saveShot(shot, panel, "library-one-table"));

        // The chevron unfolds the Osmuth folder: its user folder comes next.
        run("xdotool mousemove 12 " + std::to_string(top + 21) + " click 1");
        ASSERT_TRUE(shownOnScreen(
            [&](const QImage& image) { return image.pixelColor(probeX, top + 42 + 21).rgb() == folderRow.rgb(); }));

        // The backups tab: the Osmuth group, whose chevron lists both backups, 58 points each.
        run("xdotool mousemove 194 " + std::to_string(top - 61) + " click 1");
        // Without the search bar the rows start 40 higher; the selected tab takes its fill.
        backupsTop = top - 40;
        ASSERT_TRUE(shownOnScreen([&](const QImage& image) {
            selectedTab = image.pixelColor(140, top - 61 - 8);
            return selectedTab.rgb() != image.pixelColor(20, top - 61 - 8).rgb();
        }));
        // The tab paints before the panel's layout has moved the list up: the
        // chevron is clicked once the Osmuth group's row is drawn at its place,
        // one colour from its top to its bottom, the empty list under it.
        ASSERT_TRUE(shownOnScreen([&](const QImage& image) {
            const QRgb row = image.pixelColor(probeX, backupsTop + 2).rgb();
            return row != OrvelColors::activePanelControl().rgb() &&
                   image.pixelColor(probeX, backupsTop + 38).rgb() == row &&
                   image.pixelColor(probeX, backupsTop + 42 + 5).rgb() == OrvelColors::activePanelControl().rgb();
        }));
        run("xdotool mousemove 12 " + std::to_string(backupsTop + 21) + " click 1");
        ASSERT_TRUE(shownOnScreen(
            [&](const QImage& image) {
                return image.pixelColor(probeX, backupsTop + 42 + 5).rgb() == folderRow.rgb() &&
                       image.pixelColor(probeX, backupsTop + 42 + 58 + 5).rgb() == folderRow.rgb();
            },
            &shot));
        EXPECT_TRUE(saveShot(shot, panel, "library-backups"));
        orvel.signal(SIGTERM);
        ASSERT_TRUE(orvel.waitForExit()) << orvel.output;
    }
    EXPECT_EQ(storedSettings(folders).value("MockDataVersion").toInt(), 23);
    EXPECT_EQ(storedSettings(folders).value("leftPanelSelectedTabKey").toInt(), 1);

    // Wider than 794: three tables. The window of the screen's width, the
    // right panel collapsed, leaves the left panel 814 of its 900. The
    // backups tab comes back first.
    {
        QSettings settings = storedSettings(folders);
        settings.setValue("leftPanelConstraint", 900.0f);
        settings.setValue("appFrameKey", QVariantList{0, 0, 1600, 900});
        settings.setValue("rightPanel", 0);
        settings.setValue("rightPanelConstraint", 0.0f);
    }
    Orvel again(folders);
    ASSERT_TRUE(again.waitFor("Main window on screen")) << again.output;
    QImage restarted;
    const bool backupsAgain = shownOnScreen(
        [&](const QImage& image) {
            // BACKUPS (the right half) filled, LIBRARY not: LIBRARY shows the
            // tab row's own background, left of the tabs. (Below the row the
            // backups' rows may already be drawn.)
            return image.pixelColor(600, top - 61 - 8).rgb() != image.pixelColor(20, top - 61 - 8).rgb() &&
                   image.pixelColor(20, top - 61 - 8).rgb() == image.pixelColor(3, top - 61 - 8).rgb();
        },
        &restarted);
    if (!backupsAgain)
        saveShot(restarted, QRect(0, 0, 1000, 600), "library-restarted-unexpected");
    ASSERT_TRUE(backupsAgain);
    run("xdotool mousemove 100 " + std::to_string(top - 61) + " click 1");
    // Three tables of a third each. The fold was kept: the Osmuth folder's
    // content fills the second.
    const int firstX = 100;
    const int secondX = 300 + firstX;
    int osmuthTop = -1;
    QImage threeTables;
    const bool foldKept = shownOnScreen(
        [&](const QImage& image) {
            osmuthTop = firstRowOf(image, firstX, osmuth);
            return osmuthTop >= 0 && image.pixelColor(secondX, osmuthTop + 21).rgb() == folderRow.rgb();
        },
        &threeTables);
    if (!foldKept)
        saveShot(threeTables, QRect(0, 0, 1000, 600), "library-three-tables-unexpected");
    ASSERT_TRUE(foldKept) << "the Osmuth row at " << osmuthTop << "\n" << again.output;
    // Selecting the Parrow folder in the first table lists its presets in the second.
    run("xdotool mousemove " + std::to_string(firstX) + " " + std::to_string(osmuthTop + 42 + 21) + " click 1");
    QImage shot;
    ASSERT_TRUE(shownOnScreen(
        [&](const QImage& image) {
            return image.pixelColor(secondX, osmuthTop + 17).rgb() == OrvelColors::activePanelControl().rgb() &&
                   image.pixelColor(secondX, osmuthTop + 34 + 17).rgb() == OrvelColors::activePanelControl().rgb();
        },
        &shot));
    EXPECT_TRUE(saveShot(shot, QRect(0, 0, 840, 600), "library-three-tables"));
    again.signal(SIGTERM);
    ASSERT_TRUE(again.waitForExit()) << again.output;
}
