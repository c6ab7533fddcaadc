// What a frame has to draw again: only the nodes named as changed are looked
// at, with the nodes below them; a change back is seen as a change; the boxes
// kept of the frame drawn follow a new camera; and a new list, size or camera
// asks for the whole frame, named or not.

#include "GLTestSupport.h"

#include "Graph3D/Camera.h"
#include "Graph3D/FrameChanges.h"
#include "Graph3D/Scene.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

using namespace G3D;

namespace {

constexpr QSize Drawable(640, 240);

// Five cubes in a row, each with a small cube below it in the tree, seen
// from the front: ten nodes whose boxes lie apart on screen.
class Changes : public graph3dtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (!engine)
            return;
        scene = engine->createScene();
        camera = std::make_shared<Camera>();
        camera->setScreenSize(QSizeF(Drawable));
        camera->setPosition({0, 0, -20});
        scene->currentCamera = camera;
        for (int i = 0; i < 5; ++i) {
            auto root = std::make_shared<ShapeObject>("cube");
            root->setPosition({-3.2f + 1.6f * static_cast<float>(i), 0.4f, 0});
            root->setScale({0.4f, 0.4f, 0.4f});
            auto child = std::make_shared<ShapeObject>("cube");
            child->setPosition({-3.2f + 1.6f * static_cast<float>(i), -0.8f, 0});
            child->setScale({0.2f, 0.2f, 0.2f});
            root->addChild(child);
            roots.push_back(root);
            children.push_back(child);
            scene->objects.push_back(root);
        }
        scene->load();
        changes.remember(*scene, Drawable);
    }

    QRect box(const ShapeObject& node) const { return FrameChanges::coverage(node, *camera, Drawable).rect; }

    // Moves `node` a little up or, when `back`, down again.
    static void nudge(ShapeObject& node, bool back = false)
    {
        glm::vec3 p = node.position();
        p.y += back ? -0.3f : 0.3f;
        node.setPosition(p);
    }

    std::shared_ptr<Scene> scene;
    std::shared_ptr<Camera> camera;
    std::vector<ShapeObjectPtr> roots, children;
    FrameChanges changes;
};

} // namespace

TEST_F(Changes, OnlyTheNodesNamedAreLookedAtWithTheNodesBelowThem)
{
    // Nodes by number: root i is i, the child below it 10 + i.
    const auto at = [this](int n) -> ShapeObject& {
        return n < 10 ? *roots[static_cast<std::size_t>(n)] : *children[static_cast<std::size_t>(n - 10)];
    };
    struct Case {
        const char* what;
        std::vector<int> named;
        std::vector<int> moved;
        std::vector<int> shown; // of those moved
    };
    const Case cases[] = {
        {"one root and its move", {1}, {1}, {1}},
        {"a child with its root named", {3}, {13}, {13}},
        {"a move elsewhere is not looked at", {0}, {4}, {}},
        {"one named of two moved", {1}, {1, 4}, {1}},
        {"two apart, named out of order", {3, 0}, {0, 3}, {0, 3}},
        {"neighbours, one named twice", {2, 1, 2}, {1, 12}, {1, 12}},
        {"a child named alone, its root moved", {12}, {2}, {}},
        {"a child named in its named root", {12, 2}, {2, 12}, {2, 12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<QRect> boxes;
        for (const int n : c.named)
            changes.changed(*scene, at(n));
        for (const int n : c.moved) {
            boxes.push_back(box(at(n)));
            nudge(at(n));
            boxes.back() |= box(at(n));
        }
        const QRect region = changes.changedRegion(*scene, Drawable);
        EXPECT_EQ(region.isEmpty(), c.shown.empty());
        for (std::size_t k = 0; k < c.moved.size(); ++k) {
            const bool shown = std::find(c.shown.begin(), c.shown.end(), c.moved[k]) != c.shown.end();
            EXPECT_EQ(region.contains(boxes[k]), shown) << "node " << c.moved[k];
            EXPECT_EQ(region.intersects(boxes[k]), shown) << "node " << c.moved[k];
        }
        // Undone and all looked at, for the next case.
        for (const int n : c.moved)
            nudge(at(n), true);
        changes.changedAll();
        changes.remember(*scene, Drawable);
    }
}

TEST_F(Changes, AChangeBackAfterANamedFrameIsSeenAndWhatIsKeptFollowsIt)
{
    // There and back, each frame naming the root: both moves show, and the
    // boxes kept are where the root was drawn last.
    const QRect atRest = box(*roots[1]);
    for (const bool back : {false, true, false, true}) {
        nudge(*roots[1], back);
        changes.changed(*scene, *roots[1]);
        const QRect region = changes.changedRegion(*scene, Drawable);
        EXPECT_TRUE(region.contains(box(*roots[1]))) << back;
        EXPECT_FALSE(region.isEmpty());
        changes.remember(*scene, Drawable);
        EXPECT_EQ(changes.nodesMeeting(box(*roots[1])).front(), 2u) << back;
        // Nothing changed since: a commit of the same root draws nothing.
        changes.changed(*scene, *roots[1]);
        EXPECT_TRUE(changes.changedRegion(*scene, Drawable).isEmpty());
    }
    EXPECT_EQ(box(*roots[1]), atRest);
    // A node that is not in the drawing list changes nothing drawn.
    auto stranger = std::make_shared<ShapeObject>("cube");
    changes.changed(*scene, *stranger);
    EXPECT_TRUE(changes.changedRegion(*scene, Drawable).isEmpty());
}

TEST_F(Changes, ANewListSizeOrCameraIsAWholeFrameAndTheBoxesKeptFollowTheCamera)
{
    const QRect whole(QPoint(), Drawable);
    // The nodes meeting a root's box: that root, in the list's place 2 × i.
    EXPECT_EQ(changes.nodesMeeting(box(*roots[4])), std::vector<std::size_t>{8});
    EXPECT_EQ(changes.nodesMeeting(whole).size(), 10u);

    // Another size.
    changes.changed(*scene, *roots[0]);
    EXPECT_EQ(changes.changedRegion(*scene, QSize(320, 240)), QRect(0, 0, 320, 240));

    // The camera moved: the whole frame, and once it is remembered the boxes
    // kept are the ones the new camera sees, for nodes never named too.
    camera->setPosition({1.6f, 0, -20});
    changes.changed(*scene, *roots[0]);
    EXPECT_EQ(changes.changedRegion(*scene, Drawable), whole);
    changes.remember(*scene, Drawable);
    EXPECT_TRUE(changes.changedRegion(*scene, Drawable).isEmpty());
    EXPECT_EQ(changes.nodesMeeting(box(*roots[4])), std::vector<std::size_t>{8});
    EXPECT_EQ(changes.nodesMeeting(box(*children[3])), std::vector<std::size_t>{7});

    // The list loaded again, nothing named: the whole frame.
    scene->load();
    EXPECT_EQ(changes.changedRegion(*scene, Drawable), whole);
    changes.remember(*scene, Drawable);
    EXPECT_TRUE(changes.changedRegion(*scene, Drawable).isEmpty());
    // Forgotten: the whole frame.
    changes.forget();
    EXPECT_EQ(changes.changedRegion(*scene, Drawable), whole);
}
