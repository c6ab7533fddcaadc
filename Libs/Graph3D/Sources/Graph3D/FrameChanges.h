#pragma once

#include "Graph3D/Constants.h"
#include "Graph3D/Coverage.h"
#include "Graph3D/Material.h"

#include <QRect>
#include <QSize>

#include <glm/mat4x4.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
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
// drawable size or drawing list asks for the whole frame, and so does a
// scene never drawn. Only the nodes said to have changed since the frame
// remembered are looked at (all of them unless changed() named some), so
// that a change costs what it touched, not the scene. Main thread only.
class FrameChanges {
public:
    // The pixels `node` can colour in a `drawable` seen from `camera`.
    static Coverage coverage(const ShapeObject& node, const Camera& camera, QSize drawable)
    {
        return Coverage::of(node, camera, drawable);
    }

    // `node` of `scene` and the nodes below it may have changed since the
    // frame remembered; nothing else has, unless said so too. A node not in
    // the scene's drawing list changes nothing drawn.
    void changed(const Scene& scene, const ShapeObject& node);
    // Any node may have changed since the frame remembered.
    void changedAll() { all_ = true; }

    // The part of `drawable` that differs from the frame remembered last:
    // empty when nothing does, the whole rectangle for a whole frame. It is
    // aligned outward to whole blocks of pixels.
    QRect changedRegion(const Scene& scene, QSize drawable) const;
    // Takes `scene` as it is now as the frame drawn; what was said to have
    // changed is forgotten.
    void remember(const Scene& scene, QSize drawable);
    // The next region asked for is the whole frame.
    void forget() { remembered_ = false; }
    // The places in the drawing list of the nodes whose pixels in the frame
    // remembered meet `region`, in the list's order.
    std::vector<std::size_t> nodesMeeting(const QRect& region) const;

private:
    struct TextureRecord {
        int slot = 0;
        const GpuTexture* gpuTexture = nullptr;
        const Texture* texture = nullptr;
        std::weak_ptr<Texture> textureHeld;
        std::weak_ptr<GpuTexture> gpuTextureHeld;
    };
    struct NodeRecord {
        glm::mat4 matrix{1};
        std::optional<Material> material;
        std::vector<TextureRecord> textures;
        const Mesh* mesh = nullptr;
        std::weak_ptr<Mesh> meshHeld;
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
    using Range = std::pair<std::size_t, std::size_t>;

    static void record(NodeRecord& r, const ShapeObject& node, const Camera& camera, QSize drawable);
    static bool sameState(const NodeRecord& drawn, const ShapeObject& now);
    static std::optional<SceneRecord> sceneRecord(const Scene& scene);
    // True when the frame remembered is of another list, size, camera,
    // light or environment than `scene` has now.
    bool wholeFrame(const Scene& scene, const std::optional<SceneRecord>& now, QSize drawable) const;
    // Calls `visit` with each place the nodes said to have changed have.
    template <typename Visit>
    void forEachChanged(std::size_t count, Visit visit) const;

    bool remembered_ = false;
    QSize drawable_;
    std::uint64_t drawingList_ = 0;
    SceneRecord scene_;
    std::vector<NodeRecord> nodes_;
    // What changed since the frame remembered: all, or the ranges of the
    // drawing list named, sorted and apart.
    bool all_ = true;
    std::vector<Range> changed_;
};

} // namespace G3D
