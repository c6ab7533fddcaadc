#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3DRows.h"

#include "Editor/EditorFactoryStrategies.h"

using namespace LayoutRows;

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
    twoSwitchParts(layout, {{"Bypass Tremolo", "Bypass Reverb"},
                            {"Tremolo Type", "Reverb Type"},
                            {"Tremolo ON LED", "Reverb ON LED"},
                            {"Tremolo ON LED GLOW", "Reverb ON LED GLOW"}});
    return layout;
}
