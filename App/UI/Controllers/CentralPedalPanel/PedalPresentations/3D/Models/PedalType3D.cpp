/*
 * Turns a pedal model into the mesh names, textures and materials its body is drawn with. What
 * differs between models is read from the model's look record, so the functions here mainly pick
 * fields from it. Texture lists are built in steps: a map of names by slot, for the top a filter
 * against its material, then a lookup in the shared texture library. The resolution modifier joins
 * a name in the first step, before the extension is given.
 */
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/PedalType3D.h"

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Looks/PedalLook3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/TextureResolution.h"

using G3D::TextureType;

std::optional<PedalType3D> makePedalType3D(int rawValue)
{
    // The raw values run from 0 without gaps, so the number of cases is the bound: 15 gives
    // `ParrowJQ`, 16 and -1 give none. The size is cast to int to keep the comparison signed.
    if (rawValue < 0 || rawValue >= static_cast<int>(allCases<PedalType3D>.size()))
        return std::nullopt;
    return static_cast<PedalType3D>(rawValue);
}

std::string displayName(PedalType3D type) { return pedalLook3D(type).displayName; }

std::optional<PedalType3D> initFromUIPedalType(UIPedalType type)
{
    // A null look means the type has no 3D body, so the pointer is tested before it is read.
    if (const PedalLook3D* look = pedalLook3DFor(type))
        return look->type;
    return std::nullopt;
}

std::string getTopBodyFileName(PedalType3D type) { return pedalLook3D(type).topMesh; }

std::optional<std::string> getBottomBodyFileName(PedalType3D type) { return pedalLook3D(type).bottomMesh; }

TextureNames getTopTextureNames(PedalType3D type)
{
    const std::string m = getTextureResolutionModifier(type);
    TextureNames names;
    // A scaled texture "body" becomes "body@2x" on a high-resolution screen. `emplace` keeps the
    // first name if a look lists a slot twice.
    for (const auto& texture : pedalLook3D(type).topTextures)
        names.emplace(texture.slot, texture.scaled ? texture.name + m : texture.name);
    return names;
}

TextureNames getBottomTextureNames(PedalType3D type)
{
    // Asked for as in the top list, though no bottom name carries it.
    (void)getTextureResolutionModifier(type);
    // A look without a bottom texture gives an empty map, and the bottom list then loads nothing.
    if (const auto& name = pedalLook3D(type).bottomTexture)
        return {{TextureType::Diffuse, *name}};
    return {};
}

TextureNames getShadowTextureNames(PedalType3D type)
{
    return {{TextureType::Diffuse, pedalLook3D(type).shadowTexture}};
}

TextureNames drawnTextures(const TextureNames& names, const G3D::Material& material)
{
    TextureNames drawn;
    for (const auto& [slot, name] : names)
        if (material.drawsWith(slot))
            drawn.emplace(slot, name);
    return drawn;
}

TextureList loadTextureList(const TextureNames& names)
{
    TextureList list;
    for (const auto& [slot, name] : names)
        list.emplace(slot, G3D::TextureLibrary::shared().getTexture(name, "png"));
    return list;
}

TextureList getTopTextureList(PedalType3D type)
{
    // The flags set in `getTopMaterial` also decide what is loaded: a map switched on there must
    // have its name in the look's top textures to reach the list.
    return loadTextureList(drawnTextures(getTopTextureNames(type), getTopMaterial(type)));
}

TextureList getBottomTextureList(PedalType3D type) { return loadTextureList(getBottomTextureNames(type)); }

TextureList getShadowTextureList(PedalType3D type) { return loadTextureList(getShadowTextureNames(type)); }

G3D::Material getTopMaterial(PedalType3D type)
{
    G3D::Material material;
    material.useBaseTexture = true;
    material.useNormalMapTexture = false;
    material.useRoughnessTexture = false;
    material.useMetalicTexture = false;
    material.useShadowMap = false;
    material.isRaw = true;
    // With the roughness and metallic maps off, these two constants from the look stand for the
    // whole surface.
    material.roughness = pedalLook3D(type).topRoughness;
    material.metallic = pedalLook3D(type).topMetallic;
    return material;
}

// The type is ignored: one bottom material serves all models. Flags not set here keep the defaults
// of `G3D::Material`.
G3D::Material getBottomMaterial(PedalType3D)
{
    G3D::Material material;
    material.useBaseTexture = true;
    material.metallic = 0.9f;
    material.roughness = 0.5f;
    material.isRaw = true;
    material.useNormalMapTexture = false;
    material.useRoughnessTexture = false;
    material.useEmissiveTexture = false;
    return material;
}

std::string getTextureResolutionModifier(PedalType3D) { return TextureResolution::modifier(); }

// Decided by the display kind in the look, so giving another model a segment display makes this
// true for it too.
bool isKavrinthType(PedalType3D type) { return pedalLook3D(type).display == Display3D::segments; }
