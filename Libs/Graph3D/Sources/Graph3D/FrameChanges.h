#pragma once

#include "Graph3D/Constants.h"
#include "Graph3D/Coverage.h"
#include "Graph3D/Material.h"

#include <QRect>
#include <QSize>

#include <glm/mat4x4.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace G3D {

class Camera;
class GpuTexture;
class Mesh;
class Scene;
class ShapeObject;
class Texture;

// What a frame has to draw again of the last one: the scene's state as it
// was drawn, node by node, against the state now. A node whose matrix,
// material, textures, mesh, arc or label changed asks for the pixels its box
// covered and covers (a moving knob both); a new camera, light, environment,
// drawable size or list of nodes asks for the whole frame, and so does a
// scene never drawn. Main thread only.
class FrameChanges {
public:
    // The pixels `node` can colour in a `drawable` seen from `camera`.
    static Coverage coverage(const ShapeObject& node, const Camera& camera, QSize drawable)
    {
        return Coverage::of(node, camera, drawable);
    }

    // The part of `drawable` that differs from the frame remembered last:
    // empty when nothing does, the whole rectangle for a whole frame. It is
    // aligned outward to whole blocks of pixels.
    QRect changedRegion(const Scene& scene, QSize drawable) const;
    // Takes `scene` as it is now as the frame drawn.
    void remember(const Scene& scene, QSize drawable);
    // The next region asked for is the whole frame.
    void forget() { remembered_ = false; }

private:
    struct TextureRecord {
        int slot = 0;
        std::weak_ptr<Texture> texture;
        std::weak_ptr<GpuTexture> gpuTexture;
    };
    struct NodeRecord {
        std::weak_ptr<ShapeObject> node;
        glm::mat4 matrix{1};
        std::optional<Material> material;
        std::vector<TextureRecord> textures;
        std::weak_ptr<Mesh> mesh;
        bool meshLoaded = false;
        Progress progress;
        Colors colors;
        Angles angles;
        float id = 0;
        bool interactive = false;
        bool hasLabel = false;
        std::uint64_t labelRevision = 0;
        Coverage coverage;
    };
    struct SceneRecord {
        SceneConstants constants;
        Float3 lightCameraPosition;
        std::weak_ptr<GpuTexture> worldTexture;
    };

    static NodeRecord record(const std::shared_ptr<ShapeObject>& node, const Camera& camera, QSize drawable);
    static bool sameState(const NodeRecord& drawn, const NodeRecord& now);
    static std::optional<SceneRecord> sceneRecord(const Scene& scene);

    bool remembered_ = false;
    QSize drawable_;
    SceneRecord scene_;
    std::vector<NodeRecord> nodes_;
};

} // namespace G3D
