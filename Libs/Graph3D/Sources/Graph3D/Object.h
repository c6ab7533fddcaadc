#pragma once

#include "Graph3D/Util/Matrix.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <string>

namespace G3D {

// A node of the scene graph: a transform. Its matrix is
// T(position) · Rx · Ry · Rz · S(scale): a point is scaled, turned about z,
// y and x, then moved. Writing position, rotation or scale (whole or one
// component) rebuilds it through updateMatrix(); writing the matrix or the
// name only stores.
class Object {
public:
    Object() = default;
    virtual ~Object() = default;

    const glm::mat4& matrix() const { return matrix_; }
    void setMatrix(const glm::mat4& matrix) { matrix_ = matrix; }
    const std::string& name() const { return name_; }
    void setName(const std::string& name) { name_ = name; }

    const glm::vec3& position() const { return position_; }
    void setPosition(const glm::vec3& position);
    void setPosition(Axis axis, float value);
    // Angles about x, y and z, in radians.
    const glm::vec3& rotation() const { return rotation_; }
    void setRotation(const glm::vec3& rotation);
    void setRotation(Axis axis, float value);
    const glm::vec3& scale() const { return scale_; }
    void setScale(const glm::vec3& scale);
    void setScale(Axis axis, float value);

    // Rebuilds the matrix from position, rotation and scale.
    virtual void updateMatrix();

private:
    glm::mat4 matrix_{1};
    std::string name_ = "null";
    glm::vec3 position_{0};
    glm::vec3 rotation_{0};
    glm::vec3 scale_{1};
};

} // namespace G3D
