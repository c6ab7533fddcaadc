// The scene: flattening its tree, the order it draws in, labels, what
// removeAll keeps, a frame without a camera, and culling.

#include "GLTestSupport.h"
#include "RenderSupport.h"

#include "Graph3D/Scene.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace G3D;

namespace {

// Builds small trees of nodes, loads them into a scene made by the engine, and checks what the
// scene hands to an encoder. A test fills the scene's roots, calls load(), which flattens them
// into the list that draw() walks, and then compares the object ids recorded at each draw with
// those of the nodes. Changes to the roots therefore need another load() before they show, and a
// frame needs a current camera. Drawing happens inside a device scope, as the code under it reads
// and sets GL state.
class Scenes : public graph3dtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // If the base set-up leaves no engine, `scene` stays null.
        if (engine)
            scene = engine->createScene();
    }

    // A node of the cube model that takes input, so that the draws tell it by its id.
    ShapeObjectPtr node(const std::string& name, const std::string& model = "cube")
    {
        auto made = std::make_shared<ShapeObject>(model);
        made->setName(name);
        // A node that takes no input sends 0 as its object id, so without this flag all the draws
        // would look alike in the record.
        made->isUerInteractionEnabled = true;
        return made;
    }

    // The recorder is made without `alsoDraw`, so it notes the constants in force at each draw
    // call and passes nothing on to GL. A node with id 7 sends 7/255, about 0.0275, which times
    // 255 and rounded is 7 again.
    std::vector<int> drawnIds()
    {
        GpuDevice::Scope scope(engine->device().get(), true);
        graph3dtest::RecordingEncoder recorder;
        scene->draw(recorder);
        return recorder.drawnIds();
    }

    std::shared_ptr<Scene> scene;
};

// Cast to int to compare with the recorder's list of ids.
int idOf(const ShapeObjectPtr& node) { return static_cast<int>(node->id); }

} // namespace

TEST_F(Scenes, TheTreeIsFlattenedInPreOrderAndDrawnSo)
{
    auto a = node("A"), a1 = node("A1"), a1a = node("A1a"), a2 = node("A2"), b = node("B");
    a->addChild(a1);
    a1->addChild(a1a);
    a->addChild(a2);
    scene->objects = {a, b};
    scene->currentCamera = std::make_shared<Camera>();
    scene->load();
    std::vector<std::string> names;
    for (const auto& flat : scene->flatObjects())
        names.push_back(flat->name());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "A1", "A1a", "A2", "B"}));
    // Counts all the nodes below A, not just its direct children: A1, A1a and A2 make 3, while A
    // itself is left out.
    EXPECT_EQ(Scene::getChilds(*a).size(), 3u);
    EXPECT_EQ(drawnIds(), (std::vector<int>{idOf(a), idOf(a1), idOf(a1a), idOf(a2), idOf(b)}));
    // Every node was loaded.
    for (const auto& flat : scene->flatObjects())
        EXPECT_TRUE(flat->mesh) << flat->name();
}

TEST_F(Scenes, TheDrawingListGivesEachNodesRangeAndEveryListANumberOfItsOwn)
{
    auto a = node("A"), a1 = node("A1"), a1a = node("A1a"), a2 = node("A2"), b = node("B");
    a->addChild(a1);
    a1->addChild(a1a);
    a->addChild(a2);
    scene->objects = {a, b};
    scene->load();
    using Range = std::optional<std::pair<std::size_t, std::size_t>>;
    // A range is half open, from the node's own place to the one after its last descendant. The
    // list is A, A1, A1a, A2, B, so A1 with its child covers places 1 and 2, written (1, 3), and a
    // leaf such as B covers one, (4, 5).
    const auto span = [](std::size_t first, std::size_t end) { return Range(std::pair(first, end)); };
    const struct {
        ShapeObjectPtr node;
        Range range;
    } cases[] = {{a, span(0, 4)},  {a1, span(1, 3)}, {a1a, span(2, 3)},
                 {a2, span(3, 4)}, {b, span(4, 5)},  {node("stranger"), std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(scene->drawingListRange(*c.node), c.range) << c.node->name();

    // Every list, of any scene, has a number no list had before.
    std::vector<std::uint64_t> numbers{scene->drawingListNumber()};
    // The roots are unchanged here, yet a second load must give a new number: it marks the
    // building of a list, not its contents.
    scene->load();
    numbers.push_back(scene->drawingListNumber());
    const auto other = engine->createScene();
    other->objects = {node("C")};
    other->load();
    numbers.push_back(other->drawingListNumber());
    // A node in two places: any node gives the whole list.
    a2->addChild(b);
    // B is now a root and a child of A2, so the list has six entries, A, A1, A1a, A2, B, B. One
    // range can no longer stand for each node, and even a node outside the scene is answered with
    // (0, 6).
    scene->load();
    numbers.push_back(scene->drawingListNumber());
    EXPECT_EQ(scene->drawingListRange(*a1a), span(0, 6));
    EXPECT_EQ(scene->drawingListRange(*node("stranger")), span(0, 6));
    scene->removeAll();
    numbers.push_back(scene->drawingListNumber());
    // The emptied list holds no node twice, so a node that is not in it has no range again.
    EXPECT_EQ(scene->drawingListRange(*a), std::nullopt);
    std::sort(numbers.begin(), numbers.end());
    // std::unique only finds equal neighbours, hence the sort; it returns the end unchanged when
    // no number is repeated.
    EXPECT_EQ(std::unique(numbers.begin(), numbers.end()), numbers.end());
}

// With the places of the nodes that meet its region, a frame draws those
// alone, in the list's order, raw shadows last; a place beyond the list is
// passed over, and no region draws all again.
TEST_F(Scenes, GivenPlacesAloneAreDrawn)
{
    auto shadow = node("shadow"), a = node("a"), b = node("b"), c = node("c");
    Material raw;
    raw.isRawShadow = true;
    shadow->customMaterial = raw;
    scene->objects = {shadow, a, b, c};
    scene->currentCamera = std::make_shared<Camera>();
    scene->load();
    // Places count in the flattened list: shadow 0, a 1, b 2, c 3. Of {0, 2, 3, 9}, 9 is past the
    // end and a is not named, which leaves b and c, then the shadow, moved behind them although
    // its place comes first.
    scene->setDrawRegion(QRect(0, 0, 8, 8), {0, 2, 3, 9});
    EXPECT_EQ(drawnIds(), (std::vector<int>{idOf(b), idOf(c), idOf(shadow)}));
    // A region with no places is not the same as no region: it draws nothing, while std::nullopt
    // lifts the limit.
    scene->setDrawRegion(QRect(0, 0, 8, 8), {});
    EXPECT_TRUE(drawnIds().empty());
    scene->setDrawRegion(std::nullopt);
    EXPECT_EQ(drawnIds(), (std::vector<int>{idOf(a), idOf(b), idOf(c), idOf(shadow)}));
}

TEST_F(Scenes, RawShadowsAreDrawnLastInTheirOwnOrder)
{
    auto shadow1 = node("shadow1"), solid = node("solid"), shadow2 = node("shadow2"), last = node("last");
    for (auto* shadow : {&shadow1, &shadow2}) {
        Material raw;
        raw.isRawShadow = true;
        (*shadow)->customMaterial = raw;
    }
    scene->objects = {shadow1, solid, shadow2, last};
    scene->currentCamera = std::make_shared<Camera>();
    scene->load();
    // Both groups keep the order of the list: shadow1, solid, shadow2, last becomes solid, last,
    // then shadow1, shadow2.
    EXPECT_EQ(drawnIds(), (std::vector<int>{idOf(solid), idOf(last), idOf(shadow1), idOf(shadow2)}));
}

TEST_F(Scenes, ALabelPlaneIsDrawnOnlyWithTextAndTexture)
{
    auto withText = node("labelled", ShapeObject::AltLabelModel);
    withText->setAltLabelText("VOLUME");
    auto without = node("bare", ShapeObject::AltLabelModel);
    scene->objects = {without, withText};
    scene->currentCamera = std::make_shared<Camera>();
    scene->load();
    ASSERT_TRUE(withText->altLabelTexture());
    // A recorder of its own in place of drawnIds(), because the texture bound at the draw is
    // checked too.
    GpuDevice::Scope scope(engine->device().get(), true);
    graph3dtest::RecordingEncoder recorder;
    scene->draw(recorder);
    ASSERT_EQ(recorder.drawnIds(), std::vector<int>{idOf(withText)});
    EXPECT_EQ(recorder.draws[0].diffuseTexture, withText->altLabelTexture()->id());

    // Without its text again, it is not drawn either.
    withText->setAltLabelText(std::nullopt);
    // No load() lies between: whether a label plane is drawn is decided at the draw, from the text
    // it has then.
    EXPECT_TRUE(drawnIds().empty());
}

TEST_F(Scenes, RemoveAllKeepsCamerasLightsAndOldObjects)
{
    auto camera = std::make_shared<Camera>();
    scene->cameras = {camera};
    scene->setCamera(0);
    // There is one camera, so index 5 is out of range and must leave the current one in place.
    scene->setCamera(5);
    EXPECT_EQ(scene->currentCamera, camera);
    LightSource light;
    light.setPosition({1, 2, 3});
    scene->lightSources = {light};
    scene->oldObjects = {node("old")};
    scene->objects = {node("root")};
    scene->load();
    scene->removeAll();
    EXPECT_TRUE(scene->objects.empty());
    EXPECT_TRUE(scene->flatObjects().empty());
    EXPECT_EQ(scene->cameras.size(), 1u);
    EXPECT_EQ(scene->lightSources.size(), 1u);
    EXPECT_EQ(scene->oldObjects.size(), 1u);
}

TEST_F(Scenes, ChangingTheRootsTakesEffectAtTheNextLoad)
{
    auto first = node("first"), second = node("second");
    scene->objects = {first};
    scene->currentCamera = std::make_shared<Camera>();
    scene->load();
    scene->objects.push_back(second);
    // `second` is already among the roots, but the frame follows the list that the last load()
    // made.
    EXPECT_EQ(drawnIds(), std::vector<int>{idOf(first)});
    scene->load();
    EXPECT_EQ(drawnIds(), (std::vector<int>{idOf(first), idOf(second)}));
}

TEST_F(Scenes, WithoutACameraTheSceneSaysSoAndDrawsNothing)
{
    scene->objects = {node("lonely")};
    scene->load();
    // Capturing starts after load(), so that the text compared is what the draw alone prints.
    testing::internal::CaptureStdout();
    const auto drawn = drawnIds();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Camera not set\n");
    EXPECT_TRUE(drawn.empty());
    EXPECT_FALSE(scene->getSceneConstants());
}

TEST_F(Scenes, TheConstantsComeFromTheCameraAndTheFirstLightOrTheDefault)
{
    auto camera = std::make_shared<Camera>();
    camera->setPosition({1, 2, 3});
    scene->currentCamera = camera;
    scene->worldAngle = 0.5f;
    LightSource light;
    light.setPosition({4, 5, 6});
    light.setDirection({0, 0, 1});
    // The second light, left at its defaults, shows that only the first one counts.
    scene->lightSources = {light, LightSource{}};
    auto constants = scene->getSceneConstants();
    ASSERT_TRUE(constants);
    EXPECT_EQ(constants->cameraMatrix, camera->matrix());
    EXPECT_EQ(constants->projectionMatrix, camera->getProjection());
    EXPECT_EQ(constants->cameraPosition, Float3(1, 2, 3));
    EXPECT_EQ(constants->lightPosition, Float3(4, 5, 6));
    // The direction set on the light arrives with its sign unchanged.
    EXPECT_EQ(constants->lightInvertedDirection, Float3(0, 0, 1));
    EXPECT_EQ(constants->worldAngle, 0.5f);

    scene->lightSources.clear();
    constants = scene->getSceneConstants();
    // With no light in the list, a default LightSource takes its place.
    EXPECT_EQ(constants->lightPosition, LightSource{}.position);
    EXPECT_EQ(scene->getLightConstants().position, Float3(0.2f, 0.4f, -0.2f));
    EXPECT_TRUE(scene->noiseTexture()->texture());
}

// The nodes are drawn with the triangles turned from the camera culled; the
// scene leaves culling off behind it, for what is drawn after it.
TEST_F(Scenes, NodesAreDrawnWithBackFacesCulledAndCullingEndsWithTheScene)
{
    // Reads the culling state at the moment of each indexed draw and draws nothing itself. The
    // mode alone would not do, since GL keeps it while culling is disabled.
    struct CullWatcher : RenderCommandEncoder {
        std::vector<bool> culled;
        void drawIndexedPrimitives(GLenum, GLsizei, GLenum, const QOpenGLBuffer&, std::size_t, GLsizei) override
        {
            GLint face = 0;
            gl()->glGetIntegerv(GL_CULL_FACE_MODE, &face);
            culled.push_back(gl()->glIsEnabled(GL_CULL_FACE) && face == GL_BACK);
        }
    };
    scene->objects = {node("A"), node("B")};
    scene->currentCamera = std::make_shared<Camera>();
    scene->load();
    GpuDevice::Scope scope(engine->device().get(), true);
    CullWatcher watcher;
    scene->draw(watcher);
    EXPECT_EQ(watcher.culled, (std::vector<bool>{true, true}));
    // Read before endEncoding(), so that it shows what the scene left behind and not what closing
    // the encoder may do.
    EXPECT_FALSE(gl()->glIsEnabled(GL_CULL_FACE));
    watcher.endEncoding();
}
