// The pedal board: one whole frame of four pedals (Halvorn, Cendral, Quor,
// Parrow JQ) at 1280 x 800, the frame of one knob turned on them (aimed at
// under 16.7 ms, sixty frames a second), the frame of a lamp's blink (aimed at
// under 3 ms of the process's CPU), that blink's cost on boards of 1, 3 and 8
// pedals and the cost of lamps blinking out of sight on boards of 2, 3 and 8
// (both aimed at flat: a commit costs what it changed, not the scene), a
// frame of the camera's move (aimed at under 33 ms), the slowest frame of a
// move to the next pedal in the one-pedal view of eight, which brings back
// the images of the body it brings into sight (aimed at the same), replacing
// the pedal list by those four with their meshes cached, one knob drag step
// (value, report, commit), and building the eight pedals of the Cendral,
// Parrow JQ, Tessaly, Nimbrel, Quor, Tobb, Dunmarch and Hathervane tables in
// one list with their scene load (aimed at under 100 ms). They need OpenGL
// 3.3: run on a display with QT_QPA_PLATFORM=xcb (Xvfb and Mesa do).

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Pedal3DFactory.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Knob3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Led3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/PedalBoard/PedalBoard3D.h"
#include "UI/Common/Support/DisplayLinkAnimator.h"
#include "UI/Common/Widgets/GestureView.h"

#include "BenchApplication.h"
#include "PlatformServices.h"
#include "SystemLayer/OSAL/MainThreadHook.h"

#include "Graph3D/Camera.h"
#include "Graph3D/EngineOutputView.h"
#include "Graph3D/GpuDevice.h"
#include "Graph3D/Graph3D.h"
#include "Graph3D/Preferences.h"
#include "Graph3D/Scene.h"

#include <QEventLoop>
#include <QFile>
#include <QOpenGLWidget>
#include <QTimer>

#include <chrono>
#include <ctime>
#include <iterator>

#include <benchmark/benchmark.h>

namespace {

const bool contextsShared = [] {
    G3D::GpuDevice::prepareApplication();
    return true;
}();

class Counting : public PedalBoard3DDelegate {
public:
    void startEditControl() override {}
    void endEditControl() override {}
    void controlChangeValue(const QString&, int, qint64) override { ++reports; }
    void pedalSelected(int) override {}
    int reports = 0;
};

QList<Pedal3DPtr> fourPedals()
{
    return {Pedal3DFactory::createPedal(PedalType3D::Halvorn, 1, {}),
            Pedal3DFactory::createPedal(PedalType3D::Cendral, 2, {}),
            Pedal3DFactory::createPedal(PedalType3D::Quor, 3, {}),
            Pedal3DFactory::createPedal(PedalType3D::ParrowJQ, 4, {})};
}

// Made before any widget of the rig: the application object exists first,
// even when this benchmark runs alone.
struct ApplicationFirst {
    ApplicationFirst() { ensureApplication(); }
};

// A board of 1280 x 800 in a window, its gesture view over it, the engine started.
struct BoardRig : ApplicationFirst {
    explicit BoardRig(QSize size = {1280, 800})
    {
        G3D::Preferences::resourceRoot = QStringLiteral(ORVEL_3D_RESOURCES_DIR);
        window.resize(size);
        board = new PedalBoard3D(&window);
        board->setGeometry(QRect(QPoint(), size));
        gesture = new GestureView(&window);
        gesture->setGeometry(QRect(QPoint(), size));
        board->setDelegate(&counting);
        board->setupViewPort(gesture);
        window.show();
        ready = board->preareToWork3D();
        if (ready) {
            board->updateLayout();
            board->updateCameraViewPort();
        }
    }

    // Draws the whole frame and waits until it is on screen.
    bool drawFrame()
    {
        QEventLoop loop;
        bool shownFrames = false;
        const auto connection = QObject::connect(board->metalView(), &G3D::EngineOutputView::frameShown, [&] {
            shownFrames = true;
            loop.quit();
        });
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        board->engine()->redrawAll();
        board->metalView()->update();
        loop.exec();
        QObject::disconnect(connection);
        return shownFrames;
    }

    // Makes `change` and waits until the frame it asked for is on screen.
    template <typename Change>
    bool drawChange(Change change)
    {
        QEventLoop loop;
        bool shownFrames = false;
        const auto connection = QObject::connect(board->metalView(), &G3D::EngineOutputView::frameShown, [&] {
            shownFrames = true;
            loop.quit();
        });
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        change();
        loop.exec();
        QObject::disconnect(connection);
        return shownFrames;
    }

    // The widgets go as the program lets them go: what they left for later
    // is deleted by the event loop before the next benchmark starts.
    ~BoardRig()
    {
        board->deleteLater();
        gesture->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // The four pedals side by side, drawn once; false, with the benchmark
    // skipped, without an OpenGL device.
    bool showFourPedals(benchmark::State& state)
    {
        if (!ready) {
            state.SkipWithError("no OpenGL 3.3 device (run with QT_QPA_PLATFORM=xcb on a display)");
            return false;
        }
        board->setPresentationStyle(PedalPresentationStyle::allPedals);
        board->reloadData(fourPedals());
        drawFrame();
        return true;
    }

    QWidget window;
    PedalBoard3D* board = nullptr;
    GestureView* gesture = nullptr;
    Counting counting;
    bool ready = false;
};

void BM_BoardFrameOfFourPedals(benchmark::State& state)
{
    BoardRig rig;
    if (!rig.showFourPedals(state))
        return;
    for (auto _ : state)
        if (!rig.drawFrame()) {
            state.SkipWithError("no frame was drawn");
            return;
        }
    benchmark::DoNotOptimize(contextsShared);
}
BENCHMARK(BM_BoardFrameOfFourPedals)->Unit(benchmark::kMillisecond)->UseRealTime();

// The process's CPU time in milliseconds, every thread's (the renderer's too).
double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The control `id` set to `first` and `second` in turn, a frame drawn for
// each; counts the process's CPU per frame and the last frame's region.
void drawTurnsOf(BoardRig& rig, benchmark::State& state, const QString& id, qint64 first, qint64 second)
{
    qint64 value = first;
    const double cpu = processCpuMs();
    for (auto _ : state) {
        value = value == first ? second : first;
        if (!rig.drawChange([&] { rig.board->setSingleParameter(id, value, 1, false); })) {
            state.SkipWithError("no frame was drawn");
            return;
        }
    }
    state.counters["cpu_ms"] = benchmark::Counter((processCpuMs() - cpu) / static_cast<double>(state.iterations()));
    const QRect drawn = rig.board->engine()->lastDrawnRegion();
    state.counters["region_px"] = drawn.width() * drawn.height();
}

// One knob of the Cendral turned on the four-pedal board of 1280 x 800: the
// frame the turn asks for, from the value set to the frame on screen.
void BM_BoardFrameOfOneKnobTurn(benchmark::State& state)
{
    BoardRig rig;
    if (!rig.showFourPedals(state))
        return;
    std::shared_ptr<Knob3D> knob;
    for (const auto& control : rig.board->pedalList()[1]->controls())
        if (!knob)
            knob = std::dynamic_pointer_cast<Knob3D>(control);
    if (!knob) {
        state.SkipWithError("the Cendral has no knob");
        return;
    }
    const QString id = knob->controlId();
    const qint64 low = knob->minValue();
    const qint64 high = low + (knob->maxValue() - low) / 2;
    drawTurnsOf(rig, state, id, low, high);
}
BENCHMARK(BM_BoardFrameOfOneKnobTurn)->Unit(benchmark::kMillisecond)->UseRealTime();

// The tempo lamp of a Parrow blinking beside an Osmuth and a Cendral JQ on a
// board of 1280 x 800 and on one of the main window's own board size (784 x
// 305 in its first 1314 x 700): the process's CPU for each blink's frame.
void BM_BoardLedBlinkOfParrow(benchmark::State& state)
{
    BoardRig rig(QSize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
    if (!rig.ready) {
        state.SkipWithError("no OpenGL 3.3 device (run with QT_QPA_PLATFORM=xcb on a display)");
        return;
    }
    rig.board->setPresentationStyle(PedalPresentationStyle::allPedals);
    rig.board->reloadData({Pedal3DFactory::createPedal(PedalType3D::Osmuth, 1, {}),
                           Pedal3DFactory::createPedal(PedalType3D::Parrow, 2, {}),
                           Pedal3DFactory::createPedal(PedalType3D::CendralJQ, 3, {})});
    rig.drawFrame();
    const QString id = QStringLiteral("C_LED");
    if (!rig.board->pedalList()[1]->controls().value(id)) {
        state.SkipWithError("the Parrow has no tempo lamp");
        return;
    }
    drawTurnsOf(rig, state, id, 0, 8);
}
BENCHMARK(BM_BoardLedBlinkOfParrow)->Args({1280, 800})->Args({784, 305})->Unit(benchmark::kMillisecond)->UseRealTime();

// The main thread's CPU time in microseconds.
double threadCpuUs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// The first `count` pedals of the idle measurement's eight, the Parrow first.
QList<Pedal3DPtr> pedalsOf(int count)
{
    const PedalType3D types[] = {PedalType3D::Parrow,   PedalType3D::Osmuth,  PedalType3D::CendralJQ,
                                 PedalType3D::ParrowJQ, PedalType3D::Ruvenna, PedalType3D::Tessaly,
                                 PedalType3D::Cendral,  PedalType3D::Dunmarch};
    QList<Pedal3DPtr> pedals;
    for (int i = 0; i < count && i < static_cast<int>(std::size(types)); ++i)
        pedals.append(Pedal3DFactory::createPedal(types[i], i + 1, {}));
    return pedals;
}

// The Parrow's tempo lamp blinking on a board of 1, 3 or 8 pedals at 1280 x
// 800 in the one-pedal view, the Parrow shown: the same lamp draws the same
// pixels whatever the pedals beside it, so what grows with them is the
// engine's work per node. Counters: check_us, the main thread's CPU from the
// blink to the engine's look at what it changed (the commit's cost before
// any drawing); main_ms, the main thread's CPU per blink's frame, where the
// tracking of what changed runs; cpu_ms, the process's; nodes, the scene's.
void BM_BoardLampBlinkAmongPedals(benchmark::State& state)
{
    BoardRig rig;
    if (!rig.ready) {
        state.SkipWithError("no OpenGL 3.3 device (run with QT_QPA_PLATFORM=xcb on a display)");
        return;
    }
    rig.board->setPresentationStyle(PedalPresentationStyle::single);
    rig.board->reloadData(pedalsOf(static_cast<int>(state.range(0))));
    rig.board->selectPedal(0);
    rig.drawFrame();
    const QString id = QStringLiteral("C_LED");
    if (!rig.board->pedalList()[0]->controls().value(id)) {
        state.SkipWithError("the Parrow has no tempo lamp");
        return;
    }
    qint64 value = 0;
    double check = 0;
    const double main = threadCpuUs();
    const double cpu = processCpuMs();
    for (auto _ : state) {
        value = value == 0 ? 8 : 0;
        if (!rig.drawChange([&] {
                const double before = threadCpuUs();
                rig.board->setSingleParameter(id, value, 0, false);
                QCoreApplication::sendPostedEvents(rig.board->metalView());
                check += threadCpuUs() - before;
            })) {
            state.SkipWithError("no frame was drawn");
            return;
        }
    }
    const auto perBlink = [&state](double total) {
        return benchmark::Counter(total / static_cast<double>(state.iterations()));
    };
    state.counters["check_us"] = perBlink(check);
    state.counters["main_ms"] = perBlink((threadCpuUs() - main) / 1e3);
    state.counters["cpu_ms"] = perBlink(processCpuMs() - cpu);
    state.counters["nodes"] = static_cast<double>(rig.board->currentScene()->flatObjects().size());
    const QRect drawn = rig.board->engine()->lastDrawnRegion();
    state.counters["region_px"] = drawn.width() * drawn.height();
}
BENCHMARK(BM_BoardLampBlinkAmongPedals)->Arg(1)->Arg(3)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The lamps of the pedals out of sight blinking in turn on a board of 2, 3
// or 8 pedals at 1280 x 800 in the one-pedal view, the Osmuth shown, as at
// rest in the main window: no frame is drawn, so each blink costs its
// commit's check alone. Counters: check_us, the main thread's CPU from a
// blink to the end of the engine's look at it; lamps, those blinking.
void BM_BoardLampsBlinkOutOfSight(benchmark::State& state)
{
    BoardRig rig;
    if (!rig.ready) {
        state.SkipWithError("no OpenGL 3.3 device (run with QT_QPA_PLATFORM=xcb on a display)");
        return;
    }
    rig.board->setPresentationStyle(PedalPresentationStyle::single);
    rig.board->reloadData(pedalsOf(static_cast<int>(state.range(0))));
    rig.board->selectPedal(1);
    rig.drawFrame();
    // A lamp of each pedal but the Osmuth's.
    std::vector<std::pair<int, QString>> lamps;
    const auto& pedals = rig.board->pedalList();
    for (int i = 0; i < pedals.size(); ++i)
        for (const auto& control : pedals[i]->controls())
            if (i != 1 && std::dynamic_pointer_cast<Led3D>(control)) {
                lamps.emplace_back(i, control->controlId());
                break;
            }
    if (lamps.empty()) {
        state.SkipWithError("no lamp out of sight");
        return;
    }
    const int frames = rig.board->engine()->framesDrawn();
    std::vector<qint64> lit(lamps.size(), 0);
    std::size_t turn = 0;
    const double before = threadCpuUs();
    for (auto _ : state) {
        const auto& [index, id] = lamps[turn];
        lit[turn] = lit[turn] == 0 ? 8 : 0;
        rig.board->setSingleParameter(id, lit[turn], index, false);
        QCoreApplication::sendPostedEvents(rig.board->metalView());
        turn = (turn + 1) % lamps.size();
    }
    state.counters["check_us"] = benchmark::Counter((threadCpuUs() - before) / static_cast<double>(state.iterations()));
    state.counters["lamps"] = static_cast<double>(lamps.size());
    if (rig.board->engine()->framesDrawn() != frames || rig.board->engine()->isUpdatePended())
        state.SkipWithError("a lamp out of sight drew a frame");
}
BENCHMARK(BM_BoardLampsBlinkOutOfSight)->Arg(2)->Arg(3)->Arg(8)->Unit(benchmark::kMicrosecond);

// A frame of the camera's move along the four-pedal board at 1280 x 800, as
// the move to another pedal and scrolling draw them.
void BM_BoardMotionFrameOfFourPedals(benchmark::State& state)
{
    BoardRig rig;
    if (!rig.showFourPedals(state))
        return;
    const float x = rig.board->cameraSettings.xPos;
    bool away = false;
    rig.board->engine()->setMoving(true);
    // The renderer compiles its functions for one sample at the first such frame.
    rig.drawChange([&] {
        rig.board->cameraSettings.xPos = x + 0.01f;
        rig.board->updateValues();
    });
    for (auto _ : state) {
        away = !away;
        if (!rig.drawChange([&] {
                rig.board->cameraSettings.xPos = away ? x - 0.01f : x;
                rig.board->updateValues();
            })) {
            state.SkipWithError("no frame was drawn");
            return;
        }
    }
    rig.board->engine()->setMoving(false);
}
BENCHMARK(BM_BoardMotionFrameOfFourPedals)->Unit(benchmark::kMillisecond)->UseRealTime();

// A frame clock the benchmark ticks itself.
class SteppedFrameClock : public FrameClock {
public:
    bool start(FramePass framePass) override
    {
        pass = std::move(framePass);
        return true;
    }
    void stop() override { pass = nullptr; }
    void tick()
    {
        if (pass)
            pass();
    }

private:
    FramePass pass;
};

// The slowest frame of a move to the next pedal in the one-pedal view of
// the growth table's eight pedals at 1314 x 700 (the window's usual size),
// back and forth between two neighbours, a frame every 1/60 s of the move
// (not the one it stops at, drawn with all its samples):
// the frame that brings a body into sight brings its images back. Beside
// it, the mean of the move's frames (`mean_ms`): aimed at under 33 ms.
void BM_BoardSlowestFrameOfAMoveToTheNextPedal(benchmark::State& state)
{
    BoardRig rig({1314, 700});
    if (!rig.ready) {
        state.SkipWithError("no OpenGL 3.3 device (run with QT_QPA_PLATFORM=xcb on a display)");
        return;
    }
    // The display link's actions run on the main thread through the platform's hook.
    const Platform::ScopedServices services([](PlatformServices& s) { s.mainThread = OSAL::mainThreadHook(); });
    auto made = std::make_unique<SteppedFrameClock>();
    auto* frames = made.get();
    DisplayLinkAnimator::shared().start(std::move(made));
    double clock = 100;
    rig.board->setClock([&clock] { return clock; });
    rig.board->setPresentationStyle(PedalPresentationStyle::single);
    const PedalType3D types[] = {PedalType3D::Osmuth,   PedalType3D::Parrow,  PedalType3D::CendralJQ,
                                 PedalType3D::ParrowJQ, PedalType3D::Ruvenna, PedalType3D::Tessaly,
                                 PedalType3D::Cendral,  PedalType3D::Dunmarch};
    QList<Pedal3DPtr> pedals;
    for (const auto type : types)
        pedals.push_back(Pedal3DFactory::createPedal(type, static_cast<int>(pedals.size()) + 1, {}));
    rig.board->reloadData(pedals);
    rig.drawFrame();
    const auto step = [&](double seconds) {
        clock += seconds;
        return rig.drawChange([&] { frames->tick(); });
    };
    // The renderer compiles its functions for one sample at the first such frame.
    rig.board->selectPedal(1, true);
    while (step(1.0 / 60) && rig.board->engine()->isMoving()) {
    }
    int target = 0;
    double sum = 0;
    long count = 0;
    for (auto _ : state) {
        rig.board->selectPedal(target, true);
        double slowest = 0;
        // Up to the frame it stops at, drawn whole with all its samples: not one of the move's.
        for (;;) {
            const auto began = std::chrono::steady_clock::now();
            if (!step(1.0 / 60)) {
                state.SkipWithError("no frame was drawn");
                return;
            }
            if (!rig.board->engine()->isMoving())
                break;
            const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
            slowest = std::max(slowest, took);
            sum += took;
            ++count;
        }
        state.SetIterationTime(slowest);
        target = 1 - target;
    }
    state.counters["mean_ms"] = 1000 * sum / static_cast<double>(std::max(1L, count));
    DisplayLinkAnimator::shared().start();
}
BENCHMARK(BM_BoardSlowestFrameOfAMoveToTheNextPedal)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

void BM_ReloadFourPedalsWithCachedMeshes(benchmark::State& state)
{
    BoardRig rig;
    if (!rig.ready) {
        state.SkipWithError("no OpenGL 3.3 device (run with QT_QPA_PLATFORM=xcb on a display)");
        return;
    }
    rig.board->reloadData(fourPedals());
    for (auto _ : state) {
        state.PauseTiming();
        const auto pedals = fourPedals();
        state.ResumeTiming();
        rig.board->reloadData(pedals);
    }
}
BENCHMARK(BM_ReloadFourPedalsWithCachedMeshes)->Unit(benchmark::kMillisecond);

void BM_KnobDragStep(benchmark::State& state)
{
    BoardRig rig;
    if (!rig.ready) {
        state.SkipWithError("no OpenGL 3.3 device (run with QT_QPA_PLATFORM=xcb on a display)");
        return;
    }
    rig.board->reloadData({Pedal3DFactory::createPedal(PedalType3D::Halvorn, 1, {})});
    rig.drawFrame();
    const auto knob = rig.board->pedalList()[0]->controls().value(QStringLiteral("Depth"));
    // The knob's projected centre, in the window's points with y up.
    const auto corners = knob->getWorldPoint(*rig.board->currentCamera());
    if (corners.size() != 8) {
        state.SkipWithError("the knob has no mesh");
        return;
    }
    QPointF sum;
    for (const auto& c : corners)
        sum += c;
    const double ratio = rig.board->metalView()->devicePixelRatioF();
    const QPointF centre = sum / 8.0 / ratio;
    rig.board->mouseDown(centre);
    double y = 0;
    for (auto _ : state) {
        y = y >= 100 ? -100 : y + 7;
        rig.board->translation(centre, 0, y);
    }
    rig.board->mouseUp(centre);
    state.counters["reports"] = rig.counting.reports;
}
BENCHMARK(BM_KnobDragStep)->Unit(benchmark::kMicrosecond);

void BM_BuildEightTabledPedalsWithTheirSceneLoad(benchmark::State& state)
{
    ensureApplication();
    G3D::Preferences::resourceRoot = QStringLiteral(ORVEL_3D_RESOURCES_DIR);
    G3D::EngineOutputView view;
    const auto engine = G3D::Graph3D::create(&view);
    if (!engine) {
        state.SkipWithError("no OpenGL 3.3 device (run with QT_QPA_PLATFORM=xcb on a display)");
        return;
    }
    const auto scene = engine->createScene();
    engine->setScene(scene);
    const PedalType3D types[] = {PedalType3D::Cendral,  PedalType3D::ParrowJQ,  PedalType3D::Tessaly,
                                 PedalType3D::Nimbrel,  PedalType3D::Quor,      PedalType3D::Tobb,
                                 PedalType3D::Dunmarch, PedalType3D::Hathervane};
    const auto build = [&] {
        scene->removeAll();
        std::vector<G3D::ShapeObjectPtr> pedals;
        int id = 0;
        for (const PedalType3D type : types)
            pedals.push_back(Pedal3DFactory::createPedal(type, ++id, {}));
        scene->objects = pedals;
        scene->load();
    };
    // The meshes and images are cached by the first build.
    build();
    for (auto _ : state)
        build();
}
BENCHMARK(BM_BuildEightTabledPedalsWithTheirSceneLoad)->Unit(benchmark::kMillisecond);

// The process's resident memory in MiB, from /proc/self/status.
double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// Lets the event loop run for `seconds`.
void runFor(int seconds)
{
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
}

// Resident memory with three pedals on the board, 10 s after they were
// shown, against a bare OpenGL window of the same size and the application's
// surface format (its depth and stencil, no samples), drawn once, kept
// between frames and shown first in the same process (its anchor): run it
// alone, as the first thing the process makes
// (--benchmark_filter=BM_ResidentMemoryWithThreePedalsShown).
void BM_ResidentMemoryWithThreePedalsShown(benchmark::State& state)
{
    ensureApplication();
    double bare = 0;
    double board = 0;
    for (auto _ : state) {
        {
            QOpenGLWidget window;
            QSurfaceFormat format = G3D::GpuDevice::surfaceFormat();
            format.setSamples(0);
            window.setFormat(format);
            window.setUpdateBehavior(QOpenGLWidget::PartialUpdate);
            window.resize(1280, 800);
            window.show();
            window.grabFramebuffer();
            runFor(2);
            bare = residentMiB();
        }
        BoardRig rig;
        if (!rig.ready) {
            state.SkipWithError("no OpenGL 3.3 device (run with QT_QPA_PLATFORM=xcb on a display)");
            return;
        }
        rig.board->reloadData({Pedal3DFactory::createPedal(PedalType3D::Halvorn, 1, {}),
                               Pedal3DFactory::createPedal(PedalType3D::CendralJQ, 2, {}),
                               Pedal3DFactory::createPedal(PedalType3D::ParrowJQ, 3, {})});
        rig.drawFrame();
        runFor(10);
        board = residentMiB();
    }
    state.counters["bare_MiB"] = bare;
    state.counters["board_MiB"] = board;
    state.counters["ratio"] = bare > 0 ? board / bare : 0;
}
BENCHMARK(BM_ResidentMemoryWithThreePedalsShown)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
