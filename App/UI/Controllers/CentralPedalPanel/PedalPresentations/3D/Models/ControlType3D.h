#pragma once

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/PedalType3D.h"

#include "Graph3D/Float3.h"

// The kinds of part a 3D pedal carries besides its body. What a part is made
// of (mesh, material, textures) depends on the kind and on the family of the
// body type.
enum class ControlType3D : int {
    knob = 0,
    footswitch = 1,
    button = 2,
    led = 3,
    ledbutton = 4,
    encoder = 5,
    flatLed = 6,
    sphereLed = 7,
    footswitchNut = 8,
    footswitchActuator = 9,
    segments = 10,
    ledRound = 11,
    switchNut = 12,
    switchActuator = 13,
    bigKnob = 14,
    knobCap = 15,
    glow = 16,
    altLabel = 17,
};

template <>
struct EnumCases<ControlType3D> {
    static constexpr std::array<ControlType3D, 18> values{
        ControlType3D::knob,          ControlType3D::footswitch,
        ControlType3D::button,        ControlType3D::led,
        ControlType3D::ledbutton,     ControlType3D::encoder,
        ControlType3D::flatLed,       ControlType3D::sphereLed,
        ControlType3D::footswitchNut, ControlType3D::footswitchActuator,
        ControlType3D::segments,      ControlType3D::ledRound,
        ControlType3D::switchNut,     ControlType3D::switchActuator,
        ControlType3D::bigKnob,       ControlType3D::knobCap,
        ControlType3D::glow,          ControlType3D::altLabel,
    };
};

// The case of `rawValue`, or none outside 0-17.
std::optional<ControlType3D> makeControlType3D(int rawValue);

// Whether the user can click or drag a part of this kind.
bool isIntercativeControl(ControlType3D kind);
// The part's mesh on that body; empty when the body's family has none for the kind.
std::string getFileName(ControlType3D kind, PedalType3D pedalType);
// The part's material, with the body's bottom reflection colour.
G3D::Material getMaterial(ControlType3D kind, PedalType3D pedalType);
// The texture names of the part, with the resolution modifier added where it
// belongs; empty when the family lists none for the kind.
TextureNames getTextureNames(ControlType3D kind, PedalType3D pedalType);
// Those textures from the shared library; a new map on every call.
TextureList getTextureList(ControlType3D kind, PedalType3D pedalType);
// The body's bottom reflection colour (red, green, blue).
G3D::Float3 getBottomColor(PedalType3D pedalType);
// "@2x" on a high-resolution screen, otherwise the empty text.
std::string getTextureResolutionModifier(ControlType3D kind);
