/*
 * Builds the constants of one drawn object and turns raw integers into enum cases, giving none for
 * values out of range.
 */
#include "Graph3D/Constants.h"

#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

namespace G3D {

ModelConstants ModelConstants::make(const glm::mat4& modelMatrix, const glm::mat4& unscaledMatrix, float id,
                                    bool isUerInteractionEnabled)
{
    ModelConstants constants;
    constants.modelMatrix = modelMatrix;
    constants.normalMatrix = normalMatrixOf(unscaledMatrix);
    constants.objectId = objectIdOf(id, isUerInteractionEnabled);
    return constants;
}

float ModelConstants::objectIdOf(float id, bool isUerInteractionEnabled)
{
    // Id 51 is sent as 51 / 255 = 0.2; a node without user interaction sends 0, the same as id 0.
    return isUerInteractionEnabled ? id / 255.0f : 0.0f;
}

std::array<Float3, 3> ModelConstants::normalMatrixOf(const glm::mat4& unscaledMatrix)
{
    // The inverse transpose keeps normals perpendicular to their surface under uneven scaling; for
    // a pure rotation it equals the rotation itself. The 3x3 block must be invertible.
    const glm::mat3 normal = glm::inverse(glm::transpose(glm::mat3(unscaledMatrix)));
    return {Float3(normal[0]), Float3(normal[1]), Float3(normal[2])};
}

std::optional<TextureType> textureType(int rawValue)
{
    // The bound is the last case, ShadowMap = 3, so it has to move when a case is added.
    if (rawValue < 0 || rawValue > 3)
        return std::nullopt;
    return static_cast<TextureType>(rawValue);
}

std::optional<ShadowType> shadowType(int rawValue)
{
    if (rawValue < 0 || rawValue > 2)
        return std::nullopt;
    return static_cast<ShadowType>(rawValue);
}

} // namespace G3D
