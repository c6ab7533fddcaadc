#pragma once

#include "Graph3D/GpuTypes.h"

#include <memory>

namespace G3D {

enum class DepthStencilStateTypes : int { Less = 0 };

class DepthStencilState {
public:
    virtual ~DepthStencilState() = default;
    // None when the device made none.
    virtual const GpuDepthStencilState* depthStencilState() const = 0;
};

// Depth test less-than, depth writes on, no stencil.
class Less_DepthStencilState final : public DepthStencilState {
public:
    Less_DepthStencilState();
    const GpuDepthStencilState* depthStencilState() const override { return state_.get(); }

private:
    std::unique_ptr<GpuDepthStencilState> state_;
};

// The depth-stencil states by type, made on first request and kept for the process.
class DepthStencilStateLibrary {
public:
    DepthStencilStateLibrary() = delete;
    // The state of `type`; none when the device made none, or (printing
    // "Depth state initialisation before engine started", keeping nothing)
    // when no engine is registered.
    static const GpuDepthStencilState* getState(DepthStencilStateTypes type);
};

} // namespace G3D
