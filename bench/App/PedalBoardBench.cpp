// The pedal board: one frame of four pedals (Halvorn, Cendral, Quor, Parrow
// JQ) at 1280 x 800 (aimed at under 16.7 ms, sixty frames a second), replacing
// the pedal list by those four with their meshes cached, one knob drag step
// (value, report, commit), and building the eight pedals of the Cendral,
// Parrow JQ, Tessaly, Nimbrel, Quor, Tobb, Dunmarch and Hathervane tables in
// one list with their scene load (aimed at under 100 ms). They need OpenGL
// 3.3: run on a display with QT_QPA_PLATFORM=xcb (Xvfb and Mesa do).

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Pedal3DFactory.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Knob3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/PedalBoard/PedalBoard3D.h"
#include "UI/Common/GestureView.h"

#include "BenchApplication.h"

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
    BoardRig()
    {
        G3D::Preferences::resourceRoot = QStringLiteral(ORVEL_3D_RESOURCES_DIR);
        window.resize(1280, 800);
        board = new PedalBoard3D(&window);
        board->setGeometry(0, 0, 1280, 800);
        gesture = new GestureView(&window);
        gesture->setGeometry(0, 0, 1280, 800);
        board->setDelegate(&counting);
        board->setupViewPort(gesture);
        window.show();
        ready = board->preareToWork3D();
        if (ready) {
            board->updateLayout();
            board->updateCameraViewPort();
        }
    }

    // Draws the committed frame and waits until it is on screen.
    bool drawFrame()
    {
        QEventLoop loop;
        bool swapped = false;
        const auto connection = QObject::connect(board->metalView(), &QOpenGLWidget::frameSwapped, [&] {
            swapped = true;
            loop.quit();
        });
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        board->engine()->commit();
        board->metalView()->update();
        loop.exec();
        QObject::disconnect(connection);
        return swapped;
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

    QWidget window;
    PedalBoard3D* board = nullptr;
    GestureView* gesture = nullptr;
    Counting counting;
    bool ready = false;
};

void BM_BoardFrameOfFourPedals(benchmark::State& state)
{
    BoardRig rig;
    if (!rig.ready) {
        state.SkipWithError("no OpenGL 3.3 device (run with QT_QPA_PLATFORM=xcb on a display)");
        return;
    }
    rig.board->setPresentationStyle(PedalPresentationStyle::allPedals);
    rig.board->reloadData(fourPedals());
    rig.drawFrame();
    for (auto _ : state)
        if (!rig.drawFrame()) {
            state.SkipWithError("no frame was drawn");
            return;
        }
    benchmark::DoNotOptimize(contextsShared);
}
BENCHMARK(BM_BoardFrameOfFourPedals)->Unit(benchmark::kMillisecond)->UseRealTime();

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
// shown, against a bare OpenGL window of the same size and the same surface
// format as the board's view (4 samples, its depth and stencil), drawn once
// with the view's update behaviour and shown first in the same process (its
// anchor): run it alone, as the first thing the process makes
// (--benchmark_filter=BM_ResidentMemoryWithThreePedalsShown).
void BM_ResidentMemoryWithThreePedalsShown(benchmark::State& state)
{
    ensureApplication();
    double bare = 0;
    double board = 0;
    for (auto _ : state) {
        {
            QOpenGLWidget window;
            window.setFormat(G3D::EngineOutputView::viewFormat());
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
