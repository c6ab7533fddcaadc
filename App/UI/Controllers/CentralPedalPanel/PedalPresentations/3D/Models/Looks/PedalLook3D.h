#pragma once

#include "Graph3D/Float3.h"
#include "Graph3D/Constants.h"

#include <glm/vec4.hpp>

#include <optional>
#include <string>
#include <vector>

// Declared only, so that the code behind the board's own headers (PedalType3D,
// ControlType3D, LayoutFactory3D) can ask a look without an include loop.
enum class UIPedalType : int;
enum class PedalType3D : int;
enum class ControlType3D : int;
class LayoutFactory3D;
template <typename T>
struct Layout;

// The sets of parts the bodies are built from. Each set has its own meshes,
// materials and textures for the kinds of part (ControlType3D.cpp); a model's
// look names the set its body carries.
enum class PartsFamily3D {
    // The big body with square buttons, button lamps and round lamps.
    bigWithButtons,
    // The big body with toggles and capped knobs.
    bigWithToggles,
    // The Kavrinth-platform bodies: encoders, the lamp ring, the caption labels.
    kavrinth,
    // The body with one footswitch.
    oneFootswitch,
    // The small body with two footswitches and seven-sided knobs.
    twoFootswitchAngledKnobs,
    // The flat top with two footswitches and capped round knobs.
    twoFootswitchCappedKnobs,
};

// The finish of the seven-sided knobs: white ones are drawn with a lighter
// gamma, black ones with their own base image. The other sets read none.
enum class KnobFinish3D { plain, white, black };

// What the body shows values on besides its knobs and lamps.
enum class Display3D {
    none,
    // The segment display of the Kavrinth-platform bodies.
    segments,
    // The JQ body's screen: drawn over a grid, on a body with no bottom or shadow.
    screen,
};

// One image of a surface: its slot, its name, and whether the name takes the
// resolution modifier ("@2x" on a high-resolution screen).
struct LookTexture3D {
    G3D::TextureType slot;
    std::string name;
    bool scaled = false;
};

// A colour given in bytes (0-255 a lane).
inline G3D::Float3 bytesColor(float red, float green, float blue)
{
    return G3D::Float3(red / 255, green / 255, blue / 255);
}

// How the board draws one model: a record a model, in the model's own file
// (Looks/<Model>3D.cpp) beside its placement table. The model's profile names
// that file (`files.look3D`).
struct PedalLook3D {
    PedalType3D type;
    // The application's pedal type this body is drawn for.
    UIPedalType drawnFor;
    // The model's name as the board shows it.
    std::string displayName;

    // The body: its meshes, the images of its top, bottom and shadow, its
    // top's surface and the colour its parts reflect from below.
    std::string topMesh;
    std::optional<std::string> bottomMesh = {};
    std::vector<LookTexture3D> topTextures;
    std::optional<std::string> bottomTexture = {};
    std::string shadowTexture;
    float topRoughness = 0.5f;
    float topMetallic = 0.9f;
    G3D::Float3 bottomColor;

    // The parts: their set, the knobs' finish, and the builder of the table
    // that places them.
    PartsFamily3D parts;
    KnobFinish3D knobFinish = KnobFinish3D::plain;
    Layout<ControlType3D> (LayoutFactory3D::*layout)();

    // What it shows values on, and the shade behind a knob's value indicator.
    Display3D display = Display3D::none;
    glm::vec4 indicatorBackground{0, 0, 0, 0.35f};

    // How the pedal's state reaches its parts: the cab selector's value is
    // shown modulo this many positions (0: as it stands); the tap lamp's own
    // state is not shown; the engine knob "Type" shows the second engine too
    // ("_type"), unless "dual" is off.
    int cabPositions = 0;
    bool ignoresTapLedState = false;
    bool engineKnobShowsSecondType = false;
    // The knobs without a parameter of the editor's that run 0-255 rather than 0-11 (ids in lower case).
    std::vector<std::string> wideKnobsWithoutParameter = {};
};

// The look of `type`; the Halvorn's for a value that is no case.
const PedalLook3D& pedalLook3D(PedalType3D type);
// The look drawn for the application's pedal type, or none for the models without a body.
const PedalLook3D* pedalLook3DFor(UIPedalType type);

// Each model's look, defined in its own file.
namespace Looks3D {
const PedalLook3D& halvorn();
const PedalLook3D& ruvenna();
const PedalLook3D& osmuth();
const PedalLook3D& parrow();
const PedalLook3D& tessaly();
const PedalLook3D& cendral();
const PedalLook3D& nimbrel();
const PedalLook3D& wexley();
const PedalLook3D& quor();
const PedalLook3D& dunmarch();
const PedalLook3D& tobb();
const PedalLook3D& lirra();
const PedalLook3D& moorvale();
const PedalLook3D& hathervane();
const PedalLook3D& cendralJQ();
const PedalLook3D& parrowJQ();
} // namespace Looks3D
