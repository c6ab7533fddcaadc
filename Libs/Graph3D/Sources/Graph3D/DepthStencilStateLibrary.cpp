/*
 * Keeps one state object per type in a map, built on the first request with the registered
 * engine's device. A later request is answered from the map alone, so it works even when no engine
 * is registered any more.
 */
#include "Graph3D/DepthStencilStateLibrary.h"

#include "Graph3D/EngineInternal.h"
#include "Graph3D/GpuDevice.h"
#include "Graph3D/Report.h"

#include <map>

namespace G3D {

Less_DepthStencilState::Less_DepthStencilState()
{
    const auto device = EngineInternal::engineDevice();
    if (!device)
        return;
    DepthStencilDescriptor descriptor;
    descriptor.depthCompareFunction = GL_LESS;
    descriptor.depthWriteEnabled = true;
    state_ = device->makeDepthStencilState(descriptor);
}

const GpuDepthStencilState* DepthStencilStateLibrary::getState(DepthStencilStateTypes type)
{
    // Kept for the process; let go when the application object goes.
    static auto& states = *[] {
        // The map is emptied but not deleted, so no static destructor releases GPU states late.
        // Pointers from getState() belong to it and end with that clearing.
        auto* made = new std::map<DepthStencilStateTypes, std::unique_ptr<DepthStencilState>>;
        GpuDevice::onApplicationEnd([made] { made->clear(); });
        return made;
    }();
    if (const auto found = states.find(type); found != states.end())
        return found->second->depthStencilState();
    const auto device = EngineInternal::engineDevice();
    if (!device) {
        report("Depth state initialisation before engine started");
        return nullptr;
    }
    // Less is the only type.
    return states.emplace(type, std::make_unique<Less_DepthStencilState>()).first->second->depthStencilState();
}

} // namespace G3D
