/*
 * Ties a linked program's uniform blocks and samplers to fixed slots by name. assignBindings()
 * walks the block names in binding order and then the sampler table, skipping names the program
 * does not use. It leaves no program bound, so a caller that draws next has to bind its own.
 */
#include "Graph3D/ShaderBindings.h"

#include "Graph3D/Constants.h"
#include "Graph3D/GlFunctions.h"

#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLShaderProgram>

namespace G3D {

const char* blockName(ConstantBlock block)
{
    switch (block) {
    case ConstantBlock::Scene:
        return "SceneBlock";
    case ConstantBlock::Model:
        return "ModelBlock";
    case ConstantBlock::Light:
        return "LightBlock";
    case ConstantBlock::Material:
        return "MaterialBlock";
    case ConstantBlock::Arc:
        return "ArcBlock";
    }
    return "";
}

const std::array<SamplerBinding, 6>& samplerBindings()
{
    static const std::array<SamplerBinding, 6> bindings{{
        {"diffuseTexture", rawValue(TextureType::Diffuse)},
        {"metRoEmTexture", rawValue(TextureType::MetRoEm)},
        {"normalTexture", rawValue(TextureType::Normal)},
        {"shadowMapTexture", rawValue(TextureType::ShadowMap)},
        {"worldTexture", WorldTextureUnit},
        {"hardShadowTexture", HardShadowTextureUnit},
    }};
    return bindings;
}

void assignBindings(QOpenGLShaderProgram& program)
{
    auto* f = gl();
    if (!f || !program.isLinked())
        return;
    const GLuint id = program.programId();
    for (GLuint binding = 0; binding < ConstantBlockCount; ++binding) {
        const GLuint index = f->glGetUniformBlockIndex(id, blockName(static_cast<ConstantBlock>(binding)));
        // GL gives each block an index of its own choosing; if LightBlock has index 0, that index
        // is tied to binding point 2.
        if (index != GL_INVALID_INDEX)
            f->glUniformBlockBinding(id, index, binding);
    }
    // setUniformValue writes to the bound program, so the bind has to come first.
    program.bind();
    for (const auto& sampler : samplerBindings()) {
        const int location = program.uniformLocation(sampler.name);
        if (location >= 0)
            program.setUniformValue(location, sampler.unit);
    }
    program.release();
}

} // namespace G3D
