/*
 * Describes the Ruvenna's look and places its parts one by one from small tables of coordinates.
 * The look carries a pointer to the layout function, and each call of that function fills a new
 * map from part kind to transforms. The ids set here are the ones by which the factory finds
 * parameters and pairs controls with their followers.
 */
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Looks/PedalLook3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3DRows.h"
#include "UI/Common/Models/UIPedalType.h"

using namespace LayoutRows;

using G3D::TextureType;

// The Ruvenna on the board: its body, its parts and what its state shows.
const PedalLook3D& Looks3D::ruvenna()
{
    static const PedalLook3D look{
        .type = PedalType3D::Ruvenna,
        .drawnFor = UIPedalType::ruvenna,
        .displayName = "Ruvenna",

        .topMesh = "BigPedalTop",
        .bottomMesh = "3FSBottom",
        .topTextures = {{TextureType::Diffuse, "RuvennaTopBacked"},
                        {TextureType::Normal, "RuvennaTopNormal", true},
                        {TextureType::ShadowMap, "RuvennaTopShadows", true},
                        {TextureType::MetRoEm, "BrushedMetalMR", true}},
        .bottomTexture = "RuvennaBottomBacked",
        .shadowTexture = "3FSShadow",
        .topRoughness = 0.3f,
        .topMetallic = 0.9f,
        .bottomColor = {0.2f, 0.2f, 0.2f},

        .parts = PartsFamily3D::bigWithToggles,
        .layout = &LayoutFactory3D::Ruvenna,

        .indicatorBackground = {0.2784f, 0.2784f, 0.2784f, 0.25f},
        .ignoresTapLedState = true,
    };
    return look;
}

Layout<ControlType3D> LayoutFactory3D::Ruvenna()
{
    Layout<ControlType3D> layout;
    auto& objects = layout.objects;
    // This reference is still used after the knobCap entry is added, so the map has to keep
    // references to its values valid across insertions.
    auto& knobs = objects[ControlType3D::knob];
    auto& caps = objects[ControlType3D::knobCap];
    // Each place gives two coordinates and no height, which is left to flatKnob. The first row has
    // five knobs and the second four, with none below "Time".
    const std::pair<const char*, glm::vec2> knobPlaces[] = {
        {"Rec Level", {-73.907f, -38.423f}}, {"Mechanics", {-44.63f, -38.423f}},   {"Time", {0.153376f, -38.423f}},
        {"Repeats", {44.7596f, -38.423f}},   {"Echo Level", {73.5167f, -38.423f}}, {"Low Cut", {-73.907f, -12.2666f}},
        {"Wear", {-44.63f, -12.2666f}},      {"Spacing", {44.7596f, -12.2666f}},   {"Spring", {73.5167f, -12.2666f}},
    };
    for (const auto& [id, at] : knobPlaces)
        flatKnob(knobs, caps, id, at.x, at.y);

    // Two rows of four lit buttons.
    const float columns[] = {-21.6391f, -7.2390985f, 7.160902f, 21.560902f};
    // Ids count from 1 while columns count from 0: "Playback" with i = 2 gives "Playback 3" at x =
    // 7.160902, z = -16.9976.
    for (const auto& [row, z] : {std::pair{"Playback", -16.9976f}, std::pair{"Feedback", -6.4976006f}})
        for (int i = 0; i < 4; ++i)
            place(objects[ControlType3D::ledbutton], QStringLiteral("%1 %2").arg(QLatin1String(row)).arg(i + 1),
                  {columns[i], 46.6023f, z});

    // The two lists run in parallel, so their order must agree: i = 0 puts "Bypass" and "ON LED"
    // at x = -70, i = 2 puts "Tap" and "TAP LED" at x = 70.
    const char* footswitches[] = {"Bypass", "Favorite", "Tap"};
    const char* lamps[] = {"ON LED", "FAV LED", "TAP LED"};
    for (int i = 0; i < 3; ++i) {
        const float x = 70.0f * static_cast<float>(i - 1);
        place(objects[ControlType3D::footswitchActuator], QString::fromLatin1(footswitches[i]), {x, 46, 35.2f});
        place(objects[ControlType3D::footswitchNut], QString::number(90 + i), {x, 46, 35.2f});
        place(objects[ControlType3D::led], QString::fromLatin1(lamps[i]), {x, 46, 20});
        // The glow needs an id of its own: the pedal's map holds one control per id, and a shared
        // id would displace the lamp.
        place(objects[ControlType3D::glow], QString::fromLatin1(lamps[i]) + QStringLiteral(" GLOW"), {x, 46.5f, 20});
    }

    // The toggles' nuts are turned by π / 6 about y; their levers are not.
    const char* toggles[] = {"Type", "Speed"};
    for (int i = 0; i < 2; ++i) {
        const float x = i == 0 ? -18.0f : 18.0f;
        // The factory pairs nuts with levers by their order in the layout, so each pass adds one
        // of both: nut 100 goes with "Type", nut 101 with "Speed".
        place(objects[ControlType3D::switchNut], QString::number(100 + i), {x, 46.8f, -37.66f}, {0, LayoutPi / 6, 0});
        place(objects[ControlType3D::switchActuator], QString::fromLatin1(toggles[i]), {x, 49.05f, -37.66f});
    }
    return layout;
}
