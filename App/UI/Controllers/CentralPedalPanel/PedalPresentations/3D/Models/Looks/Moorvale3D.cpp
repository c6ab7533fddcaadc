/*
 * Describes a two-footswitch model by a look record and a set of names; the shared sixKnobTop
 * turns the names into the table that the record's layout pointer leads to.
 */
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Looks/PedalLook3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3DRows.h"
#include "UI/Common/Models/UIPedalType.h"

using namespace LayoutRows;

using G3D::TextureType;

// The Moorvale on the board: its body, its parts and what its state shows.
const PedalLook3D& Looks3D::moorvale()
{
    // Each top image names its own slot, so the order of the three is not what tells them apart.
    // None is marked as scaled, and the names are therefore used without the resolution modifier.
    // Roughness and metallic keep the record's defaults, 0.5 and 0.9.
    static const PedalLook3D look{
        .type = PedalType3D::Moorvale,
        .drawnFor = UIPedalType::moorvale,
        .displayName = "Moorvale",

        .topMesh = "SmallPedalTop",
        .bottomMesh = "2FSBottom",
        .topTextures = {{TextureType::Diffuse, "MoorvaleTopBacked"},
                        {TextureType::Normal, "MoorvaleTopNormal"},
                        {TextureType::ShadowMap, "Small6TopShadows"}},
        .bottomTexture = "MoorvaleBottomBacked",
        .shadowTexture = "2FSShadow",
        .bottomColor = bytesColor(126, 188, 255),

        .parts = PartsFamily3D::twoFootswitchCappedKnobs,
        .layout = &LayoutFactory3D::Moorvale,
    };
    return look;
}

Layout<ControlType3D> LayoutFactory3D::Moorvale()
{
    // The glows keep the numbers of their lamps on the pedal.
    return sixKnobTop({"Decay", "Mix", "Pre-Delay", "Low", "High", "Shimmer"},
                      {{"80", "81"}, {"Verb", "Mod"}, {"FAV LED", "ON LED"}, {"104 LED GLOW", "105 LED GLOW"}});
}
