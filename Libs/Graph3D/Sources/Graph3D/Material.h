#pragma once

#include "Graph3D/Float3.h"

#include <cstddef>
#include <cstdint>

namespace G3D {

enum class TextureType : int;

// The shading parameters of one surface, sent to the fragment functions as
// 144 bytes (137 of fields, then padding). The functions read it word by word
// (Shaders/blocks.glsl), so the offsets below are binding.
struct alignas(16) Material {
    bool isLit = true;
    bool useBaseTexture = false;
    bool useNormalMapTexture = false;
    bool useRoughnessTexture = false;
    bool useMetalicTexture = false;
    bool useEmissiveTexture = false;
    bool useShadowMap = false;
    Float3 color{0.5f, 0.5f, 0.5f};
    float subsurface = 0;
    float metallic = 0;
    Float3 specularTint{1, 1, 1};
    float roughness = 0.5f;
    float anisotropicRotation = 0;
    Float3 emissionColor{0.2f, 0.8f, 0.1f};
    bool isEmit = false;
    bool isRaw = false;
    bool isRawShadow = false;
    Float3 bottomReflectionColor{0, 1, 0};
    bool isBottomReflectionEnabled = false;
    float gammaCorrection = 2.2f;
    bool isGlowing = false;

    // Every field at its default.
    Material() = default;
    // The fourteen fields the display surfaces set; the other seven keep their defaults.
    Material(bool isLit, bool useBaseTexture, bool useNormalMapTexture, bool useRoughnessTexture,
             bool useMetalicTexture, bool useEmissiveTexture, Float3 color, float subsurface, float metallic,
             Float3 specularTint, float roughness, float anisotropicRotation, Float3 emissionColor, bool isEmit);

    bool operator==(const Material& other) const;
    // The twelve flags, one bit each in the order above (isLit the lowest,
    // isGlowing the highest): what a program made for this material's flags is keyed by.
    std::uint32_t flagBits() const;
    // The flags a program is made for: those that decide which textures a
    // fragment reads and whether it is lit or a raw shadow. The others
    // (isEmit, isRaw, isBottomReflectionEnabled) cost a fragment next to
    // nothing read from the material block, and would each double the
    // programs kept, every one compiled by the driver and held in memory.
    static constexpr std::uint32_t SpecializedFlags = ~((1u << 7) | (1u << 8) | (1u << 10)) & 0xFFFu;
    // flagBits() of the specialized flags only: the key of a material's program.
    std::uint32_t programFlagBits() const { return flagBits() & SpecializedFlags; }
    // Whether a surface of this material is drawn with the texture in `slot`:
    // the normal map, the occlusion map and the metalness, roughness and
    // emission map only where a flag says so (the values of the maps it does
    // not use are not looked at); the base texture always.
    bool drawsWith(TextureType slot) const;
};
static_assert(sizeof(Material) == 144 && alignof(Material) == 16);
static_assert(offsetof(Material, isLit) == 0);
static_assert(offsetof(Material, useBaseTexture) == 1);
static_assert(offsetof(Material, useNormalMapTexture) == 2);
static_assert(offsetof(Material, useRoughnessTexture) == 3);
static_assert(offsetof(Material, useMetalicTexture) == 4);
static_assert(offsetof(Material, useEmissiveTexture) == 5);
static_assert(offsetof(Material, useShadowMap) == 6);
static_assert(offsetof(Material, color) == 16);
static_assert(offsetof(Material, subsurface) == 32);
static_assert(offsetof(Material, metallic) == 36);
static_assert(offsetof(Material, specularTint) == 48);
static_assert(offsetof(Material, roughness) == 64);
static_assert(offsetof(Material, anisotropicRotation) == 68);
static_assert(offsetof(Material, emissionColor) == 80);
static_assert(offsetof(Material, isEmit) == 96);
static_assert(offsetof(Material, isRaw) == 97);
static_assert(offsetof(Material, isRawShadow) == 98);
static_assert(offsetof(Material, bottomReflectionColor) == 112);
static_assert(offsetof(Material, isBottomReflectionEnabled) == 128);
static_assert(offsetof(Material, gammaCorrection) == 132);
static_assert(offsetof(Material, isGlowing) == 136);
static_assert(sizeof(bool) == 1);

// The three lamp materials, each made on first use (once, whichever thread
// comes first) and kept for the process. Lamp controls copy them.
class CustomMaterialLib {
public:
    CustomMaterialLib() = delete;
    static Material& greenLightMat();      // lit lamp
    static Material& dimGreenLightMat();   // dimmed lamp
    static Material& greenLightDisabled(); // unlit lamp
};

} // namespace G3D
