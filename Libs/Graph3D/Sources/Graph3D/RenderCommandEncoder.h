#pragma once

#include "Graph3D/Constants.h"
#include "Graph3D/GpuTexture.h"
#include "Graph3D/GpuTypes.h"
#include "Graph3D/Material.h"

#include <QOpenGLBuffer>

#include <array>
#include <cstddef>

namespace G3D {

// Which triangles a draw leaves out: none, or those turned away from the
// camera (a triangle's front is the side its corners run counter-clockwise).
enum class CullMode { None, Back };

// The commands of one render pass, given to the GL context current while it
// lives (a view's during its paint). It owns a vertex array of that context
// for the pass. Constants go to their blocks' buffers, textures to their
// units; draws take the vertex layout of the pipeline state set last.
// Derived encoders may watch the commands (tests record the draws). Main thread only.
class RenderCommandEncoder {
public:
    RenderCommandEncoder();
    virtual ~RenderCommandEncoder();
    RenderCommandEncoder(const RenderCommandEncoder&) = delete;
    RenderCommandEncoder& operator=(const RenderCommandEncoder&) = delete;

    virtual void setSceneConstants(const SceneConstants& constants);
    virtual void setLightConstants(const LightConstants& constants);
    virtual void setModelConstants(const ModelConstants& constants);
    virtual void setMaterial(const Material& material);
    virtual void setArcConstants(const ArcConstants& constants);
    // Binds `texture` at `unit`, or unbinds the unit when it is none.
    virtual void setFragmentTexture(const GpuTexture* texture, int unit);
    virtual void setFragmentSamplerState(const GpuSamplerState* sampler, int unit);
    virtual void setRenderPipelineState(const GpuRenderPipelineState* state);
    virtual void setDepthStencilState(const GpuDepthStencilState* state);
    virtual void setTriangleFillMode(GLenum mode);
    virtual void setCullMode(CullMode mode);
    // The vertex buffer of buffer index 0.
    virtual void setVertexBuffer(const QOpenGLBuffer* buffer);
    virtual void drawPrimitives(GLenum primitive, GLint vertexStart, GLsizei vertexCount, GLsizei instanceCount);
    virtual void drawIndexedPrimitives(GLenum primitive, GLsizei indexCount, GLenum indexType,
                                       const QOpenGLBuffer& indexBuffer, std::size_t indexBufferOffset,
                                       GLsizei instanceCount);
    // Ends the pass: units, program and vertex array are let go, culling is off.
    virtual void endEncoding();

    // Draw commands issued so far.
    int drawCount() const { return drawCount_; }

private:
    // Points the vertex array at the buffer with the current state's layout; false when it cannot draw.
    bool prepareDraw();

    GLuint vertexArray_ = 0;
    const QOpenGLBuffer* vertexBuffer_ = nullptr;
    const GpuRenderPipelineState* pipeline_ = nullptr;
    bool layoutCurrent_ = false;
    std::array<GLenum, 8> boundTargets_{};
    CullMode cullMode_ = CullMode::None;
    int drawCount_ = 0;
    bool ended_ = false;
};

} // namespace G3D
