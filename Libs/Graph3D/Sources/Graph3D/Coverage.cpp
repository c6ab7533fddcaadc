#include "Graph3D/Coverage.h"

#include "Graph3D/Camera.h"
#include "Graph3D/Mesh.h"
#include "Graph3D/ShapeObject.h"

#include <algorithm>
#include <cmath>

namespace G3D {

namespace {

// Pixels added around a projected box, for the samples at its edge.
constexpr int Margin = 2;

} // namespace

Coverage Coverage::of(const ShapeObject& node, const Camera& camera, QSize drawable)
{
    if (!node.mesh)
        return {};
    if (!node.mesh->boundingBox())
        return {true, {}};
    const auto& box = *node.mesh->boundingBox();
    // As the scene draws it: a label's plane is stretched along z.
    glm::mat4 model = node.matrix();
    if (node.modelName == ShapeObject::AltLabelModel)
        model[2] *= 1.2f;
    const glm::mat4 toClip = camera.getProjection() * camera.matrix() * model;
    const glm::vec3 lo = box.min;
    const glm::vec3 hi = box.max;
    double left = HUGE_VAL, right = -HUGE_VAL, bottom = HUGE_VAL, top = -HUGE_VAL;
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec4 p =
            toClip * glm::vec4(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z, 1);
        // A corner at or behind the eye: the box's projection has no bound.
        if (!(p.w > 1e-6f))
            return {true, {}};
        const double x = (p.x / p.w * 0.5 + 0.5) * drawable.width();
        const double y = (p.y / p.w * 0.5 + 0.5) * drawable.height();
        if (!std::isfinite(x) || !std::isfinite(y))
            return {true, {}};
        left = std::min(left, x);
        right = std::max(right, x);
        bottom = std::min(bottom, y);
        top = std::max(top, y);
    }
    const double limit = 1 << 20;
    const auto clamped = [limit](double v) { return static_cast<int>(std::clamp(v, -limit, limit)); };
    const int x0 = clamped(std::floor(left)) - Margin;
    const int y0 = clamped(std::floor(bottom)) - Margin;
    const int x1 = clamped(std::ceil(right)) + Margin;
    const int y1 = clamped(std::ceil(top)) + Margin;
    return {false, QRect(x0, y0, x1 - x0, y1 - y0) & QRect(QPoint(), drawable)};
}

} // namespace G3D
