/*
 * Describes a two-footswitch model whose look record is its own but whose table comes from the
 * shared twoFootswitchLayout. The record points to the member function that supplies the names, so
 * this model contributes ids and no coordinates.
 */
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Looks/PedalLook3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3DRows.h"
#include "UI/Common/Models/UIPedalType.h"

using G3D::TextureType;

// The Dunmarch on the board: its body, its parts and what its state shows.
const PedalLook3D& Looks3D::dunmarch()
{
    // The top's roughness and metallic values are left at the record's defaults, 0.5 and 0.9.
    // bytesColor divides by 255, so 58 becomes about 0.227.
    static const PedalLook3D look{
        .type = PedalType3D::Dunmarch,
        .drawnFor = UIPedalType::dunmarch,
        .displayName = "Dunmarch",

        .topMesh = "SmallPedalTop",
        .bottomMesh = "2FSBottom",
        .topTextures = {{TextureType::Diffuse, "DunmarchTopBacked"}},
        .bottomTexture = "DunmarchBottomBacked",
        .shadowTexture = "2FSShadow",
        .bottomColor = bytesColor(58, 64, 70),

        .parts = PartsFamily3D::twoFootswitchAngledKnobs,
        .knobFinish = KnobFinish3D::black,
        .layout = &LayoutFactory3D::Dunmarch,
    };
    return look;
}

// The Nimbrel's body and places, with nuts that list nothing.
Layout<ControlType3D> LayoutFactory3D::Dunmarch()
{
    // The names go in by position within their groups, so swapping two of them swaps the controls
    // they stand for.
    return LayoutRows::twoFootswitchLayout({{"Time", "Mix", "Wow & Flutter", "Tape Age", "Repeats", "Spring"},
                                            {"Tap", "Bypass"},
                                            {"Tape Head", "Mode"},
                                            {"TAP LED", "ON LED"}},
                                           false);
}
