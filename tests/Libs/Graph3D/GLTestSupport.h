#pragma once

// What the 3D library's GL tests share: the one widget application of the
// process, made with shared 3.3 core contexts, the resources the library
// loads, and an engine for each test.

#include "ObjShapes.h"

#include "Graph3D/EngineOutputView.h"
#include "Graph3D/GpuDevice.h"
#include "Graph3D/Graph3D.h"
#include "Graph3D/Preferences.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace graph3dtest {

inline void copyTree(const QString& from, const QString& to)
{
    QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::remove(target);
        QFile::copy(file, target);
    }
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// One folder for the process: the generated resources, the fixtures and the
// shapes below. Tests may add files of their own.
inline QString testResources()
{
    static QTemporaryDir folder;
    static const bool filled = [] {
        copyTree(QStringLiteral(ORVEL_3D_RESOURCES_DIR), folder.path());
        copyTree(QStringLiteral(ORVEL_GRAPH3D_FIXTURES_DIR), folder.path());
        const QString meshes = folder.path() + QStringLiteral("/meshes/");
        writeFile(meshes + "shapes.mtl", "newmtl grey\nKd 0.5 0.5 0.5\nPr 0.6\nPm 0\n");
        writeFile(meshes + "cube.obj", cubeObj("shapes.mtl", "grey"));
        writeFile(meshes + "sphere.obj", sphereObj("shapes.mtl", "grey"));
        // The fixtures' material textures, one colour each.
        const struct {
            const char* file;
            QColor colour;
        } textures[] = {{"tex/base.png", QColor(0, 200, 0)},
                        {"tex/metal.png", QColor(255, 0, 0)},
                        {"tex/glow.png", QColor(0, 0, 255)},
                        {"tex/normal.png", QColor(128, 128, 255)}};
        QDir().mkpath(meshes + "tex");
        for (const auto& texture : textures) {
            QImage image(8, 8, QImage::Format_RGBA8888);
            image.fill(texture.colour);
            image.save(meshes + texture.file);
        }
        return true;
    }();
    (void)filled;
    return folder.path();
}

// Made by the first test that needs it and kept to the end of the process.
inline void ensureApplication()
{
    G3D::Preferences::resourceRoot = testResources();
    if (QCoreApplication::instance())
        return;
    G3D::GpuDevice::prepareApplication();
    static int argc = 1;
    static char name[] = "graph3d_gl_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

// A test with an engine drawing into a view that is never shown.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        view = std::make_unique<G3D::EngineOutputView>();
        engine = G3D::Graph3D::create(view.get());
        ASSERT_TRUE(engine) << "no OpenGL 3.3 device: the GL tests run on a display with GLX (Xvfb and Mesa)";
    }
    void TearDown() override
    {
        engine.reset();
        view.reset();
    }

    std::unique_ptr<G3D::EngineOutputView> view;
    std::unique_ptr<G3D::Graph3D> engine;
};

// Saves `image` as artifacts/screens/<name>.png of the build tree; true when written.
inline bool saveScreen(const QImage& image, const QString& name)
{
    const QString folder = QStringLiteral(ORVEL_SCREEN_ARTIFACTS_DIR);
    return QDir().mkpath(folder) && image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace graph3dtest
