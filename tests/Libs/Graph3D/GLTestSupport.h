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

#include <link.h>
#include <dlfcn.h>

#include <cstring>
#include <memory>

namespace graph3dtest {

// Keeps Mesa's libraries loaded to the end of the process. A test that
// destroys its application closes the display, and Mesa then unloads its
// driver: the leak checker could no longer name the library of what Mesa
// leaves behind, and its suppressions name Mesa's libraries.
inline void keepMesaLoaded()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* path = info->dlpi_name;
            if (path && (std::strstr(path, "_dri.so") || std::strstr(path, "mesa") || std::strstr(path, "LLVM") ||
                         std::strstr(path, "glapi")))
                dlopen(path, RTLD_NOW | RTLD_NOLOAD);
            return 0;
        },
        nullptr);
}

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
