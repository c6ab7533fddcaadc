// The 3D library's costs on Mesa's software renderer: one frame of a full
// board, importing a large model, and a paint with nothing committed.
// Runs on a display (Xvfb with LIBGL_ALWAYS_SOFTWARE=1 does).

#include "../../tests/Libs/Graph3D/ObjShapes.h"

#include "Graph3D/Camera.h"
#include "Graph3D/EngineOutputView.h"
#include "Graph3D/GpuDevice.h"
#include "Graph3D/Graph3D.h"
#include "Graph3D/Mesh.h"
#include "Graph3D/Preferences.h"
#include "Graph3D/Scene.h"
#include "Graph3D/ShapeObject.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QOpenGLFunctions_3_3_Core>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace G3D;

namespace {

// A shown view with its engine and a filled scene. The engine stays null when no device can be
// made, and the scene is then null too, so callers test the engine before they draw.
struct Board {
    Board(int width, int height)
    {
        view.resize(width, height);
        view.show();
        engine = Graph3D::create(&view);
        if (!engine)
            return;
        scene = engine->createScene();
        auto camera = std::make_shared<Camera>();
        camera->setPosition({0, 0, -400});
        camera->setScreenSize(QSizeF(width, height));
        scene->cameras = {camera};
        scene->setCamera(0);
        // 200 label planes of the generator's mesh, 20 by 10, each with its text.
        for (int i = 0; i < 200; ++i) {
            auto node = std::make_shared<ShapeObject>(ShapeObject::AltLabelModel);
            // Columns run from -228 to 228 and rows from -108 to 108, centred on the origin: i =
            // 21 is column 1, row 1, at (-204, -84). The row needs the integer division i / 20.
            node->setPosition({(i % 20 - 9.5f) * 24, (i / 20 - 4.5f) * 24, 0});
            // Half of pi: a quarter turn about the x axis.
            node->setRotation({1.5707964f, 0, 0});
            // The number makes each text different, so no two labels can share one.
            node->setAltLabelText("KNOB " + std::to_string(i));
            scene->objects.push_back(node);
        }
        engine->setScene(scene);
        engine->start();
    }

    // One whole frame, finished and read back into the view's image.
    void frame()
    {
        // draw() alone paints nothing new when no change is pending, which BM_PaintWithoutCommit
        // checks; this call makes the whole frame due again.
        engine->redrawAll();
        engine->draw();
    }

    // Declared before the engine, which is given its address, so that the view is destroyed after
    // it.
    EngineOutputView view;
    std::unique_ptr<Graph3D> engine;
    std::shared_ptr<Scene> scene;
};

void BM_FrameOf200ShapeObjects(benchmark::State& state)
{
    Board board(1280, 800);
    if (!board.engine) {
        state.SkipWithError("no OpenGL 3.3 device");
        return;
    }
    board.frame(); // the labels' first upload
    for (auto _ : state)
        board.frame();
    // The engine's running total, the untimed first frame included.
    state.counters["frames"] = board.engine->framesDrawn();
}
BENCHMARK(BM_FrameOf200ShapeObjects)->Unit(benchmark::kMillisecond);

void BM_PaintWithoutCommit(benchmark::State& state)
{
    Board board(320, 200);
    if (!board.engine) {
        state.SkipWithError("no OpenGL 3.3 device");
        return;
    }
    board.frame();
    // The count after the first frame is the reference: if a timed draw() raises it, the result is
    // thrown out as an error, since it would measure real frames.
    const int drawn = board.engine->framesDrawn();
    for (auto _ : state)
        board.engine->draw();
    if (board.engine->framesDrawn() != drawn)
        state.SkipWithError("a paint without commit drew");
}
BENCHMARK(BM_PaintWithoutCommit);

void BM_ImportA20000TriangleModel(benchmark::State& state)
{
    EngineOutputView view;
    auto engine = Graph3D::create(&view);
    if (!engine) {
        state.SkipWithError("no OpenGL 3.3 device");
        return;
    }
    // A sphere of 100 rings of 100 quads: 20,000 triangles.
    const QString meshes = Preferences::resourceFolder() + QStringLiteral("/meshes/");
    QFile obj(meshes + "bench-sphere.obj");
    QFile mtl(meshes + "bench-sphere.mtl");
    if (!obj.open(QIODevice::WriteOnly) || !mtl.open(QIODevice::WriteOnly)) {
        state.SkipWithError("cannot write the model");
        return;
    }
    // The material file and the name "grey" given here must match the file opened above and the
    // newmtl line below.
    obj.write(graph3dtest::sphereObj("bench-sphere.mtl", "grey", 100, 100));
    mtl.write("newmtl grey\nKd 0.5 0.5 0.5\n");
    // Both files are closed before the first import, so that no bytes are left in the write
    // buffers.
    obj.close();
    mtl.close();
    for (auto _ : state) {
        auto mesh = MeshLibrary::shared().getMesh("bench-sphere");
        benchmark::DoNotOptimize(mesh);
        // Without this the next pass could get the mesh already held by the library, and the loop
        // would time a look-up instead of an import.
        MeshLibrary::shared().unloadMesh("bench-sphere");
    }
}
BENCHMARK(BM_ImportA20000TriangleModel)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Stays ahead of the QApplication, since Qt takes some OpenGL settings only before that object
    // exists.
    GpuDevice::prepareApplication();
    QApplication application(argc, argv);
    // The generated resources, with room for the benchmark's own model.
    QTemporaryDir folder;
    const QDir generated(QStringLiteral(ORVEL_3D_RESOURCES_DIR));
    for (const char* kind : {"meshes", "textures"}) {
        // QFile::copy creates no folders, so the target must exist first.
        QDir().mkpath(folder.path() + "/" + kind);
        for (const QString& file : QDir(generated.filePath(kind)).entryList(QDir::Files))
            QFile::copy(generated.filePath(QString(kind) + "/" + file), folder.path() + "/" + kind + "/" + file);
    }
    // Set before the benchmarks run, as they load from and write to this folder. It is removed
    // with the QTemporaryDir at the end of main.
    Preferences::resourceRoot = folder.path();
    // QApplication has already taken Qt's own options out of argv, so the benchmark library sees
    // what is left.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
