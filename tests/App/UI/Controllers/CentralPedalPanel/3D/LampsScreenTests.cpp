// The lamps as they are drawn: LEDs lit in the device colours and dark,
// round lamps lit, dimmed and dark, and a lit glow.

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/ControlType3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Led3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/RoundLed3D.h"
#include "UI/Common/Models/LedColor.h"

#include "Scene3DSupport.h"

#include "Graph3D/Mesh.h"

using namespace G3D;
using K = ControlType3D;
using P = PedalType3D;

namespace {

constexpr float Scale = 0.004f;

class Lamps : public scene3d::SceneTest {
protected:
    // A control of `kind` on the floor at (x, z), as the factory dresses it.
    template <typename T>
    std::shared_ptr<T> lamp(K kind, P type, float x, float z, qint64 value)
    {
        const std::string mesh = getFileName(kind, type);
        auto control = std::make_shared<T>(mesh);
        control->material = getMaterial(kind, type);
        control->customMaterial = control->material;
        control->textureList = getTextureList(kind, type);
        const auto box = *MeshLibrary::shared().getMesh(mesh)->boundingBox();
        control->setPosition({x, -box.min.y * Scale, z});
        control->setScale(glm::vec3(Scale));
        control->setCurrentValue(value, false, false);
        // The middle of its front face.
        fronts.push_back({x, (box.max.y - box.min.y) * Scale * 0.5f, z + box.max.z * Scale * 0.85f});
        return control;
    }
    std::vector<glm::vec3> fronts;
};

int dominant(const QColor& c)
{
    return c.red() >= c.green() && c.red() >= c.blue() ? 0 : c.green() >= c.blue() ? 1 : 2;
}

} // namespace

TEST_F(Lamps, LitInTheirColoursAndDark)
{
    std::vector<ShapeObjectPtr> objects{floor()};
    // Row one: the ten device colours, then a dark LED.
    for (int i = 0; i <= 10; ++i)
        objects.push_back(
            lamp<Led3D>(K::led, P::Halvorn, -0.15f + 0.03f * static_cast<float>(i), -0.03f, i == 10 ? 0 : i + 1));
    // Row two: round lamps lit, dimmed and dark, and a glow lit in colour 2.
    objects.push_back(lamp<RoundLed3D>(K::ledRound, P::Cendral, -0.15f, 0.03f, 1));
    objects.push_back(lamp<RoundLed3D>(K::ledRound, P::Cendral, -0.12f, 0.03f, 2));
    objects.push_back(lamp<RoundLed3D>(K::ledRound, P::Cendral, -0.09f, 0.03f, 0));
    objects.push_back(lamp<Glow3D>(K::glow, P::Nimbrel, -0.03f, 0.03f, 2));
    fronts.back() = {-0.03f, 0, 0.03f};
    lookAt(0, 0.7f, 0.45f);
    const QImage shown = draw(objects, 1000, 500);
    ASSERT_FALSE(shown.isNull());
    EXPECT_TRUE(scene3d::saveScreen(shown, QStringLiteral("lamps")));

    auto at = [&](std::size_t i) { return shown.pixelColor(pixelOf(fronts[i])); };
    const QColor dark = at(10);
    EXPECT_LT(dark.lightness(), 90) << dark.name().toStdString();
    for (int i = 0; i < 10; ++i) {
        const QColor expected = *LedColor::getColor(i + 1);
        const QColor shownColor = at(static_cast<std::size_t>(i));
        SCOPED_TRACE("colour " + std::to_string(i + 1) + ": " + shownColor.name().toStdString() + " for " +
                     expected.name().toStdString());
        EXPECT_GT(shownColor.lightness(), dark.lightness() + 40);
        // The lamps' light washes towards white; where colour is left, it is the LED's.
        if (shownColor.hsvSaturation() > 60) {
            const int apart = std::abs(shownColor.hsvHue() - expected.hsvHue()) % 360;
            EXPECT_LT(std::min(apart, 360 - apart), 36);
        }
    }
    const QColor lit = at(11), dimmed = at(12), off = at(13), glow = at(14);
    EXPECT_EQ(dominant(lit), 1) << lit.name().toStdString();
    EXPECT_EQ(dominant(dimmed), 1) << dimmed.name().toStdString();
    EXPECT_GT(lit.lightness(), dimmed.lightness() + 10)
        << lit.name().toStdString() << " / " << dimmed.name().toStdString();
    EXPECT_GT(dimmed.lightness(), off.lightness() + 10)
        << dimmed.name().toStdString() << " / " << off.name().toStdString();
    EXPECT_EQ(dominant(off), 1) << off.name().toStdString();
    EXPECT_LT(off.lightness(), 90) << off.name().toStdString();
    const QColor floorNear = shown.pixelColor(pixelOf(fronts[14] + glm::vec3(0.04f, 0, 0)));
    EXPECT_GT(glow.lightness(), floorNear.lightness() + 20)
        << glow.name().toStdString() << " / " << floorNear.name().toStdString();
}
