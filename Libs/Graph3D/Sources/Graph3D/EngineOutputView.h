#pragma once

#include <QOpenGLWidget>

namespace G3D {

class Graph3D;

// The view an engine draws into: an OpenGL 3.3 core widget with one sample
// and a 24-bit depth buffer whose last frame stays until the engine draws
// over it (the engine's 4-sample frames are resolved into it). Paints and size changes go to its engine; a press is
// left to the parent, moves and releases stop here.
class EngineOutputView : public QOpenGLWidget {
public:
    explicit EngineOutputView(QWidget* parent = nullptr);
    ~EngineOutputView() override;

    // The surface format every view has: GpuDevice::surfaceFormat() with no
    // samples of its own and a 24-bit depth buffer.
    static QSurfaceFormat viewFormat();

    Graph3D* engine() const { return engine_; }
    void setEngine(Graph3D* engine) { engine_ = engine; }

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Graph3D* engine_ = nullptr;
};

} // namespace G3D
