// The pedals' generated meshes and images: every name the part kinds and
// body types give loads, the parts rest on their bodies, and pictures of the
// sixteen bodies and of every part.

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/ControlType3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/PedalType3D.h"

#include "Graph3D/Camera.h"
#include "Graph3D/EngineOutputView.h"
#include "Graph3D/GpuDevice.h"
#include "Graph3D/Graph3D.h"
#include "Graph3D/Mesh.h"
#include "Graph3D/Preferences.h"
#include "Graph3D/Scene.h"
#include "Graph3D/ShapeObject.h"
#include "Graph3D/Texture.h"

#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace G3D;
using K = ControlType3D;
using P = PedalType3D;

namespace {

// How far every part mesh reaches below its foot.
constexpr float Skirt = 1.5f;

// The widget application with the 3D library's shared 3.3 core contexts,
// reading the generated resources.
void ensureApplication()
{
    if (!QCoreApplication::instance()) {
        GpuDevice::prepareApplication();
        static int argc = 1;
        static char name[] = "screen_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    Preferences::resourceRoot = QStringLiteral(ORVEL_3D_RESOURCES_DIR);
}

bool saveScreen(const QImage& image, const QString& name)
{
    const QString folder = QStringLiteral(ORVEL_SCREEN_ARTIFACTS_DIR);
    return QDir().mkpath(folder) && image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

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

class PedalAssets : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        view = std::make_unique<EngineOutputView>();
        Graph3D::Config config;
        config.worldTextureFactory = [](const std::shared_ptr<GpuDevice>& device) {
            return Graph3D::buildEnvironmentTexture("Environment2.png", device, nullptr);
        };
        engine = Graph3D::create(view.get(), config);
        ASSERT_TRUE(engine) << "no OpenGL 3.3 device: the screen tests run on a display with GLX (Xvfb and Mesa)";
    }
    void TearDown() override
    {
        engine.reset();
        view.reset();
    }

    // Shows `objects` from `camera` at `width` x `height` and gives the frame.
    QImage draw(std::vector<ShapeObjectPtr> objects, int width, int height)
    {
        scene = engine->createScene();
        scene->cameras = {camera};
        scene->setCamera(0);
        LightSource light;
        light.setPosition({-1, 1, 1});
        light.setDirection({0.4f, 0.9f, 0.5f});
        scene->lightSources = {light};
        scene->objects = std::move(objects);
        scene->load();
        engine->setScene(scene);
        view->resize(width, height);
        QSignalSpy swapped(view.get(), &QOpenGLWidget::frameSwapped);
        engine->start();
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        if (swapped.isEmpty()) {
            EXPECT_TRUE(swapped.wait(20000));
        }
        return view->grabFramebuffer();
    }

    // A camera in front of the board and above it, tilted down by `tilt`, `distance` away from (0, 0, z).
    void lookAt(float z, float tilt, float distance)
    {
        camera = std::make_shared<Camera>();
        camera->setFov(24);
        camera->setRotation({tilt, 0, 0});
        // The camera's matrix turns the world, then moves it: the point (0, 0, z)
        // turned comes to (0, 0, −distance) before the eye.
        const float y = -z * std::sin(tilt), zt = z * std::cos(tilt);
        camera->setPosition({0, -y, -distance - zt});
    }

    // Where a world point shows in the frame (top row first).
    QPoint pixelOf(glm::vec3 world) const
    {
        const glm::vec4 p = camera->getProjection() * camera->matrix() * glm::vec4(world, 1);
        const double x = (p.x / (2 * p.w) + 0.5) * camera->screenSize().width();
        const double y = (p.y / (2 * p.w) + 0.5) * camera->screenSize().height();
        const double ratio = view->devicePixelRatioF();
        return QPoint(static_cast<int>(x / ratio), static_cast<int>((camera->screenSize().height() - y) / ratio));
    }

    static ShapeObjectPtr node(const std::string& mesh, const Material& material, const TextureList& textures,
                               glm::vec3 position, float scale)
    {
        auto shape = std::make_shared<ShapeObject>(mesh);
        shape->customMaterial = material;
        shape->textureList = textures;
        shape->setPosition(position);
        shape->setScale({scale, scale, scale});
        return shape;
    }

    // A light floor under everything, drawn as it is.
    static ShapeObjectPtr floor()
    {
        Material plain;
        plain.isLit = false;
        plain.color = {0.55f, 0.56f, 0.58f};
        return node("Shadow", plain, {}, {0, -0.0003f, 0}, 0.012f);
    }

    // One body as the pedal factory makes it: top, bottom and shadow, at `at` (metres).
    static std::vector<ShapeObjectPtr> body(P type, glm::vec3 at)
    {
        std::vector<ShapeObjectPtr> parts{node(getTopBodyFileName(type), getTopMaterial(type), getTopTextureList(type), at, 0.001f)};
        if (const auto bottom = getBottomBodyFileName(type))
            parts.push_back(node(*bottom, getBottomMaterial(type), getBottomTextureList(type), at, 0.001f));
        Material shadow;
        shadow.useBaseTexture = true;
        shadow.isRawShadow = true;
        parts.push_back(node("Shadow", shadow, getShadowTextureList(type), at + glm::vec3(0, 0.0001f, 0), 0.001f));
        return parts;
    }

    std::unique_ptr<EngineOutputView> view;
    std::unique_ptr<Graph3D> engine;
    std::shared_ptr<Scene> scene;
    std::shared_ptr<Camera> camera;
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
        {"Halvorn_SquareButton", 2, "BigPedalTop"},   {"HalvornKnob", 48.83f, "BigPedalTop"},
        {"Halvorn_GreenLamp", 1.5f, "BigPedalTop"},   {"Halvorn_ButtonLamp", -1, "BigPedalTop"},
        {"Halvorn_Lamp", 1.5f, "BigPedalTop"},        {"FootswitchNut", 46, "BigPedalTop"},
        {"RuvennaKnob", 46.852f, "BigPedalTop"},      {"Ruvenna_ledButton", 46.6023f, "BigPedalTop"},
        {"Ruvenna_led", 46, "BigPedalTop"},           {"ToggleNut", 46.8f, "BigPedalTop"},
        {"7AngleKnob2", 47.5f, "SmallPedalTop"},      {"Nimbrel_Led", 0, "SmallPedalTop"},
        {"RuvennaKnob", 46.852f, "SmallPedalTop"},    {"FootswitchNut", 46, "SmallPedalTop"},
        {"ToggleNut", 46.8f, "SmallPedalTop"},        {"HalvornKnob", 42.9f, "Hathervane_body"},
        {"FootswitchNut", 40.394f, "Hathervane_body"}, {"ToggleNut", 40.2693f, "Hathervane_body"},
        {"Nimbrel_Led", -7, "Hathervane_body"},
    };
    for (const auto& rest : rests) {
        const auto part = MeshLibrary::shared().getMesh(rest.part);
        const auto top = MeshLibrary::shared().getMesh(rest.top);
        ASSERT_TRUE(part && top && part->boundingBox() && top->boundingBox()) << rest.part;
        const float foot = rest.placed + part->boundingBox()->min.y + Skirt;
        EXPECT_NEAR(foot, top->boundingBox()->max.y, 1.2f) << rest.part << " on " << rest.top;
        // Never floating beyond its skirt.
        EXPECT_LE(rest.placed + part->boundingBox()->min.y, top->boundingBox()->max.y) << rest.part << " on " << rest.top;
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
    EXPECT_TRUE(saveScreen(shown, QStringLiteral("pedal-bodies")));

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
    EXPECT_TRUE(saveScreen(shown, QStringLiteral("pedal-parts")));
    // The parts stand out from the floor: the Halvorn knob's face is dark, the floor light.
    const auto knobBox = *MeshLibrary::shared().getMesh("HalvornKnob")->boundingBox();
    const QColor knob = shown.pixelColor(pixelOf({-0.3f, (knobBox.max.y - knobBox.min.y) * Scale, -0.2f + 0.004f}));
    const QColor open = shown.pixelColor(pixelOf({-0.34f, 0, -0.245f}));
    EXPECT_LT(knob.lightness() + 40, open.lightness()) << knob.name().toStdString() << " / " << open.name().toStdString();
}
