/*
 * Works out which pixels of the next frame differ from the last one remembered. changed() collects
 * ranges of the drawing list, changedRegion() compares the nodes there with their records and
 * unites the pixels of those that differ, and remember() updates the records and empties the
 * collection. Records are found by place in the drawing list, so they mean something only while
 * the list is the one remembered; wholeFrame() tests that before any node is compared.
 * nodesMeeting() answers from the records alone, not from the scene as it is now.
 */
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

// Stricter than comparing values: 0.0 and -0.0 differ here. A false difference costs only some
// redrawing.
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
    // Works with left + width because QRect::right() is one less. From 5 with width 10, the edges
    // become 0 and (5 + 10 + 7) / 8 * 8 = 16. Negative edges round toward zero, which loses
    // nothing, as the final intersection cuts off pixels below zero.
    const int left = rect.left() / Block * Block;
    const int bottom = rect.top() / Block * Block;
    const int right = (rect.left() + rect.width() + Block - 1) / Block * Block;
    const int top = (rect.top() + rect.height() + Block - 1) / Block * Block;
    return QRect(left, bottom, right - left, top - bottom) & QRect(QPoint(), drawable);
}

// The same object as the one recorded, `held` weakly when it was: one let go
// since fails, so that a new one made at its address cannot pass for it.
template <typename T>
bool sameObject(const T* recorded, const std::weak_ptr<T>& held, const T* now)
{
    // Two null pointers match without asking the weak pointer.
    return recorded == now && (!now || !held.expired());
}

// The most ranges of changes kept apart; beyond them, all nodes are looked at.
constexpr std::size_t MostRanges = 64;

} // namespace

void FrameChanges::record(NodeRecord& r, const ShapeObject& node, const Camera& camera, QSize drawable)
{
    r.matrix = node.matrix();
    r.material = node.customMaterial;
    r.textures.clear();
    r.textures.reserve(node.textureList.size());
    for (const auto& [slot, texture] : node.textureList) {
        // The GPU texture is recorded beside the texture object holding it, so that a replaced GPU
        // texture counts as a change even when the object stays the same.
        const GpuTexturePtr* gpu = texture ? &texture->texture() : nullptr;
        r.textures.push_back({rawValue(slot), gpu ? gpu->get() : nullptr, texture.get(), texture,
                              gpu ? std::weak_ptr<GpuTexture>(*gpu) : std::weak_ptr<GpuTexture>()});
    }
    r.mesh = node.mesh.get();
    r.meshHeld = node.mesh;
    // Recorded apart from the pointer, so that a mesh that finishes loading in place is noticed.
    r.meshLoaded = node.mesh && node.mesh->isLoaded();
    r.progress = node.progress;
    r.colors = node.colors;
    r.angles = node.angles;
    r.id = node.id;
    r.interactive = node.isUerInteractionEnabled;
    r.hasLabel = node.altLabelText().has_value() && node.altLabelTexture();
    r.labelRevision = node.altLabelRevision();
    // Kept because the pixels a node leaves behind can't be computed once its matrix has changed.
    r.coverage = coverage(node, camera, drawable);
}

bool FrameChanges::sameState(const NodeRecord& drawn, const ShapeObject& now)
{
    // Must be the same expression as in record(), or an unchanged node would look changed.
    const bool hasLabel = now.altLabelText().has_value() && now.altLabelTexture();
    if (drawn.matrix != now.matrix() || drawn.material != now.customMaterial ||
        drawn.meshLoaded != (now.mesh && now.mesh->isLoaded()) ||
        !sameObject(drawn.mesh, drawn.meshHeld, now.mesh.get()) || !sameBytes(drawn.progress, now.progress) ||
        !sameBytes(drawn.colors, now.colors) || !sameBytes(drawn.angles, now.angles) || drawn.id != now.id ||
        drawn.interactive != now.isUerInteractionEnabled || drawn.hasLabel != hasLabel ||
        drawn.labelRevision != now.altLabelRevision() || drawn.textures.size() != now.textureList.size())
        return false;
    // Textures are compared in step with the list's order; the equal sizes checked above keep the
    // index within the record.
    std::size_t i = 0;
    for (const auto& [slot, texture] : now.textureList) {
        const auto& a = drawn.textures[i++];
        const GpuTexture* gpu = texture ? texture->texture().get() : nullptr;
        if (a.slot != rawValue(slot) || !sameObject(a.texture, a.textureHeld, texture.get()) ||
            !sameObject(a.gpuTexture, a.gpuTextureHeld, gpu))
            return false;
    }
    return true;
}

std::optional<FrameChanges::SceneRecord> FrameChanges::sceneRecord(const Scene& scene)
{
    const auto constants = scene.getSceneConstants();
    // No constants, no record. Callers take a record to mean that currentCamera can be
    // dereferenced.
    if (!constants)
        return std::nullopt;
    return SceneRecord{*constants, scene.getLightConstants().position, scene.worldTexture()};
}

void FrameChanges::changed(const Scene& scene, const ShapeObject& node)
{
    // Of another list than the one remembered, the next frame is whole anyway.
    if (!remembered_ || scene.drawingListNumber() != drawingList_)
        all_ = true;
    // Once everything counts as changed, the ranges are no longer read, so they need no upkeep.
    if (all_)
        return;
    const auto range = scene.drawingListRange(node);
    if (!range || range->first == range->second)
        return;
    // Kept sorted and apart: a range that meets or touches others takes them in.
    Range merged = *range;
    // Finds the first range that does not end before the new one starts. With [2,4) and [6,8)
    // kept, adding [4,6) starts at [2,4), takes in both and leaves the single range [2,8).
    auto first = std::lower_bound(changed_.begin(), changed_.end(), merged,
                                  [](const Range& a, const Range& b) { return a.second < b.first; });
    auto last = first;
    while (last != changed_.end() && last->first <= merged.second) {
        merged.first = std::min(merged.first, last->first);
        merged.second = std::max(merged.second, last->second);
        ++last;
    }
    // When nothing was taken in this erases nothing and still yields the place to insert at, so
    // the order holds.
    first = changed_.erase(first, last);
    changed_.insert(first, merged);
    if (changed_.size() > MostRanges)
        all_ = true;
}

template <typename Visit>
void FrameChanges::forEachChanged(std::size_t count, Visit visit) const
{
    // The visitor returns false to end the walk early.
    if (all_) {
        for (std::size_t i = 0; i < count; ++i)
            if (!visit(i))
                return;
        return;
    }
    for (const auto& [first, end] : changed_)
        for (std::size_t i = first; i < end && i < count; ++i)
            if (!visit(i))
                return;
}

bool FrameChanges::wholeFrame(const Scene& scene, const std::optional<SceneRecord>& now, QSize drawable) const
{
    // The first tests guard the later ones: now is dereferenced only after it is known to be
    // present. Equal node counts make each place in the list a valid index into nodes_.
    return !remembered_ || !now || drawable != drawable_ || scene.drawingListNumber() != drawingList_ ||
           scene.flatObjects().size() != nodes_.size() || !sameConstants(now->constants, scene_.constants) ||
           !(now->lightCameraPosition == scene_.lightCameraPosition) ||
           now->worldTexture.lock() != scene_.worldTexture.lock();
}

QRect FrameChanges::changedRegion(const Scene& scene, QSize drawable) const
{
    const QRect whole(QPoint(), drawable);
    // Has to come before the walk below, which relies on matching records and on a current camera.
    if (wholeFrame(scene, sceneRecord(scene), drawable))
        return whole;
    const auto& nodes = scene.flatObjects();
    QRect region;
    bool all = false;
    forEachChanged(nodes.size(), [&](std::size_t i) {
        const NodeRecord& drawn = nodes_[i];
        if (sameState(drawn, *nodes[i]))
            return true;
        const Coverage current = coverage(*nodes[i], *scene.currentCamera, drawable);
        if (drawn.coverage.all || current.all) {
            // One node that may colour every pixel settles the answer, so the walk stops.
            all = true;
            return false;
        }
        // Both the pixels left and those newly covered are needed, or a moved node would leave its
        // old image behind. The union is one bounding rectangle: 16-pixel-wide boxes at x 0 and x
        // 40 give a width of 56.
        region |= drawn.coverage.rect;
        region |= current.rect;
        return true;
    });
    return all ? whole : aligned(region, drawable);
}

void FrameChanges::remember(const Scene& scene, QSize drawable)
{
    const auto now = sceneRecord(scene);
    // Decided before remembered_ is overwritten on the next line, since wholeFrame() reads it.
    const bool whole = all_ || wholeFrame(scene, now, drawable);
    remembered_ = now.has_value();
    if (remembered_) {
        const auto& nodes = scene.flatObjects();
        const Camera& camera = *scene.currentCamera;
        if (whole) {
            // The frame-wide values are stored only here; in the other branch wholeFrame() has
            // just found them equal.
            drawable_ = drawable;
            drawingList_ = scene.drawingListNumber();
            scene_ = *now;
            nodes_.resize(nodes.size());
            for (std::size_t i = 0; i < nodes.size(); ++i)
                record(nodes_[i], *nodes[i], camera, drawable);
        } else {
            // The rest is as remembered: only what changed is recorded again.
            forEachChanged(nodes.size(), [&](std::size_t i) {
                // An unchanged node keeps its recorded coverage, which still holds because camera
                // and drawable are the same; this spares projecting its box again.
                if (!sameState(nodes_[i], *nodes[i]))
                    record(nodes_[i], *nodes[i], camera, drawable);
                return true;
            });
        }
    }
    // Done even when the scene gave no record: remembered_ is then false and makes the next frame
    // whole by itself.
    all_ = false;
    changed_.clear();
}

std::vector<std::size_t> FrameChanges::nodesMeeting(const QRect& region) const
{
    std::vector<std::size_t> places;
    // Records may linger from an earlier frame, so they are not consulted unless one is
    // remembered.
    if (!remembered_)
        return places;
    for (std::size_t i = 0; i < nodes_.size(); ++i)
        if (nodes_[i].coverage.intersects(region))
            places.push_back(i);
    return places;
}

} // namespace G3D
