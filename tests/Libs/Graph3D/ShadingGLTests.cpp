// What the scene objects' fragment function makes of a material: a square
// facing the eye, drawn by the Instanced pipeline, read at its centre.

#include "GLTestSupport.h"

#include "Graph3D/ConstantBuffers.h"
#include "Graph3D/RenderPipelineState.h"
#include "Graph3D/Util/Matrix.h"
#include "Graph3D/Vertex.h"

#include <QColor>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions_3_3_Core>
#include <QDir>
#include <QTemporaryDir>

#include <array>
#include <cmath>
#include <string>

using namespace G3D;

namespace {

// Draws one square with a given material, light and pipeline into a small target and hands back
// the colour at its centre, which the tests compare with a computed value, with another pipeline's
// result, or with the same square in another environment. Each draw sets the scene, model and
// material constants, makes its own buffers and target, and unbinds its vertex array and
// environment at the end, so that draws can follow each other in any order.
class Shading : public graph3dtest::EngineTest {
protected:
    // The colour at the centre of a square of `material`, lit from
    // `towardsLight`, drawn with `pipeline` (the Instanced one by default),
    // in `environment` when one is given.
    QColor draw(const Material& material, Float3 towardsLight, const GpuRenderPipelineState* pipeline = nullptr,
                const GpuTexture* environment = nullptr)
    {
        // Declared first and so destroyed last: the target below is freed while the device's
        // context is still current.
        GpuDevice::Scope scope(engine->device().get());
        auto* f = gl();
        if (!pipeline)
            pipeline = RenderPipelineStateLibrary::getState(RenderPipelineStateTypes::Instanced);
        if (!f || !pipeline)
            return {};

        std::array<Vertex, 4> square{};
        const float corners[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
        for (std::size_t i = 0; i < square.size(); ++i) {
            square[i].position = {corners[i][0], corners[i][1], 0};
            square[i].normal = {0, 0, 1};
            square[i].tangent = {1, 0, 0};
            square[i].bitangent = {0, 1, 0};
            // Texture coordinates run from the top left: corner (-1, 1) gets (0, 0) and corner (1,
            // -1) gets (1, 1).
            square[i].textureCoordinate = {(corners[i][0] + 1) / 2, (1 - corners[i][1]) / 2};
        }
        // Two triangles sharing the diagonal from the top left, 0, to the bottom right, 3. Both
        // run clockwise as the eye sees them.
        const std::array<std::uint16_t, 6> indices{0, 3, 2, 0, 1, 3};
        auto vertexBuffer = engine->device()->makeBuffer(square.data(), sizeof square);
        auto indexBuffer = engine->device()->makeBuffer(indices.data(), sizeof indices, QOpenGLBuffer::IndexBuffer);

        // The eye 5 in front of the square, looking at it along −z.
        SceneConstants scene;
        scene.cameraMatrix = glm::mat4(1);
        // The matrix moves the world, not the eye: the square goes to z = -5, between the near
        // plane at 0.01 and the far one at 100. The projection is orthographic, so this distance
        // does not change its size.
        matrix::translate(scene.cameraMatrix, {0, 0, -5});
        scene.projectionMatrix = matrix::orthographicRH(2, 1, 0.01f, 100);
        scene.lightInvertedDirection = towardsLight;
        ConstantBuffers::set(scene);
        ConstantBuffers::set(ModelConstants::make(glm::mat4(1), glm::mat4(1), 0, false));
        ConstantBuffers::set(material);

        QOpenGLFramebufferObject target(16, 16);
        target.bind();
        f->glViewport(0, 0, 16, 16);
        // Cleared to alpha 0, so an alpha of 255 at the centre can only come from the square.
        f->glClearColor(0, 0, 0, 0);
        f->glClear(GL_COLOR_BUFFER_BIT);
        GLuint vertexArray = 0;
        f->glGenVertexArrays(1, &vertexArray);
        // Must be bound before the two steps that follow: the attribute layout and the index
        // buffer binding are both stored in it, and a core profile draws nothing without one.
        f->glBindVertexArray(vertexArray);
        const std::array<GLuint, 1> buffers{vertexBuffer.bufferId()};
        pipeline->descriptor().vertexDescriptor.apply(buffers);
        f->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer.bufferId());
        if (environment) {
            f->glActiveTexture(GL_TEXTURE0 + WorldTextureUnit);
            f->glBindTexture(GL_TEXTURE_CUBE_MAP, environment->id());
            // Back to unit 0, so that a texture bound later without choosing a unit does not land
            // on the environment's.
            f->glActiveTexture(GL_TEXTURE0);
        }
        pipeline->bind();
        // After bind(), so that these win over whatever state the pipeline sets. The target has no
        // depth buffer, and blending with its transparent ground would change the colour read.
        f->glDisable(GL_DEPTH_TEST);
        f->glDisable(GL_BLEND);
        f->glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        const QColor centre = target.toImage().pixelColor(8, 8);
        if (environment) {
            // The cube map would otherwise stay bound and light the next draw that is given no
            // environment.
            f->glActiveTexture(GL_TEXTURE0 + WorldTextureUnit);
            f->glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
            f->glActiveTexture(GL_TEXTURE0);
        }
        f->glBindVertexArray(0);
        f->glDeleteVertexArrays(1, &vertexArray);
        target.release();
        return centre;
    }
};

// The byte a linear value is shown as: 0.5 gives 0.5^(1/2.2) · 255, about 186, and with gamma 1 it
// gives 127.5, rounded to 128.
int encoded(float linear, float gamma = 2.2f)
{
    return static_cast<int>(std::lround(std::pow(linear, 1 / gamma) * 255));
}

Material unlit(Float3 colour)
{
    Material m;
    m.isLit = false;
    m.color = colour;
    return m;
}

} // namespace

TEST_F(Shading, AnUnlitSurfaceShowsItsColourEncodedByItsGamma)
{
    struct Case {
        std::string name;
        Material material;
        std::array<int, 3> rgb;
    };
    // Emission is added to the colour before encoding: 0.2 + 0.1, 0.1 + 0.2 and 0 + 0.3 all make
    // 0.3, so the three channels must come out alike, at about 148.
    Material emitting = unlit({0.2f, 0.1f, 0});
    emitting.isEmit = true;
    emitting.emissionColor = {0.1f, 0.2f, 0.3f};
    Material linear = unlit({0.5f, 0.5f, 0.5f});
    linear.gammaCorrection = 1;
    const Case cases[] = {
        {"unlit", unlit({0.5f, 0.25f, 0}), {encoded(0.5f), encoded(0.25f), 0}},
        {"emitting", emitting, {encoded(0.3f), encoded(0.3f), encoded(0.3f)}},
        {"gamma 1", linear, {128, 128, 128}},
    };
    for (const auto& c : cases) {
        const QColor seen = draw(c.material, {0, 0, 1});
        // Two steps of tolerance leave room for the shader's precision and the rounding to bytes.
        EXPECT_NEAR(seen.red(), c.rgb[0], 2) << c.name;
        EXPECT_NEAR(seen.green(), c.rgb[1], 2) << c.name;
        EXPECT_NEAR(seen.blue(), c.rgb[2], 2) << c.name;
        EXPECT_EQ(seen.alpha(), 255) << c.name;
    }
}

TEST_F(Shading, TheLightShinesFromItsInvertedDirection)
{
    Material grey;
    grey.color = {0.3f, 0.3f, 0.3f};
    const QColor facing = draw(grey, {0, 0, 1});
    // The direction points from the surface to the light. The square's normal is +z, so (0, 0, 1)
    // lights the side the eye sees and (0, 0, -1) lights it from behind.
    const QColor behind = draw(grey, {0, 0, -1});
    // Without an environment map only the light shows the surface.
    EXPECT_GT(facing.red(), 100) << facing.name().toStdString();
    EXPECT_EQ(facing.red(), facing.green());
    EXPECT_LT(behind.red(), 10) << behind.name().toStdString();
}

// A program made for a material's flags draws what the general one draws,
// for each flag that changes the fragment's path; it is built once.
TEST_F(Shading, AMaterialsOwnProgramDrawsWhatTheGeneralOneDraws)
{
    // Gives every case the same base, with colours that differ from each other and have no channel
    // at 0, so that a flag which adds or swaps one of them shows in the result. `set` then changes
    // only the flags under test.
    const auto with = [](auto set) {
        Material m;
        m.color = {0.4f, 0.3f, 0.2f};
        m.emissionColor = {0.1f, 0.05f, 0.2f};
        m.bottomReflectionColor = {0.2f, 0.1f, 0.3f};
        m.metallic = 0.6f;
        m.roughness = 0.35f;
        set(m);
        return m;
    };
    const std::pair<std::string, Material> cases[] = {
        {"lit", with([](Material&) {})},
        {"unlit", with([](Material& m) { m.isLit = false; })},
        {"raw", with([](Material& m) { m.isRaw = true; })},
        {"raw shadow", with([](Material& m) { m.isRawShadow = true; })},
        {"emitting", with([](Material& m) { m.isEmit = true; })},
        {"glowing", with([](Material& m) { m.isGlowing = true; })},
        {"bottom reflection", with([](Material& m) { m.isBottomReflectionEnabled = true; })},
        {"textured", with([](Material& m) {
             // draw() binds none of these maps. The case compares two programs given the same
             // inputs, not the look of a textured surface.
             m.useBaseTexture = m.useNormalMapTexture = m.useRoughnessTexture = true;
             m.useMetalicTexture = m.useEmissiveTexture = m.useShadowMap = true;
         })},
    };
    const auto* general = RenderPipelineStateLibrary::getState(RenderPipelineStateTypes::Instanced);
    ASSERT_TRUE(general);
    for (const auto& [name, material] : cases) {
        const auto* own = RenderPipelineStateLibrary::getState(RenderPipelineStateTypes::Instanced, material);
        ASSERT_TRUE(own) << name;
        // This holds for the first case too, whose flags are all at their defaults: asking with a
        // material gives another state than asking without one.
        EXPECT_NE(own, general) << name << ": no program of its own was built";
        EXPECT_EQ(RenderPipelineStateLibrary::getState(RenderPipelineStateTypes::Instanced, material), own) << name;
        // One light head on and one at a slant, both about of unit length. With the first, light,
        // eye and normal line up; the second also compares the terms that depend on the angles
        // between them.
        for (const Float3 light : {Float3(0, 0, 1), Float3(0.6f, 0.3f, 0.74f)}) {
            const QColor expected = draw(material, light, general);
            const QColor seen = draw(material, light, own);
            // No tolerance here: all four channels must match to the bit.
            EXPECT_EQ(seen.rgba(), expected.rgba()) << name << ": " << seen.name(QColor::HexArgb).toStdString()
                                                    << " in place of " << expected.name(QColor::HexArgb).toStdString();
        }
    }
    // A state whose fragment function reads no material has no other.
    const auto* ninePatch = RenderPipelineStateLibrary::getState(RenderPipelineStateTypes::NinePatch);
    // cases[1] is the unlit material, which did get a program of its own from the Instanced state.
    EXPECT_EQ(RenderPipelineStateLibrary::getState(RenderPipelineStateTypes::NinePatch, cases[1].second), ninePatch);
}

// The environment's texels reach the shading as the linear colours their
// sRGB bytes stand for: in an environment of one colour, what it alone lights
// scales with that colour's linear value. Grey 128 is 0.216 of white.
TEST_F(Shading, AnEnvironmentLightsAsItsSRGBColoursDecode)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkpath("textures"));
    const auto environmentOf = [&](int grey) {
        // Six faces of 8 × 8 stacked in one column, 6 · 8 = 48 rows.
        QImage faces(8, 48, QImage::Format_RGBA8888);
        faces.fill(QColor(grey, grey, grey));
        const std::string name = "grey" + std::to_string(grey) + ".png";
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot stand
        // in a function that returns one.
        EXPECT_TRUE(faces.save(folder.path() + "/textures/" + QString::fromStdString(name)));
        // The root is shared by whatever looks up resources, so it points at the temporary folder
        // only while the texture is built.
        Preferences::resourceRoot = folder.path();
        auto texture = Graph3D::buildEnvironmentTexture(name, engine->device());
        Preferences::resourceRoot = graph3dtest::testResources();
        return texture;
    };
    const auto white = environmentOf(255);
    const auto grey = environmentOf(128);
    ASSERT_TRUE(white && grey);

    // Lit by the environment alone.
    Material m;
    m.isRaw = true;
    m.color = {0.5f, 0.5f, 0.5f};
    m.metallic = 0;
    m.roughness = 0.5f;
    const QColor inWhite = draw(m, {0, 0, 1}, nullptr, white.get());
    const QColor inGrey = draw(m, {0, 0, 1}, nullptr, grey.get());
    ASSERT_GT(inWhite.red(), 100) << inWhite.name().toStdString();
    // A channel at its limit would hide how much light there was, and the ratio below would not
    // hold.
    ASSERT_LT(inWhite.red(), 250) << inWhite.name().toStdString();
    const double linearWhite = std::pow(inWhite.red() / 255.0, 2.2);
    // White's result is taken back to linear, scaled by grey's decoded value and encoded again. A
    // red of 186 in white is about 0.5 linear; times 0.216 it is 0.108, shown as 93. Texels used
    // without decoding would scale it by 0.502 and give about 136.
    const int expected = encoded(static_cast<float>(linearWhite * std::pow((128 / 255.0 + 0.055) / 1.055, 2.4)));
    for (const int channel : {inGrey.red(), inGrey.green(), inGrey.blue()})
        EXPECT_NEAR(channel, expected, 2)
            << inGrey.name().toStdString() << " in grey, " << inWhite.name().toStdString() << " in white";
}
