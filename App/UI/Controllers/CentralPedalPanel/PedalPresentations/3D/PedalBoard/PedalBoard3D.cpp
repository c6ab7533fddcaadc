/*
 * Shows the pedals in one OpenGL scene, moves the camera along them and turns pointer gestures
 * into control changes for the delegate. preareToWork3D must succeed first, as reloadData returns
 * early without an engine; reloadData then fills the scene, the layout and pedalList_ in the same
 * order, so one index serves all three. Camera moves run as DisplayLinkAnimator actions whose
 * steps go through updateValues, which places the camera, fits the body images, commits a frame
 * and reports the pedals in sight. A gesture keeps its state from mouseDown through translation to
 * mouseUp, which clears it.
 */
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/PedalBoard/PedalBoard3D.h"

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Pedal3DFactory.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Knob3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/KnobValueIndicator3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Toggle3D.h"
#include "UI/Common/Support/DisplayLinkAnimator.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Widgets/ViewUtilities.h"

#include "SystemLayer/OSAL/AnalitycWrapper.h"

#include "Graph3D/Camera.h"
#include "Graph3D/Coverage.h"
#include "Graph3D/EngineOutputView.h"
#include "Graph3D/Mesh.h"
#include "Graph3D/Scene.h"
#include "Graph3D/Texture.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QElapsedTimer>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <cmath>

namespace {

// Whether a blinking lamp of `pedal` (or its glow) meets the drawable; none
// when the board draws none of them.
std::optional<bool> blinkingLampShown(const Pedal3DObject& pedal, const G3D::Camera& camera, QSize drawable)
{
    // There are three answers: no value when none of the named lamps is among the controls, false
    // when some are but cover no pixel, true at the first that does. pedalsInSightNow falls back
    // to the body's box only on no value.
    std::optional<bool> shown;
    for (const auto& id : pedal.blinkingLamps())
        for (const auto& name : {id, id + QStringLiteral(" GLOW")}) {
            const auto lamp = pedal.controls().value(name);
            if (!lamp)
                continue;
            // The pixels it can colour, as a frame draws it: none for a
            // node without a mesh (the Ruvenna's tap lamp has no glow drawn).
            if (!G3D::Coverage::of(*lamp, camera, drawable).isEmpty())
                return true;
            shown = false;
        }
    return shown;
}

// Slows both ends: 0.25 gives 0.125, 0.75 gives 0.875, and the two halves meet at 0.5.
float easeInOut(float t) { return t < 0.5f ? 2 * t * t : -2 * t * t + 4 * t - 1; }

std::optional<std::string> diffuseName(const G3D::ShapeObject& node)
{
    // A missing slot, an empty one and an unnamed texture all give no name, and two such nodes
    // compare equal in removeOldObjects.
    const auto found = node.textureList.find(G3D::TextureType::Diffuse);
    if (found == node.textureList.end() || !found->second)
        return std::nullopt;
    return found->second->getTextureName();
}

void appendUnique(std::vector<std::string>& list, const std::string& name)
{
    if (std::find(list.begin(), list.end(), name) == list.end())
        list.push_back(name);
}

void removeFirst(std::vector<std::string>& list, const std::string& name)
{
    if (const auto found = std::find(list.begin(), list.end(), name); found != list.end())
        list.erase(found);
}

// True when the platform can show an OpenGL view: it composes one into its
// windows (the offscreen and other raster-only platforms cannot, even where
// they make contexts) and makes a context at all.
bool openGLOffered()
{
    // Worked out once per process, at the first call; making a context needs the QGuiApplication
    // to exist by then.
    static const bool offered = [] {
        const QString platform = QGuiApplication::platformName();
        for (const char* rasterOnly : {"offscreen", "minimal", "minimalegl", "vnc", "linuxfb"})
            if (platform == QLatin1String(rasterOnly))
                return false;
        QOpenGLContext context;
        return context.create();
    }();
    return offered;
}

} // namespace

PedalBoard3D::PedalBoard3D(QWidget* parent) : QWidget(parent)
{
    QElapsedTimer* timer = new QElapsedTimer;
    timer->start();
    clock_ = [timer = std::shared_ptr<QElapsedTimer>(timer)] {
        return static_cast<double>(timer->nsecsElapsed()) / 1e9;
    };

    contentView_ = new QWidget(this);
    auto* layout = new QVBoxLayout(contentView_);
    unavailableNote =
        new QLabel(QStringLiteral("3D view unavailable: this computer offers no OpenGL 3.3"), contentView_);
    unavailableNote->setAlignment(Qt::AlignCenter);
    QPalette colours = unavailableNote->palette();
    colours.setColor(QPalette::WindowText, OrvelColors::defaultTextColor());
    unavailableNote->setPalette(colours);
    unavailableNote->hide();
    layout->addWidget(unavailableNote);
    // A platform without OpenGL (the offscreen one, say) gets no drawing
    // view at all: the window's backing store cannot compose one there.
    if (openGLOffered())
        metalView_ = new G3D::EngineOutputView(this);
    // The output view is raised last and so lies over the note, which is why preareToWork3D hides
    // it when no engine can be made. It is null where no OpenGL is offered.
    for (QWidget* view : {contentView_, static_cast<QWidget*>(metalView_)}) {
        if (!view)
            continue;
        createDefaultConstraints(view, this);
        view->raise();
    }
    if (!metalView_)
        unavailableNote->show();
}

PedalBoard3D::~PedalBoard3D()
{
    // The animator is shared, so without this it would go on calling the actions of a board that
    // is gone.
    auto& animator = DisplayLinkAnimator::shared();
    for (const char* key : {SelectKey, ScrollKey, ViewPortKey})
        animator.removeAction(QString::fromLatin1(key));
    // Let go before the output view the engine was created on, which Qt deletes later with the
    // board's other children.
    engine_.reset();
}

std::shared_ptr<G3D::Scene> PedalBoard3D::currentScene() const
{
    return engine_ ? engine_->getCurrentScene() : nullptr;
}

std::shared_ptr<G3D::Camera> PedalBoard3D::currentCamera() const
{
    const auto scene = currentScene();
    return scene ? scene->currentCamera : nullptr;
}

void PedalBoard3D::engineCommit()
{
    if (is3DAvailable_ && engine_)
        engine_->commit();
}

void PedalBoard3D::engineCommit(const G3D::ShapeObject& pedal)
{
    if (is3DAvailable_ && engine_)
        engine_->commit(pedal);
}

void PedalBoard3D::engineCommitInteracted()
{
    const auto scene = currentScene();
    // The index was taken at the press and the scene may have been refilled since, so it is
    // checked against the present objects; without a usable one the whole scene is committed.
    if (scene && interactedPedalIndex && *interactedPedalIndex >= 0 &&
        static_cast<std::size_t>(*interactedPedalIndex) < scene->objects.size() &&
        scene->objects[static_cast<std::size_t>(*interactedPedalIndex)])
        engineCommit(*scene->objects[static_cast<std::size_t>(*interactedPedalIndex)]);
    else
        engineCommit();
}

void PedalBoard3D::setupViewPort(GestureView* view)
{
    viewPort = view;
    if (view)
        view->setDelegate(this);
}

bool PedalBoard3D::preareToWork3D()
{
    G3D::Graph3D::Config config = config_;
    if (!config.worldTextureFactory)
        config.worldTextureFactory = [](const std::shared_ptr<G3D::GpuDevice>& device) -> G3D::GpuTexturePtr {
            std::string why;
            auto texture = G3D::Graph3D::buildEnvironmentTexture("Environment2.png", device, &why);
            if (!texture && !why.empty())
                std::printf("%s\n", why.c_str());
            return texture;
        };
    if (metalView_)
        engine_ = G3D::Graph3D::create(metalView_, std::move(config));
    // Covers both a platform without an output view and an engine that could not be created: the
    // note takes the view's place and the board stays in its unavailable state.
    if (!engine_) {
        is3DAvailable_ = false;
        if (metalView_)
            metalView_->hide();
        unavailableNote->show();
        return false;
    }
    is3DAvailable_ = true;
    const auto scene = engine_->createScene();
    auto camera = std::make_shared<G3D::Camera>();
    // The rotation goes into the settings as well as the camera, since updateValues later
    // overwrites the camera's with the one the settings give.
    cameraSettings.xRot = defaultCameraRotation.x;
    cameraSettings.yRot = defaultCameraRotation.y;
    cameraSettings.zRot = defaultCameraRotation.z;
    cameraSettings.updateCamera();
    camera->setRotation(defaultCameraRotation);
    scene->cameras.push_back(camera);
    scene->setCamera(0);
    engine_->setScene(scene);

    // One indicator is shared by the factory and the scene. It is parked far from the pedals, at
    // the place updateView sends it back to.
    auto indicator = std::make_shared<KnobValueIndicator3D>("KnobValueIndicator2");
    indicator->setScale(glm::vec3(0.001f));
    Pedal3DFactory::knobValueIndicator = indicator;
    scene->knobValueIndicator = indicator;
    indicator->setPosition({-2000, -2000, 2000});
    return true;
}

void PedalBoard3D::updateLayout()
{
    if (is3DAvailable_ && engine_)
        engine_->start();
}

void PedalBoard3D::updateValues()
{
    // The order counts: the camera is placed first because fitBodyImages measures the bodies as it
    // projects them, and the widths must be set before the frame is committed. Without a new
    // placement the camera stays, yet a frame is still committed.
    const auto placed = cameraSettings.updateCamera();
    if (placed)
        if (const auto camera = currentCamera()) {
            camera->setPosition(placed->position);
            camera->setRotation(placed->rotation);
        }
    fitBodyImages();
    engineCommit();
    reportPedalsInSight();
}

std::vector<int> PedalBoard3D::pedalsInSightNow() const
{
    std::vector<int> shown;
    const auto camera = currentCamera();
    const double width = camera ? camera->screenSize().width() : 0;
    const double height = camera ? camera->screenSize().height() : 0;
    // With no camera, with no drawable size, or while the camera travels, every pedal counts as in
    // sight. The list therefore does not change at each frame of a move; the step that ends it
    // measures the real positions.
    const bool everything = !camera || !(width > 0) || !(height > 0) || selectionMoving_ || scrollMoving_;
    // A twentieth of the drawable's size more on each side: a lamp at the
    // very edge of a body still counts.
    const double mx = width / 20, my = height / 20;
    for (int i = 0; i < pedalList_.size(); ++i) {
        const auto& pedal = pedalList_[i];
        if (!pedal)
            continue;
        if (everything) {
            shown.push_back(i);
            continue;
        }
        // What the report holds back is the blink of a lamp out of sight: a
        // pedal whose lamps blink is in sight when one of them (or its glow)
        // is on screen, though its body may reach into the view without them.
        if (const auto lamps = blinkingLampShown(
                *pedal, *camera, QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))))) {
            if (*lamps)
                shown.push_back(i);
            continue;
        }
        const auto corners = pedal->getWorldPoint(*camera);
        if (corners.size() < 8) {
            shown.push_back(i);
            continue;
        }
        double left = corners[0].x(), right = left, bottom = corners[0].y(), top = bottom;
        for (const auto& corner : corners) {
            left = std::min(left, corner.x());
            right = std::max(right, corner.x());
            bottom = std::min(bottom, corner.y());
            top = std::max(top, corner.y());
        }
        // A corner behind the camera projects anywhere: counted as shown.
        const bool finite = std::isfinite(left) && std::isfinite(right) && std::isfinite(bottom) && std::isfinite(top);
        // The box only has to touch the widened drawable: at a width of 1000 the margin is 50, so
        // a body ending at -40 is in sight and one ending at -60 is not.
        if (!finite || (right >= -mx && left <= width + mx && top >= -my && bottom <= height + my))
            shown.push_back(i);
    }
    return shown;
}

void PedalBoard3D::reportPedalsInSight()
{
    auto shown = pedalsInSightNow();
    // Nothing is sent for an unchanged list. A new one is stored before the delegate is told, so a
    // call back into the board compares with it.
    if (reportedSight_ && *reportedSight_ == shown)
        return;
    reportedSight_ = shown;
    if (auto* receiver = delegate())
        receiver->pedalsInSight(shown);
}

void PedalBoard3D::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Once the output view has its new size, and the camera with it.
    // A body the wider view brings into sight has its levels back, and is drawn again with them.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The call is queued with the board as context, so Qt drops it if the board is
            // destroyed first. A full redraw is asked for only when an image width changed.
            if (fitBodyImages(true) && engine_)
                engine_->redrawAll();
            reportPedalsInSight();
        },
        Qt::QueuedConnection);
}

// Sets the width the texture library holds for each body image from how wide the bodies are drawn,
// and returns whether any width changed. With sightOnly, images in sight keep their width unless
// they were shrunk earlier; otherwise they are refitted. For example, an image drawn at 900 is
// held as 900 and set to outOfSightImageWidth when its last body leaves, and a sightOnly pass
// gives it 900 again on its return.
bool PedalBoard3D::fitBodyImages(bool sightOnly)
{
    const auto camera = currentCamera();
    if (!camera || !metalView_)
        return false;
    const double width = camera->screenSize().width();
    const double height = camera->screenSize().height();
    // Before the drawable has a size every body is taken as in sight, so no image is shrunk for
    // it.
    const bool sized = width > 0 && height > 0;
    struct Box {
        double left, right, bottom, top;
    };
    const auto boxOf = [](const std::vector<QPointF>& corners) {
        Box box{corners[0].x(), corners[0].x(), corners[0].y(), corners[0].y()};
        for (const auto& corner : corners) {
            box.left = std::min(box.left, corner.x());
            box.right = std::max(box.right, corner.x());
            box.bottom = std::min(box.bottom, corner.y());
            box.top = std::max(box.top, corner.y());
        }
        return box;
    };
    // As reportPedalsInSight counts it: a twentieth of the drawable more on
    // each side, and a corner behind the camera anywhere.
    const auto seen = [&](const Box& box) {
        const bool finite =
            std::isfinite(box.left) && std::isfinite(box.right) && std::isfinite(box.bottom) && std::isfinite(box.top);
        const double mx = width / 20, my = height / 20;
        return !finite || (box.right >= -mx && box.left <= width + mx && box.top >= -my && box.bottom <= height + my);
    };
    // Each image's width for the bodies in sight that draw it (the widest);
    // none for an image no body in sight draws.
    std::map<std::string, std::optional<int>> wanted;
    for (const auto& pedal : pedalList_) {
        if (!pedal)
            continue;
        const auto corners = pedal->getWorldPoint(*camera);
        if (corners.size() < 8)
            continue;
        const Box box = boxOf(corners);
        const int drawn = static_cast<int>(std::ceil(box.right - box.left));
        const bool inSight = !sized || seen(box);
        const auto want = [&](const std::string& name, int pixels) {
            // The entry is made even for a body out of sight: left empty, it is what marks the
            // image for shrinking. Bodies sharing an image take the larger width, so 1200 and 900
            // give 1200.
            auto& widest = wanted[name];
            if (inSight)
                widest = std::max(widest.value_or(0), pixels);
        };
        // Never below the width the factory uploads it for: only an image
        // drawn wider than that is loaded again.
        const auto names = getTopTextureNames(pedal->pedalType());
        if (const auto top = names.find(G3D::TextureType::Diffuse); top != names.end())
            want(top->second, std::max(drawn, topImageDrawnWidth));
        for (const auto& [slot, name] : getBottomTextureNames(pedal->pedalType()))
            want(name, std::max(bottomImageWidthFor(drawn), bottomImageDrawnWidth));
    }
    bool changed = false;
    auto& library = G3D::TextureLibrary::shared();
    const auto set = [&](const std::string& name, int pixels) {
        if (library.drawnWidth(name) == pixels)
            return;
        library.setDrawnWidth(name, pixels);
        changed = true;
    };
    for (const auto& [name, width] : wanted) {
        const auto held = heldOutOfSight_.find(name);
        // The width is held only on the first pass out of sight; a later pass would otherwise
        // store the shrunken one over it.
        if (!width) {
            // Out of sight: what it was drawn at is kept for its return.
            if (held == heldOutOfSight_.end())
                heldOutOfSight_.emplace(name, library.drawnWidth(name));
            set(name, outOfSightImageWidth);
        } else if (!sightOnly) {
            if (held != heldOutOfSight_.end())
                heldOutOfSight_.erase(held);
            set(name, *width);
        } else if (held != heldOutOfSight_.end()) {
            // Back in sight where the camera has not moved: as it was.
            set(name, held->second);
            heldOutOfSight_.erase(held);
        }
    }
    return changed;
}

void PedalBoard3D::updateLight()
{
    const auto scene = currentScene();
    if (!scene || scene->lightSources.empty())
        return;
    // The first source is copied before the list is replaced, so its other properties carry over
    // to the single light that remains.
    G3D::LightSource light = scene->lightSources.front();
    light.setPosition(lightSettings.lightPos);
    light.setDirection(lightSettings.lightDirection);
    scene->lightSources = {light};
}

void PedalBoard3D::addPedal(G3D::Scene& scene, const Pedal3DPtr& pedal)
{
    if (!is3DAvailable_ || !engine_)
        return;
    // Appended to scene and layout together, which keeps their indexes equal: mouseDown finds an
    // index in the scene and uses it with the layout.
    scene.objects.push_back(pedal);
    pedalLayout.appendPedal(pedal);
    scene.load();
    if (!metalView_)
        return;
    // Sizes are in device pixels: an 800 by 600 view at ratio 2 gives 1600 by 1200.
    const QSizeF drawable = QSizeF(metalView_->size()) * metalView_->devicePixelRatioF();
    if (const auto camera = currentCamera())
        camera->setScreenSize(drawable);
    engine_->setScreenSize(drawable);
    updateLight();
    engineCommit();
}

void PedalBoard3D::reloadData(const QList<Pedal3DPtr>& pedals)
{
    const auto scene = currentScene();
    if (!is3DAvailable_ || !engine_ || !scene)
        return;
    // Drops a camera update still waiting from the old pedals; a new one is asked for further
    // down.
    needUpdateCameraViewPort = false;
    scene->removeAll();
    engineCommit();
    pedalLayout.removeAll();
    for (const auto& pedal : pedals)
        addPedal(*scene, pedal);
    // Runs after the new pedals are in, since it compares them with the previous set to decide
    // what to unload.
    removeOldObjects();
    // Must be set before selectPedal, which checks its index against this list.
    pedalList_ = pedals;
    // Lets updateCameraViewPort schedule its work; while this is false it only notes the need.
    viewPortFollowed_ = true;
    if (pedalLayout.getCurrentSelectedIndex() == -1 && !pedals.isEmpty())
        selectPedal(0, false);
    const int index = pedalLayout.getCurrentSelectedIndex();
    // The delegate hears of it when the model at the selected place differs from the one last
    // selected. Two pedals of one model share the id, so swapping one for the other is not
    // reported.
    if (!pedals.isEmpty() && index >= 0 && index < pedals.size() && pedals[index]->pedalID() != selectedPedalID_)
        if (auto* receiver = delegate())
            receiver->pedalSelected(index);
    if (pedals.isEmpty())
        scene->updateSelectedRectanglePosition({-1000, 0, 0});
    updateCameraViewPort();
    // The scheduled update does nothing when the view port's frame is unchanged, so images and
    // sight are brought up to date here as well.
    fitBodyImages(true);
    // The places are new: told afresh.
    reportedSight_.reset();
    reportPedalsInSight();
}

void PedalBoard3D::removeOldObjects()
{
    const auto scene = currentScene();
    if (!scene)
        return;
    if (!skipRemovingOld) {
        skipRemovingOld = true;
        const auto& fresh = scene->objects;
        const auto& old = scene->oldObjects;
        // Only a board that lost pedals unloads anything: going from 5 to 4 does, replacing one of
        // 5 does not.
        if (fresh.size() < old.size()) {
            std::vector<std::string> meshes, textures;
            const auto addTextures = [&textures](const G3D::ShapeObject& node) {
                for (const auto& [slot, texture] : node.textureList)
                    if (texture)
                        if (const auto name = texture->getTextureName())
                            appendUnique(textures, *name);
            };
            for (const auto& o : old) {
                const bool kept = std::any_of(fresh.begin(), fresh.end(), [&o](const G3D::ShapeObjectPtr& n) {
                    return n->modelName == o->modelName && diffuseName(*n) == diffuseName(*o);
                });
                if (kept)
                    continue;
                for (const auto& child : o->childs) {
                    appendUnique(meshes, child->modelName);
                    addTextures(*child);
                }
                meshes.push_back(o->modelName);
                addTextures(*o);
            }
            // Textures still drawn by present pedals come off the list before anything is
            // unloaded. Their names were added once each, so removing the first match is enough.
            const auto dropTextures = [&textures](const G3D::ShapeObject& node) {
                for (const auto& [slot, texture] : node.textureList)
                    if (texture)
                        if (const auto name = texture->getTextureName())
                            removeFirst(textures, *name);
            };
            for (const auto& n : fresh) {
                for (const auto& child : n->childs) {
                    removeFirst(meshes, child->modelName);
                    dropTextures(*child);
                }
                removeFirst(meshes, n->modelName);
                dropTextures(*n);
            }
            for (const auto& name : meshes)
                G3D::MeshLibrary::shared().unloadMesh(name);
            for (const auto& name : textures)
                G3D::TextureLibrary::shared().unloadTexture(name, "png");
        }
        skipRemovingOld = false;
    }
    // The present set is the one the next call compares with, whether or not anything was
    // unloaded.
    scene->oldObjects = scene->objects;
}

void PedalBoard3D::selectPedal(int index, bool animated)
{
    if (index < 0 || index >= pedalList_.size())
        return;
    selectedPedalID_ = pedalList_[index]->pedalID();
    const glm::vec3 target = pedalLayout.calculateCameraPosition(index);
    if (animated) {
        animatedUpdate(target);
    } else {
        cameraSettings.xPos = target.x;
        cameraSettings.yPos = target.y;
        cameraSettings.zPos = target.z;
        updateValues();
    }
    selectedPedalIndex_ = index;
}

void PedalBoard3D::animatedUpdate(const glm::vec3& target)
{
    const glm::vec3 current = cameraSettings.getSettings().position;
    // Starts from where the camera is now, so a selection made during a move goes on from that
    // point. From 0 to -0.55, difX is -0.55 and half the time reaches -0.275. Only x is animated.
    positionCalculator = Calculator{target.x - current.x, current.x, animationTime, target.x, now(), false};
    QPointer<PedalBoard3D> self(this);
    DisplayLinkAnimator::shared().addAction(QString::fromLatin1(SelectKey), [self] {
        if (self)
            self->animatedCameraUpdateSelector();
    });
}

namespace {

// The calculator's x at `time`; finished once the time is up.
std::pair<float, bool> positionAt(float difX, float startPoint, double duration, float finalX, double startTime,
                                  bool linear, double time)
{
    const double t = (time - startTime) / duration;
    // Past the end the target itself is returned, so the camera stops exactly on it whatever the
    // frame times and rounding were.
    if (t >= 1)
        return {finalX, true};
    const float progress = linear ? static_cast<float>(t) : easeInOut(static_cast<float>(t));
    return {startPoint + progress * difX, false};
}

} // namespace

void PedalBoard3D::animatedCameraUpdateSelector()
{
    if (!positionCalculator)
        return;
    const auto& c = *positionCalculator;
    const auto [x, done] = positionAt(c.difX, c.startPoint, c.animationTime, c.finalX, c.startTime, false, now());
    if (done)
        DisplayLinkAnimator::shared().removeAction(QString::fromLatin1(SelectKey));
    cameraSettings.xPos = x;
    // Cleared before updateValues on the last step, so that its sight report measures the pedals
    // instead of taking them all as shown.
    selectionMoving_ = !done;
    updateValues();
    updateMotion();
}

void PedalBoard3D::startScroll(float targetX)
{
    const float current = cameraSettings.getSettings().position.x;
    scrollPositionCalculator = Calculator{targetX - current, current, scrollTime, targetX, now(), true};
    QPointer<PedalBoard3D> self(this);
    DisplayLinkAnimator::shared().addAction(QString::fromLatin1(ScrollKey), [self] {
        if (self)
            self->animatedScrollSelector();
    });
}

void PedalBoard3D::animatedScrollSelector()
{
    if (!scrollPositionCalculator)
        return;
    const auto& c = *scrollPositionCalculator;
    const auto [x, done] = positionAt(c.difX, c.startPoint, c.animationTime, c.finalX, c.startTime, true, now());
    if (done)
        DisplayLinkAnimator::shared().removeAction(QString::fromLatin1(ScrollKey));
    cameraSettings.xPos = x;
    scrollMoving_ = !done;
    updateValues();
    updateMotion();
}

void PedalBoard3D::updateMotion()
{
    // The frames of a camera on its way are drawn with one sample; the
    // picture it stops at, whole with all of them.
    if (engine_)
        engine_->setMoving(selectionMoving_ || scrollMoving_);
}

void PedalBoard3D::updateCameraViewPort()
{
    needUpdateCameraViewPort = true;
    if (!viewPortFollowed_)
        return;
    // One frame's work, not every frame's: a board at rest wakes nothing.
    QPointer<PedalBoard3D> self(this);
    DisplayLinkAnimator::shared().addAction(QString::fromLatin1(ViewPortKey), [self] {
        DisplayLinkAnimator::shared().removeAction(QString::fromLatin1(ViewPortKey));
        if (self)
            self->calculateCameraViewPort();
    });
}

void PedalBoard3D::calculateCameraViewPort()
{
    if (!needUpdateCameraViewPort)
        return;
    needUpdateCameraViewPort = false;
    if (!viewPort)
        return;
    const QRectF frame = viewPort->geometry();
    if (frame == lastViewPortFrame)
        return;
    lastViewPortFrame = frame;
    const double H = height();
    const double w = frame.width(), h = frame.height();
    // The smaller side of the frame decides the distance. With a board 800 high and a 600 by 400
    // frame, m is 400, dy is (400 - 200) / 800 * 0.25 = 0.0625, and dz is 800 / -392 * 0.5 + 0.5,
    // about -0.52.
    const double m = h > w ? w : h;
    const float dy = static_cast<float>((H / 2 - h / 2) / H) * 0.25f;
    const float dz = static_cast<float>(H / (m * -0.98) * 0.5 + 0.5);
    pedalLayout.setOffset({0, dy, dz});
    if (const auto camera = currentCamera()) {
        const glm::vec3 p = pedalLayout.update(*camera);
        cameraSettings.xPos = p.x;
        cameraSettings.yPos = p.y;
        cameraSettings.zPos = p.z;
        fitBodyImages(true);
        if (engine_)
            engine_->commit();
        reportPedalsInSight();
    }
}

void PedalBoard3D::updateCurrentStateForPedal(const QMap<QString, qint64>& state, int index)
{
    if (!is3DAvailable_ || !engine_)
        return;
    // A state announced again unchanged draws no frame.
    if (const auto pedal = pedalLayout.getPedalShape(index); pedal && pedal->updateCurrentState(state))
        engineCommit(*pedal);
}

void PedalBoard3D::updateParam12ForPedal(const QStringList& captions, int index)
{
    if (const auto pedal = pedalLayout.getPedalShape(index)) {
        pedal->updateParam12(captions);
        if (engine_)
            engine_->commit(*pedal);
    }
}

void PedalBoard3D::setSingleParameter(const QString& id, qint64 value, int index, bool flag)
{
    if (!is3DAvailable_ || !engine_)
        return;
    const auto pedal = pedalLayout.getPedalShape(index);
    if (!pedal)
        return;
    // The id is matched as written, unlike the lower-cased keys of a state map. The glow is looked
    // up on its own and takes the value even when no control has the bare id.
    if (const auto control = pedal->controls().value(id))
        control->setCurrentValue(value, false, flag);
    if (const auto glow = pedal->controls().value(id + QStringLiteral(" GLOW")))
        glow->setCurrentValue(value, false, flag);
    engineCommit(*pedal);
}

void PedalBoard3D::setPedalDisplay(int index, const QString& text)
{
    if (!is3DAvailable_ || !engine_ || index < 0 || index >= pedalList_.size())
        return;
    if (const auto& display = pedalList_[index]->display()) {
        // Remembered by index, but after a reload another display may sit there, so the same text
        // is skipped only for the same display. The weak pointer gives null once the old display
        // is gone, and null does not equal the new one.
        auto& shown = shownDisplays_[index];
        if (shown.display.lock() == display && shown.text == text)
            return;
        shown = {display, text};
        display->changeState(text);
        engineCommit(*pedalList_[index]);
    }
}

void PedalBoard3D::setWorldAngle(float angle)
{
    if (const auto scene = currentScene())
        scene->worldAngle = angle;
    if (engine_)
        engine_->commit();
}

void PedalBoard3D::updateView()
{
    if (!is3DAvailable_ || !engine_)
        return;
    if (const auto scene = currentScene(); scene && scene->knobValueIndicator)
        scene->knobValueIndicator->setPosition({-2000, -2000, 2000});
    engineCommit();
}

void PedalBoard3D::setLightX(float value)
{
    // Positions come in hundredths: 150 gives 1.5. The directions below are taken as they are.
    lightPosition.x = value / 100;
    updateDebugLight();
}
void PedalBoard3D::setLightY(float value)
{
    lightPosition.y = value / 100;
    updateDebugLight();
}
void PedalBoard3D::setLightZ(float value)
{
    lightPosition.z = value / 100;
    updateDebugLight();
}
void PedalBoard3D::setLightDirectionX(float value)
{
    lightDirection.x = value;
    updateDebugLight();
}
void PedalBoard3D::setLightDirectionY(float value)
{
    lightDirection.y = value;
    updateDebugLight();
}
void PedalBoard3D::setLightDirectionZ(float value)
{
    lightDirection.z = value;
    updateDebugLight();
}

void PedalBoard3D::updateDebugLight()
{
    const auto scene = currentScene();
    if (!scene || scene->lightSources.empty())
        return;
    // Only the live light changes; updateLight puts the values of lightSettings back when the next
    // pedal is added.
    scene->lightSources.front().setPosition(lightPosition);
    scene->lightSources.front().setDirection(lightDirection);
    engineCommit();
}

QPointF PedalBoard3D::boardPoint(QPointF windowPoint) const
{
    const QWidget* top = window();
    if (!metalView_ || !top)
        return windowPoint;
    // Window points count y from the bottom and Qt from the top, so y is turned over, mapped and
    // turned over again. With a 900 high window and a 700 high view whose top is at 150, y 100
    // becomes 800, then 650, then 50.
    const QPointF inWindow(windowPoint.x(), top->height() - windowPoint.y());
    const QPointF local = metalView_->mapFrom(top, inWindow);
    return {local.x(), metalView_->height() - local.y()};
}

bool PedalBoard3D::objectHitTest(const G3D::ShapeObject& object, const G3D::Camera& camera, QPointF point) const
{
    const G3D::ShapeObject* node = &object;
    if (const auto* toggle = dynamic_cast<const Toggle3D*>(&object); toggle && toggle->altObjectToHit())
        node = toggle->altObjectToHit().get();
    if (!metalView_ || metalView_->width() <= 0)
        return false;
    const auto corners = node->getWorldPoint(camera);
    if (corners.size() < 8)
        return false;
    // Comes to the device pixel ratio: corners are in device pixels and the point in widget ones,
    // so at ratio 2 a corner at 600 becomes 300. The width check above keeps the divisor from
    // being zero.
    const double s = metalView_->width() * metalView_->devicePixelRatioF() / metalView_->width();
    double left = corners[0].x() / s, right = left, bottom = corners[0].y() / s, top = bottom;
    for (const auto& corner : corners) {
        left = std::min(left, corner.x() / s);
        right = std::max(right, corner.x() / s);
        bottom = std::min(bottom, corner.y() / s);
        top = std::max(top, corner.y() / s);
    }
    if (node->modelName == "Ruvenna_ledButton") {
        // This button's box is moved 3 right and 7 up and grown by 6 on each side, so its left
        // edge moves by -3 and its right edge by 9, in widget pixels.
        left += 3 - 6;
        right += 3 + 6;
        bottom += 7 - 6;
        top += 7 + 6;
    }
    return point.x() >= left && point.x() < right && point.y() >= bottom && point.y() < top;
}

void PedalBoard3D::report(const QString& id, qint64 value)
{
    if (auto* receiver = delegate())
        receiver->controlChangeValue(id, reportedIndex(), value);
}

void PedalBoard3D::mouseDown(QPointF startPoint)
{
    interactedPedalIndex.reset();
    currentValueWhenEditing.reset();
    interactedControl.reset();
    const auto camera = currentCamera();
    const auto scene = currentScene();
    if (!camera || !scene)
        return;
    const QPointF point = boardPoint(startPoint);
    Pedal3DPtr hit;
    for (std::size_t i = 0; i < scene->objects.size(); ++i)
        if (objectHitTest(*scene->objects[i], *camera, point)) {
            hit = std::dynamic_pointer_cast<Pedal3DObject>(scene->objects[i]);
            interactedPedalIndex = static_cast<int>(i);
            break;
        }
    if (!interactedPedalIndex)
        return;
    bool taken = false;
    if (hit)
        for (const auto& child : hit->childs) {
            const auto control = std::dynamic_pointer_cast<Control3DObject>(child);
            if (!control || !objectHitTest(*control, *camera, point))
                continue;
            if (const auto knob = std::dynamic_pointer_cast<Knob3D>(control)) {
                AnalitycWrapper::interactWithControl(QStringLiteral("central_panel"));
                currentValueWhenEditing = knob->getCurrentValue();
                interactedControl = knob;
                if (auto* receiver = delegate())
                    receiver->startEditControl();
                taken = true;
            } else if (auto* button = dynamic_cast<Button3DControl*>(control.get())) {
                // A momentary switch: 1 is reported at the press and 0 by mouseUp, and its value
                // is not toggled.
                if (control->controlId() == QLatin1String("INFINITE")) {
                    activeFootswitch = control;
                    report(control->controlId(), 1);
                } else {
                    button->toggleValue();
                    engineCommit(*hit);
                    report(control->controlId(), control->getCurrentValue());
                }
                taken = true;
            } else if (dynamic_cast<LedButton3DControl*>(control.get())) {
                // The length of the press decides what it does, so the change waits for mouseUp.
                // This branch leaves taken alone, so a press on the lamp alone also selects the
                // pedal.
                activeLedButton = control;
                startTime = now();
            }
        }
    if (taken)
        return;
    const int index = *interactedPedalIndex;
    if (auto* receiver = delegate())
        receiver->pedalSelected(index);
    // Compared after the delegate was told, which may have changed the selection. A press on the
    // selected pedal's body brings the camera back to it.
    if (selectedPedalIndex_ == index)
        startScroll(pedalLayout.calculateCameraPosition(index).x);
}

void PedalBoard3D::translation(QPointF, double, double y)
{
    if (!is3DAvailable_ || !engine_)
        return;
    const auto knob = std::dynamic_pointer_cast<Knob3D>(interactedControl);
    if (!knob)
        return;
    const float sign = knob->isInverted() ? 1.0f : -1.0f;
    // For this knob d / 510 is added to the travel, so a d of 51 moves it by a tenth.
    const bool lag = knob->controlId() == QLatin1String("Lag Time");
    // Taken in double, because the difference of two extreme qint64 limits would overflow.
    const float span =
        static_cast<float>(static_cast<double>(knob->maxValue()) - static_cast<double>(knob->minValue()));
    // A drag of 255 covers the whole span. For a knob from 0 to 127 that is not inverted, a y of
    // -51 gives 127 / 255 * 51, rounded to 25; the lag time takes steps a hundred times finer for
    // its span.
    const float step = lag ? span / 100 / 255 : span / 255;
    const float d = std::round(step * static_cast<float>(y) * sign);
    const qint64 base = currentValueWhenEditing.value_or(0);
    const qint64 m = knob->controlInverted() ? -1 : 1;
    const qint64 moved = static_cast<qint64>(d) * m;
    // Serves first as a test: with no movement and the knob still at its grabbed value there is
    // nothing to do. With a movement, the mapped value below replaces it.
    qint64 next = base + moved;
    if (next == base && knob->getCurrentValue() == base)
        return;
    // The drag moves the knob's position from where it was grabbed, and the
    // knob's mapping gives the value there, as in the editor; the lag time
    // moves by its own fraction of the travel.
    if (lag && moved != 0)
        next = knob->valueAt(knob->positionAtTravel(knob->travel(base) + d / 510));
    else if (moved != 0)
        next = knob->valueAt(knob->positionOf(base) + moved);
    // Back where it was grabbed, the knob takes its value from then again.
    knob->setCurrentValue(next, false, true);
    report(knob->controlId(), knob->getCurrentValue());
    engineCommitInteracted();
}

void PedalBoard3D::mouseUp(QPointF)
{
    if (activeFootswitch) {
        report(activeFootswitch->controlId(), 0);
        activeFootswitch.reset();
    }
    if (activeLedButton) {
        auto* button = dynamic_cast<LedButton3DControl*>(activeLedButton.get());
        const QString id = activeLedButton->controlId();
        std::optional<QString> levelId;
        for (int i = 1; i <= 4; ++i)
            if (id == QStringLiteral("Playback %1").arg(i))
                levelId = QStringLiteral("Playback Level %1").arg(i);
        // Over 0.3 seconds counts as a long press. Holding a dark "Playback 2" gives it the value
        // 4 and reports 1 for it and 127 for "Playback Level 2"; holding it again reports 0 for
        // both. A short press leaves the level alone.
        if (now() - startTime > 0.3) {
            button->longTouch();
            const qint64 v = activeLedButton->getCurrentValue();
            report(id, v > 0 ? 1 : 0);
            if (levelId)
                report(*levelId, v > 0 ? 127 : 0);
        } else {
            button->singleTouch();
            report(id, activeLedButton->getCurrentValue() > 0 ? 1 : 0);
        }
        // Needs interactedPedalIndex, which is therefore reset only at the end.
        engineCommitInteracted();
        startTime = 0;
        activeLedButton.reset();
    }
    if (interactedControl)
        if (auto* receiver = delegate())
            receiver->endEditControl();
    interactedPedalIndex.reset();
    currentValueWhenEditing.reset();
    interactedControl.reset();
}

void PedalBoard3D::scrollWheel(ScrollSource, double scrollingDelta)
{
    if (pedalList_.size() < 2)
        return;
    // Camera x falls as the index rises, so the last pedal gives the lower limit: with first 0 and
    // last -0.55, an x of -0.7 is held at -0.55.
    const glm::vec3 last = pedalLayout.calculateCameraPosition(static_cast<int>(pedalList_.size()) - 1);
    const glm::vec3 first = pedalLayout.calculateCameraPosition(0);
    float x = cameraSettings.xPos;
    const auto style = AppSettings::centralPanel::getPedalPresentationStyle();
    if (style == PedalPresentationStyle::single)
        x += static_cast<float>(scrollingDelta) * 0.02f;
    else if (style == PedalPresentationStyle::allPedals)
        x += static_cast<float>(scrollingDelta) * 0.01f;
    const float target = std::min(first.x, std::max(last.x, x));
    // Read before the scroll moves anything, so the pedal picked below is judged from where the
    // camera is now.
    const float current = cameraSettings.getSettings().position.x;
    startScroll(target);
    if (style == PedalPresentationStyle::single) {
        // Each step of -0.275 in x counts as one pedal. At x -0.5 q is 1.82, within 0.4 of 2, so
        // pedal 2 is reported; at -0.4125 q is 1.5, in the gap between two bands, and nothing is
        // sent.
        const float q = current / -0.275f;
        const float r = std::round(q);
        if (r - 0.4f < q && q < r + 0.4f)
            if (auto* receiver = delegate())
                receiver->pedalSelected(static_cast<int>(r));
    }
}
