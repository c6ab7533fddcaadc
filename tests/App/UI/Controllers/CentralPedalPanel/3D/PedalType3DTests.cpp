// The body types: conversion from the application's pedal type, body
// meshes, texture lists and materials.

#include "UI/Common/Models/UIPedalType.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Looks/PedalLook3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/PedalType3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/TextureResolution.h"

#include <gtest/gtest.h>

using G3D::Material;
using G3D::TextureType;
using P = PedalType3D;

namespace {

// Sets the scale factor for as long as the object lives. The source is shared by the whole
// process, so the destructor clears it again and later tests get the plain texture names. It has
// to be a named local: a temporary would be gone before the next statement.
class ScaleFactor {
public:
    explicit ScaleFactor(double factor)
    {
        // The factor is captured by value, as the source outlives the constructor's argument.
        TextureResolution::setScaleFactorSource([factor] { return factor; });
    }
    ~ScaleFactor() { TextureResolution::setScaleFactorSource({}); }
};

} // namespace

TEST(PedalType3D, RawValuesAndConversionOfEveryApplicationType)
{
    // An assertion that stops the test, because the loop below indexes the list up to 15.
    ASSERT_EQ(allCases<PedalType3D>.size(), 16u);
    for (int raw = 0; raw < 16; ++raw) {
        // Raw values run from 0 without gaps in list order; the tables of this test file index by
        // them.
        EXPECT_EQ(static_cast<int>(allCases<PedalType3D>[static_cast<std::size_t>(raw)]), raw);
        EXPECT_EQ(makePedalType3D(raw), static_cast<PedalType3D>(raw));
    }
    // One past either end gives an empty optional, not a value outside the enumeration.
    EXPECT_FALSE(makePedalType3D(16));
    EXPECT_FALSE(makePedalType3D(-1));

    // All 26 application types, by raw value.
    const std::pair<int, std::optional<P>> conversions[] = {
        {-1, std::nullopt},  {0, P::Ruvenna},    {1, P::Halvorn},    {2, P::Tessaly},    {3, P::Parrow},
        {4, P::Osmuth},      {5, P::Cendral},    {6, P::Nimbrel},    {7, P::Wexley},     {8, P::Quor},
        {9, P::Dunmarch},    {10, P::Tobb},      {11, P::Lirra},     {12, P::Moorvale},  {13, std::nullopt},
        {14, std::nullopt},  {15, std::nullopt}, {16, std::nullopt}, {17, std::nullopt}, {18, std::nullopt},
        {19, P::Hathervane}, {20, P::CendralJQ}, {27, std::nullopt}, {28, P::ParrowJQ},  {29, std::nullopt},
        {30, std::nullopt},
    };
    // The two enumerations number their types differently, so a cast cannot stand in for the
    // conversion: application type 0 is Ruvenna, whose body type is 1. Sixteen rows reach a body
    // type, each a different one, and the other ten have none. Application values also have gaps,
    // such as 21 to 26, which is why the rows are listed instead of counted through.
    for (const auto& [raw, expected] : conversions) {
        const auto type = makeUIPedalType(raw);
        // Stops before the optional is dereferenced; the raw value in the message tells which row
        // failed.
        ASSERT_TRUE(type) << raw;
        EXPECT_EQ(initFromUIPedalType(*type), expected) << raw;
    }
}

TEST(PedalType3D, BodyListsOfEveryType)
{
    // One row holds all that is expected of a body type. An absent bottom mesh and an absent
    // bottom texture are separate fields, because a type can lack the first and still have the
    // second.
    struct Row {
        const char* top;
        std::optional<std::string> bottom;
        const char* shadow;
        TextureNames topTextures;
        const char* bottomTexture; // nullptr: an empty list
        float roughness;
        float metallic;
    };
    using N = TextureNames;
    // A list with the diffuse slot alone; it serves for shadows and bottoms as well as for most
    // tops.
    auto plain = [](const char* diffuse) { return N{{TextureType::Diffuse, diffuse}}; };
    // The three legacy bodies differ only in the model's name within the diffuse and normal
    // textures; the shadow map and the metal texture are common to them.
    auto legacy = [](const std::string& model) {
        return N{{TextureType::Diffuse, model + "TopBacked"},
                 {TextureType::Normal, model + "TopNormal"},
                 {TextureType::ShadowMap, "White"},
                 {TextureType::MetRoEm, "BrushedMetalMR"}};
    };
    // Rows stand in the order of the body type's raw values, since the loop picks them by index. A
    // new type needs its row at the same place. The names carry no resolution suffix because no
    // scale factor is set in this test.
    const Row rows[16] = {
        {"BigPedalTop", "3FSBottom", "3FSShadow", plain("HalvornTopBacked"), "HalvornBottomBacked", 0.3f, 1.0f},
        {"BigPedalTop",
         "3FSBottom",
         "3FSShadow",
         {{TextureType::Diffuse, "RuvennaTopBacked"},
          {TextureType::Normal, "RuvennaTopNormal"},
          {TextureType::ShadowMap, "RuvennaTopShadows"},
          {TextureType::MetRoEm, "BrushedMetalMR"}},
         "RuvennaBottomBacked",
         0.3f,
         0.9f},
        {"SmallPedalTop", "2FSBottom", "2FSShadow", plain("OsmuthTopBaseBacked"), "OsmuthBottomBacked", 0.9f, 0.2f},
        {"LegacyPedalTop", "LegacyBottom", "KavrinthShadow", legacy("Parrow"), "ParrowBottomBacked", 0.5f, 0.9f},
        {"LegacyPedalTop", "LegacyBottom", "KavrinthShadow", legacy("Tessaly"), "TessalyBottomBacked", 0.5f, 0.9f},
        {"LegacyPedalTop", "LegacyBottom", "KavrinthShadow", legacy("Cendral"), "CendralBottomBacked", 0.5f, 0.9f},
        {"SmallPedalTop", "2FSBottom", "2FSShadow", plain("NimbrelTopBacked"), "NimbrelBottomBacked", 0.5f, 0.9f},
        {"SmallPedalTop", "2FSBottom", "2FSShadow", plain("WexleyTopBacked"), "OsmuthBottomBacked", 0.8f, 0.5f},
        {"SmallPedalTop", "2FSBottom", "2FSShadow", plain("QuorTopBacked"), "QuorBottomBacked", 0.5f, 0.9f},
        {"SmallPedalTop", "2FSBottom", "2FSShadow", plain("DunmarchTopBacked"), "DunmarchBottomBacked", 0.5f, 0.9f},
        {"SmallPedalTop", "2FSBottom", "2FSShadow", plain("TobbTopBacked"), "TobbBottomBacked", 0.5f, 0.9f},
        {"SmallPedalTop", "2FSBottom", "2FSShadow", plain("LirraTopBacked"), "LirraBtoomBacked", 0.5f, 0.9f},
        {"SmallPedalTop",
         "2FSBottom",
         "2FSShadow",
         {{TextureType::Diffuse, "MoorvaleTopBacked"},
          {TextureType::Normal, "MoorvaleTopNormal"},
          {TextureType::ShadowMap, "Small6TopShadows"}},
         "MoorvaleBottomBacked",
         0.5f,
         0.9f},
        {"Hathervane_body", std::nullopt, "1FSShadow", plain("HathervaneBacked"), nullptr, 0.3f, 0.95f},
        {"CendralJQTop", "LegacyBottom", "KavrinthShadow", plain("CendralJQTopBacked"), "CendralBottomBacked", 0.3f,
         0.95f},
        {"CendralJQTop", std::nullopt, "KavrinthShadow", plain("ParrowJQTopBacked"), "ParrowBottomBacked", 0.5f, 0.9f},
    };
    // One bottom material serves all types. Its roughness is left at the default, so the
    // comparison also fails if a type starts to set its own.
    Material bottom;
    bottom.useBaseTexture = true;
    bottom.metallic = 0.9f;
    bottom.isRaw = true;
    for (const auto type : allCases<PedalType3D>) {
        const Row& row = rows[static_cast<std::size_t>(type)];
        const std::string name = displayName(type);
        EXPECT_EQ(getTopBodyFileName(type), row.top) << name;
        EXPECT_EQ(getBottomBodyFileName(type), row.bottom) << name;
        EXPECT_EQ(getShadowTextureNames(type), plain(row.shadow)) << name;
        EXPECT_EQ(getTopTextureNames(type), row.topTextures) << name;
        // A null texture stands for an empty list, not for a list with an empty name.
        EXPECT_EQ(getBottomTextureNames(type), row.bottomTexture ? plain(row.bottomTexture) : N{}) << name;
        // Built anew for each type and compared whole, so a field set by the code but not named
        // here shows up as a difference.
        Material top;
        top.useBaseTexture = true;
        top.isRaw = true;
        top.roughness = row.roughness;
        top.metallic = row.metallic;
        EXPECT_EQ(getTopMaterial(type), top) << name;
        EXPECT_EQ(getBottomMaterial(type), bottom) << name;
        // The predicate covers the three legacy bodies only. Sharing their shadow texture is not
        // enough: CendralJQ and ParrowJQ have it and are still excluded.
        EXPECT_EQ(isKavrinthType(type), type == P::Parrow || type == P::Tessaly || type == P::Cendral) << name;
    }
}

TEST(PedalType3D, TheEdgeCases)
{
    EXPECT_TRUE(getBottomTextureNames(P::Hathervane).empty());
    // ParrowJQ has no bottom mesh but still lists a bottom texture, so a filled texture list does
    // not prove that there is a mesh to put it on. Hathervane above has neither.
    EXPECT_FALSE(getBottomBodyFileName(P::ParrowJQ));
    EXPECT_EQ(getBottomTextureNames(P::ParrowJQ).at(TextureType::Diffuse), "ParrowBottomBacked");
    EXPECT_EQ(getBottomBodyFileName(P::CendralJQ), getBottomBodyFileName(P::Cendral));
    EXPECT_EQ(getBottomTextureNames(P::CendralJQ), getBottomTextureNames(P::Cendral));
    // Both JQ bodies use one top mesh and are told apart by their diffuse texture.
    EXPECT_EQ(getTopBodyFileName(P::ParrowJQ), getTopBodyFileName(P::CendralJQ));
    EXPECT_NE(getTopTextureNames(P::ParrowJQ), getTopTextureNames(P::CendralJQ));
    // Wexley borrows the bottom texture of Osmuth, so replacing that image changes both.
    EXPECT_EQ(getBottomTextureNames(P::Wexley), getBottomTextureNames(P::Osmuth));
    EXPECT_FALSE(isKavrinthType(P::CendralJQ));
    EXPECT_FALSE(isKavrinthType(P::ParrowJQ));
    EXPECT_EQ(getShadowTextureNames(P::CendralJQ).at(TextureType::Diffuse), "KavrinthShadow");
    for (const auto type : {P::Nimbrel, P::ParrowJQ}) {
        EXPECT_EQ(getTopMaterial(type).roughness, 0.5f);
        EXPECT_EQ(getTopMaterial(type).metallic, 0.9f);
    }
}

// Each body type is drawn by its own look, whichever order the list of looks is
// in, and each look by the application's type that names it; a value that is
// no case gets the first type's look, as its placement table does.
TEST(PedalType3D, EachTypeIsDrawnByItsOwnLook)
{
    for (const auto type : allCases<PedalType3D>) {
        const PedalLook3D& look = pedalLook3D(type);
        // Holds the lookup to the look's own type, so a look listed at another position is still
        // found.
        EXPECT_EQ(look.type, type) << static_cast<int>(type);
        // Addresses are compared: the way back from the application's type must reach the same
        // object, not an equal copy.
        EXPECT_EQ(pedalLook3DFor(look.drawnFor), &look) << look.displayName;
        EXPECT_NE(look.layout, nullptr) << look.displayName;
    }
    // The values just outside the range, 16 and -1, fall back to the first type, so the lookup by
    // body type can return a reference.
    EXPECT_EQ(&pedalLook3D(static_cast<PedalType3D>(16)), &pedalLook3D(P::Halvorn));
    EXPECT_EQ(&pedalLook3D(static_cast<PedalType3D>(-1)), &pedalLook3D(P::Halvorn));
    // The lookup by application type has no such fallback: a type without a body gives null, and
    // callers have to check for it.
    EXPECT_EQ(pedalLook3DFor(UIPedalType::undefined), nullptr);
    EXPECT_EQ(pedalLook3DFor(UIPedalType::caspen), nullptr);
}

TEST(PedalType3D, HighResolutionNamesTakeTheModifier)
{
    // Taken before the factor is set, this shows the plain state; the same call gives "@2x" two
    // lines on.
    EXPECT_EQ(getTextureResolutionModifier(P::Ruvenna), "");
    // Stays in force to the end of the test, so every name read below is a high resolution one.
    const ScaleFactor retina(2.0);
    EXPECT_EQ(getTextureResolutionModifier(P::Ruvenna), "@2x");
    const TextureNames ruvenna = getTopTextureNames(P::Ruvenna);
    // The suffix is decided for each type and slot, not for the whole list: Ruvenna's diffuse name
    // stays plain while its other three take "@2x". Osmuth's diffuse name does take it.
    EXPECT_EQ(ruvenna.at(TextureType::Diffuse), "RuvennaTopBacked");
    EXPECT_EQ(ruvenna.at(TextureType::Normal), "RuvennaTopNormal@2x");
    EXPECT_EQ(ruvenna.at(TextureType::ShadowMap), "RuvennaTopShadows@2x");
    EXPECT_EQ(ruvenna.at(TextureType::MetRoEm), "BrushedMetalMR@2x");
    const TextureNames cendral = getTopTextureNames(P::Cendral);
    EXPECT_EQ(cendral.at(TextureType::Normal), "CendralTopNormal@2x");
    // The shared white shadow map keeps its plain name even in a list whose normal map has the
    // suffix.
    EXPECT_EQ(cendral.at(TextureType::ShadowMap), "White");
    EXPECT_EQ(getTopTextureNames(P::Osmuth).at(TextureType::Diffuse), "OsmuthTopBaseBacked@2x");
    EXPECT_EQ(getTopTextureNames(P::Nimbrel).at(TextureType::Diffuse), "NimbrelTopBacked@2x");
    EXPECT_EQ(getTopTextureNames(P::Lirra).at(TextureType::Diffuse), "LirraTopBacked@2x");
    // Moorvale and Wexley show that the modifier is not added everywhere: a normal map and a
    // diffuse texture that keep their names at factor 2.
    EXPECT_EQ(getTopTextureNames(P::Moorvale).at(TextureType::Normal), "MoorvaleTopNormal");
    EXPECT_EQ(getTopTextureNames(P::Wexley).at(TextureType::Diffuse), "WexleyTopBacked");
    // Bottom and shadow names stay plain for every type at factor 2. Hathervane's empty bottom
    // list passes through the inner loop without a check.
    for (const auto type : allCases<PedalType3D>) {
        for (const auto& [slot, name] : getBottomTextureNames(type))
            EXPECT_EQ(name.find('@'), std::string::npos) << name;
        EXPECT_EQ(getShadowTextureNames(type).at(TextureType::Diffuse).find('@'), std::string::npos);
    }
}
