// A Halvorn built by the pedal factory from a virtual Halvorn's parameters,
// with its state applied, framed and lit as the board frames and lights it.

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Pedal3DFactory.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Knob3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/PedalBoard/PedalLayoutCustomizer.h"
#include "Scene3DSupport.h"
#include "VirtualPedal.h"

#include "Graph3D/Mesh.h"

using namespace G3D;

namespace {

// How far every part mesh reaches below its foot, in millimetres.
constexpr float Skirt = 1.5f;

class HalvornPedal : public scene3d::SceneTest {};

} // namespace

TEST_F(HalvornPedal, BuiltFromAVirtualPedalsParameters)
{
    auto [parameters, state] = virtualpedal::virtualPedal(DC::Halvorn);
    ASSERT_TRUE(parameters.contains(QStringLiteral("Speed")));
    // A state to show: knobs turned apart, a lamp row lit, a button's LEDs.
    state[QStringLiteral("speed")] = 40;
    state[QStringLiteral("depth")] = 200;
    state[QStringLiteral("shape")] = 2;
    state[QStringLiteral("target")] = 1;

    auto pedal = Pedal3DFactory::createPedal(PedalType3D::Halvorn, 1305, parameters);
    pedal->updateCurrentState(state);
    pedal->controls().value(QStringLiteral("1007"))->setCurrentValue(3, false, false);
    const auto speed = std::dynamic_pointer_cast<Knob3D>(pedal->controls().value(QStringLiteral("Speed")));
    ASSERT_TRUE(speed);
    EXPECT_EQ(speed->maxValue(), 255) << "the range of the pedal's own parameter";
    EXPECT_EQ(speed->getCurrentValue(), 40);

    // Every part stands on the body's top; a footswitch's actuator on its nut.
    const auto top = MeshLibrary::shared().getMesh("BigPedalTop");
    const auto nut = MeshLibrary::shared().getMesh("FootswitchNut");
    ASSERT_TRUE(top && top->boundingBox() && nut && nut->boundingBox());
    for (const auto& child : pedal->childs) {
        if (child->modelName == "3FSBottom" || child->modelName == "Shadow")
            continue;
        const auto mesh = MeshLibrary::shared().getMesh(child->modelName);
        ASSERT_TRUE(mesh && mesh->boundingBox()) << child->modelName;
        const float foot = child->position().y / 0.001f + mesh->boundingBox()->min.y + Skirt;
        const float ground =
            child->modelName == "Footswitch" ? 46 + nut->boundingBox()->max.y : top->boundingBox()->max.y;
        EXPECT_NEAR(foot, ground, 1.0f) << child->modelName;
    }

    PedalLayoutCustomizer layout;
    layout.appendPedal(pedal);
    frameAsTheBoard(layout.calculateCameraPosition(0));
    const QImage shown = draw({pedal}, 900, 600);
    ASSERT_FALSE(shown.isNull());
    EXPECT_TRUE(scene3d::saveScreen(shown, QStringLiteral("pedal3d-halvorn")));

    // The knobs stand out from the body round them.
    const float knobTop =
        speed->position().y + MeshLibrary::shared().getMesh("HalvornKnob")->boundingBox()->max.y * 0.001f;
    for (const char* id : {"Speed", "Depth", "Dry"}) {
        const auto knob = pedal->controls().value(QLatin1String(id));
        const QColor face = shown.pixelColor(pixelOf({knob->position().x, knobTop, knob->position().z}));
        const QColor body =
            shown.pixelColor(pixelOf({knob->position().x + 0.014f, 0.047f, knob->position().z + 0.012f}));
        const int apart = std::abs(face.red() - body.red()) + std::abs(face.green() - body.green()) +
                          std::abs(face.blue() - body.blue());
        EXPECT_GT(apart, 60) << id << ": " << face.name().toStdString() << " on " << body.name().toStdString();
    }
}
