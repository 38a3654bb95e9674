// The moving mechanisms' shapes: where each stands and how far it reaches,
// those stretched along z by their objects running from z 0 to 1, the turning
// ones centred on their axle, and the sinking wall's pose.
#include <gtest/gtest.h>

#include "engine/render/Mesh.h"
#include "look/DioramaShapes.h"
#include "look/MoverShapes.h"
#include "look/ShapePose.h"

namespace trio::test {
namespace {

// No colours are passed, so each mesh comes with its own. A failed build is recorded and leaves an
// empty mesh, which the first test stops at by its triangle count.
Mesh Make(const char* name, glm::vec3 size = glm::vec3(1)) {
    MeshShape shape;
    shape.name = name;
    shape.size = size;
    std::string error;
    std::optional<Mesh> made = MakeDioramaShape(shape, error);
    EXPECT_TRUE(made) << name << ": " << error;
    return made ? std::move(*made) : Mesh{};
}

// Other objects place and stretch these meshes by their bounds, so a corner that moves here would
// open gaps or overlaps in the level even though the shape still looks right by itself.
TEST(MoverShapes, EachShapeReachesWhereItsObjectExpectsIt) {
    struct Case {
        const char* name;
        glm::vec3 lowest, highest;  // the mesh's corners at size 1
    };
    // Rail, spoke, rope and chute fill z 0 to 1, so a z scale of 3 makes them 3 long starting at
    // their origin. The beam runs the other way, from -1 to 0. Hub and wall lie below their
    // origin.
    const Case cases[] = {
        {shapes::kTrim, {-0.5f, 0, -0.5f}, {0.5f, 0.03f, 0.5f}},
        {shapes::kHubRing, {-0.35f, -0.08f, -0.35f}, {0.35f, 0.02f, 0.35f}},
        {shapes::kRail, {-0.335f, -0.05f, 0}, {0.335f, 0.02f, 1}},
        {shapes::kBeam, {-0.045f, -0.045f, -1}, {0.045f, 0.045f, 0}},
        {shapes::kHub, {-0.2875f, -1, -0.2875f}, {0.2875f, -0.04f, 0.2875f}},
        {shapes::kSpoke, {-0.07f, -0.24f, 0}, {0.07f, -0.14f, 1}},
        {shapes::kCradle, {-0.48f, 0, -0.04f}, {0.48f, 1.04f, 0.04f}},
        {shapes::kRope, {-0.022f, -0.022f, 0}, {0.022f, 0.022f, 1}},
        {shapes::kPulley, {-0.42f, -0.42f, -0.16f}, {0.42f, 0.42f, 0.16f}},
        {shapes::kSledChute, {-0.45f, -0.4f, 0}, {0.45f, -0.17f, 1}},
        {shapes::kWheelStand, {-0.28f, -1.2f, -0.41f}, {0.75f, 2.3f, 0.41f}},
        {shapes::kWall, {-0.5f, -1, -0.5f}, {0.5f, 0, 0.5f}},
    };
    for (const Case& c : cases) {
        const Mesh mesh = Make(c.name);
        ASSERT_GT(mesh.triangles().size(), 0u) << c.name;
        // Axis 0, 1 and 2 are x, y and z. The 0.01 tolerance still tells the rail's top at 0.02
        // from one level with its origin.
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(mesh.boundsMin()[axis], c.lowest[axis], 0.01f) << c.name << " axis " << axis;
            EXPECT_NEAR(mesh.boundsMax()[axis], c.highest[axis], 0.01f) << c.name << " axis " << axis;
        }
        EXPECT_EQ(mesh.colors().size(), mesh.vertices().size()) << c.name;
    }
}

TEST(MoverShapes, TurningShapesAreCentredOnTheirAxleAndTheSledRidesUnderItsRider) {
    for (const char* name : {shapes::kGear, shapes::kWaterWheel}) {
        const Mesh mesh = Make(name);
        // The middle of the bounds must lie on the origin, because the object turns about it and
        // an off-centre wheel would wobble. The tolerance is wider than in the bounds test above.
        const glm::vec3 middle = (mesh.boundsMin() + mesh.boundsMax()) * 0.5f;
        EXPECT_NEAR(middle.x, 0, 0.02f) << name;
        EXPECT_NEAR(middle.y, 0, 0.02f) << name;
        EXPECT_NEAR(middle.z, 0, 0.02f) << name;
    }
    // The bounds reach 0.46 to one side, so about 0.92 across.
    EXPECT_NEAR(Make(shapes::kGear).boundsMax().x, 0.46f, 0.02f) << "0.9 across with its teeth";
    EXPECT_NEAR(Make(shapes::kWaterWheel).boundsMax().y, 0.88f, 0.03f) << "about 1.7 across";
    const Mesh sled = Make(shapes::kSled);
    EXPECT_LT(sled.boundsMax().y, 0.2f) << "its back only rises above the standing height";
    // The chute's bounds go from -0.4 to -0.17, so runners at -0.25 lie within its height and the
    // sled appears to run in it, not above it.
    EXPECT_NEAR(sled.boundsMin().y, -0.25f, 0.01f) << "its runners sit on the chute";
}

TEST(MoverShapes, ASinkingWallGoesDownWithItsAnimationAndKeepsALip) {
    // The wall moves as a part inside its mesh and so needs a pose; the gear is turned by its
    // object and has none.
    EXPECT_TRUE(IsPosedShape(shapes::kWall));
    EXPECT_FALSE(IsPosedShape(shapes::kGear));
    struct Case {
        const char* state;
        float normalizedTime;
        const char* pose;
        float drop;  // how far the wall of height 2 goes down
    };
    // The full drop is 1.96, which leaves 0.04 of the wall of height 2 showing. Sinking goes with
    // the time, so 0.5 gives 0.98; rising goes back, so at 0.25 three quarters of the drop remain,
    // 1.47. Raised and sunk ignore the time, which is why theirs are odd values.
    const Case cases[] = {
        {"Idle", 0.3f, "Raised", 0},
        {"Activate", 0.5f, "Sinking", 0.98f},
        {"Activated", 0.2f, "Sunk", 1.96f},
        {"Deactivate", 0.25f, "Rising", 1.47f},
    };
    for (const Case& c : cases) {
        AnimatorStateInfo state;
        state.name = c.state;
        state.normalizedTime = c.normalizedTime;
        state.length = 1;
        const std::vector<AnimatorStateInfo> layers{state};
        EXPECT_EQ(PoseNameOf(shapes::kWall, layers), c.pose) << c.state;
        std::vector<glm::mat4> parts;
        // The size is passed separately because the drop depends on the wall's height, here 2 in
        // y.
        PartMatrices(shapes::kWall, {1, 2, 0.1f}, PoseOf(shapes::kWall, layers), parts);
        ASSERT_EQ(parts.size(), 1u);
        // Matrices in glm are stored by column, so [3] is the translation and its y is how far the
        // part has moved, negative for down.
        EXPECT_NEAR(parts[0][3].y, -c.drop, 1e-4f) << c.state;
    }
}

}  // namespace
}  // namespace trio::test
