#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Looks/PedalLook3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3DRows.h"
#include "UI/Common/Models/UIPedalType.h"

using G3D::TextureType;

// The Nimbrel on the board: its body, its parts and what its state shows.
const PedalLook3D& Looks3D::nimbrel()
{
    static const PedalLook3D look{
        .type = PedalType3D::Nimbrel,
        .drawnFor = UIPedalType::nimbrel,
        .displayName = "Nimbrel",

        .topMesh = "SmallPedalTop",
        .bottomMesh = "2FSBottom",
        .topTextures = {{TextureType::Diffuse, "NimbrelTopBacked", true}},
        .bottomTexture = "NimbrelBottomBacked",
        .shadowTexture = "2FSShadow",
        .bottomColor = bytesColor(216, 200, 178),

        .parts = PartsFamily3D::twoFootswitchAngledKnobs,
        .knobFinish = KnobFinish3D::white,
        .layout = &LayoutFactory3D::Nimbrel,
    };
    return look;
}

// Two halves, the four-stage one on the left; each footswitch nut lists its actuator.
Layout<ControlType3D> LayoutFactory3D::Nimbrel()
{
    return LayoutRows::twoFootswitchLayout(
        {{"Speed 4-Stage", "Speed 6-Stage", "Depth 4-Stage", "Mix 4-Stage", "Voice 6-Stage", "Depth 6-Stage"},
         {"Bypass 4-Stage", "Bypass 6-Stage"},
         {"Sweep", "Resonance 6-Stage"},
         {"4-Stage ON LED", "6-Stage ON LED"}},
        true);
}
