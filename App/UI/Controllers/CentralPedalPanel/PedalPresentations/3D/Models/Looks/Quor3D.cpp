/*
 * Describes the Quor's look as one shared constant and builds its layout from rows of control ids.
 * The look holds only a pointer to the layout function, so the layout is made when that function
 * is called, not when the look is.
 */
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Looks/PedalLook3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3DRows.h"
#include "UI/Common/Models/UIPedalType.h"

using G3D::TextureType;

// The Quor on the board: its body, its parts and what its state shows.
const PedalLook3D& Looks3D::quor()
{
    // Built on the first call and kept until the process ends, so pointers to it, such as those
    // pedalLook3DFor returns, stay valid.
    static const PedalLook3D look{
        .type = PedalType3D::Quor,
        .drawnFor = UIPedalType::quor,
        .displayName = "Quor",

        .topMesh = "SmallPedalTop",
        .bottomMesh = "2FSBottom",
        .topTextures = {{TextureType::Diffuse, "QuorTopBacked"}},
        .bottomTexture = "QuorBottomBacked",
        .shadowTexture = "2FSShadow",
        .bottomColor = bytesColor(236, 108, 96),

        .parts = PartsFamily3D::twoFootswitchAngledKnobs,
        .knobFinish = KnobFinish3D::white,
        .layout = &LayoutFactory3D::Quor,
    };
    return look;
}

// Each footswitch nut lists its actuator.
Layout<ControlType3D> LayoutFactory3D::Quor()
{
    // The factory finds each part's parameter by these ids; a knob whose id has no parameter falls
    // back to a default range.
    return LayoutRows::twoFootswitchLayout({{"Speed", "Volume", "Mic Distance", "Horn Level", "Preamp Drive", "Dry"},
                                            {"Slow / Fast", "Bypass"},
                                            {"Mic", "Ramp"},
                                            {"Slow/Fast LED", "ON LED"}},
                                           true);
}
