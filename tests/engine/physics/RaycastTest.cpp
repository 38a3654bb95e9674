// Ray casts: hits and misses on each shape, rotated and moved colliders, rays
// starting inside, layer masks, disabled colliders and the order of RaycastAll.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics.h"
#include "support/EngineTest.h"
#include "support/VectorExpect.h"

namespace trio::test {
namespace {

// Casts rays at small hand-placed scenes and checks the collider, distance, point and normal that
// come back. The helpers make one object with one collider each and return a reference to the
// collider, which its object owns. Tests then move, disable, relayer or resize through that
// reference and cast again, mostly without a step, so the queries must follow the current state.
class RaycastTest : public EngineTest {
  protected:
    BoxCollider& Box(const glm::vec3& at, const glm::vec3& size = {1, 1, 1}, int layer = 0) {
        GameObject& o = GameObject::Create("box");
        o.SetPosition(at);
        o.SetLayer(layer);
        auto& c = o.AddComponent<BoxCollider>();
        c.size = size;
        return c;
    }
    SphereCollider& Sphere(const glm::vec3& at, float radius) {
        GameObject& o = GameObject::Create("sphere");
        o.SetPosition(at);
        auto& c = o.AddComponent<SphereCollider>();
        c.radius = radius;
        return c;
    }
    CapsuleCollider& Capsule(const glm::vec3& at, float radius, float height, int direction) {
        GameObject& o = GameObject::Create("capsule");
        o.SetPosition(at);
        auto& c = o.AddComponent<CapsuleCollider>();
        c.radius = radius;
        c.height = height;
        c.direction = direction;
        return c;
    }
};

// One ray and what it should give. The distance and normal are compared just for cases that hit,
// so the misses leave them zero.
struct ShapeCase {
    const char* name;
    glm::vec3 origin, direction;
    float maxDistance;
    bool hits;
    float distance;
    glm::vec3 normal;
};

// One of each shape at the origin: a unit box, a sphere of radius 0.5 and an
// upright capsule of radius 0.5 and height 3 (its segment runs y -1..1).
TEST_F(RaycastTest, EachShapeHitsAndMisses) {
    // The faces lie 0.5 from the centre, so a ray from y 2 travels 1.5 to the top and a length of
    // 1.4 falls short. The direction of length 10 must still give 3.5, in world units. Starting
    // inside is a miss, while starting on the face and heading in is a hit at distance 0.
    const ShapeCase boxCases[] = {
        {"down onto the top", {0, 2, 0}, {0, -1, 0}, 5, true, 1.5f, {0, 1, 0}},
        {"sideways onto a face", {-3, 0.2f, 0.1f}, {1, 0, 0}, 5, true, 2.5f, {-1, 0, 0}},
        {"too short", {0, 2, 0}, {0, -1, 0}, 1.4f, false, 0, {}},
        {"passes beside", {0.6f, 2, 0}, {0, -1, 0}, 5, false, 0, {}},
        {"points away", {0, 2, 0}, {0, 1, 0}, 5, false, 0, {}},
        {"unnormalised direction", {0, 0, -4}, {0, 0, 10}, 5, true, 3.5f, {0, 0, -1}},
        {"starts inside", {0, 0.2f, 0}, {0, -1, 0}, 5, false, 0, {}},
        {"starts on the face heading in", {0, 0.5f, 0}, {0, -1, 0}, 5, true, 0, {0, 1, 0}},
    };
    // From x -2 the surface is 1.5 away. The grazing ray passes at height 0.51, just over the
    // radius of 0.5.
    const ShapeCase sphereCases[] = {
        {"from the side", {-2, 0, 0}, {1, 0, 0}, 5, true, 1.5f, {-1, 0, 0}},
        {"grazes past", {-2, 0.51f, 0}, {1, 0, 0}, 5, false, 0, {}},
        {"starts inside", {0.1f, 0, 0}, {1, 0, 0}, 5, false, 0, {}},
        {"too short", {-2, 0, 0}, {1, 0, 0}, 1.4f, false, 0, {}},
    };
    // The caps end at y -1.5 and 1.5, hence 4 - 1.5 = 2.5 from above and 5 - 1.5 = 3.5 from below.
    // The ray at y 2 passes over the tip, and the start at y 1.2 lies within the upper cap.
    const ShapeCase capsuleCases[] = {
        {"onto the side", {-2, 0.7f, 0}, {1, 0, 0}, 5, true, 1.5f, {-1, 0, 0}},
        {"onto the top cap", {0, 4, 0}, {0, -1, 0}, 5, true, 2.5f, {0, 1, 0}},
        {"beside the cap", {0.45f, 2, 0}, {-1, 0, 0}, 5, false, 0, {}},
        {"starts inside", {0, 1.2f, 0}, {1, 0, 0}, 5, false, 0, {}},
        {"along the axis from below", {0, -5, 0}, {0, 1, 0}, 10, true, 3.5f, {0, -1, 0}},
    };
    // Expects c to be the one enabled collider, since all three shapes sit at the origin. That is
    // why each is made in the argument of its own call and disabled at the end.
    auto run = [&](Collider& c, const ShapeCase* cases, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            const ShapeCase& k = cases[i];
            SCOPED_TRACE(k.name);
            RaycastHit hit;
            bool got = Physics::Raycast(k.origin, k.direction, hit, k.maxDistance);
            ASSERT_EQ(got, k.hits);
            // The overload without a RaycastHit must give the same answer.
            EXPECT_EQ(Physics::Raycast(k.origin, k.direction, k.maxDistance), k.hits);
            if (!got) continue;
            EXPECT_EQ(hit.collider, &c);
            EXPECT_NEAR(hit.distance, k.distance, 1e-4f);
            ExpectNear(hit.normal, k.normal);
            // The direction is normalised first because the distance counts world units, not
            // multiples of the direction.
            ExpectNear(hit.point, k.origin + glm::normalize(k.direction) * k.distance);
        }
        c.SetEnabled(false);  // out of the way of the next shape
    };
    run(Box({0, 0, 0}), boxCases, std::size(boxCases));
    run(Sphere({0, 0, 0}, 0.5f), sphereCases, std::size(sphereCases));
    run(Capsule({0, 0, 0}, 0.5f, 3, 1), capsuleCases, std::size(capsuleCases));
}

TEST_F(RaycastTest, CapsuleLiesAlongItsDirectionAndShortCapsuleIsSphere) {
    CapsuleCollider& c = Capsule({0, 0, 0}, 0.5f, 3, 2);  // along z
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit));
    // The height includes the caps, so the tip is at z -1.5 and 5 - 1.5 = 3.5.
    EXPECT_NEAR(hit.distance, 3.5f, 1e-4f);
    c.height = 0.2f;  // below twice the radius: a sphere
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit));
    // Half the height, 0.1, is less than the radius. The surface is then the sphere's at 0.5 from
    // the centre, giving 5 - 0.5 = 4.5.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
}

TEST_F(RaycastTest, RotatedAndScaledBoxFollowsItsObject) {
    BoxCollider& box = Box({0, 0, 0}, {2, 1, 1});
    GameObject& o = box.gameObject();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-5, 0, 0}, {1, 0, 0}, hit));
    // The box is 2 long in x, so its face is at x -1, 4 away from the origin of the ray.
    EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);

    // Turned 90 degrees about y, the long side now lies along z.
    o.SetEulerAngles({0, 90, 0});
    ASSERT_TRUE(Physics::Raycast({-5, 0, 0}, {1, 0, 0}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    ASSERT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);

    // Turned 45 degrees: the ray along z = 0 enters through a long face, whose
    // normal points between -x and -z.
    o.SetEulerAngles({0, 45, 0});
    ASSERT_TRUE(Physics::Raycast({-5, 0, 0}, {1, 0, 0}, hit));
    // The long face is 0.5 from the centre, measured along its normal. The ray meets that normal
    // at 45 degrees, so the distance along the ray is 0.5 / sin 45 = 0.707, and the hit comes
    // after about 4.293.
    EXPECT_NEAR(hit.distance, 5 - 0.5f / std::sin(glm::radians(45.0f)), 1e-4f);
    ExpectNear(hit.normal, glm::normalize(glm::vec3(-1, 0, -1)));

    // A parent that moves and scales carries the collider with it.
    GameObject& spinner = GameObject::Create("spinner");
    // Parented before the spinner moves, so the position and scale set below reach the box through
    // its parent.
    o.SetParent(&spinner);
    o.SetEulerAngles({0, 0, 0});
    spinner.SetPosition({10, 0, 0});
    spinner.SetLocalScale({1, 2, 1});
    ASSERT_TRUE(Physics::Raycast({10, 5, 0}, {0, -1, 0}, hit));
    // The parent's y scale of 2 makes the half height 1, so the ray from y 5 travels 4.
    EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
    // The place the box has left must be empty.
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}));
}

TEST_F(RaycastTest, SeesMovesMadeEarlierInTheSameUpdate) {
    BoxCollider& box = Box({0, 0, 0});
    EXPECT_TRUE(Physics::Raycast({0, 2, 0}, {0, -1, 0}, 5.0f));
    box.gameObject().SetPosition({3, 0, 0});
    // No step or explicit sync stands between the move and the casts: the old place must miss and
    // the new one hit at once.
    EXPECT_FALSE(Physics::Raycast({0, 2, 0}, {0, -1, 0}, 5.0f));
    EXPECT_TRUE(Physics::Raycast({3, 2, 0}, {0, -1, 0}, 5.0f));
}

TEST_F(RaycastTest, MaskLayersAndDisabledCollidersFilterHits) {
    BoxCollider& near = Box({0, 0, 2}, {1, 1, 1}, 3);
    BoxCollider& far = Box({0, 0, 4}, {1, 1, 1}, 5);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10, Layers::MaskOf(3) | Layers::MaskOf(5)));
    EXPECT_EQ(hit.collider, &near);
    // The mask is applied before the nearest hit is chosen, so the excluded box in front does not
    // hide the one behind it.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10, Layers::MaskOf(5)));
    EXPECT_EQ(hit.collider, &far);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, Layers::MaskOf(4)));

    // The layer is read when the ray is cast.
    near.gameObject().SetLayer(5);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10, Layers::MaskOf(5)));
    EXPECT_EQ(hit.collider, &near);

    near.SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, &far);
    // Deactivating the whole object takes its collider out of the queries just as disabling the
    // component does.
    far.gameObject().SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    near.SetEnabled(true);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    // The near box comes back once enabled again, while the far one stays out with its inactive
    // object.
    EXPECT_EQ(hit.collider, &near);
}

TEST_F(RaycastTest, TriggersAreHitUnlessQueriesSkipThem) {
    BoxCollider& trigger = Box({0, 0, 2});
    trigger.isTrigger = true;
    BoxCollider& solid = Box({0, 0, 4});
    RaycastHit hit;
    // Nothing in this test has switched trigger hits on; the trigger in front is reported without
    // that.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, &trigger);
    Physics::SetQueriesHitTriggers(false);
    // With triggers skipped, the ray passes through the first box and reports the solid one behind
    // it.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, &solid);
}

TEST_F(RaycastTest, BadRaysHitNothing) {
    Box({0, 0, 0});
    // The box lies straight below these origins, so the misses come from the bad direction or
    // length and not from the aim. The last cast, with the same origin and an endless length, does
    // hit.
    EXPECT_FALSE(Physics::Raycast({0, 2, 0}, {0, 0, 0}));
    EXPECT_FALSE(Physics::Raycast({0, 2, 0}, {0, NAN, 0}));
    EXPECT_FALSE(Physics::Raycast({0, 2, 0}, {0, -1, 0}, -1.0f));
    EXPECT_FALSE(Physics::Raycast({0, 2, 0}, {0, -1, 0}, NAN));
    EXPECT_TRUE(Physics::RaycastAll({0, 2, 0}, {0, 0, 0}).empty());
    EXPECT_TRUE(Physics::Raycast({0, 2, 0}, {0, -1, 0}, Physics::kInfinity));
}

TEST_F(RaycastTest, RaycastAllListsEveryHitNearestFirst) {
    // Made far to near so that creation order differs from distance order.
    BoxCollider& c = Box({0, 0, 6});
    SphereCollider& b = Sphere({0, 0, 4}, 0.5f);
    BoxCollider& a = Box({0, 0, 2});
    BoxCollider& around = Box({0, 0, 0}, {3, 3, 3});  // the ray starts inside it
    Box({0, 3, 4});                                   // off the ray
    auto hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 10);
    // The surrounding box is left out because the ray starts inside it, and the box at y 3 reaches
    // down to y 2.5 only. The three others have their near sides at z 1.5, 3.5 and 5.5.
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider, &a);
    EXPECT_EQ(hits[1].collider, &b);
    EXPECT_EQ(hits[2].collider, &c);
    EXPECT_NEAR(hits[0].distance, 1.5f, 1e-4f);
    EXPECT_NEAR(hits[1].distance, 3.5f, 1e-4f);
    EXPECT_NEAR(hits[2].distance, 5.5f, 1e-4f);
    EXPECT_EQ(&hits[1].gameObject(), &b.gameObject());
    (void)around;

    // A length of 4 reaches the near sides at 1.5 and 3.5 but not the one at 5.5.
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 4).size(), 2u);
    // Backwards there is just the surrounding box, and a ray that starts inside it does not hit
    // it.
    EXPECT_TRUE(Physics::RaycastAll({0, 0, 0}, {0, 0, -1}, 10).empty());
}

TEST_F(RaycastTest, DestroyedColliderIsGoneAfterTheFrame) {
    BoxCollider& box = Box({0, 0, 0});
    Destroy(box.gameObject());
    EXPECT_TRUE(Physics::Raycast({0, 2, 0}, {0, -1, 0}));  // until the end of the frame
    // The destruction takes effect during this step, so the box reference must not be used after
    // it.
    Step();
    EXPECT_FALSE(Physics::Raycast({0, 2, 0}, {0, -1, 0}));
}

}  // namespace
}  // namespace trio::test
