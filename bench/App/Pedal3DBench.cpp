// The 3D pedal: applying one device state message to a pedal of sixty
// controls (aimed at under 1 ms), and building a Halvorn with its scene
// load, meshes cached: what replacing the pedal list costs (aimed at under
// 20 ms). The second needs OpenGL 3.3: run on a display with
// QT_QPA_PLATFORM=xcb (Xvfb and Mesa do).

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Pedal3DFactory.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Led3D.h"

#include "BenchApplication.h"

#include "Graph3D/EngineOutputView.h"
#include "Graph3D/GpuDevice.h"
#include "Graph3D/Graph3D.h"
#include "Graph3D/Preferences.h"
#include "Graph3D/Scene.h"

#include <benchmark/benchmark.h>

namespace {

// A Halvorn as the factory builds it, with four lamps and their glows more: sixty controls.
Pedal3DPtr sixtyControls()
{
    auto pedal = Pedal3DFactory::createPedal(PedalType3D::Halvorn, 1, {});
    for (int i = 0; i < 4; ++i) {
        const QString id = QStringLiteral("Lamp %1").arg(i);
        auto led = std::make_shared<Led3D>("Halvorn_GreenLamp");
        led->setControlId(id);
        auto glow = std::make_shared<Glow3D>("Glow");
        glow->setControlId(id + QStringLiteral(" GLOW"));
        for (const Control3DPtr& control : {Control3DPtr(led), Control3DPtr(glow)}) {
            pedal->controls()[control->controlId()] = control;
            pedal->addChild(control);
        }
    }
    return pedal;
}

void BM_UpdateCurrentStateOfSixtyControls(benchmark::State& state)
{
    const auto pedal = sixtyControls();
    // One message: a value for every control and a lamp state for every lamp.
    QMap<QString, qint64> message;
    qint64 value = 0;
    for (auto it = pedal->controls().cbegin(); it != pedal->controls().cend(); ++it) {
        message.insert(it.key().toLower(), ++value % 4);
        if (std::dynamic_pointer_cast<Led3D>(it.value()))
            message.insert(it.key().toLower() + QStringLiteral(" led"), value % 11);
    }
    for (auto _ : state) {
        pedal->updateCurrentState(message);
        benchmark::ClobberMemory();
    }
    state.counters["controls"] = static_cast<double>(pedal->controls().size());
}
BENCHMARK(BM_UpdateCurrentStateOfSixtyControls)->Unit(benchmark::kMicrosecond);

// The shared contexts the engine wants, before any application exists.
const bool contextsShared = [] {
    G3D::GpuDevice::prepareApplication();
    return true;
}();

void BM_CreateHalvornWithItsSceneLoad(benchmark::State& state)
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
    // The meshes and images are cached by the first build.
    scene->objects = {Pedal3DFactory::createPedal(PedalType3D::Halvorn, 1305, {})};
    scene->load();
    for (auto _ : state) {
        scene->removeAll();
        scene->objects = {Pedal3DFactory::createPedal(PedalType3D::Halvorn, 1305, {})};
        scene->load();
    }
    benchmark::DoNotOptimize(contextsShared);
}
BENCHMARK(BM_CreateHalvornWithItsSceneLoad)->Unit(benchmark::kMillisecond);

} // namespace
