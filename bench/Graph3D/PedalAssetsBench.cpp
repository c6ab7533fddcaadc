// The pedals' generated resources: loading every mesh and image into the
// libraries (what opening the 3D panel with every model costs; aimed at
// under 500 ms), and one run of the generator (its share of the build).

#include "Graph3D/EngineOutputView.h"
#include "Graph3D/Graph3D.h"
#include "Graph3D/Mesh.h"
#include "Graph3D/Preferences.h"
#include "Graph3D/ResourceLoading.h"
#include "Graph3D/Texture.h"
#include "Graph3D/Util/Workers.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace G3D;

namespace {

QStringList baseNames(const QString& kind, const QString& pattern)
{
    QStringList names;
    for (const QFileInfo& file : QDir(Preferences::resourceFolder() + QLatin1Char('/') + kind)
                                     .entryInfoList({pattern}, QDir::Files, QDir::Name))
        names << file.completeBaseName();
    return names;
}

void BM_LoadEveryPedalMeshAndImage(benchmark::State& state)
{
    EngineOutputView view;
    auto engine = Graph3D::create(&view);
    if (!engine) {
        state.SkipWithError("no OpenGL 3.3 device");
        return;
    }
    const QStringList meshes = baseNames(QStringLiteral("meshes"), QStringLiteral("*.obj"));
    const QStringList textures = baseNames(QStringLiteral("textures"), QStringLiteral("*.png"));
    std::vector<std::string> meshNames, textureNames;
    for (const QString& name : meshes)
        meshNames.push_back(name.toStdString());
    for (const QString& name : textures)
        textureNames.push_back(name.toStdString());
    for (auto _ : state) {
        // As a scene loads them: in one batch, on the cores the process may use.
        loadResources(meshNames, textureNames);
        for (const auto& name : meshNames)
            if (!MeshLibrary::shared().isCached(name))
                state.SkipWithError("a mesh did not load");
        state.PauseTiming();
        for (const QString& name : meshes)
            MeshLibrary::shared().unloadMesh(name.toStdString());
        for (const QString& name : textures)
            TextureLibrary::shared().unloadTexture(name.toStdString());
        state.ResumeTiming();
    }
    state.counters["meshes"] = meshes.size();
    state.counters["images"] = textures.size();
    state.counters["workers"] = usableCores();
}
BENCHMARK(BM_LoadEveryPedalMeshAndImage)->Unit(benchmark::kMillisecond);

void BM_RunTheGenerator(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir folder;
        QProcess run;
        run.start(QStringLiteral(ORVEL_ASSETS3D), {folder.path()});
        if (!run.waitForFinished(300000) || run.exitCode() != 0) {
            state.SkipWithError("the generator failed");
            return;
        }
    }
}
BENCHMARK(BM_RunTheGenerator)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
