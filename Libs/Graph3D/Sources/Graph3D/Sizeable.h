#pragma once

#include "Graph3D/Float3.h"
#include "Graph3D/Material.h"
#include "Graph3D/Vertex.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstddef>
#include <cstdint>

namespace G3D {

// Byte sizes for sizing GPU buffers: `size` is one value's bytes without its
// tail padding, `stride` the distance between neighbours in an array. Only
// the types below have them; any other type does not compile.
template <class T>
struct SizeOf;

template <class T>
struct Sizeable {
    static constexpr std::size_t size() { return SizeOf<T>::bytes; }
    static constexpr std::size_t stride() { return sizeof(T); }
    static constexpr std::size_t size(std::size_t count) { return count * size(); }
    static constexpr std::size_t stride(std::size_t count) { return count * stride(); }
};

template <>
struct SizeOf<Material> {
    static constexpr std::size_t bytes = offsetof(Material, isGlowing) + sizeof(bool);
};
template <>
struct SizeOf<Vertex> {
    static constexpr std::size_t bytes = sizeof(Vertex);
};
template <>
struct SizeOf<float> {
    static constexpr std::size_t bytes = sizeof(float);
};
template <>
struct SizeOf<std::int32_t> {
    static constexpr std::size_t bytes = sizeof(std::int32_t);
};
template <>
struct SizeOf<std::uint32_t> {
    static constexpr std::size_t bytes = sizeof(std::uint32_t);
};
template <>
struct SizeOf<glm::vec2> {
    static constexpr std::size_t bytes = sizeof(glm::vec2);
};
// A three-float vector fills its 16-byte slot.
template <>
struct SizeOf<Float3> {
    static constexpr std::size_t bytes = sizeof(Float3);
};
template <>
struct SizeOf<glm::vec4> {
    static constexpr std::size_t bytes = sizeof(glm::vec4);
};

} // namespace G3D
