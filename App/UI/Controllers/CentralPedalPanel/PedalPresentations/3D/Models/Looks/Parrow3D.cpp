/*
 * Describes a Kavrinth-platform model with a segment display: a look record and a table built
 * mostly by the shared kavrinth helpers. The helpers fill local lists in turn, and layoutOf then
 * gathers them by kind of control. The encoders must come first, because the ring and the captions
 * are both attached to them.
 */
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Looks/PedalLook3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3DRows.h"
#include "UI/Common/Models/UIPedalType.h"

using namespace LayoutRows;

using G3D::TextureType;

// The Parrow on the board: its body, its parts and what its state shows.
const PedalLook3D& Looks3D::parrow()
{
    // Four images cover the top, one to a slot, and only the normal and MetRoEm ones take the
    // resolution modifier. The display field selects the segment display.
    static const PedalLook3D look{
        .type = PedalType3D::Parrow,
        .drawnFor = UIPedalType::parrow,
        .displayName = "Parrow",

        .topMesh = "LegacyPedalTop",
        .bottomMesh = "LegacyBottom",
        .topTextures = {{TextureType::Diffuse, "ParrowTopBacked"},
                        {TextureType::Normal, "ParrowTopNormal", true},
                        {TextureType::ShadowMap, "White"},
                        {TextureType::MetRoEm, "BrushedMetalMR", true}},
        .bottomTexture = "ParrowBottomBacked",
        .shadowTexture = "KavrinthShadow",
        .bottomColor = {0.15f, 0.16f, 0.16f},

        .parts = PartsFamily3D::kavrinth,
        .layout = &LayoutFactory3D::Parrow,

        .display = Display3D::segments,
    };
    return look;
}

Layout<ControlType3D> LayoutFactory3D::Parrow()
{
    QList<Transform> encoders, knobs, caps, leds, nuts, actuators, ring, labels;
    const glm::vec3 tilt = xRot(kavrinthTilt);

    // Fills the encoder list that the two later steps work on; encoders[0] below does not exist
    // until this has run.
    kavrinthEncoders(encoders);
    // "3 Cap" stands a little right of its knob, as on the pedal.
    kavrinthKnobs(knobs, caps,
                  {{"3", {9, 48.19f, -37.754f}, {9.1502f, 48.21f, -37.754f}},
                   {"9", {31.198f, 48.19f, -37.754f}, {31.198f, 48.21f, -37.754f}},
                   {"14", {53.245f, 48.19f, -37.754f}, {53.245f, 48.21f, -37.754f}},
                   {"16", {20.061f, 44.69f, -9.01f}, {20.061f, 44.71f, -9.01f}},
                   {"17", {42.108f, 44.69f, -9.01f}, {42.108f, 44.71f, -9.01f}},
                   {"15", {-1.986f, 44.69f, -9.01f}, {-1.986f, 44.71f, -9.01f}},
                   {"18", {64.995f, 44.69f, -9.01f}, {64.995f, 44.71f, -9.01f}}});
    // The helper receives this factory along with the lists, and fills the lamps, nuts, actuators
    // and ring in one call.
    kavrinthLampsAndRing(*this, encoders, leds, nuts, actuators, ring, QStringLiteral("TAP"));

    // The four labels line up with the front row of knobs: x -1.4 goes with "15" at -1.986, and
    // 65.5 with "18" at 64.995.
    place(labels, QStringLiteral("AltLabel1"), {-1.4f, 41.69f, 14.01f}, tilt);
    place(labels, QStringLiteral("AltLabel2"), {20.5f, 41.69f, 14.01f}, tilt);
    place(labels, QStringLiteral("AltLabel3"), {42.5f, 41.69f, 14.01f}, tilt);
    place(labels, QStringLiteral("AltLabel4"), {65.5f, 41.69f, 14.01f}, tilt);
    // There is one entry for each of the four labels, and each pairs the value "7" with a caption.
    // The labels have to be placed before this call, and adding a label calls for another entry
    // here.
    followingLabels(encoders[0], labels,
                    {{{"7", "TAPE AGE"}}, {{"7", "TAPE BIAS"}}, {{"7", "TAPE CRINKLE"}}, {{"7", "WOW & FLUTTER"}}});

    // No segment list: the pedal factory adds the display of every Kavrinth-platform pedal itself.
    return layoutOf({{ControlType3D::encoder, encoders},
                     {ControlType3D::knob, knobs},
                     {ControlType3D::knobCap, caps},
                     {ControlType3D::led, leds},
                     {ControlType3D::footswitchNut, nuts},
                     {ControlType3D::footswitchActuator, actuators},
                     {ControlType3D::ledRound, ring},
                     {ControlType3D::altLabel, labels}});
}
