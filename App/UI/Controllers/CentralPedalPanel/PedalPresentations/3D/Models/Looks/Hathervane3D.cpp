/*
 * Describes a model with one footswitch: a look record and a table with five knobs, a toggle and a
 * lamp, all placed by explicit coordinates. The record points to the member function that builds
 * the table, which fills one local list for each kind of part and hands them to layoutOf.
 */
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Looks/PedalLook3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3DRows.h"
#include "UI/Common/Models/UIPedalType.h"

using namespace LayoutRows;

using G3D::TextureType;

// The Hathervane on the board: its body, its parts and what its state shows.
const PedalLook3D& Looks3D::hathervane()
{
    // No bottomMesh or bottomTexture is set, so both optionals stay empty and a reader has to test
    // them before use. The bottom colour is still given; in bytes, 126, 188 and 255 become about
    // 0.49, 0.74 and 1.
    static const PedalLook3D look{
        .type = PedalType3D::Hathervane,
        .drawnFor = UIPedalType::hathervane,
        .displayName = "Hathervane",

        .topMesh = "Hathervane_body",
        .topTextures = {{TextureType::Diffuse, "HathervaneBacked"}},
        .shadowTexture = "1FSShadow",
        .topRoughness = 0.3f,
        .topMetallic = 0.95f,
        .bottomColor = bytesColor(126, 188, 255),

        .parts = PartsFamily3D::oneFootswitch,
        .layout = &LayoutFactory3D::Hathervane,
    };
    return look;
}

// One footswitch, one toggle and the lamp behind the knobs.
Layout<ControlType3D> LayoutFactory3D::Hathervane()
{
    QList<Transform> knobs, actuators, nuts, switchNuts, switches, leds;
    place(knobs, QStringLiteral("Decay"), {-21.105f, 42.9f, -35.336f});
    place(knobs, QStringLiteral("Mix"), {21.105f, 42.9f, -35.336f});
    place(knobs, QStringLiteral("Pre-Delay"), {-21.105f, 42.9f, -12.018f});
    // The front row has three knobs and the back row two: the middle of the back row is left to
    // the toggle at x 0.4.
    place(knobs, QStringLiteral("Tone"), {0, 42.9f, -12.018f});
    place(knobs, QStringLiteral("Mod"), {21.105f, 42.9f, -12.018f});
    place(actuators, QStringLiteral("Bypass"), {0.5f, 40.394f, 32.7f});
    place(nuts, QStringLiteral("490"), {0.5f, 40.394f, 32.7f});
    place(switchNuts, QStringLiteral("500"), {0.4f, 40.2693f, -31.1f});
    // The toggle keeps the x and z of its nut and stands about 2.17 higher, so moving one means
    // moving the other. The footswitch and its nut share one point instead.
    place(switches, QStringLiteral("Ensemble"), {0.4f, 42.4375f, -31.1f});
    place(leds, QStringLiteral("LED"), {0, -7, -41.3f});
    return layoutOf({{ControlType3D::knob, knobs},
                     {ControlType3D::footswitchActuator, actuators},
                     {ControlType3D::footswitchNut, nuts},
                     {ControlType3D::switchNut, switchNuts},
                     {ControlType3D::switchActuator, switches},
                     {ControlType3D::led, leds}});
}
