/*
 * Describes a two-footswitch model whose places come from the shared sixKnobTop, to which it gives
 * only names. Its one addition is a response curve on the second knob, set after the shared table
 * is built and before it is returned.
 */
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Looks/PedalLook3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3DRows.h"
#include "UI/Common/Models/UIPedalType.h"

#include "Editor/EditorFactoryStrategies.h"

using namespace LayoutRows;

using G3D::TextureType;

// The Lirra on the board: its body, its parts and what its state shows.
const PedalLook3D& Looks3D::lirra()
{
    // The top image is marked as scaled, so its name takes the resolution modifier; the bottom
    // image has no such flag.
    static const PedalLook3D look{
        .type = PedalType3D::Lirra,
        .drawnFor = UIPedalType::lirra,
        .displayName = "Lirra",

        .topMesh = "SmallPedalTop",
        .bottomMesh = "2FSBottom",
        .topTextures = {{TextureType::Diffuse, "LirraTopBacked", true}},
        .bottomTexture = "LirraBtoomBacked",
        .shadowTexture = "2FSShadow",
        .bottomColor = bytesColor(218, 217, 217),

        .parts = PartsFamily3D::twoFootswitchCappedKnobs,
        .layout = &LayoutFactory3D::Lirra,
    };
    return look;
}

Layout<ControlType3D> LayoutFactory3D::Lirra()
{
    // The names are grouped as knobs, footswitches, toggles, lamps and glows, and their order
    // within a group matters: index 1 below relies on "Lag Time" being the second knob. Reordering
    // the knobs without changing that index would give the curve to another one.
    Layout<ControlType3D> layout = sixKnobTop({"Saturation", "Lag Time", "Volume", "Tone", "Blend", "Wobble"},
                                              {{"Bypass Tape", "Bypass Doubletracker"},
                                               {"Voice", "Type"},
                                               {"Tape Saturation LED", "Doubletracker LED"},
                                               {"Tape Saturation LED GLOW", "Doubletracker LED GLOW"}});
    // "Lag Time" turns along its table curve, the editor's mapping of it.
    layout.objects[ControlType3D::knob][1].curve = std::make_shared<LirraLagTimeMappingStrategy>();
    return layout;
}
