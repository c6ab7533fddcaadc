#pragma once

// The GPU objects the device makes, and the descriptors they are made from:
// this library's counterparts of a pipeline descriptor and state, a sampler,
// a depth-stencil state and a vertex layout on OpenGL 3.3.

#include <QPointer>
#include <QtGui/qopengl.h>

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class QOpenGLShader;
class QOpenGLShaderProgram;

class QOpenGLContextGroup;

namespace G3D {

// A clear colour: red, green, blue, alpha.
struct GpuClearColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
    bool operator==(const GpuClearColor&) const = default;
};

// One compiled shader function; made by the shader library, shared by every
// pipeline state that uses it.
class ShaderFunction {
public:
    ShaderFunction(std::string name, std::unique_ptr<QOpenGLShader> shader);
    ~ShaderFunction();
    const std::string& name() const { return name_; }
    QOpenGLShader* shader() const { return shader_.get(); }

private:
    std::string name_;
    std::unique_ptr<QOpenGLShader> shader_;
};

enum class VertexFormat { Float2 = 2, Float3 = 3, Float4 = 4 };

struct VertexAttributeDescriptor {
    GLuint location = 0;
    VertexFormat format = VertexFormat::Float3;
    GLuint offset = 0;
    GLuint bufferIndex = 0;
    bool operator==(const VertexAttributeDescriptor&) const = default;
};

// Vertices step once per vertex; a buffer is described by its stride.
struct VertexBufferLayoutDescriptor {
    GLsizei stride = 0;
    bool operator==(const VertexBufferLayoutDescriptor&) const = default;
};

// The attribute table of a vertex array: which buffer each attribute
// location reads, where and in which format.
struct GpuVertexDescriptor {
    std::vector<VertexAttributeDescriptor> attributes;
    std::vector<VertexBufferLayoutDescriptor> layouts; // by buffer index
    bool operator==(const GpuVertexDescriptor&) const = default;

    // Sets the attributes up in the vertex array bound in the current
    // context, reading buffers[i] for buffer index i.
    void apply(std::span<const GLuint> buffers) const;
};

struct ColorAttachmentDescriptor {
    GLenum pixelFormat = GL_NONE; // GL_NONE: no attachment
    bool blendingEnabled = false;
    GLenum rgbBlendOperation = GL_FUNC_ADD;
    GLenum alphaBlendOperation = GL_FUNC_ADD;
    GLenum sourceRGBBlendFactor = GL_ONE;
    GLenum sourceAlphaBlendFactor = GL_ONE;
    GLenum destinationRGBBlendFactor = GL_ZERO;
    GLenum destinationAlphaBlendFactor = GL_ZERO;
    bool operator==(const ColorAttachmentDescriptor&) const = default;

    // Blending by the source's alpha: src·a + dst·(1 − a), colour and alpha alike.
    void enableAlphaBlending();
};

struct RenderPipelineDescriptor {
    static constexpr std::size_t colorAttachmentCount = 2;

    std::string label;
    std::array<ColorAttachmentDescriptor, colorAttachmentCount> colorAttachments{};
    GLenum depthAttachmentPixelFormat = GL_NONE;
    int rasterSampleCount = 1;
    bool alphaToCoverageEnabled = false;
    GpuVertexDescriptor vertexDescriptor;
    std::shared_ptr<const ShaderFunction> vertexFunction;
    std::shared_ptr<const ShaderFunction> fragmentFunction;

    // Equal in every setting; functions compare by name.
    bool operator==(const RenderPipelineDescriptor& other) const;
    // As == but for the labels.
    bool sameStateAs(const RenderPipelineDescriptor& other) const;
};

// A linked program with the settings of its descriptor, applied when bound.
// It lives in the share group, so every view's context can bind it.
class GpuRenderPipelineState {
public:
    GpuRenderPipelineState(RenderPipelineDescriptor descriptor, std::unique_ptr<QOpenGLShaderProgram> program);
    ~GpuRenderPipelineState();
    const std::string& label() const { return descriptor_.label; }
    const RenderPipelineDescriptor& descriptor() const { return descriptor_; }
    QOpenGLShaderProgram& program() const { return *program_; }

    // Binds the program and applies blending, alpha-to-coverage, the colour
    // writes of the attachments and, without a depth attachment, turns the
    // depth test off; in the current context.
    void bind() const;

private:
    RenderPipelineDescriptor descriptor_;
    std::unique_ptr<QOpenGLShaderProgram> program_;
};

struct SamplerDescriptor {
    std::string label;
    GLenum minFilter = GL_NEAREST;
    GLenum magFilter = GL_NEAREST;
    GLenum mipFilter = GL_NONE; // GL_NONE: no mipmapping
    std::optional<float> lodMinClamp;
    GLenum addressMode = GL_CLAMP_TO_EDGE; // s, t and r
    bool operator==(const SamplerDescriptor&) const = default;

    // The minification filter as the GL sampler takes it (the mipmap filter folded in).
    GLenum glMinFilter() const;
};

// A GL sampler object, bound to the unit of the texture it samples.
class GpuSamplerState {
public:
    GpuSamplerState(SamplerDescriptor descriptor, GLuint sampler);
    ~GpuSamplerState();
    const std::string& label() const { return descriptor_.label; }
    const SamplerDescriptor& descriptor() const { return descriptor_; }
    GLuint id() const { return sampler_; }
    void bind(GLuint unit) const;

private:
    SamplerDescriptor descriptor_;
    GLuint sampler_ = 0;
    // The share group of the context current when it was made, whose name it is.
    QPointer<QOpenGLContextGroup> group_;
};

struct DepthStencilDescriptor {
    GLenum depthCompareFunction = GL_ALWAYS;
    bool depthWriteEnabled = false;
    bool operator==(const DepthStencilDescriptor&) const = default;
};

// GL keeps depth state in the context, not in an object: binding applies it.
class GpuDepthStencilState {
public:
    explicit GpuDepthStencilState(DepthStencilDescriptor descriptor) : descriptor_(descriptor) {}
    const DepthStencilDescriptor& descriptor() const { return descriptor_; }
    void bind() const;

private:
    DepthStencilDescriptor descriptor_;
};

} // namespace G3D
