#include "Graph3D/EngineInternal.h"

#include "Graph3D/Graph3D.h"

namespace G3D {

namespace {

Graph3D* registeredEngine = nullptr;
float nextObjectId = 1.0f;

} // namespace

void EngineInternal::setEnvironment(Graph3D* engine) { registeredEngine = engine; }

Graph3D* EngineInternal::EngineEnv() { return registeredEngine; }

std::shared_ptr<GpuDevice> EngineInternal::engineDevice()
{
    return registeredEngine ? registeredEngine->device() : nullptr;
}

void EngineInternal::removeEnvironment(const Graph3D* engine)
{
    if (registeredEngine == engine)
        registeredEngine = nullptr;
}

float EngineInternal::getObjetID()
{
    const float id = nextObjectId;
    nextObjectId += 1.0f;
    return id;
}

} // namespace G3D
