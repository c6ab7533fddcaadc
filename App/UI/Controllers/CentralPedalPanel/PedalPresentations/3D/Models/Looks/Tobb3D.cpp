/*
 * Describes the Tobb's look and builds its layout from rows of control ids, then gives one knob a
 * curve. The curve travels inside that knob's transform to the factory, which hands it to the knob
 * it creates.
 */
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Looks/PedalLook3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3DRows.h"
#include "UI/Common/Models/UIPedalType.h"

#include "Editor/EditorFactoryStrategies.h"

using G3D::TextureType;

// The Tobb on the board: its body, its parts and what its state shows.
const PedalLook3D& Looks3D::tobb()
{
    // Meshes, shadow and part family are the same as the Quor's; the images, bottom color, knob
    // finish and layout set this pedal apart.
    static const PedalLook3D look{
        .type = PedalType3D::Tobb,
        .drawnFor = UIPedalType::tobb,
        .displayName = "Tobb",

        .topMesh = "SmallPedalTop",
        .bottomMesh = "2FSBottom",
        .topTextures = {{TextureType::Diffuse, "TobbTopBacked"}},
        .bottomTexture = "TobbBottomBacked",
        .shadowTexture = "2FSShadow",
        .bottomColor = bytesColor(235, 128, 164),

        .parts = PartsFamily3D::twoFootswitchAngledKnobs,
        .knobFinish = KnobFinish3D::black,
        .layout = &LayoutFactory3D::Tobb,
    };
    return look;
}

// "Time" turns along the delay-time curve, the editor's mapping of it.
Layout<ControlType3D> LayoutFactory3D::Tobb()
{
    Layout<ControlType3D> layout =
        LayoutRows::twoFootswitchLayout({{"Time", "Mix", "Time 2", "Tone", "Repeats", "Mix 2"},
                                         {"Tap On", "Bypass"},
                                         {"Mod", "Type"},
                                         {"TAP LED", "ON LED"}},
                                        false);
    // Index 0 is "Time" because it stands first in the first row; reordering that row would move
    // the curve to another knob. "Time 2" gets no curve here.
    layout.objects[ControlType3D::knob][0].curve = std::make_shared<TobbTimeMappingStrategy>();
    return layout;
}
