/*
 * Holds the registered engine as a plain pointer and its device weakly; node ids count on
 * independently.
 */
#include "Graph3D/EngineInternal.h"

namespace G3D {

namespace {

Graph3D* registeredEngine = nullptr;
std::weak_ptr<GpuDevice> registeredDevice;
float nextObjectId = 1.0f;

} // namespace

void EngineInternal::setEnvironment(Graph3D* engine, const std::shared_ptr<GpuDevice>& device)
{
    registeredEngine = engine;
    registeredDevice = device;
}

Graph3D* EngineInternal::EngineEnv() { return registeredEngine; }

std::shared_ptr<GpuDevice> EngineInternal::engineDevice()
{
    // Null also when the engine is still registered but its device's last owner has let go.
    return registeredEngine ? registeredDevice.lock() : nullptr;
}

void EngineInternal::removeEnvironment(const Graph3D* engine)
{
    // An engine already replaced must not clear its successor's entry.
    if (registeredEngine == engine) {
        registeredEngine = nullptr;
        registeredDevice.reset();
    }
}

float EngineInternal::getObjetID()
{
    const float id = nextObjectId;
    nextObjectId += 1.0f;
    return id;
}

} // namespace G3D
