#include "Graph3D/Graph3D.h"

#include "Graph3D/EngineInternal.h"
#include "Graph3D/GpuDevice.h"
#include "Graph3D/Report.h"

namespace G3D {

Graph3D::Graph3D(QOpenGLWidget* output, Config config) : output_(output), config_(std::move(config)) {}

std::unique_ptr<Graph3D> Graph3D::create(QOpenGLWidget* output, Config config)
{
    std::unique_ptr<Graph3D> engine(new Graph3D(output, std::move(config)));

    std::string error;
    engine->device_ = GpuDevice::createSystemDefaultDevice(&error);
    if (!engine->device_) {
        report("ERROR::CREATE::DEVICE::__::" + error);
        return nullptr;
    }

    try {
        engine->shaderLibrary_ = std::make_unique<ShaderLibrary>(*engine->device_, engine->config_.shaderPrefix);
    } catch (const ShaderLibraryError& failure) {
        report(failure.what());
        return nullptr;
    }

    EngineInternal::setEnvironment(engine.get());
    return engine;
}

std::unique_ptr<Graph3D> Graph3D::create(QOpenGLWidget* output)
{
    return create(output, Config());
}

Graph3D::~Graph3D()
{
    EngineInternal::removeEnvironment(this);
}

} // namespace G3D
