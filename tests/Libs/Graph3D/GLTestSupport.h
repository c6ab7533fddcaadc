#pragma once

// What the 3D library's GL tests share: the one widget application of the
// process, made with shared 3.3 core contexts, and an engine for each test.

#include "Graph3D/GpuDevice.h"
#include "Graph3D/Graph3D.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QOpenGLWidget>

#include <gtest/gtest.h>

#include <memory>

namespace graph3dtest {

// Made by the first test that needs it and kept to the end of the process.
inline void ensureApplication()
{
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
        view = std::make_unique<QOpenGLWidget>();
        engine = G3D::Graph3D::create(view.get());
        ASSERT_TRUE(engine) << "no OpenGL 3.3 device: the GL tests run on a display with GLX (Xvfb and Mesa)";
    }
    void TearDown() override
    {
        engine.reset();
        view.reset();
    }

    std::unique_ptr<QOpenGLWidget> view;
    std::unique_ptr<G3D::Graph3D> engine;
};

// Saves `image` as artifacts/screens/<name>.png of the build tree; true when written.
inline bool saveScreen(const QImage& image, const QString& name)
{
    const QString folder = QStringLiteral(ORVEL_SCREEN_ARTIFACTS_DIR);
    return QDir().mkpath(folder) && image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace graph3dtest
