#pragma once

// A fixture that draws 3D scenes of the pedals' generated meshes and images
// into an engine view on the virtual display, and the helpers around it.

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/PedalBoard/PositionSettings3D.h"

#include "Graph3D/Camera.h"
#include "Graph3D/EngineOutputView.h"
#include "Graph3D/GpuDevice.h"
#include "Graph3D/Graph3D.h"
#include "Graph3D/Preferences.h"
#include "Graph3D/Scene.h"
#include "Graph3D/ShapeObject.h"

#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace scene3d {

// The widget application with the 3D library's shared 3.3 core contexts,
// reading the generated resources.
inline void ensureApplication()
{
    if (!QCoreApplication::instance()) {
        G3D::GpuDevice::prepareApplication();
        static int argc = 1;
        static char name[] = "screen_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    G3D::Preferences::resourceRoot = QStringLiteral(ORVEL_3D_RESOURCES_DIR);
}

inline bool saveScreen(const QImage& image, const QString& name)
{
    const QString folder = QStringLiteral(ORVEL_SCREEN_ARTIFACTS_DIR);
    return QDir().mkpath(folder) && image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The environment map the board uses.
inline G3D::GpuTexturePtr environment(const std::shared_ptr<G3D::GpuDevice>& device)
{
    return G3D::Graph3D::buildEnvironmentTexture("Environment2.png", device, nullptr);
}

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        view = std::make_unique<G3D::EngineOutputView>();
        G3D::Graph3D::Config config;
        config.worldTextureFactory = environment;
        engine = G3D::Graph3D::create(view.get(), config);
        ASSERT_TRUE(engine) << "no OpenGL 3.3 device: the screen tests run on a display with GLX (Xvfb and Mesa)";
    }
    void TearDown() override
    {
        engine.reset();
        view.reset();
    }

    // Shows `objects` from `camera` at `width` x `height` and gives the frame.
    QImage draw(std::vector<G3D::ShapeObjectPtr> objects, int width, int height)
    {
        scene = engine->createScene();
        scene->cameras = {camera};
        scene->setCamera(0);
        if (!customLight) {
            G3D::LightSource light;
            light.setPosition({-1, 1, 1});
            light.setDirection({0.4f, 0.9f, 0.5f});
            scene->lightSources = {light};
        } else {
            scene->lightSources = {*customLight};
        }
        scene->objects = std::move(objects);
        scene->load();
        engine->setScene(scene);
        view->resize(width, height);
        QSignalSpy shownFrames(view.get(), &G3D::EngineOutputView::frameShown);
        engine->start();
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        if (shownFrames.isEmpty()) {
            EXPECT_TRUE(shownFrames.wait(20000));
        }
        return view->grabFrame();
    }

    // A camera in front of the board and above it, tilted down by `tilt`, `distance` away from (0, 0, z).
    void lookAt(float z, float tilt, float distance)
    {
        camera = std::make_shared<G3D::Camera>();
        camera->setFov(24);
        camera->setRotation({tilt, 0, 0});
        // The camera's matrix turns the world, then moves it: the point (0, 0, z)
        // turned comes to (0, 0, −distance) before the eye.
        const float y = -z * std::sin(tilt), zt = z * std::cos(tilt);
        camera->setPosition({0, -y, -distance - zt});
    }

    // The board's camera at `position`, and its light.
    void frameAsTheBoard(glm::vec3 position)
    {
        camera = std::make_shared<G3D::Camera>();
        camera->setRotation({1.5f, 0, 0});
        camera->setPosition(position);
        const LightSettings lights;
        G3D::LightSource light;
        light.setPosition(lights.lightPos);
        light.setDirection(lights.lightDirection);
        customLight = light;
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

    static G3D::ShapeObjectPtr node(const std::string& mesh, const G3D::Material& material,
                                    const std::map<G3D::TextureType, G3D::TexturePtr>& textures, glm::vec3 position,
                                    float scale)
    {
        auto shape = std::make_shared<G3D::ShapeObject>(mesh);
        shape->customMaterial = material;
        shape->textureList = textures;
        shape->setPosition(position);
        shape->setScale({scale, scale, scale});
        return shape;
    }

    // A light floor under everything, drawn as it is.
    static G3D::ShapeObjectPtr floor()
    {
        G3D::Material plain;
        plain.isLit = false;
        plain.color = {0.55f, 0.56f, 0.58f};
        return node("Shadow", plain, {}, {0, -0.0003f, 0}, 0.012f);
    }

    std::unique_ptr<G3D::EngineOutputView> view;
    std::unique_ptr<G3D::Graph3D> engine;
    std::shared_ptr<G3D::Scene> scene;
    std::shared_ptr<G3D::Camera> camera;
    std::optional<G3D::LightSource> customLight;
};

} // namespace scene3d
