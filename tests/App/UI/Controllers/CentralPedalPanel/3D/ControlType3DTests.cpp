// The part kinds: mesh, material and texture names per body family.

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/ControlType3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/TextureResolution.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using G3D::Float3;
using G3D::Material;
using G3D::TextureType;
using K = ControlType3D;
using P = PedalType3D;

namespace {

// The six families by their columns: Halvorn, Ruvenna, Kavrinth, one
// footswitch, two footswitches with knob 1, two footswitches with knob 2.
int column(P type)
{
    // The result indexes the six-wide rows of the mesh table, and familyType lists its bodies in
    // the same order, so renumbering a family here means reordering both.
    switch (type) {
    case P::Halvorn:
        return 0;
    case P::Ruvenna:
        return 1;
    case P::Parrow:
    case P::Tessaly:
    case P::Cendral:
    case P::CendralJQ:
    case P::ParrowJQ:
        return 2;
    case P::Hathervane:
        return 3;
    case P::Nimbrel:
    case P::Wexley:
    case P::Quor:
    case P::Dunmarch:
    case P::Tobb:
        return 4;
    // Osmuth, Lirra and Moorvale land here. A body added to PedalType3D without its own case also
    // gets column 5, so the mesh test would check it against the two-footswitch, knob 2 names.
    default:
        return 5;
    }
}

// A representative body of each family column.
constexpr std::array<P, 6> familyType{P::Halvorn, P::Ruvenna, P::Cendral, P::Hathervane, P::Nimbrel, P::Osmuth};

// Scope guard for the scale factor that the texture names depend on. The source belongs to
// TextureResolution, not to a test, so it has to be cleared even when a test leaves its scope
// early. The destructor clears it rather than putting an earlier source back, so two guards must
// not be alive at the same time.
class ScaleFactor {
public:
    explicit ScaleFactor(double factor)
    {
        // The factor is captured by value because the lambda is called after the constructor has
        // returned, when a reference to the parameter would dangle.
        TextureResolution::setScaleFactorSource([factor] { return factor; });
    }
    ~ScaleFactor() { TextureResolution::setScaleFactorSource({}); }
};

} // namespace

// Other tests in this suite use the raw value of a kind as an array index, so the order and the
// number of the cases are fixed here first.
TEST(ControlType3D, RawValuesCasesAndInteraction)
{
    // An ASSERT, not an EXPECT: the loop below reads entries 0 to 17, and a shorter list would be
    // read past its end.
    ASSERT_EQ(allCases<ControlType3D>.size(), 18u);
    // Checks both directions: position to raw value, and raw value back to the case through
    // makeControlType3D.
    for (int raw = 0; raw < 18; ++raw) {
        EXPECT_EQ(static_cast<int>(allCases<ControlType3D>[static_cast<std::size_t>(raw)]), raw);
        EXPECT_EQ(makeControlType3D(raw), static_cast<ControlType3D>(raw));
    }
    // The values just outside the range, one past the last case and one before the first, must
    // give an empty result instead of an invalid kind.
    EXPECT_FALSE(makeControlType3D(18));
    EXPECT_FALSE(makeControlType3D(-1));

    // Ordered by raw value. The parts a user moves or presses are true, while their nuts, caps and
    // lamps are false: entry 12, switchNut, is false and entry 13, switchActuator, is true.
    const std::array<bool, 18> interactive{true, true,  true,  false, true, true, false, false, false,
                                           true, false, false, false, true, true, false, false, false};
    for (const auto kind : allCases<ControlType3D>)
        EXPECT_EQ(isIntercativeControl(kind), interactive[static_cast<std::size_t>(kind)]) << static_cast<int>(kind);
    // These two name the kinds directly, so they hold without relying on the order of the table
    // above.
    EXPECT_FALSE(isIntercativeControl(K::switchNut));
    EXPECT_TRUE(isIntercativeControl(K::switchActuator));
}

// The rows follow the raw values of ControlType3D and the columns follow column(). An empty name
// means that the family has no mesh for that kind. For example, bigKnob is row 14: Tobb, in column
// 4, gets 7AngleKnob2, while Osmuth, in column 5, gets an empty name. A new kind needs a row at
// its raw position, or the rows after it shift.
TEST(ControlType3D, MeshTableOverAllBodies)
{
    // kind → mesh per family column.
    const std::array<std::array<const char*, 6>, 18> meshes{{
        {"HalvornKnob", "RuvennaKnob", "LegacyKnob", "HalvornKnob", "7AngleKnob2", "RuvennaKnob"},
        {"", "", "Footswitch", "", "", ""},
        {"Halvorn_SquareButton", "", "", "", "", ""},
        {"Halvorn_GreenLamp", "Ruvenna_led", "Legacy_led", "Nimbrel_Led", "Nimbrel_Led", "Nimbrel_Led"},
        {"Halvorn_ButtonLamp", "Ruvenna_ledButton", "", "", "", ""},
        {"", "", "LegacyEncoder", "", "", ""},
        {"", "", "", "", "", ""},
        {"Halvorn_Lamp", "", "", "", "", ""},
        {"FootswitchNut", "FootswitchNut", "FootswitchNut", "FootswitchNut", "FootswitchNut", "FootswitchNut"},
        {"Footswitch", "Footswitch", "Footswitch", "Footswitch", "Footswitch", "Footswitch"},
        {"", "", "", "", "", ""},
        {"", "", "Legacy_ledType", "Legacy_ledType", "Legacy_ledType", "Legacy_ledType"},
        {"", "ToggleNut", "", "ToggleNut", "ToggleNut", "ToggleNut"},
        {"", "Toggle", "", "Toggle", "Toggle", "Toggle"},
        {"", "", "", "", "7AngleKnob2", ""},
        {"", "RuvennaKnobCap", "LegacyEncoderCap", "", "", "RuvennaKnobCap"},
        {"", "", "", "", "Glow", "Glow"},
        {"", "", "AltLabel", "", "", ""},
    }};
    // Goes over all bodies, not just one per family, so a body that drifts away from the rest of
    // its family is caught and named in the failure message.
    for (const auto type : allCases<PedalType3D>)
        for (const auto kind : allCases<ControlType3D>)
            EXPECT_EQ(getFileName(kind, type),
                      meshes[static_cast<std::size_t>(kind)][static_cast<std::size_t>(column(type))])
                << displayName(type) << " kind " << static_cast<int>(kind);
    // The loop has already met this pair as row 16, column 2. Here it is stated without the table:
    // a Kavrinth body has no glow mesh.
    EXPECT_EQ(getFileName(K::glow, P::Cendral), "");
}

// Each expected material is built from a compact row and compared as a whole, so a flag that is
// set without being listed in the row fails as well as one that is missing.
TEST(ControlType3D, MaterialRowsOfEachFamily)
{
    // One row describes one kind in one family. The bottom reflection colour is left out because
    // it depends on the body, not on the family.
    struct Row {
        int family;
        K kind;
        const char* maps; // b base, n normal, r roughness, m metallic, s shadow
        float roughness;
        float metallic;
        bool reflect;
        bool raw;
        // Empty means that the material keeps its default colour. Rows without a base texture all
        // give a colour, and footswitchActuator has both.
        std::optional<Float3> color;
    };
    // The grey shared by the footswitch and footswitchActuator rows, held as an optional so that
    // it fits the color field directly.
    const std::optional<Float3> fs = Float3(0.5f, 0.5f, 0.5f);
    // Similar parts differ in small ways between families, so rows should not be merged by eye.
    // footswitchActuator, for instance, has the same maps, roughness and metallic value in
    // families 0, 1 and 2, but it is raw in 0 and 2 only, and in 1 it has no bottom reflection.
    const Row rows[] = {
        {0, K::knob, "bns", 0.3f, 0, true, false, {}},
        {0, K::button, "b", 0.3f, 0, true, false, {}},
        {0, K::led, "", 0.25f, 0, false, false, Float3(0.05f, 0.1f, 0.05f)},
        {0, K::ledbutton, "bn", 0.25f, 0, false, false, {}},
        {0, K::sphereLed, "b", 0.25f, 0, false, false, {}},
        {0, K::footswitchNut, "bns", 0.3f, 0.5f, true, false, {}},
        {0, K::footswitchActuator, "bns", 0.3f, 0.5f, true, true, fs},
        {1, K::knob, "b", 0.35f, 0, true, false, {}},
        {1, K::button, "b", 0.25f, 0, false, false, {}},
        {1, K::led, "b", 0.25f, 0, false, false, {}},
        {1, K::ledbutton, "b", 0.25f, 0, false, false, {}},
        {1, K::footswitchNut, "bns", 0.3f, 0.5f, false, false, {}},
        {1, K::footswitchActuator, "bns", 0.3f, 0.5f, false, false, fs},
        {1, K::switchNut, "b", 0.3f, 0.5f, true, false, {}},
        {1, K::switchActuator, "b", 0.3f, 0.5f, true, false, {}},
        {1, K::knobCap, "bmr", 0.5f, 0, false, false, {}},
        {2, K::knob, "bn", 0.4f, 1.0f, true, false, {}},
        {2, K::footswitch, "ns", 0.3f, 0.5f, false, true, fs},
        {2, K::led, "", 0.2f, 0, false, false, Float3(0.1f, 0.1f, 0.1f)},
        {2, K::encoder, "n", 0.22f, 0.78f, true, false, Float3(0.004f, 0.004f, 0.004f)},
        {2, K::footswitchNut, "bns", 0.3f, 0.5f, true, false, {}},
        {2, K::footswitchActuator, "bns", 0.3f, 0.5f, true, true, fs},
        {2, K::ledRound, "", 0.3f, 0, false, false, Float3(0.22f, 0.19f, 0.2f)},
        {2, K::knobCap, "b", 0.22f, 0.5f, false, true, {}},
        {2, K::altLabel, "b", 0.5f, 0, false, false, {}},
        {3, K::knob, "bns", 0.35f, 0, true, false, {}},
        {3, K::led, "bn", 0.3f, 0, false, false, {}},
        {4, K::led, "bn", 0.3f, 0, false, false, {}},
        {5, K::knob, "b", 0.3f, 0, true, false, {}},
        {5, K::knobCap, "bmr", 0.5f, 0, false, false, {}},
        {5, K::led, "bn", 0.3f, 0, false, false, {}},
    };
    // Starts from a default Material, so whatever a row does not mention is expected to stay at
    // its default. The body is a separate parameter and row.family is not read here, which lets
    // the same row be checked against several bodies.
    auto expected = [](const Row& row, P type) {
        Material material;
        for (const char* c = row.maps; *c; ++c) {
            // The flags are combined with |= because each letter passes through all five lines.
            // With a plain assignment, the n in "bns" would switch the base flag off again. An
            // empty string leaves all five flags off.
            material.useBaseTexture |= *c == 'b';
            material.useNormalMapTexture |= *c == 'n';
            material.useRoughnessTexture |= *c == 'r';
            material.useMetalicTexture |= *c == 'm';
            material.useShadowMap |= *c == 's';
        }
        material.roughness = row.roughness;
        material.metallic = row.metallic;
        material.isBottomReflectionEnabled = row.reflect;
        material.isRaw = row.raw;
        if (row.color)
            material.color = *row.color;
        // Taken from getBottomColor itself, so this only shows that the material carries the
        // body's colour. The values are checked in BottomColoursOfAllBodies.
        material.bottomReflectionColor = getBottomColor(type);
        return material;
    };
    for (const auto& row : rows) {
        // One body stands for its whole family here. Differences inside a family, such as the knob
        // gamma, need checks of their own further down.
        const P type = familyType[static_cast<std::size_t>(row.family)];
        EXPECT_EQ(getMaterial(row.kind, type), expected(row, type))
            << displayName(type) << " kind " << static_cast<int>(row.kind);
    }
    // The footswitch and toggle parts of the one-footswitch family stand in both two-footswitch families.
    const Row hardware[] = {
        {3, K::footswitchNut, "bns", 0.3f, 0.5f, true, false, {}},
        {3, K::footswitchActuator, "bns", 0.3f, 0.5f, true, false, fs},
        {3, K::switchNut, "b", 0.3f, 0.5f, true, false, {}},
        {3, K::switchActuator, "b", 0.3f, 0.5f, true, false, {}},
    };
    // Hathervane is the one-footswitch body, Nimbrel and Tobb have knob 1, and Osmuth and Moorvale
    // have knob 2. The family number 3 in the rows plays no part, since the body comes from this
    // loop.
    for (const auto type : {P::Hathervane, P::Nimbrel, P::Tobb, P::Osmuth, P::Moorvale})
        for (const auto& row : hardware)
            EXPECT_EQ(getMaterial(row.kind, type), expected(row, type))
                << displayName(type) << " kind " << static_cast<int>(row.kind);

    // Knob-1 knobs and big knobs: gamma by the white flag; glows of both two-footswitch families.
    for (const auto type : {P::Nimbrel, P::Wexley, P::Quor, P::Dunmarch, P::Tobb}) {
        // Wexley is not white here although its diffuse texture is the white one: the gamma and
        // the texture are chosen separately.
        const bool white = type == P::Nimbrel || type == P::Quor;
        Material knob = expected({4, K::knob, "bnmrs", 0.35f, 0, true, false, {}}, type);
        // Gamma has no column in Row, so it is set after the row has been expanded. Only the white
        // case differs by kind: Nimbrel's knob expects 1.7 and its bigKnob 1.2, while Tobb expects
        // 2.2 for both.
        knob.gammaCorrection = white ? 1.7f : 2.2f;
        EXPECT_EQ(getMaterial(K::knob, type), knob) << displayName(type);
        Material big = expected({4, K::bigKnob, "bnmrs", 0.35f, 0, true, false, {}}, type);
        big.gammaCorrection = white ? 1.2f : 2.2f;
        EXPECT_EQ(getMaterial(K::bigKnob, type), big) << displayName(type);
    }
    // One body from each two-footswitch family, as both have a glow mesh.
    for (const auto type : {P::Nimbrel, P::Lirra}) {
        Material glow;
        // Black emission is written out so that the expectation does not lean on the default of
        // Material.
        glow.emissionColor = {0, 0, 0};
        glow.isGlowing = true;
        glow.bottomReflectionColor = getBottomColor(type);
        EXPECT_EQ(getMaterial(K::glow, type), glow) << displayName(type);
    }
}

TEST(ControlType3D, UnlistedKindsAndTheEdgeCases)
{
    // An unlisted kind keeps the default material with the body's bottom colour, the Halvorn family's included.
    for (const auto& [kind, type] : {std::pair{K::segments, P::Cendral}, std::pair{K::glow, P::Halvorn},
                                     std::pair{K::switchNut, P::Halvorn}, std::pair{K::flatLed, P::Ruvenna}}) {
        // Asking for a kind that the family does not list is not an error: the caller still gets a
        // usable material, with only the bottom colour filled in.
        Material plain;
        plain.bottomReflectionColor = getBottomColor(type);
        EXPECT_EQ(getMaterial(kind, type), plain) << displayName(type) << " kind " << static_cast<int>(kind);
    }
    // The Quor's and the Nimbrel's nuts differ only in the bottom colour.
    Material quor = getMaterial(K::footswitchNut, P::Quor);
    // The order of the next steps matters. The two materials must first differ, then quor takes
    // over Nimbrel's bottom colour, and only after that must they be equal, which proves that no
    // other compared field differs.
    const Material nimbrel = getMaterial(K::footswitchNut, P::Nimbrel);
    EXPECT_EQ(quor.bottomReflectionColor, Float3(236.f / 255, 108.f / 255, 96.f / 255));
    EXPECT_FALSE(quor == nimbrel);
    quor.bottomReflectionColor = nimbrel.bottomReflectionColor;
    EXPECT_EQ(quor, nimbrel);
    // The Wexley: the non-white material, the white textures; the Tobb the black ones.
    EXPECT_EQ(getMaterial(K::knob, P::Nimbrel).gammaCorrection, 1.7f);
    // Wexley's knob has the same gamma as the black knobs but the white diffuse name, so one
    // shared white flag for material and textures would break one of these checks.
    EXPECT_EQ(getMaterial(K::knob, P::Wexley).gammaCorrection, 2.2f);
    EXPECT_EQ(getTextureNames(K::knob, P::Wexley).at(TextureType::Diffuse), "7AngleKnobWhiteDiffuse");
    EXPECT_EQ(getTextureNames(K::knob, P::Tobb).at(TextureType::Diffuse), "7AngleKnobBlackDiffuse");
}

TEST(ControlType3D, BottomColoursOfAllBodies)
{
    // Ordered by the raw value of PedalType3D, so a new body needs its colour at the matching
    // position. The f suffix forces a float division: 236.f / 255 is about 0.925, whereas 236 /
    // 255 in integers would be 0.
    const std::array<Float3, 16> colours{Float3(0.18353f, 0.27765f, 0.36706f),
                                         Float3(0.2f, 0.2f, 0.2f),
                                         Float3(0.1f, 0.1f, 0.1f),
                                         Float3(0.15f, 0.16f, 0.16f),
                                         Float3(0.1f, 0.146f, 0.188f),
                                         Float3(0.1f, 0.2f, 0.26f),
                                         Float3(216.f / 255, 200.f / 255, 178.f / 255),
                                         Float3(0.9f, 0.9f, 0.9f),
                                         Float3(236.f / 255, 108.f / 255, 96.f / 255),
                                         Float3(58.f / 255, 64.f / 255, 70.f / 255),
                                         Float3(235.f / 255, 128.f / 255, 164.f / 255),
                                         Float3(218.f / 255, 217.f / 255, 217.f / 255),
                                         Float3(126.f / 255, 188.f / 255, 1),
                                         Float3(126.f / 255, 188.f / 255, 1),
                                         Float3(0.1f, 0.2f, 0.26f),
                                         Float3(0.15f, 0.16f, 0.16f)};
    for (const auto type : allCases<PedalType3D>) {
        const Float3 expected = colours[static_cast<std::size_t>(type)];
        const Float3 got = getBottomColor(type);
        // Compared lane by lane with a small tolerance, so a colour computed in a slightly
        // different way still passes, and the message tells which lane is off.
        for (std::size_t lane = 0; lane < 3; ++lane)
            EXPECT_NEAR(got[lane], expected[lane], 1e-6) << displayName(type) << " lane " << lane;
        // An exact comparison is right here, because both sides should come from the same function
        // and not from the table.
        EXPECT_EQ(getMaterial(K::knob, type).bottomReflectionColor, got) << displayName(type);
    }
}

// The names are compared letter for letter. These lists are separate from the map flags of the
// material rows and do not always mirror them: Halvorn's led names a diffuse texture here, while
// its material row sets no map flag.
TEST(ControlType3D, TextureListsOfEachFamily)
{
    using N = TextureNames;
    const N nut{{TextureType::Diffuse, "FootswitchNutBacked"},
                {TextureType::Normal, "FootswitchNutNormal"},
                {TextureType::ShadowMap, "FootswitcNutAO"}};
    const N footswitch{{TextureType::Diffuse, "FootswitchBacked"},
                       {TextureType::Normal, "FootswitchNormal"},
                       {TextureType::ShadowMap, "FootswitchAO"}};
    const N halvornKnob{{TextureType::Diffuse, "HalvornKnobDiffuse"},
                        {TextureType::Normal, "HalvornKnobNormal"},
                        {TextureType::ShadowMap, "HalvornKnobShadow"}};
    // Shares its diffuse texture with Ruvenna's own led, which has no normal map. The led rows of
    // Hathervane, Wexley and Moorvale expect this pair.
    const N lamp{{TextureType::Normal, "Nimbrel_LedNormal"}, {TextureType::Diffuse, "Ruvenna_greylamp"}};
    const N lever{{TextureType::Diffuse, "SwitchBacked"}};
    const N leverNut{{TextureType::Diffuse, "SwitchNutBacked"}};
    // Used for Ruvenna and for Lirra, a knob 2 body. A single MetRoEm entry goes with a material
    // row that sets both the metallic and the roughness flag.
    const N cap{{TextureType::Diffuse, "RuvennaKnob"}, {TextureType::MetRoEm, "RuvennaKnobMR"}};
    // The normal and MetRoEm names are the same for all knob 1 rows, so only the diffuse and
    // ambient names are passed in. Nimbrel's knob is the one row with the white ambient texture;
    // Quor and Wexley pair the white diffuse with the plain one.
    auto knob1 = [](const char* diffuse, const char* ambient) {
        return N{{TextureType::Normal, "7AngleKnobNormal"},
                 {TextureType::Diffuse, diffuse},
                 {TextureType::ShadowMap, ambient},
                 {TextureType::MetRoEm, "7AngleKnobMRE"}};
    };
    // Here the body is named directly instead of through a family number, so different bodies of
    // one family can be sampled. Empty names mean that the list itself must be empty.
    struct Row {
        P type;
        K kind;
        N names;
    };
    const Row rows[] = {
        {P::Halvorn, K::knob, halvornKnob},
        {P::Halvorn, K::button, {{TextureType::Diffuse, "White"}}},
        {P::Halvorn, K::led, {{TextureType::Diffuse, "Halvorn_led_off"}}},
        {P::Halvorn,
         K::ledbutton,
         {{TextureType::Diffuse, "Halvorn_ButtonLampBase"}, {TextureType::Normal, "Halvorn_ButtonLampNormal"}}},
        {P::Halvorn, K::sphereLed, {{TextureType::Diffuse, "Halvorn_LampBase"}}},
        {P::Ruvenna,
         K::knob,
         {{TextureType::Diffuse, "RuvennaKnobDiffuse"}, {TextureType::MetRoEm, "RuvennaKnob_MRE"}}},
        {P::Ruvenna, K::knobCap, cap},
        {P::Ruvenna, K::led, {{TextureType::Diffuse, "Ruvenna_greylamp"}}},
        {P::Ruvenna, K::ledbutton, {{TextureType::Diffuse, "LedButtonBacked"}}},
        {P::Ruvenna, K::switchActuator, lever},
        {P::Ruvenna, K::switchNut, leverNut},
        {P::Ruvenna, K::button, {}},
        {P::ParrowJQ,
         K::knob,
         {{TextureType::Diffuse, "LegacyKnobDiffuse"}, {TextureType::Normal, "LegacyKnobNormal"}}},
        {P::Cendral, K::encoder, {{TextureType::Normal, "LegacyEncoderNormal"}}},
        {P::Tessaly, K::knobCap, {{TextureType::Diffuse, "KavrinthCapBacked"}}},
        {P::Cendral, K::footswitch, {}},
        {P::Cendral, K::led, {}},
        {P::Cendral, K::segments, {}},
        {P::Cendral, K::ledRound, {}},
        {P::Cendral, K::altLabel, {}},
        {P::Hathervane, K::knob, halvornKnob},
        {P::Hathervane, K::led, lamp},
        {P::Hathervane, K::switchActuator, lever},
        {P::Hathervane, K::switchNut, leverNut},
        {P::Nimbrel, K::knob, knob1("7AngleKnobWhiteDiffuse", "7AngleKnobAmbientWhite")},
        {P::Quor, K::bigKnob, knob1("7AngleKnobWhiteDiffuse", "7AngleKnobAmbient")},
        {P::Dunmarch, K::knob, knob1("7AngleKnobBlackDiffuse", "7AngleKnobAmbient")},
        {P::Tobb, K::bigKnob, knob1("7AngleKnobBlackDiffuse", "7AngleKnobAmbient")},
        {P::Wexley, K::bigKnob, knob1("7AngleKnobWhiteDiffuse", "7AngleKnobAmbient")},
        {P::Wexley, K::led, lamp},
        {P::Nimbrel, K::switchActuator, lever},
        {P::Nimbrel, K::switchNut, leverNut},
        {P::Nimbrel, K::glow, {}},
        {P::Osmuth, K::knob, {{TextureType::Diffuse, "RuvennaKnobDiffuse"}}},
        {P::Lirra, K::knobCap, cap},
        {P::Moorvale, K::led, lamp},
        {P::Moorvale, K::switchActuator, lever},
        {P::Lirra, K::switchNut, leverNut},
        {P::Osmuth, K::glow, {}},
    };
    // No ScaleFactor is alive in this test, so the names are expected without a resolution suffix.
    for (const auto& row : rows)
        EXPECT_EQ(getTextureNames(row.kind, row.type), row.names)
            << displayName(row.type) << " kind " << static_cast<int>(row.kind);
    // The footswitch parts do not depend on the family, so every body must give the same two
    // lists.
    for (const auto type : allCases<PedalType3D>) {
        EXPECT_EQ(getTextureNames(K::footswitchNut, type), nut) << displayName(type);
        EXPECT_EQ(getTextureNames(K::footswitchActuator, type), footswitch) << displayName(type);
    }
}

// Covers three states of the scale source: not set, exactly 1, and 2. Which names take the suffix
// is decided name by name, not by family or texture type.
TEST(ControlType3D, HighResolutionNamesTakeTheModifier)
{
    EXPECT_EQ(getTextureResolutionModifier(K::knob), "");
    {
        // A factor of exactly 1 must still give the plain names, so the suffix may only start
        // above it. The inner block ends this guard before the next one is made; otherwise its
        // destructor would clear the source that the second guard had set.
        const ScaleFactor exactlyOne(1.0);
        EXPECT_EQ(getTextureResolutionModifier(K::knob), "");
        EXPECT_EQ(getTextureNames(K::knob, P::Cendral).at(TextureType::Diffuse), "LegacyKnobDiffuse");
    }
    // Stays alive to the end of the test, so all the checks below see a factor of 2. Its
    // destructor then clears the source for the tests that follow.
    const ScaleFactor retina(2.0);
    EXPECT_EQ(getTextureResolutionModifier(K::knob), "@2x");
    const TextureNames legacy = getTextureNames(K::knob, P::Cendral);
    EXPECT_EQ(legacy.at(TextureType::Diffuse), "LegacyKnobDiffuse@2x");
    EXPECT_EQ(legacy.at(TextureType::Normal), "LegacyKnobNormal@2x");
    EXPECT_EQ(getTextureNames(K::encoder, P::Parrow).at(TextureType::Normal), "LegacyEncoderNormal@2x");
    EXPECT_EQ(getTextureNames(K::knobCap, P::Osmuth).at(TextureType::Diffuse), "RuvennaKnob@2x");
    // This MetRoEm name takes the suffix, while the one of the knob 1 list below does not.
    EXPECT_EQ(getTextureNames(K::knobCap, P::Ruvenna).at(TextureType::MetRoEm), "RuvennaKnobMR@2x");
    // A mixed list: the diffuse and normal names change at factor 2, but the ambient and MetRoEm
    // names stay as they are. Adding the suffix to a whole list would therefore ask for names that
    // are not expected here.
    const TextureNames knob1 = getTextureNames(K::knob, P::Tobb);
    EXPECT_EQ(knob1.at(TextureType::Diffuse), "7AngleKnobBlackDiffuse@2x");
    EXPECT_EQ(knob1.at(TextureType::Normal), "7AngleKnobNormal@2x");
    EXPECT_EQ(knob1.at(TextureType::ShadowMap), "7AngleKnobAmbient");
    EXPECT_EQ(knob1.at(TextureType::MetRoEm), "7AngleKnobMRE");
    // Names without the mark stay plain.
    EXPECT_EQ(getTextureNames(K::knob, P::Halvorn).at(TextureType::Diffuse), "HalvornKnobDiffuse");
    // Hathervane uses the Halvorn knob textures, so it has to stay plain in the same way.
    EXPECT_EQ(getTextureNames(K::knob, P::Hathervane).at(TextureType::Diffuse), "HalvornKnobDiffuse");
    // Within the same body the knob takes the suffix, as checked above, and the cap does not.
    EXPECT_EQ(getTextureNames(K::knobCap, P::Cendral).at(TextureType::Diffuse), "KavrinthCapBacked");
    EXPECT_EQ(getTextureNames(K::footswitchNut, P::Cendral).at(TextureType::ShadowMap), "FootswitcNutAO");
}
