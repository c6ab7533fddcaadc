// The reference for the application's resident memory: a Qt Widgets window
// holding one QOpenGLWidget with the surface format the application asks for,
// which clears itself and does nothing else. It prints "shown" once its first
// frame is drawn. `bare-gl-window WIDTH HEIGHT` gives it the application
// window's size.

#include <QApplication>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QSurfaceFormat>

#include <cstdio>
#include <cstdlib>

namespace {

class ClearedView : public QOpenGLWidget, protected QOpenGLFunctions {
protected:
    void initializeGL() override { initializeOpenGLFunctions(); }
    void paintGL() override
    {
        glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (!announced) {
            announced = true;
            std::printf("shown\n");
            std::fflush(stdout);
        }
    }

private:
    bool announced = false;
};

} // namespace

int main(int argc, char* argv[])
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QSurfaceFormat::setDefaultFormat(format);
    QApplication app(argc, argv);
    const int width = argc > 2 ? std::atoi(argv[1]) : 1280;
    const int height = argc > 2 ? std::atoi(argv[2]) : 800;
    ClearedView view;
    view.resize(width > 0 ? width : 1280, height > 0 ? height : 800);
    view.show();
    return app.exec();
}
