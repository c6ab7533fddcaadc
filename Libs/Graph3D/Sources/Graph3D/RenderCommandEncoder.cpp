/*
 * Turns the commands of a pass into OpenGL calls, keeping just enough state to skip repeated work
 * and to undo it at the end. The pipeline state and vertex buffer are remembered when set, and the
 * next draw writes their layout into the pass's vertex array through prepareDraw, so the two may
 * be set in either order. Constants go straight to ConstantBuffers. Once endEncoding has given
 * back the vertex array, draws are still counted but draw nothing.
 */
#include "Graph3D/RenderCommandEncoder.h"

#include "Graph3D/ConstantBuffers.h"
#include "Graph3D/GpuDevice.h"

#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLShaderProgram>

#include <cstdint>

namespace G3D {

RenderCommandEncoder::RenderCommandEncoder()
{
    // Without GL functions vertexArray_ stays 0, which makes prepareDraw refuse.
    if (auto* f = gl()) {
        f->glGenVertexArrays(1, &vertexArray_);
        f->glBindVertexArray(vertexArray_);
    }
}

RenderCommandEncoder::~RenderCommandEncoder()
{
    // An override in a derived class cannot be reached from here, so a derived encoder that must
    // see the end of the pass needs endEncoding called before it is destroyed.
    if (!ended_)
        RenderCommandEncoder::endEncoding();
}

void RenderCommandEncoder::setSceneConstants(const SceneConstants& constants) { ConstantBuffers::set(constants); }

void RenderCommandEncoder::setLightConstants(const LightConstants& constants) { ConstantBuffers::set(constants); }

void RenderCommandEncoder::setModelConstants(const ModelConstants& constants) { ConstantBuffers::set(constants); }

void RenderCommandEncoder::setMaterial(const Material& material) { ConstantBuffers::set(material); }

void RenderCommandEncoder::setArcConstants(const ArcConstants& constants) { ConstantBuffers::set(constants); }

void RenderCommandEncoder::setFragmentTexture(const GpuTexture* texture, int unit)
{
    auto* f = gl();
    if (!f || unit < 0 || unit >= static_cast<int>(boundTargets_.size()))
        return;
    auto& bound = boundTargets_[static_cast<std::size_t>(unit)];
    f->glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    // A unit has a separate binding for each target. When the new texture has another target, the
    // old one is cleared first; otherwise both would stay bound, and endEncoding, which knows one
    // target for each unit, would miss the old one.
    if (bound && (!texture || bound != texture->target()))
        f->glBindTexture(bound, 0);
    if (texture && texture->id()) {
        f->glBindTexture(texture->target(), texture->id());
        bound = texture->target();
    } else {
        bound = 0;
    }
    f->glActiveTexture(GL_TEXTURE0);
}

void RenderCommandEncoder::setFragmentSamplerState(const GpuSamplerState* sampler, int unit)
{
    auto* f = gl();
    if (!f || unit < 0)
        return;
    // Sampler 0 hands the unit back to the texture's own sampling parameters.
    f->glBindSampler(static_cast<GLuint>(unit), sampler ? sampler->id() : 0);
}

void RenderCommandEncoder::setRenderPipelineState(const GpuRenderPipelineState* state)
{
    // The attribute layout comes from the pipeline's descriptor, so another state makes it stale;
    // setting the same state again costs no new layout.
    if (state != pipeline_)
        layoutCurrent_ = false;
    pipeline_ = state;
    if (state)
        state->bind();
}

void RenderCommandEncoder::setDepthStencilState(const GpuDepthStencilState* state)
{
    if (state)
        state->bind();
}

void RenderCommandEncoder::setTriangleFillMode(GLenum mode)
{
    if (auto* f = gl())
        f->glPolygonMode(GL_FRONT_AND_BACK, mode);
}

void RenderCommandEncoder::setCullMode(CullMode mode)
{
    auto* f = gl();
    // cullMode_ starts as None, so the pass counts on culling being off when it begins.
    if (!f || mode == cullMode_)
        return;
    cullMode_ = mode;
    if (mode == CullMode::Back) {
        f->glCullFace(GL_BACK);
        f->glEnable(GL_CULL_FACE);
    } else {
        f->glDisable(GL_CULL_FACE);
    }
}

void RenderCommandEncoder::setVertexBuffer(const QOpenGLBuffer* buffer)
{
    // Only the pointer is kept: the buffer must outlive the draws that use it.
    if (buffer != vertexBuffer_)
        layoutCurrent_ = false;
    vertexBuffer_ = buffer;
}

bool RenderCommandEncoder::prepareDraw()
{
    auto* f = gl();
    if (!f || !vertexArray_ || !pipeline_ || !vertexBuffer_ || !vertexBuffer_->isCreated())
        return false;
    f->glBindVertexArray(vertexArray_);
    if (!layoutCurrent_) {
        // Attributes left enabled by the previous layout would go on reading the old buffer
        // wherever the new layout does not set them.
        for (GLuint location = 0; location < 8; ++location)
            f->glDisableVertexAttribArray(location);
        const std::array<GLuint, 1> buffers{vertexBuffer_->bufferId()};
        pipeline_->descriptor().vertexDescriptor.apply(buffers);
        layoutCurrent_ = true;
    }
    return true;
}

void RenderCommandEncoder::drawPrimitives(GLenum primitive, GLint vertexStart, GLsizei vertexCount,
                                          GLsizei instanceCount)
{
    // Counted before the checks, so a refused draw counts too.
    ++drawCount_;
    if (!prepareDraw())
        return;
    gl()->glDrawArraysInstanced(primitive, vertexStart, vertexCount, instanceCount);
}

void RenderCommandEncoder::drawIndexedPrimitives(GLenum primitive, GLsizei indexCount, GLenum indexType,
                                                 const QOpenGLBuffer& indexBuffer, std::size_t indexBufferOffset,
                                                 GLsizei instanceCount)
{
    ++drawCount_;
    if (!indexBuffer.isCreated() || !prepareDraw())
        return;
    auto* f = gl();
    // The element buffer binding is stored in the vertex array, so it has to follow prepareDraw,
    // which binds that array. The offset is in bytes: 12 with GL_UNSIGNED_INT starts at the fourth
    // index.
    f->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer.bufferId());
    f->glDrawElementsInstanced(primitive, indexCount, indexType,
                               reinterpret_cast<const void*>(static_cast<std::uintptr_t>(indexBufferOffset)),
                               instanceCount);
}

void RenderCommandEncoder::endEncoding()
{
    if (ended_)
        return;
    // Set before any work, so the destructor does nothing after an explicit call.
    ended_ = true;
    auto* f = gl();
    if (!f)
        return;
    for (std::size_t unit = 0; unit < boundTargets_.size(); ++unit) {
        f->glBindSampler(static_cast<GLuint>(unit), 0);
        if (!boundTargets_[unit])
            continue;
        f->glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        f->glBindTexture(boundTargets_[unit], 0);
        boundTargets_[unit] = 0;
    }
    f->glActiveTexture(GL_TEXTURE0);
    f->glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    if (cullMode_ != CullMode::None)
        f->glDisable(GL_CULL_FACE);
    cullMode_ = CullMode::None;
    f->glUseProgram(0);
    f->glBindVertexArray(0);
    if (vertexArray_)
        f->glDeleteVertexArrays(1, &vertexArray_);
    vertexArray_ = 0;
}

} // namespace G3D
