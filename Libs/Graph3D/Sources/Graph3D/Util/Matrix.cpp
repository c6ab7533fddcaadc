/*
 * Builds and combines column-major transforms: translate and rotate multiply a matrix in place on
 * its right, so the step added last acts first on a vector, while the two projections return new
 * matrices and touch no other state.
 */
#include "Graph3D/Util/Matrix.h"

#include <cmath>

namespace G3D::matrix {

// Only the last column changes under T: from the identity, d = (2, 0, 0) gives (2, 0, 0, 1).
void translate(glm::mat4& m, const glm::vec3& d) { m[3] = d.x * m[0] + d.y * m[1] + d.z * m[2] + m[3]; }

void rotate(glm::mat4& m, float angle, const glm::vec3& axis)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1 - c;
    const float x = axis.x, y = axis.y, z = axis.z;
    // Each vec4 is a column. A quarter turn about z has c = 0, s = 1, t = 1, so the first column
    // is (0, 1, 0, 0) and x goes to y.
    const glm::mat4 r(glm::vec4(c + x * x * t, x * y * t + z * s, x * z * t - y * s, 0),
                      glm::vec4(x * y * t - z * s, c + y * y * t, y * z * t + x * s, 0),
                      glm::vec4(x * z * t + y * s, y * z * t - x * s, c + z * z * t, 0), glm::vec4(0, 0, 0, 1));
    m = m * r;
}

glm::mat4 perspective(float degreesFov, float aspectRatio, float near, float far)
{
    // The constant is the library's own, 3.1415925, not float π (3.1415927).
    const float t = std::tan(degreesFov / 180.0f * 3.1415925f * 0.5f);
    // The −1 puts −z into w for the divide. With near 1 and far 3, z = −3 gives depth 6 − 3 = 3
    // over w = 3, which is 1.
    return glm::mat4(glm::vec4(1 / (aspectRatio * t), 0, 0, 0), glm::vec4(0, 1 / t, 0, 0),
                     glm::vec4(0, 0, -(far + near) / (far - near), -1),
                     glm::vec4(0, 0, -2 * far * near / (far - near), 0));
}

glm::mat4 orthographicRH(double viewSize, double aspect, float near, float far)
{
    // A viewSize of 2 with aspect 1.5 gives left −1.5, right 1.5, top 1 and bottom −1.
    const auto left = static_cast<float>(-viewSize * aspect / 2);
    const auto top = static_cast<float>(viewSize / 2);
    const float right = left + static_cast<float>(viewSize * aspect);
    const float bottom = top - static_cast<float>(viewSize);
    return glm::mat4(
        glm::vec4(2 / (right - left), 0, 0, 0), glm::vec4(0, 2 / (top - bottom), 0, 0),
        glm::vec4(0, 0, 1 / (near - far), 0),
        glm::vec4((left + right) / (left - right), (top + bottom) / (bottom - top), near / (near - far), 1));
}

} // namespace G3D::matrix
