/*
 * Checks the plain records and small conversions of the library by value: material defaults and
 * presets, byte sizes, enum conversion, per-model constants and colour conversion. Nothing is
 * drawn; each test builds a record or calls a conversion and compares the result with numbers that
 * can be worked out by hand. The sizes and the constants matter beyond C++, as they fix the layout
 * of data in buffers. The lamp presets are shared state: they are returned by reference, and one
 * test changes one.
 */
#include "Graph3D/Constants.h"
#include "Graph3D/Float3.h"
#include "Graph3D/LightSource.h"
#include "Graph3D/Material.h"
#include "Graph3D/Sizeable.h"
#include "Graph3D/Vertex.h"
#include "Graph3D/Util/Matrix.h"

#include <glm/gtc/matrix_transform.hpp>

#include <gtest/gtest.h>

#include <vector>

using namespace G3D;

namespace {

// An absolute tolerance, suited to the values compared with it here, which are about 1 or smaller.
constexpr float Tolerance = 1e-6f;

void expectFloat3(const Float3& actual, const Float3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, Tolerance);
    EXPECT_NEAR(actual.y, expected.y, Tolerance);
    EXPECT_NEAR(actual.z, expected.z, Tolerance);
}

} // namespace

TEST(Material, DefaultsLightTheSurfaceAndUseNoTexture)
{
    const Material m;
    EXPECT_TRUE(m.isLit);
    for (bool flag :
         {m.useBaseTexture, m.useNormalMapTexture, m.useRoughnessTexture, m.useMetalicTexture, m.useEmissiveTexture,
          m.useShadowMap, m.isEmit, m.isRaw, m.isRawShadow, m.isBottomReflectionEnabled, m.isGlowing})
        EXPECT_FALSE(flag);
    expectFloat3(m.color, {0.5f, 0.5f, 0.5f});
    expectFloat3(m.specularTint, {1, 1, 1});
    EXPECT_FLOAT_EQ(m.roughness, 0.5f);
    EXPECT_FLOAT_EQ(m.metallic, 0);
    // Emission has a colour by default although isEmit is false, so the colour alone does not tell
    // whether a material emits.
    expectFloat3(m.emissionColor, {0.2f, 0.8f, 0.1f});
    expectFloat3(m.bottomReflectionColor, {0, 1, 0});
    EXPECT_FLOAT_EQ(m.gammaCorrection, 2.2f);
}

TEST(Material, MemberwiseWithEveryFlagTrueKeepsTheOtherSevenAtTheirDefaults)
{
    // The numbers differ from one another and the two outer colours are mirrored, so arguments
    // that land in the wrong member show up.
    const Material m(true, true, true, true, true, true, {0.1f, 0.2f, 0.3f}, 0.4f, 0.5f, {0.6f, 0.7f, 0.8f}, 0.9f,
                     0.25f, {0.3f, 0.2f, 0.1f}, true);
    for (bool flag : {m.isLit, m.useBaseTexture, m.useNormalMapTexture, m.useRoughnessTexture, m.useMetalicTexture,
                      m.useEmissiveTexture, m.isEmit})
        EXPECT_TRUE(flag);
    expectFloat3(m.color, {0.1f, 0.2f, 0.3f});
    EXPECT_FLOAT_EQ(m.subsurface, 0.4f);
    EXPECT_FLOAT_EQ(m.metallic, 0.5f);
    expectFloat3(m.specularTint, {0.6f, 0.7f, 0.8f});
    EXPECT_FLOAT_EQ(m.roughness, 0.9f);
    EXPECT_FLOAT_EQ(m.anisotropicRotation, 0.25f);
    expectFloat3(m.emissionColor, {0.3f, 0.2f, 0.1f});

    // These five flags and the two values after them are the seven members the constructor does
    // not take.
    for (bool flag : {m.useShadowMap, m.isRaw, m.isRawShadow, m.isBottomReflectionEnabled, m.isGlowing})
        EXPECT_FALSE(flag);
    expectFloat3(m.bottomReflectionColor, {0, 1, 0});
    EXPECT_FLOAT_EQ(m.gammaCorrection, 2.2f);
}

TEST(Sizeable, GivesSizesWithoutTailPaddingAndStridesWithIt)
{
    // The size ends with the last member, at 137 bytes; the stride rounds that up to the next
    // multiple of 16, which is 144.
    EXPECT_EQ(Sizeable<Material>::size(), 137u);
    EXPECT_EQ(Sizeable<Material>::stride(), 144u);
    EXPECT_EQ(Sizeable<Material>::stride(10), 1440u);
    // Ten sizes are 10 · 137, not nine strides and one size, which would be 1433. Elements of an
    // array lie a stride apart, so its byte count comes from stride(10).
    EXPECT_EQ(Sizeable<Material>::size(10), 1370u);
    EXPECT_EQ(Sizeable<Vertex>::size(), 96u);
    EXPECT_EQ(Sizeable<Vertex>::stride(), 96u);
    EXPECT_EQ(Sizeable<LightSource>::stride(), 32u);
    // Three floats need 12 bytes, but the fourth lane counts as part of the type here and not as
    // tail padding.
    EXPECT_EQ(Sizeable<Float3>::size(), 16u);
    EXPECT_EQ(Sizeable<float>::stride(3), 12u);
}

TEST(CustomMaterialLib, LampPresetsDifferOnlyWhereALampDiffers)
{
    const Material lit = CustomMaterialLib::greenLightMat();
    EXPECT_TRUE(lit.isEmit);
    expectFloat3(lit.color, {0.1f, 0.8f, 0.3f});
    expectFloat3(lit.specularTint, {0.1f, 0.8f, 0.3f});
    expectFloat3(lit.emissionColor, {0.1f, 0.8f, 0.3f});
    EXPECT_FLOAT_EQ(lit.roughness, 0);

    // The unlit lamp: colour, roughness and emission differ, nothing else.
    Material unlit = CustomMaterialLib::greenLightDisabled();
    expectFloat3(unlit.color, {0.05f, 0.09f, 0.05f});
    EXPECT_FLOAT_EQ(unlit.roughness, 0.2f);
    EXPECT_FALSE(unlit.isEmit);
    // The members that should differ were checked above and now take the lit lamp's values, so one
    // comparison of the whole record proves the rest equal. This works on a copy; through a
    // reference it would change the shared preset.
    unlit.color = lit.color;
    unlit.roughness = lit.roughness;
    unlit.isEmit = lit.isEmit;
    EXPECT_EQ(unlit, lit);

    // The dimmed lamp: only its emission differs.
    Material dim = CustomMaterialLib::dimGreenLightMat();
    // Half of the lit lamp's emission in each channel: 0.1, 0.8 and 0.3 become 0.05, 0.4 and 0.15.
    expectFloat3(dim.emissionColor, {0.05f, 0.4f, 0.15f});
    dim.emissionColor = lit.emissionColor;
    EXPECT_EQ(dim, lit);
}

TEST(CustomMaterialLib, PresetsAreOneValueEachThatCallersCanChange)
{
    // The change lasts for the rest of the process. The lamp test above expects roughness 0 from
    // the same preset, so it has to run earlier or in another process.
    CustomMaterialLib::greenLightMat().roughness = 0.75f;
    EXPECT_FLOAT_EQ(CustomMaterialLib::greenLightMat().roughness, 0.75f);
    EXPECT_EQ(&CustomMaterialLib::greenLightMat(), &CustomMaterialLib::greenLightMat());
}

TEST(TextureAndShadowTypes, OnlyTheirOwnValuesMakeACase)
{
    for (int value = 0; value <= 3; ++value) {
        // Asserted, not expected, because the next line dereferences the result.
        ASSERT_TRUE(textureType(value));
        EXPECT_EQ(rawValue(*textureType(value)), value);
    }
    for (int value = 0; value <= 2; ++value) {
        ASSERT_TRUE(shadowType(value));
        EXPECT_EQ(rawValue(*shadowType(value)), value);
    }
    // Covers the first value past the last case, negative numbers and one far outside.
    for (int value : {4, -1, -4, 100})
        EXPECT_FALSE(textureType(value)) << value;
    for (int value : {3, -1, -3, 100})
        EXPECT_FALSE(shadowType(value)) << value;
    EXPECT_EQ(textureType(2), TextureType::Normal);
    EXPECT_EQ(shadowType(2), ShadowType::Hard);
}

TEST(ModelConstants, SendsTheIdOverTwoHundredFiftyFiveOnlyForInteractiveNodes)
{
    // 51 / 255 = 0.2. An id of 0 and a node that is not interactive both send 0, so the two look
    // the same to whatever reads the constant.
    EXPECT_NEAR(ModelConstants::objectIdOf(51, true), 0.2f, Tolerance);
    EXPECT_FLOAT_EQ(ModelConstants::objectIdOf(51, false), 0);
    EXPECT_FLOAT_EQ(ModelConstants::objectIdOf(0, true), 0);
}

TEST(ModelConstants, NormalMatrixComesFromTheUnscaledNodeMatrix)
{
    glm::mat4 unscaled(1);
    matrix::translate(unscaled, {4, 5, 6});
    matrix::rotate(unscaled, 0.6f, Y_AXIS);
    const glm::mat4 scaled = glm::scale(unscaled, glm::vec3(2, 3, 4));

    // The inverse transpose of the scaled matrix would have its columns divided by 2, 3 and 4, so
    // taking the wrong argument fails the column checks below. The translation must not reach the
    // normal matrix either.
    const auto constants = ModelConstants::make(scaled, unscaled, 102, true);
    EXPECT_EQ(constants.modelMatrix, scaled);
    EXPECT_NEAR(constants.objectId, 0.4f, Tolerance);
    // Inverse transpose of a pure rotation is the rotation.
    for (int column = 0; column < 3; ++column)
        expectFloat3(constants.normalMatrix[column], xyz(unscaled[column]));
    for (float word : constants.reserved)
        EXPECT_EQ(word, 0);
}

TEST(Float4, ConvertsHueSaturationBrightness)
{
    struct Case {
        HSB colour;
        glm::vec4 rgba;
    };
    // Hue runs from 0 to 1 around the circle. With chroma = saturation · brightness and m =
    // brightness - chroma, hue 0.75 at full saturation and brightness lies halfway between blue
    // and magenta, giving (0.5, 0, 1). For hue 1.5 the chroma is 0.4 and m is 0.4, and m alone
    // fills all three channels.
    const std::vector<Case> cases{
        {{0, 1, 1}, {1, 0, 0, 1}},
        {{0.5f, 1, 1}, {0, 1, 1, 1}},
        {{1.0f / 3, 1, 0.5f}, {0, 0.5f, 0, 1}},
        {{0.25f, 0, 0.7f}, {0.7f, 0.7f, 0.7f, 1}}, // saturation 0: grey
        {{0.9f, 0, 0.3f}, {0.3f, 0.3f, 0.3f, 1}},
        {{1.5f, 0.5f, 0.8f}, {0.4f, 0.4f, 0.4f, 1}}, // hue above 1: the offset m alone
        {{0.75f, 1, 1}, {0.5f, 0, 1, 1}},
    };
    for (const auto& c : cases) {
        const glm::vec4 rgba = float4(c.colour);
        for (int lane = 0; lane < 4; ++lane)
            EXPECT_NEAR(rgba[lane], c.rgba[lane], 1e-4f)
                << "hue " << c.colour.hue << " saturation " << c.colour.saturation << " lane " << lane;
    }
}

TEST(Float4, TakesAndGivesThreeLanes)
{
    const glm::vec4 v = float4(Float3(1, 2, 3), 4);
    EXPECT_EQ(v, glm::vec4(1, 2, 3, 4));
    // The fourth lane, 4, is dropped on the way back.
    EXPECT_EQ(xyz(v), Float3(1, 2, 3));
}
