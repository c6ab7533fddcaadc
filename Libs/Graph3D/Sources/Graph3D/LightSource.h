#pragma once

#include "Graph3D/Float3.h"
#include "Graph3D/Sizeable.h"

namespace G3D {

// A light: a position and its direction, stored inverted (towards the light).
struct alignas(16) LightSource {
    Float3 position{0, 1, 0};
    Float3 invertedDirection{0, 1, 1};

    void setPosition(const Float3& p) { position = p; }
    // Stores `direction` as invertedDirection as it is: neither negated nor normalised.
    void setDirection(const Float3& direction) { invertedDirection = direction; }
};
static_assert(sizeof(LightSource) == 32 && offsetof(LightSource, invertedDirection) == 16);

template <>
struct SizeOf<LightSource> {
    static constexpr std::size_t bytes = sizeof(LightSource);
};

} // namespace G3D
