// The central panel in the main window as the application builds it, on the
// engine over a JACK server of the test's own against a stateful, tracing
// simulated Osmuth: the pedal shows in the centre, and a drag of the real
// pointer (the X server's, moved by xdotool) on its first knob reaches the
// pedal as far fewer SET frames than moves, the last of them the knob's
// final value; a library preset dropped on it becomes its live state; "All
// pedals" is chosen again when the window is built anew from the settings.

#include "App/UI/Controllers/CentralPedalPanel/3D/BoardWindow.h"
#include "App/UI/Controllers/CentralPedalPanel/3D/Scene3DSupport.h"
#include "App/UI/EngineTestScope.h"
#include "e2e/MainWindowJackSupport.h"

#include "DataManager/DataManager.h"
#include "Models/DCPreset.h"
#include "SystemLayer/AppSettings.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Models/PasteboardTypes.h"
#include "UI/Controllers/CentralPedalPanel/CentralPedalPanelViewController.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Knob3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Pedal3DObject.h"

#include "Graph3D/EngineOutputView.h"

#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

using namespace std::chrono_literals;

// A live value of the device's state, or none.
std::optional<qint64> liveValue(const std::shared_ptr<DC::BaseDevice>& device, const std::string& name)
{
    const auto state = device->getCurrentStatePtr();
    const auto cell = state ? state->getParameterValue(name) : nullptr;
    return cell ? std::optional<qint64>(cell->load()) : std::nullopt;
}

// The values of the lines "set NAME V" the simulator printed after its first `since` characters.
std::vector<qint64> setLines(const std::string& printed, std::size_t since, const std::string& name)
{
    std::vector<qint64> values;
    const std::string start = "set " + name + " ";
    for (auto at = printed.find(start, since); at != std::string::npos; at = printed.find(start, at + 1)) {
        const auto end = printed.find('\n', at);
        if ((at != 0 && printed[at - 1] != '\n') || end == std::string::npos)
            continue;
        values.push_back(std::stoll(printed.substr(at + start.size(), end - at - start.size())));
    }
    return values;
}

std::string joined(const std::vector<qint64>& values)
{
    std::string text = "frames:";
    for (const auto value : values)
        text += " " + std::to_string(value);
    return text;
}

// The pointer events that reach the central panel's overlay, and what
// `atRelease` read as the release came, before anything after it ran.
class PointerEvents : public QObject {
public:
    explicit PointerEvents(std::function<qint64()> atRelease) : read(std::move(atRelease)) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            ++presses;
            break;
        case QEvent::MouseMove:
            ++moves;
            break;
        case QEvent::MouseButtonRelease:
            if (!valueAtRelease)
                valueAtRelease = read();
            break;
        default:
            break;
        }
        return false;
    }
    std::function<qint64()> read;
    int presses = 0;
    int moves = 0;
    std::optional<qint64> valueAtRelease;
};

class CentralPanelInTheWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene3d::ensureApplication();
        jack.emplace();
        E2E_PRIVATE_JACK_STARTED_OR_SKIP(*jack);
        // The window and the engine end, in that order, before the server, on every path.
        app = std::make_unique<e2e::MainWindowOnJack>(MidiIO::makeRtMidiBackend(MidiIO::RtMidiApi::Jack),
                                                      std::vector<std::string>{"--stateful", "--trace"},
                                                      "Osmuth:00:0500", 0x1303);
        ASSERT_TRUE(app->found) << "the engine did not find the pedal\n" << app->discoveryReport();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app->window.get()));
        panel = app->screen<CentralPedalPanelViewController>();
        ASSERT_TRUE(panel);
        board = panel->pedalView3D->pedalBoard3DView();
        ASSERT_TRUE(board->engine()) << "no OpenGL 3.3 device: the screen tests run on a display with GLX";
    }

    void TearDown() override
    {
        app.reset();
        jack.reset();
    }

    // The next frame drawn.
    bool nextFrame()
    {
        QSignalSpy shownFrames(board->metalView(), &G3D::EngineOutputView::frameShown);
        board->metalView()->update();
        return shownFrames.wait(20000);
    }

    // A node's projected centre on the screen, in global points.
    QPoint globalCentreOf(const G3D::ShapeObject& node) const
    {
        const QPointF centre = boardwindow::projectedBox(*board, node).center();
        // The engine's points grow upward.
        const QPointF inView(centre.x(), board->metalView()->height() - centre.y());
        return board->metalView()->mapToGlobal(inView).toPoint();
    }

    std::optional<e2e::PrivateJackServer> jack;
    std::unique_ptr<e2e::MainWindowOnJack> app;
    CentralPedalPanelViewController* panel = nullptr;
    PedalBoard3D* board = nullptr;
};

} // namespace

TEST_F(CentralPanelInTheWindow, AMouseDragOnTheOsmuthsFirstKnobReachesThePedalInFewFrames)
{
    // The Osmuth alone in the centre, its first knob at the pedal's value.
    std::shared_ptr<Knob3D> drive;
    ASSERT_TRUE(app->pumpUntil([&] {
        if (board->pedalList().size() != 1)
            return false;
        drive = std::dynamic_pointer_cast<Knob3D>(board->pedalList()[0]->controls().value(QStringLiteral("Drive")));
        const auto live = liveValue(app->device, "Drive");
        return drive && live && drive->getCurrentValue() == *live;
    })) << "the Osmuth's Drive knob did not show the pedal's value\n"
        << app->sim.output().substr(0, 3000);
    EXPECT_EQ(board->pedalList()[0]->pedalType(), PedalType3D::Osmuth);

    // The camera at rest: the knob shows at one place in two frames running.
    QPoint at(-1, -1);
    ASSERT_TRUE(app->pumpUntil([&] {
        if (!nextFrame())
            return false;
        const QPoint now = globalCentreOf(*drive);
        const bool still = now == at;
        at = now;
        return still;
    }));
    const QRect overlay(app->controller->viewPortCentralPanel->mapToGlobal(QPoint(0, 0)),
                        app->controller->viewPortCentralPanel->size());
    ASSERT_TRUE(overlay.contains(at)) << at.x() << "," << at.y();

    // 200 moves of one point each, away from the nearer end of the knob's range,
    // as a hand moves at 200 a second. The knob turns by its span / 255 a point.
    const qint64 before = drive->getCurrentValue();
    const double span = static_cast<double>(drive->maxValue() - drive->minValue());
    const bool up = before - drive->minValue() < drive->maxValue() - before;
    // Up turns a knob up, unless it turns the other way.
    const bool flipped = drive->isInverted() != drive->controlInverted();
    const int dy = (up != flipped) ? -1 : 1;
    const int moves = 200;
    const int room = static_cast<int>((up ? drive->maxValue() - before : before - drive->minValue()) * 255 / span) - 2;
    QStringList script{QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                       QStringLiteral("mousedown"), QStringLiteral("1")};
    QPoint pointer = at;
    for (int move = 1; move <= moves; ++move) {
        // Past the room left, the pointer moves sideways, which turns nothing.
        pointer += move <= room ? QPoint(0, dy) : QPoint(1, 0);
        script << QStringLiteral("sleep") << QStringLiteral("0.005") << QStringLiteral("mousemove")
               << QString::number(pointer.x()) << QString::number(pointer.y());
    }
    script << QStringLiteral("mouseup") << QStringLiteral("1");

    PointerEvents seen([&] { return drive->getCurrentValue(); });
    app->controller->viewPortCentralPanel->installEventFilter(&seen);
    const std::size_t since = app->sim.output().size();
    QProcess hand;
    QElapsedTimer dragging;
    dragging.start();
    hand.start(QStringLiteral("xdotool"), script);
    ASSERT_TRUE(hand.waitForStarted(20000)) << "xdotool did not start";
    const bool released = app->pumpUntil([&] { return seen.valueAtRelease.has_value(); }, 60s);
    const qint64 draggedMs = dragging.elapsed();
    app->pumpUntil([&] { return hand.state() == QProcess::NotRunning; }, 20s);
    app->controller->viewPortCentralPanel->removeEventFilter(&seen);
    ASSERT_TRUE(released) << "the release did not reach the window: " << hand.readAllStandardError().toStdString();
    EXPECT_EQ(seen.presses, 1);
    EXPECT_GT(seen.moves, 0);

    // What the knob showed when the pointer let go: a state report the pedal
    // sent before it took the last frame may turn it back for a moment.
    const qint64 after = *seen.valueAtRelease;
    ASSERT_NE(after, before) << "the drag did not turn the knob";
    EXPECT_EQ(after > before, up);
    ASSERT_TRUE(app->pumpUntilTrace([&](const std::string& printed) {
        const auto values = setLines(printed, since, "Drive");
        return !values.empty() && values.back() == after;
    })) << "the drag from "
        << before << " to " << after << " (" << seen.moves << " moves seen) did not reach the pedal\n"
        << joined(setLines(app->sim.output(), since, "Drive"));

    // One frame at most for each 50 ms pass of the panel's queue while the
    // pointer moved, and one for the pass after: far fewer than the moves.
    const auto frames = setLines(app->sim.output(), since, "Drive");
    EXPECT_LE(static_cast<qint64>(frames.size()), draggedMs / 50 + 2) << draggedMs << " ms";
    EXPECT_LT(frames.size() * 4, static_cast<std::size_t>(moves))
        << frames.size() << " frames in " << draggedMs << " ms";
    EXPECT_TRUE(std::is_sorted(frames.begin(), frames.end(), [&](qint64 a, qint64 b) { return up ? a < b : a > b; }))
        << (up ? "up" : "down") << " from " << before << ", " << joined(frames) << "\nwhat the pedal took since:\n"
        << app->sim.output().substr(since, 6000);

    // The pedal's next state report sets the knob where the drag left it.
    EXPECT_TRUE(app->pumpUntil([&] {
        const auto live = liveValue(app->device, "Drive");
        return live && *live == after && drive->getCurrentValue() == after;
    })) << "dragged to "
        << after << ", the engine holds " << liveValue(app->device, "Drive").value_or(-1) << ", the knob shows "
        << drive->getCurrentValue() << "\n"
        << joined(setLines(app->sim.output(), since, "Drive"));
    ASSERT_TRUE(nextFrame());
    EXPECT_TRUE(scene3d::saveScreen(app->window->grab().toImage(), QStringLiteral("central-jack-osmuth")));
}

TEST_F(CentralPanelInTheWindow, ALibraryPresetDroppedOnTheOsmuthIsSentAndAllPedalsStaysChosen)
{
    ASSERT_TRUE(app->pumpUntil([&] {
        return board->pedalList().size() == 1 && panel->adapter->getCurrentDeviceConnected();
    })) << "the Osmuth did not show connected in the centre: "
        << board->pedalList().size() << " on the board, " << panel->pedalView3D->pedals().size() << " listed, adapter "
        << panel->adapter->getCurrentDeviceConnected() << ", engine current "
        << (app->manager->getCurrentDevice() == app->device) << ", connected " << app->device->isHardwareConnected()
        << ", update required " << app->device->isUpdateRequired();
    // The engine's data manager, with its drag store, as the started engine has it.
    enginetest::DataManagerScope store;
    const auto& data = store.manager;

    // A library preset (a factory one of the Osmuth's, on no slot), dragged
    // onto the pedals. The library panel starts no drag of its own yet: the
    // panel is told the drag is this program's.
    auto preset = DC::DeviceTypes::getDefaultPresetList(DC::Osmuth).at(5);
    preset->setNumber(-1, true);
    preset->source = PresetSource::LIBRARY;
    data->setDraggedPresets({preset});
    panel->setLocalDragCheck([](const QDropEvent&) { return true; });
    std::unique_ptr<QMimeData> dragged(PasteboardWriter::mimeData({PasteboardWriter(
        static_cast<int>(DC::Osmuth), QString::fromStdString(preset->getName()), 0, false, false, 1, true)}));
    GestureView* overlay = app->controller->viewPortCentralPanel;
    const QPoint middle = overlay->rect().center();
    const std::size_t since = app->sim.output().size();
    QDragEnterEvent enter(middle, Qt::MoveAction | Qt::CopyAction, dragged.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(overlay, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::MoveAction);
    QDropEvent drop(QPointF(middle), Qt::MoveAction, dragged.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(overlay, &drop);
    EXPECT_TRUE(drop.isAccepted());

    // The pedal takes its values ("American Push": Drive 188, Middle 255) as its live state.
    EXPECT_TRUE(app->pumpUntilTrace([&](const std::string& printed) {
        const auto drive = setLines(printed, since, "Drive"), middleKnob = setLines(printed, since, "Middle");
        return !drive.empty() && drive.back() == 188 && !middleKnob.empty() && middleKnob.back() == 255;
    })) << "the dropped preset did not reach the pedal\n"
        << app->sim.output().substr(since, 3000);
    const auto drive = board->pedalList()[0]->controls().value(QStringLiteral("Drive"));
    ASSERT_TRUE(drive);
    EXPECT_TRUE(app->pumpUntil([&] { return drive->getCurrentValue() == 188; })) << drive->getCurrentValue();

    // "All pedals", then the window built again from the same settings: still "All pedals".
    QTest::mouseClick(app->controller->multiPresentationModButton, Qt::LeftButton);
    EXPECT_EQ(QSettings(QStringLiteral("Velmora"), QStringLiteral("Orvel"))
                  .value(AppSettings::centralPanel::pedalPresentationStyle)
                  .toInt(),
              1);
    app->openWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app->window.get()));
    panel = app->screen<CentralPedalPanelViewController>();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->multiPedalButton->toggleState());
    EXPECT_FALSE(panel->singlePedalButton->toggleState());
    EXPECT_EQ(panel->pedalView3D->pedalBoard3DView()->pedalLayout.style(), PedalPresentationStyle::multi);
}
