/*
 * Describes one board through a look record, which names its meshes, textures, colours and parts
 * family, and through the layout function that the record points to. The record is built once and
 * handed out by reference, while each layout call fills fresh transform lists. Knobs, lamps and
 * labels are placed first, label texts are then tied to the first encoder, and the layout is put
 * together last.
 */
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Looks/PedalLook3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3DRows.h"
#include "UI/Common/Models/UIPedalType.h"

using namespace LayoutRows;

using G3D::TextureType;

// The Cendral on the board: its body, its parts and what its state shows.
const PedalLook3D& Looks3D::cendral()
{
    // Built on the first call and shared afterwards. Choosing the kavrinth family for `parts` is
    // what selects this board's part meshes, materials and textures in the ControlType3D lookups.
    static const PedalLook3D look{
        .type = PedalType3D::Cendral,
        .drawnFor = UIPedalType::cendral,
        .displayName = "Cendral",

        .topMesh = "LegacyPedalTop",
        .bottomMesh = "LegacyBottom",
        .topTextures = {{TextureType::Diffuse, "CendralTopBacked"},
                        {TextureType::Normal, "CendralTopNormal", true},
                        {TextureType::ShadowMap, "White"},
                        {TextureType::MetRoEm, "BrushedMetalMR", true}},
        .bottomTexture = "CendralBottomBacked",
        .shadowTexture = "KavrinthShadow",
        .bottomColor = {0.1f, 0.2f, 0.26f},

        .parts = PartsFamily3D::kavrinth,
        .layout = &LayoutFactory3D::Cendral,

        .display = Display3D::segments,
    };
    return look;
}

Layout<ControlType3D> LayoutFactory3D::Cendral()
{
    QList<Transform> encoders, knobs, caps, leds, nuts, actuators, ring, labels;
    const glm::vec3 tilt = xRot(kavrinthTilt);

    kavrinthEncoders(encoders);
    // The two positions in a row differ only in y, the second being 0.02 higher: "17" has 48.19
    // and 48.21. When moving a knob, change both.
    kavrinthKnobs(knobs, caps,
                  {{"17", {12.287f, 48.19f, -37.754f}, {12.287f, 48.21f, -37.754f}},
                   {"18", {33.707f, 48.19f, -37.754f}, {33.707f, 48.21f, -37.754f}},
                   {"15", {55.872f, 48.19f, -37.754f}, {55.872f, 48.21f, -37.754f}},
                   {"9", {22.375f, 44.69f, -9.01f}, {22.375f, 44.71f, -9.01f}},
                   {"16", {44.108f, 44.69f, -9.01f}, {44.108f, 44.71f, -9.01f}},
                   {"3", {1.268f, 44.69f, -9.01f}, {1.268f, 44.71f, -9.01f}},
                   {"14", {68.25f, 44.69f, -9.01f}, {68.25f, 44.71f, -9.01f}}});
    kavrinthLampsAndRing(*this, encoders, leds, nuts, actuators, ring, QStringLiteral("C"));

    place(labels, QStringLiteral("AltLabel1"), {12.5f, 45.19f, -14.754f}, tilt);
    place(labels, QStringLiteral("AltLabel2"), {34, 45.19f, -14.754f}, tilt);
    place(labels, QStringLiteral("AltLabel3"), {1.5f, 41.69f, 14.01f}, tilt);
    place(labels, QStringLiteral("AltLabel4"), {68.25f, 41.69f, 14.01f}, tilt);
    // Needs at least one encoder and the labels already placed; there are four lists of texts for
    // the four labels.
    followingLabels(encoders[0], labels,
                    {{{"4", "DELAY TIME"}, {"5", "TIME"}, {"6", "ROOM SIZE"}, {"7", "TIME"}, {"10", "TIME"}},
                     {{"4", "FEEDBACK"}, {"5", "FEEDBACK"}},
                     {{"6", "DAMPING"}},
                     {{"4", "WOW & FLUTTER"}, {"6", "PRE-DELAY MOD"}}});

    Layout<ControlType3D> layout = kavrinthLayout(encoders, knobs, caps, leds, nuts, actuators, ring);
    // kavrinthLayout takes no label list, so the labels are added to the finished layout under
    // their own kind.
    layout.objects[ControlType3D::altLabel] = labels;
    return layout;
}
