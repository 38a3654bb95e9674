// Hierarchy and transforms: parents, sibling order, world and local poses.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "support/EngineTest.h"
#include "support/VectorExpect.h"

namespace trio::test {
namespace {

using TransformTest = EngineTest;

TEST_F(TransformTest, ChildFollowsParentPose) {
    GameObject& parent = GameObject::Create("parent");
    GameObject& child = GameObject::Create("child", &parent);
    child.SetLocalPosition({0, 0, 1});
    parent.SetPosition({1, 2, 3});
    parent.SetLocalEulerAngles({0, 90, 0});
    parent.SetLocalScale({2, 2, 2});
    // The child's offset (0, 0, 1) is scaled to (0, 0, 2), turned by 90 degrees about y to (2, 0,
    // 0), then moved by (1, 2, 3), which gives (3, 2, 3).
    ExpectNear(child.position(), {3, 2, 3});
    ExpectNear(child.forward(), {1, 0, 0});
    ExpectNear(child.right(), {0, 0, -1});
    ExpectNear(child.lossyScale(), {2, 2, 2});
    ExpectNear(parent.InverseTransformPoint(child.position()), {0, 0, 1});
    // A direction is only turned, so its length stays 1. A vector is scaled as well, so the same
    // input comes out with length 2. Neither takes the parent's position into account.
    ExpectNear(parent.TransformDirection({0, 0, 1}), {1, 0, 0});
    ExpectNear(parent.TransformVector({0, 0, 1}), {2, 0, 0});
}

TEST_F(TransformTest, SetParentKeepsWorldPoseOrLocalPose) {
    GameObject& a = GameObject::Create("a");
    a.SetPosition({5, 0, 0});
    a.SetEulerAngles({0, 90, 0});
    GameObject& b = GameObject::Create("b");
    b.SetPosition({1, 1, 1});
    // Without a second argument the world pose is kept and the local one is worked out anew.
    // Passing false below does the reverse.
    b.SetParent(&a);
    ExpectNear(b.position(), {1, 1, 1});
    ExpectNear(b.localPosition(), a.InverseTransformPoint({1, 1, 1}));

    GameObject& c = GameObject::Create("c");
    c.SetLocalPosition({0, 0, 2});
    c.SetParent(&a, false);
    ExpectNear(c.localPosition(), {0, 0, 2});
    // The kept local offset (0, 0, 2) is turned by a's 90 degrees to (2, 0, 0) and added to a's
    // position (5, 0, 0).
    ExpectNear(c.position(), {7, 0, 0});

    // A null parent makes the object a root again, placed last among the roots, with its world
    // pose unchanged.
    c.SetParent(nullptr);
    ExpectNear(c.position(), {7, 0, 0});
    EXPECT_EQ(engine.roots().back(), &c);
}

TEST_F(TransformTest, SetParentRefusesCycles) {
    GameObject& a = GameObject::Create("a");
    GameObject& b = GameObject::Create("b", &a);
    // The call is refused as a whole: a stays a root and b stays its child. A loop of parents
    // would leave any walk up the tree without an end.
    a.SetParent(&b);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(b.parent(), &a);
}

TEST_F(TransformTest, SiblingOrderAndFind) {
    GameObject& root = GameObject::Create("root");
    GameObject& x = GameObject::Create("x", &root);
    GameObject& y = GameObject::Create("y", &root);
    GameObject& z = GameObject::Create("z", &y);
    EXPECT_EQ(y.GetSiblingIndex(), 1);
    // The order is now y, x, so x moves to index 1 without being touched itself. Setting x to
    // index 0 then pushes y back again.
    y.SetAsFirstSibling();
    EXPECT_EQ(root.GetChild(0), &y);
    EXPECT_EQ(x.GetSiblingIndex(), 1);
    x.SetSiblingIndex(0);
    EXPECT_EQ(root.GetChild(0), &x);
    // Find on an object takes a path below it, without its own name. The engine's FindPath starts
    // with the root's name, in the form that Path returns.
    EXPECT_EQ(root.Find("y/z"), &z);
    EXPECT_EQ(root.Find("y/w"), nullptr);
    EXPECT_EQ(engine.FindPath("root/y/z"), &z);
    EXPECT_EQ(engine.Find("z"), &z);
    EXPECT_EQ(z.Path(), "root/y/z");
    // z is still active by its own flag, yet the engine's search by name passes it over because
    // its parent is switched off.
    y.SetActive(false);
    EXPECT_EQ(engine.Find("z"), nullptr);
}

TEST_F(TransformTest, ActiveInHierarchyFollowsParents) {
    GameObject& a = GameObject::Create("a");
    GameObject& b = GameObject::Create("b", &a);
    a.SetActive(false);
    EXPECT_TRUE(b.activeSelf());
    EXPECT_FALSE(b.activeInHierarchy());
    // b's own flag was never cleared, so leaving the inactive parent is enough to make it active
    // again.
    b.SetParent(nullptr);
    EXPECT_TRUE(b.activeInHierarchy());
}

TEST_F(TransformTest, LookAtAndRotate) {
    GameObject& o = GameObject::Create("o");
    o.LookAt({-3, 0, 0});
    ExpectNear(o.forward(), {-1, 0, 0});
    o.SetRotation(glm::quat(1, 0, 0, 0));
    // The turns add up: two of 45 degrees about y swing forward from +z to +x.
    o.Rotate({0, 45, 0});
    o.Rotate({0, 45, 0});
    ExpectNear(o.forward(), {1, 0, 0});
    uint64_t stamp = o.transformStamp();
    // The step is taken along the object's own axes, so (0, 0, 1) moves it along its forward, to
    // (1, 0, 0) in the world.
    o.Translate({0, 0, 1});
    ExpectNear(o.position(), {1, 0, 0});
    EXPECT_GT(o.transformStamp(), stamp);
}

TEST_F(TransformTest, ChildStampMovesWithParent) {
    GameObject& parent = GameObject::Create("parent");
    GameObject& child = GameObject::Create("child", &parent);
    (void)child.position();
    // The child's position was read just before, so a world pose kept from that read would show up
    // as stale at the last check. The stamp must rise although only the parent was moved.
    uint64_t stamp = child.transformStamp();
    parent.SetPosition({0, 1, 0});
    EXPECT_GT(child.transformStamp(), stamp);
    ExpectNear(child.position(), {0, 1, 0});
}

TEST_F(TransformTest, EngineEpochCountsAnyMoveButNotReads) {
    GameObject& parent = GameObject::Create("parent");
    GameObject& child = GameObject::Create("child", &parent);
    uint64_t epoch = engine.transformEpoch();
    (void)child.position();
    (void)parent.rotation();
    EXPECT_EQ(engine.transformEpoch(), epoch);
    parent.SetPosition({0, 1, 0});
    EXPECT_GT(engine.transformEpoch(), epoch);
    epoch = engine.transformEpoch();
    // Detaching keeps the child's world pose, yet it still counts as a change for the epoch.
    child.SetParent(nullptr);
    EXPECT_GT(engine.transformEpoch(), epoch);
}

}  // namespace
}  // namespace trio::test
