/*
 * Answers which mesh, material and textures a kind of part takes on a given body. The body type is
 * first reduced to its parts family through pedalLook3D, then a switch on family and kind picks
 * the answer, so two bodies of one family can differ here only by knob finish and bottom colour.
 * Material and texture list are chosen by separate functions, and the map switches of the one have
 * to be kept in step with the entries of the other. A kind without a case gives an empty name, an
 * empty list or a default material, not an error.
 */
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/ControlType3D.h"

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Looks/PedalLook3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/TextureResolution.h"

using G3D::Material;
using G3D::TextureType;
using K = ControlType3D;

namespace {

using Family = PartsFamily3D;

// Looked up from the body's look on every call, so giving a body another set of parts means
// changing its look, not the switches below.
Family familyOf(PedalType3D type) { return pedalLook3D(type).parts; }

// The seven-sided knobs' two finishes.
bool isWhite(PedalType3D type) { return pedalLook3D(type).knobFinish == KnobFinish3D::white; }
// The texture code asks for black while the material code asks for white, so a change to the
// finishes has to be followed through both.
bool isBlack(PedalType3D type) { return pedalLook3D(type).knobFinish == KnobFinish3D::black; }

// These three values are common to every surface made by footswitchSurface; the families vary only
// the maps and the two flags.
constexpr G3D::Float3 footswitchColor{0.5f, 0.5f, 0.5f};
constexpr float footswitchMetalic = 0.5f;
constexpr float footswitchRoughness = 0.3f;

// The texture switches a material turns on, by letter: b base, n normal,
// r roughness, m metallic, s shadow.
Material withMaps(const char* maps)
{
    Material material;
    // Runs to the terminating zero, so `maps` must not be null. The order of letters does not
    // matter, an empty text turns nothing on and an unlisted letter is skipped: "bns" turns on
    // base, normal and shadow.
    for (const char* c = maps; *c; ++c)
        switch (*c) {
        case 'b':
            material.useBaseTexture = true;
            break;
        case 'n':
            material.useNormalMapTexture = true;
            break;
        case 'r':
            material.useRoughnessTexture = true;
            break;
        case 'm':
            material.useMetalicTexture = true;
            break;
        case 's':
            material.useShadowMap = true;
            break;
        default:
            break;
        }
    return material;
}

// Roughness comes before metallic, and as both are floats a swap would compile unnoticed. The two
// flags are off unless given: surface("b", 0.3f, 0, true) is base map, roughness 0.3, metallic 0,
// bottom reflection on, raw off.
Material surface(const char* maps, float roughness, float metallic, bool reflect = false, bool raw = false)
{
    Material material = withMaps(maps);
    material.roughness = roughness;
    material.metallic = metallic;
    material.isBottomReflectionEnabled = reflect;
    material.isRaw = raw;
    return material;
}

// Neither flag has a default here, so each family has to state its choice of reflection and raw.
Material footswitchSurface(const char* maps, bool reflect, bool raw)
{
    Material material = surface(maps, footswitchRoughness, footswitchMetalic, reflect, raw);
    material.color = footswitchColor;
    return material;
}

// Changes its own copy, so it can wrap a surface() call directly; the colour replaces whatever the
// material held before.
Material coloured(Material material, G3D::Float3 color)
{
    material.color = color;
    return material;
}

// Turns on no map: the part is marked as glowing and starts with a black emission colour.
Material glowSurface()
{
    Material material;
    material.emissionColor = {0, 0, 0};
    material.isGlowing = true;
    return material;
}

// The footswitch and toggle parts of the one-footswitch family, which both
// two-footswitch families share; none for the other kinds.
std::optional<Material> oneFootswitchHardware(ControlType3D kind)
{
    // An empty optional means "not one of these parts", which a default Material could not
    // express; callers then go on to their own switch.
    switch (kind) {
    case K::footswitchNut:
        return surface("bns", 0.3f, 0.5f, true);
    case K::footswitchActuator:
        return footswitchSurface("bns", true, false);
    case K::switchNut:
    case K::switchActuator:
        return surface("b", 0.3f, 0.5f, true);
    default:
        return std::nullopt;
    }
}

// Serves the bigWithButtons family.
Material materialBigWithButtons(ControlType3D kind)
{
    switch (kind) {
    case K::knob:
        return surface("bns", 0.3f, 0, true);
    case K::button:
        return surface("b", 0.3f, 0, true);
    case K::led:
        return coloured(surface("", 0.25f, 0), {0.05f, 0.1f, 0.05f});
    case K::ledbutton:
        return surface("bn", 0.25f, 0);
    case K::sphereLed:
        return surface("b", 0.25f, 0);
    case K::footswitchNut:
        return surface("bns", 0.3f, 0.5f, true);
    case K::footswitchActuator:
        return footswitchSurface("bns", true, true);
    // No Halvorn layout places another kind: the default material.
    default:
        return Material();
    }
}

Material materialBigWithToggles(ControlType3D kind)
{
    switch (kind) {
    case K::knob:
        return surface("b", 0.35f, 0, true);
    case K::button:
    case K::led:
    case K::ledbutton:
        return surface("b", 0.25f, 0);
    case K::footswitchNut:
        return surface("bns", 0.3f, 0.5f);
    case K::footswitchActuator:
        // Both footswitch parts go without bottom reflection in this family, whereas the other
        // families turn it on for the nut and the actuator.
        return footswitchSurface("bns", false, false);
    case K::switchNut:
    case K::switchActuator:
        return surface("b", 0.3f, 0.5f, true);
    case K::knobCap:
        // Made without surface(), so the roughness and metallic numbers stay at Material's
        // defaults while their maps are switched on.
        return withMaps("bmr");
    default:
        return Material();
    }
}

Material materialKavrinth(ControlType3D kind)
{
    // Parts listed here without the base map carry an explicit colour: led, encoder and ledRound
    // get it through coloured, footswitch through footswitchSurface.
    switch (kind) {
    case K::knob:
        return surface("bn", 0.4f, 1.0f, true);
    case K::footswitch:
        return footswitchSurface("ns", false, true);
    case K::led:
        return coloured(surface("", 0.2f, 0), {0.1f, 0.1f, 0.1f});
    case K::encoder:
        return coloured(surface("n", 0.22f, 0.78f, true), {0.004f, 0.004f, 0.004f});
    case K::footswitchNut:
        return surface("bns", 0.3f, 0.5f, true);
    case K::footswitchActuator:
        return footswitchSurface("bns", true, true);
    case K::ledRound:
        return coloured(surface("", 0.3f, 0), {0.22f, 0.19f, 0.2f});
    case K::knobCap:
        return surface("b", 0.22f, 0.5f, false, true);
    case K::altLabel:
        return withMaps("b");
    default:
        return Material();
    }
}

Material materialOneFootswitch(ControlType3D kind)
{
    // The four shared kinds return here, so a case for one of them in the switch below would never
    // be reached. To change one for this family alone, handle it before this call.
    if (const auto hardware = oneFootswitchHardware(kind))
        return *hardware;
    switch (kind) {
    case K::knob:
        return surface("bns", 0.35f, 0, true);
    case K::led:
        return surface("bn", 0.3f, 0);
    default:
        return Material();
    }
}

// Serves the twoFootswitchAngledKnobs family. `white` affects nothing but the gamma of the two
// knob kinds.
Material materialTwoFootswitchWithKnob1(ControlType3D kind, bool white)
{
    if (const auto hardware = oneFootswitchHardware(kind))
        return *hardware;
    switch (kind) {
    case K::knob: {
        Material material = surface("bnmrs", 0.35f, 0, true);
        // A white small knob gets 1.7 and a white big knob below gets 1.2; without the white
        // finish both get 2.2.
        material.gammaCorrection = white ? 1.7f : 2.2f;
        return material;
    }
    // Differs from the small knob in two ways: the metallic number is left at Material's default
    // instead of being set to 0, and the white gamma is lower.
    case K::bigKnob: {
        Material material = withMaps("bnmrs");
        material.roughness = 0.35f;
        material.isBottomReflectionEnabled = true;
        material.gammaCorrection = white ? 1.2f : 2.2f;
        return material;
    }
    case K::led:
        return surface("bn", 0.3f, 0);
    case K::glow:
        return glowSurface();
    default:
        return Material();
    }
}

// Serves the twoFootswitchCappedKnobs family, whose knobs have a separate cap and take no account
// of the finish.
Material materialTwoFootswitchWithKnob2(ControlType3D kind)
{
    if (const auto hardware = oneFootswitchHardware(kind))
        return *hardware;
    switch (kind) {
    case K::knob:
        return surface("b", 0.3f, 0, true);
    case K::knobCap:
        return withMaps("bmr");
    case K::led:
        return surface("bn", 0.3f, 0);
    case K::glow:
        return glowSurface();
    default:
        return Material();
    }
}

const TextureNames& nutList()
{
    // Built once, on the first call, and never deleted, so the returned reference stays valid even
    // while other statics are destroyed at exit. footswitchList does the same.
    static const auto& list = *new TextureNames{{TextureType::Diffuse, "FootswitchNutBacked"},
                                                {TextureType::Normal, "FootswitchNutNormal"},
                                                {TextureType::ShadowMap, "FootswitcNutAO"}};
    return list;
}

const TextureNames& footswitchList()
{
    static const auto& list = *new TextureNames{{TextureType::Diffuse, "FootswitchBacked"},
                                                {TextureType::Normal, "FootswitchNormal"},
                                                {TextureType::ShadowMap, "FootswitchAO"}};
    return list;
}

TextureNames halvornKnobList()
{
    return {{TextureType::Diffuse, "HalvornKnobDiffuse"},
            {TextureType::Normal, "HalvornKnobNormal"},
            {TextureType::ShadowMap, "HalvornKnobShadow"}};
}

TextureNames ruvennaToggleList(ControlType3D kind)
{
    // Every kind other than switchActuator gets the nut's texture, so callers pass only the two
    // toggle kinds.
    if (kind == K::switchActuator)
        return {{TextureType::Diffuse, "SwitchBacked"}};
    return {{TextureType::Diffuse, "SwitchNutBacked"}};
}

TextureNames ruvennaKnobCapList(const std::string& m)
{
    // The modifier goes at the very end of each name: "@2x" gives "RuvennaKnob@2x" and
    // "RuvennaKnobMR@2x", an empty one the plain names.
    return {{TextureType::Diffuse, "RuvennaKnob" + m}, {TextureType::MetRoEm, "RuvennaKnobMR" + m}};
}

// The lamp and toggle lists of the one-footswitch family, which both
// two-footswitch families share; none for the other kinds.
std::optional<TextureNames> oneFootswitchLampAndToggle(ControlType3D kind)
{
    // The led and toggle names take no resolution modifier, so this needs only the kind.
    switch (kind) {
    case K::led:
        return TextureNames{{TextureType::Normal, "Nimbrel_LedNormal"}, {TextureType::Diffuse, "Ruvenna_greylamp"}};
    case K::switchActuator:
    case K::switchNut:
        return ruvennaToggleList(kind);
    default:
        return std::nullopt;
    }
}

TextureNames texturesOf(ControlType3D kind, PedalType3D type)
{
    // The footswitch parts are answered before the body's look is read, so their textures cannot
    // vary by family. Copies of the shared lists are returned.
    if (kind == K::footswitchNut)
        return nutList();
    if (kind == K::footswitchActuator)
        return footswitchList();
    const Family family = familyOf(type);
    // Asked once at the start; the one-footswitch family has no name that takes it.
    const std::string m = family == Family::oneFootswitch ? "" : getTextureResolutionModifier(kind);
    // Only names built with `m` follow the screen's resolution; the others are the same on every
    // screen. In the kavrinth family the knob and encoder names take it, while the cap's does not.
    switch (family) {
    case Family::bigWithButtons:
        switch (kind) {
        case K::knob:
            return halvornKnobList();
        case K::button:
            return {{TextureType::Diffuse, "White"}};
        case K::led:
            return {{TextureType::Diffuse, "Halvorn_led_off"}};
        case K::ledbutton:
            return {{TextureType::Diffuse, "Halvorn_ButtonLampBase"},
                    {TextureType::Normal, "Halvorn_ButtonLampNormal"}};
        case K::sphereLed:
            return {{TextureType::Diffuse, "Halvorn_LampBase"}};
        default:
            return {};
        }
    case Family::bigWithToggles:
        switch (kind) {
        case K::knob:
            return {{TextureType::Diffuse, "RuvennaKnobDiffuse"}, {TextureType::MetRoEm, "RuvennaKnob_MRE"}};
        case K::knobCap:
            return ruvennaKnobCapList(m);
        case K::led:
            return {{TextureType::Diffuse, "Ruvenna_greylamp"}};
        case K::ledbutton:
            return {{TextureType::Diffuse, "LedButtonBacked"}};
        case K::switchActuator:
        case K::switchNut:
            return ruvennaToggleList(kind);
        default:
            return {};
        }
    case Family::kavrinth:
        switch (kind) {
        case K::knob:
            return {{TextureType::Diffuse, "LegacyKnobDiffuse" + m}, {TextureType::Normal, "LegacyKnobNormal" + m}};
        case K::encoder:
            return {{TextureType::Normal, "LegacyEncoderNormal" + m}};
        case K::knobCap:
            return {{TextureType::Diffuse, "KavrinthCapBacked"}};
        default:
            return {};
        }
    case Family::oneFootswitch:
        if (kind == K::knob)
            return halvornKnobList();
        // value_or turns "no shared list" into an empty map, the same answer the other families
        // give for a kind they do not list.
        return oneFootswitchLampAndToggle(kind).value_or(TextureNames{});
    case Family::twoFootswitchAngledKnobs:
        if (kind == K::knob || kind == K::bigKnob) {
            const bool black = isBlack(type);
            // Small and big knobs share all but the shadow map. The condition there reads as (big
            // knob or black) ? first : second, so a white big knob takes "7AngleKnobAmbient" and
            // only a small knob that is not black takes "7AngleKnobAmbientWhite".
            return {
                {TextureType::Normal, "7AngleKnobNormal" + m},
                {TextureType::Diffuse, (black ? "7AngleKnobBlackDiffuse" : "7AngleKnobWhiteDiffuse") + m},
                {TextureType::ShadowMap, kind == K::bigKnob || black ? "7AngleKnobAmbient" : "7AngleKnobAmbientWhite"},
                {TextureType::MetRoEm, "7AngleKnobMRE"}};
        }
        return oneFootswitchLampAndToggle(kind).value_or(TextureNames{});
    case Family::twoFootswitchCappedKnobs:
        if (kind == K::knob)
            return {{TextureType::Diffuse, "RuvennaKnobDiffuse"}};
        if (kind == K::knobCap)
            return ruvennaKnobCapList(m);
        return oneFootswitchLampAndToggle(kind).value_or(TextureNames{});
    }
    // Each family case above returns, so this is reached only by a family value that has no case.
    return {};
}

} // namespace

std::optional<ControlType3D> makeControlType3D(int rawValue)
{
    // The cast is valid because the enumerators run from 0 without gaps and allCases lists each
    // one: with 18 cases, 17 gives altLabel while 18 and -1 give none. A new kind has to be added
    // to both the enumeration and its EnumCases, or its raw value is refused here.
    if (rawValue < 0 || rawValue >= static_cast<int>(allCases<ControlType3D>.size()))
        return std::nullopt;
    return static_cast<ControlType3D>(rawValue);
}

bool isIntercativeControl(ControlType3D kind)
{
    // Of the assembled parts only the moving piece counts: the actuators do, but their nuts and
    // the knob caps do not. A new kind is not interactive until it is listed.
    switch (kind) {
    case K::knob:
    case K::footswitch:
    case K::button:
    case K::ledbutton:
    case K::encoder:
    case K::footswitchActuator:
    case K::switchActuator:
    case K::bigKnob:
        return true;
    default:
        return false;
    }
}

std::string getFileName(ControlType3D kind, PedalType3D pedalType)
{
    // Both footswitch parts are the same in every family.
    if (kind == K::footswitchNut)
        return "FootswitchNut";
    if (kind == K::footswitchActuator)
        return "Footswitch";
    // An empty name is the normal answer for a kind the family does not have, so callers must be
    // ready for it.
    switch (familyOf(pedalType)) {
    case Family::bigWithButtons:
        switch (kind) {
        case K::knob:
            return "HalvornKnob";
        case K::button:
            return "Halvorn_SquareButton";
        case K::led:
            return "Halvorn_GreenLamp";
        case K::ledbutton:
            return "Halvorn_ButtonLamp";
        case K::sphereLed:
            return "Halvorn_Lamp";
        default:
            return "";
        }
    case Family::bigWithToggles:
        switch (kind) {
        case K::knob:
            return "RuvennaKnob";
        case K::led:
            return "Ruvenna_led";
        case K::ledbutton:
            return "Ruvenna_ledButton";
        case K::switchNut:
            return "ToggleNut";
        case K::switchActuator:
            return "Toggle";
        case K::knobCap:
            return "RuvennaKnobCap";
        default:
            return "";
        }
    case Family::kavrinth:
        switch (kind) {
        case K::knob:
            return "LegacyKnob";
        // The same mesh as footswitchActuator, but only this family offers it under the footswitch
        // kind.
        case K::footswitch:
            return "Footswitch";
        case K::led:
            return "Legacy_led";
        case K::encoder:
            return "LegacyEncoder";
        case K::ledRound:
            return "Legacy_ledType";
        case K::knobCap:
            return "LegacyEncoderCap";
        case K::altLabel:
            return "AltLabel";
        default:
            return "";
        }
    case Family::oneFootswitch:
    case Family::twoFootswitchAngledKnobs:
    case Family::twoFootswitchCappedKnobs: {
        // Three families share this switch and the family is asked again inside it, because they
        // differ only in knob, bigKnob, knobCap and glow.
        const Family family = familyOf(pedalType);
        switch (kind) {
        case K::knob:
            return family == Family::oneFootswitch              ? "HalvornKnob"
                   : family == Family::twoFootswitchAngledKnobs ? "7AngleKnob2"
                                                                : "RuvennaKnob";
        case K::led:
            return "Nimbrel_Led";
        case K::ledRound:
            return "Legacy_ledType";
        case K::switchNut:
            return "ToggleNut";
        case K::switchActuator:
            return "Toggle";
        case K::bigKnob:
            // Big and small angled knobs use one mesh, so the mesh name does not tell them apart.
            return family == Family::twoFootswitchAngledKnobs ? "7AngleKnob2" : "";
        case K::knobCap:
            return family == Family::twoFootswitchCappedKnobs ? "RuvennaKnobCap" : "";
        case K::glow:
            return family == Family::oneFootswitch ? "" : "Glow";
        default:
            return "";
        }
    }
    }
    return "";
}

// Each family function returns a complete material, chosen from the kind alone except for the
// angled knobs, which also need the body's finish.
Material getMaterial(ControlType3D kind, PedalType3D pedalType)
{
    Material material;
    switch (familyOf(pedalType)) {
    case Family::bigWithButtons:
        material = materialBigWithButtons(kind);
        break;
    case Family::bigWithToggles:
        material = materialBigWithToggles(kind);
        break;
    case Family::kavrinth:
        material = materialKavrinth(kind);
        break;
    case Family::oneFootswitch:
        material = materialOneFootswitch(kind);
        break;
    case Family::twoFootswitchAngledKnobs:
        material = materialTwoFootswitchWithKnob1(kind, isWhite(pedalType));
        break;
    case Family::twoFootswitchCappedKnobs:
        material = materialTwoFootswitchWithKnob2(kind);
        break;
    }
    // Set last and for every kind, so it also reaches the default material of an unlisted kind.
    // The family functions therefore leave this colour alone.
    material.bottomReflectionColor = getBottomColor(pedalType);
    return material;
}

TextureNames getTextureNames(ControlType3D kind, PedalType3D pedalType) { return texturesOf(kind, pedalType); }

TextureList getTextureList(ControlType3D kind, PedalType3D pedalType)
{
    // Goes through getTextureNames, so the loaded textures always match the names reported for the
    // same part and body.
    return loadTextureList(getTextureNames(kind, pedalType));
}

G3D::Float3 getBottomColor(PedalType3D pedalType) { return pedalLook3D(pedalType).bottomColor; }

// The kind is ignored: all parts get the modifier of the current screen.
std::string getTextureResolutionModifier(ControlType3D) { return TextureResolution::modifier(); }
