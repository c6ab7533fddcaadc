// The board's arrangement of its pedals, the camera targets and the camera settings.

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/PedalBoard/PedalLayoutCustomizer.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/PedalBoard/PositionSettings3D.h"

#include "Graph3D/Camera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A pedal at the origin, scaled as the factory scales it, with one part 0.02 to its right.
Pedal3DPtr pedal()
{
    // The name, number and type are only what the constructor asks for; the layout tests read back
    // position, scale and the first child.
    auto made = std::make_shared<Pedal3DObject>("BigPedalTop", 1, PedalType3D::Halvorn);
    made->setScale(glm::vec3(0.001f));
    auto part = std::make_shared<G3D::ShapeObject>("HalvornKnob");
    part->setScale(glm::vec3(0.001f));
    part->setPosition({0.02f, 0.04f, 0});
    // The part holds board coordinates, not ones relative to its pedal, so the layout has to shift
    // it by the same amount as its parent. For the third pedal that gives 0.02 + 0.55 = 0.57.
    made->addChild(part);
    return made;
}

} // namespace

TEST(PedalLayoutCustomizer, SinglePedalStyle)
{
    // No style is set here, so this is also the check of the default: pedals in one row, 0.275
    // apart, at full scale.
    PedalLayoutCustomizer layout;
    for (int i = 0; i < 3; ++i)
        layout.appendPedal(pedal());
    struct Row {
        float x;
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(layout.getPedalShape(i)->position().x, 0.275f * static_cast<float>(i));
        EXPECT_EQ(layout.getPedalShape(i)->scale(), glm::vec3(0.001f));
        EXPECT_FLOAT_EQ(layout.getPedalShape(i)->childs[0]->position().x, 0.02f + 0.275f * static_cast<float>(i));
    }
    // Appending selects nothing; the index stays at -1 until a camera place is asked for.
    EXPECT_EQ(layout.getCurrentSelectedIndex(), -1);
    layout.setOffset({5, 0.0416667f, -0.265306f});
    // The x of an offset is dropped, as x belongs to the selected pedal; y and z are kept and go
    // into the camera place below.
    EXPECT_EQ(layout.xOffset(), 0);
    const glm::vec3 camera = layout.calculateCameraPosition(2);
    // The camera's x is the pedal's negated, since the camera's position moves the world: 2 *
    // 0.275 = 0.55 becomes -0.55.
    EXPECT_FLOAT_EQ(camera.x, -0.55f);
    EXPECT_FLOAT_EQ(camera.y, 0.0416667f);
    // The offset's z, less 0.5, plus the pedal's scale times 0.02: -0.265306 - 0.5 + 0.00002 =
    // -0.765286.
    EXPECT_NEAR(camera.z, -0.765286f, 1e-6);
    EXPECT_EQ(layout.getCurrentSelectedIndex(), 2);

    // Out of range: the origin, and the index is kept all the same.
    EXPECT_EQ(layout.calculateCameraPosition(7), glm::vec3(0));
    EXPECT_EQ(layout.getCurrentSelectedIndex(), 7);
    EXPECT_FALSE(layout.getPedalShape(7));
    EXPECT_FALSE(layout.getPedalShape(-1));

    // Emptied, the index stays; refilled, it still holds.
    layout.calculateCameraPosition(1);
    layout.removeAll();
    EXPECT_EQ(layout.getCurrentSelectedIndex(), 1);
    G3D::Camera unmoved;
    unmoved.setPosition({1, 2, 3});
    // An empty board returns the origin but must not write it to the camera, or the view would
    // jump while pedals are being replaced.
    EXPECT_EQ(layout.update(unmoved), glm::vec3(0));
    EXPECT_EQ(unmoved.position(), glm::vec3(1, 2, 3));
    layout.appendPedal(pedal());
    layout.appendPedal(pedal());
    G3D::Camera camera2;
    const glm::vec3 placed = layout.update(camera2);
    // The index 1 kept through removeAll picks the second of the new pedals, so x is -0.275.
    EXPECT_FLOAT_EQ(placed.x, -0.275f);
    EXPECT_EQ(camera2.position(), placed);
}

TEST(PedalLayoutCustomizer, AllPedalsAndNoStyle)
{
    PedalLayoutCustomizer layout;
    // The style is set while the board is still empty, so that each append below places its pedal
    // by it.
    layout.updateStyle(PedalPresentationStyle::allPedals);
    for (int i = 0; i < 5; ++i)
        layout.appendPedal(pedal());
    // Pedals fill columns of two, back and front at z -0.035 and 0.035, with columns 0.1375 apart.
    // Index 3 is the second of column 1: x = 0.1375, z = 0.035.
    const glm::vec3 places[] = {
        {0, 0, -0.035f}, {0, 0, 0.035f}, {0.1375f, 0, -0.035f}, {0.1375f, 0, 0.035f}, {0.275f, 0, -0.035f}};
    for (int i = 0; i < 5; ++i) {
        const auto p = layout.getPedalShape(i);
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(p->position().x, places[i].x);
        EXPECT_FLOAT_EQ(p->position().z, places[i].z);
        EXPECT_EQ(p->scale(), glm::vec3(0.0005f));
        EXPECT_EQ(p->childs[0]->scale(), glm::vec3(0.0005f));
        // Parts shrink towards the pedal as well as in themselves: the 0.02 gap is halved to 0.01.
        // The tolerance allows for rounding in the subtraction.
        EXPECT_NEAR(p->childs[0]->position().x - p->position().x, 0.01f, 1e-7);
        EXPECT_FLOAT_EQ(p->childs[0]->position().y, 0.02f);
    }
    EXPECT_FLOAT_EQ(layout.scaleCoef(), 2);
    // The step stays undivided in this style; the distance between columns is step / scaleCoef =
    // 0.275 / 2.
    EXPECT_FLOAT_EQ(layout.step(), 0.275f);
    // The two pedals of a column share a camera place.
    EXPECT_EQ(layout.calculateCameraPosition(2), layout.calculateCameraPosition(3));
    EXPECT_NEAR(layout.calculateCameraPosition(0).z, 0.0005f * 0.02f - 0.5f, 1e-7);

    // No style: appended pedals stay where they are, divided by the coefficient left from before.
    PedalLayoutCustomizer none;
    // A fresh layout has a coefficient of 1, so the pedal comes through unchanged.
    none.updateStyle(PedalPresentationStyle::none);
    auto first = pedal();
    first->setPosition({0.3f, 0, 0.1f});
    none.appendPedal(first);
    EXPECT_EQ(first->position(), glm::vec3(0.3f, 0, 0.1f));
    EXPECT_EQ(first->scale(), glm::vec3(0.001f));
    // Changing to no style does not reset the coefficient of 2, so this append halves both
    // position and scale: 0.3 becomes 0.15 and 0.001 becomes 0.0005.
    layout.updateStyle(PedalPresentationStyle::none);
    auto second = pedal();
    second->setPosition({0.3f, 0, 0.1f});
    layout.appendPedal(second);
    EXPECT_EQ(second->position(), glm::vec3(0.15f, 0, 0.05f));
    EXPECT_EQ(second->scale(), glm::vec3(0.0005f));
}

TEST(CameraSettings, HandsOutChangesOnly)
{
    CameraSettings settings;
    // Untouched settings count as already handed out, so the first call gives nothing.
    EXPECT_FALSE(settings.updateCamera());
    settings.xPos = -0.55f;
    settings.xRot = 1.5f;
    const auto placed = settings.updateCamera();
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->position, glm::vec3(-0.55f, 0, 0));
    EXPECT_EQ(placed->rotation, glm::vec3(1.5f, 0, 0));
    // Reading the settings this way works whether or not a change is waiting.
    EXPECT_EQ(settings.getSettings().position, glm::vec3(-0.55f, 0, 0));
    EXPECT_FALSE(settings.updateCamera()) << "twice without a change";
    // A NaN is unequal to itself, so the comparison with the values last handed out reports a
    // change on each call.
    settings.zPos = std::nanf("");
    EXPECT_TRUE(settings.updateCamera());
    EXPECT_TRUE(settings.updateCamera()) << "a NaN never settles";

    LightSettings light;
    // The screen fixture's board framing takes its light from these defaults, so a change here
    // also changes the pictures drawn with it.
    EXPECT_EQ(light.lightPos, glm::vec3(-1, 1, 1));
    EXPECT_EQ(light.lightDirection, glm::vec3(0.8f, 0.8f, -0.5f));
}
