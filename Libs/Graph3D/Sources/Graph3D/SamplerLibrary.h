#pragma once

#include "Graph3D/GpuTypes.h"

#include <memory>
#include <string>

namespace G3D {

enum class SamplerType : int { basic = 0, cube = 1 };

// A sampler by name; samplerState() is none when the device made none.
class SamplerState {
public:
    virtual ~SamplerState() = default;
    virtual const std::string& name() const = 0;
    virtual const GpuSamplerState* samplerState() const = 0;
};

// "Linear Sampler State": linear filters and mipmaps, from level 0.
class SamplerStateLinear final : public SamplerState {
public:
    SamplerStateLinear();
    const std::string& name() const override { return name_; }
    const GpuSamplerState* samplerState() const override { return state_.get(); }

private:
    std::string name_ = "Linear Sampler State";
    std::unique_ptr<GpuSamplerState> state_;
};

// "Cube Sampler State": linear filters, no mipmapping; for the environment cube.
class SamplerStateCube final : public SamplerState {
public:
    SamplerStateCube();
    const std::string& name() const override { return name_; }
    const GpuSamplerState* samplerState() const override { return state_.get(); }

private:
    std::string name_ = "Cube Sampler State";
    std::unique_ptr<GpuSamplerState> state_;
};

// The samplers by type, each made on its first request and kept for the process.
class SamplerLibrary {
public:
    SamplerLibrary() = delete;
    // The sampler of `vertexType`; none (printing "Sampler loading before
    // engine started", keeping nothing) when no engine is registered.
    static const SamplerState* samplerState(SamplerType vertexType);
};

} // namespace G3D
