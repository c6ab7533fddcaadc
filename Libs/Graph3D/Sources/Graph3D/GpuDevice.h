#pragma once

#include "Graph3D/GlFunctions.h"
#include "Graph3D/GpuTypes.h"

#include <QOpenGLBuffer>
#include <QOpenGLShader>
#include <QPointer>
#include <QSurfaceFormat>

#include <functional>
#include <memory>
#include <string>

class QOffscreenSurface;
class QOpenGLContext;
class QSurface;

namespace G3D {

// The GPU device of the library: an OpenGL 3.3 context, the first of its
// share group (or in the application's, when the application keeps a context
// for its contexts to share with), on an offscreen surface of its own; one for the process, as
// every engine uses the system's default device. What it makes (buffers,
// textures, programs, samplers) lives in the share group, so every view of
// the application sees it; vertex arrays and framebuffers belong to one
// context and are made where they are drawn. It makes buffers and textures in
// its own context, whose functions Qt's buffers and textures keep using, so
// the device lasts until the application object goes; shaders, programs and
// samplers it makes in whichever context of the group is current (its own
// while an engine draws a frame: frames are drawn offscreen there), so that
// no frame is cut by a switch of context.
//
// Everything here runs on the application's main thread.
class GpuDevice {
public:
    // To be called before the application object is made: contexts then
    // default to 3.3 core. As the application goes, the device and what the
    // libraries keep go with it.
    static void prepareApplication();
    static QSurfaceFormat surfaceFormat();

    // The process's device, made on the first call; none (with the reason in
    // `error`) when the system offers no OpenGL 3.3.
    static std::shared_ptr<GpuDevice> createSystemDefaultDevice(std::string* error = nullptr);

    // Runs `release` whenever an application object goes, with the device's
    // context current, before the device itself goes (last registered,
    // first run). The tables of GPU objects kept for the process let them
    // go here: after the application their GL objects cannot be freed, and
    // an application never destroyed keeps them to the end.
    static void onApplicationEnd(std::function<void()> release);

    GpuDevice(const GpuDevice&) = delete;
    GpuDevice& operator=(const GpuDevice&) = delete;
    ~GpuDevice();

    QOpenGLContext* context() const { return context_.get(); }

    // How many times a Scope has made the device's context current in place
    // of another context of its group (a view's, in its paint, or one left
    // current after it): in a paint, each such switch flushes the frame.
    static int switchesFromGroupContexts();

    // Makes the device's context current for the work of its lifetime unless
    // a context of the device's group already is (a view's, during its
    // paint) and `ownContext` is false, then puts back the context that was
    // current before. Objects Qt keeps one context's functions for (buffers,
    // textures) are made with `ownContext`; those that are names of the
    // group alone (shaders, programs, samplers) are made without it.
    class Scope {
    public:
        explicit Scope(const GpuDevice* device, bool ownContext = false);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        // A context of the device's group is current.
        bool active() const { return active_; }

    private:
        const GpuDevice* device_ = nullptr;
        QPointer<QOpenGLContext> previous_;
        QSurface* previousSurface_ = nullptr;
        bool switched_ = false;
        bool active_ = false;
    };

    // A buffer holding a copy of `length` bytes; one not created when the
    // device cannot make it.
    QOpenGLBuffer makeBuffer(const void* bytes, qsizetype length,
                             QOpenGLBuffer::Type type = QOpenGLBuffer::VertexBuffer) const;
    // The function `name` compiled from `source`; none, with the compiler's log in `error`, when it fails.
    std::shared_ptr<const ShaderFunction> makeFunction(const std::string& name, QOpenGLShader::ShaderType stage,
                                                       const QByteArray& source, std::string* error) const;
    // The state of `descriptor`: its functions linked into one program. None,
    // with the reason in `error`, when a function is missing or linking fails.
    std::unique_ptr<GpuRenderPipelineState> makeRenderPipelineState(const RenderPipelineDescriptor& descriptor,
                                                                    std::string* error) const;
    std::unique_ptr<GpuSamplerState> makeSamplerState(const SamplerDescriptor& descriptor) const;
    std::unique_ptr<GpuDepthStencilState> makeDepthStencilState(const DepthStencilDescriptor& descriptor) const;

private:
    GpuDevice() = default;

    std::unique_ptr<QOffscreenSurface> surface_;
    std::unique_ptr<QOpenGLContext> context_;
};

} // namespace G3D
