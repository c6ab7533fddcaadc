/*
 * Describes one board model in two halves: a look record with meshes, textures and surface values,
 * and a table that places the controls on the tilted top. The record holds a pointer to the member
 * function that builds the table, so running it takes a LayoutFactory3D object. The table is built
 * from local lists, which layoutOf gathers by kind of control. Order matters where a list is read
 * by index: "Type" has to be the first encoder, and the ring must be filled before it is tied to
 * that encoder.
 */
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Looks/PedalLook3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3DRows.h"
#include "UI/Common/Models/UIPedalType.h"

using namespace LayoutRows;

using G3D::TextureType;

// The Cendral JQ on the board: its body, its parts and what its state shows.
const PedalLook3D& Looks3D::cendralJQ()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The designated initialisers must keep the order in which PedalLook3D declares its
    // fields; a field left out takes its default, as knobFinish does with plain.
    static const PedalLook3D look{
        .type = PedalType3D::CendralJQ,
        .drawnFor = UIPedalType::cendralJQ,
        .displayName = "Cendral JQ",

        .topMesh = "CendralJQTop",
        .bottomMesh = "LegacyBottom",
        .topTextures = {{TextureType::Diffuse, "CendralJQTopBacked"}},
        .bottomTexture = "CendralBottomBacked",
        .shadowTexture = "KavrinthShadow",
        .topRoughness = 0.3f,
        .topMetallic = 0.95f,
        .bottomColor = {0.1f, 0.2f, 0.26f},

        .parts = PartsFamily3D::kavrinth,
        .layout = &LayoutFactory3D::CendralJQ,

        .display = Display3D::screen,
        .engineKnobShowsSecondType = true,
    };
    return look;
}

Layout<ControlType3D> LayoutFactory3D::CendralJQ()
{
    QList<Transform> knobs, encoders, caps, leds, footswitches, nuts, labels, ring;
    const glm::vec3 tilt = xRot(kavrinthTilt);
    const glm::vec3 capTilt = xyRot(kavrinthTilt, -135);

    // Each control directly followed by its cap, 0.01 above the encoders and 0.05 above the knobs.
    place(encoders, QStringLiteral("Type"), {-59.9f, 45, -33.9f}, tilt);
    place(caps, QStringLiteral("Type Cap"), {-59.9f, 45.01f, -33.9f}, capTilt);
    place(encoders, QStringLiteral("Value"), {71.07f, 48.5f, -33.9f}, tilt);
    place(caps, QStringLiteral("Value Cap"), {71.07f, 48.51f, -33.9f}, capTilt);
    // Only x varies along the row, so a column here is just an id and an x. The id also makes the
    // cap's name: "Mix" gives "Mix Cap" at the same x.
    const std::pair<const char*, float> knobColumns[] = {{"Decay", -71.6f}, {"Pre-Delay", -47.7f}, {"Tone", -24.2f},
                                                         {"Mod", 0.724f},   {"Param1", 23.6f},     {"Param2", 47.2f},
                                                         {"Mix", 71.5f}};
    for (const auto& [id, x] : knobColumns) {
        place(knobs, QString::fromLatin1(id), {x, 51.4f, -5.23f}, tilt);
        place(caps, QString::fromLatin1(id) + QStringLiteral(" Cap"), {x, 51.449997f, -5.23f}, capTilt);
    }

    // "B_LED" stands a quarter millimetre left of its footswitch.
    place(leds, QStringLiteral("A_LED"), {-65.765f, 39.9f, 25.9f}, tilt);
    place(leds, QStringLiteral("B_LED"), {-0.25f, 39.9f, 25.9f}, tilt);
    place(leds, QStringLiteral("INFINITE_LED"), {65.112f, 39.9f, 25.9f}, tilt);

    const glm::vec3 switchPlaces[] = {{-65.765f, 37.5f, 41.591f}, {0, 37.5f, 41.591f}, {65.112f, 37.5f, 41.591f}};
    for (const auto& mm : switchPlaces)
        place(nuts, freeId(), mm, tilt);
    const char* switchIds[] = {"A", "B", "INFINITE"};
    // Ids and places are paired by index, so both arrays must stay in step: i = 2 puts "INFINITE"
    // at x 65.112, where the third nut stands too.
    for (int i = 0; i < 3; ++i)
        place(footswitches, QString::fromLatin1(switchIds[i]), switchPlaces[i], tilt);

    // The ring about "Type", 30° apart on one circle.
    const glm::vec3 ringPlaces[] = {
        {-63.06f, 45.289f, -22.7787f},    {-68.42f, 45.685997f, -25.8818f}, {-71.498f, 46.37f, -31.2277f},
        {-71.469f, 47.156998f, -37.384f}, {-68.341f, 47.836998f, -42.701f}, {-62.951f, 48.227997f, -45.753998f},
        {-56.745f, 48.224f, -45.725998f}, {-51.384f, 47.827f, -42.622f},    {-48.306f, 47.143997f, -37.277f},
        {-48.335f, 46.356f, -31.120201f}, {-51.464f, 45.676f, -25.8031f},   {-56.853f, 45.285f, -22.7499f},
    };
    // The lamps follow the slope of the top: those at z near -45.7 stand about 3 mm higher than
    // those near -22.7.
    for (const auto& mm : ringPlaces)
        place(ring, freeId(), mm, tilt);
    encoders[0].observables = kavrinthRingObservables(ring);

    // Each label shares its column with a knob: x 23.5 goes with "Param1" at 23.6, and 47.5 with
    // "Param2" at 47.2.
    place(labels, QStringLiteral("AltLabel1"), {23.5f, 41, 16.754f}, tilt);
    place(labels, QStringLiteral("AltLabel2"), {47.5f, 41, 16.754f}, tilt);

    // The footswitches stand both as plain parts and as the controls.
    return layoutOf({{ControlType3D::knob, knobs},
                     {ControlType3D::footswitch, footswitches},
                     {ControlType3D::encoder, encoders},
                     {ControlType3D::knobCap, caps},
                     {ControlType3D::led, leds},
                     {ControlType3D::footswitchNut, nuts},
                     {ControlType3D::footswitchActuator, footswitches},
                     {ControlType3D::ledRound, ring},
                     {ControlType3D::altLabel, labels}});
}
