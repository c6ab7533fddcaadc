#pragma once

#include "Graph3D/GpuTypes.h"
#include "Graph3D/Material.h"

#include <map>
#include <memory>

namespace G3D {

// The eleven pipeline states; the value is the table key.
enum class RenderPipelineStateTypes : int {
    Basic = 0,
    Instanced,
    SkySphere,
    DepthPedal,
    DepthAll,
    HardShadow,
    Texture,
    HorizontalBlur,
    VerticalBlur,
    NinePatch,
    CircleProgressBar,
};
constexpr int RenderPipelineStateTypeCount = 11;

// One pipeline state, built from its descriptor with the registered
// engine's device. When the device rejects the descriptor the object keeps
// no state and prints "ERROR::CREATE::RENDER_PIPELINE_STATE::__::" with the
// reason.
class RenderPipelineState {
public:
    explicit RenderPipelineState(RenderPipelineDescriptor renderPipelineDescriptor);
    virtual ~RenderPipelineState();
    RenderPipelineState(const RenderPipelineState&) = delete;
    RenderPipelineState& operator=(const RenderPipelineState&) = delete;

    // None when the device rejected the descriptor.
    const GpuRenderPipelineState* renderPipelineState() const { return renderPipelineState_.get(); }
    const RenderPipelineDescriptor& descriptor() const { return descriptor_; }

    // How many pipeline states this process has built.
    static int builtCount();

private:
    RenderPipelineDescriptor descriptor_;
    std::unique_ptr<GpuRenderPipelineState> renderPipelineState_;
};

// Each type's state, its descriptor filled as its type requires.
class Basic_RenderPipelineState final : public RenderPipelineState {
public:
    Basic_RenderPipelineState();
};
class Instanced_RenderPipelineState final : public RenderPipelineState {
public:
    Instanced_RenderPipelineState();
};
// Names no functions: the device rejects it.
class SkySphere_RenderPipelineState final : public RenderPipelineState {
public:
    SkySphere_RenderPipelineState();
};
class DepthPedal_RenderPipelineState final : public RenderPipelineState {
public:
    DepthPedal_RenderPipelineState();
};
class DepthAll_RenderPipelineState final : public RenderPipelineState {
public:
    DepthAll_RenderPipelineState();
};
class HardShadow_RenderPipelineState final : public RenderPipelineState {
public:
    HardShadow_RenderPipelineState();
};
class Texture_RenderPipelineState final : public RenderPipelineState {
public:
    Texture_RenderPipelineState();
};
class HorizontalBlur_RenderPipelineState final : public RenderPipelineState {
public:
    HorizontalBlur_RenderPipelineState();
};
class VerticalBlur_RenderPipelineState final : public RenderPipelineState {
public:
    VerticalBlur_RenderPipelineState();
};
class NinePatch_RenderPipelineState final : public RenderPipelineState {
public:
    NinePatch_RenderPipelineState();
};
class CircleProgressBar_RenderPipelineState final : public RenderPipelineState {
public:
    CircleProgressBar_RenderPipelineState();
};

// The pipeline states by type, each built on its first request and kept for
// the process; a rejected one stays in the table and is not built again.
// Main thread only.
class RenderPipelineStateLibrary {
public:
    RenderPipelineStateLibrary() = delete;
    // The state of `type`; none when the device rejected it, or (printing
    // "Render pipline init before engine started", keeping nothing) when no
    // engine is registered.
    static const GpuRenderPipelineState* getState(RenderPipelineStateTypes type);
    // The state of `type` for drawing with `material`: for a type whose
    // fragment function reads a material, the same state with that function
    // made for the material's flags (it draws what getState(type) draws, with
    // the branches those flags turn off left out), built on first request and
    // kept with the others; otherwise, or when it cannot be built, getState(type).
    // The general state of `type` is not built for a variant.
    static const GpuRenderPipelineState* getState(RenderPipelineStateTypes type, const Material& material);
    // How many states this process has built for materials' flags.
    static int variantsBuilt();
};

} // namespace G3D
