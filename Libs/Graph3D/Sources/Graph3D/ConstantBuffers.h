#pragma once

#include "Graph3D/Constants.h"
#include "Graph3D/Material.h"
#include "Graph3D/ShaderBindings.h"

#include <cstddef>

namespace G3D {

// The constants of a draw travel in one uniform buffer per record kind, at
// that kind's binding point (ShaderBindings.h). The buffers are made once,
// with the registered engine's device, and each `set` copies one record into
// its buffer: a frame allocates nothing. `set` binds the buffer at its point
// in the current context (a view's during its paint, else the device's).
// Main thread only.
class ConstantBuffers {
public:
    ConstantBuffers() = delete;

    // False when no engine is registered or no buffer could be made.
    static bool set(const SceneConstants& constants);
    static bool set(const ModelConstants& constants);
    static bool set(const LightConstants& constants);
    static bool set(const Material& material);
    static bool set(const ArcConstants& constants);

    // The buffer's bytes, as the GPU holds them.
    static constexpr std::size_t capacity(ConstantBlock block)
    {
        switch (block) {
        case ConstantBlock::Scene:
            return sizeof(SceneConstants);
        case ConstantBlock::Model:
            return sizeof(ModelConstants);
        case ConstantBlock::Light:
            return sizeof(LightConstants);
        case ConstantBlock::Material:
            return sizeof(Material);
        case ConstantBlock::Arc:
            return sizeof(ArcConstants);
        }
        return 0;
    }

private:
    static bool set(ConstantBlock block, const void* bytes, std::size_t length);
};

} // namespace G3D
