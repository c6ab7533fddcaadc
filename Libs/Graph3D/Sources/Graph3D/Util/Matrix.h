#pragma once

// The operations this library adds to 4x4 float matrices (glm::mat4: four
// columns of four floats, applied to column vectors), with its own formulas:
// the rotation axis is taken as given, not normalised, and the perspective
// maps the near plane to depth −1 and the far plane to +1, as GL clips.

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace G3D {

inline constexpr glm::vec3 X_AXIS{1, 0, 0};
inline constexpr glm::vec3 Y_AXIS{0, 1, 0};
inline constexpr glm::vec3 Z_AXIS{0, 0, 1};

// Components of a three-float field, for writing one of them in place.
enum class Axis : int { x = 0, y = 1, z = 2 };

namespace matrix {

// m = m · T(direction).
void translate(glm::mat4& m, const glm::vec3& direction);
// m = m · R(angle radians about axis); positive turns counter-clockwise seen from the axis' tip.
void rotate(glm::mat4& m, float angle, const glm::vec3& axis);
// Vertical field of view in degrees.
glm::mat4 perspective(float degreesFov, float aspectRatio, float near, float far);
// Right-handed, a view volume viewSize high and viewSize · aspect wide, centred
// on the axis; the near plane maps to depth 0 and the far plane to 1.
glm::mat4 orthographicRH(double viewSize, double aspect, float near, float far);

} // namespace matrix

} // namespace G3D
