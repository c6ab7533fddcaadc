#pragma once

#include "Graph3D/EngineOutputView.h"
#include "Graph3D/FrameChanges.h"
#include "Graph3D/GpuTexture.h"
#include "Graph3D/ShaderLibrary.h"
#include "Graph3D/Util/Quad.h"
#include "Graph3D/ViewEngine.h"

#include <QPointer>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace G3D {

class EngineOutputView;
class GpuDevice;
class GpuRenderPipelineState;
class Scene;
class ShapeObject;

// The engine: the root of the library. It owns the GPU device, the shader
// library and the current scene, and draws for its output view on demand:
// a paint draws a frame only after a commit, a size change or its creation,
// once started. Frames are drawn offscreen, in the device's own context,
// into framebuffers of the engine's own; the view keeps the last frame as
// an image. A frame draws again only the pixels that changed since (the
// boxes of the nodes that changed, where they were and where they are),
// with 4 samples, resolved over that region alone and read back into the
// view's image there, and the view repaints only those points; a commit
// that names the node that changed has only that node and those below it
// looked at, and the pass culls by the boxes kept of the frame. A new
// camera, light, scene, size or list of nodes draws the whole frame; a
// commit that changed nothing on screen draws none and asks the view for no
// paint. While the view moves (setMoving) whole frames are drawn with one sample.
// It registers itself so that the GPU-state libraries and loaders reach its
// device. Main thread only.
class Graph3D : public ViewEngine {
public:
    // What the creator passes in.
    struct Config {
        // Carried along; colour targets take Preferences::MainPixelFormat.
        GLenum pixelFormat = GL_RGBA8;
        // Where the shader sources are: the library's own resources unless a caller says otherwise.
        QString shaderPrefix = QString::fromLatin1(ShaderLibrary::DefaultPrefix);
        // Supplies the environment cube; without one, or when it gives none,
        // the resource "loft_pmrem.png" is loaded. The scene's shading reads
        // its texels as buildEnvironmentTexture stores them.
        std::function<GpuTexturePtr(const std::shared_ptr<GpuDevice>&)> worldTextureFactory;
        // Gives the device; the system's default unless a caller (a test) says otherwise.
        std::function<std::shared_ptr<GpuDevice>(std::string* error)> deviceFactory;
    };

    // The file of the fallback environment map: six square faces stacked
    // downwards (+X, −X, +Y, −Y, +Z, −Z).
    static constexpr const char* FallbackEnvironment = "loft_pmrem.png";
    // The clear colour of every frame's pass, linear.
    static constexpr GpuClearColor PassClearColor{0.0055, 0.0059, 0.0063, 1.0};
    // The samples of every frame at rest.
    static constexpr int Samples = 4;
    // How long the 4-sample framebuffer is kept after the last frame drawn in it.
    static constexpr std::chrono::milliseconds MultisampleKeptAtRest{2000};

    // The engine drawing into `output`, or none when the system offers no GPU
    // device (reported as "ERROR::CREATE::DEVICE::__::<why>"), the shader
    // library cannot be made ("Failde to create shader library") or there is
    // no environment map ("Could not load irradiance map from asset catalog:
    // <why>"); the caller then shows no 3D view. The new engine is the
    // registered one, and the view's engine.
    static std::unique_ptr<Graph3D> create(EngineOutputView* output, Config config);
    static std::unique_ptr<Graph3D> create(EngineOutputView* output);

    Graph3D(const Graph3D&) = delete;
    Graph3D& operator=(const Graph3D&) = delete;
    // Takes the engine out of the registry if it is the registered one, and out of its view.
    ~Graph3D() override;

    const std::shared_ptr<GpuDevice>& device() const { return device_; }
    ShaderLibrary* shaderLibrary() const { return shaderLibrary_.get(); }
    EngineOutputView* output() const { return output_; }
    const Config& config() const { return config_; }

    // From now on paints draw frames; asks for one. It may be called again.
    void start();
    bool isStarted() const { return started_; }
    // Installs `scene` with the engine's environment map and loads it; asks for no frame.
    void setScene(std::shared_ptr<Scene> scene);
    const std::shared_ptr<Scene>& getCurrentScene() const { return scene_; }
    // The next paint draws what changed; asks the view for a paint, once
    // the event loop has run, if anything on screen did.
    void commit();
    // The same, where `node` and the nodes below it are all that changed
    // since the last commit: only they are looked at, so that the commit costs
    // what it changed, not the scene. What changed elsewhere shows at a
    // commit that names it, or at a commit of everything.
    void commit(const ShapeObject& node);
    bool isUpdatePended() const { return pendedUpdate_; }
    // The next frame draws the whole drawable, changed or not; commits.
    void redrawAll();
    // Frames of a moving view (a camera travelling) are drawn whole with one
    // sample; the first frame after the move ends is drawn whole with four.
    void setMoving(bool moving);
    bool isMoving() const { return moving_; }
    // The pixels the last frame drew (GL window coordinates, origin bottom-left).
    const QRect& lastDrawnRegion() const { return lastDrawnRegion_; }
    // A new empty scene on the engine's device; not installed.
    std::shared_ptr<Scene> createScene() const;
    // The first node of the tree under `node` (itself first, depth first) that
    // takes the user's input and whose id has the integer part of `id`.
    static std::shared_ptr<ShapeObject> getObject(const std::shared_ptr<ShapeObject>& node, float id);
    // (Re)makes every size-dependent texture; with a zero or non-finite size, none.
    void buildBaseTextures();
    // Loads a cube of six faces stacked downwards. Each colour channel holds
    // the square root of its linear value, in plain 8-bit channels.
    static GpuTexturePtr buildEnvironmentTexture(const std::string& name, const std::shared_ptr<GpuDevice>& device,
                                                 std::string* error = nullptr);

    // The view's calls: its drawable's new size in pixels, and a paint (or
    // a grab): draws what is pending into the view's image.
    void drawableSizeWillChange(const QSizeF& size) override;
    void draw() override;
    // The view is going.
    void outputGone(const EngineOutputView* view) override;

    // The drawable's size in pixels.
    const QSizeF& screenSize() const { return screenSize_; }
    void setScreenSize(const QSizeF& size) { screenSize_ = size; }
    // Frames drawn since creation.
    int framesDrawn() const { return framesDrawn_; }
    // Whether the 4-sample framebuffer is held: from a frame at rest until
    // MultisampleKeptAtRest has passed without another.
    bool holdsMultisampleFramebuffer() const { return multisampleFramebuffer_ != 0; }
    int shadowMapResolution() const { return shadowMapResolution_; }

    const std::vector<GpuTexturePtr>& baseTextures() const { return baseTextures_; }
    const GpuTexturePtr& defaultWorldTexture() const { return defaultWorldTexture_; }
    const GpuTexturePtr& depthTexture() const { return depthTexture_; }
    const GpuTexturePtr& hardShadowTexture() const { return hardShadowTexture_; }
    const GpuTexturePtr& depthSquareTexture() const { return depthSquareTexture_; }
    const GpuTexturePtr& depthAllTexture() const { return depthAllTexture_; }
    const GpuTexturePtr& depthPedalTexture() const { return depthPedalTexture_; }
    const GpuTexturePtr& hBlurTexture() const { return hBlurTexture_; }
    const GpuTexturePtr& vBlurTexture() const { return vBlurTexture_; }
    const GpuTexturePtr& downscaleTexture() const { return downscaleTexture_; }
    // Every size-dependent texture exists: frames can be drawn.
    bool hasBaseTextures() const { return baseTexturesBuilt_; }

private:
    Graph3D(EngineOutputView* output, Config config);
    // The region the next frame draws: empty for none.
    QRect pendingRegion() const;
    // Looks at what changed once the event loop runs again.
    void queueCheck();
    // What a commit's check does: a paint when something on screen changed.
    void requestPaintIfChanged();
    // After a check that found nothing to draw: takes the state now as the frame's.
    void keepUnseenChanges();
    // The drawable's size in whole pixels.
    QSize drawable() const;
    // `region` of the drawable (origin bottom-left) in the view's image (origin top-left).
    QRect fromBottom(const QRect& region) const;
    // The main pass over `region` of `target` (a framebuffer of the device's context).
    void render(GLuint target, const QRect& region);
    // Copies `region` of the one-sample frame into the view's image.
    void readBack(const QRect& region);
    // The one-sample frame and the 4-sample framebuffer, made or remade for
    // the drawable's size; false when the frame cannot be made (the
    // 4-sample one then may be missing). The device's context is current.
    bool makeTargets();
    // The 4-sample framebuffer a frame at rest is drawn into, made when a
    // frame needs it and deleted once no frame has for MultisampleKeptAtRest:
    // a frame draws it whole or in its region and reads from there alone, so
    // nothing of it is needed between frames, and a board left alone holds
    // none of its 16 bytes a pixel (frames that follow one another, a lamp's
    // blinks, keep it rather than fill new buffers each time). False when the
    // driver refused it for this size (the frame is then drawn with one sample).
    bool makeMultisampleTargets();
    void keepMultisampleTargetsForAWhile();
    void deleteMultisampleTargets();
    void deleteTargets();
    // Deletes them with the device's context made current.
    void releaseTargets();

    std::shared_ptr<GpuDevice> device_;
    bool started_ = false;
    std::unique_ptr<ShaderLibrary> shaderLibrary_;
    QPointer<EngineOutputView> output_;
    std::shared_ptr<Scene> scene_;
    Config config_;
    bool pendedUpdate_ = true;
    QSizeF screenSize_{480, 480};
    std::vector<GpuTexturePtr> baseTextures_;
    GpuTexturePtr defaultWorldTexture_;
    GpuTexturePtr depthSquareTexture_;
    GpuTexturePtr depthPedalTexture_;
    GpuTexturePtr depthAllTexture_;
    GpuTexturePtr hardShadowTexture_;
    GpuTexturePtr depthTexture_;
    GpuTexturePtr downscaleTexture_;
    GpuTexturePtr hBlurTexture_;
    GpuTexturePtr vBlurTexture_;
    std::optional<Quad> quadHalf_;
    std::optional<Quad> quadFull_;
    int shadowMapResolution_ = 1024;
    bool baseTexturesBuilt_ = false;
    int framesDrawn_ = 0;
    FrameChanges changes_;
    bool wholeFrame_ = true;
    bool moving_ = false;
    bool checkQueued_ = false;
    QRect lastDrawnRegion_;
    // The engine's own framebuffers in the device's context: the frame with
    // one sample (what is read back; drawn into while moving), and the
    // 4-sample one frames at rest are drawn into (only while they are drawn),
    // with their colour and depth.
    GLuint frameFramebuffer_ = 0;
    GLuint frameColour_ = 0;
    GLuint frameDepth_ = 0;
    GLuint multisampleFramebuffer_ = 0;
    GLuint multisampleColour_ = 0;
    GLuint multisampleDepth_ = 0;
    bool multisampleRefused_ = false;
    std::unique_ptr<QTimer> multisampleRelease_;
    QSize targetsSize_;
};

} // namespace G3D
