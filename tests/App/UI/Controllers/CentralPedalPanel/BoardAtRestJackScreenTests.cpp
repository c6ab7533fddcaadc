// The main window as the application builds it, on the engine over a JACK
// server of the test's own against four simulated pedals that nobody
// touches: once they have settled, the engine keeps polling them, but the
// board draws no frame and no unchanged state is announced, and the
// Parrow's tempo lamp, beside the view, blinks without reaching the board;
// brought into sight, the Parrow shows its lamp blinking.

#include "App/UI/Controllers/CentralPedalPanel/3D/Scene3DSupport.h"
#include "e2e/MainWindowJackSupport.h"

#include "DeviceManager/DCDevice/DCDevice.h"
#include "MidiLogger/MidiLogEntry.h"
#include "UI/Controllers/CentralPedalPanel/CentralPedalPanelViewController.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/PedalBoard/PedalBoard3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/PedalView3D.h"

#include "Graph3D/FrameChanges.h"
#include "Graph3D/Graph3D.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace {

using namespace std::chrono_literals;

} // namespace

TEST(BoardAtRestOnJack, PedalsLeftAloneDrawNoFrameAndAnnounceNoStateThoughALampOutOfSightBlinks)
{
    scene3d::ensureApplication();
    e2e::PrivateJackServer jack;
    E2E_PRIVATE_JACK_STARTED_OR_SKIP(jack);
    const std::string jqSerial = e2e::windowSerialFor(0x1801, "2F");
    const std::string parrowSerial = e2e::windowSerialFor(0x1802, "30");
    const std::string tapSerial = e2e::windowSerialFor(0x1201, "31");
    auto app = std::make_unique<e2e::MainWindowOnJack>(
        MidiIO::makeRtMidiBackend(MidiIO::RtMidiApi::Jack),
        std::vector<std::string>{"--stateful", "Cendral JQ:00:0500:" + jqSerial, "Parrow JQ:00:0500:" + parrowSerial,
                                 "Parrow:00:0300:" + tapSerial},
        "Osmuth:00:0500", 0x1303);
    ASSERT_TRUE(app->found) << "the engine did not find the Osmuth\n" << app->discoveryReport();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app->window.get()));
    auto* panel = app->screen<CentralPedalPanelViewController>();
    ASSERT_TRUE(panel);
    PedalBoard3D* board = panel->pedalView3D->pedalBoard3DView();
    ASSERT_TRUE(board->engine()) << "no OpenGL 3.3 device: the screen tests run on a display with GLX";

    // All four on the board; the engine polls the Osmuth and the two JQ pedals, whose passes are counted.
    std::vector<std::shared_ptr<DC::DCDevice>> pedals;
    ASSERT_TRUE(app->pumpUntil([&] {
        pedals.clear();
        for (const auto& serial : {app->serial, jqSerial, parrowSerial}) {
            const auto device = std::dynamic_pointer_cast<DC::DCDevice>(app->manager->getDevice(serial));
            if (!device || device->getState() != DeviceConnectionState::Connected)
                return false;
            pedals.push_back(device);
        }
        const auto tap = app->manager->getDevice(tapSerial);
        return tap && tap->getState() == DeviceConnectionState::Connected && board->pedalList().size() == 4;
    })) << app->discoveryReport();
    // The Parrow's tempo lamp, out of the board's sight.
    Control3DPtr lamp;
    for (const auto& pedal : board->pedalList())
        if (pedal->pedalType() == PedalType3D::Parrow)
            lamp = pedal->controls().value(QStringLiteral("C_LED"));
    ASSERT_TRUE(lamp);
    auto passes = std::make_shared<std::vector<std::atomic<int>>>(pedals.size());
    for (std::size_t i = 0; i < pedals.size(); ++i)
        pedals[i]->setPollingPassProbe([passes, i] { ++(*passes)[i]; });
    auto announced = std::make_shared<std::atomic<int>>(0);
    app->engineLog->setOutput([announced](const MidiLog::MidiLogEntry& entry) {
        if (entry.operation == MidiLog::Operation::NotifyCurrentState)
            ++*announced;
    });

    // Reading the presets and selecting one move the board; then the
    // pedals are left alone. A stretch in which each pedal was polled eight
    // times over shows what the board does at rest: nothing, the lamp out of
    // sight left as it was.
    struct Mark {
        std::vector<int> passes;
        int frames = 0;
        int announced = 0;
        int blinks = 0;
    };
    int blinks = 0;
    qint64 lampValue = lamp->getCurrentValue();
    const auto mark = [&] {
        Mark now;
        for (const auto& count : *passes)
            now.passes.push_back(count.load());
        now.frames = board->engine()->framesDrawn();
        now.announced = announced->load();
        now.blinks = blinks;
        return now;
    };
    Mark start = mark();
    Mark last;
    int stretches = 0;
    int framesInStretch = 0;
    int announcedInStretch = 0;
    int blinksInStretch = 0;
    const bool quiet = app->pumpUntil(
        [&] {
            if (lamp->getCurrentValue() != lampValue) {
                lampValue = lamp->getCurrentValue();
                ++blinks;
            }
            last = mark();
            for (std::size_t i = 0; i < pedals.size(); ++i)
                if (last.passes[i] < start.passes[i] + 8)
                    return false;
            ++stretches;
            framesInStretch = last.frames - start.frames;
            announcedInStretch = last.announced - start.announced;
            blinksInStretch = last.blinks - start.blinks;
            if (framesInStretch == 0 && announcedInStretch == 0 && blinksInStretch == 0)
                return true;
            start = last;
            return false;
        },
        240s);
    EXPECT_TRUE(quiet) << "the board never rested: " << framesInStretch << " frames, " << announcedInStretch
                       << " announcements and " << blinksInStretch << " blinks of the lamp in the last of " << stretches
                       << " stretches of eight polls";
    EXPECT_TRUE(
        G3D::FrameChanges::coverage(*lamp, *board->currentCamera(), board->engine()->screenSize().toSize()).isEmpty())
        << "the Parrow's lamp is in the board's sight";

    // What the board shows at rest.
    const QDir folder(QStringLiteral(ORVEL_SCREEN_ARTIFACTS_DIR));
    QDir().mkpath(folder.path());
    const QRect frame = app->window->frameGeometry();
    EXPECT_TRUE(QGuiApplication::primaryScreen()
                    ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                    .save(folder.filePath(QStringLiteral("BoardAtRestWithThreePedals.png"))));

    // The Parrow made current: the board turns to it, and its lamp blinks there.
    app->manager->setCurrentDevice(app->manager->getDevice(tapSerial));
    const auto inSight = [&] {
        return !G3D::FrameChanges::coverage(*lamp, *board->currentCamera(), board->engine()->screenSize().toSize())
                    .isEmpty();
    };
    ASSERT_TRUE(app->pumpUntil([&] { return !board->engine()->isMoving() && inSight(); }, 240s))
        << "the board did not turn to the Parrow";
    lampValue = lamp->getCurrentValue();
    const int before = blinks;
    EXPECT_TRUE(app->pumpUntil(
        [&] {
            if (lamp->getCurrentValue() != lampValue) {
                lampValue = lamp->getCurrentValue();
                ++blinks;
            }
            return blinks >= before + 2;
        },
        240s))
        << "the Parrow's lamp did not blink once the Parrow was shown";

    for (const auto& pedal : pedals)
        pedal->setPollingPassProbe({});
    app->engineLog->setOutput({});
    pedals.clear();
    app.reset();
}
