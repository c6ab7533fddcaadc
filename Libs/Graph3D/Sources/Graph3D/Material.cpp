/*
 * Builds materials, compares them, and condenses their switches for drawing. The three lamp
 * materials come from one helper and live as shared objects, handed out by mutable reference. The
 * drawing queries work from the flags alone: one tells whether a texture slot matters to the
 * material, the other packs the flags into an integer. Equal materials therefore give equal bits,
 * but equal bits do not mean equal materials, since colours and factors are left out.
 */
#include "Graph3D/Material.h"

#include "Graph3D/Constants.h"

#include <iterator>

namespace G3D {

// Shadow map use, the raw flags, bottom reflection, gamma and glow are not parameters; they keep
// the values their declarations give them.
Material::Material(bool isLit_, bool useBaseTexture_, bool useNormalMapTexture_, bool useRoughnessTexture_,
                   bool useMetalicTexture_, bool useEmissiveTexture_, Float3 color_, float subsurface_, float metallic_,
                   Float3 specularTint_, float roughness_, float anisotropicRotation_, Float3 emissionColor_,
                   bool isEmit_)
    : isLit(isLit_), useBaseTexture(useBaseTexture_), useNormalMapTexture(useNormalMapTexture_),
      useRoughnessTexture(useRoughnessTexture_), useMetalicTexture(useMetalicTexture_),
      useEmissiveTexture(useEmissiveTexture_), color(color_), subsurface(subsurface_), metallic(metallic_),
      specularTint(specularTint_), roughness(roughness_), anisotropicRotation(anisotropicRotation_),
      emissionColor(emissionColor_), isEmit(isEmit_)
{
}

// Scalar factors are compared exactly, with no tolerance, so a NaN in one makes a material unequal
// even to itself. A new field has to be added here, or a change to it goes unnoticed by this
// comparison.
bool Material::operator==(const Material& o) const
{
    return isLit == o.isLit && useBaseTexture == o.useBaseTexture && useNormalMapTexture == o.useNormalMapTexture &&
           useRoughnessTexture == o.useRoughnessTexture && useMetalicTexture == o.useMetalicTexture &&
           useEmissiveTexture == o.useEmissiveTexture && useShadowMap == o.useShadowMap && color == o.color &&
           subsurface == o.subsurface && metallic == o.metallic && specularTint == o.specularTint &&
           roughness == o.roughness && anisotropicRotation == o.anisotropicRotation &&
           emissionColor == o.emissionColor && isEmit == o.isEmit && isRaw == o.isRaw && isRawShadow == o.isRawShadow &&
           bottomReflectionColor == o.bottomReflectionColor &&
           isBottomReflectionEnabled == o.isBottomReflectionEnabled && gammaCorrection == o.gammaCorrection &&
           isGlowing == o.isGlowing;
}

namespace {

// Every field of a lamp is set here, none left to the defaults.
Material lamp(Float3 color, float roughness, Float3 emissionColor, bool isEmit)
{
    Material m;
    m.isLit = true;
    // With these flags off, drawsWith answers true for a lamp only for Diffuse.
    m.useBaseTexture = m.useNormalMapTexture = m.useRoughnessTexture = false;
    m.useMetalicTexture = m.useEmissiveTexture = m.useShadowMap = false;
    m.color = color;
    m.subsurface = 0;
    m.metallic = 0;
    m.specularTint = {0.1f, 0.8f, 0.3f};
    m.roughness = roughness;
    m.anisotropicRotation = 0;
    m.emissionColor = emissionColor;
    m.isEmit = isEmit;
    m.isRaw = m.isRawShadow = false;
    m.bottomReflectionColor = {0, 1, 0};
    m.isBottomReflectionEnabled = false;
    m.gammaCorrection = 2.2f;
    m.isGlowing = false;
    return m;
}

} // namespace

Material& CustomMaterialLib::greenLightMat()
{
    // Built on the first call and kept until the program ends; a change made through the returned
    // reference is seen by every later caller.
    static Material material = lamp({0.1f, 0.8f, 0.3f}, 0, {0.1f, 0.8f, 0.3f}, true);
    return material;
}

Material& CustomMaterialLib::dimGreenLightMat()
{
    // Same surface colour as greenLightMat with half its emission, e.g. green 0.4 against 0.8.
    static Material material = lamp({0.1f, 0.8f, 0.3f}, 0, {0.05f, 0.4f, 0.15f}, true);
    return material;
}

Material& CustomMaterialLib::greenLightDisabled()
{
    // The emission colour stays at full green here; only isEmit tells that the lamp is off.
    static Material material = lamp({0.05f, 0.09f, 0.05f}, 0.2f, {0.1f, 0.8f, 0.3f}, false);
    return material;
}

bool Material::drawsWith(TextureType slot) const
{
    switch (slot) {
    case TextureType::Diffuse:
        return true;
    case TextureType::MetRoEm:
        // Three maps share this slot, so a single flag is enough to need it.
        return useMetalicTexture || useRoughnessTexture || useEmissiveTexture;
    case TextureType::Normal:
        return useNormalMapTexture;
    case TextureType::ShadowMap:
        return useShadowMap;
    }
    // Reached only by a value outside the cases above, which counts as drawn.
    return true;
}

std::uint32_t Material::flagBits() const
{
    // Position in this array is the bit number, so reordering changes the result. greenLightMat
    // sets isLit (bit 0) and isEmit (bit 7): 1 + 128 = 129.
    const bool flags[] = {isLit,
                          useBaseTexture,
                          useNormalMapTexture,
                          useRoughnessTexture,
                          useMetalicTexture,
                          useEmissiveTexture,
                          useShadowMap,
                          isEmit,
                          isRaw,
                          isRawShadow,
                          isBottomReflectionEnabled,
                          isGlowing};
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < std::size(flags); ++i)
        if (flags[i])
            bits |= 1u << i;
    return bits;
}

} // namespace G3D
