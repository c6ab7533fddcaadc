// The pedals' generated meshes and images: every name the part kinds and
// body types give loads, the parts rest on their bodies, and pictures of the
// sixteen bodies and of every part.

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/ControlType3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Pedal3DFactory.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/PedalType3D.h"

#include "Scene3DSupport.h"

#include "Graph3D/Camera.h"
#include "Graph3D/EngineOutputView.h"
#include "Graph3D/GpuDevice.h"
#include "Graph3D/GeneralModelReader.h"
#include "Graph3D/Graph3D.h"
#include "Graph3D/Mesh.h"
#include "Graph3D/Preferences.h"
#include "Graph3D/Scene.h"
#include "Graph3D/ShapeObject.h"
#include "Graph3D/Texture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>

using namespace G3D;
using K = ControlType3D;
using P = PedalType3D;

namespace {

// How far every part mesh reaches below its foot.
constexpr float Skirt = 1.5f;

// Every mesh name of the part kinds and bodies, and the display's.
std::set<std::string> meshNames()
{
    std::set<std::string> names{"KnobValueIndicator2", "Shadow", "CNJQ_screen", "CNJQ_screen_grid"};
    for (int s = 1; s <= 17; ++s)
        names.insert(QStringLiteral("Segment%1").arg(s, 2, 10, QLatin1Char('0')).toStdString());
    for (const auto type : allCases<PedalType3D>) {
        names.insert(getTopBodyFileName(type));
        if (const auto bottom = getBottomBodyFileName(type))
            names.insert(*bottom);
        for (const auto kind : allCases<ControlType3D>)
            if (const auto mesh = getFileName(kind, type); !mesh.empty())
                names.insert(mesh);
    }
    return names;
}

std::set<std::string> textureNames()
{
    std::set<std::string> names{"CNJQ_screen_grid"};
    auto add = [&](const TextureNames& list) {
        for (const auto& [slot, name] : list)
            names.insert(name);
    };
    for (const auto type : allCases<PedalType3D>) {
        add(getTopTextureNames(type));
        add(getBottomTextureNames(type));
        add(getShadowTextureNames(type));
        for (const auto kind : allCases<ControlType3D>)
            add(getTextureNames(kind, type));
    }
    return names;
}

class PedalAssets : public scene3d::SceneTest {
protected:
    // One body as the pedal factory makes it: top, bottom and shadow, at `at` (metres).
    static std::vector<ShapeObjectPtr> body(P type, glm::vec3 at)
    {
        std::vector<ShapeObjectPtr> parts{
            node(getTopBodyFileName(type), getTopMaterial(type), getTopTextureList(type), at, 0.001f)};
        if (const auto bottom = getBottomBodyFileName(type))
            parts.push_back(node(*bottom, getBottomMaterial(type), getBottomTextureList(type), at, 0.001f));
        Material shadow;
        shadow.useBaseTexture = true;
        shadow.isRawShadow = true;
        parts.push_back(node("Shadow", shadow, getShadowTextureList(type), at + glm::vec3(0, 0.0001f, 0), 0.001f));
        return parts;
    }
};

} // namespace

TEST_F(PedalAssets, EveryNameResolves)
{
    // The library reports on the standard output: what it says is kept apart
    // from the test's own messages, which are given after.
    std::vector<std::string> faults;
    testing::internal::CaptureStdout();
    for (const auto& name : meshNames()) {
        const auto mesh = MeshLibrary::shared().getMesh(name);
        if (!mesh || mesh->submeshes().empty() || !mesh->boundingBox()) {
            faults.push_back(name + ": no mesh");
            continue;
        }
        const glm::vec3 size = mesh->boundingBox()->max - mesh->boundingBox()->min;
        const float largest = std::max({size.x, size.y, size.z});
        if (largest < 1.0f || largest > 300.0f)
            faults.push_back(name + ": " + std::to_string(largest) + " mm across");
    }
    for (const auto& name : textureNames())
        if (!TextureLibrary::shared().getTexture(name)->texture())
            faults.push_back(name + ": no texture");
    for (const char* cube : {"Environment2.png", "loft_pmrem.png"}) {
        std::string why;
        if (!Graph3D::buildEnvironmentTexture(cube, engine->device(), &why))
            faults.push_back(std::string(cube) + ": " + why);
    }
    const std::string reports = testing::internal::GetCapturedStdout();
    for (const auto& fault : faults)
        ADD_FAILURE() << fault;
    EXPECT_GT(meshNames().size(), 50u);
    EXPECT_GT(textureNames().size(), 70u);
    EXPECT_EQ(reports.find("ERROR::"), std::string::npos) << reports;
    EXPECT_EQ(reports.find("does not exist"), std::string::npos) << reports;
    // Every model was read in its drawn form: the general reader's library
    // was never opened.
    EXPECT_FALSE(generalReaderOpened());
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_FALSE(maps.readAll().contains(generalReaderLibrary())) << generalReaderLibrary();
}

// A pedal's top is drawn with its base image alone: the maps its model also
// names (normals, occlusion, metalness) are neither listed nor loaded.
TEST_F(PedalAssets, ATopLoadsOnlyTheMapsItsMaterialReads)
{
    auto& library = TextureLibrary::shared();
    int unread = 0;
    for (const auto type : allCases<PedalType3D>) {
        const Material material = getTopMaterial(type);
        const TextureNames named = getTopTextureNames(type);
        std::set<std::string> left;
        for (const auto& [slot, name] : named)
            if (!material.drawsWith(slot))
                left.insert(name);
        // Only what no other part of the model draws with can stay out of the cache.
        for (const auto& name : left)
            library.unloadTexture(name);
        const auto pedal = Pedal3DFactory::createPedal(type, 1, {});
        ASSERT_TRUE(pedal);
        for (const auto& [slot, name] : named) {
            SCOPED_TRACE(getTopBodyFileName(type) + " " + name);
            EXPECT_EQ(pedal->textureList.count(slot), material.drawsWith(slot) ? 1u : 0u);
            if (material.drawsWith(slot)) {
                EXPECT_EQ(pedal->textureList.at(slot)->getTextureName(), name);
            }
        }
        for (const auto& name : left) {
            bool drawnElsewhere = false;
            for (const auto& child : pedal->childs)
                for (const auto& [slot, texture] : child->textureList)
                    drawnElsewhere = drawnElsewhere || (texture && texture->getTextureName() == name);
            if (!drawnElsewhere) {
                EXPECT_FALSE(library.isCached(name)) << name << " loaded for the top of " << getTopBodyFileName(type);
            }
        }
        unread += static_cast<int>(left.size());
    }
    // The Kavrinth models and the Ruvenna name maps their tops do not read.
    EXPECT_GE(unread, 8);
}

// A shadow's image is black, its alpha all it holds: every model's shadow goes
// up as an alpha map, a byte a texel, and darkens the floor as the image went
// up whole did, at every distance (every level of its chain); what is not
// black keeps its colours.
TEST_F(PedalAssets, AShadowGoesUpAsItsAlphaAloneAndDrawsTheSame)
{
    auto& library = TextureLibrary::shared();
    std::set<std::string> shadows;
    for (const auto type : allCases<PedalType3D>) {
        const auto pedal = Pedal3DFactory::createPedal(type, 1, {});
        ASSERT_TRUE(pedal);
        std::vector<ShapeObjectPtr> nodes{pedal};
        for (std::size_t i = 0; i < nodes.size(); ++i)
            for (const auto& child : nodes[i]->childs)
                nodes.push_back(child);
        for (const auto& n : nodes)
            for (const auto& [slot, texture] : n->textureList) {
                if (!texture || !texture->texture() || !texture->getTextureName())
                    continue;
                const std::string name = *texture->getTextureName();
                SCOPED_TRACE(getTopBodyFileName(type) + " " + name);
                const bool black = TextureLoader::isBlack(QImage(Preferences::resourcePath(
                    QStringLiteral("textures"), QString::fromStdString(name), QStringLiteral("png"))));
                EXPECT_EQ(texture->texture()->format() == GL_R8, black);
                if (n->customMaterial && n->customMaterial->isRawShadow) {
                    EXPECT_TRUE(black);
                    shadows.insert(name);
                }
            }
    }
    // The models without a baked shadow (the JQ pedals) aside, four images.
    EXPECT_EQ(shadows.size(), 4u);

    // Drawn near and far, the alpha map and the whole image give the same pixels.
    const std::string name = "KavrinthShadow";
    const QImage image(
        Preferences::resourcePath(QStringLiteral("textures"), QString::fromStdString(name), QStringLiteral("png")));
    const auto whole = GpuTexture::fromImage(engine->device(), image, GL_RGBA8, true);
    const auto alpha = library.getTexture(name)->texture();
    ASSERT_TRUE(whole && alpha);
    EXPECT_EQ(alpha->format(), static_cast<GLenum>(GL_R8));
    EXPECT_EQ(alpha->mipLevels(), whole->mipLevels());
    for (int level = 0; level < whole->mipLevels(); ++level)
        EXPECT_EQ(alpha->read(0, level), whole->read(0, level)) << "level " << level;
    Material shadow;
    shadow.useBaseTexture = true;
    shadow.isRawShadow = true;
    for (const float distance : {0.45f, 1.5f, 6.0f}) {
        SCOPED_TRACE(distance);
        std::array<QImage, 2> drawn;
        for (const bool asAlpha : {false, true}) {
            auto texture = std::make_shared<Texture>(name, asAlpha ? alpha : whole);
            lookAt(0, 0.95f, distance);
            drawn[asAlpha] =
                draw({floor(), node("Shadow", shadow, {{TextureType::Diffuse, texture}}, {}, 0.001f)}, 320, 240);
        }
        ASSERT_FALSE(drawn[0].isNull());
        EXPECT_EQ(drawn[0], drawn[1]);
        // The shadow shows: the floor under its middle is darker than at the frame's corner.
        EXPECT_LT(drawn[0].pixelColor(160, 120).lightness() + 20, drawn[0].pixelColor(2, 2).lightness());
    }
}

TEST_F(PedalAssets, PartsRestOnTheirBodies)
{
    // A part placed at height y has its foot (its lowest point above the
    // skirt) on the top of the body its layouts put it on.
    struct Rest {
        const char* part;
        float placed;
        const char* top;
    } rests[] = {
        {"Halvorn_SquareButton", 2, "BigPedalTop"},
        {"HalvornKnob", 48.83f, "BigPedalTop"},
        {"Halvorn_GreenLamp", 1.5f, "BigPedalTop"},
        {"Halvorn_ButtonLamp", -1, "BigPedalTop"},
        {"Halvorn_Lamp", 1.5f, "BigPedalTop"},
        {"FootswitchNut", 46, "BigPedalTop"},
        {"RuvennaKnob", 46.852f, "BigPedalTop"},
        {"Ruvenna_ledButton", 46.6023f, "BigPedalTop"},
        {"Ruvenna_led", 46, "BigPedalTop"},
        {"ToggleNut", 46.8f, "BigPedalTop"},
        {"7AngleKnob2", 47.5f, "SmallPedalTop"},
        {"Nimbrel_Led", 0, "SmallPedalTop"},
        {"RuvennaKnob", 46.852f, "SmallPedalTop"},
        {"FootswitchNut", 46, "SmallPedalTop"},
        {"ToggleNut", 46.8f, "SmallPedalTop"},
        {"HalvornKnob", 42.9f, "Hathervane_body"},
        {"FootswitchNut", 40.394f, "Hathervane_body"},
        {"ToggleNut", 40.2693f, "Hathervane_body"},
        {"Nimbrel_Led", -7, "Hathervane_body"},
    };
    for (const auto& rest : rests) {
        const auto part = MeshLibrary::shared().getMesh(rest.part);
        const auto top = MeshLibrary::shared().getMesh(rest.top);
        ASSERT_TRUE(part && top && part->boundingBox() && top->boundingBox()) << rest.part;
        const float foot = rest.placed + part->boundingBox()->min.y + Skirt;
        EXPECT_NEAR(foot, top->boundingBox()->max.y, 1.2f) << rest.part << " on " << rest.top;
        // Never floating beyond its skirt.
        EXPECT_LE(rest.placed + part->boundingBox()->min.y, top->boundingBox()->max.y)
            << rest.part << " on " << rest.top;
    }
    // The button of the example: its foot about 47 mm up.
    EXPECT_NEAR(2 + MeshLibrary::shared().getMesh("Halvorn_SquareButton")->boundingBox()->min.y + Skirt, 47, 0.1);
    // The toggle's lever comes out of its nut.
    const auto lever = MeshLibrary::shared().getMesh("Toggle"), nut = MeshLibrary::shared().getMesh("ToggleNut");
    const float leverFoot = 49.05f + lever->boundingBox()->min.y;
    EXPECT_GT(leverFoot, 46.8f + nut->boundingBox()->min.y + Skirt);
    EXPECT_LT(leverFoot, 46.8f + nut->boundingBox()->max.y);
}

TEST_F(PedalAssets, TheSixteenBodiesSideBySide)
{
    // Four rows of four, 0.24 m apart across and 0.17 m from row to row.
    std::vector<ShapeObjectPtr> objects{floor()};
    auto placeOf = [](int i) { return glm::vec3(-0.36f + 0.24f * (i % 4), 0, -0.27f + 0.175f * (i / 4)); };
    for (const auto type : allCases<PedalType3D>)
        for (auto& part : body(type, placeOf(static_cast<int>(type))))
            objects.push_back(part);
    lookAt(-0.01f, 0.95f, 1.8f);
    const QImage shown = draw(objects, 1280, 900);
    ASSERT_FALSE(shown.isNull());
    EXPECT_TRUE(scene3d::saveScreen(shown, QStringLiteral("pedal-bodies")));

    // The Halvorn's top shows its blue: the hue of its colour, clearly saturated.
    const glm::vec3 halvorn = placeOf(static_cast<int>(P::Halvorn));
    const QColor top = shown.pixelColor(pixelOf(halvorn + glm::vec3(0.03f, 0.047f, -0.02f)));
    const QColor expected(0x40, 0x77, 0xB6);
    EXPECT_NEAR(top.hslHue(), expected.hslHue(), 14) << top.name().toStdString();
    EXPECT_GT(top.hslSaturation(), 60) << top.name().toStdString();
    EXPECT_GT(top.blue(), top.red() + 30) << top.name().toStdString();

    // A shadow darkens the floor just in front of its body; far from any body the floor stays light.
    const glm::vec3 nimbrel = placeOf(static_cast<int>(P::Nimbrel));
    const QColor shaded = shown.pixelColor(pixelOf(nimbrel + glm::vec3(0, 0, 0.0535f)));
    const QColor open = shown.pixelColor(pixelOf(nimbrel + glm::vec3(0.118f, 0, 0.07f)));
    EXPECT_LT(shaded.lightness() + 40, open.lightness())
        << shaded.name().toStdString() << " against " << open.name().toStdString();
}

TEST_F(PedalAssets, EveryPartWithItsFamilysLook)
{
    // One row per family, one column per kind that has a mesh in it.
    const P families[] = {P::Halvorn, P::Ruvenna, P::Cendral, P::Hathervane, P::Tobb, P::Osmuth};
    std::vector<ShapeObjectPtr> objects{floor()};
    constexpr float Scale = 0.0025f, Step = 0.075f;
    int row = 0;
    for (const auto type : families) {
        int column = 0;
        for (const auto kind : allCases<ControlType3D>) {
            const std::string mesh = getFileName(kind, type);
            if (mesh.empty())
                continue;
            const auto loaded = MeshLibrary::shared().getMesh(mesh);
            ASSERT_TRUE(loaded && loaded->boundingBox()) << mesh;
            // Standing on the floor: its lowest point at y 0.
            const glm::vec3 at(-0.3f + Step * static_cast<float>(column), -loaded->boundingBox()->min.y * Scale,
                               -0.2f + 0.085f * static_cast<float>(row));
            auto part = node(mesh, getMaterial(kind, type), getTextureList(kind, type), at, Scale);
            if (kind == K::altLabel)
                part->setAltLabelText("LABEL");
            objects.push_back(part);
            ++column;
        }
        ++row;
    }
    lookAt(0.02f, 0.8f, 1.35f);
    const QImage shown = draw(objects, 1280, 900);
    ASSERT_FALSE(shown.isNull());
    EXPECT_TRUE(scene3d::saveScreen(shown, QStringLiteral("pedal-parts")));
    // The parts stand out from the floor: the Halvorn knob's face is dark, the floor light.
    const auto knobBox = *MeshLibrary::shared().getMesh("HalvornKnob")->boundingBox();
    const QColor knob = shown.pixelColor(pixelOf({-0.3f, (knobBox.max.y - knobBox.min.y) * Scale, -0.2f + 0.004f}));
    const QColor open = shown.pixelColor(pixelOf({-0.34f, 0, -0.245f}));
    EXPECT_LT(knob.lightness() + 40, open.lightness())
        << knob.name().toStdString() << " / " << open.name().toStdString();
}
