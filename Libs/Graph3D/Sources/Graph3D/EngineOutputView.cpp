#include "Graph3D/EngineOutputView.h"

#include "Graph3D/GpuDevice.h"
#include "Graph3D/Graph3D.h"

#include <QMouseEvent>

namespace G3D {

QSurfaceFormat EngineOutputView::viewFormat()
{
    QSurfaceFormat format = GpuDevice::surfaceFormat();
    // The engine draws with its samples into a framebuffer of its own and
    // resolves only the pixels that changed into the view's.
    format.setSamples(0);
    format.setDepthBufferSize(24);
    return format;
}

EngineOutputView::EngineOutputView(QWidget* parent) : QOpenGLWidget(parent)
{
    setFormat(viewFormat());
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
}

EngineOutputView::~EngineOutputView()
{
    if (engine_)
        engine_->outputGone(this);
}

void EngineOutputView::initializeGL()
{
    if (engine_)
        engine_->outputReset();
}

void EngineOutputView::resizeGL(int, int)
{
    if (engine_)
        engine_->drawableSizeWillChange(QSizeF(size()) * devicePixelRatioF());
}

void EngineOutputView::paintGL()
{
    if (engine_)
        engine_->draw();
}

void EngineOutputView::mousePressEvent(QMouseEvent* event) { event->ignore(); }

void EngineOutputView::mouseMoveEvent(QMouseEvent* event) { event->accept(); }

void EngineOutputView::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

} // namespace G3D
