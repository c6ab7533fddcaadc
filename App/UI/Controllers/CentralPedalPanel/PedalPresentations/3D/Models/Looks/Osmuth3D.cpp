/*
 * Describes a two-footswitch model by a look record and the names it gives to the shared
 * sixKnobTop, and sets how its cab selector and knob indicators are shown.
 */
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Looks/PedalLook3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3DRows.h"
#include "UI/Common/Models/UIPedalType.h"

using namespace LayoutRows;

using G3D::TextureType;

// The Osmuth on the board: its body, its parts and what its state shows.
const PedalLook3D& Looks3D::osmuth()
{
    // With three cab positions the selector's value is shown modulo 3, so 4 appears as position 1;
    // at the default of 0 it would be shown as it stands. The indicator shade is a half-opaque
    // grey in place of the default black at 0.35.
    static const PedalLook3D look{
        .type = PedalType3D::Osmuth,
        .drawnFor = UIPedalType::osmuth,
        .displayName = "Osmuth",

        .topMesh = "SmallPedalTop",
        .bottomMesh = "2FSBottom",
        .topTextures = {{TextureType::Diffuse, "OsmuthTopBaseBacked", true}},
        .bottomTexture = "OsmuthBottomBacked",
        .shadowTexture = "2FSShadow",
        .topRoughness = 0.9f,
        .topMetallic = 0.2f,
        .bottomColor = {0.1f, 0.1f, 0.1f},

        .parts = PartsFamily3D::twoFootswitchCappedKnobs,
        .layout = &LayoutFactory3D::Osmuth,

        .indicatorBackground = {0.2157f, 0.2157f, 0.2157f, 0.5f},
        .cabPositions = 3,
    };
    return look;
}

Layout<ControlType3D> LayoutFactory3D::Osmuth()
{
    // "Cab" is the second name in the toggle group, after "Amp"; the groups are read by position.
    return sixKnobTop({"Drive", "Level", "Bass", "Middle", "Treble", "Room"},
                      {{"FAV", "Bypass"}, {"Amp", "Cab"}, {"FAV LED", "ON LED"}, {"FAV LED GLOW", "ON LED GLOW"}});
}
