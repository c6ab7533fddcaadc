// The records as the shader functions read them: a probe program, built on
// the functions' own block declarations, writes received fields into the
// pixels of a float target, and they are read back as they were sent.

#include "GLTestSupport.h"

#include "Graph3D/ConstantBuffers.h"
#include "Graph3D/Constants.h"
#include "Graph3D/Material.h"
#include "Graph3D/ShaderBindings.h"
#include "Graph3D/ShaderLibrary.h"

#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLShaderProgram>

#include <array>

using namespace G3D;

namespace {

class Layout : public graph3dtest::EngineTest {};

// Each pixel carries four float lanes, so four pixels give room for sixteen probed fields.
constexpr int ProbePixels = 4;

// The corners come from the vertex number alone, with no vertex buffer: ids 0, 1 and 2 give corner
// (0,0), (2,0) and (0,2), hence positions (-1,-1), (3,-1) and (-1,3), which cover the whole clip
// square.
const char* probeVertex = R"(
void main()
{
    // One triangle over the whole target.
    vec2 corner = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// gl_FragCoord.x lies at pixel centres, 0.5 to 3.5, so the cast gives 0 to 3 and picks the group
// of fields. Bools go out as 1 or 0 because the target holds floats.
const char* probeFragment = R"(
out vec4 probe;
float flag(bool b) { return b ? 1.0 : 0.0; }
void main()
{
    Material m = readMaterial();
    int pixel = int(gl_FragCoord.x);
    if (pixel == 0)
        probe = vec4(m.gammaCorrection, m.emissionColor.g, flag(m.isEmit), flag(m.isGlowing));
    else if (pixel == 1)
        probe = vec4(scene.worldAngle, model.objectId, scene.projectionMatrix[3][2], model.normalMatrix[2][1]);
    else if (pixel == 2)
        probe = vec4(flag(m.isLit), flag(m.useShadowMap), flag(m.isBottomReflectionEnabled), m.roughness);
    else
        probe = vec4(light.position.y, arc.progressValue, arc.angles.w, arc.progressBackgroundColor.b);
}
)";

} // namespace

TEST_F(Layout, TheFunctionsReadEachRecordAsSent)
{
    GpuDevice::Scope scope(engine->device().get());
    auto* f = gl();
    ASSERT_TRUE(f);

    const auto blocks = ShaderLibrary::library->source(QStringLiteral("blocks.glsl"));
    ASSERT_TRUE(blocks);
    // GLSL wants the version line first, so it goes ahead of the block declarations, which both
    // probes then share.
    const QByteArray header = QByteArrayLiteral("#version 330 core\n") + *blocks;
    QOpenGLShaderProgram program;
    ASSERT_TRUE(program.addShaderFromSourceCode(QOpenGLShader::Vertex, header + probeVertex))
        << program.log().toStdString();
    ASSERT_TRUE(program.addShaderFromSourceCode(QOpenGLShader::Fragment, header + probeFragment))
        << program.log().toStdString();
    ASSERT_TRUE(program.link()) << program.log().toStdString();
    // Linking resets a program's block bindings, so they are assigned after it.
    assignBindings(program);

    Material material;
    material.gammaCorrection = 1.8f;
    material.emissionColor = {0.25f, 0.625f, 0.125f};
    material.isEmit = true;
    material.isGlowing = true;
    material.isLit = false;
    material.useShadowMap = true;
    material.isBottomReflectionEnabled = true;
    material.roughness = 0.375f;
    SceneConstants scene;
    scene.worldAngle = 1.25f;
    scene.projectionMatrix[3][2] = -7.5f;
    // The id is sent as 51 and read back as 51 / 255 = 0.2.
    ModelConstants model = ModelConstants::make(glm::mat4(1), glm::mat4(1), 51, true);
    // Indexing goes by column: the shader's normalMatrix[2][1] is the y of this third column,
    // -0.75.
    model.normalMatrix[2] = Float3(0.5f, -0.75f, 0.25f);
    LightConstants light;
    light.position = {3, 4.5f, 6};
    ArcConstants arc;
    arc.progress.progressValue = 0.625f;
    arc.angles = {118, 304, 0.36f, 0.04f};
    arc.colors.progressBackgroundColor = {1, 1, 0.5f, 1};
    ASSERT_TRUE(ConstantBuffers::set(material));
    ASSERT_TRUE(ConstantBuffers::set(scene));
    ASSERT_TRUE(ConstantBuffers::set(model));
    ASSERT_TRUE(ConstantBuffers::set(light));
    ASSERT_TRUE(ConstantBuffers::set(arc));

    // A 32-bit float format keeps values such as -7.5 and 4.5, which a normalized one would clamp.
    QOpenGLFramebufferObject target(ProbePixels, 1, QOpenGLFramebufferObject::NoAttachment, GL_TEXTURE_2D, GL_RGBA32F);
    ASSERT_TRUE(target.bind());
    // A core profile refuses to draw without a bound vertex array, even though the probe reads no
    // attributes.
    GLuint vertexArray = 0;
    f->glGenVertexArrays(1, &vertexArray);
    f->glBindVertexArray(vertexArray);
    f->glViewport(0, 0, ProbePixels, 1);
    // Blending could mix the lanes by the fourth one, which is data here and not alpha.
    f->glDisable(GL_BLEND);
    f->glDisable(GL_DEPTH_TEST);
    program.bind();
    f->glDrawArrays(GL_TRIANGLES, 0, 3);
    std::array<float, 4 * ProbePixels> pixels{};
    // Reads the framebuffer that is bound, so it must come before release().
    f->glReadPixels(0, 0, ProbePixels, 1, GL_RGBA, GL_FLOAT, pixels.data());
    f->glBindVertexArray(0);
    f->glDeleteVertexArrays(1, &vertexArray);
    target.release();
    ASSERT_EQ(f->glGetError(), GLenum(GL_NO_ERROR));

    const std::array<float, 4 * ProbePixels> expected{
        1.8f,  0.625f,      1,     1,      // material: gammaCorrection, emissionColor.g, isEmit, isGlowing
        1.25f, 51.0f / 255, -7.5f, -0.75f, // scene worldAngle, model objectId, a projection entry, a normal column
        0,     1,           1,     0.375f, // material: isLit, useShadowMap, isBottomReflectionEnabled, roughness
        4.5f,  0.625f,      0.04f, 0.5f,   // light position.y, arc progress, thickness, background blue
    };
    // For example, i = 11 is pixel 2, lane 3: the roughness, 0.375.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        EXPECT_FLOAT_EQ(pixels[i], expected[i]) << "pixel " << i / 4 << " lane " << i % 4;
}
