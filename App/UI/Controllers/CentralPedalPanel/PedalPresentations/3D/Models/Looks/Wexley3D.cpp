/*
 * Describes the Wexley's look and places its five knobs by hand, leaving the switch parts and
 * lamps to a shared helper. Each call of place gives back the transform it has just added, so a
 * scale or a curve can be set on it in the same statement.
 */
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Looks/PedalLook3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3DRows.h"
#include "UI/Common/Models/UIPedalType.h"

#include "Editor/EditorFactoryStrategies.h"

using namespace LayoutRows;

using G3D::TextureType;

// The Wexley on the board: its body, its parts and what its state shows.
const PedalLook3D& Looks3D::wexley()
{
    static const PedalLook3D look{
        .type = PedalType3D::Wexley,
        .drawnFor = UIPedalType::wexley,
        .displayName = "Wexley",

        .topMesh = "SmallPedalTop",
        .bottomMesh = "2FSBottom",
        .topTextures = {{TextureType::Diffuse, "WexleyTopBacked"}},
        .bottomTexture = "OsmuthBottomBacked",
        .shadowTexture = "2FSShadow",
        .topRoughness = 0.8f,
        .topMetallic = 0.5f,
        .bottomColor = {0.9f, 0.9f, 0.9f},

        .parts = PartsFamily3D::twoFootswitchAngledKnobs,
        .layout = &LayoutFactory3D::Wexley,

        .indicatorBackground = {0.2157f, 0.2157f, 0.2157f, 0.5f},
    };
    return look;
}

// The id "Speed" matters beyond its curve: the factory calls setControlInverted on a knob with
// exactly this id, so a rename would drop that.
Layout<ControlType3D> LayoutFactory3D::Wexley()
{
    Layout<ControlType3D> layout;
    auto& bigKnobs = layout.objects[ControlType3D::bigKnob];
    auto& knobs = layout.objects[ControlType3D::knob];
    // The big knobs are a third larger than every other part; no part is turned.
    const glm::vec3 bigScale = glm::vec3(1.333f) * glm::vec3(0.001f);
    place(bigKnobs, QStringLiteral("Intensity"), {-35, 47.5f, -37.223f}).setScale(bigScale);
    place(bigKnobs, QStringLiteral("Mix"), {35, 47.5f, -37.223f}).setScale(bigScale);
    // "Speed" turns along its two slopes, the editor's mapping of it.
    place(knobs, QStringLiteral("Speed"), {-25.5f, 47.5f, -10.98f}).curve =
        std::make_shared<WexleySpeedMappingStrategy>();
    place(knobs, QStringLiteral("Decay"), {0, 47.5f, -18.603f});
    place(knobs, QStringLiteral("Color"), {25.5f, 47.5f, -10.98f});
    // Within each group the first id belongs to the tremolo side and the second to the reverb
    // side, so the order must be the same in all four.
    twoSwitchParts(layout, {{"Bypass Tremolo", "Bypass Reverb"},
                            {"Tremolo Type", "Reverb Type"},
                            {"Tremolo ON LED", "Reverb ON LED"},
                            {"Tremolo ON LED GLOW", "Reverb ON LED GLOW"}});
    return layout;
}
