// Collider fields: template copies keep them, content makes colliders by name,
// and bad fields are reported.
#include <gtest/gtest.h>

#include "engine/core/ComponentTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Template.h"
#include "support/EngineTest.h"

namespace trio::test {
namespace {

using ColliderTest = EngineTest;

// Checks that collider fields survive the ways they enter a scene: copied from an inactive
// template, made by type name, and loaded from JSON before or after the collider is in use.
// Besides reading fields back, the tests cast a ray whose distance depends on them, which shows
// that the physics queries use the same values.
TEST_F(ColliderTest, TemplateCopyKeepsEveryField) {
    GameObject& original = GameObject::Create("lever");
    auto& box = original.AddComponent<BoxCollider>();
    box.size = {2, 0.5f, 3};
    box.center = {0, 1, 0};
    box.isTrigger = true;
    auto& capsule = original.AddComponent<CapsuleCollider>();
    capsule.radius = 0.3f;
    capsule.height = 1.5f;
    capsule.direction = 0;
    capsule.SetEnabled(false);
    auto& sphere = original.AddComponent<SphereCollider>();
    sphere.radius = 0.7f;
    original.SetActive(false);

    GameObject& copy = Instantiate(original, {10, 0, 0}, glm::quat(1, 0, 0, 0));
    auto* b = copy.GetComponent<BoxCollider>();
    auto* c = copy.GetComponent<CapsuleCollider>();
    auto* s = copy.GetComponent<SphereCollider>();
    ASSERT_TRUE(b && c && s);
    EXPECT_EQ(b->size, glm::vec3(2, 0.5f, 3));
    EXPECT_EQ(b->center, glm::vec3(0, 1, 0));
    EXPECT_TRUE(b->isTrigger);
    EXPECT_EQ(c->radius, 0.3f);
    EXPECT_EQ(c->height, 1.5f);
    EXPECT_EQ(c->direction, 0);
    EXPECT_FALSE(c->enabled());
    EXPECT_EQ(s->radius, 0.7f);

    // The copy takes part once active, with the copied shape.
    copy.SetActive(true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({10, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, b);
    // The box centre is 1 above its object and half its height is 0.25, so its top is at y 1.25
    // and the ray travels 3.75. The sphere's top at 0.7 lies lower, and the capsule is disabled.
    EXPECT_NEAR(hit.distance, 5 - 1.25f, 1e-5f);
}

TEST_F(ColliderTest, ContentMakesCollidersByNameAndReportsBadDirection) {
    RegisterPhysicsComponents();
    auto made = ComponentTypes::Create("CapsuleCollider");
    ASSERT_TRUE(made);
    GameObject& o = GameObject::Create("o");
    // The object takes over the component. The cast relies on the name given to Create above.
    auto& capsule = static_cast<CapsuleCollider&>(o.AddComponent(std::move(made)));
    PathResolver refs(engine);
    std::vector<std::string> errors;
    LogCapture log;
    LoadFields(capsule, Json::parse(R"({"radius": 0.25, "height": 4, "direction": 7})"), refs, errors);
    // A direction out of range goes to the log and not into errors, so the load still counts as a
    // success.
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(
        log.Contains("CapsuleCollider: direction 7 is not 0 (x), 1 (y) or 2 (z); the y axis is used"));
    // Read as upright: the top of the capsule is 2 above its centre.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
    // Half of height 4 puts the top at y 2, so 5 - 2 = 3. Lying along x or z, the capsule would be
    // hit at its radius, after 4.75.
    EXPECT_NEAR(hit.distance, 3, 1e-5f);
    EXPECT_TRUE(ComponentTypes::Create("BoxCollider"));
    EXPECT_TRUE(ComponentTypes::Create("SphereCollider"));
}

TEST_F(ColliderTest, FieldsLoadedAfterJoiningAreSeenByTheNextCast) {
    GameObject& o = GameObject::Create("o");
    auto& box = o.AddComponent<BoxCollider>();
    // A ray of 4.6 from y 5 ends at y 0.4, still inside the box as first made.
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 4.6f));
    PathResolver refs(engine);
    std::vector<std::string> errors;
    LoadFields(box, Json::parse(R"({"size": [1, 0.2, 1]})"), refs, errors);
    // With height 0.2 the top drops to y 0.1, which is 4.9 away: out of reach for 4.6 but within
    // 4.95. No step runs between the load and these casts.
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 4.6f));
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 4.95f));
}

TEST_F(ColliderTest, TagAndBoundsOfTheObject) {
    GameObject& o = GameObject::Create("o");
    o.SetTag("DoorConnector");
    o.SetPosition({1, 2, 3});
    auto& sphere = o.AddComponent<SphereCollider>();
    EXPECT_EQ(sphere.tag(), "DoorConnector");
    EXPECT_TRUE(sphere.CompareTag("DoorConnector"));
    Aabb bounds = sphere.bounds();
    // The sphere keeps its initial radius of 0.5, so the bounds are the object's position minus
    // and plus 0.5 on each axis.
    EXPECT_EQ(bounds.min, glm::vec3(0.5f, 1.5f, 2.5f));
    EXPECT_EQ(bounds.max, glm::vec3(1.5f, 2.5f, 3.5f));
}

}  // namespace
}  // namespace trio::test
