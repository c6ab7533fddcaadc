#pragma once

// Where the shader functions find their constants and textures. GLSL 330
// cannot name a binding in the source, so every program gets its blocks'
// binding points and its samplers' texture units from here when it is linked.

#include <QtGui/qopengl.h>

#include <array>

class QOpenGLShaderProgram;

namespace G3D {

// One std140 block, binding point and buffer for each kind of record.
enum class ConstantBlock : GLuint {
    Scene = 0,    // SceneConstants
    Model = 1,    // ModelConstants
    Light = 2,    // LightConstants
    Material = 3, // Material
    Arc = 4,      // ArcConstants: Colors, Angles, Progress
};
constexpr std::size_t ConstantBlockCount = 5;

// The block's name in Shaders/blocks.glsl.
const char* blockName(ConstantBlock block);

struct SamplerBinding {
    const char* name; // the sampler uniform's name in the functions
    GLint unit;
};
// diffuseTexture, metRoEmTexture, normalTexture and shadowMapTexture on the
// units of their TextureType; worldTexture (the environment cube) on 4;
// hardShadowTexture on 5.
const std::array<SamplerBinding, 6>& samplerBindings();

// Gives a linked program's blocks their binding points and its samplers their units.
void assignBindings(QOpenGLShaderProgram& program);

} // namespace G3D
