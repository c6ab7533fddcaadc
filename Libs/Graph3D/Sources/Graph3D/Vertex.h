#pragma once

#include "Graph3D/Float3.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstddef>

namespace G3D {

// One vertex of a mesh, at vertex buffer 0; the default vertex descriptor
// describes this layout attribute by attribute.
struct alignas(16) Vertex {
    Float3 position;                // attribute 0
    glm::vec4 color{0};             // attribute 1
    glm::vec2 textureCoordinate{0}; // attribute 2; bytes 40-47 padding
    Float3 normal;                  // attribute 3
    Float3 tangent;                 // attribute 4
    Float3 bitangent;               // attribute 5
};
static_assert(sizeof(Vertex) == 96 && alignof(Vertex) == 16);
static_assert(offsetof(Vertex, position) == 0);
static_assert(offsetof(Vertex, color) == 16);
static_assert(offsetof(Vertex, textureCoordinate) == 32);
static_assert(offsetof(Vertex, normal) == 48);
static_assert(offsetof(Vertex, tangent) == 64);
static_assert(offsetof(Vertex, bitangent) == 80);

} // namespace G3D
