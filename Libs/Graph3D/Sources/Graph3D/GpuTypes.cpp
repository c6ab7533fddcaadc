/*
 * Turns the descriptors of pipelines, vertex layouts, samplers and depth state into OpenGL 3.3
 * calls on the current context. Blending, colour masks and depth settings live in that context
 * rather than in the objects, so each bind() writes them again and they last until something else
 * changes them. The calls go through gl(), and where it gives null the binding methods return
 * without doing anything. Programs and samplers are owned by their state objects.
 */
#include "Graph3D/GpuTypes.h"

#include "Graph3D/GlFunctions.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLShader>
#include <QOpenGLShaderProgram>

#include <cstdint>

namespace G3D {

ShaderFunction::ShaderFunction(std::string name, std::unique_ptr<QOpenGLShader> shader)
    : name_(std::move(name)), shader_(std::move(shader))
{
}

ShaderFunction::~ShaderFunction() = default;

void GpuVertexDescriptor::apply(std::span<const GLuint> buffers) const
{
    auto* f = gl();
    if (!f)
        return;
    for (const auto& attribute : attributes) {
        // An attribute is skipped unless its index has both a buffer and a layout: with one buffer
        // and two layouts, index 1 is left out and its location stays as the vertex array had it.
        if (attribute.bufferIndex >= buffers.size() || attribute.bufferIndex >= layouts.size())
            continue;
        f->glBindBuffer(GL_ARRAY_BUFFER, buffers[attribute.bufferIndex]);
        f->glEnableVertexAttribArray(attribute.location);
        // The enum's value is the component count, so Float3 passes 3. The offset travels as a
        // pointer but counts bytes into the buffer bound just above, which this call records for
        // the location.
        f->glVertexAttribPointer(attribute.location, static_cast<GLint>(attribute.format), GL_FLOAT, GL_FALSE,
                                 layouts[attribute.bufferIndex].stride,
                                 reinterpret_cast<const void*>(static_cast<std::uintptr_t>(attribute.offset)));
    }
    // The attributes keep the buffers recorded for them; only the general binding is cleared.
    f->glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void ColorAttachmentDescriptor::enableAlphaBlending()
{
    blendingEnabled = true;
    rgbBlendOperation = alphaBlendOperation = GL_FUNC_ADD;
    // Alpha is weighted like colour: a source alpha of 0.25 over 1 gives 0.25 · 0.25 + 1 · 0.75 =
    // 0.8125.
    sourceRGBBlendFactor = sourceAlphaBlendFactor = GL_SRC_ALPHA;
    destinationRGBBlendFactor = destinationAlphaBlendFactor = GL_ONE_MINUS_SRC_ALPHA;
}

namespace {

std::string nameOf(const std::shared_ptr<const ShaderFunction>& function)
{
    return function ? function->name() : std::string();
}

} // namespace

// Functions compiled separately but named alike count as equal. The null checks tell a missing
// function from one with an empty name, since nameOf() gives an empty string for both.
bool RenderPipelineDescriptor::sameStateAs(const RenderPipelineDescriptor& o) const
{
    return colorAttachments == o.colorAttachments && depthAttachmentPixelFormat == o.depthAttachmentPixelFormat &&
           rasterSampleCount == o.rasterSampleCount && alphaToCoverageEnabled == o.alphaToCoverageEnabled &&
           vertexDescriptor == o.vertexDescriptor && (vertexFunction != nullptr) == (o.vertexFunction != nullptr) &&
           nameOf(vertexFunction) == nameOf(o.vertexFunction) &&
           (fragmentFunction != nullptr) == (o.fragmentFunction != nullptr) &&
           nameOf(fragmentFunction) == nameOf(o.fragmentFunction);
}

bool RenderPipelineDescriptor::operator==(const RenderPipelineDescriptor& o) const
{
    return label == o.label && sameStateAs(o);
}

GpuRenderPipelineState::GpuRenderPipelineState(RenderPipelineDescriptor descriptor,
                                               std::unique_ptr<QOpenGLShaderProgram> program)
    : descriptor_(std::move(descriptor)), program_(std::move(program))
{
}

GpuRenderPipelineState::~GpuRenderPipelineState() = default;

void GpuRenderPipelineState::bind() const
{
    auto* f = gl();
    if (!f)
        return;
    const ColorAttachmentDescriptor* blended = nullptr;
    for (std::size_t i = 0; i < descriptor_.colorAttachments.size(); ++i) {
        const auto& attachment = descriptor_.colorAttachments[i];
        const auto index = static_cast<GLuint>(i);
        const bool present = attachment.pixelFormat != GL_NONE;
        // An absent attachment has its writes masked off, and a present one has them turned back
        // on after an earlier pipeline masked them.
        f->glColorMaski(index, present, present, present, present);
        if (present && attachment.blendingEnabled) {
            f->glEnablei(GL_BLEND, index);
            if (!blended)
                blended = &attachment;
        } else {
            f->glDisablei(GL_BLEND, index);
        }
    }
    // GL 3.3 has one blend function for all draw buffers; the attachments
    // that blend here all blend alike.
    if (blended) {
        f->glBlendEquationSeparate(blended->rgbBlendOperation, blended->alphaBlendOperation);
        f->glBlendFuncSeparate(blended->sourceRGBBlendFactor, blended->destinationRGBBlendFactor,
                               blended->sourceAlphaBlendFactor, blended->destinationAlphaBlendFactor);
    }
    if (descriptor_.alphaToCoverageEnabled)
        f->glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    else
        f->glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    // With a depth format the test is left as it stands, for GpuDepthStencilState::bind() to set.
    // Binding a depth state after a pipeline without one would turn the test on again.
    if (descriptor_.depthAttachmentPixelFormat == GL_NONE)
        f->glDisable(GL_DEPTH_TEST);
    program_->bind();
}

// GL takes both filters as one value: GL_LINEAR with a mipFilter of GL_NEAREST gives
// GL_LINEAR_MIPMAP_NEAREST. A minFilter other than GL_LINEAR counts as nearest.
GLenum SamplerDescriptor::glMinFilter() const
{
    const bool linear = minFilter == GL_LINEAR;
    switch (mipFilter) {
    case GL_LINEAR:
        return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    case GL_NEAREST:
        return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    default:
        return linear ? GL_LINEAR : GL_NEAREST;
    }
}

GpuSamplerState::GpuSamplerState(SamplerDescriptor descriptor, GLuint sampler)
    : descriptor_(std::move(descriptor)), sampler_(sampler)
{
    // Without a current context the group stays null, and the destructor then deletes nothing.
    if (auto* current = QOpenGLContext::currentContext())
        group_ = current->shareGroup();
}

GpuSamplerState::~GpuSamplerState()
{
    // Sampler objects belong to the share group: one of its contexts must be
    // current to delete it. At the end of the process there may be none left,
    // and the group's objects go with it.
    auto* current = QOpenGLContext::currentContext();
    // The QPointer turns null when the group is destroyed, so a dead group is never compared.
    if (sampler_ && current && group_ && current->shareGroup() == group_)
        if (auto* f = gl())
            f->glDeleteSamplers(1, &sampler_);
}

void GpuSamplerState::bind(GLuint unit) const
{
    // The unit counts from 0, not from GL_TEXTURE0. While bound, the sampler's settings override
    // the texture's own.
    if (auto* f = gl())
        f->glBindSampler(unit, sampler_);
}

void GpuDepthStencilState::bind() const
{
    auto* f = gl();
    if (!f)
        return;
    // GL writes depth only while the test is enabled, so even GL_ALWAYS needs it on.
    f->glEnable(GL_DEPTH_TEST);
    f->glDepthFunc(descriptor_.depthCompareFunction);
    // The mask also holds back depth clears, which is why Graph3D::render() sets it to true before
    // clearing.
    f->glDepthMask(descriptor_.depthWriteEnabled ? GL_TRUE : GL_FALSE);
}

} // namespace G3D
