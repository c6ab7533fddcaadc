// Finding a node by its pick id in a tree.

#include "Graph3D/Graph3D.h"
#include "Graph3D/ShapeObject.h"

#include <gtest/gtest.h>

using namespace G3D;

namespace {

ShapeObjectPtr nodeWithId(float id, bool interactive)
{
    auto node = std::make_shared<ShapeObject>("cube");
    node->id = id;
    node->isUerInteractionEnabled = interactive;
    return node;
}

} // namespace

TEST(GetObject, MatchesTheIntegerPartOfTheIdAndSkipsNodesThatTakeNoInput)
{
    auto root = nodeWithId(1, true);
    auto disabled = nodeWithId(3, false);
    auto below = nodeWithId(3, true);
    auto other = nodeWithId(4, true);
    // below repeats the id of its disabled parent, so finding it shows that the search passes over
    // the parent itself but still goes down to its children.
    disabled->addChild(below);
    root->addChild(disabled);
    root->addChild(other);

    EXPECT_EQ(Graph3D::getObject(root, 3.7f), below);
    EXPECT_EQ(Graph3D::getObject(root, 3.0f), below);
    EXPECT_EQ(Graph3D::getObject(root, 4.2f), other);
    EXPECT_EQ(Graph3D::getObject(root, 1.9f), root);
    EXPECT_EQ(Graph3D::getObject(root, 9.0f), nullptr);
    EXPECT_EQ(Graph3D::getObject(nullptr, 1.0f), nullptr);

    // The first match in pre-order wins.
    auto earlier = nodeWithId(4, true);
    // The order is now root, disabled, below, earlier, other: the new node comes before other
    // because it hangs under the branch that was added first.
    disabled->addChild(earlier);
    EXPECT_EQ(Graph3D::getObject(root, 4.0f), earlier);
}

TEST(ShapeObjects, ParentsAreNotKeptAliveByTheirChildren)
{
    auto child = std::make_shared<ShapeObject>("cube");
    std::weak_ptr<ShapeObject> watched;
    {
        auto parent = std::make_shared<ShapeObject>("cube");
        parent->addChild(child);
        // The link upwards is weak. If it owned the parent, parent and child would hold each other
        // and neither would ever be freed.
        child->parent = parent;
        watched = parent;
    }
    EXPECT_TRUE(watched.expired());
    EXPECT_TRUE(child->parent.expired());
}
