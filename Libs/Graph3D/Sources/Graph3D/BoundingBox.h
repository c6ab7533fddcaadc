#pragma once

#include <glm/vec3.hpp>

namespace G3D {

// A model-space box: the corners with the smallest and the largest coordinate on every axis.
struct BoundingBox {
    glm::vec3 min{0};
    glm::vec3 max{0};
    bool operator==(const BoundingBox&) const = default;
};

} // namespace G3D
