/*
 * Checks node transforms, camera projections and a light's stored vectors through public setters
 * and getters, with no window or graphics context. Each test changes some state and then reads the
 * resulting matrix, so one that is not rebuilt after a setter shows up as a mismatch. Expected
 * matrices come from glm's translate, rotate and scale or from direct calls to the matrix helpers.
 */
#include "Graph3D/Camera.h"
#include "Graph3D/LightSource.h"
#include "Graph3D/Object.h"
#include "Graph3D/Util/Matrix.h"

#include <glm/gtc/matrix_transform.hpp>

#include <gtest/gtest.h>

using namespace G3D;

namespace {

// Counts the matrix rebuilds that reach it through the virtual slot.
class CountingObject : public Object {
public:
    void updateMatrix() override
    {
        ++rebuilds;
        // The base version must still run: the matrix compared after setRotation is built there.
        Object::updateMatrix();
    }
    int rebuilds = 0;
};

void expectMatrix(const glm::mat4& actual, const glm::mat4& expected, float tolerance = 1e-6f)
{
    // glm indexes by column first, so a failure message reads "column,row".
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            EXPECT_NEAR(actual[column][row], expected[column][row], tolerance) << column << "," << row;
}

} // namespace

TEST(Object, StartsAsTheIdentityNamedNull)
{
    const Object node;
    EXPECT_EQ(node.matrix(), glm::mat4(1));
    EXPECT_EQ(node.name(), "null");
    EXPECT_EQ(node.scale(), glm::vec3(1));
}

TEST(Object, WritingOneRotationComponentRebuildsTheMatrixButTheNameDoesNot)
{
    CountingObject node;
    const glm::mat4 placed = glm::translate(glm::mat4(1), glm::vec3(9, 9, 9));
    // The given matrix is taken as it stands, without a rebuild from position, rotation and scale.
    node.setMatrix(placed);
    node.setName("knob");
    EXPECT_EQ(node.rebuilds, 0);
    EXPECT_EQ(node.matrix(), placed);

    node.setRotation(Axis::y, 0.5f);
    EXPECT_EQ(node.rebuilds, 1);
    EXPECT_EQ(node.rotation(), glm::vec3(0, 0.5f, 0));
    // The rebuild starts from the stored components, not from the current matrix: the translation
    // by (9, 9, 9) is gone, since the position was never set.
    expectMatrix(node.matrix(), glm::rotate(glm::mat4(1), 0.5f, glm::vec3(0, 1, 0)));

    node.setPosition(Axis::x, 2);
    node.setScale(glm::vec3(2));
    // One rebuild per setter: rotation, position, scale.
    EXPECT_EQ(node.rebuilds, 3);
}

TEST(Object, PlacesPointsThroughTranslateTurnsAboutXYZThenScale)
{
    Object node;
    node.setPosition({1, 2, 3});
    node.setRotation({0.3f, -0.7f, 1.1f});
    node.setScale({2, 3, 4});

    // The same steps one after another, glm's rotations about unit axes as the reference.
    const glm::vec4 point(0.5f, -1.5f, 2.0f, 1);
    // With column vectors the step nearest the point acts first, so the node matrix is T · Rx · Ry
    // · Rz · S and the steps here run from right to left. Scaling takes the point to (1, -4.5, 8)
    // before any turn.
    glm::vec4 expected = glm::scale(glm::mat4(1), glm::vec3(2, 3, 4)) * point;
    expected = glm::rotate(glm::mat4(1), 1.1f, glm::vec3(0, 0, 1)) * expected;
    expected = glm::rotate(glm::mat4(1), -0.7f, glm::vec3(0, 1, 0)) * expected;
    expected = glm::rotate(glm::mat4(1), 0.3f, glm::vec3(1, 0, 0)) * expected;
    expected = glm::translate(glm::mat4(1), glm::vec3(1, 2, 3)) * expected;

    const glm::vec4 placed = node.matrix() * point;
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_NEAR(placed[lane], expected[lane], 1e-5f) << lane;
}

TEST(Camera, StartsWithBothProjectionsOfItsDefaults)
{
    const Camera camera;
    EXPECT_EQ(camera.screenSize(), QSizeF(480, 480));
    EXPECT_FLOAT_EQ(camera.fov(), 20);
    EXPECT_EQ(camera.getProjection(), matrix::perspective(20, 1, 0.01f, 100));
    EXPECT_EQ(camera.getOrthoProjection(), matrix::orthographicRH(10, 1, 0.01f, 100));
    EXPECT_EQ(camera.getView(), camera.matrix());
}

TEST(Camera, PerspectiveFollowsTheScreenAndOrthographicFollowsItsAspect)
{
    Camera camera;
    camera.setScreenSize({1920, 1080});
    const glm::mat4 perspective = camera.getProjection();
    // The x scale is the y scale divided by the aspect, so the quotient gives 1920 / 1080 back.
    EXPECT_FLOAT_EQ(perspective[1][1] / perspective[0][0], 1.7777778f);
    EXPECT_EQ(perspective, matrix::perspective(20, 1920.0f / 1080.0f, 0.01f, 100));

    const glm::mat4 orthographic = camera.getOrthoProjection();
    // setAspect reaches the orthographic matrix alone; the perspective one keeps the ratio of the
    // screen size.
    camera.setAspect(2);
    EXPECT_EQ(camera.getProjection(), perspective);
    EXPECT_NE(camera.getOrthoProjection(), orthographic);
    EXPECT_NEAR(camera.getOrthoProjection()[0][0], 0.1f, 1e-6f); // 2 / (10 · 2)

    camera.setFov(40);
    EXPECT_EQ(camera.getProjection(), matrix::perspective(40, 1920.0f / 1080.0f, 0.01f, 100));
}

TEST(Camera, NearAndFarRebuildBothProjections)
{
    Camera camera;
    camera.setNear(1);
    camera.setFar(3);
    EXPECT_EQ(camera.getProjection(), matrix::perspective(20, 1, 1, 3));
    EXPECT_EQ(camera.getOrthoProjection(), matrix::orthographicRH(10, 1, 1, 3));
}

TEST(LightSource, StoresItsDirectionAsGiven)
{
    LightSource light;
    EXPECT_EQ(light.position, Float3(0, 1, 0));
    EXPECT_EQ(light.invertedDirection, Float3(0, 1, 1));
    light.setDirection({0, -1, 0});
    EXPECT_EQ(light.invertedDirection, Float3(0, -1, 0));
    // A vector of length 5 tells storing from normalising, which would give (0.6, 0, 0.8).
    light.setDirection({3, 0, 4});
    EXPECT_EQ(light.invertedDirection, Float3(3, 0, 4));
    light.setPosition({1, 2, 3});
    EXPECT_EQ(light.position, Float3(1, 2, 3));
}
