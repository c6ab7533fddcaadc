#pragma once

#include <glm/vec3.hpp>

namespace G3D {

// An origin and a direction.
struct Ray {
    glm::vec3 origin{0};
    glm::vec3 direction{0};
};

} // namespace G3D
