#pragma once

#include "Graph3D/Float3.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstddef>
#include <optional>

namespace G3D {

// The per-frame constants, built once per frame by the scene: 244 bytes of
// fields in a 256-byte block.
struct alignas(16) SceneConstants {
    glm::mat4 cameraMatrix{1};     // the current camera's node matrix
    glm::mat4 identityMatrix{1};   // always the identity
    glm::mat4 projectionMatrix{1}; // the current camera's projection
    Float3 cameraPosition;         // the current camera's position
    Float3 lightPosition;          // position of the scene's first light
    Float3 lightInvertedDirection; // invertedDirection of the scene's first light
    float worldAngle = 0;          // the scene's turn of the environment about y
};
static_assert(sizeof(SceneConstants) == 256 && alignof(SceneConstants) == 16);
static_assert(offsetof(SceneConstants, cameraMatrix) == 0);
static_assert(offsetof(SceneConstants, identityMatrix) == 64);
static_assert(offsetof(SceneConstants, projectionMatrix) == 128);
static_assert(offsetof(SceneConstants, cameraPosition) == 192);
static_assert(offsetof(SceneConstants, lightPosition) == 208);
static_assert(offsetof(SceneConstants, lightInvertedDirection) == 224);
static_assert(offsetof(SceneConstants, worldAngle) == 240);

// The light camera's constants, built once per frame.
struct alignas(16) LightConstants {
    Float3 position;           // position of the scene's light camera
    glm::mat4 lightMatrixA{1}; // always the identity
    glm::mat4 lightMatrixB{1}; // always the identity
};
static_assert(sizeof(LightConstants) == 144 && alignof(LightConstants) == 16);
static_assert(offsetof(LightConstants, position) == 0);
static_assert(offsetof(LightConstants, lightMatrixA) == 16);
static_assert(offsetof(LightConstants, lightMatrixB) == 80);

// The constants of one object, built each time it is drawn.
struct alignas(16) ModelConstants {
    glm::mat4 modelMatrix{1};
    // Inverse of the transpose of the upper-left 3x3 block of the unscaled node matrix, by columns.
    std::array<Float3, 3> normalMatrix{Float3(1, 0, 0), Float3(0, 1, 0), Float3(0, 0, 1)};
    float objectId = 0;
    std::array<float, 7> reserved{}; // 28 bytes of zero

    // The constants of a node with matrix `modelMatrix`, whose matrix without
    // its scale is `unscaledMatrix`, with node id `id`.
    static ModelConstants make(const glm::mat4& modelMatrix, const glm::mat4& unscaledMatrix, float id,
                               bool isUerInteractionEnabled);
    // What a node sends as its id: id / 255 when it takes the user's input, else 0.
    static float objectIdOf(float id, bool isUerInteractionEnabled);
    static std::array<Float3, 3> normalMatrixOf(const glm::mat4& unscaledMatrix);
};
static_assert(sizeof(ModelConstants) == 144 && alignof(ModelConstants) == 16);
static_assert(offsetof(ModelConstants, modelMatrix) == 0);
static_assert(offsetof(ModelConstants, normalMatrix) == 64);
static_assert(offsetof(ModelConstants, objectId) == 112);
static_assert(offsetof(ModelConstants, reserved) == 116);

// The parameters of a circular progress arc.
struct Progress {
    float progressValue = 0; // the filled fraction
};
static_assert(sizeof(Progress) == 4);

struct alignas(16) Colors {
    glm::vec4 progressForegroundColor{0};
    glm::vec4 progressBackgroundColor{0};
};
static_assert(sizeof(Colors) == 32 && offsetof(Colors, progressBackgroundColor) == 16);

struct Angles {
    float startAngle = 0;    // degrees
    float rotationAngle = 0; // degrees the whole arc spans
    float outerRadius = 0;   // in texture coordinates
    float thickness = 0;
};
static_assert(sizeof(Angles) == 16 && alignof(Angles) == 4);
static_assert(offsetof(Angles, rotationAngle) == 4 && offsetof(Angles, outerRadius) == 8 &&
              offsetof(Angles, thickness) == 12);

// The three arc records in the one constant block of an arc.
struct alignas(16) ArcConstants {
    Colors colors;
    Angles angles;
    Progress progress;
};
static_assert(sizeof(ArcConstants) == 64);
static_assert(offsetof(ArcConstants, colors) == 0 && offsetof(ArcConstants, angles) == 32 &&
              offsetof(ArcConstants, progress) == 48);

// A shape object's texture slots; the value is the texture unit the slot's texture is bound to.
enum class TextureType : int {
    Diffuse = 0,
    MetRoEm = 1, // red metalness, green roughness, blue emission
    Normal = 2,
    ShadowMap = 3,
};
// The case of `rawValue`, or none outside 0-3.
std::optional<TextureType> textureType(int rawValue);

// The three shadow variants, matching the DepthPedal, DepthAll and HardShadow pipeline states.
enum class ShadowType : int {
    DepthPedal = 0,
    DepthAll = 1,
    Hard = 2,
};
// The case of `rawValue`, or none outside 0-2.
std::optional<ShadowType> shadowType(int rawValue);

constexpr int rawValue(TextureType type) { return static_cast<int>(type); }
constexpr int rawValue(ShadowType type) { return static_cast<int>(type); }

// Texture units besides a shape object's own slots.
constexpr int WorldTextureUnit = 4;      // the scene's environment cube
constexpr int HardShadowTextureUnit = 5; // the engine's hard-shadow texture

} // namespace G3D
