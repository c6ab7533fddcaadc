/*
 * Describes the JQ model with a screen, as a look record and a table of tilted controls with
 * explicit coordinates. Encoders and knobs each get a cap through jqCap, and the ring of lamps is
 * then tied to the values of the first encoder. That link is made by index, so the ring has to be
 * complete and in its listed order, and "TYPE" has to be the first encoder placed.
 */
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Looks/PedalLook3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3DRows.h"
#include "UI/Common/Models/UIPedalType.h"

using namespace LayoutRows;

using G3D::TextureType;

// The Parrow JQ on the board: its body, its parts and what its state shows.
const PedalLook3D& Looks3D::parrowJQ()
{
    // The two knobs without a parameter are named in lower case, while the table below has
    // "FILTER" and "GRIT", so an id must be lowered before it is compared. Being listed, they run
    // 0-255 and not 0-11. No bottomMesh is set, which leaves that optional empty.
    static const PedalLook3D look{
        .type = PedalType3D::ParrowJQ,
        .drawnFor = UIPedalType::parrowJQ,
        .displayName = "Parrow JQ",

        .topMesh = "CendralJQTop",
        .topTextures = {{TextureType::Diffuse, "ParrowJQTopBacked"}},
        .bottomTexture = "ParrowBottomBacked",
        .shadowTexture = "KavrinthShadow",
        .bottomColor = {0.15f, 0.16f, 0.16f},

        .parts = PartsFamily3D::kavrinth,
        .layout = &LayoutFactory3D::ParrowJQ,

        .display = Display3D::screen,
        .engineKnobShowsSecondType = true,
        .wideKnobsWithoutParameter = {"filter", "grit"},
    };
    return look;
}

namespace {

// A knob cap of this body: over its control, turned -135° about y as well.
void jqCap(QList<Transform>& caps, const QString& control, glm::vec3 mm)
{
    // The cap's id is made from the control's, so "TYPE" gives "TYPE Cap"; the caller passes the
    // cap's own place, slightly above the control.
    place(caps, control + QStringLiteral(" Cap"), mm, xyRot(kavrinthTilt, -135));
}

} // namespace

// Two encoders, seven knobs, each with its cap straight after it, three
// footswitches, the ring of twelve lamps under "TYPE" and two labels. The one
// footswitch list stands under both footswitch kinds.
Layout<ControlType3D> LayoutFactory3D::ParrowJQ()
{
    QList<Transform> knobs, encoders, caps, leds, actuators, nuts, labels;
    const glm::vec3 tilt = xRot(kavrinthTilt);

    place(encoders, QStringLiteral("TYPE"), {-59.9f, 45, -33.9f}, tilt);
    jqCap(caps, QStringLiteral("TYPE"), {-59.9f, 45.01f, -33.9f});
    place(encoders, QStringLiteral("VALUE"), {71.07f, 48.5f, -33.9f}, tilt);
    jqCap(caps, QStringLiteral("VALUE"), {71.07f, 48.51f, -33.9f});
    const std::pair<const char*, float> row[] = {{"TIME", -71.6f}, {"REPEATS", -47.7f}, {"FILTER", -24.2f},
                                                 {"GRIT", 0.724f}, {"Param1", 23.6f},   {"Param2", 47.2f},
                                                 {"MIX", 71.5f}};
    // The caps sit 0.05 above their knobs, against 0.01 for the encoders. Both share the knob's x,
    // so a column is moved by changing one number.
    for (const auto& [id, x] : row) {
        place(knobs, QString::fromLatin1(id), {x, 51.4f, -5.23f}, tilt);
        jqCap(caps, QString::fromLatin1(id), {x, 51.449997f, -5.23f});
    }

    // The lamps share the columns of the footswitches behind them in the list, except "B_LED",
    // which stands at x -0.25 and not at 0.
    place(leds, QStringLiteral("A_LED"), {-65.765f, 39.9f, 25.9f}, tilt);
    place(leds, QStringLiteral("B_LED"), {-0.25f, 39.9f, 25.9f}, tilt);
    place(leds, QStringLiteral("TAP_LED"), {65.112f, 39.9f, 25.9f}, tilt);
    const glm::vec3 footswitches[] = {{-65.765f, 37.5f, 41.591f}, {0, 37.5f, 41.591f}, {65.112f, 37.5f, 41.591f}};
    for (const auto& mm : footswitches)
        place(nuts, freeId(), mm, tilt);
    const QString footswitchIds[] = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("TAP")};
    // Ids and places are matched by index: i = 2 puts "TAP" at x 65.112, the place of the third
    // nut.
    for (int i = 0; i < 3; ++i)
        place(actuators, footswitchIds[i], footswitches[i], tilt);

    QList<Transform> ring;
    const glm::vec3 lamps[] = {
        {-63.06f, 45.289f, -22.7787f},    {-68.42f, 45.685997f, -25.8818f}, {-71.498f, 46.37f, -31.2277f},
        {-71.469f, 47.156998f, -37.384f}, {-68.341f, 47.836998f, -42.701f}, {-62.951f, 48.227997f, -45.753998f},
        {-56.745f, 48.224f, -45.725998f}, {-51.384f, 47.827f, -42.622f},    {-48.306f, 47.143997f, -37.277f},
        {-48.335f, 46.356f, -31.120201f}, {-51.464f, 45.676f, -25.8031f},   {-56.853f, 45.285f, -22.7499f},
    };
    // The loop keeps the order of the list, which the mapping below depends on; sorting or
    // rotating the places would light the wrong lamps.
    for (const auto& mm : lamps)
        place(ring, freeId(), mm, tilt);
    // The value v of "TYPE" lights the lamp (v + 6) mod 12 of the list: copies of the placed lamps.
    QMap<QString, QList<Transform>> typeLamps;
    // Value 0 gives ring[6], at the back of the circle, value 6 gives ring[0], and value 11 gives
    // 17 mod 12, ring[5]. The bound and the modulus both rely on exactly twelve lamps; with fewer,
    // an index would run past the list.
    for (int value = 0; value < 12; ++value)
        typeLamps[QString::number(value)] = {ring[(value + 6) % 12]};
    // Set before layoutOf receives the encoders, so the table carries the link between values and
    // lamps.
    encoders[0].observables = typeLamps;

    // The labels stand in the columns of "Param1" and "Param2", at x 23.6 and 47.2.
    place(labels, QStringLiteral("AltLabel1"), {23.5f, 41, 18}, tilt);
    place(labels, QStringLiteral("AltLabel2"), {47.5f, 41, 18}, tilt);

    return layoutOf({{ControlType3D::knob, knobs},
                     {ControlType3D::footswitch, actuators},
                     {ControlType3D::encoder, encoders},
                     {ControlType3D::knobCap, caps},
                     {ControlType3D::led, leds},
                     {ControlType3D::footswitchNut, nuts},
                     {ControlType3D::footswitchActuator, actuators},
                     {ControlType3D::ledRound, ring},
                     {ControlType3D::altLabel, labels}});
}
