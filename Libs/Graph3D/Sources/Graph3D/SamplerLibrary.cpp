/*
 * Makes samplers on demand and shares one per type through a map. A request looks in the map
 * first, then checks for an engine device, then builds the sampler, whose constructor asks for the
 * device again through make(). The map itself is never freed, only emptied when the application
 * ends, so the pointers handed out hold until then.
 */
#include "Graph3D/SamplerLibrary.h"

#include "Graph3D/EngineInternal.h"
#include "Graph3D/GpuDevice.h"
#include "Graph3D/Report.h"

#include <map>

namespace G3D {

namespace {

std::unique_ptr<GpuSamplerState> make(const SamplerDescriptor& descriptor)
{
    const auto device = EngineInternal::engineDevice();
    if (!device)
        return nullptr;
    return device->makeSamplerState(descriptor);
}

} // namespace

SamplerStateLinear::SamplerStateLinear()
{
    SamplerDescriptor descriptor;
    descriptor.label = name_;
    descriptor.minFilter = GL_LINEAR;
    descriptor.magFilter = GL_LINEAR;
    descriptor.mipFilter = GL_LINEAR;
    descriptor.lodMinClamp = 0;
    state_ = make(descriptor);
}

SamplerStateCube::SamplerStateCube()
{
    SamplerDescriptor descriptor;
    descriptor.label = name_;
    descriptor.minFilter = GL_LINEAR;
    descriptor.magFilter = GL_LINEAR;
    state_ = make(descriptor);
}

const SamplerState* SamplerLibrary::samplerState(SamplerType vertexType)
{
    // Kept for the process; let go when the application object goes.
    static auto& samplers = *[] {
        auto* made = new std::map<SamplerType, std::unique_ptr<SamplerState>>;
        GpuDevice::onApplicationEnd([made] { made->clear(); });
        return made;
    }();
    if (const auto found = samplers.find(vertexType); found != samplers.end())
        return found->second.get();
    const auto device = EngineInternal::engineDevice();
    // Checked before anything is stored, so a request made too early is tried afresh next time. A
    // sampler whose device made no state is stored all the same, and its samplerState() stays
    // null.
    if (!device) {
        report("Sampler loading before engine started");
        return nullptr;
    }
    std::unique_ptr<SamplerState> sampler;
    if (vertexType == SamplerType::cube)
        sampler = std::make_unique<SamplerStateCube>();
    else
        sampler = std::make_unique<SamplerStateLinear>();
    return samplers.emplace(vertexType, std::move(sampler)).first->second.get();
}

} // namespace G3D
