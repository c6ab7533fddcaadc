#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstddef>

namespace G3D {

// Three floats in a 16-byte slot aligned to 16 bytes, as the GPU records lay
// out every three-component vector; the fourth lane carries nothing and is
// left out of comparisons.
struct alignas(16) Float3 {
    float x = 0;
    float y = 0;
    float z = 0;
    float unused = 0;

    constexpr Float3() = default;
    constexpr Float3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Float3(const glm::vec3& v) : x(v.x), y(v.y), z(v.z) {}

    constexpr operator glm::vec3() const { return {x, y, z}; }
    constexpr float operator[](std::size_t lane) const { return lane == 0 ? x : lane == 1 ? y : z; }
    constexpr bool operator==(const Float3& other) const { return x == other.x && y == other.y && z == other.z; }
};
static_assert(sizeof(Float3) == 16 && alignof(Float3) == 16);

// The operations added to four-component vectors.
// The first three lanes.
constexpr Float3 xyz(const glm::vec4& v) { return {v.x, v.y, v.z}; }
// A four-component vector of a three-component one and a fourth value.
constexpr glm::vec4 float4(const Float3& v, float w) { return {v.x, v.y, v.z, w}; }
// A colour given by hue, saturation and brightness, each 0 to 1.
struct HSB {
    float hue = 0;
    float saturation = 0;
    float brightness = 0;
};
// Red, green, blue of `colour`, with alpha 1; a hue above 1 gives grey at the
// colour's lowest level.
glm::vec4 float4(const HSB& colour);

} // namespace G3D
