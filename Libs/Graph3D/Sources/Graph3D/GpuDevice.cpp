#include "Graph3D/GpuDevice.h"

#include "Graph3D/ShaderBindings.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLShaderProgram>
#include <QThread>

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <vector>

namespace G3D {

QSurfaceFormat GpuDevice::surfaceFormat()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    return format;
}

namespace {

// The process's device. It goes with the application object, while the
// application's contexts and surfaces still exist; an application that is
// never destroyed keeps it to the end of the process.
std::shared_ptr<GpuDevice>& systemDevice()
{
    static auto* device = new std::shared_ptr<GpuDevice>;
    return *device;
}

std::vector<std::function<void()>>& releases()
{
    static auto* list = new std::vector<std::function<void()>>;
    return *list;
}

void releaseSystemDevice()
{
    auto& device = systemDevice();
    {
        GpuDevice::Scope scope(device.get(), true);
        const auto& list = releases();
        for (auto release = list.rbegin(); release != list.rend(); ++release)
            (*release)();
    }
    device.reset();
}

// Mesa unloads its driver when the application closes its display, and what
// the driver still holds then points nowhere: the leak checker of the
// sanitizer builds would report it, with no library left to name. The driver
// stays loaded to the end of the process instead, which is near by then.
void keepGLDriverLoaded()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* path = info->dlpi_name;
            if (path && std::strstr(path, "/dri/") && std::strstr(path, "_dri.so"))
                dlopen(path, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

int switchesFromGroup = 0;

// Whether the application object of now will call applicationEnds as it goes.
bool endRegistered = false;

// Run as the application object goes, while its contexts and display still exist.
void applicationEnds()
{
    endRegistered = false;
    releaseSystemDevice();
    keepGLDriverLoaded();
}

void registerApplicationEnd()
{
    if (endRegistered)
        return;
    // The application calls its post routines once, as it goes.
    qAddPostRoutine(applicationEnds);
    endRegistered = true;
}

} // namespace

std::shared_ptr<GpuDevice> GpuDevice::createSystemDefaultDevice(std::string* error)
{
    if (auto& existing = systemDevice(); existing && QCoreApplication::instance())
        return existing;
    auto fail = [error](const std::string& reason) {
        if (error)
            *error = reason;
        return std::shared_ptr<GpuDevice>();
    };
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!application)
        return fail("no GUI application");
    if (QThread::currentThread() != application->thread())
        return fail("not on the application's main thread");
    // The device's context is the first of its share group, unless the
    // application keeps a context for all of its contexts to share with
    // (Qt::AA_ShareOpenGLContexts, as one with OpenGL widgets of its own
    // sets): then it joins that one. The software renderer holds some
    // megabytes for each context, drawn with or not, so none is made only to
    // be shared.
    auto* shared = QOpenGLContext::globalShareContext();
    if (shared && !shared->isValid())
        return fail("the system offers no OpenGL context");

    std::shared_ptr<GpuDevice> device(new GpuDevice);
    device->context_ = std::make_unique<QOpenGLContext>();
    device->context_->setFormat(surfaceFormat());
    if (shared)
        device->context_->setShareContext(shared);
    if (!device->context_->create())
        return fail("the OpenGL context could not be made");
    if (shared && !QOpenGLContext::areSharing(device->context_.get(), shared))
        return fail("the OpenGL context does not share with the application's");
    const auto format = device->context_->format();
    if (format.version() < qMakePair(3, 3))
        return fail("OpenGL 3.3 is not offered (" + std::to_string(format.majorVersion()) + "." +
                    std::to_string(format.minorVersion()) + ")");
    device->surface_ = std::make_unique<QOffscreenSurface>();
    device->surface_->setFormat(format);
    device->surface_->create();
    if (!device->surface_->isValid())
        return fail("no offscreen surface");
    {
        Scope scope(device.get(), true);
        if (!scope.active() || !gl())
            return fail("the OpenGL context cannot be made current");
    }
    systemDevice() = device;
    registerApplicationEnd();
    return device;
}

void GpuDevice::prepareApplication()
{
    QSurfaceFormat::setDefaultFormat(surfaceFormat());
    registerApplicationEnd();
}

int GpuDevice::switchesFromGroupContexts() { return switchesFromGroup; }

void GpuDevice::onApplicationEnd(std::function<void()> release) { releases().push_back(std::move(release)); }

GpuDevice::~GpuDevice()
{
    if (context_ && QOpenGLContext::currentContext() == context_.get())
        context_->doneCurrent();
    context_.reset();
    surface_.reset();
}

GpuDevice::Scope::Scope(const GpuDevice* device, bool ownContext) : device_(device)
{
    if (!device_ || !device_->context_)
        return;
    auto* current = QOpenGLContext::currentContext();
    if (current == device_->context_.get() ||
        (!ownContext && current && current->shareGroup() == device_->context_->shareGroup())) {
        active_ = true;
        return;
    }
    previous_ = current;
    previousSurface_ = current ? current->surface() : nullptr;
    switched_ = true;
    if (current && current->shareGroup() == device_->context_->shareGroup())
        ++switchesFromGroup;
    active_ = device_->context_->makeCurrent(device_->surface_.get());
}

GpuDevice::Scope::~Scope()
{
    if (!switched_)
        return;
    if (previous_ && previousSurface_)
        previous_->makeCurrent(previousSurface_);
    else
        device_->context_->doneCurrent();
}

QOpenGLBuffer GpuDevice::makeBuffer(const void* bytes, qsizetype length, QOpenGLBuffer::Type type) const
{
    Scope scope(this, true);
    QOpenGLBuffer buffer(type);
    if (!scope.active() || !buffer.create())
        return QOpenGLBuffer(type);
    auto* f = gl();
    // Earlier errors of the context are not this buffer's.
    for (int i = 0; i < 16 && f->glGetError() != GL_NO_ERROR; ++i) {
    }
    buffer.bind();
    buffer.allocate(bytes, static_cast<int>(length));
    const bool made = f->glGetError() == GL_NO_ERROR && buffer.size() == length;
    buffer.release();
    if (!made) {
        buffer.destroy();
        return QOpenGLBuffer(type);
    }
    return buffer;
}

std::shared_ptr<const ShaderFunction> GpuDevice::makeFunction(const std::string& name, QOpenGLShader::ShaderType stage,
                                                              const QByteArray& source, std::string* error) const
{
    // Compiled where the program that uses it will be linked (below).
    Scope scope(this);
    if (!scope.active()) {
        if (error)
            *error = "no OpenGL context";
        return nullptr;
    }
    auto shader = std::make_unique<QOpenGLShader>(stage);
    if (!shader->compileSourceCode(source)) {
        if (error)
            *error = shader->log().trimmed().toStdString();
        return nullptr;
    }
    return std::make_shared<const ShaderFunction>(name, std::move(shader));
}

std::unique_ptr<GpuRenderPipelineState> GpuDevice::makeRenderPipelineState(const RenderPipelineDescriptor& descriptor,
                                                                           std::string* error) const
{
    auto fail = [&](const std::string& reason) {
        if (error)
            *error = descriptor.label + ": " + reason;
        return nullptr;
    };
    if (!descriptor.vertexFunction)
        return fail("no vertex function");
    for (const auto& attachment : descriptor.colorAttachments)
        if (attachment.pixelFormat != GL_NONE && !descriptor.fragmentFunction)
            return fail("a colour attachment but no fragment function");
    // Linked in the context of the group that is current (the device's own
    // while an engine draws: a frame asks for a program at its first draw
    // with it), in the device's otherwise. A switch of context in the middle
    // of a frame flushes what was drawn so far, and the software renderer
    // keeps the scene buffers of every such flush for as long as the context
    // lives; and the driver prepares a program for the context it is linked
    // in, then again for another at its first draw there, keeping both. Qt's
    // shader and program objects call the functions of the share group, not
    // of one context, so they stay usable after any one context has gone.
    Scope scope(this);
    if (!scope.active())
        return fail("no OpenGL context");
    auto program = std::make_unique<QOpenGLShaderProgram>();
    program->addShader(descriptor.vertexFunction->shader());
    if (descriptor.fragmentFunction)
        program->addShader(descriptor.fragmentFunction->shader());
    if (!program->link())
        return fail(program->log().trimmed().toStdString());
    assignBindings(*program);
    return std::make_unique<GpuRenderPipelineState>(descriptor, std::move(program));
}

std::unique_ptr<GpuSamplerState> GpuDevice::makeSamplerState(const SamplerDescriptor& descriptor) const
{
    // A sampler is a name of the share group: made in the current context of
    // the group as well, without a switch in the middle of a frame.
    Scope scope(this);
    auto* f = scope.active() ? gl() : nullptr;
    if (!f)
        return nullptr;
    GLuint sampler = 0;
    f->glGenSamplers(1, &sampler);
    if (!sampler)
        return nullptr;
    f->glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(descriptor.glMinFilter()));
    f->glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(descriptor.magFilter));
    for (GLenum axis : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
        f->glSamplerParameteri(sampler, axis, static_cast<GLint>(descriptor.addressMode));
    if (descriptor.lodMinClamp)
        f->glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, *descriptor.lodMinClamp);
    return std::make_unique<GpuSamplerState>(descriptor, sampler);
}

std::unique_ptr<GpuDepthStencilState> GpuDevice::makeDepthStencilState(const DepthStencilDescriptor& descriptor) const
{
    return std::make_unique<GpuDepthStencilState>(descriptor);
}

} // namespace G3D
