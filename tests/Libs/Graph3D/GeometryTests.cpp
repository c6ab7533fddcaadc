/*
 * Checks the matrix helpers and the tables that Quad and NinePatch compute, all without a GPU. The
 * shapes get a null device, so they fill their tables, fail to make buffers and print a line for
 * each failure. Their output is therefore captured around construction, and two tests compare its
 * text too. Matrices are indexed as glm does, column first, so column 3 holds the translation.
 */
#include "Graph3D/Util/Matrix.h"
#include "Graph3D/Util/NinePatch.h"
#include "Graph3D/Util/Quad.h"

#include <glm/gtc/constants.hpp>

#include <gtest/gtest.h>

#include <string>

using namespace G3D;

namespace {

constexpr float Tolerance = 1e-6f;

void expectColumn(const glm::mat4& m, int column, glm::vec4 expected, float tolerance = Tolerance)
{
    for (int row = 0; row < 4; ++row)
        EXPECT_NEAR(m[column][row], expected[row], tolerance) << "column " << column << " row " << row;
}

// The grid point 4·row + column of a nine-patch.
glm::vec3 gridPoint(const NinePatch& patch, int row, int column)
{
    // Each point takes three floats: row 2, column 1 is point 9, whose x is at index 27.
    const auto i = static_cast<std::size_t>(3 * (4 * row + column));
    return {patch.vertices()[i], patch.vertices()[i + 1], patch.vertices()[i + 2]};
}

} // namespace

TEST(Matrix, RotateTurnsCounterClockwiseAndTranslateMovesAlongTheTurnedAxes)
{
    glm::mat4 m(1);
    matrix::rotate(m, glm::half_pi<float>(), Z_AXIS);
    const glm::vec4 turned = m * glm::vec4(1, 0, 0, 1);
    EXPECT_NEAR(turned.x, 0, Tolerance);
    EXPECT_NEAR(turned.y, 1, Tolerance);
    EXPECT_NEAR(turned.z, 0, Tolerance);

    // The move is applied before the turn already in the matrix, so a step along x ends at (0, 1,
    // 0). Multiplied the other way round it would end at (1, 0, 0).
    matrix::translate(m, {1, 0, 0});
    expectColumn(m, 3, {0, 1, 0, 1});
}

TEST(Matrix, RotateTakesTheAxisAsGiven)
{
    // Half a turn about (0, 0, 2): c = −1, t = 2, so z grows by c + z²t = 7.
    glm::mat4 m(1);
    // The axis is not normalised: one of length 1 would leave z at 1. The wider tolerance allows
    // for the rounding of π and of the larger products.
    matrix::rotate(m, glm::pi<float>(), {0, 0, 2});
    expectColumn(m, 0, {-1, 0, 0, 0}, 1e-5f);
    expectColumn(m, 2, {0, 0, 7, 0}, 1e-5f);
}

TEST(Matrix, PerspectiveMapsNearAndFarToMinusOneAndOne)
{
    // The arguments are the vertical angle in degrees, the aspect ratio, near and far. tan 45° is
    // 1, so y scales by 1 and x by 1/2. Depth gets (1 + 3) / (1 - 3) = -2 and 2 · 1 · 3 / (1 - 3)
    // = -3.
    const glm::mat4 p = matrix::perspective(90, 2, 1, 3);
    expectColumn(p, 0, {0.5f, 0, 0, 0}, 1e-6f);
    expectColumn(p, 1, {0, 1, 0, 0}, 1e-6f);
    expectColumn(p, 2, {0, 0, -2, -1});
    expectColumn(p, 3, {0, 0, -3, 0});

    // The view looks along -z. At z = -1 the clip depth is 2 - 3 = -1 with w = 1; at z = -3 it is
    // 6 - 3 = 3 with w = 3.
    for (auto [z, depth] : {std::pair{-1.0f, -1.0f}, std::pair{-3.0f, 1.0f}}) {
        const glm::vec4 clip = p * glm::vec4(0, 0, z, 1);
        EXPECT_NEAR(clip.z / clip.w, depth, 1e-6f);
    }
}

TEST(Matrix, PerspectiveUsesItsOwnPi)
{
    // tan(20 / 180 · 3.1415925 · 0.5) in floats, as the camera's default.
    const float t = std::tan(20.0f / 180.0f * 3.1415925f * 0.5f);
    // Compared exactly, since 3.1415925f is the float just below the one nearest to π and a
    // tolerance could hide the difference.
    EXPECT_EQ(matrix::perspective(20, 1, 0.01f, 100)[1][1], 1 / t);
}

TEST(Matrix, OrthographicRHMapsNearAndFarToZeroAndOne)
{
    // The first argument is the height, the second the aspect ratio. Depth is (z + 0.01) / (0.01 -
    // 100), which gives 0 at z = -0.01 and 1 at z = -100.
    const glm::mat4 o = matrix::orthographicRH(10, 1, 0.01f, 100);
    expectColumn(o, 0, {0.2f, 0, 0, 0});
    expectColumn(o, 1, {0, 0.2f, 0, 0});
    expectColumn(o, 2, {0, 0, 1 / (0.01f - 100), 0});
    expectColumn(o, 3, {0, 0, 0.01f / (0.01f - 100), 1});

    const glm::mat4 wide = matrix::orthographicRH(4, 2.5, 1, 3);
    EXPECT_NEAR(wide[0][0], 0.2f, Tolerance); // 2 / (4 · 2.5)
    EXPECT_NEAR(wide[1][1], 0.5f, Tolerance);
}

TEST(Quad, IsCentredWithTheTextureTopAtPlusY)
{
    testing::internal::CaptureStdout();
    const Quad quad(nullptr, 512, 1024, 1);
    const std::string printed = testing::internal::GetCapturedStdout();

    const std::vector<float> corners{-256, 512, 0, 256, 512, 0, -256, -512, 0, 256, -512, 0};
    EXPECT_EQ(quad.vertices, corners);
    // The first corner, at the left and at +y, has texture coordinates (0, 0), so v grows
    // downwards.
    EXPECT_EQ(quad.texCoords, (std::vector<float>{0, 0, 1, 0, 0, 1, 1, 1}));
    // Both triangles share the diagonal from corner 0 to corner 3 and run clockwise seen from +z.
    EXPECT_EQ(quad.indices, (std::vector<std::uint16_t>{0, 3, 2, 0, 1, 3}));

    // Without a device the quad has its tables but no buffers, and says which ones.
    EXPECT_FALSE(quad.hasGeometry());
    EXPECT_EQ(printed, "Unable to create quad vertex buffer\nUnable to create tex coords buffer\n"
                       "Unable to create quad index buffer\n");
}

TEST(Quad, OddSizesKeepTheirHalves)
{
    testing::internal::CaptureStdout();
    const Quad quad(nullptr, 3, 5, 2);
    testing::internal::GetCapturedStdout();
    // These are the right edge's x and the top edge's y; halving in integers would give 1 and 2.
    EXPECT_FLOAT_EQ(quad.vertices[3], 1.5f);
    EXPECT_FLOAT_EQ(quad.vertices[1], 2.5f);
}

TEST(NinePatch, HasABorderOfOneHundredthWhateverItsSize)
{
    testing::internal::CaptureStdout();
    NinePatch patch(nullptr, 0.15f, 0.15f, 1);
    // A grid of 4 × 4 points has 48 position floats and 32 texture floats; its 3 × 3 cells take 54
    // indices.
    EXPECT_EQ(patch.vertices().size(), 48u);
    EXPECT_EQ(patch.texCoords().size(), 32u);
    EXPECT_EQ(patch.indices().size(), 54u);

    // The patch lies in the xz plane with row 0 at +z. Half of 0.15 is 0.075, and the border of
    // 0.01 puts the inner point at 0.065.
    const glm::vec3 outer = gridPoint(patch, 0, 0);
    const glm::vec3 inner = gridPoint(patch, 1, 1);
    EXPECT_NEAR(outer.x, -0.075f, Tolerance);
    EXPECT_NEAR(outer.z, 0.075f, Tolerance);
    EXPECT_NEAR(inner.x, -0.065f, Tolerance);
    EXPECT_NEAR(inner.z, 0.065f, Tolerance);
    EXPECT_NEAR(gridPoint(patch, 3, 3).x, 0.075f, Tolerance);
    EXPECT_NEAR(gridPoint(patch, 2, 2).z, -0.065f, Tolerance);
    EXPECT_EQ(outer.y, 0);

    // The capture is still running, so the line printed by this resize joins the three from
    // construction.
    patch.updateSize(1, 2);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NEAR(gridPoint(patch, 0, 0).x, -0.5f, Tolerance);
    EXPECT_NEAR(gridPoint(patch, 0, 0).z, 1, Tolerance);
    EXPECT_NEAR(gridPoint(patch, 3, 3).x, 0.5f, Tolerance);
    EXPECT_NEAR(gridPoint(patch, 3, 3).z, -1, Tolerance);
    // The border keeps its width though the patch has grown from 0.15 to 1 and 2.
    EXPECT_NEAR(gridPoint(patch, 1, 1).x - gridPoint(patch, 1, 0).x, 0.01f, 1e-6f);
    EXPECT_NEAR(gridPoint(patch, 0, 0).z - gridPoint(patch, 1, 0).z, 0.01f, 1e-6f);
    // The new size needs a new vertex buffer, which a missing device cannot make either.
    EXPECT_EQ(printed, "Unable to create quad vertex buffer\nUnable to create tex coords buffer\n"
                       "Unable to create quad index buffer\nUnable to create quad vertex buffer\n");
}

TEST(NinePatch, MapsTheOuterTenthOfTheTextureToTheBorder)
{
    testing::internal::CaptureStdout();
    const NinePatch patch(nullptr, 1, 1, 1);
    testing::internal::GetCapturedStdout();
    // Two floats for each point, so point 5 starts at index 10 and point 15 at index 30.
    const auto& uv = patch.texCoords();
    // Grid point 5 (row 1, column 1) and 15 (row 3, column 3).
    EXPECT_FLOAT_EQ(uv[10], 0.1f);
    EXPECT_FLOAT_EQ(uv[11], 0.1f);
    EXPECT_FLOAT_EQ(uv[30], 1);
    EXPECT_FLOAT_EQ(uv[31], 1);
    // The first cell's triangles, then the last cell's.
    const auto& i = patch.indices();
    // A cell whose first point is p has the triangles p, p + 5, p + 4 and p, p + 1, p + 5; the
    // last cell has p = 10.
    EXPECT_EQ((std::vector<std::uint16_t>(i.begin(), i.begin() + 6)), (std::vector<std::uint16_t>{0, 5, 4, 0, 1, 5}));
    EXPECT_EQ((std::vector<std::uint16_t>(i.end() - 6, i.end())), (std::vector<std::uint16_t>{10, 15, 14, 10, 11, 15}));
}

TEST(NinePatch, WritingThePositionMakesAPureTranslation)
{
    testing::internal::CaptureStdout();
    NinePatch patch(nullptr, 1, 1, 1);
    testing::internal::GetCapturedStdout();
    // The patch starts out turned, so the identity columns checked below show that setting the
    // position also drops the rotation.
    glm::mat4 turned(1);
    matrix::rotate(turned, 1, X_AXIS);
    patch.setMatrix(turned);

    patch.setPosition({1, 2, 3});
    expectColumn(patch.matrix(), 3, {1, 2, 3, 1});
    for (int column = 0; column < 3; ++column)
        expectColumn(patch.matrix(), column, glm::mat4(1)[column]);

    // Setting one axis keeps the other two: x stays 1 and z stays 3.
    patch.setPosition(Axis::y, 5);
    EXPECT_EQ(patch.position(), glm::vec3(1, 5, 3));
    expectColumn(patch.matrix(), 3, {1, 5, 3, 1});
}
