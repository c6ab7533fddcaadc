/*
 * Keeps an object's matrix in step with its position, rotation and scale: the setters here store a
 * value, then call the virtual updateMatrix(), which rebuilds the matrix from all three and so
 * replaces one given to setMatrix().
 */
#include "Graph3D/Object.h"

#include "Graph3D/Util/Matrix.h"

namespace G3D {

void Object::setPosition(const glm::vec3& position)
{
    position_ = position;
    updateMatrix();
}

void Object::setPosition(Axis axis, float value)
{
    position_[static_cast<int>(axis)] = value;
    updateMatrix();
}

void Object::setRotation(const glm::vec3& rotation)
{
    rotation_ = rotation;
    updateMatrix();
}

void Object::setRotation(Axis axis, float value)
{
    rotation_[static_cast<int>(axis)] = value;
    updateMatrix();
}

void Object::setScale(const glm::vec3& scale)
{
    scale_ = scale;
    updateMatrix();
}

void Object::setScale(Axis axis, float value)
{
    scale_[static_cast<int>(axis)] = value;
    updateMatrix();
}

void Object::updateMatrix()
{
    // Starts from the identity, not from matrix_, so repeated updates do not add up.
    glm::mat4 m(1);
    matrix::translate(m, position_);
    matrix::rotate(m, rotation_.x, X_AXIS);
    matrix::rotate(m, rotation_.y, Y_AXIS);
    matrix::rotate(m, rotation_.z, Z_AXIS);
    const glm::mat4 scaling(glm::vec4(scale_.x, 0, 0, 0), glm::vec4(0, scale_.y, 0, 0), glm::vec4(0, 0, scale_.z, 0),
                            glm::vec4(0, 0, 0, 1));
    matrix_ = m * scaling;
}

} // namespace G3D
