#include "Graph3D/FrameChanges.h"

#include "Graph3D/Camera.h"
#include "Graph3D/GpuTexture.h"
#include "Graph3D/Mesh.h"
#include "Graph3D/Scene.h"
#include "Graph3D/ShapeObject.h"
#include "Graph3D/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace G3D {

namespace {

// Regions are widened to whole blocks: a scissor edge then never splits the
// pixel quads a rasterizer shades together.
constexpr int Block = 8;

template <typename T>
bool sameBytes(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool sameConstants(const SceneConstants& a, const SceneConstants& b)
{
    return a.cameraMatrix == b.cameraMatrix && a.projectionMatrix == b.projectionMatrix &&
           a.cameraPosition == b.cameraPosition && a.lightPosition == b.lightPosition &&
           a.lightInvertedDirection == b.lightInvertedDirection && a.worldAngle == b.worldAngle;
}

// `rect` widened to whole blocks and kept inside `drawable`.
QRect aligned(const QRect& rect, QSize drawable)
{
    if (rect.isEmpty())
        return {};
    const int left = rect.left() / Block * Block;
    const int bottom = rect.top() / Block * Block;
    const int right = (rect.left() + rect.width() + Block - 1) / Block * Block;
    const int top = (rect.top() + rect.height() + Block - 1) / Block * Block;
    return QRect(left, bottom, right - left, top - bottom) & QRect(QPoint(), drawable);
}

} // namespace

FrameChanges::NodeRecord FrameChanges::record(const std::shared_ptr<ShapeObject>& node, const Camera& camera,
                                              QSize drawable)
{
    NodeRecord r;
    r.node = node;
    r.matrix = node->matrix();
    r.material = node->customMaterial;
    r.textures.reserve(node->textureList.size());
    for (const auto& [slot, texture] : node->textureList)
        r.textures.push_back({rawValue(slot), texture, texture ? texture->texture() : nullptr});
    r.mesh = node->mesh;
    r.meshLoaded = node->mesh && node->mesh->isLoaded();
    r.progress = node->progress;
    r.colors = node->colors;
    r.angles = node->angles;
    r.id = node->id;
    r.interactive = node->isUerInteractionEnabled;
    r.hasLabel = node->altLabelText().has_value() && node->altLabelTexture();
    r.labelRevision = node->altLabelRevision();
    r.coverage = coverage(*node, camera, drawable);
    return r;
}

bool FrameChanges::sameState(const NodeRecord& drawn, const NodeRecord& now)
{
    if (drawn.matrix != now.matrix || drawn.material != now.material || drawn.meshLoaded != now.meshLoaded ||
        drawn.mesh.lock() != now.mesh.lock() || !sameBytes(drawn.progress, now.progress) ||
        !sameBytes(drawn.colors, now.colors) || !sameBytes(drawn.angles, now.angles) || drawn.id != now.id ||
        drawn.interactive != now.interactive || drawn.hasLabel != now.hasLabel ||
        drawn.labelRevision != now.labelRevision || drawn.textures.size() != now.textures.size())
        return false;
    for (std::size_t i = 0; i < now.textures.size(); ++i) {
        const auto& a = drawn.textures[i];
        const auto& b = now.textures[i];
        // A texture let go since fails the comparison: a new one made at its
        // address cannot pass for it.
        if (a.slot != b.slot || a.texture.lock() != b.texture.lock() || a.gpuTexture.lock() != b.gpuTexture.lock())
            return false;
    }
    return true;
}

std::optional<FrameChanges::SceneRecord> FrameChanges::sceneRecord(const Scene& scene)
{
    const auto constants = scene.getSceneConstants();
    if (!constants)
        return std::nullopt;
    return SceneRecord{*constants, scene.getLightConstants().position, scene.worldTexture()};
}

QRect FrameChanges::changedRegion(const Scene& scene, QSize drawable) const
{
    const QRect whole(QPoint(), drawable);
    const auto now = sceneRecord(scene);
    const auto& nodes = scene.flatObjects();
    if (!remembered_ || !now || drawable != drawable_ || nodes.size() != nodes_.size() ||
        !sameConstants(now->constants, scene_.constants) || !(now->lightCameraPosition == scene_.lightCameraPosition) ||
        now->worldTexture.lock() != scene_.worldTexture.lock())
        return whole;
    QRect region;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const NodeRecord& drawn = nodes_[i];
        if (drawn.node.lock() != nodes[i])
            return whole;
        const NodeRecord current = record(nodes[i], *scene.currentCamera, drawable);
        if (sameState(drawn, current))
            continue;
        if (drawn.coverage.all || current.coverage.all)
            return whole;
        region |= drawn.coverage.rect;
        region |= current.coverage.rect;
    }
    return aligned(region, drawable);
}

void FrameChanges::remember(const Scene& scene, QSize drawable)
{
    const auto now = sceneRecord(scene);
    remembered_ = now.has_value();
    if (!remembered_)
        return;
    drawable_ = drawable;
    scene_ = *now;
    nodes_.clear();
    nodes_.reserve(scene.flatObjects().size());
    for (const auto& node : scene.flatObjects())
        nodes_.push_back(record(node, *scene.currentCamera, drawable));
}

} // namespace G3D
