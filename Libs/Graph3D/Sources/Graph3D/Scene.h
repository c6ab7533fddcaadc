#pragma once

#include "Graph3D/Camera.h"
#include "Graph3D/Constants.h"
#include "Graph3D/GpuTexture.h"
#include "Graph3D/LightSource.h"
#include "Graph3D/ShapeObject.h"
#include "Graph3D/Util/NinePatch.h"

#include <QRect>
#include <QSize>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace G3D {

class GpuDevice;
class RenderCommandEncoder;

// The root nodes, cameras and lights of one 3D view. It flattens the node
// tree for drawing, builds the per-frame constants and draws every node into
// the engine's pass. Main thread only.
class Scene {
public:
    explicit Scene(std::shared_ptr<GpuDevice> device);
    virtual ~Scene();

    // Root nodes, in drawing order; drawing follows them after the next load().
    std::vector<ShapeObjectPtr> objects;
    // Kept for the caller; the scene never reads it.
    std::vector<ShapeObjectPtr> oldObjects;
    std::vector<std::shared_ptr<Camera>> cameras;
    // Only the first is used; with none, a default light stands in.
    std::vector<LightSource> lightSources{LightSource{}};
    std::shared_ptr<Camera> currentCamera;
    float worldAngle = 0;
    // An extra node load() loads too; drawn only when it is part of the tree.
    ShapeObjectPtr knobValueIndicator;

    // Every descendant of `node`, in pre-order.
    static std::vector<ShapeObjectPtr> getChilds(const ShapeObject& node);
    // Empties the roots and the drawing list.
    void removeAll();
    // Flattens the tree into the drawing list and loads every node.
    void load();
    // Makes cameras[index] current; an index outside the list changes nothing.
    void setCamera(int index);
    void setWorldTexture(GpuTexturePtr texture);
    // Binds the frame's constants and the environment, then draws every node
    // (only those whose box meets the draw region, when one is set).
    // Without a current camera it reports "Camera not set" and draws nothing.
    virtual void draw(RenderCommandEncoder& commandEncoder);
    // The pixels of a `drawable` the next draws colour (the scissor the
    // engine sets): nodes whose box misses them are left out. None: every node.
    void setDrawRegion(std::optional<QRect> region, QSize drawable = {});
    // The same, where the caller knows which nodes meet `region` (the engine,
    // from the boxes it keeps of the frame drawn): their places in the
    // drawing list, in its order. Only they are drawn, none projected again.
    void setDrawRegion(QRect region, std::vector<std::size_t> places);
    // The constants of the current camera, the first light and worldAngle;
    // none without a current camera.
    std::optional<SceneConstants> getSceneConstants() const;
    LightConstants getLightConstants() const;
    void updateSelectedRectanglePosition(const glm::vec3& position);
    void updateSelectedRectangleSize(float width, float height);

    // The drawing list: every node of the tree as load() found it, in pre-order.
    const std::vector<ShapeObjectPtr>& flatObjects() const { return flatObjects_; }
    // Tells drawing lists apart: load() and removeAll() give the list a number
    // no list of any scene had before.
    std::uint64_t drawingListNumber() const { return drawingListNumber_; }
    // The places in the drawing list of `node` and the nodes below it, as
    // load() found them, first and one past the last; none for a node not in
    // the list. While a node is listed twice, any node gives the whole list.
    std::optional<std::pair<std::size_t, std::size_t>> drawingListRange(const ShapeObject& node) const;
    const GpuTexturePtr& worldTexture() const { return worldTexture_; }
    const TexturePtr& noiseTexture() const { return noiseTexture_; }
    const Camera& lightCamera() const { return lightCamera_; }
    const NinePatch* ninePatch() const { return ninePatch_.get(); }
    const std::shared_ptr<GpuDevice>& device() const { return device_; }

private:
    void setDrawingList(std::vector<ShapeObjectPtr> list, std::vector<std::size_t> ends);

    std::vector<ShapeObjectPtr> flatObjects_;
    // For each place of the drawing list, one past the last node below it.
    std::vector<std::size_t> subtreeEnds_;
    std::unordered_map<const ShapeObject*, std::size_t> places_;
    bool listsANodeTwice_ = false;
    std::uint64_t drawingListNumber_ = 0;
    std::shared_ptr<GpuDevice> device_;
    GpuTexturePtr worldTexture_;
    TexturePtr noiseTexture_;
    Camera lightCamera_;
    std::unique_ptr<NinePatch> ninePatch_;
    std::optional<QRect> drawRegion_;
    QSize drawRegionDrawable_;
    std::optional<std::vector<std::size_t>> drawPlaces_;
};

using ScenePtr = std::shared_ptr<Scene>;

} // namespace G3D
