#include "Graph3D/Graph3D.h"

#include "Graph3D/EngineInternal.h"
#include "Graph3D/EngineOutputView.h"
#include "Graph3D/GpuDevice.h"
#include "Graph3D/Preferences.h"
#include "Graph3D/RenderCommandEncoder.h"
#include "Graph3D/RenderPipelineState.h"
#include "Graph3D/Report.h"
#include "Graph3D/Scene.h"
#include "Graph3D/ShapeObject.h"

#include <QImageReader>
#include <QOpenGLFunctions_3_3_Core>

#include <array>
#include <cmath>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace G3D {

namespace {

// A linear colour component as the shaders write it (Material's default gamma).
float encoded(double linear) { return static_cast<float>(std::pow(linear, 1.0 / 2.2)); }

// A face of the environment as the fragment function reads it: each colour
// channel holds the square root of its linear value, which the function
// squares after sampling. Decoding sRGB texels takes a software rasterizer
// a slow path on every sample; a product costs it next to nothing, and the
// square root keeps the dark tones about as finely as sRGB does.
QImage rootEncoded(const QImage& face)
{
    static const std::array<uchar, 256> root = [] {
        std::array<uchar, 256> table{};
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            const double linear = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
            table[static_cast<std::size_t>(i)] = static_cast<uchar>(std::lround(std::sqrt(linear) * 255));
        }
        return table;
    }();
    QImage encoded = face.convertToFormat(QImage::Format_RGBA8888);
    for (int y = 0; y < encoded.height(); ++y) {
        uchar* texel = encoded.scanLine(y);
        for (int x = 0; x < encoded.width(); ++x, texel += 4)
            for (int channel = 0; channel < 3; ++channel)
                texel[channel] = root[texel[channel]];
    }
    return encoded;
}

// A renderbuffer of `samples` (0: one) in `format` at `size`, left bound.
void makeRenderbuffer(QOpenGLFunctions_3_3_Core* f, GLuint* name, int samples, GLenum format, QSize size)
{
    f->glGenRenderbuffers(1, name);
    f->glBindRenderbuffer(GL_RENDERBUFFER, *name);
    f->glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, size.width(), size.height());
}

// A framebuffer drawing into `colour` and `depth`, left bound; whether it is complete.
bool makeFramebuffer(QOpenGLFunctions_3_3_Core* f, GLuint* name, GLuint colour, GLuint depth)
{
    f->glGenFramebuffers(1, name);
    f->glBindFramebuffer(GL_FRAMEBUFFER, *name);
    f->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    f->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    return f->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

} // namespace

Graph3D::Graph3D(EngineOutputView* output, Config config) : output_(output), config_(std::move(config)) {}

std::unique_ptr<Graph3D> Graph3D::create(EngineOutputView* output, Config config)
{
    std::unique_ptr<Graph3D> engine(new Graph3D(output, std::move(config)));

    std::string error;
    engine->device_ = engine->config_.deviceFactory ? engine->config_.deviceFactory(&error)
                                                    : GpuDevice::createSystemDefaultDevice(&error);
    if (!engine->device_) {
        report("ERROR::CREATE::DEVICE::__::" + error);
        return nullptr;
    }

    try {
        engine->shaderLibrary_ = std::make_unique<ShaderLibrary>(*engine->device_, engine->config_.shaderPrefix);
    } catch (const ShaderLibraryError& failure) {
        report(failure.what());
        return nullptr;
    }

    if (output) {
        output->setEngine(engine.get());
        engine->screenSize_ = QSizeF(output->size()) * output->devicePixelRatioF();
    }
    EngineInternal::setEnvironment(engine.get(), engine->device_);

    if (engine->config_.worldTextureFactory)
        engine->defaultWorldTexture_ = engine->config_.worldTextureFactory(engine->device_);
    if (!engine->defaultWorldTexture_) {
        std::string why;
        engine->defaultWorldTexture_ = buildEnvironmentTexture(FallbackEnvironment, engine->device_, &why);
        if (!engine->defaultWorldTexture_) {
            report("Could not load irradiance map from asset catalog: " + why);
            return nullptr;
        }
    }

    engine->buildBaseTextures();
    const int resolution = engine->shadowMapResolution_;
    engine->quadHalf_.emplace(engine->device_.get(), resolution / 2, 1024, 1.0f);
    engine->quadFull_.emplace(engine->device_.get(), resolution, 1024, 1.0f);
    return engine;
}

std::unique_ptr<Graph3D> Graph3D::create(EngineOutputView* output) { return create(output, Config()); }

Graph3D::~Graph3D()
{
    releaseTargets();
    if (output_ && output_->engine() == this)
        output_->setEngine(nullptr);
    EngineInternal::removeEnvironment(this);
    // What the engine made goes while its device is still known to exist.
    scene_.reset();
    baseTextures_.clear();
}

void Graph3D::outputGone(const EngineOutputView* view)
{
    if (output_ == view)
        output_ = nullptr;
}

GpuTexturePtr Graph3D::buildEnvironmentTexture(const std::string& name, const std::shared_ptr<GpuDevice>& device,
                                               std::string* error)
{
    auto fail = [error](const std::string& why) {
        if (error)
            *error = why;
        return GpuTexturePtr();
    };
    const QString path = Preferences::resourcePath(QStringLiteral("textures"), QString::fromStdString(name), {});
    if (path.isEmpty())
        return fail("The file " + name + " does not exist in " + Preferences::resourceFolder().toStdString() +
                    "/textures.");
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull())
        return fail("The file " + name + " could not be read: " + reader.errorString().toStdString());
    const int edge = image.width();
    if (edge <= 0 || image.height() != 6 * edge)
        return fail("The image " + name + " is " + std::to_string(image.width()) + " x " +
                    std::to_string(image.height()) + ", not six square faces stacked downwards.");
    std::array<QImage, 6> faces;
    for (int i = 0; i < 6; ++i)
        faces[static_cast<std::size_t>(i)] = rootEncoded(image.copy(0, i * edge, edge, edge));
    std::string why;
    auto texture = GpuTexture::cube(device, faces, GL_RGBA8, true, &why);
    if (!texture)
        return fail("The device could not take " + name + ": " + why);
    texture->setLabel(name);
    return texture;
}

void Graph3D::buildBaseTextures()
{
    baseTextures_.clear();
    depthSquareTexture_ = depthAllTexture_ = depthPedalTexture_ = hardShadowTexture_ = nullptr;
    hBlurTexture_ = vBlurTexture_ = downscaleTexture_ = depthTexture_ = nullptr;
    baseTexturesBuilt_ = false;

    const double w = screenSize_.width();
    const double h = screenSize_.height();
    if (!std::isfinite(w) || !std::isfinite(h) || w < 1 || h < 1 || w > 1 << 16 || h > 1 << 16)
        return;
    const int width = static_cast<int>(w);
    const int height = static_cast<int>(h);
    const int res = shadowMapResolution_;
    const GLenum colour = Preferences::MainPixelFormat;

    // Reserved: only what a frame binds gets its storage, the others cost
    // no memory while no pass draws into them.
    for (int i = 0; i < 2; ++i)
        baseTextures_.push_back(GpuTexture::reserve(device_, width, height, colour, 4));
    depthSquareTexture_ = GpuTexture::reserve(device_, res, res, GL_DEPTH_COMPONENT32F);
    depthAllTexture_ = GpuTexture::reserve(device_, res, res, GL_DEPTH_COMPONENT32F);
    depthPedalTexture_ = GpuTexture::reserve(device_, res, res, GL_DEPTH_COMPONENT32F);
    hardShadowTexture_ = GpuTexture::reserve(device_, res, res, colour);
    hBlurTexture_ = GpuTexture::reserve(device_, res / 2, res / 2, colour);
    vBlurTexture_ = GpuTexture::reserve(device_, res / 2, res / 2, colour);
    downscaleTexture_ = GpuTexture::reserve(device_, res / 2, res / 2, colour);
    depthTexture_ = GpuTexture::reserve(device_, width, height, Preferences::MainDepthPixelFormat, 4);

    baseTexturesBuilt_ = baseTextures_[0] && baseTextures_[1] && depthSquareTexture_ && depthAllTexture_ &&
                         depthPedalTexture_ && hardShadowTexture_ && hBlurTexture_ && vBlurTexture_ &&
                         downscaleTexture_ && depthTexture_;
}

void Graph3D::start()
{
    // No state is built here: every draw takes the one made for its
    // material, and a program no frame draws with would only hold memory.
    started_ = true;
    wholeFrame_ = true;
    if (output_)
        output_->update();
}

void Graph3D::setScene(std::shared_ptr<Scene> scene)
{
    scene_ = std::move(scene);
    wholeFrame_ = true;
    if (!scene_)
        return;
    scene_->setWorldTexture(defaultWorldTexture_);
    scene_->load();
}

void Graph3D::commit()
{
    changes_.changedAll();
    queueCheck();
}

void Graph3D::commit(const ShapeObject& node)
{
    if (scene_)
        changes_.changed(*scene_, node);
    queueCheck();
}

void Graph3D::queueCheck()
{
    pendedUpdate_ = true;
    if (!output_ || checkQueued_)
        return;
    // Looked at once the event loop runs again: the changes made with this
    // one are seen together, and a paint is asked for only if they show.
    checkQueued_ = true;
    QMetaObject::invokeMethod(
        output_.data(),
        [view = output_] {
            // Whichever engine the view has by then.
            if (auto* engine = view ? dynamic_cast<Graph3D*>(view->engine()) : nullptr)
                engine->requestPaintIfChanged();
        },
        Qt::QueuedConnection);
}

void Graph3D::requestPaintIfChanged()
{
    checkQueued_ = false;
    if (!pendedUpdate_ || !output_)
        return;
    if (!started_ || !baseTexturesBuilt_) {
        output_->update();
        return;
    }
    const QRect region = pendingRegion();
    if (region.isEmpty()) {
        pendedUpdate_ = false;
        keepUnseenChanges();
        return;
    }
    // Only the points over the region are painted again.
    output_->frameChanged(fromBottom(region));
}

void Graph3D::redrawAll()
{
    wholeFrame_ = true;
    commit();
}

void Graph3D::setMoving(bool moving)
{
    if (moving == moving_)
        return;
    moving_ = moving;
    // The picture at rest is drawn whole again, with all its samples.
    if (!moving) {
        wholeFrame_ = true;
        commit();
    }
}

QRect Graph3D::pendingRegion() const
{
    const QSize drawable(static_cast<int>(screenSize_.width()), static_cast<int>(screenSize_.height()));
    const QRect whole(QPoint(), drawable);
    // A view that holds no frame of this size yet shows none of the last.
    if (wholeFrame_ || !scene_ || !output_ || output_->frameSize() != drawable)
        return whole;
    const QRect region = changes_.changedRegion(*scene_, drawable);
    return moving_ && !region.isEmpty() ? whole : region;
}

void Graph3D::keepUnseenChanges()
{
    // What changed drew no pixel, before or after: the frame shown is the
    // state now, and the next commit looks at its own nodes alone.
    if (scene_)
        changes_.remember(*scene_, drawable());
}

std::shared_ptr<Scene> Graph3D::createScene() const { return std::make_shared<Scene>(device_); }

std::shared_ptr<ShapeObject> Graph3D::getObject(const std::shared_ptr<ShapeObject>& node, float id)
{
    if (!node)
        return nullptr;
    if (node->isUerInteractionEnabled && std::trunc(node->id) == std::trunc(id))
        return node;
    for (const auto& child : node->childs)
        if (auto found = getObject(child, id))
            return found;
    return nullptr;
}

void Graph3D::drawableSizeWillChange(const QSizeF& size)
{
    if (scene_ && scene_->currentCamera)
        scene_->currentCamera->setScreenSize(size);
    screenSize_ = size;
    buildBaseTextures();
    pendedUpdate_ = true;
    wholeFrame_ = true;
}

QSize Graph3D::drawable() const
{
    return {static_cast<int>(screenSize_.width()), static_cast<int>(screenSize_.height())};
}

QRect Graph3D::fromBottom(const QRect& region) const
{
    return {region.x(), drawable().height() - region.y() - region.height(), region.width(), region.height()};
}

void Graph3D::draw()
{
    if (!started_ || !pendedUpdate_)
        return;
    pendedUpdate_ = false;
    if (!baseTexturesBuilt_ || !output_)
        return;
    // Every frame is drawn in the device's own context, offscreen.
    GpuDevice::Scope scope(device_.get(), true);
    auto* f = gl();
    if (!scope.active() || !f)
        return;
    if (scene_)
        for (const auto& node : scene_->flatObjects())
            node->renderLabelsToTexture();
    const QRect region = pendingRegion();
    if (region.isEmpty()) {
        keepUnseenChanges();
        return;
    }
    if (!makeTargets())
        return;
    wholeFrame_ = false;
    // The state this frame draws: the nodes' boxes kept here tell the pass
    // which of them meet its region.
    if (scene_) {
        if (region == QRect(QPoint(), drawable()))
            changes_.changedAll();
        changes_.remember(*scene_, drawable());
    }
    const int programs = RenderPipelineStateLibrary::variantsBuilt();
    if (!moving_ && makeMultisampleTargets()) {
        render(multisampleFramebuffer_, region);
        const GLint x0 = region.left(), y0 = region.top();
        const GLint x1 = x0 + region.width(), y1 = y0 + region.height();
        f->glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampleFramebuffer_);
        f->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameFramebuffer_);
        f->glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        lastDrawnRegion_ = region;
    } else {
        // In motion (or without the 4-sample framebuffer) straight into the
        // one-sample frame: whole while moving.
        lastDrawnRegion_ = moving_ ? QRect(QPoint(), drawable()) : region;
        render(frameFramebuffer_, lastDrawnRegion_);
    }
    f->glDisable(GL_SCISSOR_TEST);
    readBack(lastDrawnRegion_);
    if (multisampleFramebuffer_)
        keepMultisampleTargetsForAWhile();
    f->glBindFramebuffer(GL_FRAMEBUFFER, 0);
#ifdef __GLIBC__
    // A frame that made programs leaves what the driver's compiler worked
    // with freed in the middle of the heap, which the allocator keeps unless
    // told to give it back.
    if (RenderPipelineStateLibrary::variantsBuilt() != programs)
        malloc_trim(0);
#endif
}

void Graph3D::readBack(const QRect& region)
{
    auto* f = gl();
    const QSize size = drawable();
    QImage& frame = output_->frame(size);
    const QRect rows = fromBottom(region);
    const int width = region.width();
    // Read straight into the frame's rows, which are then turned over: the
    // drawable's rows go upwards, the image's downwards.
    f->glBindFramebuffer(GL_READ_FRAMEBUFFER, frameFramebuffer_);
    f->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    f->glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(frame.bytesPerLine() / 4));
    f->glReadPixels(region.x(), region.y(), width, region.height(), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                    frame.scanLine(rows.top()) + static_cast<qsizetype>(region.x()) * 4);
    f->glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    for (int top = rows.top(), bottom = rows.bottom(); top <= bottom; ++top, --bottom) {
        auto* upper = reinterpret_cast<quint32*>(frame.scanLine(top)) + region.x();
        auto* lower = reinterpret_cast<quint32*>(frame.scanLine(bottom)) + region.x();
        for (int x = 0; x < width; ++x) {
            // Shown opaque, as the image's format says.
            const quint32 a = upper[x] | 0xff000000u;
            upper[x] = lower[x] | 0xff000000u;
            lower[x] = a;
        }
    }
    output_->frameChanged(rows);
}

bool Graph3D::makeTargets()
{
    auto* f = gl();
    const QSize size = drawable();
    if (frameFramebuffer_ && targetsSize_ == size)
        return true;
    deleteTargets();
    targetsSize_ = size;
    if (size.isEmpty())
        return false;
    makeRenderbuffer(f, &frameColour_, 0, GL_RGBA8, size);
    makeRenderbuffer(f, &frameDepth_, 0, GL_DEPTH24_STENCIL8, size);
    const bool frameComplete = makeFramebuffer(f, &frameFramebuffer_, frameColour_, frameDepth_);
    f->glBindRenderbuffer(GL_RENDERBUFFER, 0);
    f->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!frameComplete) {
        report("The frame's framebuffer could not be made: no frame is drawn");
        deleteTargets();
        targetsSize_ = size;
        return false;
    }
    multisampleRefused_ = false;
    return true;
}

bool Graph3D::makeMultisampleTargets()
{
    if (multisampleFramebuffer_)
        return true;
    if (multisampleRefused_)
        return false;
    auto* f = gl();
    const QSize size = drawable();
    makeRenderbuffer(f, &multisampleColour_, Samples, GL_RGBA8, size);
    makeRenderbuffer(f, &multisampleDepth_, Samples, GL_DEPTH24_STENCIL8, size);
    const bool complete = makeFramebuffer(f, &multisampleFramebuffer_, multisampleColour_, multisampleDepth_);
    f->glBindRenderbuffer(GL_RENDERBUFFER, 0);
    f->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        // Asked again only for another size.
        report("The 4-sample framebuffer could not be made: frames are drawn with one sample");
        deleteMultisampleTargets();
        multisampleRefused_ = true;
        return false;
    }
    return true;
}

void Graph3D::keepMultisampleTargetsForAWhile()
{
    if (!multisampleRelease_) {
        multisampleRelease_ = std::make_unique<QTimer>();
        multisampleRelease_->setSingleShot(true);
        multisampleRelease_->setInterval(MultisampleKeptAtRest);
        QObject::connect(multisampleRelease_.get(), &QTimer::timeout, [this] {
            GpuDevice::Scope scope(device_.get(), true);
            if (scope.active())
                deleteMultisampleTargets();
        });
    }
    multisampleRelease_->start();
}

void Graph3D::deleteMultisampleTargets()
{
    auto* f = gl();
    if (!multisampleFramebuffer_ && !multisampleColour_ && !multisampleDepth_)
        return;
    if (f) {
        // The driver holds the buffers a framebuffer last drawn into until
        // another is drawn into: a clear of one pixel of the frame, whose
        // pixels are all read back by now, lets it give them back.
        if (frameFramebuffer_) {
            f->glBindFramebuffer(GL_FRAMEBUFFER, frameFramebuffer_);
            f->glEnable(GL_SCISSOR_TEST);
            f->glScissor(0, 0, 1, 1);
            f->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            f->glClear(GL_COLOR_BUFFER_BIT);
            f->glDisable(GL_SCISSOR_TEST);
            f->glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
        f->glDeleteFramebuffers(1, &multisampleFramebuffer_);
        f->glDeleteRenderbuffers(1, &multisampleColour_);
        f->glDeleteRenderbuffers(1, &multisampleDepth_);
    }
    multisampleFramebuffer_ = multisampleColour_ = multisampleDepth_ = 0;
}

void Graph3D::deleteTargets()
{
    auto* f = gl();
    for (GLuint* framebuffer : {&frameFramebuffer_, &multisampleFramebuffer_}) {
        if (*framebuffer && f)
            f->glDeleteFramebuffers(1, framebuffer);
        *framebuffer = 0;
    }
    for (GLuint* renderbuffer : {&frameColour_, &frameDepth_, &multisampleColour_, &multisampleDepth_}) {
        if (*renderbuffer && f)
            f->glDeleteRenderbuffers(1, renderbuffer);
        *renderbuffer = 0;
    }
    targetsSize_ = QSize();
}

void Graph3D::releaseTargets()
{
    if (!frameFramebuffer_ && !multisampleFramebuffer_ && !frameColour_ && !frameDepth_ && !multisampleColour_ &&
        !multisampleDepth_)
        return;
    // The framebuffers are the device context's, made in its frames.
    GpuDevice::Scope scope(device_.get(), true);
    if (scope.active())
        deleteTargets();
    frameFramebuffer_ = multisampleFramebuffer_ = 0;
    frameColour_ = frameDepth_ = multisampleColour_ = multisampleDepth_ = 0;
}

void Graph3D::render(GLuint target, const QRect& region)
{
    auto* f = gl();
    if (!f)
        return;
    const QSize drawable = this->drawable();
    f->glBindFramebuffer(GL_FRAMEBUFFER, target);
    f->glViewport(0, 0, drawable.width(), drawable.height());
    // The pixels outside the region keep the last frame's.
    if (region == QRect(QPoint(), drawable)) {
        f->glDisable(GL_SCISSOR_TEST);
    } else {
        f->glEnable(GL_SCISSOR_TEST);
        f->glScissor(region.left(), region.top(), region.width(), region.height());
    }
    f->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    f->glDepthMask(GL_TRUE);
    f->glClearColor(encoded(PassClearColor.red), encoded(PassClearColor.green), encoded(PassClearColor.blue),
                    static_cast<float>(PassClearColor.alpha));
    f->glClearDepth(1.0);
    f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    f->glEnable(GL_MULTISAMPLE);
    {
        // No function of the pass samples the hard-shadow texture, and no pass
        // draws into it: it is left unbound, so it takes no storage.
        RenderCommandEncoder encoder;
        if (scene_) {
            scene_->setDrawRegion(region, changes_.nodesMeeting(region));
            scene_->draw(encoder);
            scene_->setDrawRegion(std::nullopt);
        }
        encoder.endEncoding();
    }
    f->glDisable(GL_BLEND);
    f->glDisable(GL_DEPTH_TEST);
    ++framesDrawn_;
}

} // namespace G3D
