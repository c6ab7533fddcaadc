/*
 * Describes the Tessaly's look and assembles its layout with the shared kavrinth helpers, giving
 * only the five knob places itself. The helpers fill separate lists of transforms, and the encoder
 * list is filled before it is passed on to the lamp and ring step. A last call joins all the lists
 * into one layout.
 */
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Looks/PedalLook3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3DRows.h"
#include "UI/Common/Models/UIPedalType.h"

using namespace LayoutRows;

using G3D::TextureType;

// The Tessaly on the board: its body, its parts and what its state shows.
const PedalLook3D& Looks3D::tessaly()
{
    static const PedalLook3D look{
        .type = PedalType3D::Tessaly,
        .drawnFor = UIPedalType::tessaly,
        .displayName = "Tessaly",

        .topMesh = "LegacyPedalTop",
        .bottomMesh = "LegacyBottom",
        .topTextures = {{TextureType::Diffuse, "TessalyTopBacked"},
                        {TextureType::Normal, "TessalyTopNormal", true},
                        {TextureType::ShadowMap, "White"},
                        {TextureType::MetRoEm, "BrushedMetalMR", true}},
        .bottomTexture = "TessalyBottomBacked",
        .shadowTexture = "KavrinthShadow",
        .bottomColor = {0.1f, 0.146f, 0.188f},

        .parts = PartsFamily3D::kavrinth,
        .layout = &LayoutFactory3D::Tessaly,

        .display = Display3D::segments,
    };
    return look;
}

Layout<ControlType3D> LayoutFactory3D::Tessaly()
{
    QList<Transform> encoders, knobs, caps, leds, nuts, actuators, ring;

    kavrinthEncoders(encoders);
    // The two points of a row differ only in height, by 0.02, as 48.19 and 48.21 for "17". To move
    // a knob, change x and z in both.
    kavrinthKnobs(knobs, caps,
                  {{"17", {11.973f, 48.19f, -37.754f}, {11.973f, 48.21f, -37.754f}},
                   {"18", {34.021f, 48.19f, -37.754f}, {34.021f, 48.21f, -37.754f}},
                   {"15", {56.068f, 48.19f, -37.754f}, {56.068f, 48.21f, -37.754f}},
                   {"9", {22.884f, 44.69f, -9.01f}, {22.884f, 44.71f, -9.01f}},
                   {"16", {44.931f, 44.69f, -9.01f}, {44.931f, 44.71f, -9.01f}}});
    kavrinthLampsAndRing(*this, encoders, leds, nuts, actuators, ring, QStringLiteral("TAP"));

    // All seven lists have the same type, so two swapped arguments would still compile and file
    // parts under the wrong kind.
    return kavrinthLayout(encoders, knobs, caps, leds, nuts, actuators, ring);
}
