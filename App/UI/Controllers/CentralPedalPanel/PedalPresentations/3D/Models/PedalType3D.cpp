#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/PedalType3D.h"

#include "UI/Common/Models/UIPedalType.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/TextureResolution.h"

using G3D::TextureType;

std::optional<PedalType3D> makePedalType3D(int rawValue)
{
    if (rawValue < 0 || rawValue >= static_cast<int>(allCases<PedalType3D>.size()))
        return std::nullopt;
    return static_cast<PedalType3D>(rawValue);
}

std::string displayName(PedalType3D type)
{
    switch (type) {
    case PedalType3D::Halvorn:
        return "Halvorn";
    case PedalType3D::Ruvenna:
        return "Ruvenna";
    case PedalType3D::Osmuth:
        return "Osmuth";
    case PedalType3D::Parrow:
        return "Parrow";
    case PedalType3D::Tessaly:
        return "Tessaly";
    case PedalType3D::Cendral:
        return "Cendral";
    case PedalType3D::Nimbrel:
        return "Nimbrel";
    case PedalType3D::Wexley:
        return "Wexley";
    case PedalType3D::Quor:
        return "Quor";
    case PedalType3D::Dunmarch:
        return "Dunmarch";
    case PedalType3D::Tobb:
        return "Tobb";
    case PedalType3D::Lirra:
        return "Lirra";
    case PedalType3D::Moorvale:
        return "Moorvale";
    case PedalType3D::Hathervane:
        return "Hathervane";
    case PedalType3D::CendralJQ:
        return "Cendral JQ";
    case PedalType3D::ParrowJQ:
        return "Parrow JQ";
    }
    return {};
}

std::optional<PedalType3D> initFromUIPedalType(UIPedalType type)
{
    switch (type) {
    case UIPedalType::ruvenna:
        return PedalType3D::Ruvenna;
    case UIPedalType::halvorn:
        return PedalType3D::Halvorn;
    case UIPedalType::tessaly:
        return PedalType3D::Tessaly;
    case UIPedalType::parrow:
        return PedalType3D::Parrow;
    case UIPedalType::osmuth:
        return PedalType3D::Osmuth;
    case UIPedalType::cendral:
        return PedalType3D::Cendral;
    case UIPedalType::nimbrel:
        return PedalType3D::Nimbrel;
    case UIPedalType::wexley:
        return PedalType3D::Wexley;
    case UIPedalType::quor:
        return PedalType3D::Quor;
    case UIPedalType::dunmarch:
        return PedalType3D::Dunmarch;
    case UIPedalType::tobb:
        return PedalType3D::Tobb;
    case UIPedalType::lirra:
        return PedalType3D::Lirra;
    case UIPedalType::moorvale:
        return PedalType3D::Moorvale;
    case UIPedalType::hathervane:
        return PedalType3D::Hathervane;
    case UIPedalType::cendralJQ:
        return PedalType3D::CendralJQ;
    case UIPedalType::parrowJQ:
        return PedalType3D::ParrowJQ;
    default:
        return std::nullopt;
    }
}

std::string getTopBodyFileName(PedalType3D type)
{
    switch (type) {
    case PedalType3D::Halvorn:
    case PedalType3D::Ruvenna:
        return "BigPedalTop";
    case PedalType3D::Parrow:
    case PedalType3D::Tessaly:
    case PedalType3D::Cendral:
        return "LegacyPedalTop";
    case PedalType3D::Hathervane:
        return "Hathervane_body";
    case PedalType3D::CendralJQ:
    case PedalType3D::ParrowJQ:
        return "CendralJQTop";
    default:
        return "SmallPedalTop";
    }
}

std::optional<std::string> getBottomBodyFileName(PedalType3D type)
{
    switch (type) {
    case PedalType3D::Halvorn:
    case PedalType3D::Ruvenna:
        return "3FSBottom";
    case PedalType3D::Parrow:
    case PedalType3D::Tessaly:
    case PedalType3D::Cendral:
    case PedalType3D::CendralJQ:
        return "LegacyBottom";
    case PedalType3D::Hathervane:
    case PedalType3D::ParrowJQ:
        return std::nullopt;
    default:
        return "2FSBottom";
    }
}

TextureNames getTopTextureNames(PedalType3D type)
{
    const std::string m = getTextureResolutionModifier(type);
    switch (type) {
    case PedalType3D::Halvorn:
        return {{TextureType::Diffuse, "HalvornTopBacked"}};
    case PedalType3D::Ruvenna:
        return {{TextureType::Diffuse, "RuvennaTopBacked"},
                {TextureType::Normal, "RuvennaTopNormal" + m},
                {TextureType::ShadowMap, "RuvennaTopShadows" + m},
                {TextureType::MetRoEm, "BrushedMetalMR" + m}};
    case PedalType3D::Osmuth:
        return {{TextureType::Diffuse, "OsmuthTopBaseBacked" + m}};
    case PedalType3D::Parrow:
    case PedalType3D::Tessaly:
    case PedalType3D::Cendral: {
        const std::string model = type == PedalType3D::Parrow    ? "Parrow"
                                  : type == PedalType3D::Tessaly ? "Tessaly"
                                                                 : "Cendral";
        return {{TextureType::Diffuse, model + "TopBacked"},
                {TextureType::Normal, model + "TopNormal" + m},
                {TextureType::ShadowMap, "White"},
                {TextureType::MetRoEm, "BrushedMetalMR" + m}};
    }
    case PedalType3D::Nimbrel:
        return {{TextureType::Diffuse, "NimbrelTopBacked" + m}};
    case PedalType3D::Wexley:
        return {{TextureType::Diffuse, "WexleyTopBacked"}};
    case PedalType3D::Quor:
        return {{TextureType::Diffuse, "QuorTopBacked"}};
    case PedalType3D::Dunmarch:
        return {{TextureType::Diffuse, "DunmarchTopBacked"}};
    case PedalType3D::Tobb:
        return {{TextureType::Diffuse, "TobbTopBacked"}};
    case PedalType3D::Lirra:
        return {{TextureType::Diffuse, "LirraTopBacked" + m}};
    case PedalType3D::Moorvale:
        return {{TextureType::Diffuse, "MoorvaleTopBacked"},
                {TextureType::Normal, "MoorvaleTopNormal"},
                {TextureType::ShadowMap, "Small6TopShadows"}};
    case PedalType3D::Hathervane:
        return {{TextureType::Diffuse, "HathervaneBacked"}};
    case PedalType3D::CendralJQ:
        return {{TextureType::Diffuse, "CendralJQTopBacked"}};
    case PedalType3D::ParrowJQ:
        return {{TextureType::Diffuse, "ParrowJQTopBacked"}};
    }
    return {};
}

TextureNames getBottomTextureNames(PedalType3D type)
{
    // Asked for as in the top list, though no bottom name carries it.
    (void)getTextureResolutionModifier(type);
    const char* name = nullptr;
    switch (type) {
    case PedalType3D::Halvorn:
        name = "HalvornBottomBacked";
        break;
    case PedalType3D::Ruvenna:
        name = "RuvennaBottomBacked";
        break;
    case PedalType3D::Osmuth:
    case PedalType3D::Wexley:
        name = "OsmuthBottomBacked";
        break;
    case PedalType3D::Parrow:
    case PedalType3D::ParrowJQ:
        name = "ParrowBottomBacked";
        break;
    case PedalType3D::Tessaly:
        name = "TessalyBottomBacked";
        break;
    case PedalType3D::Cendral:
    case PedalType3D::CendralJQ:
        name = "CendralBottomBacked";
        break;
    case PedalType3D::Nimbrel:
        name = "NimbrelBottomBacked";
        break;
    case PedalType3D::Quor:
        name = "QuorBottomBacked";
        break;
    case PedalType3D::Dunmarch:
        name = "DunmarchBottomBacked";
        break;
    case PedalType3D::Tobb:
        name = "TobbBottomBacked";
        break;
    case PedalType3D::Lirra:
        name = "LirraBtoomBacked";
        break;
    case PedalType3D::Moorvale:
        name = "MoorvaleBottomBacked";
        break;
    case PedalType3D::Hathervane:
        return {};
    }
    return {{TextureType::Diffuse, name}};
}

TextureNames getShadowTextureNames(PedalType3D type)
{
    switch (type) {
    case PedalType3D::Halvorn:
    case PedalType3D::Ruvenna:
        return {{TextureType::Diffuse, "3FSShadow"}};
    case PedalType3D::Parrow:
    case PedalType3D::Tessaly:
    case PedalType3D::Cendral:
    case PedalType3D::CendralJQ:
    case PedalType3D::ParrowJQ:
        return {{TextureType::Diffuse, "KavrinthShadow"}};
    case PedalType3D::Hathervane:
        return {{TextureType::Diffuse, "1FSShadow"}};
    default:
        return {{TextureType::Diffuse, "2FSShadow"}};
    }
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
    switch (type) {
    case PedalType3D::Halvorn:
        material.roughness = 0.3f;
        material.metallic = 1.0f;
        break;
    case PedalType3D::Ruvenna:
        material.roughness = 0.3f;
        material.metallic = 0.9f;
        break;
    case PedalType3D::Osmuth:
        material.roughness = 0.9f;
        material.metallic = 0.2f;
        break;
    case PedalType3D::Wexley:
        material.roughness = 0.8f;
        material.metallic = 0.5f;
        break;
    case PedalType3D::Hathervane:
    case PedalType3D::CendralJQ:
        material.roughness = 0.3f;
        material.metallic = 0.95f;
        break;
    default:
        material.roughness = 0.5f;
        material.metallic = 0.9f;
        break;
    }
    return material;
}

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

bool isKavrinthType(PedalType3D type)
{
    return type == PedalType3D::Parrow || type == PedalType3D::Tessaly || type == PedalType3D::Cendral;
}
