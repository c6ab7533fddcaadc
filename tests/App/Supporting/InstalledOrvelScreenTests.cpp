// The program as `cmake --install` lays it out, started from its prefix with
// the build tree out of its sight: its window opens and its 3D board draws a
// simulated pedal from the installed meshes.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include "App/UI/ScreenTestSupport.h"
#include "UI/Common/Style/OrvelColors.h"
#include "SpawnSupport.h"
#include "e2e/JackTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using SpawnSupport::run;

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// A prefix and the user's folders, outside the build tree, removed afterwards.
struct Staging {
    Staging()
    {
        base = fs::path("/tmp") / ("orvel-installed-" + std::to_string(::getpid()));
        fs::remove_all(base);
        for (const char* sub : {"root", "data", "config/Velmora", "runtime", "tmp"})
            fs::create_directories(base / sub);
        fs::permissions(base / "runtime", fs::perms::owner_all);
    }
    ~Staging() { fs::remove_all(base); }
    fs::path base;
};

// The share of `area` painted in the hue of `body` (lit or shaded, so the hue
// alone); the empty board is grey.
double shareInHue(const QImage& shot, const QRect& area, const QColor& body)
{
    int inHue = 0;
    int all = 0;
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2, ++all) {
            const QColor pixel = shot.pixelColor(x, y).toHsv();
            const int apart = std::abs(pixel.hsvHue() - body.toHsv().hsvHue());
            if (pixel.hsvSaturation() >= 60 && pixel.value() >= 40 && std::min(apart, 360 - apart) <= 25)
                ++inHue;
        }
    return all ? double(inHue) / all : 0;
}

} // namespace

TEST(InstalledOnJack, StartsFromItsPrefixWithoutTheBuildTreeAndDrawsThePedalFromTheInstalledMeshes)
{
    screentest::Application application;
    ASSERT_TRUE(application.hasGui());
    Staging staging;

    // DESTDIR=<root> cmake --install <build tree> --prefix /usr
    const fs::path root = staging.base / "root";
    const std::string installed = run("DESTDIR=" + quoted(root) + " " + quoted(ORVEL_CMAKE_COMMAND) + " --install " +
                                      quoted(ORVEL_BUILD_TREE) + " --prefix /usr");
    const fs::path program = root / "usr/bin/orvel";
    ASSERT_TRUE(fs::exists(program)) << installed;
    ASSERT_TRUE(fs::is_directory(root / "usr/share/orvel/3d/meshes")) << installed;
    ASSERT_FALSE(fs::exists(root / "usr/bin/pedal-sim")) << "the simulator is not installed";

    e2e::PrivateJackServer jack;
    E2E_PRIVATE_JACK_STARTED_OR_SKIP(jack);
    {
        std::ofstream settings(staging.base / "config/Velmora/Orvel.conf");
        settings << "[midi]\napi=jack\n";
    }

    // The build tree is hidden under an empty folder in a mount namespace of
    // the program's own: whatever it reads comes from its prefix.
    auto env = SpawnSupport::environmentWithout(
        {"XDG_DATA_HOME=", "XDG_CONFIG_HOME=", "XDG_RUNTIME_DIR=", "QT_QPA_PLATFORM=", "TMPDIR="});
    env.push_back("XDG_DATA_HOME=" + (staging.base / "data").string());
    env.push_back("XDG_CONFIG_HOME=" + (staging.base / "config").string());
    env.push_back("XDG_RUNTIME_DIR=" + (staging.base / "runtime").string());
    env.push_back("TMPDIR=" + (staging.base / "tmp").string());
    env.push_back("QT_QPA_PLATFORM=xcb");
    std::vector<std::string> arguments = {"--mount",
                                          "--propagation",
                                          "private",
                                          "/bin/sh",
                                          "-c",
                                          "mount -t tmpfs orvel-build-tree-hidden \"$1\" && exec \"$2\"",
                                          "sh",
                                          ORVEL_BUILD_TREE,
                                          program.string()};
    // Without root the namespace is a user namespace's own.
    if (::geteuid() != 0)
        arguments.insert(arguments.begin(), "--map-root-user");
    const auto process = SpawnSupport::spawn("/usr/bin/unshare", arguments, env);
    ASSERT_TRUE(process.started());
    std::string output;
    int status = 0;
    bool ended = false;
    const auto waitFor = [&](const std::string& wanted, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (output.find(wanted) == std::string::npos)
            if (!SpawnSupport::readSome(process.output, output, end))
                return false;
        return true;
    };
    struct Ender {
        pid_t pid;
        int fd;
        bool* ended;
        ~Ender()
        {
            if (!*ended) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
            ::close(fd);
        }
    } ender{process.pid, process.output, &ended};

    ASSERT_TRUE(waitFor("Main window on screen", 60s)) << output;
    const auto windows = SpawnSupport::visibleWindowsOf(process.pid);
    ASSERT_FALSE(windows.empty()) << output;
    const std::string window = windows.front();
    // The window is matched to the installed desktop entry by its class.
    EXPECT_NE(run("xprop -id " + window + " WM_CLASS").find("\"Orvel\""), std::string::npos);
    const std::string geometry = run("xwininfo -id " + window);
    const auto number = [&geometry](const char* label) {
        std::smatch m;
        return std::regex_search(geometry, m, std::regex(std::string(label) + R"(:\s+(-?\d+))")) ? std::stoi(m[1]) : -1;
    };
    const QRect frame(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
                      number("Height"));
    ASSERT_GT(frame.width(), 0) << geometry;
    // The middle of the 3D board, between the side panels and above the editor.
    const QRect board(frame.left() + frame.width() * 2 / 5, frame.top() + frame.height() / 5, frame.width() / 5,
                      frame.height() * 3 / 10);

    // A pedal comes: the board draws its body.
    char serial[16];
    std::snprintf(serial, sizeof serial, "2B%02X%02X7C0105", (::getpid() >> 7) & 0x7F, ::getpid() & 0x7F);
    e2e::SimProcess sim({"--stateful", std::string("Ruvenna:00:0500:") + serial});
    ASSERT_TRUE(sim.waitReady(15s)) << "pedal-sim did not get ready";
    QImage shot;
    double share = 0;
    const auto end = std::chrono::steady_clock::now() + 120s;
    while (std::chrono::steady_clock::now() < end) {
        shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        share = shareInHue(shot, board, OrvelColors::PedalColors::ruvennaColor());
        if (share > 0.05)
            break;
        // Until the program writes again, or a moment passes: the board draws on its own.
        SpawnSupport::readSome(process.output, output, std::chrono::steady_clock::now() + 200ms);
    }
    const QDir folder(QStringLiteral(ORVEL_SCREEN_ARTIFACTS_DIR));
    QDir().mkpath(folder.path());
    EXPECT_TRUE(shot.copy(frame).save(folder.filePath(QStringLiteral("installed-orvel-with-a-pedal.png"))));
    EXPECT_GT(share, 0.05) << "the 3D board drew no pedal\n" << output;
    // Every named mesh and texture was found (a part without a mesh name is
    // reported as "Asset  does not exist." wherever the program runs).
    EXPECT_FALSE(std::regex_search(output, std::regex(R"(Asset \S+ does not exist|does not exist in)"))) << output;

    ::kill(process.pid, SIGTERM);
    const auto quit = std::chrono::steady_clock::now() + 60s;
    while (SpawnSupport::readSome(process.output, output, quit)) {
    }
    ASSERT_EQ(::waitpid(process.pid, &status, 0), process.pid);
    ended = true;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << output;
    sim.stop();
}
