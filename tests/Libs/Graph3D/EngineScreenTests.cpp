// The engine on screen: frames drawn only after a commit, a size change or
// creation, once started; what makes creation fail; and what a frame shows.

#include "GLTestSupport.h"

#include "Graph3D/Camera.h"
#include "Graph3D/EngineInternal.h"
#include "Graph3D/FrameChanges.h"
#include "Graph3D/RenderPipelineState.h"
#include "Graph3D/Scene.h"
#include "Graph3D/ShapeObject.h"

#include <QColor>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>
#include <limits>
#include <vector>

using namespace G3D;

namespace {

constexpr int Width = 320;
constexpr int Height = 240;

// A window holding the view and, beside it, a sibling that can repaint on its own.
class Window : public QWidget {
public:
    Window()
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        view = new EngineOutputView(this);
        view->setMinimumSize(1, 1);
        sibling = new QWidget(this);
        sibling->setFixedHeight(20);
        sibling->setAutoFillBackground(true);
        layout->addWidget(view, 1);
        layout->addWidget(sibling);
        resize(Width, Height + 20);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        ++pressesSeen;
        event->accept();
    }

    EngineOutputView* view;
    QWidget* sibling;
    int pressesSeen = 0;
};

// The regions a widget was painted over.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
    QRegion painted;
};

int encoded(double linear) { return static_cast<int>(std::lround(std::pow(linear, 1 / 2.2) * 255)); }

bool near(QColor actual, QColor expected, int tolerance = 3)
{
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

std::string describe(QColor colour)
{
    return std::to_string(colour.red()) + "," + std::to_string(colour.green()) + "," + std::to_string(colour.blue());
}

class Engine : public ::testing::Test {
protected:
    void SetUp() override
    {
        graph3dtest::ensureApplication();
        window = std::make_unique<Window>();
        engine = Graph3D::create(window->view);
        ASSERT_TRUE(engine);
    }
    void TearDown() override
    {
        engine.reset();
        window.reset();
    }

    // Shows the window and waits until the view has been composed once.
    void show()
    {
        QSignalSpy shownFrames(window->view, &G3D::EngineOutputView::frameShown);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        if (shownFrames.isEmpty()) {
            ASSERT_TRUE(shownFrames.wait(10000));
        }
    }

    // Runs `change`, then waits for the view's next composed frame.
    void paintAfter(const std::function<void()>& change)
    {
        QSignalSpy shownFrames(window->view, &G3D::EngineOutputView::frameShown);
        change();
        ASSERT_TRUE(shownFrames.wait(10000));
    }

    // The scene of the picture: an emitting cube left, a lit sphere right and a label below.
    void buildScene()
    {
        scene = engine->createScene();
        camera = std::make_shared<Camera>();
        camera->setPosition({0, 0, -8});
        scene->cameras = {camera};
        scene->setCamera(0);
        LightSource light;
        light.setDirection({1, 0.3f, 0.4f});
        scene->lightSources = {light};

        cube = std::make_shared<ShapeObject>("cube");
        cube->setPosition({-0.9f, 0.2f, 0});
        cube->setRotation({0.4f, 0.6f, 0});
        Material glowing;
        glowing.isLit = false;
        glowing.color = {0, 0, 0};
        glowing.isEmit = true;
        glowing.emissionColor = Emission;
        cube->customMaterial = glowing;

        sphere = std::make_shared<ShapeObject>("sphere");
        sphere->setPosition({0.9f, 0.2f, 0});
        sphere->setScale({0.6f, 0.6f, 0.6f});
        Material lit;
        lit.color = {0.6f, 0.6f, 0.6f};
        lit.roughness = 0.5f;
        sphere->customMaterial = lit;

        label = std::make_shared<ShapeObject>(ShapeObject::AltLabelModel);
        label->setPosition({0, -1.6f, 0.5f});
        label->setRotation({1.5707964f, 0, 0});
        label->setScale({0.1f, 0.1f, 0.1f});
        label->setAltLabelText("ORVEL 3D");
        Material plain;
        plain.isLit = false;
        plain.useBaseTexture = true;
        label->customMaterial = plain;

        scene->objects = {cube, sphere, label};
    }

    // Where a world point shows in the view's image (top row first).
    QPoint pixelOf(glm::vec3 world) const
    {
        const glm::vec4 p = camera->getProjection() * camera->matrix() * glm::vec4(world, 1);
        const double x = (p.x / (2 * p.w) + 0.5) * camera->screenSize().width();
        const double y = (p.y / (2 * p.w) + 0.5) * camera->screenSize().height();
        const double ratio = window->view->devicePixelRatioF();
        return QPoint(static_cast<int>(x / ratio), static_cast<int>((camera->screenSize().height() - y) / ratio));
    }

    QImage picture() { return window->view->grabFrame(); }

    static constexpr Float3 Emission{0.2f, 0.5f, 0.8f};
    std::unique_ptr<Window> window;
    std::unique_ptr<Graph3D> engine;
    std::shared_ptr<Scene> scene;
    std::shared_ptr<Camera> camera;
    ShapeObjectPtr cube, sphere, label;
};

} // namespace

TEST_F(Engine, AFrameShowsTheSceneOverTheClearColour)
{
    buildScene();
    engine->setScene(scene);
    engine->start();
    show();
    ASSERT_EQ(engine->framesDrawn(), 1);
    const QImage shown = picture();
    graph3dtest::saveScreen(shown, QStringLiteral("graph3d-scene"));

    const QColor clear(encoded(0.0055), encoded(0.0059), encoded(0.0063));
    for (const QPoint corner : {QPoint(2, 2), QPoint(Width - 3, 2), QPoint(2, Height - 3)})
        EXPECT_TRUE(near(shown.pixelColor(corner), clear)) << describe(shown.pixelColor(corner));

    // The frame draws straight into the view: none of the engine's own
    // targets is drawn into or sampled, so none has taken storage.
    const GpuTexturePtr targets[] = {engine->baseTextures()[0],    engine->baseTextures()[1],
                                     engine->depthTexture(),       engine->hardShadowTexture(),
                                     engine->depthSquareTexture(), engine->depthAllTexture(),
                                     engine->depthPedalTexture(),  engine->hBlurTexture(),
                                     engine->vBlurTexture(),       engine->downscaleTexture()};
    for (std::size_t i = 0; i < std::size(targets); ++i) {
        ASSERT_TRUE(targets[i]) << i;
        EXPECT_FALSE(targets[i]->hasStorage()) << i;
    }

    const QColor emitted(encoded(Emission.x), encoded(Emission.y), encoded(Emission.z));
    const QColor centre = shown.pixelColor(pixelOf({-0.9f, 0.2f, 0}));
    EXPECT_TRUE(near(centre, emitted)) << describe(centre) << " against " << describe(emitted);

    // The light comes from +x: the sphere's right flank is the brighter.
    const QColor towards = shown.pixelColor(pixelOf({0.9f + 0.35f, 0.2f, -0.3f}));
    const QColor away = shown.pixelColor(pixelOf({0.9f - 0.35f, 0.2f, -0.3f}));
    EXPECT_GT(towards.lightness(), away.lightness() + 20) << describe(towards) << " / " << describe(away);
}

TEST_F(Engine, AFramesNewProgramsAreMadeWithoutASwitchAndOutliveItsView)
{
    // Flags no other scene of these tests draws with, so the first frame makes the program.
    Material fresh;
    fresh.isLit = false;
    fresh.useMetalicTexture = true;
    fresh.useShadowMap = true;
    fresh.color = {0.2f, 0.5f, 0.8f};
    const QColor drawn(encoded(0.2), encoded(0.5), encoded(0.8));
    const auto showCube = [&] {
        scene = engine->createScene();
        camera = std::make_shared<Camera>();
        camera->setPosition({0, 0, -8});
        scene->cameras = {camera};
        scene->setCamera(0);
        cube = std::make_shared<ShapeObject>("cube");
        cube->customMaterial = fresh;
        scene->objects = {cube};
        engine->setScene(scene);
        engine->start();
        show();
    };
    const int variants = RenderPipelineStateLibrary::variantsBuilt();
    const int switches = GpuDevice::switchesFromGroupContexts();
    showCube();
    ASSERT_EQ(engine->framesDrawn(), 1);
    ASSERT_GT(RenderPipelineStateLibrary::variantsBuilt(), variants);
    // Made without a switch of context in the middle of the frame.
    EXPECT_EQ(GpuDevice::switchesFromGroupContexts(), switches);
    EXPECT_TRUE(near(picture().pixelColor(pixelOf({0, 0, 0})), drawn));

    // That view and its engine gone, another draws with the same program.
    engine.reset();
    window = std::make_unique<Window>();
    engine = Graph3D::create(window->view);
    ASSERT_TRUE(engine);
    const int made = RenderPipelineStateLibrary::variantsBuilt();
    showCube();
    ASSERT_EQ(engine->framesDrawn(), 1);
    EXPECT_EQ(RenderPipelineStateLibrary::variantsBuilt(), made);
    const QColor centre = picture().pixelColor(pixelOf({0, 0, 0}));
    EXPECT_TRUE(near(centre, drawn)) << describe(centre) << " against " << describe(drawn);
}

TEST_F(Engine, CommitsAreMergedDrawWhatChangedAndOtherPaintsDrawNothing)
{
    buildScene();
    engine->setScene(scene);
    engine->start();
    show();
    ASSERT_EQ(engine->framesDrawn(), 1);
    const QRect whole(QPoint(), engine->screenSize().toSize());
    EXPECT_EQ(engine->lastDrawnRegion(), whole);
    const QImage first = picture();
    // What the view paints is the frame the engine keeps.
    EXPECT_EQ(window->view->grab().toImage().convertToFormat(QImage::Format_RGB32), first);

    // The cube turned, committed twice: one frame, over the cube's pixels
    // alone, the picture a whole redraw gives; the view repaints those
    // pixels alone, and shows that picture.
    PaintRecorder paints(window->view);
    paintAfter([&] {
        cube->setRotation({0.4f, 1.1f, 0});
        engine->commit();
        engine->commit();
    });
    EXPECT_EQ(engine->framesDrawn(), 2);
    const QRect drawn = engine->lastDrawnRegion();
    const QRect drawnFromTop(drawn.x(), whole.height() - drawn.y() - drawn.height(), drawn.width(), drawn.height());
    const qreal ratio = window->view->devicePixelRatioF();
    EXPECT_EQ(paints.painted,
              QRegion(QRectF(QPointF(drawnFromTop.topLeft()) / ratio, QSizeF(drawn.size()) / ratio).toAlignedRect()));
    const QRect cubeBox = FrameChanges::coverage(*cube, *camera, whole.size()).rect;
    EXPECT_TRUE(drawn.contains(cubeBox)) << drawn.x() << ", " << drawn.y() << " " << drawn.width() << " x "
                                         << drawn.height();
    EXPECT_FALSE(drawn.intersects(FrameChanges::coverage(*sphere, *camera, whole.size()).rect));
    const QImage turned = picture();
    EXPECT_NE(turned, first);
    EXPECT_EQ(window->view->grab().toImage().convertToFormat(QImage::Format_RGB32), turned);
    paintAfter([&] { engine->redrawAll(); });
    EXPECT_EQ(engine->framesDrawn(), 3);
    EXPECT_EQ(engine->lastDrawnRegion(), whole);
    EXPECT_EQ(picture(), turned);
    // Turned back, the picture is the first again.
    paintAfter([&] {
        cube->setRotation({0.4f, 0.6f, 0});
        engine->commit();
    });
    EXPECT_EQ(picture(), first);
    const int frames = engine->framesDrawn();

    // A commit after which nothing looks different asks for no paint.
    engine->commit();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(engine->isUpdatePended());
    // A paint nobody committed to, a sibling's repaint, hiding and showing: no frame, the picture stays.
    paintAfter([&] { window->view->update(); });
    window->sibling->repaint();
    window->hide();
    show();
    EXPECT_EQ(engine->framesDrawn(), frames);
    EXPECT_EQ(picture(), first);
    EXPECT_FALSE(engine->isUpdatePended());
}

// A frame at rest is drawn with four samples (the cube's edge blends into the
// clear colour), a moving one whole with one (no pixel blends). The 4-sample
// framebuffer is made for a frame at rest and let go once no frame has needed
// it for a while; each frame, whole or of a region, in a framebuffer kept or
// made again, shows what a whole redraw at rest shows.
TEST_F(Engine, FramesAtRestAreDrawnWithFourSamplesInAFramebufferLetGoAtRest)
{
    buildScene();
    engine->setScene(scene);
    engine->start();
    show();
    ASSERT_EQ(engine->framesDrawn(), 1);
    const QRect whole(QPoint(), engine->screenSize().toSize());
    const QRect box = FrameChanges::coverage(*cube, *camera, whole.size()).rect;
    const QRect boxFromTop(box.x(), whole.height() - box.y() - box.height(), box.width(), box.height());
    const QColor clear(encoded(0.0055), encoded(0.0059), encoded(0.0063));
    const QColor emitted(encoded(Emission.x), encoded(Emission.y), encoded(Emission.z));
    const auto blended = [&](const QImage& image) {
        int count = 0;
        const QRect inside = boxFromTop.intersected(image.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const QColor colour = image.pixelColor(x, y);
                count += !near(colour, clear, 6) && !near(colour, emitted, 6);
            }
        return count;
    };
    const auto letGo = [&] {
        return QTest::qWaitFor([&] { return !engine->holdsMultisampleFramebuffer(); },
                               10 * static_cast<int>(Graph3D::MultisampleKeptAtRest.count()));
    };
    const QImage first = picture();
    EXPECT_GT(blended(first), 10);
    EXPECT_TRUE(engine->holdsMultisampleFramebuffer());
    ASSERT_TRUE(letGo());

    // A region at rest, in a framebuffer made again, then in the one kept.
    paintAfter([&] {
        cube->setRotation({0.4f, 1.1f, 0});
        engine->commit();
    });
    ASSERT_NE(engine->lastDrawnRegion(), whole);
    EXPECT_TRUE(engine->holdsMultisampleFramebuffer());
    const QImage turned = picture();
    EXPECT_GT(blended(turned), 10);
    paintAfter([&] { engine->redrawAll(); });
    EXPECT_EQ(picture(), turned);
    ASSERT_TRUE(letGo());

    // Moving: whole, with one sample, and no 4-sample framebuffer made.
    engine->setMoving(true);
    paintAfter([&] {
        cube->setRotation({0.4f, 0.6f, 0});
        engine->commit();
    });
    EXPECT_EQ(engine->lastDrawnRegion(), whole);
    EXPECT_EQ(blended(picture()), 0);
    EXPECT_FALSE(engine->holdsMultisampleFramebuffer());
    // At rest again: whole, with four, the first picture.
    paintAfter([&] { engine->setMoving(false); });
    EXPECT_EQ(engine->lastDrawnRegion(), whole);
    EXPECT_EQ(picture(), first);
}

// A commit that names a node looks at it and the nodes below it alone: what
// changed there draws over its pixels as a whole redraw would, and so does
// the change back; a change elsewhere waits for a commit of everything, and
// a node out of the scene asks for no paint.
TEST_F(Engine, ACommitOfANodeLooksAtItAndTheNodesBelowItAlone)
{
    buildScene();
    auto moon = std::make_shared<ShapeObject>("sphere");
    moon->setPosition({-0.9f, -0.9f, 0});
    moon->setScale({0.25f, 0.25f, 0.25f});
    moon->customMaterial = sphere->customMaterial;
    cube->addChild(moon);
    engine->setScene(scene);
    engine->start();
    show();
    const QImage first = picture();
    const QSize whole = engine->screenSize().toSize();
    Material red = *sphere->customMaterial;
    red.color = {0.9f, 0.1f, 0.1f};

    // There, back and there again, each frame over the moon alone.
    std::vector<QImage> pictures;
    for (const bool back : {false, true, false}) {
        SCOPED_TRACE(pictures.size());
        paintAfter([&] {
            moon->customMaterial = back ? sphere->customMaterial : red;
            engine->commit(*cube);
        });
        const QRect drawn = engine->lastDrawnRegion();
        EXPECT_TRUE(drawn.contains(FrameChanges::coverage(*moon, *camera, whole).rect));
        EXPECT_FALSE(drawn.intersects(FrameChanges::coverage(*sphere, *camera, whole).rect));
        pictures.push_back(picture());
    }
    EXPECT_NE(pictures[0], first);
    EXPECT_EQ(pictures[1], first);
    EXPECT_EQ(pictures[2], pictures[0]);
    paintAfter([&] { engine->redrawAll(); });
    EXPECT_EQ(picture(), pictures[2]);

    // The sphere changed, the cube named: nothing to draw until all are looked at.
    const int frames = engine->framesDrawn();
    sphere->customMaterial = red;
    for (const auto& named : {cube, std::make_shared<ShapeObject>("cube")}) {
        engine->commit(*named);
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(engine->isUpdatePended());
    }
    EXPECT_EQ(engine->framesDrawn(), frames);
    paintAfter([&] { engine->commit(); });
    EXPECT_TRUE(engine->lastDrawnRegion().contains(FrameChanges::coverage(*sphere, *camera, whole).rect));
    const QImage reddened = picture();
    EXPECT_NE(reddened, first);
    paintAfter([&] { engine->redrawAll(); });
    EXPECT_EQ(picture(), reddened);
}

// Changes out of sight draw nothing and are taken as drawn; the node brought
// into sight then draws where it is, as a whole redraw would.
TEST_F(Engine, ANodeChangedOutOfSightDrawsNothingAndShowsRightOnceInSight)
{
    buildScene();
    auto comet = std::make_shared<ShapeObject>("cube");
    comet->setPosition({-30, 0, 0});
    comet->setScale({0.3f, 0.3f, 0.3f});
    comet->customMaterial = sphere->customMaterial;
    scene->objects.push_back(comet);
    engine->setScene(scene);
    engine->start();
    show();
    const QSize whole = engine->screenSize().toSize();
    ASSERT_TRUE(FrameChanges::coverage(*comet, *camera, whole).isEmpty());
    const int frames = engine->framesDrawn();
    for (const float red : {0.9f, 0.1f, 0.9f}) {
        comet->customMaterial->color = {red, 0.1f, 0.1f};
        comet->setRotation({red, 0, 0});
        engine->commit(*comet);
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(engine->isUpdatePended());
    }
    EXPECT_EQ(engine->framesDrawn(), frames);
    paintAfter([&] {
        comet->setPosition({0, -1, 0});
        engine->commit(*comet);
    });
    EXPECT_TRUE(engine->lastDrawnRegion().contains(FrameChanges::coverage(*comet, *camera, whole).rect));
    const QImage arrived = picture();
    paintAfter([&] { engine->redrawAll(); });
    EXPECT_EQ(picture(), arrived);
}

// A node named in its commit that moves away, hides or shows again draws the
// pixels it left and those it takes, the unchanged nodes there drawn again
// from the boxes kept of the frame: each picture is the one a whole redraw
// gives. The same commit again, nothing changed since, draws nothing.
TEST_F(Engine, ANamedNodeMovedOrHiddenRedrawsWhereItWasAndWhereItIs)
{
    buildScene();
    // A small moon in front of the sphere, below the cube in the tree.
    auto moon = std::make_shared<ShapeObject>("cube");
    moon->setPosition({0.9f, 0.2f, -0.8f});
    moon->setScale({0.2f, 0.2f, 0.2f});
    Material red = *sphere->customMaterial;
    red.color = {0.9f, 0.1f, 0.1f};
    moon->customMaterial = red;
    cube->addChild(moon);
    engine->setScene(scene);
    engine->start();
    show();
    const QSize whole = engine->screenSize().toSize();
    const auto boxOf = [&] { return FrameChanges::coverage(*moon, *camera, whole).rect; };
    const MeshPtr mesh = moon->mesh;
    ASSERT_TRUE(mesh);
    ASSERT_TRUE(boxOf().intersects(FrameChanges::coverage(*sphere, *camera, whole).rect));

    struct Case {
        const char* what;
        std::function<void()> change;
        const ShapeObject& named;
        bool draws;
    };
    const Case cases[] = {
        {"moved off the sphere to the top left",
         [&] {
             moon->setPosition({-1.5f, 1.2f, -0.8f});
         },
         *moon, true},
        {"moved back in front of the sphere",
         [&] {
             moon->setPosition({0.9f, 0.2f, -0.8f});
         },
         *cube, true},
        {"hidden", [&] { moon->mesh = nullptr; }, *moon, true},
        {"moved while hidden",
         [&] {
             moon->setPosition({-1.5f, -1.2f, -0.8f});
         },
         *cube, false},
        {"shown where it went", [&] { moon->mesh = mesh; }, *moon, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect before = boxOf();
        int frames = engine->framesDrawn();
        if (c.draws) {
            paintAfter([&] {
                c.change();
                engine->commit(c.named);
            });
            EXPECT_EQ(engine->framesDrawn(), ++frames);
            const QRect drawn = engine->lastDrawnRegion();
            // Where it was and where it is (none while hidden).
            for (const QRect& box : {before, boxOf()})
                EXPECT_TRUE(box.isEmpty() || drawn.contains(box)) << box.x() << ", " << box.y();
            EXPECT_NE(drawn, QRect(QPoint(), whole));
        } else {
            c.change();
        }
        const QImage changed = picture();
        // Nothing (more) to draw.
        engine->commit(c.named);
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(engine->isUpdatePended());
        EXPECT_EQ(engine->framesDrawn(), frames);
        paintAfter([&] { engine->redrawAll(); });
        EXPECT_EQ(picture(), changed);
    }
}

TEST_F(Engine, ASizeChangeDrawsAtTheNewSizeWithNewTextures)
{
    struct Case {
        const char* name;
        bool withScene;
    };
    for (const Case c : {Case{"scene", true}, Case{"no scene", false}}) {
        if (!c.withScene) {
            engine.reset();
            window = std::make_unique<Window>();
            engine = Graph3D::create(window->view);
            ASSERT_TRUE(engine);
        } else {
            buildScene();
            engine->setScene(scene);
        }
        engine->start();
        show();
        const int before = engine->framesDrawn();
        const auto oldDepth = engine->depthTexture();
        const qreal ratio = window->view->devicePixelRatioF();
        paintAfter([&] { window->resize(400, 300 + 20); });
        EXPECT_EQ(engine->framesDrawn(), before + 1) << c.name;
        EXPECT_EQ(engine->screenSize(), QSizeF(400, 300) * ratio) << c.name;
        ASSERT_TRUE(engine->hasBaseTextures()) << c.name;
        EXPECT_NE(engine->depthTexture(), oldDepth) << c.name;
        EXPECT_EQ(engine->depthTexture()->width(), static_cast<int>(400 * ratio)) << c.name;
        ASSERT_EQ(engine->baseTextures().size(), 2u);
        EXPECT_EQ(engine->baseTextures()[0]->samples(), 4);
        EXPECT_EQ(engine->hardShadowTexture()->width(), 1024);
        EXPECT_EQ(engine->downscaleTexture()->width(), 512);
        if (c.withScene) {
            EXPECT_EQ(camera->screenSize(), engine->screenSize());
        }
    }
}

TEST_F(Engine, NothingIsDrawnBeforeStartOrForASceneAlone)
{
    show();
    paintAfter([&] { window->view->update(); });
    EXPECT_EQ(engine->framesDrawn(), 0);
    EXPECT_TRUE(engine->isUpdatePended());

    paintAfter([&] { engine->start(); });
    EXPECT_EQ(engine->framesDrawn(), 1);

    buildScene();
    paintAfter([&] {
        engine->setScene(scene);
        window->view->update();
    });
    EXPECT_EQ(engine->framesDrawn(), 1);
    EXPECT_EQ(engine->getCurrentScene(), scene);
    EXPECT_EQ(scene->worldTexture(), engine->defaultWorldTexture());

    // Started again: still one engine that draws on commit.
    paintAfter([&] { engine->start(); });
    EXPECT_EQ(engine->framesDrawn(), 1);
    paintAfter([&] { engine->commit(); });
    EXPECT_EQ(engine->framesDrawn(), 2);
    EXPECT_TRUE(engine->isStarted());
}

TEST_F(Engine, WithoutACameraAFrameDrawsNothingUntilACameraIsSet)
{
    buildScene();
    scene->currentCamera = nullptr;
    engine->setScene(scene);
    engine->start();
    testing::internal::CaptureStdout();
    show();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Camera not set\n"), std::string::npos) << printed;
    const QImage empty = picture();
    const QColor clear(encoded(0.0055), encoded(0.0059), encoded(0.0063));
    EXPECT_TRUE(near(empty.pixelColor(Width / 2, Height / 2), clear));

    scene->setCamera(0);
    // The camera learns the drawable's size from the engine's next size change; here it is given.
    camera->setScreenSize(engine->screenSize());
    paintAfter([&] { engine->commit(); });
    const QImage drawn = picture();
    const QColor emitted(encoded(Emission.x), encoded(Emission.y), encoded(Emission.z));
    EXPECT_TRUE(near(drawn.pixelColor(pixelOf({-0.9f, 0.2f, 0})), emitted));
}

TEST_F(Engine, AZeroOrBrokenSizeDrawsNothingAndDoesNotStop)
{
    engine->start();
    show();
    const int before = engine->framesDrawn();
    for (const QSizeF broken : {QSizeF(0, 0), QSizeF(std::numeric_limits<double>::quiet_NaN(), 10),
                                QSizeF(std::numeric_limits<double>::infinity(), 100), QSizeF(-5, 10)}) {
        engine->drawableSizeWillChange(broken);
        EXPECT_FALSE(engine->hasBaseTextures());
        EXPECT_TRUE(engine->baseTextures().empty());
        paintAfter([&] { window->view->update(); });
        EXPECT_EQ(engine->framesDrawn(), before);
    }
    // The next real size change draws again.
    paintAfter([&] { window->resize(300, 200 + 20); });
    EXPECT_TRUE(engine->hasBaseTextures());
    EXPECT_EQ(engine->framesDrawn(), before + 1);
}

TEST_F(Engine, APressGoesToTheParentAndTheViewKnowsItsEngine)
{
    EXPECT_EQ(window->view->engine(), engine.get());
    show();
    QTest::mousePress(window->view, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(window->pressesSeen, 1);
    QTest::mouseRelease(window->view, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(window->pressesSeen, 1);
    engine.reset();
    EXPECT_EQ(window->view->engine(), nullptr);
}

TEST(EngineCreation, FailsWithoutADeviceOrAnEnvironmentMap)
{
    graph3dtest::ensureApplication();
    EngineOutputView view;

    Graph3D::Config noDevice;
    noDevice.deviceFactory = [](std::string* error) {
        *error = "OpenGL 3.3 core is not offered";
        return std::shared_ptr<GpuDevice>();
    };
    testing::internal::CaptureStdout();
    EXPECT_FALSE(Graph3D::create(&view, noDevice));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR::CREATE::DEVICE::__::OpenGL 3.3 core is not offered\n");
    EXPECT_EQ(EngineInternal::EngineEnv(), nullptr);

    QTemporaryDir empty;
    Preferences::resourceRoot = empty.path();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(Graph3D::create(&view));
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(
        printed.rfind("Could not load irradiance map from asset catalog: The file loft_pmrem.png does not exist", 0),
        0u)
        << printed;
    EXPECT_EQ(EngineInternal::EngineEnv(), nullptr);
    EXPECT_EQ(view.engine(), nullptr);

    QDir(empty.path()).mkpath("textures");
    QImage square(16, 16, QImage::Format_RGBA8888);
    square.fill(Qt::white);
    ASSERT_TRUE(square.save(empty.path() + "/textures/loft_pmrem.png"));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(Graph3D::create(&view));
    printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "Could not load irradiance map from asset catalog: The image loft_pmrem.png is 16 x 16, not "
                       "six square faces stacked downwards.\n");

    // A factory's map needs no file.
    Graph3D::Config withFactory;
    int calls = 0;
    withFactory.worldTextureFactory = [&calls](const std::shared_ptr<GpuDevice>& device) {
        ++calls;
        std::array<QImage, 6> faces;
        for (auto& face : faces) {
            face = QImage(4, 4, QImage::Format_RGBA8888);
            face.fill(Qt::darkGray);
        }
        return GpuTexture::cube(device, faces, Preferences::MainPixelFormat, false);
    };
    auto engine = Graph3D::create(&view, withFactory);
    ASSERT_TRUE(engine);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(engine->defaultWorldTexture()->kind(), GpuTexture::Kind::Cube);
    EXPECT_EQ(engine->defaultWorldTexture()->width(), 4);
    Preferences::resourceRoot = graph3dtest::testResources();
}

TEST(EngineCreation, TheGeneratedEnvironmentIsAMipmappedCube)
{
    graph3dtest::ensureApplication();
    EngineOutputView view;
    auto engine = Graph3D::create(&view);
    ASSERT_TRUE(engine);
    const auto& world = engine->defaultWorldTexture();
    ASSERT_TRUE(world);
    EXPECT_EQ(world->kind(), GpuTexture::Kind::Cube);
    EXPECT_EQ(world->width(), 64);
    EXPECT_EQ(world->mipLevels(), 7);
    // Light above, a dark floor below.
    EXPECT_GT(world->read(2).pixelColor(32, 32).lightness(), world->read(3).pixelColor(32, 32).lightness() + 50);
}

// Run a second time with QT_SCALE_FACTOR=2: the engine's size is in pixels.
TEST(EngineScale, TheScreenSizeIsInPixels)
{
    graph3dtest::ensureApplication();
    Window window;
    auto engine = Graph3D::create(window.view);
    ASSERT_TRUE(engine);
    engine->start();
    QSignalSpy shownFrames(window.view, &G3D::EngineOutputView::frameShown);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    if (shownFrames.isEmpty()) {
        ASSERT_TRUE(shownFrames.wait(10000));
    }
    const qreal ratio = window.view->devicePixelRatioF();
    if (qgetenv("QT_SCALE_FACTOR") == "2") {
        EXPECT_EQ(ratio, 2.0);
    }
    EXPECT_EQ(engine->screenSize(), QSizeF(window.view->size()) * ratio);
    EXPECT_EQ(engine->depthTexture()->width(), static_cast<int>(window.view->width() * ratio));
    EXPECT_EQ(engine->framesDrawn(), 1);
}
